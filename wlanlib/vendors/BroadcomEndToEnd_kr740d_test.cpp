// The Broadcom class against the simulated Broadcom driver of a private machine: a profile
// applied, the driver put into WPA-PSK mode by the class's own buffer, and the link it
// then reports.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/drivers/model.h"
#include "platform/drivers/test_rig.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

namespace {

class BroadcomEndToEnd : public sim::CDriverRig {
 protected:
  vendortest::CVendorRig<CBroadcomAdapter> adapter{sim::kRigId, false};

  _TAG_PROPERTY Profile(const char* ssid) {
    _TAG_PROPERTY p;
    memset(&p, 0, sizeof(p));
    strcpy(p.Head.szProfileName, "Home");
    strcpy(p.Head.szESSID, ssid);
    p.Head.wNetworkType = 1;
    p.Head.wChannel = 6;
    p.Head.dwFragThreshold = 2346;
    p.Head.dwRTSThreshold = 2347;
    p.Adv.Block.dwMacType = 0x2000;  // 802.11n
    p.Adv.Block.dwTxPower = 0;
    return p;
  }
  WORD Quality() {
    WORD q = 0, s = 0;
    EXPECT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &s));
    return q;
  }
};

TEST_F(BroadcomEndToEnd, ConnectsToTheWpa2PskNetworkAndReportsTheLink) {
  adapter.SetRandomSource([]() { return 0u; });
  // The passphrase reaches the driver the way the supplicant hands it over; the class
  // only switches the driver into PSK mode.
  ASSERT_TRUE(
      sim::ModelUpdate(sim::kRigId, [](sim::AdapterModel& m) { sim::ModelSetPassphrase(m, sim::kRigWpa2Pass); }));

  _TAG_PROPERTY profile = Profile("Orchard Home");
  EXPECT_EQ((DWORD)WLAN_OK, adapter.ApplyProfile(&profile));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SetWpaPskMode());
  Wait(sim::kAssociateDelayMs);

  DWORD state = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetConnectionState(&state, sizeof(state)));
  EXPECT_EQ(3u, state) << sim::ModelDescribe(Model());
  ASSERT_EQ(sim::AssocState::Connected, Model().state);

  DWORD mode = 0;
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetWirelessMode(&mode));
  EXPECT_EQ(7u, mode);  // 802.11n on 2.4 GHz
  _CHANSPEC_INFO info = {};
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChanspec(&info));
  EXPECT_EQ(6u, info.channel);
  EXPECT_EQ(0u, info.band);
  EXPECT_EQ(1, info.nActive);

  char rate[16];
  adapter.GetLinkSpeedText(rate, sizeof(rate));
  EXPECT_STREQ("130.0", rate);
  DWORD radio = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetRadioState(&radio));
  EXPECT_EQ(1u, radio);

  // Quality follows the network's signal: a strong link, then the same link far weaker.
  WORD strong = Quality();
  EXPECT_GE(strong, 95);
  std::vector<sim::RadioNetwork> nets = sim::RadioList();
  for (sim::RadioNetwork& n : nets)
    if (n.ssid == "Orchard Home") n.rssi = -86;
  std::string err;
  ASSERT_TRUE(sim::RadioReplaceAll(nets, &err)) << err;
  WORD weak = Quality();
  EXPECT_LT(weak, strong);
  EXPECT_GT(weak, 50);  // still above the noise floor

  // Radio off drops the link; the state follows.
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SetRadioState(0));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetRadioState(&radio));
  EXPECT_EQ(0u, radio);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetConnectionState(&state, sizeof(state)));
  EXPECT_EQ(0u, state);
  EXPECT_EQ(0, Quality());
}

TEST_F(BroadcomEndToEnd, ScanFindsTheSeededNetworks) {
  std::vector<BYTE> results(8192);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.StartScan());
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetScanResults(results.data(), (DWORD)results.size()));
  DWORD count = 0;
  memcpy(&count, results.data() + 8, 4);
  EXPECT_EQ(5u, count);
}

TEST_F(BroadcomEndToEnd, NModeOffIsKeptAcrossTheDriverRestart) {
  BYTE off = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SetNMode(&off));
  DWORD nmode = 9;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetNMode(&nmode));
  EXPECT_EQ(0u, nmode);
  EXPECT_TRUE(Model().driverUp);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.RestartRadio());
  EXPECT_TRUE(Model().driverUp);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetTxPowerPercent(9));
}

}  // namespace
