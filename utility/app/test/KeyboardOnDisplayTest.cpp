// The real wavedesk under Xvfb and openbox, driven by the keyboard as a user without a mouse
// drives it: the accelerator table acts from whatever control has the focus (Alt+Z opens
// the connection wizard and Alt+K chooses WPA from the Profile Name edit; Alt+N connects
// the selected network on Networks), and Tab walks the Settings page.
//
// Where to click, and how a control looks in each of its states, is read from the same
// program run headless first on the same machine; the keys are real X key events.
#include <algorithm>

#include "utility/app/test/MainDlgOnDisplay.h"
#include "utility/pages/SettingsForm.h"
#include "utility/pages/SiteSurveyPage.h"

namespace {

const char kTitle[] = "^KORVANE KR740D Airminder$";
const char kWizardTitle[] = "^KORVANE Wireless Adapter$";
const char kOpenNetwork[] = "Harbour Cafe Guest";

class KeyboardOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  // The headless run's pixels of a window's left part, as the screen shows them.
  std::vector<uint32_t> PixelsOf(HWND hwnd, int width) const {
    UpdateWindow(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    std::vector<uint32_t> out;
    for (int j = 0; j < r.bottom; ++j)
      for (int i = 0; i < width; ++i) out.push_back(wdtest::XPixelOf(ui.Pixel(hwnd, i, j)));
    return out;
  }
  std::vector<uint32_t> OnScreen(const RECT& r) const {
    return run.GrabArea(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // Starts the program and waits for its main window to show, drawn.
  void ShowProgram() {
    ASSERT_TRUE(run.StartProgram(m_root));
    ASSERT_TRUE(run.FindWindow(kTitle)) << "the main window did not show";
    run.Settle(3000);
  }
};

// Alt+Z and Alt+K pressed while the Profile Name edit has the focus: the first opens the
// connection wizard, the second checks the WPA radio, as the screen shows it.
TEST_F(KeyboardOnDisplay, AcceleratorsActFromTheProfileNameEdit) {
  Start();
  ui.Advance(20);
  HWND profile = Control(IDC_PROFILE_COMBO);
  HWND wpa = Control(IDC_SECURITY_WPA);
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(wpa, nullptr);
  ASSERT_FALSE(ui.Checked(wpa)) << "the seeded profile has no WPA";
  const POINT profileEdit = CentreOf(profile);
  // The radio's round box: the left part of the button, which no focus frame touches.
  const int kGlyph = 14;
  const RECT glyph = RectOf(wpa, kGlyph);
  const std::vector<uint32_t> unchecked = PixelsOf(wpa, kGlyph);
  SendMessageA(wpa, BM_SETCHECK, BST_CHECKED, 0);
  const std::vector<uint32_t> checked = PixelsOf(wpa, kGlyph);
  ASSERT_NE(checked, unchecked);
  Stop();

  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  ASSERT_NO_FATAL_FAILURE(ShowProgram());
  ASSERT_EQ(OnScreen(glyph), unchecked) << "WPA is not chosen at start";

  // Alt+Z: the main window hides and the wizard shows; Escape cancels it.
  ASSERT_TRUE(run.Click(profileEdit));
  ASSERT_TRUE(run.Keys("key alt+z"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !run.WindowMatching(kWizardTitle).empty(); }, 20000))
      << "Alt+Z opened no connection wizard";
  ASSERT_TRUE(run.FindWindow(kWizardTitle));
  run.Settle(2000);
  ASSERT_TRUE(run.Keys("key Escape"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching(kWizardTitle).empty(); }, 20000));
  ASSERT_TRUE(run.FindWindow(kTitle)) << "the main window came back";
  run.Settle(3000);

  // Alt+K: the WPA radio is checked on the screen.
  ASSERT_TRUE(run.Click(profileEdit));
  ASSERT_TRUE(run.Keys("key alt+k"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return OnScreen(glyph) == checked; }, 10000)) << "Alt+K did not choose WPA";
  EXPECT_TRUE(run.Save("keyboard-settings-alt-k-x11"));
  EXPECT_TRUE(run.StopProgram());
}

