// Tests of the services' flat functions over the WLAN API backend, on a private machine
// with two adapters of which one is accepted and four networks in the air. Compiled once
// per service build (FlatVista_test.cpp, FlatVista_kr740d_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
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
#include "wlanlib/api/FlatVista.h"

namespace vista_test {

using namespace sim;

const auto& kMainId = wlantest::kBackendMainId;
const HADAPTER kUnknownHandle = 0x7777;

inline std::vector<BYTE> Word(DWORD value) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(p, p + 4);
}

inline std::vector<BYTE> RadioAnswer(DWORD software, DWORD hardware) {
  WLAN_RADIO_STATE radio = {};
  radio.dwNumberOfPhys = 1;
  radio.PhyRadioState[0] = {0, DOT11_RADIO_STATE(software), DOT11_RADIO_STATE(hardware)};
  const BYTE* p = reinterpret_cast<const BYTE*>(&radio);
  return std::vector<BYTE>(p, p + sizeof(radio));
}

// Every output of the status getters, pre-filled so a getter that leaves one alone shows.
struct Outputs {
  BYTE mode = 0xA5, channel = 0xA5;
  DWORD radio = 0xA5A5A5A5, state = 0xA5A5A5A5;
  char ssid[40];
  BYTE bssid[6];
  WORD quality = 0xA5A5, strength = 0xA5A5;
  Outputs() {
    memset(ssid, 'x', sizeof(ssid));
    memset(bssid, 0xA5, sizeof(bssid));
  }
  bool SsidIs(const std::string& text) const {
    std::string expected = text + std::string(sizeof(ssid) - text.size(), '\0');
    return std::string(ssid, sizeof(ssid)) == expected;
  }
  bool BssidZero() const {
    static const BYTE zero[6] = {};
    return memcmp(bssid, zero, 6) == 0;
  }
};

class FlatVistaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bUseVistaWlan = 0;  // as at process start
    std::string error;
    ASSERT_TRUE(wlantest::AddBackendMachine(&error)) << error;
    ASSERT_EQ(0u, WLanOpen(nullptr, 0));
    ASSERT_NE(nullptr, g_pVistaWlan);
  }
  void TearDown() override {
    WLanClose();
    EXPECT_EQ(nullptr, g_pVistaWlan);
    EXPECT_EQ(0u, WlanOutstandingBlocks());
    BusClose();
    g_bUseVistaWlan = 0;
  }
  // An adapter record the library cannot open: the switch is set all the same, and the
  // backend answers for the interface it chose.
  void OpenUnknownAdapter() {
    _ADAPTERINFO info;
    memset(&info, 0, sizeof(info));
    EXPECT_EQ(0u, WLanOpenAdapter(info));
    ASSERT_EQ(1u, g_bUseVistaWlan);
  }
  void Settle() { clock.Clock().Advance(kAssociateDelayMs + 500); }
  // Every status getter once, into `out`: the radio first, as it refreshes what the others
  // read; results in that order.
  std::vector<DWORD> ReadAll(Outputs& out, DWORD ssidLength = 40) {
    DWORD radio = WLanGetRadioState(kUnknownHandle, &out.radio);
    return {radio,
            WLanGetNetworkMode(kUnknownHandle, &out.mode),
            WLanGetSsid(kUnknownHandle, out.ssid, ssidLength),
            WLanGetBssid(kUnknownHandle, out.bssid),
            WLanGetChannel(kUnknownHandle, &out.channel),
            WLanGetSignalQuality(kUnknownHandle, &out.quality, &out.strength),
            WLanGetConnectionState(kUnknownHandle, &out.state, 4)};
  }

  CScopedTestMachine machine;
  CScopedVirtualClock clock;
};

