// The demo program on a desktop as users have it: Xvfb at 1280x1024 under openbox (and, where
// the platform's own part differs, with no window manager), driven by xdotool with real
// pointer and key events. The screen and work area the program reports, the tray menu's
// place and its clicks, a window resized after it showed, the keyboard without a click, Alt
// after a focus change, and owned windows kept above their disabled owner. Skips when
// xdotool, xwininfo, xprop or openbox is missing; every wait is bounded and every process
// ends here.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/x11/tests/x11_child.h"
#include "platform/ui/x11/tests/x11_display.h"
#include "tests/support/wait.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
using namespace x11test;

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

struct CGeometry {
  int x = -1, y = -1, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class DesktopTest : public ::testing::Test {
 protected:
  virtual bool WithWindowManager() const { return true; }

  void SetUp() override {
    if (!OnPath("xdotool") || !OnPath("xwininfo") || !OnPath("xprop"))
      GTEST_SKIP() << "xdotool, xwininfo or xprop is not installed";
    ASSERT_TRUE(screen.StartConnected(1280, 1024, &dpy));
    display = screen.Name();
    if (WithWindowManager() && !screen.StartWindowManager()) GTEST_SKIP() << "openbox is not installed";
  }
  ~DesktopTest() override { demo.Stop(); }

  void StartDemo(const std::string& mode) {
    ASSERT_TRUE(demo.Start({std::string(WD_BINARY_DIR) + "/tests/ui_x11_demo", mode}, display, true));
  }
  // The demo's next line that starts with the prefix (others are skipped), or "".
  std::string Next(const std::string& prefix, int ms = 15000) {
    std::string line;
    while (demo.ReadLine(&line, ms))
      if (line.compare(0, prefix.size(), prefix) == 0) return line;
    return "";
  }
  std::vector<int> Numbers(const std::string& line) {
    std::vector<int> out;
    for (const char* p = line.c_str(); *p;) {
      char* end = nullptr;
      long v = strtol(p, &end, 10);
      if (end != p && (p == line.c_str() || p[-1] == ' ')) {
        out.push_back((int)v);
        p = end;
      } else {
        ++p;
      }
    }
    return out;
  }

  bool Tool(const std::string& args) { return RunOnDisplay(display, "xdotool " + args) == 0; }
  std::string WindowNamed(const std::string& pattern, const char* by = "--name") {
    std::string id;
    wdtest::WaitUntil(
        [&] {
          id = OutputOnDisplay(display, std::string("xdotool search --onlyvisible ") + by + " '" + pattern + "'");
          id = id.substr(0, id.find('\n'));
          return !id.empty();
        },
        10000);
    return id;
  }
  // xwininfo's account of the window: its place on the screen and its size.
  CGeometry Geometry(const std::string& id) {
    std::string info = OutputOnDisplay(display, "xwininfo -id " + id);
    auto field = [&](const char* name) {
      size_t p = info.find(name);
      return p == std::string::npos ? -1 : atoi(info.c_str() + p + strlen(name));
    };
    return CGeometry{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                     field("Height:")};
  }
  uint32_t Pixel(int x, int y) const {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    uint32_t v = img ? (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
    if (img) XDestroyImage(img);
    return v;
  }
  bool WaitPixel(int x, int y, uint32_t want, int ms = 10000) {
    return wdtest::WaitUntil([&] { return Pixel(x, y) == want; }, ms);
  }
  // A part of the screen as a PNG in the build tree.
  bool Snapshot(const std::string& name, CGeometry g) {
    g.w = std::min(g.w, 1280 - std::max(g.x, 0)) + std::min(g.x, 0);
    g.h = std::min(g.h, 1024 - std::max(g.y, 0)) + std::min(g.y, 0);
    g.x = std::max(g.x, 0);
    g.y = std::max(g.y, 0);
    if (g.w <= 0 || g.h <= 0) return false;
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), g.x, g.y, (unsigned)g.w, (unsigned)g.h, AllPlanes, ZPixmap);
    if (!img) return false;
    std::vector<uint32_t> pixels((size_t)g.w * (size_t)g.h);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        pixels[(size_t)y * (size_t)g.w + (size_t)x] = (uint32_t)XGetPixel(img, x, y) & 0xFFFFFF;
    XDestroyImage(img);
    return sim::PngWrite(std::string(WD_BINARY_DIR) + "/" + name + ".png", g.w, g.h, pixels);
  }
  bool DemoAlive() { return demo.pid > 0 && kill(demo.pid, 0) == 0 && waitpid(demo.pid, nullptr, WNOHANG) == 0; }

