// The adapter manager on a simulated machine with the chip's own driver, the packet-driver
// library and the supplicant: a WPA2-PSK profile applied and the connection read back in
// the status record, and the same apply by an administrator restarting the device.
#include "platform/drivers/model.h"
#include "platform/drivers/supplicant/supplicant.h"
#include "platform/drivers/test_rig.h"
#include "platform/os/os_facts.h"
#include "platform/ui/winuser.h"
#include "tests/support/wait.h"
#include "wlanlib/api/AdapterManagerTestRig.h"

namespace {

using namespace mgrtest;

std::vector<DWORD> g_events;
void Observe(CAdapterInfoArray*, int, DWORD event, void*) { g_events.push_back(event); }

class ManagerEndToEnd : public CManagerRig {
 protected:
  std::unique_ptr<CAdapterManager> mgr;

  void SetUp() override {
    CManagerRig::SetUp();
    CAdapterManager::SetFlatTrace(nullptr, nullptr);  // the real library answers everything
    std::vector<sim::RadioNetwork> nets(2);
    nets[0].ssid = "Harbour Cafe";
    nets[0].channel = 1;
    nets[0].rssi = -48;
    nets[1].ssid = "Orchard Home";
    nets[1].security = sim::NetSecurity::Wpa2Psk;
    nets[1].key = sim::kRigWpa2Pass;
    nets[1].channel = 6;
    nets[1].rssi = -52;
    std::string err;
    ASSERT_TRUE(sim::RadioReplaceAll(nets, &err)) << err;
  }
  void TearDown() override {
    if (mgr) mgr->WaitForRestart();
    mgr.reset();
    CManagerRig::TearDown();
  }
  void Make(bool admin) {
    sim::OsFacts facts = sim::OsGetFacts();
    facts.admin = admin;
    ASSERT_TRUE(sim::OsSetFacts(facts));
    Add(Broadcom(kIdA, "0007"), true, false);
    // The library's window needs the program's module to register for device events.
    mgr = std::make_unique<CAdapterManager>(reinterpret_cast<HINSTANCE>(0x00400000));
    ASSERT_TRUE(mgr->IsOpen());
    ASSERT_EQ(admin, (bool)mgr->IsAdmin());
  }
  static _TAG_PROPERTY Wpa2Profile() {
    _TAG_PROPERTY p;
    memset(&p, 0, sizeof(p));
    strcpy(p.Head.szProfileName, "Home");
    strcpy(p.Head.szESSID, "Orchard Home");
    p.Head.wNetworkType = 1;
    p.Head.dwFragThreshold = 2346;
    p.Head.dwRTSThreshold = 2346;
    p.Ip.dwAutoDhcp = 1;
    p.Ip.dwAutoDns = 1;
    p.Adv.Block.dwAuthenticationType = 7;
    p.Adv.Block.dwEncryptionType = 6;
    p.Adv.dwSecurityUse = SECURITY_USE_WPA2_PSK;
    p.Sec.dwPassphraseEnable = 1;
    strcpy(p.Sec.szWpaPassphrase, sim::kRigWpa2Pass);
    p.Sec.dwAuthFun = AUTHFUN_PASSPHRASE;
    return p;
  }
  // Dispatches this thread's messages: device events reach the library's window through them.
  static void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Lets the association complete and the device events reach the library's window.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      clock.Clock().Advance(sim::kAssociateDelayMs / 4);
      PumpMessages();
      mgr->GetConnectionState();
    }
  }
  // The IP lookup uses the MAC address read when the adapter was selected (no details call).
  void ExpectConnected() {
    _ADAPTER_STATUS* s = mgr->GetStatus();
    EXPECT_EQ((DWORD)CONN_STATE_ASSOCIATED, s->dwConnectionState);
    EXPECT_STREQ("Orchard Home", s->szSsid);
    EXPECT_EQ(6, s->nChannel);
    const BYTE zero[6] = {};
    EXPECT_NE(0, memcmp(zero, s->bssid, 6));
    EXPECT_GT(s->wSignalStrength, 0);
    EXPECT_STREQ("WPA2-PSK", s->szSecurityName);
    EXPECT_STRNE("", s->szIpAddress);
    EXPECT_STRNE("", s->szGateway);
  }
};

TEST_F(ManagerEndToEnd, AWpa2PskProfileConnectsAndTheStatusShowsIt) {
  Make(false);
  mgr->ApplyProfile(Wpa2Profile());
  EXPECT_FALSE(mgr->IsRestartPending()) << "a user applies by OID requests";
  Settle();
  ExpectConnected();
  CloseSupplicantAdapter();
}

TEST_F(ManagerEndToEnd, AnAdministratorsApplyRestartsTheDevice) {
  Make(true);
  g_events.clear();
  mgr->AddObserver(Observe, nullptr);
  const DWORD generation = [&] {
    sim::SimDevice d;
    EXPECT_TRUE(sim::DeviceFind(devices[kIdA].instanceId, &d));
    return d.generation;
  }();
  mgr->ApplyProfile(Wpa2Profile());
  mgr->WaitForRestart();
  EXPECT_EQ((DWORD)WLAN_OK, mgr->GetRestartResult());
  // Device events come over the bus; the real-time bound only keeps a broken delivery from
  // hanging the test.
  EXPECT_TRUE(wdtest::WaitUntil([] { return g_events.size() >= 2; }, 60000, 1, PumpMessages));
  Settle();
  sim::SimDevice d;
  ASSERT_TRUE(sim::DeviceFind(devices[kIdA].instanceId, &d));
  EXPECT_GT(d.generation, generation) << "the device was restarted";
  EXPECT_EQ((std::vector<DWORD>{ADAPTER_EVENT_REMOVAL, ADAPTER_EVENT_ARRIVAL}), g_events);
  ASSERT_TRUE(mgr->IsOpen()) << "the adapter is selected again when it arrives";
  EXPECT_TRUE(mgr->GetPreferredAdapterName().IsEmpty());
  EXPECT_EQ(1, mgr->GetAdapterCount());

  // The driver's registry values carry no key: once the adapter is back, the profile goes
  // to it by OID requests and the connection follows.
  _TAG_PROPERTY again = Wpa2Profile();
  mgr->ApplyViaDriver(again);
  Settle();
  ExpectConnected();
  CloseSupplicantAdapter();
}

// The status and Windows-management reads hold one machine view each while the restart
// worker writes the machine under the library lock: the reads take the library lock first,
// as the worker does, so neither waits on the other for good.
TEST_F(ManagerEndToEnd, StatusReadsRunBesideARestart) {
  Make(true);
  mgr->ApplyProfile(Wpa2Profile());
  while (mgr->IsRestartPending()) {
    mgr->GetStatus();
    mgr->GetWzcState();
  }
  mgr->WaitForRestart();
  EXPECT_EQ((DWORD)WLAN_OK, mgr->GetRestartResult());
  CloseSupplicantAdapter();
}

}  // namespace
