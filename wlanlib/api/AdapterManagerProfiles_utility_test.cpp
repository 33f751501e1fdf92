// The adapter manager's profiles in the utility's build: the list's rules, profiles fitted
// to the region as they load, saving, and the apply road by chip, OS kind and user.
#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/base/faults.h"
#include "platform/machine/change_stamp.h"
#include "platform/os/os_facts.h"
#include "tests/support/wait.h"
#include "wlanlib/api/AdapterManagerTestRig.h"

namespace {

using namespace mgrtest;

// Only the admin fact changes; the others are written back as sim::OsGetFacts returned them.
// ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
void SetAdmin(bool admin) {
  sim::OsFacts facts = sim::OsGetFacts();
  facts.admin = admin;
  ASSERT_TRUE(sim::OsSetFacts(facts));
}

// Every field the caller does not set stays 0. strcpy assumes both strings fit their arrays.
// Network type 0 is the only type SetAdHocBandFlags acts on, and PutProfile compares the type when
// it may not replace.
_TAG_PROPERTY Named(const char* name, const char* essid, WORD networkType = 1) {
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szProfileName, name);
  strcpy(p.Head.szESSID, essid);
  p.Head.wNetworkType = networkType;
  return p;
}

// FitProfileToRegion's steps index these counts as lists 0, 1 and 2. Lists(4, 0, 0), for example,
// leaves only list 0 with channels.
CHANNEL_SET_RECORD Lists(DWORD list1, DWORD list2, DWORD list3) {
  CHANNEL_SET_RECORD set;
  memset(&set, 0, sizeof(set));
  set.dwCount[0] = list1;
  set.dwCount[1] = list2;
  set.dwCount[2] = list3;
  return set;
}

class ManagerProfileTest : public CManagerRig {
 protected:
  std::unique_ptr<CAdapterManager> mgr;
  // The expected roads in ApplyRoadByChipOsKindAndUser show "BR00" taking the CHIP_BROADCOM branch
  // of ApplyProfileRecord and "AS00" the other branch.
  void Make(const char* vendorCode = "BR00") {
    Add({kIdA, "0007", kBroadcomDesc, vendorCode, PnpA("0007")});
    mgr = std::make_unique<CAdapterManager>();
    ASSERT_TRUE(mgr->IsOpen());
  }
  // The restart worker holds the manager's pointer, so it is joined before the manager is
  // destroyed.
  void TearDown() override {
    if (mgr) mgr->WaitForRestart();
    mgr.reset();
    CManagerRig::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < mgr->GetProfileList()->GetSize(); ++i)
      out.push_back((*mgr->GetProfileList())[i].Head.szProfileName);
    return out;
  }
};

// The list starts as Home then Office. Each case must leave both profiles in place, with Home's
// slot still at index 0 and only its contents changed or kept.
TEST_F(ManagerProfileTest, PutProfileReplacesByNameWithoutCaseOnlyWhenAllowed) {
  Make();
  ASSERT_TRUE(mgr->PutProfile(Named("Home", "Orchard"), FALSE));
  ASSERT_TRUE(mgr->PutProfile(Named("Office", "Meridian"), FALSE));
  // The name is matched with lstrcmpiA, but the ESSID with strncmp, which keeps case. A stored
  // case renames the slot, so after the last case it is called "hOmE".
  struct CASE {
    const char* name;
    const char* essid;
    WORD type;
    BOOL replace;
    BOOL stored;
    const char* listedEssid;  // of the profile at index 0 afterwards
  } cases[] = {
      {"HOME", "Orchard", 1, FALSE, TRUE, "Orchard"},     // same network: replaced in place
      {"home", "Elsewhere", 1, FALSE, FALSE, "Orchard"},  // another ESSID: refused
      {"Home", "orchard", 1, FALSE, FALSE, "Orchard"},    // ESSID compared with case
      {"Home", "Orchard", 0, FALSE, FALSE, "Orchard"},    // another network type
      {"hOmE", "Elsewhere", 1, TRUE, TRUE, "Elsewhere"},  // replacing allowed
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(c.stored, mgr->PutProfile(Named(c.name, c.essid, c.type), c.replace)) << c.name << " " << c.essid;
    ASSERT_EQ(2u, Names().size());
    EXPECT_STREQ(c.listedEssid, (*mgr->GetProfileList())[0].Head.szESSID);
    EXPECT_EQ("Office", Names()[1]);
  }
  // FindProfile ignores case here too; Office stayed at index 1 through every case.
  EXPECT_EQ(1, mgr->FindProfile("OFFICE"));
  mgr->RemoveProfile("office");
  EXPECT_EQ(std::vector<std::string>{"hOmE"}, Names());
}

