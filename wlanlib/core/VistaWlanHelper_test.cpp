// The WLAN API backend on a private machine: interface selection, the cached state and
// its radio rule, the converted BSS list, client request checks, ad hoc networks, and a
// whole connect / read back / disconnect with a temporary profile.
#include "wlanlib/core/VistaWlanHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/drivers/radio/radio_testing.h"
#include "platform/machine/machine.h"
#include "platform/wlan/wlan_script.h"
#include "platform/wlan/wlan_testing.h"

using namespace sim;

namespace {

// The main and other adapters belong to the test machine; kSecondId is a third adapter that one
// test adds.
const auto& kMainId = wlantest::kBackendMainId;
const auto& kOtherId = wlantest::kBackendOtherId;
const char kSecondId[] = "{22222222-3333-4444-5555-666666666666}";

// Formats a GUID in the same braced uppercase form as the ID constants, so a selected interface
// can be compared as text.
std::string GuidText(const GUID& g) {
  char text[40];
  snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
           g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// Builds a raw WLAN_RADIO_STATE answer whose first phys PHYs share one software and one hardware
// state; phys must not exceed the array size.
std::vector<BYTE> RadioAnswer(DWORD phys, DWORD software, DWORD hardware) {
  WLAN_RADIO_STATE radio = {};
  radio.dwNumberOfPhys = phys;
  for (DWORD i = 0; i < phys; ++i)
    radio.PhyRadioState[i] = {i, DOT11_RADIO_STATE(software), DOT11_RADIO_STATE(hardware)};
  const BYTE* p = reinterpret_cast<const BYTE*>(&radio);
  return std::vector<BYTE>(p, p + sizeof(radio));
}

class VistaWlanTest : public ::testing::Test {
 protected:
  // The backend machine is added before the helper is made, so every query the helper runs sees
  // that machine.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(wlantest::AddBackendMachine(&error)) << error;
    helper = std::make_unique<CVistaWlanHelper>();
  }
  void TearDown() override {
    // The helper is destroyed first so its cached blocks are freed; the check then shows that no
    // WLAN API block is still outstanding.
    helper.reset();
    EXPECT_EQ(0u, WlanOutstandingBlocks());
    BusClose();
  }
  void Open() {
    // Selection must come first, because the capability and state queries all use the GUID it
    // sets.
    helper->SelectInterface();
    ASSERT_EQ(0u, helper->LastError());
    helper->QueryCapabilities();
    ASSERT_EQ(0u, helper->LastError());
    helper->QueryState();
    ASSERT_EQ(0u, helper->LastError());
  }
  // Moves virtual time past the association delay, so a connect started earlier has finished
  // before state is read.
  void Settle() { clock.Clock().Advance(kAssociateDelayMs + 500); }

  CScopedTestMachine machine;
  CScopedVirtualClock clock;
  std::unique_ptr<CVistaWlanHelper> helper;
};

TEST(VistaWlanHresult, MapsToLastErrors) {
  const struct {
    HRESULT hr;
    DWORD error;
  } cases[] = {
      {S_OK, 0},
      {S_FALSE, 0},
      {HRESULT_FROM_WIN32(ERROR_NOT_FOUND), ERROR_NOT_FOUND},
      {HRESULT(0x80070057), 0x57},  // E_INVALIDARG is a Win32 failure too
      {HRESULT(0x80004005), 0x80004005},
      {HRESULT(0x80010106), 0x80010106},  // another facility keeps the whole result
  };
  // On failure the HRESULT is printed in hex, as the cases are written.
  for (const auto& c : cases) EXPECT_EQ(c.error, HresultToLastError(c.hr)) << std::hex << c.hr;
}

TEST_F(VistaWlanTest, SelectionTakesTheLastAcceptedInterface) {
  // The GUID starts zeroed, so before selection there is no interface.
  EXPECT_FALSE(helper->HasInterface());
  helper->SelectInterface();
  ASSERT_EQ(0u, helper->LastError());
  EXPECT_EQ(kMainId, GuidText(helper->InterfaceGuid()));
  // The machine starts with two interfaces, of which the main one is accepted.
  EXPECT_EQ(2u, helper->InterfaceCount());

  ASSERT_TRUE(DeviceAdd(wlantest::TestAdapter("0012", kSecondId, "Oro Broadcom 802.11a/b/g WLAN", "broadcom")));
  helper->SelectInterface();
  EXPECT_EQ(3u, helper->InterfaceCount());
  // The added accepted adapter is listed third, at index 2, and the selection keeps the last
  // match, so it replaces the main one.
  EXPECT_EQ(kSecondId, GuidText(helper->InterfaceGuid()));
  EXPECT_EQ(2u, helper->InterfaceIndex());

  // Without an accepted interface the choice stays as it was.
  ASSERT_TRUE(DeviceSetPresent(kMainId, false));
  ASSERT_TRUE(DeviceSetPresent(kSecondId, false));
  // Only one interface is left and it is not accepted, so the GUID stays on kSecondId even though
  // that adapter is no longer listed.
  helper->SelectInterface();
  EXPECT_EQ(0u, helper->LastError());
  EXPECT_EQ(1u, helper->InterfaceCount());
  EXPECT_EQ(kSecondId, GuidText(helper->InterfaceGuid()));

  // A failed enumeration reports its error and keeps the previous list and count.
  CScopedFault fault("WlanEnumInterfaces", "", 1, ERROR_NOT_ENOUGH_MEMORY);
  helper->SelectInterface();
  EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), helper->LastError());
  EXPECT_EQ(1u, helper->InterfaceCount());
}