TEST_F(FlatVistaTest, TheFirstAdapterOpenSwitchesToTheBackendForGood) {
  // Before any adapter open the rows are the library's: an unknown handle is 5, and the
  // services' signal quality is not asked of the driver.
  char ssid[40];
  memset(ssid, 'x', sizeof(ssid));
  EXPECT_EQ(DWORD(WLAN_BAD_HANDLE), WLanGetSsid(kUnknownHandle, ssid, sizeof(ssid)));
  EXPECT_EQ('x', ssid[0]);
  WORD quality = 0, strength = 0;
  EXPECT_EQ(DWORD(WLAN_FAILED), WLanGetSignalQuality(kUnknownHandle, &quality, &strength));
  EXPECT_EQ(DWORD(WLAN_BAD_HANDLE), WLanStartBssidListScan(kUnknownHandle));

  OpenUnknownAdapter();
  EXPECT_TRUE(g_pVistaWlan->HasInterface());
  DWORD radio = 7;
  EXPECT_EQ(0u, WLanGetRadioState(kUnknownHandle, &radio));
  EXPECT_EQ(1u, radio);
  EXPECT_EQ(0u, WLanStartBssidListScan(kUnknownHandle));

  // Without the backend every backend answer is 28; a new open keeps the switch.
  WLanClose();
  EXPECT_EQ(1u, g_bUseVistaWlan);
  Outputs out;
  for (DWORD result : ReadAll(out)) EXPECT_EQ(DWORD(WLAN_NOT_OPEN), result);
  DWORD count = 0;
  _TAG_PROPERTY record = {};
  BYTE request[168] = {};
  const DWORD servicesOnly[] = {WLanVistaGetBssCount(&count),
                                WLanVistaConnect(request, 100),
                                WLanVistaConnectTemporaryProfile(),
                                WLanVistaStartAdHoc(request, 168),
                                WLanVistaDisconnect(),
                                WLanVistaBuildProfileXml(&record),
                                WLanVistaCopyBssList(request, sizeof(request), &count),
                                WLanStartScan(kUnknownHandle),
                                WLanStartBssidListScan(kUnknownHandle)};
  for (DWORD result : servicesOnly) EXPECT_EQ(DWORD(WLAN_NOT_OPEN), result);

  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  EXPECT_EQ(1u, g_bUseVistaWlan);
  EXPECT_FALSE(g_pVistaWlan->HasInterface()) << "a new backend chooses afresh";
  EXPECT_EQ(0u, WLanGetRadioState(kUnknownHandle, &radio));
  EXPECT_EQ(1u, radio);
}

TEST_F(FlatVistaTest, ConnectionStateMap) {
  OpenUnknownAdapter();
  CScopedWlanScript script;
  const struct {
    DWORD interfaceState, code;
  } cases[] = {{0, 255}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 2}, {6, 0}, {7, 2}, {8, 4}, {0xFFFFFFFF, 4}};
  for (const auto& c : cases) {
    WlanScriptQuery(wlan_intf_opcode_interface_state, 0, Word(c.interfaceState));
    DWORD radio = 0, state = 0xA5;
    ASSERT_EQ(0u, WLanGetRadioState(kUnknownHandle, &radio)) << c.interfaceState;  // the refresh
    EXPECT_EQ(0u, WLanGetConnectionState(kUnknownHandle, &state, 4)) << c.interfaceState;
    EXPECT_EQ(c.code, state) << "interface state " << c.interfaceState;
  }
}

