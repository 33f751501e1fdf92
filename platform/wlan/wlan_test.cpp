// The WLAN API over a private machine: interfaces, queries with their exact answer sizes,
// the BSS list of the seeded networks, and connecting with a temporary profile.
#include "platform/wlan/wlanapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/drivers/radio/radio_testing.h"
#include "platform/machine/machine.h"
#include "platform/wlan/wlan_testing.h"
#include "platform/wlan/wlan_internal.h"
#include "platform/wlan/wlan_script.h"
#include "platform/base/faults.h"

using namespace sim;
using namespace wlantest;

namespace {

// Adapter ids that are also the interface GUIDs, via Guid().
const char kBroadcomId[] = "{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";
const char kAtherosId[] = "{11111111-2222-3333-4444-555555555555}";

// The second TestNetwork argument ends up as the last BSSID byte, which the BSS list test uses to
// find each entry. The optional last argument is the channel, 6 when left out, as the expected
// table there shows.
std::vector<RadioNetwork> Air() {
  std::vector<RadioNetwork> air = {
      TestNetwork("CornerCafe", 1, NetSecurity::Open, ""),
      TestNetwork("OldRouter", 2, NetSecurity::Wep, "abcde", 1),
      TestNetwork("LibraryGuest", 3, NetSecurity::WpaPsk, "quiet please", 11),
      TestNetwork("HarbourView", 4, NetSecurity::Wpa2Psk, "sea breeze 42"),
      TestNetwork("CorpNet", 5, NetSecurity::Wpa2, "", 1),
      TestNetwork("SecretLab", 6, NetSecurity::Wpa2Psk, "under the stairs", 11),
      TestNetwork("GameRoom", 7, NetSecurity::Open, "", 3),
      TestNetwork("FastLane5G", 8, NetSecurity::Wpa2Psk, "five gigahertz", 36),
  };
  // Index 5 is SecretLab, listed with an empty SSID. Index 6, GameRoom, is ad hoc. Index 7,
  // FastLane5G, announces HT capabilities.
  air[5].hidden = true;
  air[6].adhoc = true;
  air[7].ht = true;
  air[7].ht40 = true;
  return air;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions that
// return void.
GUID Guid(const char* text) {
  GUID g;
  EXPECT_TRUE(wlan::ParseGuid(text, &g));
  return g;
}

class WlanApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three adapters, one of them marked not present; enumeration and queries must skip it.
    ASSERT_TRUE(
        DeviceAdd(TestAdapter("0007", kBroadcomId, "Reachon(tm) JORV Wireless Notebook Adapter KR740D", "broadcom")));
    ASSERT_TRUE(DeviceAdd(TestAdapter("0011", kAtherosId, "Atheros AR5007 Wireless Network Adapter", "atheros")));
    SimDevice gone = TestAdapter("0003", "{AAAAAAAA-0000-0000-0000-000000000003}", "Unplugged card", "ralink");
    gone.present = false;
    ASSERT_TRUE(DeviceAdd(gone));
    std::string error;
    // These become the networks the radios hear for every test.
    ASSERT_TRUE(RadioReplaceAll(Air(), &error)) << error;
    DWORD version = 0;
    // Version 2 is asked for and must come back; this handle serves every call in the test.
    ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanOpenHandle(2, nullptr, &version, &client));
    EXPECT_EQ(2u, version);
    guid = Guid(kBroadcomId);
  }
  // TearDown checks that no API-allocated block is still outstanding, so every test must
  // WlanFreeMemory each result it receives.
  void TearDown() override {
    EXPECT_EQ(DWORD(ERROR_SUCCESS), WlanCloseHandle(client, nullptr));
    EXPECT_EQ(0u, WlanOutstandingBlocks());
    BusClose();
  }

  // Queries an opcode and returns the answer's size (0 on failure, *result the code).
  DWORD QuerySize(WLAN_INTF_OPCODE opcode, DWORD* result, std::vector<BYTE>* bytes = nullptr) {
    // On success it copies the answer out, if asked, before freeing it, so the size returned is
    // exactly what the API reported.
    DWORD size = 0;
    PVOID data = nullptr;
    *result = WlanQueryInterface(client, &guid, opcode, nullptr, &size, &data, nullptr);
    if (*result != ERROR_SUCCESS) return 0;
    if (bytes) bytes->assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    WlanFreeMemory(data);
    return size;
  }
  // The interface state is a 4-byte answer; anything else leaves it 0 and fails the size check.
  WLAN_INTERFACE_STATE State() {
    DWORD result;
    std::vector<BYTE> bytes;
    EXPECT_EQ(4u, QuerySize(wlan_intf_opcode_interface_state, &result, &bytes));
    DWORD s = 0;
    if (bytes.size() == 4) memcpy(&s, bytes.data(), 4);
    return WLAN_INTERFACE_STATE(s);
  }
  // The same UTF-8 to code page to UTF-16 path as a wide caller. In temporary-profile mode the XML
  // itself is the profile, so nothing needs storing first.
  DWORD ConnectXml(const std::string& doc, DOT11_BSS_TYPE type = dot11_BSS_type_infrastructure) {
    WString wide = AnsiToWide(Utf8ToAnsi(doc));
    WLAN_CONNECTION_PARAMETERS p = {};
    p.wlanConnectionMode = wlan_connection_mode_temporary_profile;
    p.strProfile = wide.c_str();
    p.dot11BssType = type;
    return WlanConnect(client, &guid, &p, nullptr);
  }
  // Moves the virtual clock 500 ms past the association delay, so a pending connect has finished
  // or failed by the time the state is read.
  void Settle() { clock.Clock().Advance(kAssociateDelayMs + 500); }

  CScopedTestMachine machine;
  CScopedVirtualClock clock;
  HANDLE client = nullptr;
  GUID guid = {};
};

