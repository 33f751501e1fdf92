// The image button's looks under the mouse, pressed, disabled and as a check box, probed by
// its pixels through the real queue.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "utility/controls/ImageButton.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

// kIn is the background while the mouse is over the button or it is pressed, kOut the background
// otherwise; kRed and kMagenta paint the test picture, and magenta is passed as its transparent
// colour.
const COLORREF kIn = RGB(250, 220, 0), kOut = RGB(0, 0, 160), kRed = RGB(220, 0, 0), kMagenta = RGB(255, 0, 255);

// Each test gets a 300 x 200 parent painted in the button face colour, and an 8 x 8 picture
// registered as bitmap 50 from the test's own image folder.
class ImageButtonTest : public ControlsTest {
 protected:
  CWnd parent;
  CImageButton button;
  void SetUp() override {
    ControlsTest::SetUp();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(parent.CreateEx(0, cls, "buttons", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    // An 8 x 8 picture: a red square inside a one-pixel ring of the transparent colour.
    WriteImage("ring", 8, 8, [](int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7 ? kMagenta : kRed; });
    // This must follow WriteImage, since the resource text names ring.png in the folder the
    // picture was just written to.
    RegisterFrom(ImageDir(), "BITMAP 50 \"ring.png\"\n");
  }
  void TearDown() override {
    // The button goes first, because destroying the parent also destroys its child windows.
    button.DestroyWindow();
    parent.DestroyWindow();
    ControlsTest::TearDown();
  }
  // The button sits at (20, 20)-(60, 40) in the parent, 40 x 20 pixels, and is subclassed as a
  // dialog's DDX would. The focus colour equals kOut so a focused button probes like an idle one,
  // and the pump lets the first paint finish before any pixel is read.
  void Make(LPCTSTR text, DWORD style) {
    ASSERT_TRUE(button.SubclassWindow(RawControl(WC_BUTTONA, text, style, CRect(20, 20, 60, 40), &parent, 300)));
    button.SetColor(CImageButton::BTNST_COLOR_BK_IN, kIn);
    button.SetColor(CImageButton::BTNST_COLOR_BK_OUT, kOut);
    button.SetColor(CImageButton::BTNST_COLOR_BK_FOCUS, kOut);
    ui.PumpUntilIdle();
  }
  void MouseAt(int x, int y) {
    // The parent is at the origin, so (30, 30) falls inside the button and (150, 150) outside it.
    sim::UiInjectMouse(WM_MOUSEMOVE, POINT{x, y});
    ui.PumpUntilIdle();
  }
};

TEST_F(ImageButtonTest, FlatBorderOnlyWhileHovered) {
  Make("", BS_PUSHBUTTON);
  // Subclassing turns any push style owner-drawn; the low four style bits hold the button type.
  EXPECT_EQ(button.GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(ui.Pixel(button, 0, 0), kOut);  // no border
  MouseAt(30, 30);
  EXPECT_TRUE(button.IsMouseOver());
  EXPECT_EQ(ui.Pixel(button, 0, 0), light);  // raised border while hovered
  // (39, 19) is the button's bottom-right pixel, where the raised border is shadowed.
  EXPECT_EQ(ui.Pixel(button, 39, 19), shadow);
  EXPECT_EQ(ui.Pixel(button, 5, 5), kIn);
  MouseAt(150, 150);
  EXPECT_FALSE(button.IsMouseOver());
  EXPECT_EQ(ui.Pixel(button, 0, 0), kOut);  // none after leaving
  EXPECT_EQ(ui.Pixel(button, 5, 5), kOut);
}

TEST_F(ImageButtonTest, PressedShiftsTheImageAndTheTransparentColourShowsTheBackground) {
  Make("", BS_PUSHBUTTON);
  ASSERT_EQ(button.SetBitmaps(50, kMagenta), (DWORD)CImageButton::BTNST_OK);
  ui.PumpUntilIdle();
  // Centred: the picture's top-left at (16, 6).
  EXPECT_EQ(ui.Pixel(button, 17, 7), kRed);
  EXPECT_EQ(ui.Pixel(button, 16, 6), kOut);  // the ring is transparent
  // The move comes first so the button knows the mouse is over it; (56, 36) is inside the button
  // but clear of the picture.
  sim::UiInjectMouse(WM_MOUSEMOVE, POINT{56, 36});
  sim::UiInjectMouse(WM_LBUTTONDOWN, POINT{56, 36});
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(button, 18, 8), kRed);  // moved by (1, 1)
  // The pixel the shifted picture uncovers shows the pressed background.
  EXPECT_EQ(ui.Pixel(button, 17, 7), kIn);
  sim::UiInjectMouse(WM_LBUTTONUP, POINT{56, 36});
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(button, 17, 7), kRed);
}

TEST_F(ImageButtonTest, DisabledTextIsEmbossed) {
  // A font whose glyphs fill their cells, so the embossed text leaves enough pixels to count.
  sim::CScopedTestFont solidGlyphs;
  Make("Apply", BS_PUSHBUTTON);
  button.EnableWindow(FALSE);
  ui.PumpUntilIdle();
  int light = 0, shadow = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      COLORREF c = ui.Pixel(button, x, y);
      light += c == GetSysColor(COLOR_BTNHIGHLIGHT);
      shadow += c == GetSysColor(COLOR_BTNSHADOW);
    }
  EXPECT_GT(light, 5);
  EXPECT_GT(shadow, 5);
}

