// The utility's templates lay out at their designed size: dialog base units come from each
// template's own face and size through the metric-compatible fonts, "Arial Black" is a
// heavy face, and message boxes show the icon their style names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_internal.h"

namespace {

HFONT PointFont(const char* face, int points, int weight = FW_NORMAL) {
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(points, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
  lf.lfWeight = weight;
  snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", face);
  return CreateFontIndirectA(&lf);
}

TEST(TemplateFontTest, BaseUnitsFollowEachTemplatesFaceAndSize) {
  sim::CScopedTestMachine machine;
  struct Case {
    const char* face;
    int points;
    int bx, by;         // the dialog base units
    int width, height;  // a 418 x 278 template's client area in pixels
  } cases[] = {
      {"Arial", 8, 6, 12, 627, 417},         // the main window and its status strip
      {"Arial", 9, 7, 14, 732, 487},         // the wizard frame
      {"Arial Black", 11, 9, 17, 941, 591},  // the two popups
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    HFONT f = PointFont(c.face, c.points);
    int bx = 0, by = 0;
    sim::UiDialogBaseUnits(f, &bx, &by);
    DeleteObject(f);
    sim::UiDlgTemplate t;
    t.cx = 418;
    t.cy = 278;
    t.style = WS_POPUP;
    t.hasFont = true;
    t.face = c.face;
    t.pointSize = c.points;
    HWND dlg = sim::UiCreateDialog(nullptr, t, nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    RECT r;
    GetClientRect(dlg, &r);
    DestroyWindow(dlg);
    EXPECT_EQ(bx, c.bx);
    EXPECT_EQ(by, c.by);
    EXPECT_EQ(r.right, c.width);
    EXPECT_EQ(r.bottom, c.height);
  }
}

// Ink of a word drawn in a font: heavier faces cover more pixels at the same size.
int Ink(HFONT f, const char* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(200, 40, 1, 32, nullptr);
  HGDIOBJ ob = SelectObject(dc, bmp), of = SelectObject(dc, f);
  RECT all{0, 0, 200, 40};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 2, 2, text, (int)strlen(text));
  int n = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) n += GetRValue(GetPixel(dc, x, y)) < 128;
  SelectObject(dc, of);
  SelectObject(dc, ob);
  DeleteObject(bmp);
  DeleteDC(dc);
  return n;
}

TEST(TemplateFontTest, ArialBlackIsAHeavyFaceNotARegularFallback) {
  HFONT black = PointFont("Arial Black", 11), regular = PointFont("Arial", 11), bold = PointFont("Arial", 11, FW_BOLD);
  LOGFONTA lf{};
  GetObjectA(black, sizeof(lf), &lf);
  std::string file = sim::GdiFontFile(lf);
  EXPECT_NE(file.find("LiberationSans-Bold"), std::string::npos) << file;  // Arial's heavy cut
  EXPECT_GT(Ink(black, "Connected"), Ink(regular, "Connected") * 6 / 5);
  EXPECT_GE(Ink(black, "Connected"), Ink(bold, "Connected"));
  DeleteObject(black);
  DeleteObject(regular);
  DeleteObject(bold);
}

TEST(MessageBoxIconTest, EachKindDrawsItsSign) {
  struct Case {
    UINT icon;
    COLORREF body;  // the colour at the icon's lower-left, inside the shape
  } cases[] = {
      {MB_ICONINFORMATION, RGB(0, 84, 204)},
      {MB_ICONQUESTION, RGB(0, 84, 204)},
      {MB_ICONWARNING, RGB(255, 204, 0)},
      {MB_ICONERROR, RGB(204, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    sim::UiDrawMessageBoxIcon(dc, all, c.icon);
    EXPECT_EQ(GetPixel(dc, 10, 24), c.body);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // outside the shape
    int other = 0;                                      // the sign inside: white or black over the body
    for (int y = 8; y < 24; ++y)
      for (int x = 12; x < 20; ++x) other += GetPixel(dc, x, y) != c.body;
    EXPECT_GT(other, 8);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  sim::UiDrawMessageBoxIcon(dc, all, MB_OK);  // no icon: nothing drawn
  EXPECT_EQ(GetPixel(dc, 16, 16), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