// Version 3 is refused, a null version pointer is invalid, and version 1 is granted as 1. Once
// closed, the handle is refused by close itself and by every other call.
TEST_F(WlanApiTest, HandlesAndTheirErrors) {
  HANDLE h = nullptr;
  DWORD version = 0;
  EXPECT_EQ(DWORD(ERROR_NOT_SUPPORTED), WlanOpenHandle(3, nullptr, &version, &h));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), WlanOpenHandle(2, nullptr, nullptr, &h));
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanOpenHandle(1, nullptr, &version, &h));
  EXPECT_EQ(1u, version);
  EXPECT_EQ(DWORD(ERROR_SUCCESS), WlanCloseHandle(h, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), WlanCloseHandle(h, nullptr));
  PWLAN_INTERFACE_INFO_LIST list = nullptr;
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), WlanEnumInterfaces(h, nullptr, &list));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), WlanScan(h, &guid, nullptr, nullptr, nullptr));
}

// Only present adapters are listed, Broadcom first then Atheros, so the unplugged third adapter
// leaves a count of 2.
TEST_F(WlanApiTest, InterfacesArePresentAdaptersNamedByConnectionId) {
  PWLAN_INTERFACE_INFO_LIST list = nullptr;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanEnumInterfaces(client, nullptr, &list));
  ASSERT_EQ(2u, list->dwNumberOfItems);
  EXPECT_EQ(Guid(kBroadcomId), list->InterfaceInfo[0].InterfaceGuid);
  // The description comes back as UTF-16 and is converted with its length for comparison.
  EXPECT_EQ("Reachon(tm) JORV Wireless Notebook Adapter KR740D",
            WideToAnsi(list->InterfaceInfo[0].strInterfaceDescription,
                       WideLength(list->InterfaceInfo[0].strInterfaceDescription)));
  EXPECT_EQ(wlan_interface_state_disconnected, list->InterfaceInfo[0].isState);
  EXPECT_EQ(Guid(kAtherosId), list->InterfaceInfo[1].InterfaceGuid);
  WlanFreeMemory(list);

  PWLAN_INTERFACE_CAPABILITY cap = nullptr;
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanGetInterfaceCapability(client, &guid, nullptr, &cap));
  EXPECT_EQ(wlan_interface_type_native_802_11, cap->interfaceType);
  EXPECT_EQ(wlan::kPhyCount, cap->dwNumberOfSupportedPhys);
  WlanFreeMemory(cap);

  // An unplugged adapter is no interface.
  ASSERT_TRUE(DeviceSetPresent(kAtherosId, false));
  // After unplugging, only the Broadcom interface remains.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanEnumInterfaces(client, nullptr, &list));
  EXPECT_EQ(1u, list->dwNumberOfItems);
  WlanFreeMemory(list);
  // Queries naming the unplugged adapter or the zero GUID must fail rather than answer.
  GUID other = Guid(kAtherosId), zero = {};
  PVOID data = nullptr;
  DWORD size = 0;
  EXPECT_NE(DWORD(ERROR_SUCCESS),
            WlanQueryInterface(client, &other, wlan_intf_opcode_interface_state, nullptr, &size, &data, nullptr));
  EXPECT_NE(DWORD(ERROR_SUCCESS),
            WlanQueryInterface(client, &zero, wlan_intf_opcode_interface_state, nullptr, &size, &data, nullptr));
  EXPECT_NE(DWORD(ERROR_SUCCESS), WlanGetInterfaceCapability(client, &zero, nullptr, &cap));
}

