// What the controls put on a real screen: the controls demo (x11_controls_demo.cpp) in Xvfb
// under openbox, worked by xdotool, its pixels read back from the server and written as PNG
// files into the build tree (x11-*.png). Skips when xdotool or openbox is missing; every wait
// is bounded and every process started here ends here.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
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

uint32_t Rgb(int sysColor) {
  COLORREF c = GetSysColor(sysColor);
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

struct CArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// The screen's pixels of an area, row by row (0xRRGGBB).
struct CPixels {
  CArea area;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[(size_t)(y - area.y) * (size_t)area.w + (size_t)(x - area.x)]; }
  // How many pixels of the colour lie in the part of the area (screen coordinates).
  int Count(uint32_t colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = std::max(top, area.y); y < std::min(bottom, area.y + area.h); ++y)
      for (int x = std::max(left, area.x); x < std::min(right, area.x + area.w); ++x) n += At(x, y) == colour;
    return n;
  }
  int Count(uint32_t colour) const { return Count(colour, area.x, area.y, area.x + area.w, area.y + area.h); }
  // Pixels of dark ink (black text, smoothed at its edges; grey text is never this dark).
  int Dark(int left, int top, int right, int bottom, bool light = false) const {
    int n = 0;
    for (int y = std::max(top, area.y); y < std::min(bottom, area.y + area.h); ++y)
      for (int x = std::max(left, area.x); x < std::min(right, area.x + area.w); ++x)
        n += light ? IsDark(~At(x, y)) : IsDark(At(x, y));
    return n;
  }
  // Pixels of light ink (white text on the highlight).
  int Light(int left, int top, int right, int bottom) const { return Dark(left, top, right, bottom, true); }
  int Dark() const { return Dark(area.x, area.y, area.x + area.w, area.y + area.h); }
  static bool IsDark(uint32_t c) { return ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50; }
  // The rows of the area holding dark ink: first and last, -1 when none.
  std::pair<int, int> DarkRows(int left, int right) const {
    int first = -1, last = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
      if (Dark(left, y, right, y + 1) > 0) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }
};

class X11ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(screen.StartConnected(1024, 768, &dpy));
    display = screen.Name();
    if (!screen.StartWindowManager()) GTEST_SKIP() << "openbox is not installed";
  }
  ~X11ControlsTest() override { demo.Stop(); }

  // Starts a scene of the demo and reads what it says up to "ready".
  void StartScene(const std::string& scene) {
    ASSERT_TRUE(demo.Start({std::string(WD_BINARY_DIR) + "/tests/ui_x11_controls_demo", scene}, display, true));
    std::string line;
    for (;;) {
      ASSERT_TRUE(demo.ReadLine(&line, 20000)) << "the demo stopped talking";
      if (line == "ready") break;
      std::istringstream in(line);
      std::string kind, name;
      in >> kind >> name;
      if (kind == "rect") {
        CArea a;
        in >> a.x >> a.y >> a.w >> a.h;
        rects[name] = a;
      } else if (kind == "value") {
        in >> values[name];
      } else {
        FAIL() << line;
      }
    }
  }

  CPixels Grab(const CArea& a) const {
    CPixels p;
    p.area = a;
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), a.x, a.y, (unsigned)a.w, (unsigned)a.h, AllPlanes, ZPixmap);
    if (!img) return p;
    p.px.resize((size_t)a.w * (size_t)a.h);
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x)
        p.px[(size_t)y * (size_t)a.w + (size_t)x] = (uint32_t)XGetPixel(img, x, y) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }
  uint32_t Pixel(int x, int y) const { return Grab(CArea{x, y, 1, 1}).At(x, y); }

  void Tool(const std::vector<std::string>& args) {
    CChild tool;
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(tool.Start(argv, display, false));
    int status = 0;
    ASSERT_TRUE(tool.WaitExit(10000, &status));
  }
  void Click(int x, int y) { Tool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }
  void Key(const std::string& key) { Tool({"key", key}); }

  // The next line the demo says within the wait, or "" (a line it must not say is looked for
  // by reading until the wait runs out).
  std::string Next(int ms = 10000) {
    std::string line;
    return demo.ReadLine(&line, ms) ? line : std::string();
  }

  // The screen, as a person sees it, into the build tree.
  void Snapshot(const std::string& name) const {
    XWindowAttributes ra{};
    XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &ra);
    CPixels all = Grab(CArea{0, 0, ra.width, ra.height});
    EXPECT_TRUE(sim::PngWrite(std::string(WD_BINARY_DIR) + "/" + name + ".png", ra.width, ra.height, all.px));
  }

  // A shown top-level window by its exact title: its place, or w == 0.
  CArea WindowNamed(const std::string& title) const {
    CArea a;
    std::string id = OutputOnDisplay(display, "xdotool search --onlyvisible --name '^" + title + "$'");
    id = id.substr(0, id.find('\n'));
    if (id.empty()) return a;
    std::string g = OutputOnDisplay(display, "xdotool getwindowgeometry --shell " + id);
    auto field = [&](const char* name) {
      size_t p = g.find(name);
      return p == std::string::npos ? -1 : atoi(g.c_str() + p + strlen(name));
    };
    a.x = field("X=");
    a.y = field("Y=");
    a.w = std::max(0, field("WIDTH="));
    a.h = std::max(0, field("HEIGHT="));
    return a;
  }

  sim::CScopedTestMachine machine;
  CTestDisplay screen;
  CChild demo;
  std::string display;
  Display* dpy = nullptr;
  std::map<std::string, CArea> rects;
  std::map<std::string, int> values;
};