TEST_F(FlatVistaTest, WithoutAnAcceptedInterfaceEveryCallSelectsAndFails) {
  ASSERT_TRUE(DeviceSetPresent(kMainId, false));
  OpenUnknownAdapter();
  ASSERT_FALSE(g_pVistaWlan->HasInterface());
  for (int round = 0; round < 2; ++round) {
    Outputs out;
    std::vector<DWORD> results = ReadAll(out);
    // radio, mode, SSID, BSSID, channel, signal quality: 1 with the neutral outputs; the
    // connection state maps what was cached (nothing: not ready).
    const std::vector<DWORD> expected = {1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(expected, results) << "round " << round;
    EXPECT_EQ(3, out.mode);
    EXPECT_EQ(0u, out.radio);
    EXPECT_TRUE(out.SsidIs(""));
    EXPECT_TRUE(out.BssidZero());
    EXPECT_EQ(0, out.channel);
    EXPECT_EQ(0, out.quality);
    EXPECT_EQ(0xFFFF, out.strength);
    EXPECT_EQ(255u, out.state);
    DWORD count = 9;
    EXPECT_EQ(1u, WLanVistaGetBssCount(&count));
    EXPECT_EQ(0u, count);
  }
  // Each of them asks for the interfaces again: a failing enumeration reaches every one.
  CScopedFault fault("WlanEnumInterfaces", "", 0, ERROR_NOT_ENOUGH_MEMORY);
  Outputs out;
  for (DWORD result : ReadAll(out)) EXPECT_EQ(1u, result);
  EXPECT_EQ(4u, out.state);
  BYTE request[168] = {};
  EXPECT_EQ(1u, WLanVistaConnect(request, 100));
  EXPECT_EQ(1u, WLanVistaStartAdHoc(request, 168));
  EXPECT_EQ(1u, WLanVistaConnectTemporaryProfile());
  EXPECT_EQ(1u, WLanVistaDisconnect());
  EXPECT_EQ(1u, WLanStartBssidListScan(kUnknownHandle));
}

TEST_F(FlatVistaTest, TemporaryProfileConnectReadBackDisconnect) {
  OpenUnknownAdapter();
  _TAG_PROPERTY record;
  memset(&record, 0, sizeof(record));
  strcpy(record.Head.szESSID, "HarbourView");
  record.Head.wNetworkType = 1;
  record.Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;
  record.Adv.Block.dwAuthenticationType = 7;
  strcpy(record.Sec.szWpaPassphrase, "sea breeze 42");
  ASSERT_EQ(0u, WLanVistaBuildProfileXml(&record));
  ASSERT_EQ(0u, WLanVistaConnectTemporaryProfile());
  Settle();

  // Until the radio read refreshes it, the cache still says disconnected.
  DWORD state = 9;
  EXPECT_EQ(0u, WLanGetConnectionState(kUnknownHandle, &state, 4));
  EXPECT_EQ(0u, state);

  Outputs out;
  std::vector<DWORD> results = ReadAll(out);
  EXPECT_EQ(std::vector<DWORD>(7, 0), results);
  EXPECT_EQ(1, out.mode);
  EXPECT_EQ(1u, out.radio);
  EXPECT_TRUE(out.SsidIs("HarbourView"));
  const BYTE bssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 4};
  EXPECT_EQ(0, memcmp(bssid, out.bssid, 6));
  EXPECT_EQ(6, out.channel);
  EXPECT_LT(0, out.quality);
  EXPECT_GE(100, out.quality);
  EXPECT_EQ(0xFFFF, out.strength);
  EXPECT_EQ(1u, out.state);

  // A short buffer takes what fits, without a terminator.
  char shortSsid[6];
  memset(shortSsid, 'x', sizeof(shortSsid));
  EXPECT_EQ(0u, WLanGetSsid(kUnknownHandle, shortSsid, 5));
  EXPECT_EQ(0, memcmp(shortSsid, "Harbox", 6));

  // The list the survey counts is the one code 63 copies.
  DWORD count = 0;
  ASSERT_EQ(0u, WLanVistaGetBssCount(&count));
  EXPECT_LE(3u, count);
  std::vector<BYTE> list(8 + 96 * count);
  DWORD written = 1;
  EXPECT_EQ(1u, WLanVistaCopyBssList(list.data(), DWORD(list.size() - 1), &written));
  EXPECT_EQ(0u, written);
  ASSERT_EQ(0u, WLanVistaCopyBssList(list.data(), DWORD(list.size()), &written));
  EXPECT_EQ(list.size(), written);
  const _BSS_LIST_HEAD* head = reinterpret_cast<const _BSS_LIST_HEAD*>(list.data());
  EXPECT_EQ(written, head->dwTotalSize);
  EXPECT_EQ(count, head->dwCount);

  ASSERT_EQ(0u, WLanVistaDisconnect());
  Outputs after;
  results = ReadAll(after);
  // Channel 0 and no signal quality while disconnected.
  EXPECT_EQ((std::vector<DWORD>{0, 0, 0, 0, 0, 1, 0}), results);
  EXPECT_EQ(3, after.mode);
  EXPECT_TRUE(after.SsidIs(""));
  EXPECT_TRUE(after.BssidZero());
  EXPECT_EQ(0, after.channel);
  EXPECT_EQ(0, after.quality);
  EXPECT_EQ(0xFFFF, after.strength);
  EXPECT_EQ(0u, after.state);
}

