// The main dialog driven by real key presses through the queue: the accelerator table by
// context (the tab, or the Advanced or Ad Hoc dialog while it is open) and Tab across the
// pages; Apply around a device restart; and ExitUtility with dialogs open.
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/base/faults.h"
#include "platform/ui/controls/commctrl.h"
#include "tests/support/wait.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"

namespace {

using wdtest::CMainDlgFixture;

class MainDlgKeys : public CMainDlgFixture {
 protected:
  void StartShown() {
    Start();
    ui.Advance(20);
    ASSERT_TRUE(ui.Visible(Main()));
  }
  void ShowTab(int index) {
    SendMessageA(Control(IDC_MAIN_TAB), TCM_SETCURSEL, index, 0);
    NMHDR nm{Control(IDC_MAIN_TAB), IDC_MAIN_TAB, (UINT)TCN_SELCHANGE};
    SendMessageA(Main(), WM_NOTIFY, IDC_MAIN_TAB, (LPARAM)&nm);
    ui.PumpUntilIdle();
  }
  // Alt+letter as a user presses it.
  void AltKey(char letter) { ui.Key((UINT)letter, false, false, true); }
  // The focus as a control of the page: the edit of an editable combo is its combo.
  static HWND FocusedControl() {
    HWND focus = GetFocus();
    char cls[16] = {};
    if (focus && GetParent(focus) && GetClassNameA(GetParent(focus), cls, sizeof cls) && std::string(cls) == "ComboBox")
      return GetParent(focus);
    return focus;
  }
  // The first enabled, visible tab stop among the window's children.
  static HWND FirstStop(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c)) return c;
    return nullptr;
  }
};

// Apply's first step marks the profile for re-application: it shows whether Apply ran.
TEST_F(MainDlgKeys, AcceleratorsActByTheTabTheyArePressedOn) {
  StartShown();
  ShowTab(PAGE_NETWORKS);
  ASSERT_EQ(g_nCurrentTab, CONTEXT_NETWORKS);
  SetFocus(Control(1175));
  g_bReapplyProfile = FALSE;
  AltKey('A');
  EXPECT_FALSE(g_bReapplyProfile) << "Alt+A does nothing on Networks";
  AltKey('N');
  EXPECT_TRUE(g_bReapplyProfile) << "Alt+N connects on Networks";
  // Alt+W is in the table but no context acts on it.
  for (int tab : {PAGE_SETTINGS, PAGE_NETWORKS, PAGE_STATISTICS, PAGE_ABOUT}) {
    ShowTab(tab);
    int context = g_nCurrentTab;
    g_bReapplyProfile = FALSE;
    AltKey('W');
    EXPECT_FALSE(g_bReapplyProfile) << "tab " << tab;
    EXPECT_EQ(g_nCurrentTab, context);
    EXPECT_TRUE(ui.Visible(Main()));
    EXPECT_FALSE(dlg->IsHelpOpen());
  }
  // Alt+H (the help toggle) works on every tab: the table reached the dispatcher there.
  ShowTab(PAGE_ABOUT);
  AltKey('H');
  EXPECT_TRUE(dlg->IsHelpOpen());
  AltKey('H');
  EXPECT_FALSE(dlg->IsHelpOpen());
}

// Contexts 4 and 5 belong to their dialogs: Alt+L is the Advanced or Ad Hoc dialog's Cancel
// while it is open; once it closed, the context is the Settings tab's again.
struct DIALOG_KEYS {
  const char* name;
  const char* openKeys;  // on the Settings tab; the last one opens the dialog
  int context;
};

class MainDlgDialogKeys : public MainDlgKeys, public ::testing::WithParamInterface<DIALOG_KEYS> {
 protected:
  CDialog* Open() const {
    return GetParam().context == CONTEXT_ADVANCED_DLG ? (CDialog*)g_pAdvancedDlg : (CDialog*)g_pAdHocDlg;
  }
};

