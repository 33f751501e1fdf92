// The bitmap statics and the colour controls, probed by their pixels on the screen.
#include <gtest/gtest.h>

#include "utility/controls/BitmapStatics.h"
#include "utility/controls/ColorControls.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

const COLORREF kLit = RGB(0, 200, 0), kEmpty = RGB(90, 90, 90), kBack = RGB(0, 0, 120), kRed = RGB(220, 0, 0);

class BitmapControlsTest : public ControlsTest {
 protected:
  CWnd parent;
  void SetUp() override {
    ControlsTest::SetUp();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(parent.CreateEx(0, cls, "bitmaps", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    std::string dir = ImageDir();
    // Segments with a one-pixel masked-out column at their right edge.
    auto seg = [](COLORREF c) { return [c](int x, int) { return x == 9 ? RGB(0, 0, 0) : c; }; };
    WriteImage("lit10", 10, 10, seg(kLit));
    WriteImage("empty10", 10, 10, seg(kEmpty));
    WriteImage("mask10", 10, 10, [](int x, int) { return x == 9 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    WriteImage("lit20", 20, 10, [](int, int) { return kLit; });
    WriteImage("full20", 20, 10, [](int, int) { return RGB(255, 255, 255); });
    WriteImage("red32", 32, 32, [](int, int) { return kRed; });
    WriteImage("full32", 32, 32, [](int x, int) { return x < 16 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    RegisterFrom(dir, R"(
BITMAP 1 "lit10.png"
BITMAP 2 "empty10.png"
BITMAP 3 "mask10.png"
BITMAP 4 "lit20.png"
BITMAP 5 "full20.png"
BITMAP 6 "red32.png"
BITMAP 7 "full32.png"
)");
  }
  void TearDown() override {
    parent.DestroyWindow();
    sim::GdiSetLogPixels(96);
    ControlsTest::TearDown();
  }
  template <class T>
  void Make(T& ctl, int x, int y, int w, int h, UINT id) {
    ASSERT_TRUE(ctl.SubclassWindow(RawControl(WC_STATICA, "", 0, CRect(x, y, x + w, y + h), &parent, id)));
  }
};

TEST_F(BitmapControlsTest, SegmentScaleFollowsTheSmallerRatioUnlessOneIsExact) {
  const struct {
    UINT segment, mask;
    double scale;
  } cases[] = {{1, 3, 1.5}, {4, 5, 1.0}, {99, 3, 0.0}};
  for (const auto& c : cases) {
    CSegmentMeter meter;
    Make(meter, 10, 10, 160, 15, 100);
    meter.AddSegmentSet(c.segment, c.segment == 1 ? 2 : c.segment, c.mask, kBack, 8);
    EXPECT_DOUBLE_EQ(meter.GetScale(), c.scale) << c.segment;
    meter.SetLevel(0, 4);  // with a missing picture: nothing drawn, nothing divided by 0
    ui.PumpUntilIdle();
    meter.DestroyWindow();
  }
}

TEST_F(BitmapControlsTest, SegmentLevelsLightSegmentsFromTheLeftOverTheEmptyOnes) {
  CSegmentMeter meter;
  Make(meter, 10, 10, 160, 15, 100);
  meter.AddSegmentSet(1, 2, 3, kBack, 8);
  WriteImage("none", 10, 10, [](int, int) { return kRed; });
  RegisterFrom(ImageDir(), "BITMAP 8 \"none.png\"\n");
  meter.AddImage(8, 3, kBack);
  ui.PumpUntilIdle();
  // 15 x 15 segments; the stretched masked-out column shows the background colour.
  EXPECT_EQ(ui.Pixel(meter, 3, 5), kEmpty);
  meter.SetLevel(0, 3);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(meter, 3, 5), kLit);
  EXPECT_EQ(ui.Pixel(meter, 40, 5), kLit);
  EXPECT_EQ(ui.Pixel(meter, 14, 5), kBack);
  EXPECT_EQ(ui.Pixel(meter, 50, 5), kEmpty);
  EXPECT_EQ(ui.Pixel(meter, 130, 5), kBack);  // 8 empty segments reach x = 120

  meter.SetLevel(0, 3);  // the same count: no redraw
  EXPECT_FALSE(GetUpdateRect(meter, nullptr, FALSE));
  meter.SetLevel(7, 2);  // no such set: ignored
  EXPECT_EQ(meter.GetDrawnCount(), 3);
  meter.SetLevel(0, -3);
  ui.PumpUntilIdle();
  EXPECT_EQ(meter.GetDrawnCount(), 0);
  EXPECT_EQ(ui.Pixel(meter, 3, 5), kEmpty);
  meter.SetLevel(1, 1);  // the not-connected picture
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(meter, 3, 5), kRed);
  EXPECT_EQ(ui.Pixel(meter, 20, 5), kEmpty);
}

TEST_F(BitmapControlsTest, MultiImageShowsTheSelectedPictureOnItsColour) {
  CMultiImageStatic pic;
  Make(pic, 10, 40, 40, 40, 101);
  pic.AddImage(1, 3, kBack);
  pic.AddImage(6, 7, RGB(255, 255, 0));
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(pic, 5, 5), RGB(0, 0, 0));  // the initial image is black
  pic.SelectImage(1);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(pic, 5, 5), kRed);
  EXPECT_EQ(ui.Pixel(pic, 20, 5), RGB(255, 255, 0));   // masked out: the colour
  EXPECT_EQ(ui.Pixel(pic, 35, 35), RGB(255, 255, 0));  // beyond the picture: the colour
  pic.SelectImage(5);                                  // out of range: ignored
  pic.SelectImage(-1);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(pic, 5, 5), kRed);
}

TEST_F(BitmapControlsTest, MaskedBitmapScalesWithResolutionAndTakesTheNewButtonFace) {
  for (int dpi : {96, 120}) {
    sim::GdiSetLogPixels(dpi);
    CMaskedBitmapStatic pic;
    Make(pic, 100, 40, 60, 60, 102);
    pic.LoadBitmaps(6, 7, kBack);
    pic.Invalidate();
    ui.PumpUntilIdle();
    int side = 32 * dpi / 96;
    EXPECT_EQ(ui.Pixel(pic, 1, side - 1), kRed) << dpi;
    EXPECT_EQ(ui.Pixel(pic, side - 1, 1), kBack) << dpi;
    EXPECT_NE(ui.Pixel(pic, side + 1, 1), kBack) << dpi;
    pic.DestroyWindow();
  }
  sim::GdiSetLogPixels(96);
  CGlyphButton button;
  ASSERT_TRUE(button.Create("  Security", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 120, 200, 152), &parent, 103));
  button.CreateGlyph(6, 7, GetSysColor(COLOR_BTNFACE), 5, 0);
  ASSERT_NE(button.GetGlyph(), nullptr);
  CRect g;
  button.GetGlyph()->GetClientRect(&g);
  EXPECT_EQ(g.Width(), 32);  // square, the button's client height
  INT index = COLOR_BTNFACE;
  COLORREF face = RGB(10, 200, 210);
  SetSysColors(1, &index, &face);
  button.GetGlyph()->SendMessage(WM_SYSCOLORCHANGE);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(*button.GetGlyph(), 20, 5), face);
  EXPECT_EQ(ui.Pixel(*button.GetGlyph(), 5, 5), kRed);
}