TEST_F(FlatVistaTest, FailedQueriesAreFailures) {
  OpenUnknownAdapter();
  CScopedWlanScript script;

  // A channel that could not be read, once an interface is chosen, is channel 0.
  WlanScriptQuery(wlan_intf_opcode_channel_number, ERROR_GEN_FAILURE, {});
  BYTE channel = 0xA5;
  EXPECT_EQ(0u, WLanGetChannel(kUnknownHandle, &channel));
  EXPECT_EQ(0, channel);

  // A failed state read leaves the cached interface: the cached getters still answer.
  WlanScriptQuery(wlan_intf_opcode_interface_state, ERROR_GEN_FAILURE, {});
  DWORD radio = 7;
  EXPECT_EQ(1u, WLanGetRadioState(kUnknownHandle, &radio));
  EXPECT_EQ(0u, radio);
  BYTE mode = 0;
  EXPECT_EQ(0u, WLanGetNetworkMode(kUnknownHandle, &mode));
  EXPECT_EQ(3, mode);
  WlanScriptClear();

  // A BSS list that could not be read is no count of networks.
  DWORD count = 9;
  {
    CScopedFault fault("WlanGetNetworkBssList", "", 0, ERROR_GEN_FAILURE);
    EXPECT_EQ(1u, WLanVistaGetBssCount(&count));
    EXPECT_EQ(0u, count);
  }
  BYTE list[64];
  DWORD written = 0;
  EXPECT_EQ(1u, WLanVistaCopyBssList(list, sizeof(list), &written)) << "no list was built";
  {
    CScopedFault fault("WlanDisconnect", "", 0, ERROR_GEN_FAILURE);
    EXPECT_EQ(1u, WLanVistaDisconnect());
  }

  // With the radio off the list is not read at all.
  WlanScriptQuery(wlan_intf_opcode_radio_state, 0, RadioAnswer(dot11_radio_state_on, dot11_radio_state_off));
  ASSERT_EQ(0u, WLanGetRadioState(kUnknownHandle, &radio));
  ASSERT_EQ(0u, radio);
  CScopedFault fault("WlanGetNetworkBssList", "", 0, ERROR_GEN_FAILURE);
  count = 9;
  EXPECT_EQ(0u, WLanVistaGetBssCount(&count));
  EXPECT_EQ(0u, count);
}

TEST_F(FlatVistaTest, ClientRequestsConnectAndStartAdHocNetworks) {
  OpenUnknownAdapter();
  _VISTA_CONNECT_REQUEST connect;
  memset(&connect, 0, sizeof(connect));
  connect.dwConnectionMode = wlan_connection_mode_discovery_unsecure;
  connect.ssid.uSSIDLength = 10;
  memcpy(connect.ssid.ucSSID, "CornerCafe", 10);
  connect.dwBssType = dot11_BSS_type_infrastructure;
  EXPECT_EQ(1u, WLanVistaConnect(&connect, sizeof(connect) - 1)) << "a short block";
  EXPECT_EQ(0u, WLanVistaConnect(&connect, sizeof(connect)));
  Settle();
  Outputs out;
  ReadAll(out);
  EXPECT_EQ(1u, out.state);
  EXPECT_TRUE(out.SsidIs("CornerCafe"));

  _VISTA_ADHOC_REQUEST adhoc;
  memset(&adhoc, 0, sizeof(adhoc));
  strcpy(adhoc.szSsid, "GameRoom");
  adhoc.dwSecurity = VISTA_ADHOC_OPEN;
  adhoc.dwMode = VISTA_ADHOC_JOIN;
  EXPECT_EQ(1u, WLanVistaStartAdHoc(&adhoc, sizeof(adhoc) - 1)) << "a short block";
  strcpy(adhoc.szSsid, "Nowhere");
  EXPECT_EQ(1u, WLanVistaStartAdHoc(&adhoc, sizeof(adhoc))) << "nothing to join";
  strcpy(adhoc.szSsid, "PicnicNet");
  adhoc.dwMode = VISTA_ADHOC_CREATE;
  EXPECT_EQ(0u, WLanVistaStartAdHoc(&adhoc, sizeof(adhoc)));
  Settle();
  Outputs formed;
  ReadAll(formed);
  EXPECT_EQ(1u, formed.state);
  EXPECT_EQ(2, formed.mode);
  EXPECT_TRUE(formed.SsidIs("PicnicNet"));
}

TEST_F(FlatVistaTest, ScanStarts) {
  OpenUnknownAdapter();
  EXPECT_EQ(0u, WLanStartBssidListScan(kUnknownHandle));
  // The older service scans through the adapter even on the backend path.
  EXPECT_EQ(kOlderServiceBuild ? DWORD(WLAN_BAD_HANDLE) : 0u, WLanStartScan(kUnknownHandle));
  CScopedFault fault("WlanScan", "", 0, ERROR_GEN_FAILURE);
  EXPECT_EQ(1u, WLanStartBssidListScan(kUnknownHandle));
  EXPECT_EQ(kOlderServiceBuild ? DWORD(WLAN_BAD_HANDLE) : 1u, WLanStartScan(kUnknownHandle));
}

}  // namespace vista_test
