// The transport cases in the older service's build (packet-driver transport).
#include "wlanlib/adapter/Transport_test.cpp"