// On Networks, with the open network's row selected by a click (the list has the focus),
// Alt+N connects to it: the adapter joins that network.
TEST_F(KeyboardOnDisplay, AltNConnectsTheSelectedNetwork) {
  // A user without administrator rights: Connect applies the profile by OID requests at
  // once (an administrator's apply restarts the device and leaves the joining to the poll).
  ASSERT_EQ(Simhost("admin off"), 0);
  Start();
  ui.Advance(7000);  // the start-up survey ends
  HWND tab = Control(IDC_MAIN_TAB);
  RECT item = {};
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&item));
  const POINT networksTab = FromMain(tab, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  SelectTab(1);
  CSiteSurveyPage* survey = dlg->m_pNetworksPage;
  ASSERT_NE(survey, nullptr);
  CSortableList& list = survey->NetworkList();
  int row = -1;
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemText(i, SURVEY_COL_SSID) == kOpenNetwork) row = i;
  ASSERT_GE(row, 0) << "the seeded open network is not listed";
  RECT rowRect = {};
  ASSERT_TRUE(list.GetItemRect(row, &rowRect, LVIR_BOUNDS));
  const POINT openRow = FromMain(list.m_hWnd, {rowRect.left + 60, (rowRect.top + rowRect.bottom) / 2});
  ASSERT_EQ(survey->GetStatusText(), "<<< Scan Completed >>>");
  HWND line = GetDlgItem(survey->m_hWnd, IDC_SURVEY_STATUS);
  const RECT status = RectOf(line);
  RECT client;
  GetClientRect(line, &client);
  const std::vector<uint32_t> completed = PixelsOf(line, client.right);
  Stop();

  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  ASSERT_NO_FATAL_FAILURE(ShowProgram());
  ASSERT_TRUE(wdtest::WaitUntil([&] {
    run.Click(networksTab);
    return wdtest::WaitUntil([&] { return OnScreen(status) == completed; }, 3000);
  })) << "the survey did not end";
  // The key right after the click, as the click and Connect follow each other in the mouse
  // road: a survey that refreshes the list between them would take the selection away.
  ASSERT_TRUE(run.Click(openRow));
  ASSERT_TRUE(run.Keys("key alt+n"));
  std::string shown;
  ASSERT_TRUE(wdtest::WaitUntil([&] {
    shown = wdtest::SimhostOutput(m_root, "adapter show 0007");
    return shown.find("state: connected") != std::string::npos;
  })) << shown;
  EXPECT_NE(shown.find(std::string("ssid: ") + kOpenNetwork), std::string::npos) << shown;
  EXPECT_TRUE(run.StopProgram());
}

// Tab from Profile Name walks the Settings page's tab stops in template order, then the main
// dialog's buttons and its tab control: Space on the stop the walk reaches at Advanced
// Settings' place opens that dialog, and Right on the stop at the tab control's place shows
// the Networks page.
TEST_F(KeyboardOnDisplay, TabFromProfileNameWalksThePageThenTheButtonsAndTheTabControl) {
  Start();
  ui.Advance(20);
  HWND profile = Control(IDC_PROFILE_COMBO);
  HWND page = GetParent(profile);
  auto stopsOf = [](HWND parent) {
    std::vector<int> ids;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c))
        ids.push_back(GetDlgCtrlID(c));
    return ids;
  };
  std::vector<int> order = stopsOf(page), mainStops = stopsOf(Main());
  auto from = std::find(order.begin(), order.end(), IDC_PROFILE_COMBO);
  ASSERT_NE(from, order.end());
  order.erase(order.begin(), from + 1);
  order.insert(order.end(), mainStops.begin(), mainStops.end());
  auto tabsTo = [&](int id) { return (int)(std::find(order.begin(), order.end(), id) - order.begin()) + 1; };
  const int toAdvanced = tabsTo(IDC_ADVANCED), toTabs = tabsTo(IDC_MAIN_TAB);
  ASSERT_LE(toAdvanced, (int)order.size());
  ASSERT_LE(toTabs, (int)order.size());
  ASSERT_LT(toAdvanced, toTabs);
  const POINT profileEdit = CentreOf(profile);
  const RECT advanced = RectOf(Control(IDC_ADVANCED));
  Stop();

  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  ASSERT_NO_FATAL_FAILURE(ShowProgram());
  auto tabs = [&](int n) {
    return run.Keys("key --delay 100 " + [&] {
      std::string keys;
      for (int i = 0; i < n; ++i) keys += "Tab ";
      return keys;
    }());
  };
  ASSERT_TRUE(run.Click(profileEdit));
  ASSERT_TRUE(tabs(toAdvanced));
  ASSERT_TRUE(run.Keys("key space"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !run.WindowMatching("^Advanced Settings$").empty(); }, 20000))
      << toAdvanced << " Tabs did not reach Advanced Settings";
  ASSERT_TRUE(run.Keys("key Escape"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^Advanced Settings$").empty(); }, 20000));
  ASSERT_TRUE(run.FindWindow(kTitle));
  run.Settle(2000);

  const std::vector<uint32_t> settingsLook = OnScreen(advanced);
  ASSERT_TRUE(run.Click(profileEdit));
  ASSERT_TRUE(tabs(toTabs));
  ASSERT_TRUE(run.Keys("key Right"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return OnScreen(advanced) != settingsLook; }, 10000))
      << toTabs << " Tabs did not reach the tab control";
  run.Settle(2000);
  EXPECT_TRUE(run.Save("keyboard-tab-to-networks-x11"));
  EXPECT_TRUE(run.StopProgram());
}

}  // namespace

