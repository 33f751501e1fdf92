// CRalinkAdapter (see RalinkAdapter.h).
#include "wlanlib/vendors/RalinkAdapter.h"

CRalinkAdapter::CRalinkAdapter(DWORD osKind) { m_dwOsKind = osKind; }
