// The ad hoc network manager: COM creation, the interfaces and security settings it offers,
// creating and joining networks through the driver model.
#include "platform/wlan/adhoc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/drivers/radio/radio.h"
#include "platform/machine/machine.h"
#include "platform/wlan/wlan_internal.h"
#include "platform/wlan/wlan_testing.h"

using namespace sim;

namespace {

const char kId[] = "{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";

template <class T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() { return p; }
};

class AdHocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        DeviceAdd(wlantest::TestAdapter("0007", kId, "Reachon(tm) JORV Wireless Notebook Adapter KR740D", "broadcom")));
    RadioNetwork game;
    game.ssid = "GameRoom";
    game.adhoc = true;
    game.channel = 3;
    const BYTE gameBssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x07};
    memcpy(game.bssid, gameBssid, 6);
    RadioNetwork locked = game;
    locked.ssid = "LanParty";
    locked.bssid[5] = 0x09;
    locked.security = NetSecurity::Wep;
    locked.key = "fragm";
    std::string error;
    ASSERT_TRUE(RadioReplaceAll({game, locked}, &error)) << error;
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Dot11AdHocManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDot11AdHocManager,
                                     reinterpret_cast<void**>(&manager.p)));
  }
  void TearDown() override {
    if (manager.p) manager.p->Release();
    manager.p = nullptr;
    CoUninitialize();
    BusClose();
  }

  // The ad hoc interface of the adapter.
  IDot11AdHocInterface* Interface() {
    ComPtr<IEnumDot11AdHocInterfaces> e;
    EXPECT_EQ(S_OK, manager->GetIEnumDot11AdHocInterfaces(&e));
    IDot11AdHocInterface* item = nullptr;
    ULONG n = 0;
    EXPECT_EQ(S_OK, e->Next(1, &item, &n));
    return item;
  }
  IDot11AdHocSecuritySettings* Setting(DOT11_ADHOC_AUTH_ALGORITHM auth, DOT11_ADHOC_CIPHER_ALGORITHM cipher) {
    ComPtr<IDot11AdHocInterface> i;
    i.p = Interface();
    ComPtr<IEnumDot11AdHocSecuritySettings> e;
    EXPECT_EQ(S_OK, i->GetIEnumSecuritySettings(&e));
    IDot11AdHocSecuritySettings* s = nullptr;
    ULONG n = 0;
    while (e->Next(1, &s, &n) == S_OK) {
      DOT11_ADHOC_AUTH_ALGORITHM a;
      DOT11_ADHOC_CIPHER_ALGORITHM c;
      s->GetDot11AuthAlgorithm(&a);
      s->GetDot11CipherAlgorithm(&c);
      if (a == auth && c == cipher) return s;
      s->Release();
    }
    return nullptr;
  }
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS Status(IDot11AdHocNetwork* n) {
    DOT11_ADHOC_NETWORK_CONNECTION_STATUS s = DOT11_ADHOC_NETWORK_CONNECTION_STATUS_INVALID;
    EXPECT_EQ(S_OK, n->GetStatus(&s));
    return s;
  }
  // The network in the air with this SSID, through the manager's enumeration.
  IDot11AdHocNetwork* InAir(const char16_t* ssid) {
    ComPtr<IEnumDot11AdHocNetworks> e;
    EXPECT_EQ(S_OK, manager->GetIEnumDot11AdHocNetworks(nullptr, &e));
    IDot11AdHocNetwork* n = nullptr;
    ULONG got = 0;
    while (e->Next(1, &n, &got) == S_OK) {
      LPWSTR text = nullptr;
      EXPECT_EQ(S_OK, n->GetSSID(&text));
      bool match = std::u16string(text) == ssid;
      CoTaskMemFree(text);
      if (match) return n;
      n->Release();
    }
    return nullptr;
  }

  CScopedTestMachine machine;
  CScopedVirtualClock clock;
  ComPtr<IDot11AdHocManager> manager;
};

TEST(ComBase, CreationNeedsAnInitialisedThreadAndAKnownClass) {
  void* p = nullptr;
  EXPECT_EQ(CO_E_NOTINITIALIZED,
            CoCreateInstance(CLSID_Dot11AdHocManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDot11AdHocManager, &p));
  EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(IID_IUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p));
  EXPECT_EQ(E_NOINTERFACE,
            CoCreateInstance(CLSID_Dot11AdHocManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDot11AdHocNetwork, &p));
  EXPECT_EQ(nullptr, p);
  CoUninitialize();
  CoUninitialize();
}

