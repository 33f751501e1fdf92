// The real wavedesk under Xvfb on a seeded machine: a person's moves on the Settings page
// (typed name, SSID and passphrase, the WPA2 type, Save, Apply) connect the adapter to the
// seeded WPA2-PSK network, and the store holds the profile with its secret encoded. Where
// the controls lie in the window is read from the same program run headless first, so the
// clicks follow the template. Under a window manager, the tray icon's menu and the Advanced
// Settings dialog behave as on a desktop. Every wait is bounded and every process is ended.
#include <map>

#include "utility/app/test/MainDlgOnDisplay.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

class SettingsProgramOnDisplay : public wdtest::COnDisplayOf<wdtest::CSettingsPageFixture> {
 protected:
  // Where to click each control: a point near its top-left corner, relative to the main
  // window's top-left, measured on the headless run.
  void MeasureControls(std::initializer_list<int> ids) {
    RECT main;
    GetWindowRect(Main(), &main);
    for (int id : ids) {
      HWND h = Control(id);
      ASSERT_NE(h, nullptr) << id;
      RECT r;
      GetWindowRect(h, &r);
      int height = r.bottom - r.top;
      at[id] = {r.left - main.left + 8, r.top - main.top + (height > 24 ? 8 : height / 2)};
    }
  }
  // A click or keys, then the wait for the window to show what they did.
  void ClickAt(int id) { ClickAndSettle(at[id]); }

  // A control's rectangle relative to the main window's top-left, measured on the headless run.
  void MeasureAreas(std::initializer_list<int> ids) {
    RECT main;
    GetWindowRect(Main(), &main);
    for (int id : ids) {
      RECT r;
      GetWindowRect(Control(id), &r);
      OffsetRect(&r, -main.left, -main.top);
      area[id] = r;
    }
  }
  // The screen's colour at a point of the main window.
  uint32_t PixelAt(int x, int y) const {
    std::vector<uint32_t> p = run.GrabArea(x, y, 1, 1);
    return p.empty() ? 0 : p[0];
  }

  std::map<int, POINT> at;
  std::map<int, RECT> area;
};

// Under a window manager: choosing WEP enables the key fields, and they look it at once
// (white passphrase edit, black key-size text), not grey until something else repaints them.
TEST_F(SettingsProgramOnDisplay, KeyFieldsEnabledByWepLookEnabled) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  ASSERT_FALSE(Enabled(IDC_WEP_PASSPHRASE)) << "the seeded profile has no WEP: its fields start disabled";
  MeasureControls({IDC_SECURITY_WEP});
  MeasureAreas({IDC_WEP_PASSPHRASE, IDC_KEY_SIZE});
  Stop();

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox is missing or did not start";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  const RECT edit = area[IDC_WEP_PASSPHRASE], size = area[IDC_KEY_SIZE];
  const uint32_t face = wdtest::XPixelOf(GetSysColor(COLOR_3DFACE)),
                 white = wdtest::XPixelOf(GetSysColor(COLOR_WINDOW));
  auto editBlank = [&] { return PixelAt(edit.right - 6, (edit.top + edit.bottom) / 2); };
  // Dark ink in the key-size list's text (grey text never is this dark).
  auto sizeInk = [&] {
    int n = 0;
    for (uint32_t c :
         run.GrabArea(size.left + 3, size.top + 3, (size.right - size.left) / 2, size.bottom - size.top - 6))
      n += ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
    return n;
  };
  ASSERT_TRUE(wdtest::WaitUntil([&] { return editBlank() == face; }, 20000)) << "the disabled passphrase did not show";
  EXPECT_EQ(sizeInk(), 0);

  ClickAt(IDC_SECURITY_WEP);
  bool repainted = wdtest::WaitUntil([&] { return editBlank() == white && sizeInk() > 0; }, 10000);
  EXPECT_TRUE(run.Save("settings-wep-enabled"));
  EXPECT_TRUE(repainted) << "passphrase " << std::hex << editBlank() << std::dec << ", key-size ink " << sizeInk();
  EXPECT_TRUE(run.StopProgram());
}