TEST_P(MainDlgDialogKeys, ActOnlyWhileTheirDialogIsOpen) {
  const DIALOG_KEYS& c = GetParam();
  StartShown();
  ASSERT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
  int context = -1;
  wdtest::CModalScript steps(50);
  steps.Then([&] {
    CDialog* open = Open();
    if (!open || !open->m_hWnd || !IsWindowVisible(open->m_hWnd)) return false;
    context = g_nCurrentTab;
    SetFocus(GetDlgItem(open->m_hWnd, IDOK));
    AltKey('L');  // the dialog's Cancel
    return true;
  });
  SetFocus(Control(1044));
  for (const char* k = c.openKeys; *k; ++k) AltKey(*k);  // the last opens a loop of its own
  ASSERT_TRUE(steps.Done()) << "the keys opened the dialog";
  EXPECT_EQ(context, c.context);
  EXPECT_EQ(Open(), nullptr) << "Alt+L closed it";
  EXPECT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
  // The context without its dialog: the keys do nothing, nothing opens.
  g_nCurrentTab = c.context;
  AltKey('L');
  AltKey('O');
  EXPECT_EQ(g_pAdvancedDlg, nullptr);
  EXPECT_EQ(g_pAdHocDlg, nullptr);
  EXPECT_TRUE(ui.Visible(Main()));
  g_nCurrentTab = CONTEXT_SETTINGS;
}

INSTANTIATE_TEST_SUITE_P(Cases, MainDlgDialogKeys,
                         ::testing::Values(DIALOG_KEYS{"Advanced", "D", CONTEXT_ADVANCED_DLG},
                                           DIALOG_KEYS{"AdHoc", "OI", CONTEXT_ADHOC_DLG}),
                         [](const ::testing::TestParamInfo<DIALOG_KEYS>& i) { return std::string(i.param.name); });

// The accelerators that drop a list (Alt+T on Settings, Alt+S and Alt+H in Advanced, Alt+C
// in Ad Hoc) leave it dropped and drawn once the keys are up; Escape closes it, and Alt+Down
// on the focused combo drops it again, as F4 does.
struct DROP_KEYS {
  const char* name;
  const char* openKeys;  // on the Settings tab; the last one opens a dialog, or "" for none
  char dropKey;
  int combo;
};

class MainDlgDropKeys : public MainDlgKeys, public ::testing::WithParamInterface<DROP_KEYS> {
 protected:
  static HWND OpenDialog() {
    CDialog* open = g_pAdvancedDlg ? (CDialog*)g_pAdvancedDlg : (CDialog*)g_pAdHocDlg;
    return open && open->m_hWnd && IsWindowVisible(open->m_hWnd) ? open->m_hWnd : nullptr;
  }
  // The dropped list as the screen shows it: its rows drawn (a hidden network's row in the
  // SSID list is blank of its own).
  bool DroppedAndDrawn(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(combo, &info) || !SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
    return ui.Visible(info.hwndList) && ui.BlankListRows(info.hwndList).size() + 1 < (size_t)ui.ListRows(info.hwndList);
  }
  void DropAndCheck(HWND combo) {
    const DROP_KEYS& c = GetParam();
    AltKey(c.dropKey);
    ui.Advance(300);  // the keys are up and nothing else comes: it must still be dropped
    EXPECT_TRUE(DroppedAndDrawn(combo)) << "Alt+" << c.dropKey;
    ui.Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "Escape closes it";
    ui.Key(VK_DOWN, false, false, true);
    ui.Advance(300);  // as above
    EXPECT_TRUE(DroppedAndDrawn(combo)) << "Alt+Down";
    ui.Key(VK_ESCAPE);
  }
};

TEST_P(MainDlgDropKeys, DropTheListAndItStaysDropped) {
  const DROP_KEYS& c = GetParam();
  StartShown();
  ui.Advance(7000);  // the start-up survey fills the SSID list
  SetFocus(Control(1044));
  if (!*c.openKeys) {
    DropAndCheck(Control(c.combo));
    return;
  }
  bool checked = false;
  wdtest::CModalScript steps(50);
  steps.Then([&] {
    HWND dialog = OpenDialog();
    if (!dialog) return false;
    ui.Advance(500);  // the dialog's animated show has ended
    DropAndCheck(GetDlgItem(dialog, c.combo));
    checked = true;
    AltKey('L');  // the dialog's Cancel
    return true;
  });
  for (const char* k = c.openKeys; *k; ++k) AltKey(*k);
  ASSERT_TRUE(steps.Done());
  EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainDlgDropKeys,
                         ::testing::Values(DROP_KEYS{"SettingsSsid", "", 'T', 1008},
                                           DROP_KEYS{"AdvancedTransmitPower", "D", 'S', 1083},
                                           DROP_KEYS{"AdvancedPreamble", "D", 'H', 1084},
                                           DROP_KEYS{"AdHocChannel", "OI", 'C', 1009}),
                         [](const ::testing::TestParamInfo<DROP_KEYS>& i) { return std::string(i.param.name); });