// Sizes are exact. Radio state is the whole WLAN_RADIO_STATE, later copied with sizeof, not just
// its used PHY entries. Auth-cipher lists are a 4-byte count plus 8 bytes a pair: 15 pairs give
// 124 bytes, 5 give 44. Connection-only opcodes are refused while disconnected, and an unknown
// opcode is invalid.
TEST_F(WlanApiTest, QueriesAnswerWithTheExactSizesCallersRead) {
  const struct {
    WLAN_INTF_OPCODE opcode;
    DWORD size;  // 0: refused while disconnected
    DWORD error;
  } cases[] = {
      {wlan_intf_opcode_autoconf_enabled, 4, 0},
      {wlan_intf_opcode_background_scan_enabled, 4, 0},
      {wlan_intf_opcode_radio_state, 772, 0},
      {wlan_intf_opcode_bss_type, 4, 0},
      {wlan_intf_opcode_interface_state, 4, 0},
      {wlan_intf_opcode_supported_infrastructure_auth_cipher_pairs, 4 + 8 * 15, 0},
      {wlan_intf_opcode_supported_adhoc_auth_cipher_pairs, 4 + 8 * 5, 0},
      {wlan_intf_opcode_current_connection, 0, ERROR_INVALID_STATE},
      {wlan_intf_opcode_channel_number, 0, ERROR_INVALID_STATE},
      {wlan_intf_opcode_rssi, 0, ERROR_INVALID_STATE},
      {WLAN_INTF_OPCODE(0x12345), 0, ERROR_INVALID_PARAMETER},
  };
  // The opcode is printed in hex so a failing case is easy to spot.
  for (const auto& c : cases) {
    DWORD result = 0;
    EXPECT_EQ(c.size, QuerySize(c.opcode, &result)) << std::hex << c.opcode;
    EXPECT_EQ(c.error, result) << std::hex << c.opcode;
  }

  // Radio: every PHY reports the software state; there is no hardware switch.
  ASSERT_TRUE(ModelUpdate(kBroadcomId, [](AdapterModel& m) { m.radioOn = false; }));
  DWORD result;
  std::vector<BYTE> bytes;
  // With the software radio off the answer keeps its full size.
  ASSERT_EQ(772u, QuerySize(wlan_intf_opcode_radio_state, &result, &bytes));
  WLAN_RADIO_STATE radio;
  memcpy(&radio, bytes.data(), sizeof radio);
  ASSERT_EQ(wlan::kPhyCount, radio.dwNumberOfPhys);
  // Each PHY entry carries its own position as its index; only the software state follows the
  // model, and the hardware state stays on.
  for (DWORD i = 0; i < radio.dwNumberOfPhys; ++i) {
    EXPECT_EQ(i, radio.PhyRadioState[i].dwPhyIndex);
    EXPECT_EQ(dot11_radio_state_off, radio.PhyRadioState[i].dot11SoftwareRadioState);
    EXPECT_EQ(dot11_radio_state_on, radio.PhyRadioState[i].dot11HardwareRadioState);
  }
}

// The security kind a beacon's elements announce, read as the services read them.
int SecurityKind(const BYTE* ie, size_t size, bool* ht, DWORD* channel) {
  // Stays 0 unless an RSN or WPA element sets it.
  int kind = 0;
  // Each element is an id byte, a length byte and data. The loop stops once a header or its data
  // would pass the end. For example, with size 26 and a first length of 24, the next position 26
  // ends the loop.
  for (size_t at = 0; at + 2 <= size && at + 2 + ie[at + 1] <= size; at += 2 + ie[at + 1]) {
    const BYTE* d = ie + at + 2;
    BYTE id = ie[at], len = ie[at + 1];
    if (id == 3 && len >= 1) *channel = d[0];
    if (id == 45 && len >= 24) *ht = true;
    // d[6] is the pairwise-suite count. With one suite, akmAt is 12 (two count bytes follow), and
    // the byte read is d[17], the fourth byte of the first AKM suite. AKM 2 gives 7 and AKM 1
    // gives 6; any other value keeps the kind.
    if (id == 48 && len >= 8) {
      size_t akmAt = 8 + 4 * d[6];
      // The continue still runs the loop's increment, so an element too short for its AKM suite is
      // skipped, not looped on.
      if (akmAt + 6 > len) continue;
      BYTE akm = d[akmAt + 2 + 3];
      kind = akm == 2 ? 7 : akm == 1 ? 6 : kind;
    }
    // This element has the same layout shifted by four bytes. A WPA AKM does not replace an RSN
    // kind already found for the same AKM.
    if (id == 221 && len >= 22 && d[3] == 1) {
      size_t akmAt = 12 + 4 * d[10];
      if (akmAt + 6 > len) continue;
      BYTE akm = d[akmAt + 2 + 3];
      if (akm == 2 && kind != 7) kind = 4;
      if (akm == 1 && kind != 6) kind = 3;
    }
  }
  return kind;
}

