// The OS kind and service cases in the utility's build of the library.
#include "wlanlib/core/OsServices_test.cpp"