// Tab walks the visible page's stops, then leaves it for the main dialog's first stop, and
// from the main dialog's last stop goes back into the page: it never circles in the page.
TEST_F(MainDlgKeys, TabLeavesThePageForTheDialogsFirstStopAndComesBack) {
  StartShown();
  HWND page = GetParent(Control(1044));
  ASSERT_NE(page, Main());
  HWND firstOfPage = FirstStop(page);
  ASSERT_NE(firstOfPage, nullptr);
  SetFocus(firstOfPage);
  std::vector<HWND> seen;
  for (int i = 0; i < 80; ++i) {
    ui.Key(VK_TAB);
    HWND focus = FocusedControl();
    ASSERT_NE(focus, nullptr);
    seen.push_back(focus);
  }
  // The first stop outside the page is the main dialog's first enabled, visible stop.
  size_t out = 0;
  while (out < seen.size() && GetParent(seen[out]) == page) ++out;
  ASSERT_LT(out, seen.size()) << "Tab left the page";
  EXPECT_EQ(GetParent(seen[out]), Main());
  EXPECT_EQ(seen[out], FirstStop(Main()));
  // Later the walk comes back into the page, at its first stop.
  size_t back = out;
  while (back < seen.size() && GetParent(seen[back]) != page) ++back;
  ASSERT_LT(back, seen.size()) << "Tab came back into the page";
  EXPECT_EQ(seen[back], firstOfPage);
  for (size_t i = back; i < seen.size(); ++i)
    EXPECT_TRUE(GetParent(seen[i]) == page || GetParent(seen[i]) == Main() || GetParent(GetParent(seen[i])) == page)
        << "only the page and the dialog take part";
}

// Tab from Profile Name (the focus in its combo's edit) walks every tab stop of the Settings
// page in template order, then the main dialog's stops, and comes back into the page: the
// editable combos do not trap it. A radio group is entered at its checked radio.
TEST_F(MainDlgKeys, TabWalksTheSettingsPageInTemplateOrderThenTheMainDialog) {
  StartShown();
  HWND profile = Control(1044);
  HWND page = GetParent(profile);
  auto stopsOf = [](HWND parent) {
    std::vector<HWND> stops;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      LONG style = GetWindowLongA(c, GWL_STYLE);
      if (!(style & WS_TABSTOP) || !IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
      // A radio group's stop is its checked radio.
      if ((style & 0x0F) == BS_AUTORADIOBUTTON || (style & 0x0F) == BS_RADIOBUTTON)
        for (HWND r = c; r && (r == c || !(GetWindowLongA(r, GWL_STYLE) & WS_GROUP)); r = GetWindow(r, GW_HWNDNEXT))
          if (IsWindowVisible(r) && SendMessageA(r, BM_GETCHECK, 0, 0) == BST_CHECKED) c = r;
      stops.push_back(c);
    }
    return stops;
  };
  std::vector<HWND> pageStops = stopsOf(page), mainStops = stopsOf(Main());
  auto at = std::find(pageStops.begin(), pageStops.end(), profile);
  ASSERT_NE(at, pageStops.end());
  std::vector<HWND> expected(at + 1, pageStops.end());
  expected.insert(expected.end(), mainStops.begin(), mainStops.end());
  expected.insert(expected.end(), pageStops.begin(), at + 1);
  ASSERT_GT(expected.size(), 8u);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(profile, &info));
  SetFocus(info.hwndItem);
  std::vector<HWND> walked;
  for (size_t i = 0; i < expected.size(); ++i) {
    ui.Key(VK_TAB);
    walked.push_back(FocusedControl());
  }
  auto names = [](const std::vector<HWND>& v) {
    std::string out;
    for (HWND h : v) out += std::to_string(GetDlgCtrlID(h)) + " ";
    return out;
  };
  EXPECT_EQ(names(walked), names(expected));
}

