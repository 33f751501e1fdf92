// The main dialog's poll on a seeded machine: which ticks re-apply and which refresh, the
// tab set by who manages the adapter, and what a refresh shows for a status record (signal
// bars, tray icon and tip, channel, labels and their colours, the Internet label's steps).
#include <cstring>
#include <functional>

#include "platform/drivers/radio/radio.h"
#include "platform/registry/registry.h"
#include "platform/ui/controls/commctrl.h"
#include "tests/support/wait.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/app/test/StripPixels.h"
#include "utility/pages/SiteSurveyPage.h"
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
  // The strip from the channel label to the rate label, as the window shows it.
  std::vector<COLORREF> ChannelPixels() {
    CRect channel, rate;
    Strip()->GetDlgItem(IDC_STRIP_CHANNEL)->GetWindowRect(&channel);
    Strip()->GetDlgItem(IDC_STRIP_RATE)->GetWindowRect(&rate);
    Strip()->ScreenToClient(&channel);
    Strip()->ScreenToClient(&rate);
    std::vector<COLORREF> pixels;
    for (int y = channel.top; y < channel.bottom; ++y)
      for (int x = channel.left; x < rate.left; ++x) pixels.push_back(ui.Pixel(Strip()->m_hWnd, x, y));
    return pixels;
  }
  // The strip's pictures as the window shows them.
  wdtest::STRIP_LOOK Look() {
    wdtest::STRIP_POINTS points = wdtest::MeasureStrip(Strip(), Main());
    RECT window;
    GetWindowRect(Main(), &window);
    return wdtest::ReadStrip(points, [&](POINT p) {
      POINT client = {window.left + p.x, window.top + p.y};
      ScreenToClient(Main(), &client);
      return ui.Pixel(Main(), client.x, client.y);
    });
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
    if (tick == 4) {
      EXPECT_EQ("untouched", StripText(IDC_STRIP_SSID));
    }
    if (tick == 5) {
      EXPECT_EQ("Scanning...", StripText(IDC_STRIP_SSID));
    }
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
  } bounds[] = {{100, 8}, {84, 8}, {83, 7}, {79, 7}, {78, 6}, {64, 4},
                {63, 3},  {59, 3}, {58, 2}, {56, 2}, {55, 1}, {0, 1}};
  for (const auto& b : bounds) EXPECT_EQ(b.level, CMainDlg::SignalToLevel(b.signal)) << b.signal;
  EXPECT_EQ(7, JitterSignalLevel(8));
  EXPECT_EQ(4, JitterSignalLevel(3));

  StartShown();
  std::string shown;
  for (int i = 0; i < 11; ++i) {
    Show(Status(CONN_STATE_ASSOCIATED, 84));
    wdtest::STRIP_LOOK look = Look();
    shown += std::to_string(look.lit);
    EXPECT_EQ(0, look.dashes) << i;
    EXPECT_EQ(STRIP_IMAGE_INFRA, look.mode) << i;
  }
  // The first 7 comes on the fifth connected tick; then 8, 8, 7 over and over.
  EXPECT_EQ("88887887887", shown);
  Show(Status(CONN_STATE_ASSOCIATED, 60));
  EXPECT_EQ(3, Look().lit);
  Snapshot("wavedesk-strip-signal-60");

  // Ad hoc: shown as 100 %, the full-signal tray icon.
  _ADAPTER_STATUS adhoc = Status(CONN_STATE_1, 20);
  adhoc.dwNetworkMode = 0;
  Show(adhoc);
  EXPECT_EQ(100, m_status.wSignalStrength);
  EXPECT_EQ(STRIP_IMAGE_ADHOC, Look().mode);
  EXPECT_EQ(8, Look().lit);
  EXPECT_EQ(Icon(IDI_MAIN_ICON), TrayIcon().icon);
}