// Each case loads one stored ad hoc record with channel 40 and checks how the region cascade and
// the country check rewrite it.
TEST_F(ManagerProfileTest, LoadedProfilesAreFittedToTheRegion) {
  Make();
  const DWORD region = mgr->GetRegionCode();
  struct CASE {
    CHANNEL_SET_RECORD lists;
    DWORD band, macType, country;
    DWORD wantBand, wantMac;
    bool channelsCleared;
    const char* why;
  } cases[] = {
      {Lists(4, 0, 0), 2, 0x0F, region, 1, 0x0F & ~0x2u & ~0x8u, true, "no list 2: band 2 moves to 1"},
      {Lists(0, 0, 13), 2, 0x0F, region, 3, 0x0F & ~0x2u & ~0x1u, true, "no list 2 nor 1: band 2 ends at 3"},
      {Lists(0, 0, 0), 2, 0x0F, region, 0, 0x04, true, "nothing: band 0"},
      {Lists(4, 4, 13), 2, 0x0F, region, 2, 0x0F, false, "every list: unchanged"},
      {Lists(4, 4, 13), 3, 0x0F, region + 1, 3, 0x0F, true, "other country: channels cleared"},
  };
  for (const CASE& c : cases) {
    // The case's channel counts stand in for WLanGetChannelList's answer before the channel list
    // is loaded for the region.
    StandInRecord("WLanGetChannelList", 0, c.lists);
    ASSERT_EQ(0u, mgr->LoadChannelList(region));
    _TAG_PROPERTY stored = Named("Ad hoc", "Meeting", 0);
    stored.Adv.Block.dwAdHocBand = c.band;
    stored.Adv.Block.dwMacType = c.macType;
    stored.Adv.Block.dwCountryCode = c.country;
    stored.Adv.Block.dwAdHocChannel = 40;
    stored.Head.wChannel = 40;
    char name[260] = "Ad hoc";
    // The first name is "Ad hoc" and the next-name call fails, so the do-while loop reads exactly
    // one record.
    StandInRecord("WLanGetFirstProfileName", 0, name);
    StandIn("WLanGetNextProfileName", WLAN_ENUM_FAILED);
    StandInRecord("WLanReadProfile", 0, stored);
    // Clearing before each load keeps one profile per case, because LoadProfiles appends after
    // whatever is listed.
    mgr->ClearProfiles(6);
    ASSERT_TRUE(mgr->LoadProfiles()) << c.why;
    ASSERT_EQ(1u, Names().size());
    const _TAG_PROPERTY& p = (*mgr->GetProfileList())[0];
    EXPECT_EQ(c.wantBand, p.Adv.Block.dwAdHocBand) << c.why;
    EXPECT_EQ(c.wantMac, p.Adv.Block.dwMacType) << c.why;
    EXPECT_EQ(region, p.Adv.Block.dwCountryCode) << c.why;
    EXPECT_EQ(c.channelsCleared ? 0u : 40u, p.Adv.Block.dwAdHocChannel) << c.why;
    EXPECT_EQ(c.channelsCleared ? 0u : 40u, p.Head.wChannel) << c.why;
  }
  // A store without profiles leaves the list as it was.
  StandIn("WLanGetFirstProfileName", WLAN_ENUM_FAILED);
  // A failed first-name call returns before the list is resized, so the last case's profile stays.
  EXPECT_FALSE(mgr->LoadProfiles());
  EXPECT_EQ(1u, Names().size());
}