// Disabled controls enabled by a choice (WEP on the Settings page) look enabled at once:
// white edits and list view, black item texts.
TEST_F(X11ControlsTest, ControlsEnabledLaterRepaintAsEnabled) {
  StartScene("enable");
  const uint32_t face = Rgb(COLOR_3DFACE), white = Rgb(COLOR_WINDOW);
  const CArea edit = rects["edit"], list = rects["list"], combo = rects["combo"], box = rects["listbox"],
              view = rects["view"];
  // A blank part right of each text, and the list view below its row.
  auto blankOf = [&](const CArea& a) { return Pixel(a.x + a.w - 6, a.y + a.h / 2); };
  auto viewBlank = [&] { return Pixel(view.x + view.w / 2, view.y + view.h - 6); };
  auto textInk = [&](const CArea& a) { return Grab(CArea{a.x + 3, a.y + 3, a.w / 2, a.h - 6}).Dark(); };
  // The controls paint one after another: the page has shown once each of them has.
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] {
        return viewBlank() == face && blankOf(edit) == face && blankOf(combo) == face && textInk(list) == 0 &&
               textInk(box) == 0;
      },
      10000))
      << "the disabled page did not show";
  EXPECT_EQ(viewBlank(), face);
  EXPECT_EQ(blankOf(edit), face);
  EXPECT_EQ(blankOf(combo), face) << "a disabled editable combo's text looks enabled";
  EXPECT_EQ(textInk(list), 0);
  EXPECT_EQ(textInk(box), 0);
  Snapshot("x11-enable-before");

  Click(rects["wep"].x, rects["wep"].y);
  ASSERT_EQ(Next(), "enabled");
  bool repainted = wdtest::WaitUntil(
      [&] {
        return blankOf(edit) == white && blankOf(combo) == white && viewBlank() == white && textInk(list) > 0 &&
               textInk(box) > 0;
      },
      10000);
  Snapshot("x11-enable-after");
  EXPECT_TRUE(repainted) << "edit " << std::hex << blankOf(edit) << " combo " << blankOf(combo) << " view "
                         << viewBlank() << std::dec << " list ink " << textInk(list) << " list box ink "
                         << textInk(box);
}

