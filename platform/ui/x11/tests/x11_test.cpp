// The demo program in a real X server: Xvfb is started on a free display, the program shows
// its window through the X11 presenter, xdotool clicks its second tab, and the screen is
// captured to PNG. Skips when xdotool is missing; every wait is bounded and every process
// started here is ended here.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/x11/tests/x11_child.h"
#include "platform/ui/x11/tests/x11_display.h"
#include "tests/support/wait.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
using namespace x11test;

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A private machine and an Xvfb server on a free display, with a connection of the test's
// own to read the screen. The programs a test starts end with its body, before the server.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(screen.StartConnected(640, 400, &dpy));
    display = screen.Name();
  }
  // The screen's colour at a point (0xRRGGBB), 0 when it cannot be read.
  uint32_t Pixel(int x, int y) const {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    uint32_t v = img ? (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
    if (img) XDestroyImage(img);
    return v;
  }

  sim::CScopedTestMachine machine;
  CTestDisplay screen;
  std::string display;
  Display* dpy = nullptr;
};

TEST_F(X11Test, DemoWindowIsShownClickedAndCaptured) {
  CChild demo;
  ASSERT_TRUE(demo.Start({std::string(WD_BINARY_DIR) + "/tests/ui_x11_demo"}, display, true));
  std::string line;
  int cx = 0, cy = 0, px = 0, py = 0;
  ASSERT_TRUE(demo.ReadLine(&line, 20000)) << "the demo said nothing";
  ASSERT_EQ(sscanf(line.c_str(), "click %d %d", &cx, &cy), 2) << line;
  ASSERT_TRUE(demo.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "progress %d %d", &px, &py), 2) << line;
  int sx = 0, sy = 0;
  ASSERT_TRUE(demo.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "selected %d %d", &sx, &sy), 2) << line;

  // Wait (bounded) until the window is on the screen: the tab control's face colour where
  // the second tab is.
  auto pixel = [&](int x, int y) { return Pixel(x, y); };
  wdtest::WaitUntil([&] { return pixel(px, py) == Rgb(GetSysColor(COLOR_BTNFACE)); }, 10000);
  ASSERT_EQ(pixel(px, py), Rgb(GetSysColor(COLOR_BTNFACE))) << "the progress bar's empty end is not shown";
  // The selected row of the focused list view that lies over the tab control.
  const uint32_t selected = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  wdtest::WaitUntil([&] { return pixel(sx, sy) == selected; }, 10000);
  ASSERT_EQ(pixel(sx, sy), selected);
  const uint32_t blank = Rgb(GetSysColor(COLOR_WINDOW));  // the list's empty part below its rows
  ASSERT_EQ(pixel(sx, sy + 50), blank);

  CChild click;
  ASSERT_TRUE(
      click.Start({"xdotool", "mousemove", std::to_string(cx), std::to_string(cy), "click", "1"}, display, false));
  int status = 0;
  ASSERT_TRUE(click.WaitExit(10000, &status));
  ASSERT_TRUE(demo.ReadLine(&line, 10000)) << "the click did not reach the tab control";
  EXPECT_EQ(line, "tab 1");
  // The demo fills the bar on the change; the screen follows.
  wdtest::WaitUntil([&] { return pixel(px, py) == Rgb(GetSysColor(COLOR_HIGHLIGHT)); }, 10000);
  EXPECT_EQ(pixel(px, py), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
  // The tab change repainted the strip, not the list view lying over the tab's display area:
  // its empty part is still the window colour, its row still selected (the tab has the focus
  // now, so in the unfocused selection colour).
  EXPECT_EQ(pixel(sx, sy + 50), blank);
  EXPECT_EQ(pixel(sx, sy), Rgb(GetSysColor(COLOR_BTNFACE)));

  // The screenshot.
  XWindowAttributes ra{};
  Window root = DefaultRootWindow(dpy);
  XGetWindowAttributes(dpy, root, &ra);
  XImage* img = XGetImage(dpy, root, 0, 0, (unsigned)ra.width, (unsigned)ra.height, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  std::vector<uint32_t> pixels((size_t)ra.width * (size_t)ra.height);
  for (int y = 0; y < ra.height; ++y)
    for (int x = 0; x < ra.width; ++x)
      pixels[(size_t)y * (size_t)ra.width + (size_t)x] = (uint32_t)XGetPixel(img, x, y) & 0xFFFFFF;
  XDestroyImage(img);
  EXPECT_TRUE(sim::PngWrite(std::string(WD_BINARY_DIR) + "/x11_demo.png", ra.width, ra.height, pixels));
  // The demo, the connection and then the server end as the locals go, in that order.
}

// A page from a template in a real server: xdotool clicks the check box inside a group box
// that lies in front of it, and the first row of a list view just below a closed drop-down
// combo; the program reports the state each click left.
TEST_F(X11Test, ClicksReachTheCheckBoxInAGroupBoxAndTheRowBelowAClosedCombo) {
  CChild page;
  ASSERT_TRUE(page.Start({std::string(WD_BINARY_DIR) + "/tests/ui_x11_demo", "page"}, display, true));
  std::string line;
  int cx = 0, cy = 0, rx = 0, ry = 0;
  ASSERT_TRUE(page.ReadLine(&line, 20000)) << "the page said nothing";
  ASSERT_EQ(sscanf(line.c_str(), "check %d %d", &cx, &cy), 2) << line;
  ASSERT_TRUE(page.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "row %d %d", &rx, &ry), 2) << line;
  auto pixel = [&](int x, int y) { return Pixel(x, y); };
  // Shown once the list's window colour is on the screen at the row.
  wdtest::WaitUntil([&] { return pixel(rx, ry) == Rgb(GetSysColor(COLOR_WINDOW)); }, 10000);
  auto click = [&](int x, int y) {
    CChild tool;
    ASSERT_TRUE(
        tool.Start({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, display, false));
    int status = 0;
    ASSERT_TRUE(tool.WaitExit(10000, &status));
  };
  click(cx, cy);
  ASSERT_TRUE(page.ReadLine(&line, 10000)) << "the click did not reach the check box";
  EXPECT_EQ(line, "checked 1");
  click(rx, ry);
  ASSERT_TRUE(page.ReadLine(&line, 10000)) << "the click did not reach the list view";
  EXPECT_EQ(line, "row 0");
}

// A list view's thumb dragged with xdotool in a real server: the rows move (the program
// reports its new top row), the selected first row leaves the screen and the thumb is drawn
// at the end of the track.
TEST_F(X11Test, DraggingAListViewsThumbScrollsItsRows) {
  CChild list;
  ASSERT_TRUE(list.Start({std::string(WD_BINARY_DIR) + "/tests/ui_x11_demo", "scroll"}, display, true));
  std::string line;
  int tx = 0, ty = 0, ex = 0, ey = 0, rx = 0, ry = 0, last = 0;
  ASSERT_TRUE(list.ReadLine(&line, 20000)) << "the list said nothing";
  ASSERT_EQ(sscanf(line.c_str(), "thumb %d %d", &tx, &ty), 2) << line;
  ASSERT_TRUE(list.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "end %d %d", &ex, &ey), 2) << line;
  ASSERT_TRUE(list.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "row %d %d", &rx, &ry), 2) << line;
  ASSERT_TRUE(list.ReadLine(&line, 5000));
  ASSERT_EQ(sscanf(line.c_str(), "last %d", &last), 1) << line;
  auto pixel = [&](int x, int y) { return Pixel(x, y); };
  const uint32_t selected = Rgb(GetSysColor(COLOR_HIGHLIGHT)), face = Rgb(GetSysColor(COLOR_3DFACE));
  // Shown once the selected first row and the thumb are on the screen.
  wdtest::WaitUntil([&] { return pixel(rx, ry) == selected && pixel(tx, ty) == face; }, 10000);
  ASSERT_EQ(pixel(rx, ry), selected);
  ASSERT_EQ(pixel(tx, ty), face);
  ASSERT_EQ(pixel(ex, ey), Rgb(GetSysColor(COLOR_SCROLLBAR)));  // the empty track below it

  CChild drag;
  ASSERT_TRUE(drag.Start({"xdotool", "mousemove", std::to_string(tx), std::to_string(ty), "mousedown", "1", "mousemove",
                          std::to_string(tx), std::to_string((ty + ey) / 2), "mousemove", std::to_string(ex),
                          std::to_string(ey + 100), "mouseup", "1"},
                         display, false));
  int status = 0;
  ASSERT_TRUE(drag.WaitExit(10000, &status));
  // The rows follow the thumb to the end: the reported top rows end at the last page.
  bool atEnd = false;
  while (!atEnd && list.ReadLine(&line, 10000)) atEnd = line == "top " + std::to_string(last);
  EXPECT_TRUE(atEnd) << "last report: " << line;
  wdtest::WaitUntil([&] { return pixel(rx, ry) != selected && pixel(ex, ey) == face; }, 10000);
  EXPECT_EQ(pixel(rx, ry), Rgb(GetSysColor(COLOR_WINDOW)));  // row 0 has gone: an unselected row there
  EXPECT_EQ(pixel(ex, ey), face);                            // the thumb at the end of the track
  EXPECT_EQ(pixel(tx, ty), Rgb(GetSysColor(COLOR_SCROLLBAR)));
}

}  // namespace
