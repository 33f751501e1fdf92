// The utility's build of the Broadcom class writes only the preamble and power values: the
// utility sets the ad hoc channel through the driver itself.
#include <gtest/gtest.h>

#include <cstring>

#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;

TEST(BroadcomUtility, VendorWriterLeavesChanspecAlone) {
  sim::CScopedTestMachine machine;
  CVendorRig<CBroadcomAdapter> adapter;
  CreateDriverKey();
  _ADVANCED_BLOCK adv;
  memset(&adv, 0, sizeof(adv));
  adv.dwAdHocChannel = 11;
  adv.dwPreamble = 1;
  adv.dwTxPower = 2;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverVendorSettings(adv));
  EXPECT_EQ("<missing>", ReadDriverString("chanspec"));
  EXPECT_EQ("-1", ReadDriverString("PLCPHeader"));
  EXPECT_EQ("25", ReadDriverString("PwrOut"));
}