TEST_F(ImageButtonTest, CheckBoxStyleTogglesOnEachClickAndReportsItsState) {
  Make("Notify", BS_AUTOCHECKBOX);
  EXPECT_TRUE(button.IsCheckBox());
  EXPECT_EQ(button.GetCheck(), 0);
  ui.Click(button);
  EXPECT_EQ(button.GetCheck(), 1);
  EXPECT_EQ(ui.Pixel(button, 5, 5), kIn);  // checked draws pressed
  ui.Click(button);
  EXPECT_EQ(button.GetCheck(), 0);
  button.SetCheck(BST_INDETERMINATE);
  // An indeterminate state still reads back as checked (1).
  EXPECT_EQ(button.GetCheck(), 1);
}

TEST_F(ImageButtonTest, ColourIndexAndBitmapErrorsChangeNothing) {
  Make("", BS_DEFPUSHBUTTON);
  EXPECT_TRUE(button.IsDefaultButton());
  EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
  // Index 6 is past the colour table, and (UINT)-1 is the largest unsigned value.
  EXPECT_EQ(button.SetColor(6, RGB(1, 2, 3)), (DWORD)CImageButton::BTNST_INVALIDINDEX);
  EXPECT_EQ(button.SetColor((UINT)-1, RGB(1, 2, 3)), (DWORD)CImageButton::BTNST_INVALIDINDEX);
  // The failed calls left the colour set in Make.
  EXPECT_EQ(button.GetColor(CImageButton::BTNST_COLOR_BK_OUT), kOut);
  EXPECT_EQ(button.SetBitmaps(999, kMagenta), (DWORD)CImageButton::BTNST_INVALIDRESOURCE);
  // One missing resource, here 998, fails the whole call, and as the pixel below shows, no picture
  // from bitmap 50 remains.
  EXPECT_EQ(button.SetBitmaps(50, kMagenta, 998, 0), (DWORD)CImageButton::BTNST_INVALIDRESOURCE);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(button, 17, 7), kOut);  // text only: no picture left
  // Dropping the default style must leave the button owner-drawn.
  button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_FALSE(button.IsDefaultButton());
  EXPECT_EQ(button.GetStyle() & 0x0F, (DWORD)BS_OWNERDRAW);
}

TEST_F(ImageButtonTest, DisablingAFocusedButtonHandsTheFocusOnButNeverStealsIt) {
  Make("Save", BS_PUSHBUTTON);
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(100, 20, 200, 40), &parent, 301));
  button.ModifyStyle(0, WS_TABSTOP);
  edit.SetFocus();
  button.EnableWindow(FALSE);
  EXPECT_EQ(::GetFocus(), edit.m_hWnd);  // typing goes on
  button.EnableWindow(TRUE);
  button.SetFocus();
  button.EnableWindow(FALSE);
  EXPECT_NE(::GetFocus(), button.m_hWnd);
}

}  // namespace
