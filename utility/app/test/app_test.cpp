// The utility started on a seeded machine, with and without its adapter and "-HIDE": its
// window, first tab, help area, caption, tray icon and the "not inserted" notice.
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/faults.h"
#include "platform/ui/controls/commctrl.h"
#include "tests/support/wait.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/app/test/TextInk.h"
#include "utility/pages/AboutPage.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/StatisticsPage.h"
#include "utility/wizards/ConnectWizard.h"

namespace {

using wdtest::CMainDlgFixture;

struct START_CASE {
  const char* name;
  bool adapter;
  const char* commandLine;
  bool shown;
  bool trayIcon;
  bool notice;
};

class MainDlgStart : public CMainDlgFixture, public ::testing::WithParamInterface<START_CASE> {};

TEST_P(MainDlgStart, WindowTrayIconAndNotice) {
  const START_CASE& c = GetParam();
  if (!c.adapter) {
    ASSERT_EQ(Simhost("device unplug 0007"), 0);
  }
  Start(c.commandLine);
  ASSERT_NE(Main(), nullptr);
  EXPECT_FALSE(ui.Visible(Main())) << "hidden until the 1 ms timer";
  ui.Advance(1);
  ui.Advance(10);
  EXPECT_EQ(ui.Visible(Main()), c.shown);
  EXPECT_EQ(TrayIcons().size(), c.trayIcon ? 1u : 0u);
  // The notice of this dialog (the adapter manager reports its empty enumeration itself).
  std::vector<sim::UiMessageBoxRecord> notices;
  for (const sim::UiMessageBoxRecord& box : ui.MessageBoxes())
    if (box.caption == "Wireless Airminder") notices.push_back(box);
  ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
  if (c.notice) {
    EXPECT_EQ(notices[0].text, "KORVANE KR740D Wireless Adapter is not inserted.");
    EXPECT_EQ(notices[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  }
  // The help area starts closed and the caption is the utility's title in every case.
  EXPECT_EQ(ui.Text(Control(IDC_HELP_TOGGLE)), "&Help");
  EXPECT_FALSE(dlg->IsHelpOpen());
  EXPECT_EQ(ui.Text(Main()), "KORVANE KR740D Airminder");
  if (c.shown) {
    EXPECT_EQ((int)SendMessageA(Control(IDC_MAIN_TAB), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
    EXPECT_EQ(ui.Text(Control(IDC_TAB_BUTTON_APPLY)), "&Apply");
    EXPECT_EQ(ui.Text(Control(IDC_TAB_BUTTON_CANCEL)), "Cance&l");
    EXPECT_EQ(ui.Text(Control(IDOK)), "&Close");
    Snapshot("wavedesk-main");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MainDlgStart,
                         ::testing::Values(START_CASE{"Adapter", true, "", true, true, false},
                                           START_CASE{"AdapterHidden", true, "-hide", false, true, false},
                                           START_CASE{"NoAdapter", false, "", false, false, true},
                                           START_CASE{"NoAdapterHidden", false, "-HIDE", false, false, false}),
                         [](const ::testing::TestParamInfo<START_CASE>& i) { return std::string(i.param.name); });

class MainDlgTabs : public CMainDlgFixture {};

// The Windows-managed adapter shows two tabs, Statistics first.
TEST_F(MainDlgTabs, WindowsManagedAdapterGivesTwoTabsAndAUserNoWizard) {
  ASSERT_EQ(Simhost("admin off"), 0);
  ASSERT_EQ(Simhost(std::string("reg set ") +
                    wdtest::ShellQuote("HKLM\\SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") +
                    wdtest::kSeededId + " ControlFlags REG_DWORD 0x800a"),
            0);
  Start();
  ui.Advance(20);
  HWND tab = Control(IDC_MAIN_TAB);
  EXPECT_EQ((int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(dlg->GetTabMode(), TAB_MODE_TWO);
  EXPECT_EQ(g_nCurrentTab, CONTEXT_STATISTICS);
  EXPECT_FALSE(ui.Visible(Control(IDC_TAB_BUTTON_APPLY)));
  EXPECT_FALSE(ui.Visible(Control(IDC_TAB_BUTTON_CANCEL)));
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(MainDlgTabs, TabSelectionSetsTheButtonsAndTheContext) {
  Start();
  ui.Advance(20);
  HWND tab = Control(IDC_MAIN_TAB);
  ASSERT_EQ((int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 4);
  struct {
    int index;
    int context;
    bool cancelShown;
    const char* cancel;
    bool applyShown;
    const char* apply;
  } rows[] = {
      {1, CONTEXT_NETWORKS, true, "&Scan", true, "Co&nnect"},
      {2, CONTEXT_STATISTICS, false, nullptr, false, nullptr},
      {3, CONTEXT_ABOUT, false, nullptr, false, nullptr},
      {0, CONTEXT_SETTINGS, true, "Cance&l", true, "&Apply"},
  };
  for (auto& r : rows) {
    SendMessageA(tab, TCM_SETCURSEL, r.index, 0);
    NMHDR nm = {tab, (UINT_PTR)IDC_MAIN_TAB, (UINT)TCN_SELCHANGE};
    SendMessageA(Main(), WM_NOTIFY, IDC_MAIN_TAB, (LPARAM)&nm);
    ui.PumpUntilIdle();
    EXPECT_EQ(g_nCurrentTab, r.context) << r.index;
    EXPECT_EQ(ui.Visible(Control(IDC_TAB_BUTTON_CANCEL)), r.cancelShown) << r.index;
    EXPECT_EQ(ui.Visible(Control(IDC_TAB_BUTTON_APPLY)), r.applyShown) << r.index;
    EXPECT_EQ(ui.Visible(Control(IDC_FIND_NETWORK)), r.applyShown) << r.index;
    if (r.cancel) {
      EXPECT_EQ(ui.Text(Control(IDC_TAB_BUTTON_CANCEL)), r.cancel);
    }
    if (r.apply) {
      EXPECT_EQ(ui.Text(Control(IDC_TAB_BUTTON_APPLY)), r.apply);
    }
    EXPECT_TRUE(ui.Visible(Control(IDOK)));
  }
}

// Help opens and closes the area by its own state; the button's words do not decide it.
TEST_F(MainDlgTabs, HelpTogglesByItsStateWhateverTheButtonSays) {
  Start();
  ui.Advance(20);
  RECT closed;
  GetWindowRect(Main(), &closed);
  ui.Click(Control(IDC_HELP_TOGGLE));
  EXPECT_TRUE(dlg->IsHelpOpen());
  EXPECT_EQ(ui.Text(Control(IDC_HELP_TOGGLE)), "Close &Help");
  RECT open;
  GetWindowRect(Main(), &open);
  EXPECT_EQ(open.bottom - open.top, closed.bottom - closed.top + g_nHelpAreaHeight);
  SetWindowTextA(Control(IDC_HELP_TOGGLE),
                 "Hilfe schlie\xdf"
                 "en");
  ui.Click(Control(IDC_HELP_TOGGLE));
  EXPECT_FALSE(dlg->IsHelpOpen());
  EXPECT_FALSE(dlg->HasExited());
  EXPECT_TRUE(ui.MessageBoxes().empty());
  RECT again;
  GetWindowRect(Main(), &again);
  EXPECT_EQ(again.bottom - again.top, closed.bottom - closed.top);
}

// Help opened and closed again leaves the pages as they were: no line of a help pane shows
// above the strip once the area is closed.
TEST_F(MainDlgTabs, ClosedHelpLeavesNoHelpTextOnThePages) {
  InstallHelpFiles();
  Start();
  ui.Advance(20);
  // The tab control's face, above the strip, as the user sees it on each page.
  auto face = [&] {
    ui.PumpUntilIdle();
    RECT r;
    GetClientRect(Control(IDC_MAIN_TAB), &r);
    std::vector<COLORREF> px;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) px.push_back(ui.Pixel(Control(IDC_MAIN_TAB), x, y));
    return px;
  };
  const std::vector<COLORREF> before = face();
  ui.Click(Control(IDC_HELP_TOGGLE));
  ASSERT_TRUE(dlg->IsHelpOpen());
  ui.Click(Control(IDC_HELP_TOGGLE));
  ASSERT_FALSE(dlg->IsHelpOpen());
  EXPECT_TRUE(face() == before) << "the Settings page shows more than before the help was opened";
  Snapshot("settings-after-help-closed");
}

// Each page's adapter combo shows the adapter's whole name, read by pixels beside the name
// drawn alone in the combo's font.
TEST_F(MainDlgTabs, EveryPagesAdapterComboShowsTheWholeName) {
  Start();
  ui.Advance(20);
  HWND tab = Control(IDC_MAIN_TAB);
  const struct {
    int index;
    CWnd* page;
    int combo;
  } pages[] = {{0, dlg->m_pSettingsPage, 1118},
               {1, dlg->m_pNetworksPage, 1175},
               {2, dlg->m_pStatisticsPage, 1123},
               {3, dlg->m_pAboutPage, 1176}};
  for (const auto& p : pages) {
    SendMessageA(tab, TCM_SETCURSEL, p.index, 0);
    NMHDR nm = {tab, (UINT_PTR)IDC_MAIN_TAB, (UINT)TCN_SELCHANGE};
    SendMessageA(Main(), WM_NOTIFY, IDC_MAIN_TAB, (LPARAM)&nm);
    ui.PumpUntilIdle();
    HWND combo = GetDlgItem(p.page->m_hWnd, p.combo);
    ASSERT_TRUE(ui.Visible(combo)) << p.combo;
    std::string name = ui.Text(combo);
    ASSERT_EQ(name, "Reachon(tm) JORV Wireless Notebook Adapter KR740D") << p.combo;
    RECT area;
    GetClientRect(combo, &area);
    InflateRect(&area, -3, -3);  // inside the sunken edge
    // A focused combo draws its text in the selection's colours.
    COLORREF back = ui.Pixel(combo, area.left, area.top);
    COLORREF ink =
        back == GetSysColor(COLOR_HIGHLIGHT) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    int wanted = wdtest::ReferenceInkWidth((HFONT)SendMessageA(combo, WM_GETFONT, 0, 0), name.c_str(), ink, back);
    // The text runs up to the button; the button's face is not ink.
    area.right -= GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(wanted, wdtest::InkSpan([&](int x, int y) { return ui.Pixel(combo, x, y); }, area, back).Width())
        << "the combo of page " << p.index;
  }
  Snapshot("about-page-adapter-combo");
}

// While the strip blinks, its teal skin holds each label's purple under the label's whole
// place: the labels sit in wells of the picture, not on patches of another colour.
TEST_F(MainDlgTabs, TheBlinkSkinHoldsTheLabelsPurpleUnderEachLabel) {
  Start();
  ui.Advance(20);
  CStatusStripDlg* strip = dlg->m_pStatusStrip;
  ASSERT_NE(strip, nullptr);
  const int labels[] = {1002, 1038, 1003, 1143, 1184, 1074};
  std::vector<RECT> places;
  for (int id : labels) {
    HWND label = GetDlgItem(strip->m_hWnd, id);
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, strip->m_hWnd, (POINT*)&r, 2);
    places.push_back(r);
    ShowWindow(label, SW_HIDE);  // the skin alone
  }
  strip->SetAlternateSkin(TRUE);
  RedrawWindow(strip->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ui.PumpUntilIdle();
  Snapshot("strip-blink-skin");
  const COLORREF purple = RGB(51, 0, 102);
  RECT client;
  GetClientRect(strip->m_hWnd, &client);
  for (size_t i = 0; i < places.size(); ++i) {
    int off = 0;
    IntersectRect(&places[i], &places[i], &client);  // the SSID label reaches past the strip's bottom
    for (int y = places[i].top; y < places[i].bottom; ++y)
      for (int x = places[i].left; x < places[i].right; ++x) off += ui.Pixel(strip->m_hWnd, x, y) != purple;
    EXPECT_EQ(off, 0) << "label " << labels[i] << ": pixels of the skin that are not the label's purple";
  }
  // Outside the wells the skin is teal.
  COLORREF edge = ui.Pixel(strip->m_hWnd, client.right - 2, client.bottom / 2);
  EXPECT_GT(GetBValue(edge), GetRValue(edge));
  EXPECT_GT(GetGValue(edge), GetRValue(edge));
}

// Close, Esc and the close box hide the window to the tray; the utility keeps running.
TEST_F(MainDlgTabs, CloseAndEscapeHideToTheTray) {
  Start();
  ui.Advance(20);
  ASSERT_TRUE(ui.Visible(Main()));
  ui.Click(Control(IDOK));
  EXPECT_FALSE(ui.Visible(Main()));
  EXPECT_FALSE(dlg->HasExited());
  EXPECT_EQ(TrayIcons().size(), 1u);
  SendMessageA(Main(), UTILITY_CONTROL_MESSAGE, 3, 0);
  ui.PumpUntilIdle();
  EXPECT_TRUE(ui.Visible(Main()));
  ui.Click(Control(IDC_HELP_TOGGLE));
  ui.Key(VK_ESCAPE);
  EXPECT_FALSE(ui.Visible(Main()));
  EXPECT_FALSE(dlg->IsHelpOpen()) << "hiding closes the help area";
}

}  // namespace

namespace {

// A second start on the same machine: it only posts to this copy, which comes to the front
// on its first tab; with "ConnectWizard" the wizard's turn comes 2 s later.
class SecondStart : public CMainDlgFixture {
 protected:
  // Runs wavedesk with the word to its end while this copy handles what it posts.
  int RunSecondCopy(const char* word) {
    std::string cmd = "SIMHOST_ROOT=" + wdtest::ShellQuote(m_root) + " UI_HEADLESS=1 " +
                      wdtest::ShellQuote(wdtest::BinaryPath("wavedesk")) + " " + word + " >/dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    int rc = pclose(p);
    wdtest::WaitUntil([&] { return ui.Visible(Main()); }, 2000, 10, Pumping());
    ui.PumpUntilIdle();
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

TEST_F(SecondStart, RestoresTheRunningCopyAndOpensTheWizardTwoSecondsLater) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kUtilityMutexName);
  ASSERT_NE(mutex, nullptr);
  Start("-HIDE");
  ui.Advance(20);
  ASSERT_FALSE(ui.Visible(Main()));
  bool restored = false;
  uint64_t wizardAt = 0;
  int wizards = 0;
  wdtest::CModalScript steps(50);
  steps.Then([&] {
    if (!g_pConnectionWizard) return false;
    wizardAt = MachineClock().NowMs();
    restored = g_nCurrentTab == CONTEXT_SETTINGS;
    CConnectWizard* open = g_pConnectionWizard;
    dlg->RunConnectionWizard();  // a second "Find a Network" while one is open: nothing
    wizards = g_pConnectionWizard == open ? 1 : 2;
    g_pConnectionWizard->EndDialog(IDCANCEL);
    return true;
  });
  uint64_t before = MachineClock().NowMs();
  EXPECT_EQ(RunSecondCopy("connectwizard"), 0);
  ASSERT_TRUE(steps.Done()) << "the connection wizard opened";
  EXPECT_TRUE(restored);
  EXPECT_GE(wizardAt - before, 2000u) << "the wizard waits 2 s first";
  EXPECT_EQ(wizards, 1);
  EXPECT_TRUE(ui.Visible(Main())) << "back after the wizard";
  CloseHandle(mutex);
}

TEST_F(SecondStart, RestoresTheRunningCopyOnItsFirstTab) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kUtilityMutexName);
  ASSERT_NE(mutex, nullptr);
  Start("-HIDE");
  ui.Advance(20);
  SendMessageA(Control(IDC_MAIN_TAB), TCM_SETCURSEL, 2, 0);
  dlg->SelectStatisticsTab(2);
  EXPECT_EQ(RunSecondCopy(""), 0);
  EXPECT_TRUE(ui.Visible(Main()));
  EXPECT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
  EXPECT_EQ(sim::UiMessageBoxes().size(), 0u);
  CloseHandle(mutex);
}

}  // namespace

namespace {

// The fatal start-up conditions of the adapter view: a message titled "Error", then the end.
class FatalErrors : public CMainDlgFixture {
 protected:
  bool Told(const char* text) const {
    for (const sim::UiMessageBoxRecord& box : ui.MessageBoxes())
      if (box.text == text && box.caption == "Error") return true;
    return false;
  }
};

TEST_F(FatalErrors, AListTextWithoutABlankEndsTheUtility) {
  Start();
  ui.Advance(20);
  ASSERT_FALSE(dlg->HasExited());
  dlg->InitAdapterView("NoBlankInThisText");
  EXPECT_TRUE(Told("Fatal Error(1)! Utility is Terminating now!!"));
  EXPECT_TRUE(dlg->HasExited());
  EXPECT_TRUE(TrayIcons().empty()) << "the tray icon goes first";
}

TEST_F(FatalErrors, ADriverKeyThatCannotBeOpenedEndsTheUtility) {
  Start();
  ui.Advance(20);
  ASSERT_FALSE(dlg->HasExited());
  {
    CScopedFault fault("RegOpenKeyExA", "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007", 0, ERROR_ACCESS_DENIED);
    dlg->InitAdapterView(dlg->m_adapterInfo.szListText);
  }
  EXPECT_TRUE(Told("Fatal Error(3)! Utility is Terminated!!"));
  EXPECT_TRUE(dlg->HasExited());
}

}  // namespace
