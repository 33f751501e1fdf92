// The adapter manager's read side: the connection-state code from the library's answers,
// and the status record built from them.
#include <cstdio>
#include <filesystem>

#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "wlanlib/api/AdapterManagerTestRig.h"

namespace {

using namespace mgrtest;

class ManagerStatusTest : public CManagerRig {
 protected:
  void SetUp() override {
    CManagerRig::SetUp();
    Add(Broadcom(kIdA, "0007"));
    mgr = std::make_unique<CAdapterManager>();
    ASSERT_TRUE(mgr->IsOpen());
  }
  void TearDown() override {
    mgr.reset();
    CManagerRig::TearDown();
  }
  std::unique_ptr<CAdapterManager> mgr;
};

TEST_F(ManagerStatusTest, ConnectionStateTable) {
  const DWORD kFail = WLAN_FAILED;
  struct CASE {
    DWORD radioResult, radio, stateResult, state, modeResult, mode;
    DWORD expected;
    const char* why;
  } cases[] = {
      {kFail, 1, 0, 3, 0, 1, CONN_STATE_NO_RADIO_READ, "radio read fails"},
      {0, 1, kFail, 3, 0, 1, CONN_STATE_NO_STATE_READ, "state read fails"},
      {0, 0, 0, 3, 0, 1, CONN_STATE_RADIO_OFF, "radio off wins over an association"},
      {0, 0, kFail, 3, 0, 1, CONN_STATE_NO_STATE_READ, "state failure is checked before the radio"},
      {0, 1, 0, 0, 0, 1, CONN_STATE_IDLE_INFRA, "idle, infrastructure"},
      {0, 1, 0, 0, 0, 0, CONN_STATE_IDLE_ADHOC, "idle, ad hoc"},
      {0, 1, 0, 0, kFail, 0, CONN_STATE_IDLE_INFRA, "idle, mode unreadable: not ad hoc"},
      {0, 1, 0, 1, 0, 1, CONN_STATE_1, "state 1"},
      {0, 1, 0, 2, 0, 1, CONN_STATE_2, "state 2"},
      {0, 1, 0, 3, 0, 1, CONN_STATE_ASSOCIATED, "state 3"},
      {0, 1, 0, 4, 0, 1, CONN_STATE_UNKNOWN, "state out of range"},
      {0, 1, 0, 255, 0, 1, CONN_STATE_UNKNOWN, "state 255"},
  };
  for (const CASE& c : cases) {
    StandIn("WLanGetRadioState", c.radioResult, c.radio);
    StandIn("WLanGetConnectionState", c.stateResult, c.state);
    StandIn("WLanGetNetworkMode", c.modeResult, c.mode);
    EXPECT_EQ(c.expected, mgr->GetConnectionState()) << c.why;
  }
}

TEST_F(ManagerStatusTest, StatusRecordFromTheLibrarysAnswers) {
  StandIn("WLanGetRadioState", 0, 1);
  StandIn("WLanGetConnectionState", 0, 0);
  StandIn("WLanGetNetworkMode", 0, 0);  // ad hoc: shown as connected
  StandIn("WLanGetWirelessMode", 0, 3);
  StandIn("WLanGetChanspec", 0);
  StandIn("WLanGetAuthMode", 0, 9);
  _ADAPTER_STATUS* s = mgr->GetStatus();
  EXPECT_EQ((DWORD)CONN_STATE_1, s->dwConnectionState);
  EXPECT_EQ(0u, s->dwNetworkMode);
  EXPECT_STREQ("", s->szSecurityName) << "mode 9 has no name";
  EXPECT_EQ(0u, CountOf(Calls(), "WLanGetChanspec")) << "only wireless modes 6 and 7";

  // A network mode that cannot be read does not make the status connected.
  StandIn("WLanGetNetworkMode", WLAN_FAILED, 0);
  s = mgr->GetStatus();
  EXPECT_EQ((DWORD)CONN_STATE_IDLE_INFRA, s->dwConnectionState);

  struct NAME {
    DWORD mode;
    const char* name;
  } names[] = {{0, "none"},    {1, "WEP"},  {2, "WEP"},      {3, "WPA"}, {4, "WPA-PSK"},
               {5, "WPA-PSK"}, {6, "WPA2"}, {7, "WPA2-PSK"}, {8, ""}};
  for (const NAME& n : names) {
    StandIn("WLanGetAuthMode", 0, n.mode);
    EXPECT_STREQ(n.name, mgr->GetStatus()->szSecurityName) << n.mode;
  }
  for (DWORD mode : {6u, 7u}) {
    Calls().clear();
    StandIn("WLanGetWirelessMode", 0, mode);
    mgr->GetStatus();
    EXPECT_EQ(1u, CountOf(Calls(), "WLanGetChanspec")) << mode;
  }
}

TEST_F(ManagerStatusTest, DetailsCarryTheRegionLinkAndUtilityTexts) {
  _ADVANCED_BLOCK advanced = {};
  advanced.dwCountryCode = ('J' << 8) | 'P';
  StandInRecord("WLanReadDriverAdvanced", 0, advanced);
  ASSERT_EQ((DWORD)WLAN_OK, mgr->LoadAdvancedValues());
  _LINK_STATUS link = {};
  const BYTE bssid[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  memcpy(link.bssid, bssid, 8);  // the address and the two bytes after it
  StandInRecord("WLanGetLinkStatus", 0, link);
  // The program's file on the machine, first without a version resource.
  std::string host;
  ASSERT_TRUE(sim::MapWindowsPath(sim::ProgramWindowsPath(), &host));
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  FILE* f = fopen(host.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("MZ", f);
  fclose(f);

  _ADAPTER_DETAILS* d = mgr->GetAdapterDetails();
  EXPECT_STREQ("JP", d->szRegion);
  EXPECT_EQ(0, memcmp(bssid, d->linkBssid, 8));
  EXPECT_STRNE("", d->szUtilityDate);
  EXPECT_STREQ("", d->szUtilityVersion);

  sim::VersionInfo info;
  const WORD version[4] = {5, 1, 2, 3};
  memcpy(info.file, version, sizeof(version));
  ASSERT_TRUE(sim::WriteVersionInfo(sim::ProgramWindowsPath(), info));
  EXPECT_STREQ("5.1.2.3", mgr->GetAdapterDetails()->szUtilityVersion);
}

// A regulatory domain keeps all its letters: the first-run check compares them whole.
TEST_F(ManagerStatusTest, RegionTextHoldsTheCodesLettersFirstFirst) {
  const struct {
    DWORD code;
    const char* text;
  } cases[] = {{0x5553, "US"}, {0x464343, "FCC"}, {0x45545349, "ETSI"}, {0, ""}};
  for (const auto& c : cases) {
    _ADVANCED_BLOCK advanced = {};
    advanced.dwCountryCode = c.code;
    StandInRecord("WLanReadDriverAdvanced", 0, advanced);
    ASSERT_EQ((DWORD)WLAN_OK, mgr->LoadAdvancedValues());
    const _ADAPTER_DETAILS* d = mgr->GetAdapterDetails();
    EXPECT_EQ(std::string(c.text), std::string(d->szRegion, strnlen(d->szRegion, sizeof d->szRegion))) << c.text;
  }
}

TEST_F(ManagerStatusTest, NothingOpenLeavesEverythingCleared) {
  mgr->SelectAdapter(7);
  ASSERT_FALSE(mgr->IsOpen());
  EXPECT_EQ((DWORD)CONN_STATE_NO_RADIO_READ, mgr->GetConnectionState());
  _ADAPTER_STATUS* s = mgr->GetStatus();
  EXPECT_STREQ("", s->szSsid);
  EXPECT_STREQ("", s->szIpAddress);
  char version[64] = "untouched", date[64] = "untouched";
  EXPECT_TRUE(mgr->GetUtilityVersion(version, date));
  EXPECT_STREQ("untouched", version);
  EXPECT_STREQ("untouched", date);
  EXPECT_EQ(nullptr, mgr->GetVendorScanResults());
}

}  // namespace