TEST_F(VistaWlanTest, NoAcceptedInterfaceLeavesNeutralState) {
  ASSERT_TRUE(DeviceSetPresent(kMainId, false));
  // Without an accepted interface the GUID stays zero, so the later queries fail against it and
  // the caches keep their first values.
  helper->SelectInterface();
  EXPECT_EQ(0u, helper->LastError());
  EXPECT_FALSE(helper->HasInterface());
  helper->QueryState();
  EXPECT_NE(0u, helper->LastError());
  EXPECT_EQ(DWORD(dot11_radio_state_off), helper->RadioState());
  EXPECT_EQ(nullptr, helper->ConnectionAttributes());
  helper->BuildBssList();
  EXPECT_NE(0u, helper->LastError());
  EXPECT_EQ(nullptr, helper->BssList());
}

TEST_F(VistaWlanTest, StateQueriesAndTheRadioRule) {
  Open();
  // After Open the interface is disconnected, yet the radio is on because a PHY reports both
  // states on.
  EXPECT_EQ(DWORD(wlan_interface_state_disconnected), helper->InterfaceState());
  EXPECT_EQ(DWORD(dot11_radio_state_on), helper->RadioState());
  ASSERT_NE(nullptr, helper->Capability());
  ASSERT_NE(nullptr, helper->AdHocPairs());
  EXPECT_LT(0u, helper->AdHocPairs()->dwNumberOfItems);
  EXPECT_EQ(nullptr, helper->ConnectionAttributes());

  // The interface stays disconnected here, so each scripted radio answer goes through
  // RadioFromPhys.
  CScopedWlanScript script;
  const struct {
    const char* what;
    std::vector<BYTE> answer;
    DWORD error, radio;
  } cases[] = {
      {"hardware switch off", RadioAnswer(1, dot11_radio_state_on, dot11_radio_state_off), 0, dot11_radio_state_off},
      {"software off", RadioAnswer(1, dot11_radio_state_off, dot11_radio_state_on), 0, dot11_radio_state_off},
      {"both on", RadioAnswer(1, dot11_radio_state_on, dot11_radio_state_on), 0, dot11_radio_state_on},
      {"no PHY entries", RadioAnswer(0, 0, 0), 0, dot11_radio_state_off},
      {"short answer", std::vector<BYTE>(771, 0), ERROR_INVALID_DATA, dot11_radio_state_off},
  };
  // In the short-answer case QueryFixed refuses the size and QueryState stops, so the radio keeps
  // the off state from the case before.
  for (const auto& c : cases) {
    WlanScriptQuery(wlan_intf_opcode_radio_state, 0, c.answer);
    helper->QueryState();
    EXPECT_EQ(c.error, helper->LastError()) << c.what;
    EXPECT_EQ(c.radio, helper->RadioState()) << c.what;
  }
  // Not supported: the radio is left as it was and the connection still read.
  WlanScriptQuery(wlan_intf_opcode_radio_state, 0, RadioAnswer(1, dot11_radio_state_on, dot11_radio_state_on));
  helper->QueryState();
  WlanScriptQuery(wlan_intf_opcode_radio_state, ERROR_NOT_SUPPORTED, {});
  helper->QueryState();
  EXPECT_EQ(0u, helper->LastError());
  EXPECT_EQ(DWORD(dot11_radio_state_on), helper->RadioState());

  // A three-byte interface state is not the four bytes QueryFixed requires.
  WlanScriptQuery(wlan_intf_opcode_interface_state, 0, {1, 0, 0});
  helper->QueryState();
  EXPECT_EQ(DWORD(ERROR_INVALID_DATA), helper->LastError());
  // A two-byte channel answer is refused the same way.
  WlanScriptQuery(wlan_intf_opcode_channel_number, 0, {1, 0});
  helper->QueryChannel();
  EXPECT_EQ(DWORD(ERROR_INVALID_DATA), helper->LastError());
  WlanScriptQuery(wlan_intf_opcode_rssi, ERROR_GEN_FAILURE, {});
  helper->QueryRssi();
  EXPECT_EQ(DWORD(ERROR_GEN_FAILURE), helper->LastError());

  // A pair list whose count runs past its answer, or a failed capability query, keeps
  // the pairs cached before.
  const WLAN_AUTH_CIPHER_PAIR_LIST* pairs = helper->AdHocPairs();
  // A count of 5 in this 12-byte answer leaves room for only one pair, so PairListFits refuses it.
  WlanScriptQuery(wlan_intf_opcode_supported_adhoc_auth_cipher_pairs, 0, {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  helper->QueryCapabilities();
  EXPECT_EQ(DWORD(ERROR_INVALID_DATA), helper->LastError());
  EXPECT_EQ(pairs, helper->AdHocPairs());
  {
    // A failed capability query returns before either pair list is read.
    CScopedFault fault("WlanGetInterfaceCapability", "", 1, ERROR_GEN_FAILURE);
    helper->QueryCapabilities();
    EXPECT_EQ(DWORD(ERROR_GEN_FAILURE), helper->LastError());
    EXPECT_EQ(pairs, helper->AdHocPairs());
  }
}

TEST_F(VistaWlanTest, ConvertedBssList) {
  Open();
  // The scan is only requested; RefreshBssList then reads and converts the list.
  helper->Scan();
  EXPECT_EQ(0u, helper->LastError());
  helper->RefreshBssList();
  ASSERT_EQ(0u, helper->LastError());
  const _BSS_LIST_HEAD* list = helper->BssList();
  ASSERT_NE(nullptr, list);
  ASSERT_LE(3u, list->dwCount);
  // The expected size is an 8-byte header plus 96 bytes per entry.
  EXPECT_EQ(8u + 96u * list->dwCount, list->dwTotalSize);
  // The entries follow the header directly in the same block.
  const _BSS_ENTRY* entries = reinterpret_cast<const _BSS_ENTRY*>(list + 1);
  bool sawHarbour = false, sawLibrary = false;
  for (DWORD i = 0; i < list->dwCount; ++i) {
    // The SSID bytes are not terminated, so the string is built from the stored length.
    std::string ssid(reinterpret_cast<const char*>(entries[i].ssid), entries[i].dwSsidLength);
    if (ssid == "HarbourView") {
      sawHarbour = true;
      EXPECT_EQ(DWORD(BSS_SECURITY_WPA2_PSK), entries[i].dwSecurity);
      EXPECT_EQ(DWORD(BSS_PRIVACY_ON), entries[i].dwPrivacy);
      EXPECT_EQ(6u, entries[i].dwChannel);
      EXPECT_EQ(4, entries[i].bssid[5]);
    }
    if (ssid == "LibraryGuest") {
      sawLibrary = true;
      EXPECT_EQ(DWORD(BSS_SECURITY_WPA_PSK), entries[i].dwSecurity);
      EXPECT_EQ(11u, entries[i].dwChannel);
    }
  }
  EXPECT_TRUE(sawHarbour && sawLibrary);

  // A failed list keeps the last one; an empty one is the header alone.
  {
    // The failed list query leaves the same converted list in place.
    CScopedFault fault("WlanGetNetworkBssList", "", 1, ERROR_GEN_FAILURE);
    helper->BuildBssList();
    EXPECT_EQ(DWORD(ERROR_GEN_FAILURE), helper->LastError());
    EXPECT_EQ(list, helper->BssList());
  }
  CScopedWlanScript script;
  // An empty list still converts, to a header alone with no entries.
  WlanScriptBssList({});
  helper->BuildBssList();
  ASSERT_EQ(0u, helper->LastError());
  ASSERT_NE(nullptr, helper->BssList());
  EXPECT_EQ(8u, helper->BssList()->dwTotalSize);
  EXPECT_EQ(0u, helper->BssList()->dwCount);
}

TEST_F(VistaWlanTest, TemporaryProfileConnectReadBackDisconnect) {
  Open();
  _TAG_PROPERTY record;
  memset(&record, 0, sizeof(record));
  strcpy(record.Head.szESSID, "HarbourView");
  record.Head.wNetworkType = 1;
  record.Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;  // either PSK kind: the type says WPA2
  record.Adv.Block.dwAuthenticationType = 7;
  strcpy(record.Sec.szWpaPassphrase, "sea breeze 42");
  helper->BuildProfileXml(record);
  // The document in the helper's buffer must equal the one the value-returning overload builds
  // from the same record.
  EXPECT_EQ(BuildWlanProfileXml(record), WString(helper->ProfileXml()));

  helper->ConnectTemporaryProfile();
  ASSERT_EQ(0u, helper->LastError());
  EXPECT_EQ(0, helper->ProfileXml()[0]);  // the document with the passphrase is gone
  // Every character is checked, not only the first, since the document held the passphrase.
  for (size_t i = 0; i < WLAN_PROFILE_XML_CHARS; ++i) ASSERT_EQ(0, helper->ProfileXml()[i]);
  Settle();

  helper->QueryState();
  ASSERT_EQ(0u, helper->LastError());
  EXPECT_EQ(DWORD(wlan_interface_state_connected), helper->InterfaceState());
  EXPECT_EQ(DWORD(dot11_radio_state_on), helper->RadioState());
  const WLAN_CONNECTION_ATTRIBUTES* c = helper->ConnectionAttributes();
  ASSERT_NE(nullptr, c);
  const WLAN_ASSOCIATION_ATTRIBUTES& a = c->wlanAssociationAttributes;
  EXPECT_EQ("HarbourView", std::string(reinterpret_cast<const char*>(a.dot11Ssid.ucSSID), a.dot11Ssid.uSSIDLength));
  // This is the HarbourView access point from the converted list, whose last BSSID byte is 4.
  const BYTE bssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 4};
  EXPECT_EQ(0, memcmp(bssid, a.dot11Bssid, 6));
  EXPECT_LE(a.wlanSignalQuality, 100u);
  EXPECT_LT(0u, a.wlanSignalQuality);
  helper->QueryChannel();
  EXPECT_EQ(0u, helper->LastError());
  EXPECT_EQ(6u, helper->Channel());
  helper->QueryRssi();
  EXPECT_EQ(0u, helper->LastError());
  // A connected RSSI is expected to be negative.
  EXPECT_GT(0, helper->Rssi());

  helper->Disconnect();
  EXPECT_EQ(0u, helper->LastError());
  helper->QueryState();
  EXPECT_EQ(0u, helper->LastError());
  EXPECT_EQ(DWORD(wlan_interface_state_disconnected), helper->InterfaceState());
  ASSERT_EQ(c, helper->ConnectionAttributes());  // the last connection stays cached

  // A wrong passphrase is refused by the network, not reported as connected.
  strcpy(record.Sec.szWpaPassphrase, "sea breeze 43");
  helper->BuildProfileXml(record);
  helper->ConnectTemporaryProfile();
  Settle();
  helper->QueryState();
  // The wrong passphrase is only checked after Settle, since the connect call itself still returns
  // without an error.
  EXPECT_NE(DWORD(wlan_interface_state_connected), helper->InterfaceState());
}

TEST_F(VistaWlanTest, ClientRequestBlocksAreCheckedBeforeUse) {
  Open();
  _VISTA_CONNECT_REQUEST good;
  memset(&good, 0, sizeof(good));
  good.dwConnectionMode = wlan_connection_mode_discovery_unsecure;
  good.ssid.uSSIDLength = 10;
  memcpy(good.ssid.ucSSID, "CornerCafe", 10);
  good.dwBssType = dot11_BSS_type_infrastructure;

  _VISTA_CONNECT_REQUEST unterminated = good;
  for (WCHAR& ch : unterminated.szProfile) ch = u'x';
  _VISTA_CONNECT_REQUEST longSsid = good;
  longSsid.ssid.uSSIDLength = 33;
  const struct {
    const char* what;
    const _VISTA_CONNECT_REQUEST* block;
    size_t size;
  } bad[] = {{"short block", &good, 99}, {"unterminated name", &unterminated, 100}, {"SSID of 33", &longSsid, 100}};
  // The bad blocks fail in turn: 99 bytes is one short of 100, all 16 profile units are filled,
  // and an SSID of 33 exceeds 32.
  for (const auto& c : bad) {
    helper->ConnectFromRequest(c.block, c.size);
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), helper->LastError()) << c.what;
  }
  // A bad block did nothing: the adapter is still disconnected.
  helper->QueryState();
  // None of the bad blocks reached Connect, so the interface is still disconnected.
  EXPECT_EQ(DWORD(wlan_interface_state_disconnected), helper->InterfaceState());

  std::vector<BYTE> block(sizeof(good) + 1);  // unaligned, as a request block may be
  memcpy(block.data() + 1, &good, sizeof(good));
  // The block starts one byte past the vector's start; ConnectFromRequest copies it before reading
  // it.
  helper->ConnectFromRequest(block.data() + 1, sizeof(good));
  EXPECT_EQ(0u, helper->LastError());
  Settle();
  helper->QueryState();
  EXPECT_EQ(DWORD(wlan_interface_state_connected), helper->InterfaceState());

  _VISTA_ADHOC_REQUEST adhoc = {};
  // A 167-byte block is one byte short of the 168 the check requires.
  helper->StartAdHocFromRequest(&adhoc, 167);
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), helper->LastError());
}