TEST_F(WlanApiTest, BssListCarriesTheSeededNetworksWithTheirElements) {
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanScan(client, &guid, nullptr, nullptr, nullptr));
  PWLAN_BSS_LIST list = nullptr;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &list));
  ASSERT_EQ(Air().size(), list->dwNumberOfItems);

  const struct {
    const char* ssid;  // as listed: the hidden network's is empty
    int kind;          // 0 none, 4 WPA-PSK, 6 WPA2, 7 WPA2-PSK
    bool privacy;
    DOT11_BSS_TYPE type;
    DWORD channel;
    bool ht;
  } expected[] = {
      {"CornerCafe", 0, false, dot11_BSS_type_infrastructure, 6, false},
      {"OldRouter", 0, true, dot11_BSS_type_infrastructure, 1, false},
      {"LibraryGuest", 4, true, dot11_BSS_type_infrastructure, 11, false},
      {"HarbourView", 7, true, dot11_BSS_type_infrastructure, 6, false},
      {"CorpNet", 6, true, dot11_BSS_type_infrastructure, 1, false},
      {"", 7, true, dot11_BSS_type_infrastructure, 11, false},
      {"GameRoom", 0, false, dot11_BSS_type_independent, 3, false},
      {"FastLane5G", 7, true, dot11_BSS_type_infrastructure, 36, true},
  };
  // IE offsets are relative to their entry, so each entry's own offset within the block is added
  // back.
  const BYTE* block = reinterpret_cast<const BYTE*>(list);
  for (DWORD i = 0; i < list->dwNumberOfItems; ++i) {
    const WLAN_BSS_ENTRY& e = list->wlanBssEntries[i];
    // The last BSSID byte is the network's TestNetwork number 1..8, so entries are checked
    // whatever order the list has.
    const auto& x = expected[e.dot11Bssid[5] - 1];
    SCOPED_TRACE(x.ssid);
    EXPECT_EQ(std::string(x.ssid),
              std::string(reinterpret_cast<const char*>(e.dot11Ssid.ucSSID), e.dot11Ssid.uSSIDLength));
    EXPECT_EQ(x.type, e.dot11BssType);
    // Bit 0x10 must match the expected privacy flag: set for WEP and WPA networks, clear for open
    // ones.
    EXPECT_EQ(x.privacy, (e.usCapabilityInformation & 0x10) != 0);
    size_t entryAt = size_t(reinterpret_cast<const BYTE*>(&e) - block);
    // The elements must lie wholly within the reported block.
    ASSERT_LE(entryAt + e.ulIeOffset + e.ulIeSize, list->dwTotalSize);
    bool ht = false;
    DWORD channel = 0;
    EXPECT_EQ(x.kind, SecurityKind(block + entryAt + e.ulIeOffset, e.ulIeSize, &ht, &channel));
    EXPECT_EQ(x.channel, channel);
    EXPECT_EQ(x.ht, ht);
    // The centre frequency is reported in kHz, hence MHz times 1000.
    EXPECT_EQ(RadioChannelFrequencyMhz(x.channel) * 1000, e.ulChCenterFrequency);
    EXPECT_LE(e.uLinkQuality, 100u);
    EXPECT_GT(e.wlanRateSet.uRateSetLength, 0u);
  }
  WlanFreeMemory(list);

  // Filters: one SSID, or one BSS type.
  DOT11_SSID ssid = {};
  // Only HarbourView matches this SSID among the infrastructure networks with security.
  ssid.uSSIDLength = 11;
  memcpy(ssid.ucSSID, "HarbourView", 11);
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, &ssid, dot11_BSS_type_infrastructure, TRUE, nullptr, &list));
  EXPECT_EQ(1u, list->dwNumberOfItems);
  WlanFreeMemory(list);
  // GameRoom is the only independent network in Air().
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, nullptr, dot11_BSS_type_independent, FALSE, nullptr, &list));
  EXPECT_EQ(1u, list->dwNumberOfItems);
  WlanFreeMemory(list);

  // With the radio off nothing is heard.
  ASSERT_TRUE(ModelUpdate(kBroadcomId, [](AdapterModel& m) { m.radioOn = false; }));
  // 8 bytes is the list header alone, its total size and item count, with no entries.
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &list));
  EXPECT_EQ(0u, list->dwNumberOfItems);
  EXPECT_EQ(8u, list->dwTotalSize);
  WlanFreeMemory(list);
}