// A dropped list shows every row it has room for, whichever item is chosen.
TEST_F(X11ControlsTest, DroppedListsDrawEveryVisibleRow) {
  StartScene("drop");
  const int ih = values["item"];
  ASSERT_GT(ih, 0);
  const uint32_t highlight = Rgb(COLOR_HIGHLIGHT);
  // Rows of the list below the combo that show no text, of the first `rows`.
  auto blankRows = [&](const CArea& combo, int rows) {
    CPixels p = Grab(CArea{combo.x, combo.y + combo.h, combo.w, rows * ih + 2});
    std::string blank;
    for (int i = 0; i < rows; ++i) {
      int top = combo.y + combo.h + 1 + i * ih, left = combo.x + 2, right = combo.x + combo.w - 20;
      bool chosen = p.Count(highlight, left, top, right, top + ih) > 0;
      bool text = chosen ? p.Light(left, top, right, top + ih) > 0 : p.Dark(left, top, right, top + ih) > 0;
      if (!text) blank += std::to_string(i) + " ";
    }
    return blank;
  };
  // Shown once the combos' arrow buttons are.
  ASSERT_TRUE(wdtest::WaitUntil(
      [&] { return Pixel(rects["power"].x + rects["power"].w - 14, rects["power"].y + 5) == Rgb(COLOR_3DFACE); },
      10000));
  for (const char* name : {"power", "country"}) {
    const CArea combo = rects[name];
    Click(combo.x + combo.w / 2, combo.y + combo.h / 2);
    ASSERT_EQ(Next().substr(0, 7), "dropped");
    // Six power levels, and the first six of the countries (the list has room for more).
    std::string blank;
    bool drawn = wdtest::WaitUntil([&] { return (blank = blankRows(combo, 6)).empty(); }, 5000);
    Snapshot(std::string("x11-drop-") + name);
    EXPECT_TRUE(drawn) << name << ": rows without text: " << blank;
    Click(combo.x + combo.w / 2, combo.y + combo.h / 2);  // closes it
    ASSERT_EQ(Next().substr(0, 6), "closed");
  }
}

// Enter in a dropped editable combo chooses the highlighted item and closes the list, Escape
// closes it; neither presses the dialog's buttons.
TEST_F(X11ControlsTest, EnterAndEscapeInADroppedEditableComboStayInTheCombo) {
  StartScene("enter");
  const CArea combo = rects["combo"];
  // In the list's third row, right of its text: never the chosen (highlighted) first one.
  const int below = combo.y + combo.h + 36, bx = combo.x + combo.w - 40;
  const uint32_t face = Rgb(COLOR_3DFACE), white = Rgb(COLOR_WINDOW);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(bx, below) == face; }, 10000)) << "the dialog did not show";
  auto unwanted = [&](const std::string& banned) {
    std::string line;
    while (!(line = Next(1000)).empty())
      if (line == banned) return true;
    return false;
  };

  Click(rects["arrow"].x, rects["arrow"].y);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(bx, below) == white; }, 10000)) << "the list did not drop";
  Key("Down");
  Key("Return");
  EXPECT_EQ(Next(), "selendok 0");
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Pixel(bx, below) == face; }, 10000)) << "Enter left the list open";
  EXPECT_FALSE(unwanted("ok")) << "Enter pressed the dialog's default button";

  Click(rects["arrow"].x, rects["arrow"].y);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Pixel(bx, below) == white; }, 10000)) << "the list did not drop again";
  Snapshot("x11-enter-dropped");
  Key("Escape");
  EXPECT_EQ(Next(), "selendcancel");
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Pixel(bx, below) == face; }, 10000)) << "Escape left the list open";
  EXPECT_FALSE(unwanted("cancel")) << "Escape reached the dialog's Cancel";
  Snapshot("x11-enter-closed");
}

