// The services' flat functions over the WLAN API backend (cases in FlatVistaTests.h).
#include "wlanlib/api/FlatVistaTests.h"