  // A panel along the screen's bottom edge, as a desktop's taskbar: a dock window that keeps
  // its 40 pixels out of the work area the manager announces.
  // The height of the work area the manager announces, 0 before it has.
  long WorkAreaHeight() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long h = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_WORKAREA", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count >= 4)
      h = ((long*)data)[3];
    if (data) XFree(data);
    return h;
  }

  void AddBottomPanel() {
    Window panel = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 984, 1280, 40, 0, 0, 0x404040);
    Atom dock = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(dpy, panel, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&dock, 1);
    long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1279};
    XChangeProperty(dpy, panel, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)strut, 12);
    XChangeProperty(dpy, panel, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)strut, 4);
    XMapWindow(dpy, panel);
    XSync(dpy, False);
    if (wdtest::WaitUntil([&] { return WorkAreaHeight() == 984; }, 20000)) return;
    FAIL() << "the window manager did not leave the panel out of the work area: "
           << OutputOnDisplay(display, "xprop -root _NET_WORKAREA")
           << OutputOnDisplay(display, "xwininfo -root -children");
  }

  CTestDisplay screen;
  CChild demo;
  std::string display;
  Display* dpy = nullptr;
};

// The same checks with openbox and with no window manager (where the platform alone raises
// and focuses).
class DesktopEitherTest : public DesktopTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithWindowManager() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Desktop, DesktopEitherTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Openbox" : "NoManager"; });

TEST_F(DesktopTest, MetricsReportTheXScreenAndTheTrayIconSitsInItsWorkArea) {
  AddBottomPanel();
  StartDemo("tray");
  EXPECT_EQ(Numbers(Next("screen")), (std::vector<int>{1280, 1024}));
  EXPECT_EQ(Numbers(Next("work")), (std::vector<int>{0, 0, 1280, 984}));
  EXPECT_EQ(Numbers(Next("monitor")), (std::vector<int>{0, 0, 1280, 1024}));
  EXPECT_EQ(Numbers(Next("monitorwork")), (std::vector<int>{0, 0, 1280, 984}));
  // The icon's stand-in at the work area's bottom-right corner, above the panel.
  std::vector<int> icon = Numbers(Next("icon"));
  ASSERT_EQ(icon, (std::vector<int>{1280 - 28, 984 - 28, 1280 - 2, 984 - 2}));
  EXPECT_TRUE(WaitPixel(icon[0] + 13, icon[1] + 13, 0xFF0000)) << "the icon is not drawn there";
}