TEST_F(VistaWlanTest, AdHocNetworksAreCreatedOrJoinedOrReportAnError) {
  Open();
  // Each request is zeroed first; the SSID must fit in 32 bytes and the key in 128, terminator
  // included.
  auto request = [](const char* ssid, DWORD security, const char* key, DWORD mode) {
    _VISTA_ADHOC_REQUEST r;
    memset(&r, 0, sizeof(r));
    strcpy(r.szSsid, ssid);
    r.dwSecurity = security;
    strcpy(r.szKey, key);
    r.dwMode = mode;
    return r;
  };
  const struct {
    const char* what;
    _VISTA_ADHOC_REQUEST request;
    DWORD error;
  } failures[] = {
      {"security 3", request("PicnicNet", 3, "", VISTA_ADHOC_CREATE), ERROR_INVALID_PARAMETER},
      {"join a network not in the air", request("Nowhere", VISTA_ADHOC_OPEN, "", VISTA_ADHOC_JOIN), ERROR_NOT_FOUND},
      {"passphrase too short", request("PicnicNet", VISTA_ADHOC_WPA2PSK, "short", VISTA_ADHOC_CREATE), DWORD(0x57)},
      {"unknown mode", request("PicnicNet", VISTA_ADHOC_OPEN, "", 2), ERROR_INVALID_PARAMETER},
  };
  // Each refused request must leave the interface disconnected, which QueryState then confirms.
  for (const auto& c : failures) {
    helper->StartAdHoc(c.request);
    EXPECT_EQ(c.error, helper->LastError()) << c.what;
    helper->QueryState();
    EXPECT_EQ(DWORD(wlan_interface_state_disconnected), helper->InterfaceState()) << c.what;
  }

  // An open network is joined; the main interface must end up connected.
  helper->StartAdHoc(request("GameRoom", VISTA_ADHOC_OPEN, "", VISTA_ADHOC_JOIN));
  EXPECT_EQ(0u, helper->LastError());
  Settle();
  helper->QueryState();
  // Joined on the chosen adapter, though the other adapter, listed first, hears the network
  // too: the manager's own list names the network through that one.
  EXPECT_EQ(DWORD(wlan_interface_state_connected), helper->InterfaceState());
  AdapterModel other;
  // The other adapter's model shows it neither associated nor asked for GameRoom.
  ASSERT_TRUE(ModelRead(kOtherId, &other));
  EXPECT_EQ(AssocState::Disconnected, other.state);
  EXPECT_NE("GameRoom", other.desiredSsid);

  // The same passphrase length test that refused "short" lets "long enough" through.
  helper->StartAdHoc(request("PicnicNet", VISTA_ADHOC_WPA2PSK, "long enough", VISTA_ADHOC_CREATE));
  EXPECT_EQ(0u, helper->LastError());
  Settle();
  helper->QueryState();
  // Creating an ad hoc network leaves the interface in the formed state, not connected.
  EXPECT_EQ(DWORD(wlan_interface_state_ad_hoc_network_formed), helper->InterfaceState());
  ASSERT_NE(nullptr, helper->ConnectionAttributes());
  const DOT11_SSID& ssid = helper->ConnectionAttributes()->wlanAssociationAttributes.dot11Ssid;
  EXPECT_EQ("PicnicNet", std::string(reinterpret_cast<const char*>(ssid.ucSSID), ssid.uSSIDLength));

  // The interface gone: nothing to create on, and an error says so.
  ASSERT_TRUE(DeviceSetPresent(kMainId, false));
  // SelectInterface is not run again, so the helper still holds the GUID of the adapter just
  // removed.
  helper->StartAdHoc(request("PicnicNet", VISTA_ADHOC_OPEN, "", VISTA_ADHOC_CREATE));
  EXPECT_NE(0u, helper->LastError());
}

}  // namespace
