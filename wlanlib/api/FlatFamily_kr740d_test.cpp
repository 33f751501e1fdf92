// The flat family's rules in this build (the cases are in FlatFamilyTests.h).
#include "wlanlib/api/FlatFamilyTests.h"
