// CIntersilAdapter (see IntersilAdapter.h).
#include "wlanlib/vendors/IntersilAdapter.h"

CIntersilAdapter::CIntersilAdapter(DWORD osKind) { m_dwOsKind = osKind; }
