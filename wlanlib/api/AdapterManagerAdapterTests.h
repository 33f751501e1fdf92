// The adapter manager's adapters: which ones it accepts, selection, and arrivals and
// removals reaching the observers. Compiled in the utility's and a service's build
// (AdapterManager_test.cpp, AdapterManager_utility_test.cpp): the services' build tells
// no observer of a removal.
#pragma once
#include "wlanlib/api/AdapterManagerTestRig.h"

namespace {

using namespace mgrtest;

struct SEEN {
  void* user;
  INT_PTR count;
  int index;
  DWORD event;
};
std::vector<SEEN> g_seen;
void Observe(CAdapterInfoArray* list, int index, DWORD event, void* user) {
  g_seen.push_back({user, list->GetSize(), index, event});
}

class ManagerTest : public CManagerRig {};

// Two observers hear a removal in the utility; the services' engine tells nobody.
constexpr size_t kRemovalSeen = kUtilityBuild ? 2 : 0;

TEST_F(ManagerTest, IsSupportedAdapterTable) {
  Add(Broadcom(kIdA, "0007"));
  Add({kIdB, "0008", kBroadcomDesc, "BR00", "pci\\ven_14e4&dev_4329&subsys_f03014e4&rev_02\\4&0&00E2"});
  Add({kIdC, "0009", kBroadcomDesc, "BR00", "PCI\\VEN_14E4&DEV_4329&SUBSYS_00000000\\4&0&00E3"});
  const char* kNoKeyId = "{00000000-1111-2222-3333-444444444444}";
  struct CASE {
    int osKind;
    const char* id;
    const char* listText;
    BOOL accepted;
    const char* why;
  } cases[] = {
      {4, kIdA, "[1] Oro Broadcom 802.11a/b/g WLAN", TRUE, "supported description, accepted prefix"},
      {4, kIdA, "[1] oro broadcom 802.11a/b/g wlan", FALSE, "description differs only in case"},
      {4, kIdA, "[1] Oro Broadcom 802.11a/b/g WLAN extra", FALSE, "whole description must match"},
      {4, kIdA, "Oro", FALSE, "no blank"},
      {4, kIdA, "[1] Oro Broadcom 802.11 Wireless PCI Adapter", TRUE, "second description"},
      {4, kIdA, "[1] Reachon(tm) JORV Wireless Notebook Adapter KR740D", TRUE, "first description"},
      {4, kIdB, "[1] Oro Broadcom 802.11a/b/g WLAN", TRUE, "lower-case prefix with revision suffix"},
      {4, kIdC, "[1] Oro Broadcom 802.11a/b/g WLAN", FALSE, "other PnP prefix"},
      {4, kNoKeyId, "[1] Oro Broadcom 802.11a/b/g WLAN", FALSE, "no connection key"},
      {1, kNoKeyId, "[1] Oro Broadcom 802.11a/b/g WLAN", TRUE, "OS kind 1 matches by description only"},
      {1, kIdA, "[1] oro broadcom 802.11a/b/g wlan", FALSE, "OS kind 1 still needs the exact description"},
  };
  for (const CASE& c : cases) {
    SetOsKind(c.osKind);
    CAdapterManager mgr;
    ASSERT_EQ((DWORD)c.osKind, mgr.GetOsKind());
    _ADAPTERINFO r = Record(c.id, "");
    snprintf(r.szListText, sizeof(r.szListText), "%s", c.listText);
    EXPECT_EQ(c.accepted, mgr.IsSupportedAdapter(r)) << c.why;
  }
}

TEST_F(ManagerTest, AMissingConnectionKeyIsLookedForAFewSecondsThenRefused) {
  CAdapterManager mgr;
  ULONGLONG before = GetTickCount64();
  EXPECT_FALSE(mgr.IsSupportedAdapter(Record("{00000000-1111-2222-3333-444444444444}", kBroadcomDesc)));
  ULONGLONG waited = GetTickCount64() - before;
  EXPECT_EQ((ULONGLONG)(kConnectionKeyTries - 1) * 200, waited);

  // A key that appears while the manager waits is found.
  Add(Broadcom(kIdA, "0007"));
  before = GetTickCount64();
  EXPECT_TRUE(mgr.IsSupportedAdapter(Record(kIdA, kBroadcomDesc)));
  EXPECT_EQ(0u, GetTickCount64() - before);
}

TEST_F(ManagerTest, ListsOnlySupportedOpenableChipsAndSelectsTheFirst) {
  Add(Broadcom(kIdA, "0007"));
  Add({kIdB, "0008", kBroadcomDesc, "RL00", PnpA("0008")});                    // Ralink: never listed
  Add({kIdC, "0009", "Oro Broadcom 802.11A/B/G WLAN", "BR00", PnpA("0009")});  // case differs
  CAdapterManager mgr;
  ASSERT_EQ(1, mgr.GetAdapterCount());
  _ADAPTERINFO info;
  ASSERT_TRUE(mgr.GetAdapterInfo(&info, 0));
  EXPECT_STREQ(kIdA, info.szConnectionId);
  EXPECT_FALSE(mgr.GetAdapterInfo(&info, 1));
  EXPECT_FALSE(mgr.GetAdapterInfo(&info, -1));
  EXPECT_EQ(0, mgr.GetCurrentIndex());
  EXPECT_TRUE(mgr.IsOpen());

  EXPECT_FALSE(mgr.SelectAdapter(5));
  EXPECT_EQ(-1, mgr.GetCurrentIndex());
  EXPECT_FALSE(mgr.IsOpen());

  // A preferred name no longer listed selects nothing and waits for the next arrival.
  mgr.SetPreferredAdapterName("[9] Gone Adapter");
  EXPECT_FALSE(mgr.SelectAdapter(0));
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_STREQ("[9] Gone Adapter", mgr.GetPreferredAdapterName());
  // The listed text, in other case, is found and the name is used up.
  CString upper(info.szListText);
  upper.MakeUpper();
  mgr.SetPreferredAdapterName(upper);
  EXPECT_TRUE(mgr.SelectAdapter(3));
  EXPECT_EQ(0, mgr.GetCurrentIndex());
  EXPECT_TRUE(mgr.GetPreferredAdapterName().IsEmpty());
}

TEST_F(ManagerTest, AFailedOpenLeavesNoOpenAdapter) {
  Add(Broadcom(kIdA, "0007"));
  CAdapterManager mgr;
  ASSERT_EQ(1, mgr.GetAdapterCount());
  // The device is gone without an event: the listed record can no longer be bound.
  drivers.clear();
  ASSERT_TRUE(sim::DeviceDelete(devices[kIdA].instanceId));
  EXPECT_FALSE(mgr.SelectAdapter(0));
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(0u, mgr.GetHandle());
  EXPECT_EQ(-1, mgr.GetCurrentIndex());
}

TEST_F(ManagerTest, NoAdapterAtAllIsToldAndNothingIsOpen) {
  CAdapterManager mgr;
  EXPECT_EQ(0, mgr.GetAdapterCount());
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ((DWORD)CONN_STATE_NO_RADIO_READ, mgr.GetConnectionState());
}

TEST_F(ManagerTest, ArrivalsAndRemovalsReachTheObserversInOrder) {
  Add(Broadcom(kIdA, "0007"));
  CAdapterManager mgr;
  ASSERT_EQ(1, mgr.GetAdapterCount());
  int first = 0, second = 0;
  g_seen.clear();
  mgr.AddObserver(Observe, &first);
  mgr.AddObserver(Observe, &second);

  // A second supported adapter arrives: listed after the first, the selection stays.
  Add(Broadcom(kIdB, "0008"));
  AdapterChangeCallback(ADAPTER_EVENT_ARRIVAL, NameOf(kIdB).c_str(), &mgr);
  ASSERT_EQ(2, mgr.GetAdapterCount());
  _ADAPTERINFO info;
  ASSERT_TRUE(mgr.GetAdapterInfo(&info, 1));
  EXPECT_STREQ(kIdB, info.szConnectionId);
  EXPECT_EQ(0, mgr.GetCurrentIndex());
  ASSERT_EQ(2u, g_seen.size());
  EXPECT_EQ(&first, g_seen[0].user);
  EXPECT_EQ(&second, g_seen[1].user);
  for (const SEEN& s : g_seen) {
    EXPECT_EQ(2, s.count);
    EXPECT_EQ(0, s.index);
    EXPECT_EQ((DWORD)ADAPTER_EVENT_ARRIVAL, s.event);
  }

  // The listed one arriving again adds nothing; other events do nothing at all.
  AdapterChangeCallback(ADAPTER_EVENT_ARRIVAL, NameOf(kIdA).c_str(), &mgr);
  EXPECT_EQ(2, mgr.GetAdapterCount());
  AdapterChangeCallback(0x8003, NameOf(kIdA).c_str(), &mgr);
  EXPECT_EQ(4u, g_seen.size());

  // Removal of the adapter that is not current keeps the selection.
  g_seen.clear();
  AdapterChangeCallback(ADAPTER_EVENT_REMOVAL, NameOf(kIdB).c_str(), &mgr);
  EXPECT_EQ(1, mgr.GetAdapterCount());
  EXPECT_EQ(0, mgr.GetCurrentIndex());
  ASSERT_EQ(kRemovalSeen, g_seen.size());
  if (kUtilityBuild) {
    EXPECT_EQ((DWORD)ADAPTER_EVENT_REMOVAL, g_seen[0].event);
    EXPECT_EQ(1, g_seen[0].count);
  }

  // B back; then the current A goes: adapter 0 of the rest (B) is selected.
  AdapterChangeCallback(ADAPTER_EVENT_ARRIVAL, NameOf(kIdB).c_str(), &mgr);
  g_seen.clear();
  AdapterChangeCallback(ADAPTER_EVENT_REMOVAL, NameOf(kIdA).c_str(), &mgr);
  ASSERT_EQ(1, mgr.GetAdapterCount());
  EXPECT_EQ(0, mgr.GetCurrentIndex());
  EXPECT_TRUE(mgr.IsOpen());
  EXPECT_STREQ(kIdB, mgr.GetCurrentAdapter().szConnectionId);
  ASSERT_EQ(kRemovalSeen, g_seen.size());
  if (kUtilityBuild) {
    EXPECT_EQ(0, g_seen[0].index);
  }

  // The last one goes: nothing is open.
  g_seen.clear();
  AdapterChangeCallback(ADAPTER_EVENT_REMOVAL, NameOf(kIdB).c_str(), &mgr);
  EXPECT_EQ(0, mgr.GetAdapterCount());
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(-1, mgr.GetCurrentIndex());
  ASSERT_EQ(kRemovalSeen, g_seen.size());
  if (kUtilityBuild) {
    EXPECT_EQ(-1, g_seen[0].index);
    EXPECT_EQ(0, g_seen[0].count);
  }

  // An arrival while nothing is open selects it.
  AdapterChangeCallback(ADAPTER_EVENT_ARRIVAL, NameOf(kIdA).c_str(), &mgr);
  EXPECT_TRUE(mgr.IsOpen());
  EXPECT_EQ(0, mgr.GetCurrentIndex());
}

TEST_F(ManagerTest, ReopeningRebuildsTheListAndForgetsObservers) {
  Add(Broadcom(kIdA, "0007"));
  CAdapterManager mgr;
  int data = 0;
  g_seen.clear();
  mgr.AddObserver(Observe, &data);
  mgr.Close(TRUE);
  EXPECT_EQ(0, mgr.GetAdapterCount());
  EXPECT_FALSE(mgr.IsOpen());
  mgr.Open(TRUE);
  EXPECT_EQ(1, mgr.GetAdapterCount());
  EXPECT_TRUE(mgr.IsOpen());
  mgr.NotifyObservers(ADAPTER_EVENT_ARRIVAL);
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