// The stored records follow what was listed before, in store order; one that cannot be read
// leaves no trace, neither in the place the next record is read into nor at the end.
TEST_F(ManagerProfileTest, LoadingAppendsEveryReadableRecordWhole) {
  Make();
  ASSERT_EQ((DWORD)WLAN_OK, WLanSetProfileRootFromAdapter(mgr->GetHandle()));
  const char* const kStored[][2] = {{"Alpha", "First"}, {"Broken", "Unread"}, {"Gamma", "Third"}, {"Delta", "Last"}};
  for (const auto& s : kStored) {
    _TAG_PROPERTY p = Named(s[0], s[1]);
    p.Head.dwRTSThreshold = 2000 + (DWORD)strlen(s[1]);
    ASSERT_EQ((DWORD)WLAN_OK, WLanWriteProfile(s[0], &p));
  }
  mgr->ClearProfiles(6);
  ASSERT_TRUE(mgr->PutProfile(Named("Listed", "Before"), FALSE));
  {
    // Each fault fails the ESSID query of one record, so the reads of Broken and Gamma fail while
    // Alpha and Delta succeed.
    CScopedFault middle("RegQueryValueExA", "\\Broken\\ESSID", 0, ERROR_ACCESS_DENIED);
    CScopedFault last("RegQueryValueExA", "\\Gamma\\ESSID", 0, ERROR_ACCESS_DENIED);
    ASSERT_TRUE(mgr->LoadProfiles());
  }
  const std::vector<std::string> want = {"Listed", "Alpha", "Delta"};  // the store's order
  ASSERT_EQ(want, Names());
  const char* const kEssids[] = {"Before", "First", "Last"};
  // Index 0 is the profile listed before loading; Named left its threshold at 0, so it is not
  // checked here.
  for (size_t i = 1; i < want.size(); ++i) {
    const _TAG_PROPERTY& p = (*mgr->GetProfileList())[(INT_PTR)i];
    EXPECT_STREQ(kEssids[i], p.Head.szESSID) << want[i];
    EXPECT_EQ(2000 + strlen(kEssids[i]), p.Head.dwRTSThreshold) << want[i];
  }
  // Read again with every record readable, the list holds them all after what it held.
  ASSERT_TRUE(mgr->LoadProfiles());
  const std::vector<std::string> all = {"Listed", "Alpha", "Delta", "Alpha", "Broken", "Delta", "Gamma"};
  ASSERT_EQ(all, Names());
  EXPECT_STREQ("Unread", (*mgr->GetProfileList())[4].Head.szESSID);
  EXPECT_STREQ("Third", (*mgr->GetProfileList())[6].Head.szESSID);
}

// After loading, the list holds Kept and Old. Old is removed and New is added, so saving must
// write Kept and New and then delete Old, found as unlisted during the name walk.
TEST_F(ManagerProfileTest, SavingWritesEveryProfileBeforeDeletingOnlyTheUnlisted) {
  Make();
  ASSERT_EQ((DWORD)WLAN_OK, WLanSetProfileRootFromAdapter(mgr->GetHandle()));
  _TAG_PROPERTY old = Named("Old", "Gone");
  _TAG_PROPERTY kept = Named("Kept", "Stays");
  ASSERT_EQ((DWORD)WLAN_OK, WLanWriteProfile("Old", &old));
  ASSERT_EQ((DWORD)WLAN_OK, WLanWriteProfile("Kept", &kept));
  mgr->ClearProfiles(6);
  ASSERT_TRUE(mgr->LoadProfiles());
  mgr->RemoveProfile("Old");
  mgr->PutProfile(Named("New", "Fresh"), FALSE);
  Calls().clear();
  EXPECT_TRUE(mgr->SaveProfiles());
  EXPECT_EQ(0u, CountOf(Calls(), "WLanDeleteAllProfiles"));
  auto firstDelete = std::find(Calls().begin(), Calls().end(), "WLanDeleteProfile");
  // base() of the reverse iterator is the position just past the last write, so the comparison
  // puts every write before the first delete.
  auto lastWrite = std::find(Calls().rbegin(), Calls().rend(), "WLanWriteProfile");
  EXPECT_LT(lastWrite.base() - Calls().begin(), firstDelete - Calls().begin());

  mgr->ClearProfiles(6);
  ASSERT_TRUE(mgr->LoadProfiles());
  std::vector<std::string> names = Names();
  // Only membership is checked, so the names are sorted instead of relying on store order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Kept", "New"}), names);
}

