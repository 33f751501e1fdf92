// The main dialog's poll on a seeded machine: which ticks re-apply and which refresh, the
// tab set by who manages the adapter, and what a refresh shows for a status record (signal
// bars, tray icon and tip, channel, labels and their colours, the Internet label's steps).
#include <cstring>
#include <functional>

#include "platform/registry/registry.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"

namespace {

// The Windows-choice wizards that opened; each is ended as soon as it is there, keeping the
// adapter with Windows.
std::vector<void*> g_choiceWizards;
void CALLBACK EndChoiceWizard(HWND, UINT, UINT_PTR, DWORD) {
  CSetupWizard* wizard = g_pWzcChoiceWizard;
  if (!wizard || !wizard->m_hWnd) return;
  if (g_choiceWizards.empty() || g_choiceWizards.back() != wizard) g_choiceWizards.push_back(wizard);
  wizard->m_pChoicePage->m_nChoice = 1;
  wizard->EndDialog(IDOK);
}

std::vector<std::string> g_calls;
BOOL RecordCall(const char* name, void*, DWORD*, void*) {
  g_calls.push_back(name);
  return FALSE;
}
bool Called(const char* name) { return std::find(g_calls.begin(), g_calls.end(), name) != g_calls.end(); }

class PollTest : public wdtest::CMainDlgFixture {
 protected:
  void TearDown() override {
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    wdtest::CMainDlgFixture::TearDown();
  }
  // Started and shown; the poll's first tick comes 2.5 s + 1 s later.
  void StartShown() {
    Start();
    ui.Advance(20);
    g_dwPollTicks = 0;
  }
  // One poll tick, with the flat calls it made.
  void Tick() {
    g_calls.clear();
    CAdapterManager::SetFlatTrace(RecordCall, nullptr);
    ui.Advance(1000);
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
  }
  void SetWindowsManages(bool on) {
    std::string key = std::string("SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") + wdtest::kSeededId;
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    DWORD flags = on ? 0x8000 : 0;
    RegSetValueExA(h, "ControlFlags", 0, REG_DWORD, (const BYTE*)&flags, sizeof flags);
    RegCloseKey(h);
  }
  std::string StripText(int id) { return ui.Text(ui.Control(Strip()->m_hWnd, id)); }
  CStatusStripDlg* Strip() { return dlg->m_pStatusStrip; }
  HICON Icon(UINT id) { return dlg->TrayIconHandle(id); }
  sim::UiTrayIcon TrayIcon() {
    for (const auto& icon : sim::UiTrayIcons())
      if (icon.hwnd == Main()) return icon;
    return sim::UiTrayIcon();
  }

  // A status record as GetStatus fills it.
  static _ADAPTER_STATUS Status(DWORD state, WORD signal, BYTE channel = 6) {
    _ADAPTER_STATUS s;
    memset(&s, 0, sizeof s);
    s.dwConnectionState = state;
    s.wSignalStrength = signal;
    s.nChannel = channel;
    s.dwNetworkMode = 1;
    s.dwWirelessMode = 4;
    strcpy(s.szSsid, "Harbour Cafe Guest");
    const BYTE bssid[6] = {0x02, 0x4B, 0x1C, 0x60, 0x0A, 0x11};
    if (state == CONN_STATE_1 || state == CONN_STATE_ASSOCIATED) memcpy(s.bssid, bssid, 6);
    strcpy(s.szIpAddress, "0.0.0.0");
    return s;
  }
  _ADAPTER_STATUS m_status;
  void Show(const _ADAPTER_STATUS& s) {
    m_status = s;
    dlg->ShowStatus(&m_status);
    ui.PumpUntilIdle();
  }
};

}  // namespace