// Under a window manager: Enter in the dropped Profile Name list chooses its item and closes
// the list; the main window stays (Enter used to reach the dialog and hide it).
TEST_F(SettingsProgramOnDisplay, EnterInTheDroppedProfileListStaysInTheList) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  MeasureAreas({IDC_PROFILE_COMBO});
  Stop();

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox is missing or did not start";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  run.Settle(800);
  const RECT combo = area[IDC_PROFILE_COMBO];
  // Right of the list's first row text, below the combo: the page's colour while it is closed.
  const int lx = combo.right - 30, ly = combo.bottom + 6;
  const uint32_t closed = PixelAt(lx, ly);
  ASSERT_TRUE(run.Click(POINT{combo.left + 8, (combo.top + combo.bottom) / 2}));    // into the name
  ASSERT_TRUE(run.Click(POINT{combo.right - 10, (combo.top + combo.bottom) / 2}));  // the arrow
  ASSERT_TRUE(wdtest::WaitUntil([&] { return PixelAt(lx, ly) != closed; }, 10000)) << "the list did not drop";
  KeysAndSettle("key Return");
  EXPECT_TRUE(wdtest::WaitUntil([&] { return PixelAt(lx, ly) == closed; }, 10000)) << "Enter left the list open";
  // What must not happen has no condition to wait on: a fixed time for it to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(run.WindowMatching("^KORVANE KR740D Airminder$").empty()) << "Enter hid the main window";
  EXPECT_TRUE(run.Save("settings-profile-enter"));
  EXPECT_TRUE(run.StopProgram());
}

TEST_F(SettingsProgramOnDisplay, TypedWpa2ProfileSavedAndAppliedConnects) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  MeasureControls({IDC_PROFILE_COMBO, IDC_SSID_COMBO, IDC_SECURITY_WPA, IDC_WPA_TYPE, IDC_WPA_PASSPHRASE,
                   IDC_SAVE_PROFILE, IDC_TAB_BUTTON_APPLY});
  Stop();

  ASSERT_TRUE(run.StartDisplay());
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  run.Settle(500);

  ClickAt(IDC_PROFILE_COMBO);
  KeysAndSettle("key ctrl+a BackSpace");
  KeysAndSettle("type --delay 20 Orchard");
  ClickAt(IDC_SSID_COMBO);
  KeysAndSettle("key ctrl+a BackSpace");
  KeysAndSettle("type --delay 20 'Orchard Home'");
  ClickAt(IDC_SECURITY_WPA);
  ClickAt(IDC_WPA_TYPE);
  KeysAndSettle("key Down Return");
  ClickAt(IDC_WPA_PASSPHRASE);
  KeysAndSettle("type --delay 20 orchard-apple-pie");
  EXPECT_TRUE(run.Save("settings-x11"));
  ClickAt(IDC_SAVE_PROFILE);
  ClickAt(IDC_TAB_BUTTON_APPLY);

  EXPECT_TRUE(wdtest::WaitUntil([&] {
    return SimhostOutput("adapter show 0007").find("state: connected") != std::string::npos;
  })) << SimhostOutput("adapter show 0007");
  EXPECT_NE(SimhostOutput("adapter show 0007").find("ssid: Orchard Home"), std::string::npos);
  std::string stored = SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard")));
  EXPECT_NE(stored.find("Orchard Home"), std::string::npos) << stored;
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("orchard-apple-pie"), std::string::npos) << "the secret is stored encoded";

  EXPECT_TRUE(run.StopProgram());
}

