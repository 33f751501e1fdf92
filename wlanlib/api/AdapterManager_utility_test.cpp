#include "wlanlib/api/AdapterManagerAdapterTests.h"

namespace mgrtest {

// The pages read the region's 2.4 GHz channels from the manager's channel set, which the
// utility's library fills with references to its own lists.
TEST_F(ManagerTest, TheRegionsChannelSetReferencesTheLibrarysLists) {
  Add({kIdA, "0007", kBroadcomDesc, "BR00", PnpA("0007")});
  CAdapterManager mgr;
  ASSERT_TRUE(mgr.IsOpen());
  ASSERT_EQ(0u, mgr.LoadChannelList('U' * 256 + 'S'));
  const CHANNEL_SET_RECORD& set = mgr.GetChannelSet();
  ASSERT_EQ(11u, set.dwCount[2]);
  ASSERT_NE(nullptr, set.list3);
  for (DWORD i = 0; i < set.dwCount[2]; ++i) EXPECT_EQ(i + 1, set.list3[i]);
  EXPECT_EQ(7u, set.dwCount[1]);
  EXPECT_EQ(160u, set.list2[6]);
}

}  // namespace mgrtest