// The default machine's networks, as simhost seeds them, each listed with the security
// kind its beacon announces.
TEST_F(WlanApiTest, DefaultMachineNetworksListWithTheirSecurityKinds) {
  // The seed file is read from the source tree as bytes, so it parses exactly as written.
  FILE* f = fopen(WD_SOURCE_DIR "/platform/simhost/seed/networks.reg", "rb");
  ASSERT_NE(nullptr, f);
  std::string text;
  char chunk[4096];
  // fread returns 0 at end of file, which ends the loop.
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  fclose(f);
  std::vector<RadioNetwork> seeded;
  std::string error;
  ASSERT_TRUE(RadioParseSeed(text, &seeded, &error)) << error;
  ASSERT_TRUE(RadioReplaceAll(seeded, &error)) << error;
  seeded = RadioList();  // with the BSSIDs the table derived

  PWLAN_BSS_LIST list = nullptr;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &list));
  ASSERT_EQ(seeded.size(), list->dwNumberOfItems);
  const BYTE* block = reinterpret_cast<const BYTE*>(list);
  // Open and WEP both give 0 because SecurityKind reads only RSN and WPA elements.
  const int kKind[] = {0, 0, 4, 7, 3, 6};  // by NetSecurity: open, WEP, WPA-PSK, WPA2-PSK, WPA, WPA2
  for (const RadioNetwork& net : seeded) {
    SCOPED_TRACE(net.ssid);
    const WLAN_BSS_ENTRY* e = nullptr;
    // Matched by BSSID, since hidden networks are listed with an empty SSID.
    for (DWORD i = 0; i < list->dwNumberOfItems; ++i)
      if (memcmp(list->wlanBssEntries[i].dot11Bssid, net.bssid, 6) == 0) e = &list->wlanBssEntries[i];
    ASSERT_NE(nullptr, e);
    std::string listed(reinterpret_cast<const char*>(e->dot11Ssid.ucSSID), e->dot11Ssid.uSSIDLength);
    EXPECT_EQ(net.hidden ? std::string() : net.ssid, listed);
    EXPECT_EQ(net.adhoc ? dot11_BSS_type_independent : dot11_BSS_type_infrastructure, e->dot11BssType);
    EXPECT_EQ(net.security != NetSecurity::Open, (e->usCapabilityInformation & 0x10) != 0);
    bool ht = false;
    DWORD channel = 0;
    size_t entryAt = size_t(reinterpret_cast<const BYTE*>(e) - block);
    EXPECT_EQ(kKind[int(net.security)], SecurityKind(block + entryAt + e->ulIeOffset, e->ulIeSize, &ht, &channel));
    EXPECT_EQ(net.channel, channel);
    EXPECT_EQ(net.ht, ht);
    EXPECT_EQ(net.rssi, e->lRssi);
  }
  WlanFreeMemory(list);
}