// A refresh that changes nothing repaints none of the strip's pictures (the strip is read
// every second for as long as the program runs); a change repaints the picture it changed.
TEST_F(PollTest, ASteadyRefreshRepaintsNoPicture) {
  StartShown();
  dlg->EnableStatusPolling(FALSE);  // the records below are the only refreshes
  Show(Status(CONN_STATE_ASSOCIATED, 70));
  auto pending = [&](CWnd& picture) { return GetUpdateRect(picture.m_hWnd, nullptr, FALSE) != 0; };
  m_status = Status(CONN_STATE_ASSOCIATED, 70);
  dlg->ShowStatus(&m_status);
  EXPECT_FALSE(pending(Strip()->m_signal));
  EXPECT_FALSE(pending(Strip()->m_modeIcon));
  EXPECT_FALSE(pending(Strip()->m_securityIcon));
  ui.PumpUntilIdle();
  m_status = Status(CONN_STATE_ASSOCIATED, 90);
  m_status.dwEncryptionStatus = 4;
  dlg->ShowStatus(&m_status);
  EXPECT_TRUE(pending(Strip()->m_signal));
  EXPECT_FALSE(pending(Strip()->m_modeIcon));
  EXPECT_TRUE(pending(Strip()->m_securityIcon));
  ui.PumpUntilIdle();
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
  } channels[] = {{CONN_STATE_IDLE_INFRA, 13, "2"},
                  {CONN_STATE_IDLE_INFRA, 0, "6"},
                  {CONN_STATE_IDLE_INFRA, 11, "11"},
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
    // All of it shows: without its last character the strip looks different.
    std::vector<COLORREF> whole = ChannelPixels();
    if (c.control == 36) Snapshot("wavedesk-strip-channel-40mhz");
    std::string cut(c.shown, strlen(c.shown) - 1);
    Strip()->SetDlgItemText(IDC_STRIP_CHANNEL, cut.c_str());
    ui.PumpUntilIdle();
    EXPECT_TRUE(whole != ChannelPixels()) << c.shown << " shows as " << cut;
  }

  _ADAPTER_STATUS s = Status(CONN_STATE_ASSOCIATED, 70);
  strcpy(s.szSsid, "A rather long SSID name");
  s.dwEncryptionStatus = 0;
  Show(s);
  EXPECT_EQ("A rather long SSID...\r\n(02-4B-1C-60-0A-11)", StripText(IDC_STRIP_SSID));
  EXPECT_EQ(kStripValueText, Strip()->GetValueTextColor());
  EXPECT_EQ("Security Off", StripText(IDC_STRIP_SECURITY_TEXT));
  EXPECT_EQ(STRIP_IMAGE_OPEN, Look().padlock);
  Snapshot("wavedesk-strip-open");
  s.dwEncryptionStatus = 4;  // enabled
  Show(s);
  EXPECT_EQ("WEP", StripText(IDC_STRIP_SECURITY_TEXT));
  EXPECT_EQ(STRIP_IMAGE_SECURED, Look().padlock);

  Show(Status(CONN_STATE_RADIO_OFF, 70));
  EXPECT_EQ("Radio is Off.", StripText(IDC_STRIP_SSID));
  EXPECT_EQ(kStripNotConnectedText, Strip()->GetValueTextColor());
  wdtest::STRIP_LOOK idle = Look();
  EXPECT_EQ(0, idle.lit);
  EXPECT_EQ(kStripSegments, idle.dashes);
  EXPECT_EQ(STRIP_IMAGE_IDLE, idle.padlock);
  EXPECT_EQ(STRIP_IMAGE_IDLE, idle.mode);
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
      wdtest::WaitUntil([&] { return reach.CycleCount() != cycles; }, 2000, 1);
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

