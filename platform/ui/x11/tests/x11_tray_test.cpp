// Tray icons under a real X server, with the presenter in this process. A fake system tray
// (our own X connection owning the screen's tray selection) receives the dock request,
// embeds the icon's window and sees it painted, clicked and destroyed; with no tray, or once
// the tray is gone, the icon has its small window at the screen's corner. Skips when xdotool
// is missing.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/ui/shell/shellapi.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/x11/tests/x11_display.h"
#include "platform/ui/x11/x11.h"
#include "tests/support/wait.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
using namespace x11test;

const UINT kTrayMsg = WM_USER + 7;
std::vector<LPARAM>* g_mouse = nullptr;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kTrayMsg && g_mouse) {
    g_mouse->push_back(lp);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class TrayX11Test : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CTestDisplay screen;
  std::string display;
  Display* dpy = nullptr;  // the test's own connection: the fake tray, and the checks
  HWND owner = nullptr;
  HICON icon = nullptr;
  std::vector<LPARAM> mouse;

  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // The size of our screen, so the stand-in's corner is on it.
    ASSERT_TRUE(screen.StartConnected(1024, 768, &dpy));
    display = screen.Name();
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "TrayX11Owner";
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "TrayX11Owner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                            nullptr);
    // A plain red 16x16 icon, to find on the screen.
    std::vector<uint32_t> red(16 * 16, 0xFF0000), clear(16 * 16, 0);
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = CreateBitmap(16, 16, 1, 32, red.data());
    ii.hbmMask = CreateBitmap(16, 16, 1, 1, clear.data());
    icon = CreateIconIndirect(&ii);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    g_mouse = &mouse;
    sim::UiSetMenuWindows(true);
  }

  void TearDown() override {
    g_mouse = nullptr;
    // The tray host outlives the test: an icon a failed test left would shift the next one.
    if (owner) {
      NOTIFYICONDATAA d = Data();
      Shell_NotifyIconA(NIM_DELETE, &d);
    }
    sim::UiSetMenuWindows(false);
    sim::UiX11Stop();
    if (owner) DestroyWindow(owner);
    if (icon) DestroyIcon(icon);
    // The connection and Xvfb end as the fixture goes.
  }

  NOTIFYICONDATAA Data() {
    NOTIFYICONDATAA d{};
    d.cbSize = sizeof(d);
    d.hWnd = owner;
    d.uID = 1;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = kTrayMsg;
    d.hIcon = icon;
    strncpy(d.szTip, "Wavedesk", sizeof(d.szTip) - 1);
    return d;
  }

  // Runs this thread's messages: each wait's step, since the presenter delivers through them.
  static void PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }

  // The next event on the connection (the test's by default) for which `want` holds, waiting
  // at most timeoutMs.
  bool NextEvent(XEvent* e, const std::function<bool(const XEvent&)>& want, int timeoutMs, Display* on = nullptr) {
    if (!on) on = dpy;
    return wdtest::WaitUntil(
        [&] {
          while (XPending(on)) {
            XNextEvent(on, e);
            if (want(*e)) return true;
          }
          return false;
        },
        timeoutMs, 50, PumpMessages);
  }

  uint32_t Pixel(int x, int y) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    uint32_t v = img ? (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
    if (img) XDestroyImage(img);
    return v;
  }

  bool Click(int x, int y, int button) {
    CChild click;
    int status = 0;
    return click.Start({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)},
                       display, false) &&
           click.WaitExit(10000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // A fake system tray on the connection: owns the tray selection for screen 0 and offers a
  // 40x40 box at (900, 700) to embed into.
  Window StartTray(Display* on) {
    Window tray = XCreateSimpleWindow(on, DefaultRootWindow(on), 900, 700, 40, 40, 0, 0, 0);
    XSelectInput(on, tray, SubstructureNotifyMask);
    XMapWindow(on, tray);
    Atom selection = XInternAtom(on, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(on, selection, tray, CurrentTime);
    XSync(on, False);
    return XGetSelectionOwner(on, selection) == tray ? tray : 0;
  }

  // The icon window a dock request names (0: no request came).
  Window AwaitDockRequest(Display* on, Window tray) {
    XEvent e{};
    if (!NextEvent(
            &e, [&](const XEvent& x) { return x.type == ClientMessage && x.xclient.window == tray; }, 10000, on))
      return 0;
    EXPECT_EQ(e.xclient.message_type, XInternAtom(on, "_NET_SYSTEM_TRAY_OPCODE", False));
    EXPECT_EQ(e.xclient.format, 32);
    EXPECT_EQ(e.xclient.data.l[1], 0) << "not a dock request";
    return (Window)e.xclient.data.l[2];
  }

  // Embeds the icon as a tray does: into the box, then mapped.
  void Embed(Display* on, Window tray, Window icon) {
    XReparentWindow(on, icon, tray, 2, 2);
    XMapWindow(on, icon);
    XSync(on, False);
  }

  bool Saw(LPARAM mouseMsg) { return std::find(mouse.begin(), mouse.end(), mouseMsg) != mouse.end(); }
};

TEST_F(TrayX11Test, IconIsDockedIntoTheTrayPaintedClickedAndUndockedOnDelete) {
  Window tray = StartTray(dpy);
  ASSERT_NE(tray, 0u);
  ASSERT_TRUE(sim::UiX11Start(display.c_str()));
  NOTIFYICONDATAA d = Data();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  Window iconWin = AwaitDockRequest(dpy, tray);
  ASSERT_NE(iconWin, 0u) << "no dock request reached the tray";

  // The icon speaks embedding version 0 and asks to be mapped, and has not shown itself at
  // the root: mapping is the tray's business.
  Atom info = XInternAtom(dpy, "_XEMBED_INFO", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(dpy, iconWin, info, 0, 2, False, info, &type, &format, &count, &after, &data), Success);
  ASSERT_EQ(format, 32);
  ASSERT_EQ(count, 2u);
  const long* fields = (const long*)data;
  EXPECT_EQ(fields[0], 0);
  EXPECT_EQ(fields[1] & 1, 1) << "the mapped flag is not set";
  XFree(data);
  XWindowAttributes wa{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, iconWin, &wa));
  EXPECT_EQ(wa.map_state, IsUnmapped);

  // Embedded as a tray does it: the icon is drawn inside the tray's box.
  Embed(dpy, tray, iconWin);
  const int ix = 900 + 2 + 1 + 4 + 8, iy = 700 + 2 + 1 + 4 + 8;  // box, border, icon offset, icon centre
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(ix, iy) == 0xFF0000; }, 10000, 50, PumpMessages))
      << "the icon is not drawn in the tray";

  // A right click on it reaches the owner as the callback message.
  ASSERT_TRUE(Click(ix, iy, 3));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Saw(WM_RBUTTONDOWN) && Saw(WM_RBUTTONUP); }, 10000, 50, PumpMessages));

  // Deleting the icon destroys its window, which takes it out of the tray.
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  XEvent e{};
  EXPECT_TRUE(NextEvent(
      &e, [&](const XEvent& x) { return x.type == DestroyNotify && x.xdestroywindow.window == iconWin; }, 10000));
}