// The road of one apply: which calls happen, in order, with the restart apart (it runs on
// the worker thread).
TEST_F(ManagerProfileTest, ApplyRoadByChipOsKindAndUser) {
  const std::vector<std::string> kOid = {"WLanStopAuthentication", "WLanSetInfrastructureMode",
                                         "WLanApplyProfile",       "WLanBindSupplicant",
                                         "WLanStopAuthentication", "WLanSetInfrastructureMode",
                                         "WLanSetAuthMode",        "WLanSetEncryptionStatus",
                                         "WLanSetVendorSsid",      "WLanStartWpaPsk"};
  const std::vector<std::string> kDriver = {"WLanWriteDriverProfile", "WLanWriteDriverSecurity"};
  const std::vector<std::string> kVendor = {"WLanWriteDriverVendorSettings"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct CASE {
    const char* vendorCode;
    int osKind;
    bool admin;
    std::vector<std::string> road;
    bool restart;
  } cases[] = {
      {"BR00", 4, true, kVendor, true},
      {"BR00", 2, true, kVendor, true},
      {"BR00", 4, false, kOid, false},
      {"BR00", 1, true, kOid, false},  // Windows 9x: no restart even for an administrator
      {"AS00", 4, true, kDriver, true},
      {"AS00", 2, true, kDriver, true},
      {"AS00", 4, false, kOid, false},
      {"AS00", 1, true, join(kDriver, kOid), false},
  };
  // Only the apply road's calls are kept from the trace, so other library calls the manager makes
  // do not disturb the comparison.
  static const std::set<std::string> kRoad = {"WLanStopAuthentication",
                                              "WLanSetInfrastructureMode",
                                              "WLanApplyProfile",
                                              "WLanBindSupplicant",
                                              "WLanSetAuthMode",
                                              "WLanSetEncryptionStatus",
                                              "WLanSetVendorSsid",
                                              "WLanStartWpaPsk",
                                              "WLanWriteDriverProfile",
                                              "WLanWriteDriverSecurity",
                                              "WLanWriteDriverVendorSettings",
                                              "WLanSetCurrentProfile"};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.vendorCode) + " kind " + std::to_string(c.osKind) + (c.admin ? " admin" : " user"));
    SetOsKind(c.osKind);
    SetAdmin(c.admin);
    // A fresh manager per case picks up the OS kind and admin facts just set. The rig's drivers
    // are cleared so Make adds a single adapter again.
    mgr.reset();
    drivers.clear();
    Make(c.vendorCode);
    StandIn("WLanRestartDevice", WLAN_OK);
    // 3 is the bound answer ApplyWpaPsk waits for, so the road runs through WLanStartWpaPsk
    // without the retry.
    StandIn("WLanBindSupplicant", 3);
    StandIn("WLanStartWpaPsk", WLAN_OK);
    _TAG_PROPERTY p = Named("Home", "Orchard Home");
    p.Adv.dwSecurityUse = SECURITY_USE_WPA2_PSK;
    Calls().clear();
    EXPECT_TRUE(mgr->ApplyProfile(p));
    mgr->WaitForRestart();
    std::vector<std::string> road;
    for (const std::string& call : Calls())
      if (kRoad.count(call)) road.push_back(call);
    EXPECT_EQ(join(c.road, {"WLanSetCurrentProfile"}), road);
    EXPECT_EQ(c.restart ? 1u : 0u, CountOf(Calls(), "WLanRestartDevice"));
    // With a successful restart, the worker leaves the preferred name that RestartAdapterAsync set
    // from the current adapter. It also clears the pending flag before returning.
    if (c.restart) {
      EXPECT_STREQ(mgr->GetCurrentAdapter().szListText, mgr->GetPreferredAdapterName());
      EXPECT_FALSE(mgr->IsRestartPending());
    }
  }
}

