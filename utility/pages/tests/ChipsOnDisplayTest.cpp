// The real wavedesk under Xvfb and openbox on the seeded machine made an Atheros or an
// Intersil adapter (its driver key's "NetBrisk", then a device restart): the WPA2-PSK
// network typed on the Settings page and applied connects, and the status strip shows it as
// on the Broadcom chip: the SSID with its BSSID, lit signal segments, the infrastructure
// picture and the closed padlock. Snapshots of each chip's window go to the build tree.
//
// Where to click, where the strip's pictures lie and how the connected SSID label looks are
// measured on the same program run headless first on the same machine.
#include "utility/app/test/MainDlgOnDisplay.h"
#include "utility/app/test/StripPixels.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

const char kNetwork[] = "Orchard Home";

class ChipsOnDisplay : public wdtest::COnDisplayOf<wdtest::CSettingsPageFixture>,
                       public ::testing::WithParamInterface<const char*> {
 protected:
  POINT PointOf(int id) const {
    RECT r;
    GetClientRect(Item(id), &r);
    return FromMain(Item(id), {8, r.bottom > 24 ? 8 : r.bottom / 2});
  }
  // The seeded network's BSSID as the strip writes it ("02-4B-...").
  std::string Bssid() const {
    std::string list = SimhostOutput("net list");
    size_t at = list.find(kNetwork);
    if (at == std::string::npos) return "";
    std::string bssid = list.substr(list.find_first_not_of(' ', at + strlen(kNetwork)), 17);
    for (char& c : bssid)
      if (c == ':') c = '-';
    return bssid;
  }
  // Measured on the headless run: the controls, the strip's pictures, and the SSID label's
  // pixels once the refresh shows the network connected.
  void Measure() {
    StartOnSettings();
    for (int id :
         {IDC_SSID_COMBO, IDC_SECURITY_WPA, IDC_WPA_TYPE, IDC_WPA_PASSPHRASE, IDC_PROFILE_COMBO, IDC_SAVE_PROFILE})
      at[id] = PointOf(id);
    HWND apply = Control(IDC_TAB_BUTTON_APPLY);
    RECT r;
    GetClientRect(apply, &r);
    at[IDC_TAB_BUTTON_APPLY] = FromMain(apply, {r.right / 2, r.bottom / 2});
    strip = wdtest::MeasureStrip(dlg->m_pStatusStrip, Main());

    std::string bssid = Bssid();
    ASSERT_EQ(bssid.size(), 17u) << SimhostOutput("net list");
    _ADAPTER_STATUS shown = {};
    strcpy(shown.szSsid, kNetwork);
    for (int i = 0; i < 6; ++i) shown.bssid[i] = (BYTE)strtoul(bssid.c_str() + 3 * i, nullptr, 16);
    shown.dwConnectionState = CONN_STATE_ASSOCIATED;
    shown.dwNetworkMode = 1;
    shown.dwEncryptionStatus = 6;
    shown.wSignalStrength = 90;
    dlg->ShowStatus(&shown);
    ui.PumpUntilIdle();
    HWND label = GetDlgItem(dlg->m_pStatusStrip->m_hWnd, IDC_STRIP_SSID);
    ASSERT_NE(ui.Text(label).find(kNetwork), std::string::npos) << ui.Text(label);
    RECT client;
    GetClientRect(label, &client);
    POINT corner = FromMain(label, {0, 0});
    // The label's last row lies under the strip's border, drawn only on the screen.
    const int rows = client.bottom - 1;
    ssidArea = {corner.x, corner.y, corner.x + client.right, corner.y + rows};
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < client.right; ++i) ssidPixels.push_back(wdtest::XPixelOf(ui.Pixel(label, i, j)));
    Stop();
  }

  void ClickAt(int id) { ClickAndSettle(at[id]); }
  wdtest::STRIP_LOOK Look() const {
    std::vector<uint32_t> pixels = run.Grab();
    return wdtest::ReadStrip(strip, [&](POINT p) -> COLORREF {
      if (pixels.empty() || p.x < 0 || p.y < 0 || p.x >= run.w || p.y >= run.h) return CLR_INVALID;
      uint32_t c = pixels[(size_t)p.y * run.w + p.x];
      return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    });
  }
  bool SsidShown() const {
    return run.GrabArea(ssidArea.left, ssidArea.top, ssidArea.right - ssidArea.left, ssidArea.bottom - ssidArea.top) ==
           ssidPixels;
  }
  std::string Adapter() const { return SimhostOutput("adapter show 0007"); }

  std::map<int, POINT> at;
  wdtest::STRIP_POINTS strip = {};
  RECT ssidArea = {};
  std::vector<uint32_t> ssidPixels;
};

TEST_P(ChipsOnDisplay, ConnectedFromSettingsTheStripShowsTheNetwork) {
  const std::string code = GetParam();
  // A user without administrator rights: Apply joins at once (an administrator's apply
  // restarts the device first).
  ASSERT_EQ(Simhost("admin off"), 0);
  ASSERT_EQ(Simhost("reg set " + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " NetBrisk REG_SZ " + code), 0);
  ASSERT_EQ(Simhost(std::string("device restart ") + wdtest::kSeededIndex), 0);
  Measure();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox could not be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  run.Settle(500);

  ClickAt(IDC_PROFILE_COMBO);
  KeysAndSettle("key ctrl+a BackSpace");
  KeysAndSettle("type --delay 20 Orchard");
  ClickAt(IDC_SSID_COMBO);
  KeysAndSettle("key ctrl+a BackSpace");
  KeysAndSettle("type --delay 20 " + wdtest::ShellQuote(kNetwork));
  ClickAt(IDC_SECURITY_WPA);
  ClickAt(IDC_WPA_TYPE);
  KeysAndSettle("key Down Return");  // WPA2-PSK[AES]
  ClickAt(IDC_WPA_PASSPHRASE);
  KeysAndSettle("type --delay 20 orchard-apple-pie");
  ClickAt(IDC_SAVE_PROFILE);
  ClickAt(IDC_TAB_BUTTON_APPLY);

  ASSERT_TRUE(wdtest::WaitUntil([&] {
    std::string shown = Adapter();
    return shown.find("state: connected") != std::string::npos &&
           shown.find(std::string("ssid: ") + kNetwork) != std::string::npos;
  })) << Adapter();
  wdtest::STRIP_LOOK look;
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] {
        look = Look();
        return look.lit > 0 && look.padlock == STRIP_IMAGE_SECURED && SsidShown();
      },
      30000))
      << "lit " << look.lit << ", padlock " << look.padlock << ", SSID label shown " << SsidShown();
  EXPECT_GE(look.lit, 7);  // -52 dBm: a strong signal, flickering by one segment
  EXPECT_EQ(0, look.dashes);
  EXPECT_EQ(STRIP_IMAGE_INFRA, look.mode);
  EXPECT_EQ(STRIP_IMAGE_SECURED, look.padlock);
  ASSERT_TRUE(run.Save("wavedesk-strip-" + code + "-x11"));
  EXPECT_TRUE(run.StopProgram());
}

INSTANTIATE_TEST_SUITE_P(Chip, ChipsOnDisplay, ::testing::Values("AS00", "IL00"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "AS00" ? "Atheros" : "Intersil";
                         });

}  // namespace
