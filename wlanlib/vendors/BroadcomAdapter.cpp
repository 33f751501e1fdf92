// CBroadcomAdapter (see BroadcomAdapter.h).
#include "wlanlib/vendors/BroadcomAdapter.h"

CBroadcomAdapter::CBroadcomAdapter(DWORD osKind) { m_dwOsKind = osKind; }
