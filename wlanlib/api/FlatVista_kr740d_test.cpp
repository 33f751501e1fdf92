// The older service's flat functions over the WLAN API backend (cases in FlatVistaTests.h).
#include "wlanlib/api/FlatVistaTests.h"