// What a real driver may answer and the simulated one does not, for the code above to test.
TEST_F(WlanApiTest, ScriptsAndFaultsStandInForOddDrivers) {
  // Its destructor clears every script, so later tests see the simulated driver again.
  CScopedWlanScript script;
  // A 3-byte answer is passed on as is, for callers that expect 4 bytes to be tested.
  WlanScriptQuery(wlan_intf_opcode_interface_state, 0, {1, 0, 0});  // 3 bytes
  DWORD result;
  EXPECT_EQ(3u, QuerySize(wlan_intf_opcode_interface_state, &result));
  // A nonzero error makes the query fail with it; the empty bytes are not used.
  WlanScriptQuery(wlan_intf_opcode_channel_number, ERROR_GEN_FAILURE, {});
  EXPECT_EQ(0u, QuerySize(wlan_intf_opcode_channel_number, &result));
  EXPECT_EQ(DWORD(ERROR_GEN_FAILURE), result);
  {
    // The rule names only the opcode part of the subject, and it affects the radio_state query but
    // not bss_type.
    CScopedFault fault("WlanQueryInterface", "0x00000004", 0, ERROR_NOT_SUPPORTED);
    EXPECT_EQ(0u, QuerySize(wlan_intf_opcode_radio_state, &result));
    EXPECT_EQ(DWORD(ERROR_NOT_SUPPORTED), result);
    EXPECT_EQ(4u, QuerySize(wlan_intf_opcode_bss_type, &result));  // other opcodes unaffected
  }
  {
    CScopedFault fault("WlanEnumInterfaces", "", 1, ERROR_NOT_ENOUGH_MEMORY);
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), WlanEnumInterfaces(client, nullptr, &list));
    // A failing enumeration leaves the output pointer null.
    EXPECT_EQ(nullptr, list);
  }

  // A beacon with hand-made elements (RSN: two pairwise ciphers, 802.1X) comes back byte for byte.
  ScriptedBss bss;
  // The network fills the entry's fields, while the elements come from bss.ies instead of being
  // generated.
  bss.net = TestNetwork("Crafted", 9, NetSecurity::Wpa2, "");
  bss.ies = {48, 24,   1,    0,    0x00, 0x0F, 0xAC, 4,    2,    0,    0x00, 0x0F, 0xAC,
             2,  0x00, 0x0F, 0xAC, 4,    1,    0,    0x00, 0x0F, 0xAC, 1,    0,    0};
  WlanScriptBssList({bss});
  PWLAN_BSS_LIST list = nullptr;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            WlanGetNetworkBssList(client, &guid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &list));
  ASSERT_EQ(1u, list->dwNumberOfItems);
  const WLAN_BSS_ENTRY& e = list->wlanBssEntries[0];
  // The elements come back at the entry's offset, with the same length and bytes.
  ASSERT_EQ(bss.ies.size(), e.ulIeSize);
  EXPECT_EQ(0, memcmp(reinterpret_cast<const BYTE*>(&e) + e.ulIeOffset, bss.ies.data(), bss.ies.size()));
  WlanFreeMemory(list);
}

// reason is checked only for cases where connects is false.
struct ConnectCase {
  const char* ssid;
  const char* authentication;
  const char* encryption;
  const char* keyType;
  const char* key;
  const char* keyIndex;
  bool connects;
  DWORD reason;  // when it does not
};