// The tray menu takes its access keys: opened with the mouse it underlines none (the user's
// setting starts off, as on a new account); with "underline access keys" set it underlines
// them. "E" chooses the notification item (the adapter's setting flips and the menu closes),
// and "X" ends the program.
TEST_F(KeyboardOnDisplay, TheTrayMenuUnderlinesItsAccessKeysAndTheirLettersChooseTheItems) {
  TurnOffInternetNotice();  // the notification switched on must not bring a notice at its own moment
  // Where the "x" of "E&xit" lies in the menu: after the edge and the check-mark column.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE e{}, ex{};
  GetTextExtentPoint32A(dc, "E", 1, &e);
  GetTextExtentPoint32A(dc, "Ex", 2, &ex);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int textLeft = 22, enableTop = 2, exitTop = 20, rowHeight = 18;
  const uint32_t text = wdtest::XPixelOf(GetSysColor(COLOR_MENUTEXT));

  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  ASSERT_NO_FATAL_FAILURE(ShowProgram());
  wdtest::CProgramOnDisplay menu;
  menu.display = run.display;
  auto menuShown = [&] { return !run.Output("xdotool search --onlyvisible --class '^#32768$'").empty(); };
  auto openMenu = [&] {
    const int trayX = 1024 - 28 + 13, trayY = 768 - 28 + 13;  // the tray icon's stand-in
    if (!run.Keys("mousemove " + std::to_string(trayX) + " " + std::to_string(trayY) + " click 3")) return false;
    if (!wdtest::WaitUntil(menuShown, 10000)) return false;
    std::string id = run.Output("xdotool search --onlyvisible --class '^#32768$'");
    menu.window = id.substr(0, id.find('\n'));
    return menu.ReadGeometry() && menu.Settle(5000);
  };
  auto closeMenu = [&] { return run.Keys("key Escape") && wdtest::WaitUntil([&] { return !menuShown(); }, 10000); };
  // A line of text colour under the whole "x": the underline (the letter has no such row).
  auto exitUnderlined = [&] {
    std::vector<uint32_t> row = menu.GrabArea(0, exitTop, menu.w, rowHeight);
    for (int y = 0; y < rowHeight; ++y) {
      bool line = true;
      for (int x = textLeft + e.cx; x < textLeft + ex.cx - 1 && line; ++x)
        line = row.size() == (size_t)(menu.w * rowHeight) && row[(size_t)(y * menu.w + x)] == text;
      if (line) return true;
    }
    return false;
  };

  ASSERT_TRUE(openMenu()) << "no menu is shown";
  EXPECT_FALSE(exitUnderlined()) << "underlined with the setting off";
  ASSERT_TRUE(closeMenu());

  ASSERT_EQ(0, Simhost("reg set 'HKCU\\Control Panel\\Desktop' UserPreferencesMask REG_BINARY BE1E078012000000"));
  ASSERT_TRUE(openMenu()) << "no menu is shown with the setting on";
  EXPECT_TRUE(exitUnderlined()) << "not underlined with the setting on";
  EXPECT_TRUE(menu.Save("tray-menu-underlined-x11"));
  // The notification item is enabled once the adapter view has found the user may change it.
  auto enableDrawnEnabled = [&] {
    std::vector<uint32_t> row = menu.GrabArea(textLeft, enableTop, e.cx, rowHeight);
    return std::find(row.begin(), row.end(), text) != row.end();
  };
  ASSERT_TRUE(wdtest::WaitUntil(
      [&] {
        if (enableDrawnEnabled()) return true;
        if (closeMenu()) openMenu();  // a look at the menu opened again
        return false;
      },
      30000))
      << "the notification item stays greyed";

  const std::string key = std::string(wdtest::kSeededDriverKey) + "\\Profile";
  auto notification = [&] {
    return wdtest::SimhostOutput(m_root, "reg query " + wdtest::ShellQuote(key) + " EnableInternetConnection");
  };
  const std::string before = notification();
  ASSERT_TRUE(run.Keys("key e"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !menuShown(); }, 10000)) << "E left the menu open";
  EXPECT_TRUE(wdtest::WaitUntil([&] { return notification() != before; }, 10000)) << before;

  ASSERT_TRUE(openMenu()) << "no menu is shown the second time";
  ASSERT_TRUE(run.Keys("key x"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !run.ProgramRuns(); }, 20000)) << "X did not end the program";
}