// A page hidden before its list's header painted: redrawing the hidden header, or drawing on
// it, leaves the page shown in its place untouched.
TEST_F(X11ControlsTest, ChildOfAHiddenWindowNeverPaints) {
  StartScene("hidden");
  const CArea header = rects["header"];
  const uint32_t face = Rgb(COLOR_3DFACE), white = Rgb(COLOR_WINDOW);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Grab(header).Count(face) > header.w * header.h / 2; }, 10000))
      << "the header did not show";
  Click(rects["connect"].x, rects["connect"].y);
  ASSERT_EQ(Next(), "redrawn");
  // The white page paints (at once, or a moment later on a busy machine) and stays as it is.
  bool untouched = wdtest::WaitUntil([&] { return Grab(header).Count(white) == header.w * header.h; }, 5000);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time for a wrong repaint to show
  untouched = untouched && Grab(header).Count(white) == header.w * header.h;
  Snapshot("x11-hidden-page");
  EXPECT_TRUE(untouched) << "the hidden header drew over the page shown in its place";
}

// BS_MULTILINE labels break into lines that fit the button; a label that fits stays one line.
TEST_F(X11ControlsTest, MultilineButtonsWrapTheirText) {
  StartScene("multiline");
  const int line = values["line"];
  ASSERT_GT(line, 0);
  // The height the label's ink spans, right of the check mark (left of a push button's edge).
  auto inkHeight = [&](const CArea& a, int from) {
    CPixels p = Grab(a);
    auto rows = p.DarkRows(a.x + from, a.x + a.w - 3);
    return rows.first < 0 ? 0 : rows.second - rows.first + 1;
  };
  // Shown once the face colour is at the end of the push button's row (right of the button).
  const CArea push = rects["push"];
  ASSERT_TRUE(
      wdtest::WaitUntil([&] { return Pixel(push.x + push.w + 20, push.y + push.h / 2) == Rgb(COLOR_3DFACE); }, 10000))
      << "the page did not show";
  // Every label drawn (a busy machine may take a moment).
  wdtest::WaitUntil([&] { return inkHeight(rects["one"], 16) > 0 && inkHeight(rects["push"], 4) > 0; }, 5000);
  Snapshot("x11-multiline");
  EXPECT_GT(inkHeight(rects["one"], 16), 0);
  EXPECT_LE(inkHeight(rects["one"], 16), line) << "a label that fits is one line";
  EXPECT_GT(inkHeight(rects["radio"], 16), line * 3 / 2) << "the radio's label is cut, not wrapped";
  EXPECT_GT(inkHeight(rects["check"], 16), line * 3 / 2) << "the check box's label is cut, not wrapped";
  EXPECT_GT(inkHeight(rects["push"], 4), line * 3 / 2) << "the push button's label is cut, not wrapped";
}

// A message box and a DS_CENTER dialog open centred on their owner, a DS_CENTER dialog without
// one centred on the screen, and a plain dialog at its template's place.
TEST_F(X11ControlsTest, BoxesAndCentredDialogsOpenCentred) {
  StartScene("place");
  const CArea owner = rects["owner"], client = rects["client"];
  auto centreOf = [](const CArea& a) { return std::make_pair(a.x + a.w / 2, a.y + a.h / 2); };
  auto opened = [&](const std::string& title) {
    CArea a;
    wdtest::WaitUntil([&] { return (a = WindowNamed(title)).w > 0; }, 10000);
    return a;
  };
  ASSERT_EQ(Next(), "showing box");
  CArea box = opened("Box");
  ASSERT_GT(box.w, 0) << "the message box did not show";
  Snapshot("x11-place-box");
  EXPECT_NEAR(centreOf(box).first, centreOf(owner).first, 2);
  EXPECT_NEAR(centreOf(box).second, centreOf(owner).second, 2);

  ASSERT_EQ(Next(), "showing placed");
  CArea placed = opened("Placed");
  ASSERT_GT(placed.w, 0);
  // Ten dialog units from the owner's client corner: a few pixels, never the centre.
  EXPECT_GT(placed.x, client.x);
  EXPECT_LT(placed.x, client.x + 40);
  EXPECT_GT(placed.y, client.y);
  EXPECT_LT(placed.y, client.y + 40);

  ASSERT_EQ(Next(), "showing centred");
  CArea centred = opened("Centred");
  ASSERT_GT(centred.w, 0);
  EXPECT_NEAR(centreOf(centred).first, centreOf(owner).first, 2);
  EXPECT_NEAR(centreOf(centred).second, centreOf(owner).second, 2);

  ASSERT_EQ(Next(), "showing alone");
  CArea alone = opened("Alone");
  ASSERT_GT(alone.w, 0);
  EXPECT_NEAR(centreOf(alone).first, 1024 / 2, 2);
  EXPECT_NEAR(centreOf(alone).second, 768 / 2, 2);
  EXPECT_EQ(Next(), "done");
}

