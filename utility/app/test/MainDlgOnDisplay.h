// The fixture of the utility's display tests: the program run headless (the main dialog's
// fixture, or one built on it) to measure where to click and how things look, and the real
// program on a display of its own (run) to do it. Without xdotool the test is skipped.
//
//   class SurveyOnDisplay : public wdtest::CMainDlgOnDisplay { ... };
//   class ChipsOnDisplay : public wdtest::COnDisplayOf<wdtest::CSettingsPageFixture> { ... };
#pragma once
#include <string>
#include <vector>

#include "utility/app/test/MainDlgFixture.h"
#include "utility/app/test/ProgramOnDisplay.h"
#include "utility/app/test/StripPixels.h"

namespace wdtest {

template <class Headless>
class COnDisplayOf : public Headless {
 protected:
  void SetUp() override {
    if (!CProgramOnDisplay::ToolsPresent()) GTEST_SKIP() << "xdotool is missing";
    Headless::SetUp();
  }
  // Xvfb and openbox.
  bool StartDesktop() { return run.StartDisplay() && run.StartWindowManager(); }

  // A point of a window of the headless run, from the main window's top-left corner.
  POINT FromMain(HWND hwnd, POINT client) const { return FromMainWindow(hwnd, client, this->Main()); }
  POINT CentreOf(HWND hwnd) const {
    RECT r;
    GetClientRect(hwnd, &r);
    return FromMain(hwnd, {r.right / 2, r.bottom / 2});
  }
  // A window's client area from the main window's top-left corner; only its left part when
  // a width is given.
  RECT RectOf(HWND hwnd, int width = -1) const {
    RECT r;
    GetClientRect(hwnd, &r);
    POINT corner = FromMain(hwnd, {0, 0});
    return {corner.x, corner.y, corner.x + (width < 0 ? r.right : width), corner.y + r.bottom};
  }

  // The headless run's tab as a click on it chooses it.
  void SelectTab(int index) {
    HWND tab = this->Control(IDC_MAIN_TAB);
    SendMessageA(tab, TCM_SETCURSEL, (WPARAM)index, 0);
    NMHDR nm = {tab, (UINT_PTR)IDC_MAIN_TAB, (UINT)TCN_SELCHANGE};
    SendMessageA(this->Main(), WM_NOTIFY, IDC_MAIN_TAB, (LPARAM)&nm);
    this->ui.PumpUntilIdle();
  }

  // A click or keys on the real program, then the wait for its window to show what they did.
  void ClickAndSettle(POINT p) {
    std::vector<uint32_t> before = run.Grab();
    ASSERT_TRUE(run.Click(p));
    run.SettleAfter(before, 300);
  }
  void KeysAndSettle(const std::string& args) {
    std::vector<uint32_t> before = run.Grab();
    ASSERT_TRUE(run.Keys(args));
    run.SettleAfter(before, 300);
  }

  CProgramOnDisplay run;
};

using CMainDlgOnDisplay = COnDisplayOf<CMainDlgFixture>;

}  // namespace wdtest
