// Reachability end to end on the simulated machine: the utility joined to a seeded network,
// its probe through the simulated network, the strip's label, the sound and the blink.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/drivers/driver.h"
#include "platform/drivers/radio/radio.h"
#include "platform/registry/registry.h"
#include "platform/ui/shell/shellapi.h"
#include "utility/app/ConnectSound.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/app/test/TextInk.h"
#include "utility/pages/InternetConnectedDlg.h"

namespace {

// The strip's background paints, with the skin each one used and the machine time.
struct Paint {
  BOOL alternate;
  uint64_t atMs;
};
std::vector<Paint> g_paints;
CStatusStripDlg* g_strip = nullptr;
WNDPROC g_stripProc = nullptr;
LRESULT CALLBACK CountPaints(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND && g_strip) g_paints.push_back({g_strip->IsAlternateSkin(), MachineClock().NowMs()});
  return CallWindowProcA(g_stripProc, hwnd, msg, wParam, lParam);
}
// The skin switches the main window carries out (each invalidates the whole strip).
std::vector<Paint> g_switches;
WNDPROC g_mainProc = nullptr;
LRESULT CALLBACK CountSwitches(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTICE_STEP && (wParam == NOTICE_STEP_SKIN_ON || wParam == NOTICE_STEP_SKIN_OFF))
    g_switches.push_back({wParam == NOTICE_STEP_SKIN_ON, MachineClock().NowMs()});
  return CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

// The Internet-connected notices seen open, each closed as a user would once it shows.
// A thread timer polls for it from inside the notice's own modal loop.
std::vector<HWND> g_notices;
void CALLBACK CloseNoticeWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  sim::CUiHarness probe;
  HWND notice = probe.FindDialog(IDD_INTERNET_CONNECTED);
  if (!notice || !IsWindowVisible(notice) || !g_pInternetNoticeDlg) return;
  if (std::find(g_notices.begin(), g_notices.end(), notice) != g_notices.end()) return;
  g_notices.push_back(notice);
  probe.Snapshot(notice, std::string(WD_BINARY_DIR) + "/tests/wavedesk-internet-notice-open.png");
  PostMessageA(notice, WM_COMMAND, IDCANCEL, 0);
}