// The Networks page's list after a real survey of a crowded air: the connected refresh
// selects the associated row and scrolls it five rows below the top, appends the row a
// survey missed, and the page's own refill puts the associated row back in view.
class NetworksRowTest : public PollTest {
 protected:
  HWND List() { return ::GetDlgItem(dlg->m_pNetworksPage->m_hWnd, 1065); }
  int Rows() { return (int)SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0); }
  int Top() { return (int)SendMessageA(List(), LVM_GETTOPINDEX, 0, 0); }
  int Selected() { return (int)SendMessageA(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }
  std::string Cell(int row, int column) { return dlg->m_pNetworksPage->NetworkList().GetItemText(row, column).Str(); }
  int RowOf(const std::string& bssid) {
    for (int row = 0; row < Rows(); ++row)
      if (Cell(row, 5) == bssid) return row;
    return -1;
  }
  // Where a scroll that puts `row` five rows down ends: clamped at the first row and at the
  // last page.
  int ExpectedTop(int row) {
    int perPage = (int)SendMessageA(List(), LVM_GETCOUNTPERPAGE, 0, 0);
    return std::max(0, std::min(row - 5, Rows() - perPage));
  }
  void ScrollToEnd() { SendMessageA(List(), LVM_ENSUREVISIBLE, Rows() - 1, FALSE); }
  void SetRowBssid(int row, const char* text) {
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.iSubItem = 5;
    item.pszText = const_cast<char*>(text);
    SendMessageA(List(), LVM_SETITEMTEXTA, row, (LPARAM)&item);
  }
  // Twelve networks sort before the cafe and six after it, so its row is deep in the list.
  void SurveyCrowdedAir() {
    for (int i = 1; i <= 18; ++i) {
      sim::RadioNetwork n;
      char ssid[32];
      snprintf(ssid, sizeof ssid, i <= 12 ? "Attic %02d" : "Zephyr %02d", i);
      n.ssid = ssid;
      n.channel = 1 + i % 11;
      ASSERT_TRUE(sim::RadioAdd(n));
    }
    StartShown();
    dlg->EnableStatusPolling(FALSE);  // the records below are the only refreshes
    dlg->SelectNetworksTab(1);
    dlg->m_pNetworksPage->StartScan();
    ui.Advance(6500);
    ASSERT_FALSE(dlg->m_pNetworksPage->IsScanning());
    ASSERT_GT(Rows(), 20);
  }
};