// An administrator's Apply restarts the device. When the restarted adapter is not yet
// acceptable as its arrival is read (here its "PnpInstanceID" is missing until after the
// arrival), the 30 s restart limit reads the adapters again: the window and the tray icon
// stay, and STOP ends the copy. The refill from the empty list used to hide both for good.
TEST_F(SettingsProgramOnDisplay, RestartLimitFindsAnAdapterWhoseArrivalWasMissed) {
  StartOnSettings();
  MeasureControls({IDC_TAB_BUTTON_APPLY});
  Stop();

  const std::string connection = wdtest::ShellQuote(
      std::string("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\") +
      wdtest::kSeededId + "\\Connection");
  const std::string pnp = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
  ASSERT_NE(SimhostOutput("reg query " + connection + " PnpInstanceID").find(pnp), std::string::npos)
      << "the seeded id changed";

  ASSERT_TRUE(run.StartDisplay());
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  run.Settle(500);
  // The "Please wait..." popup's colour, over the window while the restart is pending (the
  // strip has some of it too): the popup adds thousands of such pixels.
  auto popupPixels = [&] {
    int n = 0;
    for (uint32_t c : run.Grab()) n += c == 0x330066;
    return n;
  };
  const int before = popupPixels();
  auto popupShown = [&] { return popupPixels() > before + 5000; };

  ASSERT_EQ(Simhost("reg delete " + connection + " PnpInstanceID"), 0);
  ClickAt(IDC_TAB_BUTTON_APPLY);
  ASSERT_TRUE(wdtest::WaitUntil(popupShown, 20000)) << "the restart's removal did not show the popup";
  // The arrival follows the removal at once; the adapter is acceptable again only after it.
  // Nothing outside the program shows that it has read the arrival, so this is a pause: if
  // the arrival is read only after it, the restart ends by the arrival and the checks below
  // hold all the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  ASSERT_EQ(Simhost("reg set " + connection + " PnpInstanceID REG_SZ " + wdtest::ShellQuote(pnp)), 0);

  ASSERT_TRUE(wdtest::WaitUntil([&] { return !popupShown(); }, 60000)) << "the restart never ended";
  run.Settle(500);
  EXPECT_TRUE(run.Save("restart-limit-rereads"));
  EXPECT_FALSE(run.WindowMatching("^tray$").empty()) << "the tray icon is gone";
  EXPECT_FALSE(run.WindowMatching("^KORVANE KR740D Airminder$").empty()) << "the main window is hidden";
  EXPECT_TRUE(run.StopProgram());
}

// Under openbox: a right click on the tray icon shows its menu and ends nothing, Escape closes
// it; Advanced Settings (from the Settings page) opens above the main window and stays above
// it after a click on the main window, which its dialog has disabled.
TEST_F(SettingsProgramOnDisplay, TrayMenuAndAdvancedSettingsUnderAWindowManager) {
  StartOnSettings();
  MeasureControls({IDC_ADVANCED});
  Stop();

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox did not start";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  const std::string main = run.window;
  run.Settle(500);

  // The tray's stand-in sits at the work area's corner (the whole 1024x768 screen here).
  const int ix = 1024 - 28 + 13, iy = 768 - 28 + 13;
  ASSERT_EQ(run.Run("xdotool mousemove " + std::to_string(ix) + " " + std::to_string(iy) + " click 3"), 0);
  std::string menu;
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] { return !(menu = run.Output("xdotool search --onlyvisible --class '^#32768$'")).empty(); }, 10000))
      << "no menu is shown";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // time for a wrong end to show
  EXPECT_FALSE(run.WindowMatching("^KORVANE KR740D Airminder$").empty()) << "the click ended the program";
  ASSERT_TRUE(run.Keys("key Escape"));
  EXPECT_TRUE(
      wdtest::WaitUntil([&] { return run.Output("xdotool search --onlyvisible --class '^#32768$'").empty(); }, 10000))
      << "Escape did not close the menu";

  ClickAt(IDC_ADVANCED);
  ASSERT_TRUE(run.FindWindow("^Advanced Settings$", 20000)) << "Advanced Settings did not open";
  const std::string dialog = run.window;
  auto above = [&] {
    // The manager's stacking order, bottom first: the dialog after the main window.
    std::string order = run.Output("xprop -root _NET_CLIENT_LIST_STACKING");
    char m[32], d[32];
    snprintf(m, sizeof(m), "0x%lx", strtoul(main.c_str(), nullptr, 10));
    snprintf(d, sizeof(d), "0x%lx", strtoul(dialog.c_str(), nullptr, 10));
    size_t pm = order.find(m), pd = order.find(d);
    return pm != std::string::npos && pd != std::string::npos && pd > pm;
  };
  EXPECT_TRUE(wdtest::WaitUntil(above, 10000)) << run.Output("xprop -root _NET_CLIENT_LIST_STACKING");
  run.Settle(700);
  std::vector<uint32_t> shown = run.Grab();
  EXPECT_TRUE(run.Save("advanced-over-main-x11"));

  // A click on the main window where the dialog does not cover it.
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$"));
  POINT outside = {8, run.h - 8};
  ASSERT_TRUE(run.Click(outside));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // time for a wrong raise to show
  EXPECT_TRUE(above()) << run.Output("xprop -root _NET_CLIENT_LIST_STACKING");
  ASSERT_TRUE(run.FindWindow("^Advanced Settings$"));
  EXPECT_EQ(run.Grab(), shown) << "the dialog is covered";
  EXPECT_TRUE(run.Save("advanced-after-click-x11"));
  // The dialog has the keyboard: Escape closes it.
  ASSERT_TRUE(run.Keys("key Escape"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^Advanced Settings$").empty(); }, 10000));

  EXPECT_TRUE(run.StopProgram()) << "the program did not run to its end";
}

}  // namespace