// Apply (here Alt+A on Settings) during a device restart is ignored for an administrator,
// and is live again once the restart has failed: the window is never left dead.
TEST_F(MainDlgKeys, ApplyIsIgnoredDuringARestartAndLiveAgainAfterItFailed) {
  StartShown();
  ASSERT_TRUE(g_bIsAdmin);
  CScopedFault fault("SetupDiChangeState", "", 0, ERROR_ACCESS_DENIED);
  auto workerDone = [&] { return wdtest::WaitUntil([&] { return !dlg->Manager().IsRestartPending(); }, 60000, 10); };
  SetFocus(Control(1044));
  g_bReapplyProfile = FALSE;
  AltKey('A');
  ASSERT_TRUE(g_bReapplyProfile) << "Apply ran";
  ASSERT_TRUE(dlg->IsRestartPending()) << "an administrator's Apply restarts the device";
  ASSERT_TRUE(workerDone());
  for (bool byKey : {true, false}) {
    g_bReapplyProfile = FALSE;
    if (byKey)
      AltKey('A');
    else
      ui.Click(Control(IDC_TAB_BUTTON_APPLY));
    EXPECT_FALSE(g_bReapplyProfile) << "ignored while the restart is pending";
  }
  EXPECT_EQ(dlg->Manager().GetRestartResult(), (DWORD)WLAN_FAILED);
  ui.Advance(kRestartWatchMs + 10);
  EXPECT_FALSE(dlg->IsRestartPending()) << "the failed restart ends the wait";
  EXPECT_TRUE(ui.Enabled(Main()));
  g_bReapplyProfile = FALSE;
  ui.Click(Control(IDC_TAB_BUTTON_APPLY));
  EXPECT_TRUE(g_bReapplyProfile) << "Apply is live again";
  EXPECT_TRUE(dlg->IsRestartPending());
  ASSERT_TRUE(workerDone());
  ui.Advance(kRestartWatchMs + 10);
  EXPECT_FALSE(dlg->IsRestartPending());
}

// The exit message (as "STOP" sends it, from another thread) while the Advanced dialog shows
// a message box: the tray icon goes first, then each open window ends, the innermost too, so
// every loop returns and the main dialog ends last.
TEST_F(MainDlgKeys, ExitWithDialogsOpenEndsEveryLoop) {
  StartShown();
  ASSERT_EQ(TrayIcons().size(), 1u);
  sim::UiSetMessageBoxResponder(nullptr);  // a real box with its own loop
  int boxAnswer = -1;
  bool atBoxEnd[3] = {};
  std::thread sender;
  wdtest::CModalScript steps(50);
  steps.Then([&] {
    if (!g_pAdvancedDlg || !g_pAdvancedDlg->m_hWnd || !IsWindowVisible(g_pAdvancedDlg->m_hWnd)) return false;
    boxAnswer = MessageBoxA(g_pAdvancedDlg->m_hWnd, "A question nobody answers", "Probe", MB_OK);
    atBoxEnd[0] = TrayIcons().empty();
    atBoxEnd[1] = g_pAdvancedDlg == nullptr;
    atBoxEnd[2] = dlg->HasExited();
    return true;
  });
  steps.Then([&] {
    sender = std::thread([main = Main()] {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(main, UTILITY_CONTROL_MESSAGE, 2, 2, SMTO_BLOCK, 20000, &ignored);
    });
    return true;
  });
  // Should the box stay open, its answer says so, and the test goes on.
  int ticks = 0;
  steps.Then([&] {
    HWND box = FindWindowA(nullptr, "Probe");
    if (!box) return true;
    if (++ticks < 100) return false;
    EndDialog(box, 12345);
    return true;
  });
  AltKey('D');  // the Advanced dialog; the box opens inside it
  sender.join();
  ui.Advance(100);
  sim::UiSetMessageBoxResponder(
      [](const sim::UiMessageBoxRecord& b) { return sim::UiDefaultMessageBoxAnswer(b.type); });
  EXPECT_TRUE(steps.Done());
  EXPECT_EQ(boxAnswer, IDOK) << "the box ends as its Escape would";
  EXPECT_TRUE(atBoxEnd[0]) << "the tray icon went before any loop returned";
  EXPECT_TRUE(atBoxEnd[1]) << "the Advanced dialog was ended and cleared";
  EXPECT_TRUE(atBoxEnd[2]) << "and the main dialog";
  EXPECT_EQ(g_pAdvancedDlg, nullptr);
  EXPECT_TRUE(dlg->HasExited());
}

}  // namespace