TEST_F(PollTest, UnconnectedTicksReapplyEveryThirdAndTheManagerDecidesTheTabs) {
  StartShown();
  ui.Advance(2500);
  // Ticks 1..7 with the utility managing an adapter that is not connected.
  std::string reapplied;
  for (int tick = 1; tick <= 7; ++tick) {
    if (tick == 4) Strip()->SetDlgItemText(IDC_STRIP_SSID, "untouched");
    Tick();
    bool reapply = Called("WLanApplyProfile");
    reapplied += reapply ? "R" : "-";
    // A re-apply tick does nothing else: no status read, no strip change.
    EXPECT_NE(reapply, Called("WLanGetConnectionState")) << tick;
    if (tick == 4) EXPECT_EQ("untouched", StripText(IDC_STRIP_SSID));
    if (tick == 5) EXPECT_EQ("Scanning...", StripText(IDC_STRIP_SSID));
  }
  EXPECT_EQ("R--R--R", reapplied);

  // Windows takes the adapter: Statistics and About only, the supplicant stops, and an
  // administrator without "ControlUtil" is asked once who should manage it.
  SetWindowsManages(true);
  g_choiceWizards.clear();
  UINT_PTR ender = SetTimer(nullptr, 0, 100, EndChoiceWizard);
  Tick();
  EXPECT_EQ(TAB_MODE_TWO, dlg->GetTabMode());
  EXPECT_EQ(2, dlg->TabCtrl().GetItemCount());
  EXPECT_TRUE(Called("WLanStopAuthentication"));
  Tick();  // the tabs stay as they are; polling goes on after Windows was chosen
  EXPECT_FALSE(Called("WLanStopAuthentication"));
  EXPECT_TRUE(Called("WLanGetConnectionState"));
  Tick();
  KillTimer(nullptr, ender);
  EXPECT_EQ(1u, g_choiceWizards.size());
  // And gives it back: four tabs and the applied profile again.
  SetWindowsManages(false);
  g_dwPollTicks = 1;  // not a re-apply tick of its own
  Tick();
  EXPECT_EQ(TAB_MODE_FOUR, dlg->GetTabMode());
  EXPECT_EQ(4, dlg->TabCtrl().GetItemCount());
  EXPECT_TRUE(Called("WLanApplyProfile"));
  EXPECT_TRUE(Called("WLanGetConnectionState"));
}

TEST_F(PollTest, SignalLevelsAndTheFlickerOfASteadySignal) {
  struct {
    int signal, level;
  } bounds[] = {{100, 8}, {84, 8}, {83, 7}, {79, 7}, {78, 6}, {64, 4}, {63, 3}, {59, 3}, {58, 2}, {56, 2}, {55, 1}, {0, 1}};
  for (const auto& b : bounds) EXPECT_EQ(b.level, CMainDlg::SignalToLevel(b.signal)) << b.signal;
  EXPECT_EQ(7, JitterSignalLevel(8));
  EXPECT_EQ(4, JitterSignalLevel(3));

  StartShown();
  std::string shown;
  for (int i = 0; i < 11; ++i) {
    Show(Status(CONN_STATE_ASSOCIATED, 84));
    shown += std::to_string(dlg->m_nSignalLevel);
  }
  // The first 7 comes on the fifth connected tick; then 8, 8, 7 over and over.
  EXPECT_EQ("88887887887", shown);
  EXPECT_EQ(0, dlg->GetMeterSet());
  EXPECT_EQ(0, dlg->GetModeImage());

  // Ad hoc: shown as 100 %, the full-signal tray icon.
  _ADAPTER_STATUS adhoc = Status(CONN_STATE_1, 20);
  adhoc.dwNetworkMode = 0;
  Show(adhoc);
  EXPECT_EQ(100, m_status.wSignalStrength);
  EXPECT_EQ(1, dlg->GetModeImage());
  EXPECT_EQ(Icon(IDI_MAIN_ICON), TrayIcon().icon);
}

TEST_F(PollTest, TrayIconBySignalAndATipCutTo64) {
  StartShown();
  struct {
    int signal;
    UINT icon;
  } cases[] = {{0, IDI_TRAY_NO_SIGNAL}, {1, IDI_TRAY_MEDIUM}, {60, IDI_TRAY_MEDIUM}, {61, IDI_MAIN_ICON}};
  for (const auto& c : cases) {
    dlg->UpdateTrayIcon("tip", c.signal);
    EXPECT_EQ(Icon(c.icon), TrayIcon().icon) << c.signal;
  }
  std::string tip(70, 'x');
  dlg->UpdateTrayIcon(tip.c_str(), 70);
  EXPECT_EQ(std::string(64, 'x'), TrayIcon().tip);

  Show(Status(CONN_STATE_ASSOCIATED, 90));
  EXPECT_EQ(dlg->GetProductName() + " is connected to Harbour Cafe Guest", CString(TrayIcon().tip.c_str()));
  Show(Status(CONN_STATE_IDLE_INFRA, 90));
  EXPECT_EQ(dlg->GetProductName() + " : Harbour Cafe Guest", CString(TrayIcon().tip.c_str()));
  EXPECT_EQ(Icon(IDI_TRAY_NO_SIGNAL), TrayIcon().icon);  // not connected: signal 0
}