TEST_F(TrayX11Test, WhenTheTrayGoesTheDockedIconReturnsToTheCorner) {
  // The tray on a connection of its own, so it can go away as a crashed tray would; the
  // server then hands the icon, which the tray kept in its save-set, back to the root.
  Display* trayDpy = XOpenDisplay(display.c_str());
  ASSERT_NE(trayDpy, nullptr);
  Window tray = StartTray(trayDpy);
  ASSERT_NE(tray, 0u);
  ASSERT_TRUE(sim::UiX11Start(display.c_str()));
  NOTIFYICONDATAA d = Data();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  Window iconWin = AwaitDockRequest(trayDpy, tray);
  ASSERT_NE(iconWin, 0u);
  XAddToSaveSet(trayDpy, iconWin);
  Embed(trayDpy, tray, iconWin);
  XCloseDisplay(trayDpy);

  const int ix = 1024 - 28 + 1 + 4 + 8, iy = 768 - 28 + 1 + 4 + 8;
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(ix, iy) == 0xFF0000; }, 10000, 50, PumpMessages))
      << "the icon is not back at the corner";
  ASSERT_TRUE(Click(ix, iy, 1));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Saw(WM_LBUTTONDOWN) && Saw(WM_LBUTTONUP); }, 10000, 50, PumpMessages));
}

TEST_F(TrayX11Test, WithoutATrayTheIconKeepsItsWindowAtTheCorner) {
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  ASSERT_TRUE(sim::UiX11Start(display.c_str()));
  NOTIFYICONDATAA d = Data();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));

  XEvent e{};
  ASSERT_TRUE(NextEvent(
      &e, [&](const XEvent& x) { return x.type == MapNotify; }, 10000))
      << "the icon's window is not shown";
  Window iconWin = e.xmap.window;
  XWindowAttributes wa{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, iconWin, &wa));
  EXPECT_EQ(wa.x, 1024 - 28);
  EXPECT_EQ(wa.y, 768 - 28);
  const int ix = wa.x + 1 + 4 + 8, iy = wa.y + 1 + 4 + 8;
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(ix, iy) == 0xFF0000; }, 10000, 50, PumpMessages))
      << "the icon is not drawn at the corner";

  ASSERT_TRUE(Click(ix, iy, 1));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Saw(WM_LBUTTONDOWN) && Saw(WM_LBUTTONUP); }, 10000, 50, PumpMessages));

  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_TRUE(NextEvent(
      &e, [&](const XEvent& x) { return x.type == DestroyNotify && x.xdestroywindow.window == iconWin; }, 10000));
}

}  // namespace