class ReachTest : public wdtest::CMainDlgFixture {
 protected:
  // The application starts Winsock before the dialog; the fixture starts the dialog alone.
  void SetUp() override {
    wdtest::CMainDlgFixture::SetUp();
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  }
  void TearDown() override {
    wdtest::CMainDlgFixture::TearDown();
    WSACleanup();
  }
  void InstallSound() {
    std::filesystem::create_directories(ProgramFolder());
    std::filesystem::copy_file(wdtest::BinaryPath(kConnectSoundFile), ProgramFolder() + "/" + kConnectSoundFile,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void SetProfileValue(const char* name, const char* value) {
    std::string key = std::string(wdtest::kSeededDriverKey).substr(5) + "\\Profile";
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(h);
  }
  void SetInternet(const char* ssid, bool on) {
    sim::RadioNetwork n;
    ASSERT_TRUE(sim::RadioFind(ssid, &n));
    n.internet = on;
    ASSERT_TRUE(sim::RadioUpdate(ssid, n));
  }
  // Started, joined to the network and polled until the address shows.
  void StartJoined(const char* ssid) {
    Start();
    ui.Advance(20);
    g_bReapplyProfile = 0;  // the seeded profile would take the adapter off the network
    NDIS_802_11_SSID s = {};
    s.SsidLength = (ULONG)strlen(ssid);
    memcpy(s.Ssid, ssid, s.SsidLength);
    ASSERT_EQ(NDIS_STATUS_SUCCESS,
              sim::DriverSetOid(wdtest::kSeededId, OID_802_11_SSID, &s, sizeof s, nullptr, nullptr));
    ui.Advance(2500 + 2000);
    ASSERT_TRUE(dlg->Manager().WasConnected());
    ASSERT_NE("0.0.0.0", dlg->Reachability().GetIpText());
  }
  // Runs one probe cycle and pumps until it is done.
  void Probe() {
    CReachabilityThread& reach = dlg->Reachability();
    LONG before = reach.CycleCount();
    reach.RequestCheck();
    ASSERT_TRUE(wdtest::WaitUntil([&] { return reach.CycleCount() > before; }, 30000, 2, Pumping()));
    ui.PumpUntilIdle();
  }
  std::string InternetLabel() { return ui.Text(ui.Control(dlg->m_pStatusStrip->m_hWnd, IDC_STRIP_INTERNET)); }
  size_t ConnectSounds() {
    size_t n = 0;
    for (const std::string& s : sim::UiSounds()) n += s == "0x5:<memory>";
    return n;
  }
};

}  // namespace

TEST_F(ReachTest, ThroughANetworkWithInternetTheStripSaysSoPlaysOnceAndBlinksTwelveTimes) {
  InstallSound();
  SetProfileValue("ShowConnectDlg", "0");  // no notice: the blink alone
  StartJoined("Harbour Cafe Guest");
  size_t sounds = ConnectSounds();
  g_paints.clear();
  g_strip = dlg->m_pStatusStrip;
  g_stripProc = (WNDPROC)SetWindowLongPtrA(g_strip->m_hWnd, GWLP_WNDPROC, (LONG_PTR)CountPaints);
  g_switches.clear();
  g_mainProc = (WNDPROC)SetWindowLongPtrA(Main(), GWLP_WNDPROC, (LONG_PTR)CountSwitches);
  Probe();
  EXPECT_EQ(1, dlg->Reachability().IsReachable());
  EXPECT_EQ("Connected to Internet", InternetLabel());
  EXPECT_EQ(sounds + 1, ConnectSounds());

  // The blink: the caption stands in for the label while the skins alternate, 800 ms each;
  // each switch repaints the strip's background.
  CStatusStripDlg* strip = dlg->m_pStatusStrip;
  HWND label = ui.Control(strip->m_hWnd, IDC_STRIP_INTERNET);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return g_switches.size() >= 12 && ui.Visible(label); }, 30000, 2,
                                Pumping()));  // the label is back
  std::vector<uint64_t> changes;
  BOOL last = FALSE;
  for (const Paint& p : g_switches) {
    EXPECT_NE(last, p.alternate);
    last = p.alternate;
    changes.push_back(p.atMs);
  }
  ASSERT_EQ(12u, changes.size());
  // The strip was repainted with the alternate skin.
  EXPECT_TRUE(std::any_of(g_paints.begin(), g_paints.end(), [](const Paint& p) { return p.alternate; }));
  // Handled when the UI thread gets to them (a busy pump may take two at once), so the steps
  // fall on the 800 ms grid within the 9.6 s; the exact pacing is the notice thread's test.
  EXPECT_LE(changes.back() - changes.front(), 9600u);
  EXPECT_GE(changes.back() - changes.front(), 8000u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(0u, (changes[i] - changes[i - 1]) % 800) << i;
  Snapshot("wavedesk-connected-to-internet");

  // Still reachable: a further success plays nothing and blinks no more.
  Probe();
  EXPECT_EQ(sounds + 1, ConnectSounds());
  EXPECT_FALSE(strip->IsAlternateSkin());
  SetWindowLongPtrA(g_strip->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_stripProc);
  SetWindowLongPtrA(Main(), GWLP_WNDPROC, (LONG_PTR)g_mainProc);
  g_strip = nullptr;
}