// The user is not an admin, so on the default OS kind the apply takes ApplyViaDriver. That makes
// WLanApplyProfile the record to capture.
TEST_F(ManagerProfileTest, AnyNetworkIsAppliedEmptyAndTheListedCopyKeepsItsEssid) {
  SetAdmin(false);
  Make();
  // lstrcmpiA ignores case, so this lowercase spelling still counts as the any-network text.
  _TAG_PROPERTY p = Named("Roam", "any (first available network)");
  ASSERT_TRUE(mgr->PutProfile(p, FALSE));
  Capture("WLanApplyProfile", sizeof(_TAG_PROPERTY));
  mgr->ApplyProfile((*mgr->GetProfileList())[0]);
  ASSERT_EQ(1u, Captures()["WLanApplyProfile"].second.size());
  const _TAG_PROPERTY* applied = (const _TAG_PROPERTY*)Captures()["WLanApplyProfile"].second[0].data();
  EXPECT_STREQ("", applied->Head.szESSID);
  EXPECT_EQ(0u, applied->Wep.dwPHUse);
  EXPECT_STREQ("any (first available network)", (*mgr->GetProfileList())[0].Head.szESSID);
  // The name is in the list, so ApplyProfile makes the listed record the current profile.
  EXPECT_STREQ("Roam", mgr->GetCurrentProfile()->Head.szProfileName);
}

// An answer of 1 is never the bound value. ApplyWpaPsk waits 500 ms, binds again, warns once and
// returns before starting WPA PSK. ApplyProfileRecord still sets the current profile last.
TEST_F(ManagerProfileTest, ASupplicantThatWillNotBindWarnsOnceAndTheApplyStands) {
  SetAdmin(false);
  Make();
  StandIn("WLanBindSupplicant", 1);
  g_bReapplyProfile = TRUE;
  sim::UiClearMessageBoxes();
  _TAG_PROPERTY p = Named("Home", "Orchard Home");
  p.Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;
  ULONGLONG before = GetTickCount64();
  mgr->ApplyProfile(p);
  EXPECT_GE(GetTickCount64() - before, 500u) << "a wait before the second bind";
  EXPECT_EQ(2u, CountOf(Calls(), "WLanBindSupplicant"));
  EXPECT_EQ(0u, CountOf(Calls(), "WLanStartWpaPsk"));
  EXPECT_EQ("WLanSetCurrentProfile", Calls().back());
  EXPECT_FALSE(g_bReapplyProfile);
  ASSERT_EQ(1u, sim::UiMessageBoxes().size());
  EXPECT_EQ("KORVANE Airwise Settings", sim::UiMessageBoxes()[0].caption);
  // g_bReapplyProfile is a global that ApplyWpaPsk cleared, so it is restored for later tests.
  g_bReapplyProfile = TRUE;
}

// An admin on the default kind with the Broadcom code restarts. The worker's failure empties the
// preferred name under the library lock and clears the pending flag, and the adapter stays open.
TEST_F(ManagerProfileTest, AFailedRestartIsReportedAndNotLeftPending) {
  SetAdmin(true);
  Make();
  StandIn("WLanRestartDevice", WLAN_FAILED);
  mgr->ApplyProfile(Named("Home", "Orchard Home"));
  mgr->WaitForRestart();
  EXPECT_FALSE(mgr->IsRestartPending());
  EXPECT_EQ((DWORD)WLAN_FAILED, mgr->GetRestartResult());
  EXPECT_TRUE(mgr->GetPreferredAdapterName().IsEmpty()) << "no arrival will use it";
  EXPECT_TRUE(mgr->IsOpen());
}

