// The utility build's own adapter variants: the standard authentication-mode OID with the
// value passed through, and the unknown-region message.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/drivers/ndis.h"
#include "platform/drivers/test_rig.h"
#include "platform/ui/msgbox.h"
#include "wlanlib/adapter/AdapterTestRig.h"

namespace {

// In the utility build, GetAuthMode asks the standard OID and passes 0 to 7 through. Values 8 and
// 9 leave mode at 0xEE while the call still returns 0.
TEST(UtilityVariants, AuthModeThroughTheStandardOid) {
  sim::CScopedTestMachine machine;
  rig::CRigAdapter adapter;
  struct Case {
    DWORD reported;
    DWORD mode;  // 0xEE: untouched
  } cases[] = {{0, 0}, {4, 4}, {6, 6}, {7, 7}, {8, 0xEE}, {9, 0xEE}};
  for (const Case& c : cases) {
    adapter.Driver().Reply(OID_802_11_AUTHENTICATION_MODE, sim::OidReply::Dword(c.reported));
    DWORD mode = 0xEE;
    EXPECT_EQ(0u, adapter.GetAuthMode(&mode)) << c.reported;
    EXPECT_EQ(c.mode, mode) << c.reported;
  }
  adapter.Driver().Forget(OID_802_11_AUTHENTICATION_MODE);
  // A failed query returns 1 and leaves the caller's mode untouched.
  adapter.Driver().Fail(OID_802_11_AUTHENTICATION_MODE, NDIS_STATUS_NOT_SUPPORTED);
  DWORD mode = 0xEE;
  EXPECT_EQ(1u, adapter.GetAuthMode(&mode));
  EXPECT_EQ(0xEEu, mode);

  adapter.Driver().Forget(OID_802_11_AUTHENTICATION_MODE);
  adapter.Driver().ClearLog();
  // SetAuthMode refuses mode 8 with 10 before any request is made, which is why the driver's log
  // stays empty.
  EXPECT_EQ(10u, adapter.SetAuthMode(8));
  EXPECT_TRUE(adapter.Driver().Log().empty()) << "nothing sent for a mode outside 0..7";
  EXPECT_EQ(0u, adapter.SetAuthMode(7));
  auto log = adapter.Driver().LogFor(OID_802_11_AUTHENTICATION_MODE);
  ASSERT_EQ(1u, log.size());
  EXPECT_TRUE(log[0].set);
  DWORD sent = 0;
  memcpy(&sent, log[0].bytes.data(), 4);
  EXPECT_EQ(7u, sent) << "the value goes as it is";
  // A set that the driver fails also returns 10.
  adapter.Driver().Fail(OID_802_11_AUTHENTICATION_MODE, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  EXPECT_EQ(10u, adapter.SetAuthMode(1));
}

// Each call with an unknown region fails with 1 and shows one OK message box, so the box count
// follows the number of calls. The caller's record keeps its 0x33 fill, and a known region adds no
// box.
TEST(UtilityVariants, UnknownRegionTellsTheUserOncePerCall) {
  sim::CScopedTestMachine machine;
  rig::CRigAdapter adapter;
  sim::UiClearMessageBoxes();
  sim::UiSetMessageBoxResponder([](const sim::UiMessageBoxRecord&) { return IDOK; });
  CHANNEL_SET_RECORD set;
  memset(&set, 0x33, sizeof(set));
  // The region is two characters packed with the first one in the high byte, as the US code at the
  // end is.
  const DWORD unknown = 'Z' * 256 + 'Z';
  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(1u, adapter.GetChannelList(unknown, &set));
    auto boxes = sim::UiMessageBoxes();
    ASSERT_EQ(size_t(call), boxes.size());
    EXPECT_EQ("Utility cann't get the right domain because of error 'country code.'", boxes.back().text);
    EXPECT_EQ(UINT(MB_OK), boxes.back().type);
  }
  CHANNEL_SET_RECORD untouched;
  memset(&untouched, 0x33, sizeof(untouched));
  EXPECT_EQ(0, memcmp(&untouched, &set, sizeof(set))) << "the caller keeps its previous set";
  EXPECT_EQ(0u, adapter.GetChannelList('U' * 256 + 'S', &set));
  EXPECT_EQ(2u, sim::UiMessageBoxes().size()) << "a known region shows nothing";
  sim::UiSetMessageBoxResponder(nullptr);
}

}  // namespace