TEST_F(PollTest, ChannelSsidAndColoursFollowTheConnection) {
  StartShown();
  struct {
    DWORD state;
    BYTE channel;
    const char* shown;
  } channels[] = {{CONN_STATE_IDLE_INFRA, 13, "2"}, {CONN_STATE_IDLE_INFRA, 0, "6"}, {CONN_STATE_IDLE_INFRA, 11, "11"},
                  {CONN_STATE_ASSOCIATED, 13, "13"}};
  for (const auto& c : channels) {
    Show(Status(c.state, 70, c.channel));
    EXPECT_EQ(c.shown, StripText(IDC_STRIP_CHANNEL)) << (int)c.channel;
  }

  // 802.11n: control and the other 20 MHz half, or the centre without a sideband.
  struct {
    LONG control;
    DWORD centre;
    const char* shown;
  } ht[] = {{40, 38, "40,36"}, {36, 38, "36,40"}, {-1, 38, "38"}};
  for (const auto& c : ht) {
    _ADAPTER_STATUS s = Status(CONN_STATE_ASSOCIATED, 70, 38);
    s.dwWirelessMode = 7;
    s.chanspec.nActive = 1;
    s.chanspec.controlChannel = c.control;
    s.chanspec.channel = c.centre;
    Show(s);
    EXPECT_EQ(c.shown, StripText(IDC_STRIP_CHANNEL)) << c.control;
  }

  _ADAPTER_STATUS s = Status(CONN_STATE_ASSOCIATED, 70);
  strcpy(s.szSsid, "A rather long SSID name");
  s.dwEncryptionStatus = 0;
  Show(s);
  EXPECT_EQ("A rather long SSID...\r\n(02-4B-1C-60-0A-11)", StripText(IDC_STRIP_SSID));
  EXPECT_EQ(kStripValueText, Strip()->GetValueTextColor());
  EXPECT_EQ("Security Off", StripText(IDC_STRIP_SECURITY_TEXT));
  EXPECT_EQ(1, dlg->GetSecurityImage());
  s.dwEncryptionStatus = 4;  // enabled
  Show(s);
  EXPECT_EQ("WEP", StripText(IDC_STRIP_SECURITY_TEXT));
  EXPECT_EQ(0, dlg->GetSecurityImage());

  Show(Status(CONN_STATE_RADIO_OFF, 70));
  EXPECT_EQ("Radio is Off.", StripText(IDC_STRIP_SSID));
  EXPECT_EQ(kStripNotConnectedText, Strip()->GetValueTextColor());
  EXPECT_EQ(1, dlg->GetMeterSet());
  EXPECT_EQ(2, dlg->GetSecurityImage());
  EXPECT_EQ(2, dlg->GetModeImage());
  // A missing card has no BSSID: it still reads as missing, not as scanning.
  Show(Status(CONN_STATE_NO_STATE_READ, 70));
  EXPECT_EQ("No Cards are found", StripText(IDC_STRIP_SSID));
  // A connected state without a BSSID is no connection.
  _ADAPTER_STATUS lost = Status(CONN_STATE_ASSOCIATED, 70);
  memset(lost.bssid, 0, sizeof lost.bssid);
  Show(lost);
  EXPECT_EQ("Scanning...", StripText(IDC_STRIP_SSID));
  Snapshot("wavedesk-strip-not-connected");
}

TEST_F(PollTest, TheInternetLabelStepsFromTheAddressToTheRouterAndAsksForACheck) {
  StartShown();
  CReachabilityThread& reach = dlg->Reachability();
  _ADAPTER_STATUS s = Status(CONN_STATE_ASSOCIATED, 70);
  strcpy(s.szIpAddress, "192.168.7.101");
  std::vector<std::string> labels;
  for (int tick = 1; tick <= 10; ++tick) {
    LONG cycles = reach.CycleCount();
    Show(s);
    labels.push_back(StripText(IDC_STRIP_INTERNET));
    if (tick == 10) {
      // The tenth tick with an address asks for a check at once.
      for (int i = 0; i < 2000 && reach.CycleCount() == cycles; ++i) usleep(1000);
      EXPECT_EQ(cycles + 1, reach.CycleCount());
    } else {
      EXPECT_EQ(cycles, reach.CycleCount()) << tick;
    }
  }
  std::vector<std::string> expected(5, "192.168.7.101");
  expected.insert(expected.end(), 5, "Connected to Router");
  EXPECT_EQ(expected, labels);
  EXPECT_EQ("192.168.7.101", reach.GetIpText());

  Show(Status(CONN_STATE_IDLE_INFRA, 70));
  EXPECT_EQ("- . - . - . -", StripText(IDC_STRIP_INTERNET));
  EXPECT_EQ("0.0.0.0", reach.GetIpText());
}
