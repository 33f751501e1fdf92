// The utility's build of the Atheros class reads the radio and the BSSID through the
// driver's newer OIDs.
#include <gtest/gtest.h>

#include <cstring>

#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidReply;

TEST(AtherosUtility, RadioStateAndBssid) {
  sim::CScopedTestMachine machine;
  CVendorRig<CAtherosAdapter> adapter;
  ASSERT_FALSE(adapter.IsOldDriver());  // no driver file on this machine
  const std::pair<DWORD, DWORD> states[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (auto [value, state] : states) {
    adapter.Driver().Reply(0xFF300000, OidReply::Dword(value));
    DWORD out = 99;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetRadioState(&out));
    EXPECT_EQ(state, out) << value;
  }
  const BYTE mac[6] = {1, 2, 3, 4, 5, 6};
  adapter.Driver().Reply(0xFF000017, OidReply::Bytes({1, 2, 3, 4, 5, 6}));
  BYTE bssid[6] = {};
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetBssid(bssid));
  EXPECT_EQ(0, memcmp(mac, bssid, 6));  // as the driver sent it
}