TEST_F(NetworksRowTest, TheAssociatedRowIsSelectedAndScrolledOnceAndAMissingOneIsAppended) {
  SurveyCrowdedAir();
  const std::string cafe = "02-4B-1C-60-0A-11";
  int row = RowOf(cafe);
  ASSERT_GE(row, 12);
  ASSERT_LT(ExpectedTop(row), Rows());
  ASSERT_EQ(row - 5, ExpectedTop(row));  // a deep row, not clamped

  // The first connected refresh marks it; later ones leave the user's scrolling alone.
  Show(Status(CONN_STATE_ASSOCIATED, 70, 1));
  EXPECT_EQ(row, Selected());
  EXPECT_EQ(row - 5, Top());
  ScrollToEnd();
  int scrolled = Top();
  Show(Status(CONN_STATE_ASSOCIATED, 70, 1));
  EXPECT_EQ(scrolled, Top());
  EXPECT_EQ(row, RowOf(cafe));  // nothing appended

  // The page's refill brings it back into view; a row near the top does not scroll past 0.
  EXPECT_EQ(1, dlg->SelectAssociatedRow());
  EXPECT_EQ(row - 5, Top());
  _ADAPTER_STATUS near = Status(CONN_STATE_ASSOCIATED, 70, 1);
  unsigned b[6];
  ASSERT_EQ(6, sscanf(Cell(2, 5).c_str(), "%X-%X-%X-%X-%X-%X", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
  for (int i = 0; i < 6; ++i) near.bssid[i] = (BYTE)b[i];
  m_status = near;
  dlg->m_pLastStatus = &m_status;
  EXPECT_EQ(1, dlg->SelectAssociatedRow());
  EXPECT_EQ(2, Selected());
  EXPECT_EQ(0, Top());

  // The survey listed the BSSID with its locally administered bit clear: still the row.
  SetRowBssid(row, "00-4B-1C-60-0A-11");
  Show(Status(CONN_STATE_ASSOCIATED, 70, 1));
  EXPECT_EQ(-1, RowOf(cafe));

  // Missed by the survey: appended with the status's texts, selected and scrolled to.
  struct {
    const char* name;
    DWORD state, wirelessMode, encryption, linkSpeed, networkMode;
    const char* securityName;
    int image;
    const char* n;
    const char* channel;
    const char* security;
    const char* type;
  } cases[] = {
      {"open", CONN_STATE_ASSOCIATED, 4, 0, 540000, 1, "", 1, "", "1  (G)", "none", "Access Point"},
      {"wpa2", CONN_STATE_1, 4, 4, 540000, 1, "WPA2-PSK", 0, "", "1  (G)", "WPA2-PSK", "Access Point"},
      {"wep named none", CONN_STATE_ASSOCIATED, 4, 4, 110000, 1, "none", 1, "", "1  (G)", "WEP", "Access Point"},
      {"802.11n", CONN_STATE_ASSOCIATED, 7, 2, 1300000, 1, "", 1, "N", "40  (N)", "none", "Access Point"},
      {"fast ad hoc", CONN_STATE_1, 4, 0, 600000, 0, "", 0, "N", "1  (N)", "none", "Ad-Hoc"},
  };
  for (const auto& c : cases) {
    int listed = RowOf("00-4B-1C-60-0A-11") >= 0 ? RowOf("00-4B-1C-60-0A-11") : RowOf(cafe);
    dlg->m_pNetworksPage->NetworkList().DeleteItem(listed);
    ASSERT_EQ(-1, RowOf(cafe)) << c.name;
    ScrollToEnd();
    SendMessageA(List(), LVM_ENSUREVISIBLE, 0, FALSE);
    _ADAPTER_STATUS s = Status(c.state, 70, 1);
    s.dwWirelessMode = c.wirelessMode;
    s.dwEncryptionStatus = c.encryption;
    s.dwLinkSpeed = c.linkSpeed;
    s.dwNetworkMode = c.networkMode;
    strcpy(s.szSecurityName, c.securityName);
    if (c.wirelessMode == 7) {
      s.chanspec.nActive = 1;
      s.chanspec.controlChannel = 40;
      s.chanspec.channel = 38;
    }
    Show(s);
    int added = RowOf(cafe);
    ASSERT_EQ(Rows() - 1, added) << c.name;
    EXPECT_EQ("Harbour Cafe Guest", Cell(added, 0)) << c.name;
    EXPECT_EQ(c.n, Cell(added, 1)) << c.name;
    EXPECT_EQ(c.channel, Cell(added, 2)) << c.name;
    EXPECT_EQ(c.security, Cell(added, 3)) << c.name;
    EXPECT_EQ("70 %", Cell(added, 4)) << c.name;  // as read: ad hoc shows 100 only in the strip
    EXPECT_EQ(c.type, Cell(added, 6)) << c.name;
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_IMAGE;
    item.iItem = added;
    SendMessageA(List(), LVM_GETITEMA, 0, (LPARAM)&item);
    EXPECT_EQ(c.image, item.iImage) << c.name;
    EXPECT_EQ(added, Selected()) << c.name;
    EXPECT_EQ(ExpectedTop(added), Top()) << c.name;
  }
  // A refill sorts the appended row among the others by SSID.
  dlg->m_pNetworksPage->RefreshNetworkList();
  EXPECT_EQ("Harbour Cafe Guest", Cell(RowOf(cafe), 0));
  EXPECT_EQ("Attic 12", Cell(RowOf(cafe) - 1, 0));
  ui.PumpUntilIdle();
  Snapshot("wavedesk-networks-appended-row");
}