TEST_F(BitmapControlsTest, ColourLabelAnswersItsParentAndPutsABlankBeforeW) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"WEP", " WEP"}, {"wep", "wep"}, {"", ""}, {"Security Off", "Security Off"}};
  CColorLabel label;
  ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 200, 150, 220), &parent, 104));
  for (const auto& c : cases) {
    CColorLabel::SetLabelText(&label, c.text);
    EXPECT_EQ(ui.Text(label), c.shown);
  }
  label.SetBkColor(RGB(51, 0, 102));
  label.SetTextColor(RGB(255, 255, 255));
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(label, 130, 10), RGB(51, 0, 102));

  // The status refresh sets the same colour and text every second: nothing is painted again,
  // while a new text still shows.
  CColorLabel::SetLabelText(&label, "WEP");
  ui.PumpUntilIdle();
  label.SetTextColor(RGB(255, 255, 255));
  CColorLabel::SetLabelText(&label, "WEP");
  EXPECT_EQ(ui.PumpUntilIdle(), 0) << "a label repainted what it showed";
  CColorLabel::SetLabelText(&label, "54Mbps");
  EXPECT_GT(ui.PumpUntilIdle(), 0);
  EXPECT_EQ(ui.Text(label), "54Mbps");

  CColorCheck check;
  ASSERT_TRUE(check.Create("Notify", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 230, 150, 250), &parent, 105));
  check.SetBkColor(RGB(0, 90, 0));
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(check, 135, 10), RGB(0, 90, 0));
}

}  // namespace