// The label's text, read by pixels once the blink is over, is as wide as the same text drawn
// alone in the label's font: its last letter shows.
TEST_F(ReachTest, ConnectedToInternetShowsWholeInTheStrip) {
  SetProfileValue("ShowConnectDlg", "0");
  StartJoined("Harbour Cafe Guest");
  Probe();
  ASSERT_EQ("Connected to Internet", InternetLabel());
  CStatusStripDlg* strip = dlg->m_pStatusStrip;
  HWND label = ui.Control(strip->m_hWnd, IDC_STRIP_INTERNET);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return !strip->IsAlternateSkin() && !strip->IsCaptionOn() && ui.Visible(label); },
                                30000, 2,
                                [&] {
                                  ui.PumpUntilIdle();
                                  ui.Advance(800);
                                }));
  RECT area;
  GetClientRect(label, &area);
  HFONT font = (HFONT)SendMessageA(label, WM_GETFONT, 0, 0);
  COLORREF text = strip->GetValueTextColor();
  int wanted = wdtest::ReferenceInkWidth(font, "Connected to Internet", text, kStripBackground);
  wdtest::INK_SPAN shown = wdtest::InkSpan([&](int x, int y) { return ui.Pixel(label, x, y); }, area, kStripBackground);
  EXPECT_EQ(wanted, shown.Width()) << "from column " << shown.first << " of " << area.right;
  Snapshot("wavedesk-strip-connected-to-internet");
}

// The program folder as run.sh leaves it (its install script, run here on this machine): the
// Internet's appearance plays the connected sound, and the bundle and help texts are there.
TEST_F(ReachTest, TheFolderRunShInstallsPlaysTheConnectedSound) {
  std::string install = wdtest::ShellQuote(std::string(WD_SOURCE_DIR) + "/scripts/install_wavedesk.sh") + " " +
                        wdtest::ShellQuote(std::string(WD_BINARY_DIR) + "/bin") + " " +
                        wdtest::ShellQuote(ProgramFolder());
  ASSERT_EQ(0, system(install.c_str()));
  for (const char* name : {kResourceBundleName, "Settings.rtf", "Networks.rtf", "Statistics.rtf", "About.rtf"})
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "/" + name)) << name;
  SetProfileValue("ShowConnectDlg", "0");
  StartJoined("Harbour Cafe Guest");
  size_t sounds = ConnectSounds();
  Probe();
  EXPECT_EQ("Connected to Internet", InternetLabel());
  EXPECT_EQ(sounds + 1, ConnectSounds()) << "no sound: " << kConnectSoundFile << " is not in the program folder";
}

TEST_F(ReachTest, ANetworkWithoutInternetShowsTheAddressAndStaysSilent) {
  InstallSound();
  SetInternet("Harbour Cafe Guest", false);
  StartJoined("Harbour Cafe Guest");
  size_t sounds = ConnectSounds();
  Probe();
  EXPECT_EQ(0, dlg->Reachability().IsReachable());
  ui.Advance(1000);
  std::string label = InternetLabel();
  EXPECT_TRUE(label == dlg->Reachability().GetIpText() || label == "Connected to Router") << label;
  EXPECT_EQ(sounds, ConnectSounds());
}

TEST_F(ReachTest, TheChangeToReachableOpensOneNoticeAndASecondSuccessNone) {
  InstallSound();
  StartJoined("Harbour Cafe Guest");  // "ShowConnectDlg" missing: the notice is wanted
  g_notices.clear();
  UINT_PTR poll = SetTimer(nullptr, 0, 5, CloseNoticeWhenShown);
  Probe();
  EXPECT_EQ("Connected to Internet", InternetLabel());
  // The notice thread asks the UI thread to run it; it closes, then the blink begins.
  ASSERT_TRUE(wdtest::WaitUntil([&] { return !g_notices.empty() && !g_pInternetNoticeDlg; }, 30000, 2, Pumping()));
  EXPECT_EQ(1u, g_notices.size());
  EXPECT_FALSE(IsWindow(g_notices[0]));

  Probe();  // still reachable: nothing more opens
  ui.Advance(2000);
  EXPECT_EQ(1u, g_notices.size());
  EXPECT_EQ(nullptr, g_pInternetNoticeDlg);
  KillTimer(nullptr, poll);
}