TEST_F(AdHocTest, InterfaceIsTheAdapterSignedWithItsGuidAndOffersThreeSettings) {
  ComPtr<IDot11AdHocInterface> i;
  i.p = Interface();
  ASSERT_NE(nullptr, i.p);
  GUID signature, expected;
  ASSERT_EQ(S_OK, i->GetDeviceSignature(&signature));
  ASSERT_TRUE(wlan::ParseGuid(kId, &expected));
  EXPECT_EQ(expected, signature);
  BOOLEAN on = FALSE, capable = FALSE;
  EXPECT_EQ(S_OK, i->IsRadioOn(&on));
  EXPECT_EQ(S_OK, i->IsAdHocCapable(&capable));
  EXPECT_TRUE(on && capable);

  ComPtr<IEnumDot11AdHocSecuritySettings> e;
  ASSERT_EQ(S_OK, i->GetIEnumSecuritySettings(&e));
  IDot11AdHocSecuritySettings* items[4] = {};
  ULONG n = 0;
  EXPECT_EQ(S_FALSE, e->Next(4, items, &n));  // asked for more than there are
  ASSERT_EQ(3u, n);
  EXPECT_EQ(nullptr, items[3]);
  for (ULONG k = 0; k < n; ++k) items[k]->Release();
  EXPECT_EQ(S_OK, e->Reset());
  IDot11AdHocSecuritySettings* first = nullptr;
  EXPECT_EQ(S_OK, e->Next(1, &first, &n));
  DOT11_ADHOC_AUTH_ALGORITHM auth;
  first->GetDot11AuthAlgorithm(&auth);
  EXPECT_EQ(DOT11_ADHOC_AUTH_ALGO_80211_OPEN, auth);
  first->Release();
}

TEST_F(AdHocTest, CreateAndCommitFormsTheNetwork) {
  ComPtr<IDot11AdHocInterface> i;
  i.p = Interface();
  ComPtr<IDot11AdHocSecuritySettings> wpa2;
  wpa2.p = Setting(DOT11_ADHOC_AUTH_ALGO_RSNA_PSK, DOT11_ADHOC_CIPHER_ALGO_CCMP);
  ASSERT_NE(nullptr, wpa2.p);

  ComPtr<IDot11AdHocNetwork> refused;
  EXPECT_EQ(E_INVALIDARG, manager->CreateNetwork(u"PicnicNet", u"short", 0, i.p, wpa2.p, nullptr, &refused));
  EXPECT_EQ(nullptr, refused.p);
  EXPECT_EQ(E_INVALIDARG, manager->CreateNetwork(u"", u"long enough", 0, i.p, wpa2.p, nullptr, &refused));

  ComPtr<IDot11AdHocNetwork> net;
  ASSERT_EQ(S_OK, manager->CreateNetwork(u"PicnicNet", u"long enough", 0, i.p, wpa2.p, nullptr, &net));
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED, Status(net.p));  // not committed yet

  // Only the manager that made a network commits it, and only once.
  ComPtr<IDot11AdHocManager> other;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Dot11AdHocManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDot11AdHocManager,
                                   reinterpret_cast<void**>(&other.p)));
  EXPECT_EQ(E_INVALIDARG, other->CommitCreatedNetwork(net.p, FALSE, TRUE));
  ASSERT_EQ(S_OK, manager->CommitCreatedNetwork(net.p, FALSE, TRUE));
  EXPECT_EQ(E_INVALIDARG, manager->CommitCreatedNetwork(net.p, FALSE, TRUE));

  clock.Clock().Advance(kAssociateDelayMs + 500);
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_FORMED, Status(net.p));
  AdapterModel m;
  ASSERT_TRUE(ModelRead(kId, &m));
  EXPECT_EQ(DWORD(Ndis802_11IBSS), m.infrastructure);
  EXPECT_EQ(wlan_interface_state_ad_hoc_network_formed, wlan::InterfaceState(m));
}

TEST_F(AdHocTest, JoinsTheNetworkInTheAirOnlyWithItsPassphrase) {
  ComPtr<IDot11AdHocNetwork> open;
  open.p = InAir(u"GameRoom");
  ASSERT_NE(nullptr, open.p);
  ComPtr<IDot11AdHocNetwork> locked;
  locked.p = InAir(u"LanParty");
  ASSERT_NE(nullptr, locked.p);

  GUID signature;
  ASSERT_EQ(S_OK, locked->GetSignature(&signature));
  ComPtr<IDot11AdHocNetwork> again;
  ASSERT_EQ(S_OK, manager->GetNetwork(&signature, &again));
  LPWSTR text = nullptr;
  ASSERT_EQ(S_OK, again->GetSSID(&text));
  EXPECT_EQ(std::u16string(u"LanParty"), std::u16string(text));
  CoTaskMemFree(text);

  EXPECT_EQ(E_INVALIDARG, locked->Connect(u"sixsix", 0, FALSE, TRUE));  // no WEP key length
  ASSERT_EQ(S_OK, locked->Connect(u"wrong", 0, FALSE, TRUE));
  clock.Clock().Advance(kAssociateDelayMs + 500);
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED, Status(locked.p));

  ASSERT_EQ(S_OK, locked->Connect(u"fragm", 0, FALSE, TRUE));
  clock.Clock().Advance(kAssociateDelayMs + 500);
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_CONNECTED, Status(locked.p));
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED, Status(open.p));

  ComPtr<IDot11AdHocInterface> i;
  i.p = Interface();
  ComPtr<IDot11AdHocNetwork> active;
  ASSERT_EQ(S_OK, i->GetActiveNetwork(&active));
  ASSERT_NE(nullptr, active.p);
  GUID activeSignature;
  active->GetSignature(&activeSignature);
  EXPECT_EQ(signature, activeSignature);

  EXPECT_EQ(S_OK, locked->Disconnect());
  EXPECT_EQ(DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED, Status(locked.p));
}

}  // namespace