// A right click on the tray icon, as the utility opens its menu (centred at the pointer):
// the menu opens above the icon, beside the point and not over it; the button's release on
// the icon chooses nothing and leaves it open; Escape closes it; the program still runs. The
// check mark is a tick, and resting on the icon shows its tip. A real choice still works.
TEST_F(DesktopTest, TrayMenuOpensBesideThePointAndAReleaseChoosesNothing) {
  StartDemo("tray");
  std::vector<int> icon = Numbers(Next("icon"));
  ASSERT_EQ(icon.size(), 4u);
  const int px = icon[0] + 13, py = icon[1] + 13;
  ASSERT_TRUE(WaitPixel(px, py, 0xFF0000)) << "the icon is not drawn";

  ASSERT_TRUE(Tool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " mousedown 3"));
  EXPECT_EQ(Numbers(Next("menu at")), (std::vector<int>{px, py}));
  std::string menuId = WindowNamed("^#32768$", "--class");
  ASSERT_FALSE(menuId.empty()) << "no menu is shown";
  CGeometry menu = Geometry(menuId);
  EXPECT_EQ(menu.y + menu.h, py) << "not above the point";
  EXPECT_FALSE(menu.Contains(px, py));
  EXPECT_GE(menu.x, 0);
  EXPECT_LE(menu.x + menu.w, 1280);
  EXPECT_EQ(menu.x, 1280 - menu.w) << "centred on the point, pushed onto the screen";
  const uint32_t face = Rgb(GetSysColor(COLOR_MENU)), ink = Rgb(GetSysColor(COLOR_MENUTEXT));
  ASSERT_TRUE(WaitPixel(menu.x + menu.w / 2, menu.y + 4, face)) << "the menu is not drawn";

  ASSERT_TRUE(Tool("mouseup 3"));
  // What must not happen has no event to wait on: a pause for a wrong close to show.
  poll(nullptr, 0, 700);
  EXPECT_TRUE(DemoAlive());
  EXPECT_FALSE(WindowNamed("^#32768$", "--class").empty()) << "the release closed the menu";
  // The first item's check mark: a tick 7 pixels square, not a filled box.
  const int cx = menu.x + 2 + 6, cy = menu.y + 2 + 9 - 3;
  EXPECT_EQ(Pixel(cx, cy + 2), ink);
  EXPECT_EQ(Pixel(cx + 2, cy + 6), ink);
  EXPECT_EQ(Pixel(cx + 6, cy), ink);
  EXPECT_EQ(Pixel(cx, cy), face);
  EXPECT_EQ(Pixel(cx + 6, cy + 6), face);
  EXPECT_TRUE(Snapshot("x11_tray_menu", CGeometry{menu.x - 20, menu.y - 20, menu.w + 40, 1024 - menu.y + 20}));

  ASSERT_TRUE(Tool("key Escape"));
  EXPECT_EQ(Next("menu closed"), "menu closed 0");
  EXPECT_TRUE(DemoAlive());

  // The tip, once the pointer rests on the icon. The pointer leaves first and rests away a
  // moment, so that its return is an arrival and not a motion within the icon.
  ASSERT_TRUE(Tool("mousemove 600 500 sleep 0.3 mousemove " + std::to_string(px) + " " + std::to_string(py)));
  std::string tipId = WindowNamed("^WdTrayTip$", "--class");
  ASSERT_FALSE(tipId.empty()) << "no tip shows";
  CGeometry tip = Geometry(tipId);
  EXPECT_TRUE(WaitPixel(tip.x + 2, tip.y + 2, Rgb(GetSysColor(COLOR_INFOBK))));
  EXPECT_FALSE(tip.Contains(px, py)) << "the tip covers the pointer";
  EXPECT_TRUE(Snapshot("x11_tray_tip", CGeometry{tip.x - 20, std::min(tip.y, icon[1]) - 20, 1280 - tip.x + 20,
                                                 std::max(tip.y + tip.h, icon[3]) - std::min(tip.y, icon[1]) + 40}));
  ASSERT_TRUE(Tool("mousemove 600 500"));
  wdtest::WaitUntil([&] { return WindowNamed("^WdTrayTip$", "--class").empty(); }, 5000);

  // Chosen for real: open, release once the menu shows, then a click on "Exit" (the second item).
  ASSERT_TRUE(Tool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " mousedown 3"));
  ASSERT_FALSE(Next("menu at").empty());
  menuId = WindowNamed("^#32768$", "--class");
  ASSERT_FALSE(menuId.empty());
  menu = Geometry(menuId);
  ASSERT_TRUE(WaitPixel(menu.x + menu.w / 2, menu.y + 4, face));
  ASSERT_TRUE(Tool("mouseup 3"));
  ASSERT_TRUE(Tool("mousemove " + std::to_string(menu.x + menu.w / 2) + " " + std::to_string(menu.y + 2 + 18 + 9) +
                   " click 1"));
  EXPECT_EQ(Next("chosen"), "chosen 2");
  int status = 0;
  EXPECT_TRUE(demo.WaitExit(10000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A fixed-size window that shrinks after it shows, then moves and grows: the X window follows
// each change, and the size hints name the new size as both least and greatest.
TEST_F(DesktopTest, AWindowResizedAfterItShowsIsResizedOnTheScreen) {
  StartDemo("shrink");
  ASSERT_FALSE(Next("shown").empty());
  std::string id = WindowNamed("^Shrink$");
  ASSERT_FALSE(id.empty());
  const uint32_t blue = 0x0000C8;
  ASSERT_TRUE(WaitPixel(20 + 150, 20 + 250, blue)) << "the window is not shown";
  ASSERT_FALSE(Next("shrunk").empty());
  CGeometry g;
  wdtest::WaitUntil([&] { return (g = Geometry(id)).h == 180; }, 10000);
  EXPECT_EQ(g.h, 180);
  EXPECT_EQ(g.w, 300);
  std::string hints = OutputOnDisplay(display, "xprop -id " + id + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 300 by 180"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified maximum size: 300 by 180"), std::string::npos) << hints;
  // No band of the old, taller window is left below it.
  wdtest::WaitUntil([&] { return Pixel(20 + 150, 20 + 250) != blue; }, 5000);
  EXPECT_NE(Pixel(20 + 150, 20 + 250), blue);
  EXPECT_TRUE(Snapshot("x11_shrunk", CGeometry{0, 0, 400, 400}));

  ASSERT_FALSE(Next("moved").empty());
  wdtest::WaitUntil([&] { return (g = Geometry(id)).h == 220; }, 10000);
  EXPECT_EQ(g.x, 60);
  EXPECT_EQ(g.y, 40);
  EXPECT_EQ(g.w, 320);
  EXPECT_EQ(g.h, 220);
}

// The manager iconifies the window (a taskbar's click): the program finds it minimised, and
// its ShowWindow(SW_RESTORE) alone puts it back on the screen, Normal. The manager's own
// restore (the taskbar again) tells the program too.
TEST_F(DesktopTest, AWindowTheManagerIconifiedIsRestoredByTheProgramOrByTheManager) {
  StartDemo("iconify");
  ASSERT_FALSE(Next("ready").empty());
  std::string id = WindowNamed("^Iconify$");
  ASSERT_FALSE(id.empty());
  auto wmState = [&] {
    std::string out = OutputOnDisplay(display, "xprop -id " + id + " WM_STATE");
    size_t at = out.find("window state: ");
    return at == std::string::npos ? std::string() : out.substr(at + 14, out.find('\n', at) - at - 14);
  };
  auto waitState = [&](const std::string& want) { return wdtest::WaitUntil([&] { return wmState() == want; }, 10000); };
  ASSERT_TRUE(WaitPixel(20 + 150, 20 + 100, 0x0078C8)) << "the window is not shown";
  ASSERT_TRUE(Tool("windowminimize " + id));
  EXPECT_EQ(Next("minimised", 10000), "minimised 1") << "the program does not know it is minimised";
  EXPECT_FALSE(Next("restoring", 10000).empty());
  EXPECT_EQ(Next("restored", 10000), "restored 0");
  EXPECT_TRUE(waitState("Normal")) << "WM_STATE " << wmState();
  EXPECT_TRUE(WaitPixel(20 + 150, 20 + 100, 0x0078C8)) << "restored, but not on the screen";

  ASSERT_TRUE(Tool("windowminimize " + id));
  EXPECT_EQ(Next("minimised", 10000), "minimised 2");
  ASSERT_TRUE(waitState("Iconic"));
  ASSERT_TRUE(Tool("windowactivate " + id));
  EXPECT_EQ(Next("restored", 10000), "restored 0") << "the manager's restore did not reach the program";
  EXPECT_TRUE(waitState("Normal")) << "WM_STATE " << wmState();
  EXPECT_TRUE(WaitPixel(20 + 150, 20 + 100, 0x0078C8));
}

// A window the program shows active takes the keys at once, with no click; after the
// keyboard went to another window while Alt was held and came back, Alt is not held.
TEST_P(DesktopEitherTest, KeysReachTheActiveWindowWithoutAClickAndAltIsNotLeftHeld) {
  // Another program's window, which has the keyboard first.
  Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 700, 100, 200, 200, 0, 0, 0x808080);
  XStoreName(dpy, other, "Other");
  XMapWindow(dpy, other);
  XSync(dpy, False);
  std::string otherId = WindowNamed("^Other$");
  ASSERT_FALSE(otherId.empty());
  ASSERT_TRUE(Tool("windowfocus --sync " + otherId));

  StartDemo("focus");
  ASSERT_FALSE(Next("ready").empty());
  std::string id = WindowNamed("^Focus$");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitPixel(20 + 150, 20 + 150, 0x00A000)) << "the window is not shown";
  ASSERT_TRUE(Tool("mousemove 900 900"));  // away from it: no window manager's focus follows the pointer
  poll(nullptr, 0, 500);                   // time for a focus that wrongly follows it to move
  ASSERT_TRUE(Tool("key a"));
  EXPECT_EQ(Next("keydown", 5000), "keydown 65");
  EXPECT_EQ(Next("char", 5000), "char 97");

  // Alt down here, the keyboard to the other program's window, Alt up there, and back.
  ASSERT_TRUE(Tool("keydown alt"));
  EXPECT_EQ(Next("syskeydown", 5000), "syskeydown 18");
  ASSERT_TRUE(Tool("windowfocus --sync " + otherId));
  EXPECT_EQ(Next("activate", 5000), "activate 0");
  ASSERT_TRUE(Tool("keyup alt"));
  ASSERT_TRUE(Tool("windowfocus --sync " + id));
  EXPECT_EQ(Next("activate", 5000), "activate 1");
  ASSERT_TRUE(Tool("key b"));
  std::string key = Next("keydown", 5000);
  EXPECT_EQ(key, "keydown 66") << "Alt is still believed held";
  EXPECT_EQ(Next("char", 5000), "char 98");
}

