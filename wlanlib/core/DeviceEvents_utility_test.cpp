// The device-event cases in the utility's build of the library.
#include "wlanlib/core/DeviceEvents_test.cpp"