// A report list view with columns wider than its view has a horizontal bar; a press on its
// track scrolls the rows and the header together. A last column fitted to the view ends at
// the vertical bar, with no horizontal bar.
TEST_F(X11ControlsTest, WideListViewScrollsSideways) {
  StartScene("hscroll");
  const CArea wide = rects["wide"], header = rects["wideheader"], fitted = rects["fitted"],
              fittedClient = rects["fittedclient"];
  const uint32_t track = Rgb(COLOR_SCROLLBAR), white = Rgb(COLOR_WINDOW);
  const int barY = wide.y + wide.h - 1 - 8, trackX = wide.x + wide.w * 9 / 10;
  ASSERT_TRUE(wdtest::WaitUntil(
      [&] { return Pixel(wide.x + wide.w / 2, wide.y + wide.h / 3) == white || Pixel(trackX, barY) == track; }, 10000))
      << "the list did not show";
  bool barShown = wdtest::WaitUntil([&] { return Pixel(trackX, barY) == track; }, 3000);
  Snapshot("x11-hscroll-before");
  ASSERT_TRUE(barShown) << "no horizontal bar under the wide list";
  // The fitted list: its last column's right edge just left of the vertical bar, no bar below.
  const int lastX = fittedClient.x + fittedClient.w - 1, headerY = fittedClient.y + 8;
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Pixel(lastX, headerY) == Rgb(COLOR_3DDKSHADOW); }, 5000))
      << "the fitted column does not end at the bar";
  EXPECT_NE(Pixel(fitted.x + fitted.w / 2, fitted.y + fitted.h - 1 - 8), track) << "a bar under the fitted list";

  const int row = header.y + header.h + 8;
  CPixels before;
  ASSERT_TRUE(wdtest::WaitUntil(
      [&] {  // the header and the first row drawn and still
        CPixels again = Grab(CArea{header.x, header.y, header.w, row - header.y + 1});
        bool still = again.px == before.px && again.Dark() > 0;
        before = again;
        return still;
      },
      10000));
  Click(trackX, barY);  // a page to the right
  std::string said = Next();
  int origin = 0;
  ASSERT_EQ(sscanf(said.c_str(), "value origin %d", &origin), 1) << said;
  ASSERT_GT(origin, 0);
  // What showed at x + origin shows at x once the rows and the header have repainted: the
  // header's middle line and the first row's.
  const int span = header.w - origin - 4;
  auto moved = [&](const CPixels& after, int y) {
    int n = 0;
    for (int x = header.x + 2; x < header.x + 2 + span; ++x) n += after.At(x, y) == before.At(x + origin, y);
    return n;
  };
  CPixels after;
  wdtest::WaitUntil(
      [&] {
        after = Grab(CArea{header.x, header.y, header.w, row - header.y + 1});
        return moved(after, header.y + header.h / 2) > span * 95 / 100 && moved(after, row) > span * 95 / 100;
      },
      10000);
  Snapshot("x11-hscroll-after");
  for (int y : {header.y + header.h / 2, row})
    EXPECT_GT(moved(after, y), span * 95 / 100) << "line " << y << " did not scroll by " << origin;
}

}  // namespace