// An owned window is transient for its owner; a click on the owner, disabled by its modal
// dialog, brings the dialog to the front and gives it the keyboard (Escape closes it). A
// message box is transient for its owner too.
TEST_P(DesktopEitherTest, OwnedWindowsAreTransientAndAClickOnTheirDisabledOwnerBringsThemUp) {
  StartDemo("modal");
  ASSERT_FALSE(Next("modal open").empty());
  std::string owner = WindowNamed("^Owner$"), modal = WindowNamed("^Modal$");
  ASSERT_FALSE(owner.empty());
  ASSERT_FALSE(modal.empty());
  std::string transient = OutputOnDisplay(display, "xprop -id " + modal + " WM_TRANSIENT_FOR");
  char expected[64];
  snprintf(expected, sizeof(expected), "window id # 0x%lx", strtoul(owner.c_str(), nullptr, 10));
  EXPECT_NE(transient.find(expected), std::string::npos) << transient;

  CGeometry m = Geometry(modal);
  const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE)), red = 0xC80000;
  ASSERT_TRUE(WaitPixel(m.x + m.w / 2, m.y + 30, face)) << "the dialog is not shown";
  ASSERT_TRUE(WaitPixel(40, 200, red)) << "the owner is not shown";
  ASSERT_TRUE(Tool("mousemove 40 200 click 1"));
  poll(nullptr, 0, 700);  // time for a wrong raise of the owner to show
  EXPECT_TRUE(WaitPixel(m.x + m.w / 2, m.y + 30, face)) << "the owner came over its dialog";
  EXPECT_TRUE(Snapshot(std::string("x11_modal_") + (GetParam() ? "openbox" : "nomanager"), CGeometry{0, 0, 500, 400}));
  ASSERT_TRUE(Tool("key Escape"));
  EXPECT_EQ(Next("modal ", 5000), "modal 2");

  ASSERT_FALSE(Next("box open").empty());
  std::string box = WindowNamed("^Box$");
  ASSERT_FALSE(box.empty());
  transient = OutputOnDisplay(display, "xprop -id " + box + " WM_TRANSIENT_FOR");
  EXPECT_NE(transient.find(expected), std::string::npos) << transient;
  ASSERT_TRUE(Tool("key Return"));
  EXPECT_EQ(Next("box ", 5000), "box 1");
}

}  // namespace
