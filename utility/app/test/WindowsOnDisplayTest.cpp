// The real wavedesk under Xvfb and openbox: the windows it shows come back from where the
// desktop put them. A main window iconified by the window manager (what a taskbar does) comes
// back, on top of another program's window, from the tray icon and from a second start.
#include <algorithm>
#include <cstdlib>
#include <thread>

#include "utility/app/test/ProgramOnDisplay.h"

namespace {

const char kTitle[] = "^KORVANE KR740D Airminder$";
// The stand-in of the tray icon in the screen's corner (no system tray runs here).
const int kTrayX = 1024 - 28 + 13, kTrayY = 768 - 28 + 13;

class WindowsOnDisplay : public wdtest::CMainDlgFixture {
 protected:
  void SetUp() override {
    if (!wdtest::CProgramOnDisplay::ToolsPresent() || !x11test::OnPath("xprop"))
      GTEST_SKIP() << "Xvfb, xdotool or xprop is missing";
    CMainDlgFixture::SetUp();
    if (!run.StartDisplay() || !run.StartWindowManager()) GTEST_SKIP() << "no display or window manager";
  }

  // The first shown window that xdotool's search words find, or "".
  std::string Shown(const std::string& search) const {
    std::string id = run.Output("xdotool search --onlyvisible " + search);
    return id.substr(0, id.find('\n'));
  }
  bool Viewable(const std::string& id) const {
    return run.Output("xwininfo -id " + id).find("IsViewable") != std::string::npos;
  }
  std::string WmState(const std::string& id) const {
    std::string out = run.Output("xprop -id " + id + " WM_STATE");
    size_t at = out.find("window state: ");
    return at == std::string::npos ? "" : out.substr(at + 14, out.find('\n', at) - at - 14);
  }
  // The window is above the other (in the manager's stacking order, bottom first; docks such
  // as the tray icon's stand-in stay above both) and has the keyboard. Without another window,
  // only the keyboard counts.
  bool AboveWithKeyboard(const std::string& id, const std::string& other = "") const {
    std::vector<long> stacking;
    std::string list = run.Output("xprop -root _NET_CLIENT_LIST_STACKING");
    for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
      stacking.push_back(strtol(list.c_str() + at, nullptr, 16));
    auto place = [&](const std::string& w) {
      return std::find(stacking.begin(), stacking.end(), atol(w.c_str())) - stacking.begin();
    };
    bool above = other.empty() || (place(id) < (long)stacking.size() && place(id) > place(other));
    return !id.empty() && above && atol(run.Output("xdotool getwindowfocus").c_str()) == atol(id.c_str());
  }
  // How much of the window's place on the screen shows the dialog face: covered by another
  // window, or not drawn, it is little.
  double FaceShare(const wdtest::CProgramOnDisplay& view) const {
    std::vector<uint32_t> pixels = view.Grab();
    if (pixels.empty()) return 0;
    uint32_t face = wdtest::XPixelOf(GetSysColor(COLOR_3DFACE));
    return (double)std::count(pixels.begin(), pixels.end(), face) / (double)pixels.size();
  }
  // A view of a window found by its id, at its place.
  wdtest::CProgramOnDisplay ViewOf(const std::string& id) const {
    wdtest::CProgramOnDisplay view;
    view.display = run.display;
    view.window = id;
    view.ReadGeometry();
    return view;
  }

  wdtest::CProgramOnDisplay run;
};

// Iconified by the window manager, the main window comes back Normal and on top of another
// program's window (which had the keyboard) by a tray click, a tray double click and a second
// start.
TEST_F(WindowsOnDisplay, AWindowIconifiedByTheDesktopComesBackFromTheTrayAndASecondStart) {
  if (!x11test::OnPath("xlogo")) GTEST_SKIP() << "xlogo is missing";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow(kTitle)) << "the main window did not show";
  ASSERT_TRUE(run.Settle(10000));
  // Another program's window over the whole screen but the tray's corner, with the keyboard.
  x11test::CChild other;
  ASSERT_TRUE(other.Start({"xlogo", "-geometry", "980x700+0+0"}, run.display, false));
  std::string logo;
  ASSERT_TRUE(wdtest::WaitUntil([&] { return !(logo = Shown("--class '^XLogo$'")).empty(); }, 20000));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return AboveWithKeyboard(logo, run.window); }, 20000));
  const struct {
    const char* way;
    std::string action;  // an xdotool command, or "" for a second start
  } ways[] = {
      {"tray click", "mousemove " + std::to_string(kTrayX) + " " + std::to_string(kTrayY) + " click 1"},
      {"tray double click",
       "mousemove " + std::to_string(kTrayX) + " " + std::to_string(kTrayY) + " click --repeat 2 --delay 80 1"},
      {"second start", ""},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ASSERT_TRUE(run.Keys("windowminimize " + run.window));
    ASSERT_TRUE(wdtest::WaitUntil([&] { return WmState(run.window) == "Iconic"; }, 10000));
    if (w.action.empty()) {
      ASSERT_TRUE(run.StartSecondCopy()) << "the second copy did not end";
    } else {
      ASSERT_TRUE(run.Keys(w.action));
    }
    EXPECT_TRUE(wdtest::WaitUntil([&] { return WmState(run.window) == "Normal"; }, 10000))
        << "WM_STATE " << WmState(run.window);
    EXPECT_TRUE(wdtest::WaitUntil([&] { return AboveWithKeyboard(run.window, logo); }, 10000)) << "not on top";
    ASSERT_TRUE(run.ReadGeometry());
    EXPECT_TRUE(run.Settle(10000));
    EXPECT_GT(FaceShare(run), 0.3) << "the window is not what the screen shows there";
    if (w.action.find("click 1") != std::string::npos) {
      EXPECT_TRUE(run.Save("main-window-restored-from-icon-x11"));
    }
  }
  EXPECT_TRUE(run.StopProgram()) << "the program did not end";
}

}  // namespace