// WlanConnect accepts every case at once. Success or failure shows only after Settle, through the
// state and WlanLastConnectReason. A WPA profile against a WPA2 network is incompatible, and an
// SSID nobody broadcasts is unavailable.
TEST_F(WlanApiTest, TemporaryProfileConnectsOnlyWithTheRightSecret) {
  const ConnectCase cases[] = {
      {"CornerCafe", "open", "none", "passPhrase", "", "", true, 0},
      {"OldRouter", "open", "WEP", "networkKey", "abcde", "0", true, 0},
      {"OldRouter", "open", "WEP", "networkKey", "zzzzz", "0", false, WLAN_REASON_CODE_KEY_MISMATCH},
      {"LibraryGuest", "WPAPSK", "TKIP", "passPhrase", "quiet please", "", true, 0},
      {"LibraryGuest", "WPAPSK", "TKIP", "passPhrase", "loud please", "", false,
       WLAN_REASON_CODE_MSMSEC_PSK_MISMATCH_SUSPECTED},
      {"HarbourView", "WPA2PSK", "AES", "passPhrase", "sea breeze 42", "", true, 0},
      {"HarbourView", "WPA2PSK", "AES", "passPhrase", "sea breeze 43", "", false,
       WLAN_REASON_CODE_MSMSEC_PSK_MISMATCH_SUSPECTED},
      {"SecretLab", "WPA2PSK", "AES", "passPhrase", "under the stairs", "", true, 0},
      {"FastLane5G", "WPA2PSK", "AES", "passPhrase", "five gigahertz", "", true, 0},
      {"HarbourView", "WPAPSK", "TKIP", "passPhrase", "sea breeze 42", "", false,
       WLAN_REASON_CODE_NETWORK_NOT_COMPATIBLE},
      {"NobodyHere", "open", "none", "passPhrase", "", "", false, WLAN_REASON_CODE_NETWORK_NOT_AVAILABLE},
  };
  for (const ConnectCase& c : cases) {
    SCOPED_TRACE(std::string(c.ssid) + " " + c.authentication + (c.connects ? " right" : " wrong"));
    DocParts p;
    p.name = c.ssid;
    p.authentication = c.authentication;
    p.encryption = c.encryption;
    p.keyType = c.keyType;
    p.keyMaterial = c.key;
    p.keyIndex = c.keyIndex;
    ASSERT_EQ(DWORD(ERROR_SUCCESS), ConnectXml(Doc(p)));
    Settle();
    RadioNetwork net;
    // Looked up for the BSSID and channel the connected state must report.
    bool inAir = RadioFind(c.ssid, &net);
    AdapterModel m;
    ASSERT_TRUE(ModelRead(kBroadcomId, &m));
    if (c.connects) {
      EXPECT_EQ(wlan_interface_state_connected, State());
      DWORD size = 0;
      PVOID data = nullptr;
      ASSERT_EQ(DWORD(ERROR_SUCCESS),
                WlanQueryInterface(client, &guid, wlan_intf_opcode_current_connection, nullptr, &size, &data, nullptr));
      // 604 bytes is the whole WLAN_CONNECTION_ATTRIBUTES.
      ASSERT_EQ(604u, size);
      auto* a = static_cast<PWLAN_CONNECTION_ATTRIBUTES>(data);
      EXPECT_EQ(wlan_connection_mode_temporary_profile, a->wlanConnectionMode);
      // The profile name is the document's name, which these cases set to the SSID.
      EXPECT_EQ(std::string(c.ssid), WideToAnsi(a->strProfileName, WideLength(a->strProfileName)));
      const WLAN_ASSOCIATION_ATTRIBUTES& assoc = a->wlanAssociationAttributes;
      EXPECT_EQ(std::string(c.ssid),
                std::string(reinterpret_cast<const char*>(assoc.dot11Ssid.ucSSID), assoc.dot11Ssid.uSSIDLength));
      ASSERT_TRUE(inAir);
      EXPECT_EQ(0, memcmp(net.bssid, assoc.dot11Bssid, 6));
      // Security is enabled for every encryption other than "none".
      EXPECT_EQ(std::string(c.encryption) != "none", bool(a->wlanSecurityAttributes.bSecurityEnabled));
      WlanFreeMemory(data);
      DWORD result;
      std::vector<BYTE> channel;
      EXPECT_EQ(4u, QuerySize(wlan_intf_opcode_channel_number, &result, &channel));
      EXPECT_EQ(net.channel, DWORD(channel[0]));
      // A completed connection gives the adapter an address.
      EXPECT_FALSE(m.ip.empty());
      EXPECT_EQ(DWORD(WLAN_REASON_CODE_SUCCESS), WlanLastConnectReason(guid));
    } else {
      EXPECT_EQ(wlan_interface_state_disconnected, State());
      // A failed connect leaves the adapter model disconnected too, not only the reported state.
      EXPECT_EQ(AssocState::Disconnected, m.state);
      EXPECT_EQ(c.reason, WlanLastConnectReason(guid));
    }
  }
}

TEST_F(WlanApiTest, EnterpriseNetworkNeverCompletes) {
  std::string doc = Doc(DocParts());
  DocParts p;
  p.name = "CorpNet";
  p.authentication = "WPA2";
  doc = Doc(p);
  // 802.1X carries no shared key and turns useOneX on.
  doc.replace(doc.find("<useOneX>false"), 14, "<useOneX>true");
  // Removes the whole sharedKey element, from "<sharedKey>" through the 12 characters of
  // "</sharedKey>".
  doc.erase(doc.find("<sharedKey>"), doc.find("</sharedKey>") + 12 - doc.find("<sharedKey>"));
  ASSERT_EQ(DWORD(ERROR_SUCCESS), ConnectXml(doc));
  Settle();
  // Even after Settle the 802.1X connect has not reached the connected state.
  EXPECT_NE(wlan_interface_state_connected, State());
}