// The worker's library call and the UI thread's polling never overlap: a status poll made
// while the restart is inside the library waits until it has returned.
std::atomic<bool> g_inRestart{false}, g_pollStarted{false}, g_overlap{false};
// Any traced call other than the restart that arrives while the restart is inside the library
// marks an overlap.
BOOL SerialHook(const char* name, void*, DWORD* result, void*) {
  if (strcmp(name, "WLanRestartDevice") == 0) {
    g_inRestart = true;
    // Stay inside until the UI thread has begun its poll, and then a little longer. The UI
    // thread may itself still be in ApplyProfile, waiting for this very call to return, so
    // the wait is bounded (a deadlock otherwise, on an unlucky schedule).
    wdtest::WaitUntil([] { return g_pollStarted.load(); }, 500, 1);
    // The yields keep the restart inside a while after the poll has begun, so a poll that did not
    // wait for the lock would be seen.
    for (int i = 0; i < 20000; ++i) std::this_thread::yield();
    g_inRestart = false;
    *result = WLAN_OK;
    return TRUE;
  }
  if (g_inRestart) g_overlap = true;
  return FALSE;
}

TEST_F(ManagerProfileTest, TheRestartWorkersCallDoesNotOverlapThePolling) {
  SetAdmin(true);
  Make();
  CAdapterManager::SetFlatTrace(SerialHook, nullptr);
  mgr->ApplyProfile(Named("Home", "Orchard Home"));
  // The wait also ends if the worker has already finished. The poll then cannot overlap, and the
  // check passes without testing anything.
  EXPECT_TRUE(wdtest::WaitUntil([&] { return g_inRestart || !mgr->IsRestartPending(); }, 60000, 1));
  g_pollStarted = true;
  // GetConnectionState stands for the UI thread's poll. It is made while the hook holds the worker
  // inside WLanRestartDevice.
  mgr->GetConnectionState();
  mgr->WaitForRestart();
  EXPECT_FALSE(g_overlap);
  EXPECT_EQ((DWORD)WLAN_OK, mgr->GetRestartResult());
}

TEST_F(ManagerProfileTest, UtilitySettingsAndTheHandOverToWindows) {
  Make();
  // A failed read of the value, here with no key at all, returns TRUE. The read after the import
  // checks the same with the key present but no value.
  EXPECT_TRUE(mgr->IsInternetNotificationOn()) << "no stored value counts as on";
  std::string error;
  ASSERT_TRUE(sim::RegImportText(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + std::string(mgr->GetCurrentAdapter().szClassKeyPath) + "\\Profile]\n",
      &error))
      << error;
  EXPECT_TRUE(mgr->IsInternetNotificationOn()) << "no stored value counts as on";
  // SetInternetNotification stores "1" or "0", and the read compares only the first character with
  // '1'.
  mgr->SetInternetNotification(FALSE);
  EXPECT_FALSE(mgr->IsInternetNotificationOn());
  mgr->SetInternetNotification(TRUE);
  EXPECT_TRUE(mgr->IsInternetNotificationOn());

  // IsControlUtilSet only asks whether the value can be queried, not what it holds.
  EXPECT_FALSE(mgr->IsControlUtilSet());
  mgr->SetControlUtil();
  EXPECT_TRUE(mgr->IsControlUtilSet());

  SetOsKind(2);
  mgr.reset();
  drivers.clear();
  Make();
  Calls().clear();
  // The empty call list shows that kind 2 takes GetWzcState's early return, which comes before any
  // library call.
  EXPECT_EQ((DWORD)WLAN_UTILITY_MANAGES, mgr->GetWzcState());
  EXPECT_TRUE(Calls().empty()) << "OS kind 2 does not touch the service";
  mgr->SetWzcEnabled(TRUE);
  EXPECT_TRUE(Calls().empty()) << "only OS kind 4 hands the adapter over";
}

