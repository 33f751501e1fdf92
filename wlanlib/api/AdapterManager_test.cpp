#include "wlanlib/api/AdapterManagerAdapterTests.h"
