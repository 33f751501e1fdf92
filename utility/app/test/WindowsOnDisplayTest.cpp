// The real wavedesk under Xvfb and openbox: the windows it shows reach the screen and come back
// from where the desktop put them. Without an adapter both start-up notices are on the screen
// with the keyboard, the program then waits with nothing shown and an arrival brings its tray
// icon. A main window iconified by the window manager (what a taskbar does) comes back, on
// top of another program's window, from the tray icon and from a second start.
#include <algorithm>
#include <cstdlib>
#include <thread>

#include "utility/app/test/MainDlgOnDisplay.h"

namespace {

const char kTitle[] = "^KORVANE KR740D Airminder$";
const char kNotInserted[] = "^Wireless Airminder$";
// The stand-in of the tray icon in the screen's corner (no system tray runs here).
const int kTrayX = 1024 - 28 + 13, kTrayY = 768 - 28 + 13;

class WindowsOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  void SetUp() override {
    if (!wdtest::CProgramOnDisplay::ToolsPresent() || !x11test::OnPath("xprop"))
      GTEST_SKIP() << "xdotool or xprop is missing";
    wdtest::CMainDlgOnDisplay::SetUp();
    if (!StartDesktop()) GTEST_SKIP() << "no display or window manager";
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
};

// No adapter: "WLanGetFirstAdapter failed!" and then the "not inserted" notice, each shown on
// the screen with the keyboard (Enter answers it); then no window and no tray icon
// until the adapter is plugged in, which brings the tray icon. A second start meanwhile shows
// the notice again, in front.
TEST_F(WindowsOnDisplay, WithoutAnAdapterBothNoticesReachTheScreenAndAnArrivalBringsTheTrayIcon) {
  const int kNoticeDeadlineMs = 20000;
  ASSERT_EQ(0, Simhost(std::string("device unplug ") + wdtest::kSeededIndex));
  ASSERT_TRUE(run.StartProgram(m_root));
  // The first notice has no caption: it is found as the one dialog shown.
  const struct {
    std::string search;
    const char* snapshot;
  } notices[] = {{"--class '^#32770$'", "no-adapter-enumeration-box-x11"},
                 {std::string("--name '") + kNotInserted + "'", "no-adapter-not-inserted-box-x11"}};
  for (const auto& notice : notices) {
    const std::string& search = notice.search;
    SCOPED_TRACE(search);
    std::string box;
    // Long enough for a sanitizer build on a busy machine: what this catches is a box never shown.
    ASSERT_TRUE(wdtest::WaitUntil([&] { return !(box = Shown(search)).empty(); }, kNoticeDeadlineMs))
        << "no notice on the screen; the program " << (run.ProgramRuns() ? "runs" : "ended");
    wdtest::CProgramOnDisplay view = ViewOf(box);
    ASSERT_GT(view.w, 0);
    EXPECT_TRUE(wdtest::WaitUntil([&] { return AboveWithKeyboard(box); }, kNoticeDeadlineMs))
        << "the notice has no keyboard";
    EXPECT_TRUE(view.Settle(5000));
    EXPECT_GT(FaceShare(view), 0.5) << "the notice is not what the screen shows there";
    EXPECT_TRUE(view.Save(notice.snapshot));
    ASSERT_TRUE(run.Keys("key Return"));
    EXPECT_TRUE(wdtest::WaitUntil([&] { return !Viewable(box); }, 10000)) << "Enter did not answer it";
  }
  // Nothing may show now: a pause gives a window that should not come the time to appear.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(run.ProgramRuns()) << "the program must wait for an adapter";
  EXPECT_EQ("", Shown("--class '^#32770$'")) << "a window is shown without an adapter";
  EXPECT_EQ("", Shown("--name '^tray$'")) << "a tray icon is shown without an adapter";
  // A second start while it waits brings the notice to the front again, over another
  // program's window that has the keyboard.
  if (x11test::OnPath("xlogo")) {
    x11test::CChild other;
    ASSERT_TRUE(other.Start({"xlogo", "-geometry", "980x700+0+0"}, run.display, false));
    std::string logo;
    ASSERT_TRUE(wdtest::WaitUntil([&] { return AboveWithKeyboard(logo = Shown("--class '^XLogo$'")); }, 20000));
    ASSERT_TRUE(run.StartSecondCopy()) << "the second copy did not end";
    std::string box;
    ASSERT_TRUE(wdtest::WaitUntil([&] { return !(box = Shown(std::string("--name '") + kNotInserted + "'")).empty(); },
                                  kNoticeDeadlineMs))
        << "a second start showed no notice";
    EXPECT_TRUE(wdtest::WaitUntil([&] { return AboveWithKeyboard(box, logo); }, kNoticeDeadlineMs))
        << "the notice is not in front";
    ASSERT_TRUE(run.Keys("key Return"));
    EXPECT_TRUE(wdtest::WaitUntil([&] { return !Viewable(box); }, 10000)) << "Enter did not answer it";
  }
  ASSERT_EQ(0, Simhost(std::string("device plug ") + wdtest::kSeededIndex));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !Shown("--name '^tray$'").empty(); }, 30000))
      << "the arrival brought no tray icon";
  EXPECT_TRUE(run.StopProgram()) << "the program did not end";
}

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