TEST_F(ManagerProfileTest, HandingTheAdapterToWindowsAndBack) {
  Make();  // OS kind 4
  StandIn("WLanStopWirelessService", WLAN_OK);
  StandIn("WLanStartWirelessService", WLAN_OK);
  // No interface key: the service is still stopped and started again.
  Calls().clear();
  // Without the interface key, the open fails between the stop and the start, so both service
  // calls still happen and nothing is written.
  mgr->SetWzcEnabled(TRUE);
  EXPECT_EQ((std::vector<std::string>{"WLanStopWirelessService", "WLanStartWirelessService"}), Calls());

  const std::string key = std::string("SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") + kIdA;
  std::string error;
  ASSERT_TRUE(
      sim::RegImportText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + key + "]\n\"ControlFlags\"=dword:00000041\n", &error))
      << error;
  auto flags = [&] {
    DWORD value = 0, size = sizeof(value);
    SHGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "ControlFlags", nullptr, &value, &size);
    return value;
  };
  // Turning on ORs bit 0x8000 into 0x41, giving 0x8041, and turning off clears only that bit.
  mgr->SetWzcEnabled(TRUE);
  EXPECT_EQ(0x8041u, flags());
  mgr->SetWzcEnabled(FALSE);
  EXPECT_EQ(0x41u, flags());

  struct CASE {
    DWORD service, control, expected;
  } cases[] = {
      {WLAN_FAILED, WLAN_WINDOWS_MANAGES, WLAN_UTILITY_MANAGES},
      {WLAN_SERVICE_STOPPED, WLAN_WINDOWS_MANAGES, WLAN_UTILITY_MANAGES},
      {WLAN_SERVICE_RUNNING, WLAN_KEY_NOT_OPENED, WLAN_WINDOWS_MANAGES},
      {WLAN_SERVICE_RUNNING, WLAN_VALUE_NOT_FOUND, WLAN_WINDOWS_MANAGES},
      {WLAN_SERVICE_RUNNING, WLAN_UTILITY_MANAGES, WLAN_UTILITY_MANAGES},
      {WLAN_SERVICE_RUNNING, WLAN_WINDOWS_MANAGES, WLAN_WINDOWS_MANAGES},
  };
  for (const CASE& c : cases) {
    StandIn("WLanQueryWirelessService", c.service);
    StandIn("WLanQueryWlansvcControl", c.control);
    // GetWzcState keeps its answer per change stamp and adapter, so each case needs a new stamp.
    sim::MachineNoteWrite();  // the stand-ins' answers stand for a change of the machine
    EXPECT_EQ(c.expected, mgr->GetWzcState()) << c.service << " " << c.control;
  }
}

// The poll asks who manages the adapter every second: the answer is read again only once the
// machine may have changed.
TEST_F(ManagerProfileTest, WindowsManagementIsReadOncePerMachineChange) {
  Make();  // OS kind 4
  StandIn("WLanQueryWirelessService", WLAN_SERVICE_RUNNING);
  StandIn("WLanQueryWlansvcControl", WLAN_UTILITY_MANAGES);
  sim::MachineNoteWrite();
  EXPECT_EQ((DWORD)WLAN_UTILITY_MANAGES, mgr->GetWzcState());
  Calls().clear();
  StandIn("WLanQueryWlansvcControl", WLAN_WINDOWS_MANAGES);
  EXPECT_EQ((DWORD)WLAN_UTILITY_MANAGES, mgr->GetWzcState());
  EXPECT_TRUE(Calls().empty()) << "read again while the machine stood";
  sim::MachineNoteWrite();
  EXPECT_EQ((DWORD)WLAN_WINDOWS_MANAGES, mgr->GetWzcState());
}

}  // namespace
