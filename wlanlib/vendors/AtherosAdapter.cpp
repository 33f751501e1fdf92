// CAtherosAdapter (see AtherosAdapter.h).
#include "wlanlib/vendors/AtherosAdapter.h"

CAtherosAdapter::CAtherosAdapter(DWORD osKind) { m_dwOsKind = osKind; }
