// The utility build's own library variants: the standard authentication-mode OID with
// the value passed through, the unknown-region message, the software information and the
// Broadcom ad hoc value under the driver key, and signal quality forwarded to the adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/bus/bus.h"
#include "platform/drivers/ndis.h"
#include "platform/drivers/test_rig.h"
#include "platform/registry/registry.h"
#include "platform/ui/msgbox.h"
#include "wlanlib/adapter/AdapterTestRig.h"
#include "wlanlib/api/FlatInterface.h"

namespace {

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
  adapter.Driver().Fail(OID_802_11_AUTHENTICATION_MODE, NDIS_STATUS_NOT_SUPPORTED);
  DWORD mode = 0xEE;
  EXPECT_EQ(1u, adapter.GetAuthMode(&mode));
  EXPECT_EQ(0xEEu, mode);

  adapter.Driver().Forget(OID_802_11_AUTHENTICATION_MODE);
  adapter.Driver().ClearLog();
  EXPECT_EQ(10u, adapter.SetAuthMode(8));
  EXPECT_TRUE(adapter.Driver().Log().empty()) << "nothing sent for a mode outside 0..7";
  EXPECT_EQ(0u, adapter.SetAuthMode(7));
  auto log = adapter.Driver().LogFor(OID_802_11_AUTHENTICATION_MODE);
  ASSERT_EQ(1u, log.size());
  EXPECT_TRUE(log[0].set);
  DWORD sent = 0;
  memcpy(&sent, log[0].bytes.data(), 4);
  EXPECT_EQ(7u, sent) << "the value goes as it is";
  adapter.Driver().Fail(OID_802_11_AUTHENTICATION_MODE, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  EXPECT_EQ(10u, adapter.SetAuthMode(1));
}

TEST(UtilityVariants, UnknownRegionTellsTheUserOncePerCall) {
  sim::CScopedTestMachine machine;
  rig::CRigAdapter adapter;
  sim::UiClearMessageBoxes();
  sim::UiSetMessageBoxResponder([](const sim::UiMessageBoxRecord&) { return IDOK; });
  CHANNEL_SET_RECORD set;
  memset(&set, 0x33, sizeof(set));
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

class UtilityLibraryTest : public sim::CDriverRig {
 protected:
  void SetUp() override {
    sim::CDriverRig::SetUp();
    ASSERT_EQ(0u, WLanOpen(nullptr, 0));
    ASSERT_EQ(0u, WLanGetFirstAdapter(&info));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, info.szClassKeyPath, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    info.dwChipKind = CHIP_BROADCOM;
  }
  void TearDown() override {
    WLanClose();
    sim::BusClose();
  }
  std::string ReadValue(const char* name, DWORD* type = nullptr, DWORD* size = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, info.szClassKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "?";
    char value[128] = {};
    DWORD length = sizeof(value) - 1;
    LSTATUS rc = RegQueryValueExA(key, name, nullptr, type, (LPBYTE)value, &length);
    RegCloseKey(key);
    if (size) *size = length;
    return rc == ERROR_SUCCESS ? std::string(value) : "?";
  }
  _ADAPTERINFO info;
};

TEST_F(UtilityLibraryTest, BroadcomObjectWritesIbssModeWhenCreated) {
  HADAPTER h = WLanOpenAdapter(info);
  ASSERT_NE(0u, h);
  DWORD type = 0, size = 0;
  EXPECT_EQ("2", ReadValue("IBSSMode", &type, &size));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(2u, size) << "the text and its terminator";
}

TEST_F(UtilityLibraryTest, WriteSoftwareInfoAnswers1WhenBothWereWritten) {
  HADAPTER h = WLanOpenAdapter(info);
  ASSERT_NE(0u, h);
  EXPECT_EQ(1u, WLanWriteSoftwareInfo(h, "1.2.3.456", "December 15, 2026"));
  DWORD type = 0, size = 0;
  EXPECT_EQ("1.2.3.456", ReadValue("SoftwareVersion", &type, &size));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(64u, size);
  EXPECT_EQ("December 15, 2026", ReadValue("SoftwareDate"));

  std::string longText(100, 'v');
  EXPECT_EQ(1u, WLanWriteSoftwareInfo(h, longText.c_str(), "d"));
  EXPECT_EQ(std::string(63, 'v'), ReadValue("SoftwareVersion")) << "cut within its 64 bytes";

  {
    CScopedFault dateFails("RegSetValueExA", "SoftwareDate", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(0u, WLanWriteSoftwareInfo(h, "9.9.9.9", "never"));
  }
  {
    CScopedFault versionFails("RegSetValueExA", "SoftwareVersion", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(0u, WLanWriteSoftwareInfo(h, "8.8.8.8", "not written"));
    EXPECT_EQ("9.9.9.9", ReadValue("SoftwareVersion"));
    EXPECT_EQ("d", ReadValue("SoftwareDate")) << "the date is not written after the version failed";
  }
  EXPECT_EQ(5u, WLanWriteSoftwareInfo(0x4242, "1", "2"));
}

}  // namespace