TEST_F(WlanApiTest, RefusedProfilesLeaveTheAdapterAlone) {
  DocParts good;
  good.name = "HarbourView";
  good.keyMaterial = "sea breeze 42";
  // Connecting first makes the refusals below show that an existing connection stays untouched.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), ConnectXml(Doc(good)));
  Settle();
  ASSERT_EQ(wlan_interface_state_connected, State());

  DocParts shortKey = good;
  shortKey.keyMaterial = "short";
  const struct {
    const char* what;
    std::string doc;
    DWORD reason;
  } cases[] = {
      {"malformed", Doc(good).substr(0, 80), WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"passphrase too short", Doc(shortKey), WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH},
  };
  for (const auto& c : cases) {
    // A refused document fails at once with ERROR_BAD_PROFILE. The parse reason is kept for
    // WlanLastConnectReason, and the adapter stays connected.
    EXPECT_EQ(DWORD(ERROR_BAD_PROFILE), ConnectXml(c.doc)) << c.what;
    EXPECT_EQ(c.reason, WlanLastConnectReason(guid)) << c.what;
    EXPECT_EQ(wlan_interface_state_connected, State()) << c.what;
  }

  // An infrastructure profile offered as an ad hoc connect, and modes without profiles.
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), ConnectXml(Doc(good), dot11_BSS_type_independent));
  // Profile mode looks up a stored profile, and none is stored under this name. Auto mode and null
  // parameters are refused outright.
  WLAN_CONNECTION_PARAMETERS p = {};
  p.wlanConnectionMode = wlan_connection_mode_profile;
  p.strProfile = u"HarbourView";
  p.dot11BssType = dot11_BSS_type_infrastructure;
  EXPECT_EQ(DWORD(ERROR_NOT_FOUND), WlanConnect(client, &guid, &p, nullptr));
  p.wlanConnectionMode = wlan_connection_mode_auto;
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), WlanConnect(client, &guid, &p, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), WlanConnect(client, &guid, nullptr, nullptr));
  EXPECT_EQ(wlan_interface_state_connected, State());
}

TEST_F(WlanApiTest, DisconnectAndUnsecuredDiscovery) {
  WLAN_CONNECTION_PARAMETERS p = {};
  DOT11_SSID ssid = {};
  ssid.uSSIDLength = 10;
  memcpy(ssid.ucSSID, "CornerCafe", 10);
  p.wlanConnectionMode = wlan_connection_mode_discovery_unsecure;
  p.pDot11Ssid = &ssid;
  p.dot11BssType = dot11_BSS_type_infrastructure;
  // Discovery mode needs only the SSID and BSS type; associating shows at once, and connected
  // follows only after Settle.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanConnect(client, &guid, &p, nullptr));
  EXPECT_EQ(wlan_interface_state_associating, State());
  Settle();
  EXPECT_EQ(wlan_interface_state_connected, State());

  // Disconnecting takes effect without waiting for the clock.
  ASSERT_EQ(DWORD(ERROR_SUCCESS), WlanDisconnect(client, &guid, nullptr));
  EXPECT_EQ(wlan_interface_state_disconnected, State());
  DWORD result;
  EXPECT_EQ(0u, QuerySize(wlan_intf_opcode_current_connection, &result));
  EXPECT_EQ(DWORD(ERROR_INVALID_STATE), result);
  // Letting time pass must not bring the connection back.
  Settle();
  EXPECT_EQ(wlan_interface_state_disconnected, State());  // nothing reconnects on its own
  // The last connect reason stays success after a disconnect.
  EXPECT_EQ(DWORD(WLAN_REASON_CODE_SUCCESS), WlanLastConnectReason(guid));
}

TEST_F(WlanApiTest, AutoConfigParametersAndMemory) {
  BOOL on = TRUE;
  // This parameter takes exactly a 4-byte BOOL, so the 2-byte size below is refused. The power
  // setting cannot be set and is refused with access denied.
  EXPECT_EQ(DWORD(ERROR_SUCCESS),
            WlanSetAutoConfigParameter(client, wlan_autoconf_opcode_show_denied_networks, 4, &on, nullptr));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER),
            WlanSetAutoConfigParameter(client, wlan_autoconf_opcode_show_denied_networks, 2, &on, nullptr));
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED),
            WlanSetAutoConfigParameter(client, wlan_autoconf_opcode_power_setting, 4, &on, nullptr));

  // Every block the API allocates is counted until freed, which is what TearDown checks.
  void* block = WlanAllocateMemory(100);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(1u, WlanOutstandingBlocks());
  WlanFreeMemory(block);
  WlanFreeMemory(block);  // a second free of the same block is ignored
  int local = 0;
  WlanFreeMemory(&local);  // so is memory the API never handed out
  EXPECT_EQ(0u, WlanOutstandingBlocks());
}

}  // namespace
