// The rasteriser's pixels: raster operations, colour/mono conversion and masks, LineTo's end
// point, rectangles, StretchBlt, text layout in the fixed-metric font, window painting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/delay_load.h"
#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/presenter.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/ui/wingdi.h"

namespace {

// A memory DC over a fresh 32-bit bitmap, white.
struct Canvas {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  int w, h;
  Canvas(int width, int height, int bpp = 32) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(width, height, 1, (UINT)bpp, nullptr);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, width, height};
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // One row as characters: '#' for black, '.' for white, '?' for anything else.
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < w; ++x) {
      COLORREF c = At(x, y);
      s += c == 0 ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
    }
    return s;
  }
};

struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF pattern, source, dest, expected;
};

class RopTest : public ::testing::TestWithParam<RopCase> {};

TEST_P(RopTest, TernaryRasterOperationCombinesPatternSourceAndDestination) {
  const RopCase& c = GetParam();
  Canvas dst(1, 1), src(1, 1);
  SetPixel(dst.dc, 0, 0, c.dest);
  SetPixel(src.dc, 0, 0, c.source);
  HBRUSH brush = CreateSolidBrush(c.pattern);
  HGDIOBJ old = SelectObject(dst.dc, brush);
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
  SelectObject(dst.dc, old);
  DeleteObject(brush);
  EXPECT_EQ(dst.At(0, 0), c.expected) << c.name;
}

// P = 0x0000FF00 (green as COLORREF), S = 0x00F0F0F0, D = 0x000F0F0F + bits chosen so each
// operation gives a distinct answer.
INSTANTIATE_TEST_SUITE_P(
    Rops, RopTest,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x3060C0},
        RopCase{"SRCAND", SRCAND, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x3060C0 & 0x0F0F0F},
        RopCase{"SRCPAINT", SRCPAINT, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x3060C0 | 0x0F0F0F},
        RopCase{"SRCINVERT", SRCINVERT, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x3060C0 ^ 0x0F0F0F},
        RopCase{"SRCERASE", SRCERASE, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x3060C0 & (~0x0F0F0F & 0xFFFFFF)},
        RopCase{"NOTSRCCOPY", NOTSRCCOPY, 0x00FF00, 0x3060C0, 0x0F0F0F, ~0x3060C0 & 0xFFFFFF},
        RopCase{"NOTSRCERASE", NOTSRCERASE, 0x00FF00, 0x3060C0, 0x0F0F0F, ~(0x3060C0 | 0x0F0F0F) & 0xFFFFFF},
        RopCase{"MERGECOPY", MERGECOPY, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x00FF00 & 0x3060C0},
        RopCase{"MERGEPAINT", MERGEPAINT, 0x00FF00, 0x3060C0, 0x0F0F0F, (~0x3060C0 & 0xFFFFFF) | 0x0F0F0F},
        RopCase{"PATCOPY", PATCOPY, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x00FF00},
        RopCase{"PATINVERT", PATINVERT, 0x00FF00, 0x3060C0, 0x0F0F0F, 0x00FF00 ^ 0x0F0F0F},
        RopCase{"DSTINVERT", DSTINVERT, 0x00FF00, 0x3060C0, 0x0F0F0F, ~0x0F0F0F & 0xFFFFFF},
        RopCase{"BLACKNESS", BLACKNESS, 0x00FF00, 0x3060C0, 0x0F0F0F, 0},
        RopCase{"WHITENESS", WHITENESS, 0x00FF00, 0x3060C0, 0x0F0F0F, 0xFFFFFF}),
    [](const ::testing::TestParamInfo<RopCase>& i) { return std::string(i.param.name); });

TEST(GdiMonoTest, ColourToMonoUsesTheSourceBackgroundAndMonoToColourTheDestinationColours) {
  Canvas colour(3, 1), mono(3, 1, 1);
  SetPixel(colour.dc, 0, 0, RGB(255, 0, 255));  // the "transparent" colour
  SetPixel(colour.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc, 2, 0, RGB(10, 20, 30));
  SetBkColor(colour.dc, RGB(255, 0, 255));
  BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
  // Only the background colour becomes white; white itself does not.
  EXPECT_EQ(mono.Row(0), ".##");

  Canvas out(3, 1);
  SetTextColor(out.dc, RGB(200, 0, 0));
  SetBkColor(out.dc, RGB(0, 0, 200));
  BitBlt(out.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(out.At(1, 0), RGB(200, 0, 0));

  // A fresh memory DC holds a monochrome bitmap, so a "compatible" bitmap is monochrome.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(fresh, 4, 4);
  BITMAP bm;
  GetObjectA(b, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(b);
  DeleteDC(fresh);
}

TEST(GdiMonoTest, ImageDrawnThroughAMaskLeavesTheBackgroundShowing) {
  // The logo recipe: image AND mask, inverted mask AND face colour, OR together.
  Canvas image(4, 1), mask(4, 1, 1), face(4, 1), out(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(image.dc, x, 0, x < 2 ? RGB(255, 255, 255) : RGB(0, 0, 128));
  SetPixel(mask.dc, 0, 0, RGB(0, 0, 0));  // 0 = opaque... inverted below
  SetPixel(mask.dc, 1, 0, RGB(0, 0, 0));
  SetPixel(mask.dc, 2, 0, RGB(255, 255, 255));
  SetPixel(mask.dc, 3, 0, RGB(255, 255, 255));
  SetBkColor(out.dc, RGB(255, 255, 255));
  SetTextColor(out.dc, RGB(0, 0, 0));
  BitBlt(out.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY);
  BitBlt(out.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND);  // mask white keeps the image
  BitBlt(mask.dc, 0, 0, 4, 1, nullptr, 0, 0, DSTINVERT);
  RECT all{0, 0, 4, 1};
  HBRUSH btn = CreateSolidBrush(RGB(212, 208, 200));
  FillRect(face.dc, &all, btn);
  DeleteObject(btn);
  SetBkColor(face.dc, RGB(255, 255, 255));
  SetTextColor(face.dc, RGB(0, 0, 0));
  BitBlt(face.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND);
  BitBlt(out.dc, 0, 0, 4, 1, face.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(out.At(0, 0), RGB(212, 208, 200));  // transparent part shows the face colour
  EXPECT_EQ(out.At(3, 0), RGB(0, 0, 128));      // the image part is kept
}

TEST(GdiLineTest, LineToLeavesOutItsLastPixelAndRectanglesTheirRightAndBottom) {
  Canvas c(6, 6);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 4, 0);
  EXPECT_EQ(c.Row(0), "####..");
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 3, 4);  // diagonal: (0,1) (1,2) (2,3), not (3,4)
  EXPECT_EQ(c.Row(3), "..#...");
  EXPECT_EQ(c.Row(4), "......");
  POINT pos;
  GetCurrentPositionEx(c.dc, &pos);
  EXPECT_EQ(pos.x, 3);

  Canvas r(6, 6);
  SelectObject(r.dc, GetStockObject(BLACK_PEN));
  SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
  Rectangle(r.dc, 1, 1, 5, 5);
  EXPECT_EQ(r.Row(1), ".####.");
  EXPECT_EQ(r.Row(2), ".#..#.");
  EXPECT_EQ(r.Row(5), "......");
  // With a null pen the filled area is one pixel smaller each way.
  Canvas n(6, 6);
  SelectObject(n.dc, GetStockObject(NULL_PEN));
  SelectObject(n.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(n.dc, 1, 1, 5, 5);
  EXPECT_EQ(n.Row(1), ".###..");
  EXPECT_EQ(n.Row(4), "......");
}

TEST(GdiStretchTest, StretchDoublesMirrorsAndShrinks) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
  StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.Row(0), "##..");
  EXPECT_EQ(dst.Row(1), "##..");
  StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);  // mirrored
  EXPECT_EQ(dst.Row(0), "..##");
  Canvas wide(4, 1), small(2, 1);
  SetPixel(wide.dc, 0, 0, 0);
  SetPixel(wide.dc, 1, 0, 0);
  StretchBlt(small.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(small.Row(0), "#.");
}

TEST(GdiTextTest, DrawTextCentresAndBreaksWordsInTheFixedMetricFont) {
  sim::CScopedTestFont testFont;
  Canvas c(20, 30);
  LOGFONTA lf{};
  lf.lfHeight = -10;  // cells 5 wide, 10 high, glyph blocks 4x8
  HFONT f = CreateFontIndirectA(&lf);
  SelectObject(c.dc, f);
  SetBkMode(c.dc, TRANSPARENT);
  SIZE ext;
  GetTextExtentPoint32A(c.dc, "AB CD", 5, &ext);
  EXPECT_EQ(ext.cx, 25);
  EXPECT_EQ(ext.cy, 10);
  RECT r{0, 0, 14, 30};
  int h = DrawTextA(c.dc, "AB CD", -1, &r, DT_CENTER | DT_WORDBREAK);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(c.Row(0), "..####.####.........");   // "AB" centred: (0 + 14 - 10) / 2 = 2
  EXPECT_EQ(c.Row(8), "....................");   // below the ascent of the first line
  EXPECT_EQ(c.Row(10), "..####.####.........");  // "CD" on the second line
  RECT calc{0, 0, 14, 0};
  DrawTextA(c.dc, "AB CD", -1, &calc, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(calc.right, 10);
  EXPECT_EQ(calc.bottom, 20);
  RECT one{0, 0, 0, 0};
  DrawTextA(c.dc, "&Save", -1, &one, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(one.right, 20);  // the prefix takes no room
  DeleteObject(f);
}

// Text measured in one font after another keeps each font's own widths: the face by its
// name, weight and slant, the advances by face and size.
TEST(GdiTextTest, ExtentsOfFontsMeasuredInTurnAreEachFontsOwn) {
  struct Font {
    const char* face;
    int height, weight;
  } fonts[] = {
      {"Arial", -13, FW_NORMAL}, {"Arial", -13, FW_BOLD}, {"Arial", -24, FW_NORMAL}, {"Courier New", -13, FW_NORMAL}};
  LOGFONTA probe{};
  strcpy(probe.lfFaceName, "Courier New");
  if (sim::GdiFontFile(probe) == sim::GdiFontFile(LOGFONTA{})) GTEST_SKIP() << "no fixed-pitch face installed";
  Canvas c(4, 4);
  auto width = [&](const Font& f, const char* text) {
    HFONT font = CreateFontA(f.height, 0, 0, 0, f.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, f.face);
    HGDIOBJ old = SelectObject(c.dc, font);
    SIZE ext{};
    GetTextExtentPoint32A(c.dc, text, (int)strlen(text), &ext);
    SelectObject(c.dc, old);
    DeleteObject(font);
    return (int)ext.cx;
  };
  const char* texts[] = {"WWWW", "iiii", "rrrr"};
  int first[4][3] = {};
  bool seen[4] = {};
  for (int round = 0; round < 2; ++round)
    for (int i : {0, 1, 2, 3, 2, 1, 0}) {
      for (int t = 0; t < 3; ++t) {
        int w = width(fonts[i], texts[t]);
        if (!seen[i]) first[i][t] = w;
        EXPECT_EQ(w, first[i][t]) << i << " " << texts[t];
      }
      seen[i] = true;
    }
  EXPECT_GT(first[1][2], first[0][2]);  // bold is wider
  EXPECT_GT(first[2][0], first[0][0]);  // so is larger
  EXPECT_GT(first[0][0], first[0][1]);  // proportional
  EXPECT_EQ(first[3][0], first[3][1]);  // fixed pitch
}

TEST(GdiTextTest, SingleLineCentringEllipsisAndPrefixUnderline) {
  sim::CScopedTestFont testFont;
  Canvas c(20, 20);
  LOGFONTA lf{};
  lf.lfHeight = -10;
  HFONT f = CreateFontIndirectA(&lf);
  SelectObject(c.dc, f);
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{0, 0, 20, 20};
  DrawTextA(c.dc, "A", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // x = (20 - 5) / 2 = 7, y = (20 - 10) / 2 = 5.
  EXPECT_EQ(c.Row(4), "....................");
  EXPECT_EQ(c.Row(5), ".......####.........");
  Canvas e(20, 12);
  SelectObject(e.dc, f);
  SetBkMode(e.dc, TRANSPARENT);
  RECT er{0, 0, 20, 12};
  DrawTextA(e.dc, "ABCDEFG", -1, &er, DT_SINGLELINE | DT_END_ELLIPSIS);
  // Only "A" and "..." (4 cells) fit into 20 pixels; dots are blocks in this font.
  EXPECT_EQ(e.Row(0), "####.####.####.####.");
  Canvas u(10, 12);
  SelectObject(u.dc, f);
  SetBkMode(u.dc, TRANSPARENT);
  RECT ur{0, 0, 10, 12};
  DrawTextA(u.dc, "A&B", -1, &ur, DT_SINGLELINE);
  EXPECT_EQ(u.Row(9), ".....#####");  // the underline under "B", one below the baseline
  DeleteObject(f);
}

TEST(GdiColourTest, SystemColoursPaletteFlagAndColourBrushes) {
  sim::CScopedTestMachine machine;
  Canvas c(2, 1);
  SetPixel(c.dc, 0, 0, 0x0200FF00);  // palette-relative green: the flag is ignored
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
  RECT r{1, 0, 2, 1};
  FillRect(c.dc, &r, (HBRUSH)(COLOR_BTNFACE + 1));
  EXPECT_EQ(c.At(1, 0), GetSysColor(COLOR_BTNFACE));
  uitest::MsgLog log;
  HWND top = uitest::MakeLogged(log, "top", WS_POPUP, nullptr, 0, RECT{0, 0, 10, 10});
  log.Take();
  INT index = COLOR_BTNFACE;
  COLORREF green = RGB(0, 128, 0);
  SetSysColors(1, &index, &green);
  EXPECT_EQ(log.Take("WM_SYSCOLORCHANGE"), "top:WM_SYSCOLORCHANGE");
  FillRect(c.dc, &r, GetSysColorBrush(COLOR_BTNFACE));  // the brush follows the colour
  EXPECT_EQ(c.At(1, 0), green);
  sim::GdiResetSysColors();
  DestroyWindow(top);
}

TEST(GdiWindowTest, PaintingAChildLandsInItsTopLevelSurfaceClippedToTheUpdate) {
  sim::CScopedTestMachine machine;
  uitest::MsgLog log;
  log.handler = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all;
    GetClientRect(h, &all);
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));  // clipped to the update
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  HWND top = uitest::MakeLogged(log, "top", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 40, 30});
  HWND child = uitest::MakeLogged(log, "child", WS_CHILD | WS_VISIBLE | WS_BORDER, top, 1, RECT{10, 5, 30, 25});
  uitest::PumpAll();
  RECT part{0, 0, 4, 4};
  // Paint white over everything, then invalidate a corner of the child only.
  HDC dc = GetDC(top);
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  ReleaseDC(top, dc);
  InvalidateRect(child, &part, FALSE);
  uitest::PumpAll();
  sim::UiSurfaceView v;
  ASSERT_TRUE(sim::UiSnapshot(top, &v));
  auto px = [&](int x, int y) { return v.pixels[(size_t)y * v.width + x]; };
  EXPECT_EQ(px(11, 6), 0u);  // the child's client origin (inside its 1-pixel border)
  EXPECT_EQ(px(14, 9), 0u);
  EXPECT_EQ(px(15, 10), 0xFFFFFFu);  // outside the invalidated corner
  EXPECT_EQ(px(5, 5), 0xFFFFFFu);    // the parent untouched
  log.handler = nullptr;
  DestroyWindow(top);
}

// What a presenter that shows only the changed part of a surface receives after a solid
// fill made as an opaque rectangle without text (CDC::FillSolidRect draws so).
TEST(GdiWindowTest, AnOpaqueRectangleWithoutTextReachesThePresenter) {
  sim::CScopedTestMachine machine;
  struct CRecorder : sim::IUiPresenter {
    std::vector<sim::UiSurfaceView> views;
    void SurfaceChanged(const sim::UiSurfaceView& v) override { views.push_back(v); }
    void SurfaceDestroyed(HWND) override {}
  } recorder;
  uitest::MsgLog log;
  HWND top = uitest::MakeLogged(log, "top", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 40, 30});
  uitest::PumpAll();
  sim::UiSetPresenter(&recorder);
  HDC dc = GetDC(top);
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  ReleaseDC(top, dc);  // the presenter has the whole surface from here
  recorder.views.clear();
  dc = GetDC(top);
  RECT part{5, 6, 15, 12};
  SetBkColor(dc, RGB(255, 255, 255));
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
  ReleaseDC(top, dc);
  sim::UiSetPresenter(nullptr);
  ASSERT_FALSE(recorder.views.empty());
  const sim::UiSurfaceView& v = recorder.views.back();
  RECT got = v.partial ? v.damage : RECT{0, 0, v.width, v.height};
  RECT covered;
  UnionRect(&covered, &got, &part);
  EXPECT_TRUE(EqualRect(&covered, &got)) << "the filled rectangle is part of the update";
  int w = got.right - got.left;
  EXPECT_EQ(v.pixels[(size_t)(part.top - got.top) * w + (part.left - got.left)], 0xFFFFFFu);
  DestroyWindow(top);
}

TEST(GdiFontTest, ArialResolvesToLiberationSansAndPngRoundTrips) {
  LOGFONTA lf{};
  lf.lfHeight = -12;
  snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
  std::string file = sim::GdiFontFile(lf);
  EXPECT_NE(file.find("LiberationSans"), std::string::npos) << file;
  Canvas c(40, 16);
  HFONT f = CreateFontIndirectA(&lf);
  SelectObject(c.dc, f);
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 14);  // Arial's cell at 12 pixels: ascent 11 + descent 3
  TextOutA(c.dc, 0, 0, "Hi", 2);
  int w, h;
  std::vector<uint32_t> px;
  ASSERT_TRUE(sim::GdiBitmapPixels(c.bmp, &w, &h, &px));
  std::string path = testing::TempDir() + "/gdi_roundtrip.png";
  ASSERT_TRUE(sim::PngWrite(path, w, h, px));
  int rw, rh;
  std::vector<uint32_t> back;
  ASSERT_TRUE(sim::PngRead(path, &rw, &rh, &back, nullptr));
  EXPECT_EQ(back, px);
  int inked = 0;
  for (uint32_t p : px) inked += p != 0xFFFFFF;
  EXPECT_GT(inked, 10);
  remove(path.c_str());
  DeleteObject(f);
}

// A program that draws nothing, or only in the test font, never maps the font and image
// libraries (the services carry this code for a hidden window). Run in a fresh process, as
// the other tests here open them.
TEST(GdiFontDeathTest, FontAndImageLibrariesOpenAtTheirFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto mapped = [] {
    return std::string(sim::SharedLibraryMapped("libfreetype.so") ? "F" : "") +
           (sim::SharedLibraryMapped("libfontconfig.so") ? "C" : "") + (sim::SharedLibraryMapped("libpng") ? "P" : "");
  };
  auto run = [&] {
    std::string seen = mapped();
    {
      LOGFONTA lf{};
      lf.lfHeight = -12;
      snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", UI_TEST_FONT_FACE);
      Canvas c(40, 16);
      HGDIOBJ old = GetCurrentObject(c.dc, OBJ_FONT);
      HFONT testFont = CreateFontIndirectA(&lf);
      SelectObject(c.dc, testFont);
      TextOutA(c.dc, 0, 0, "Hi", 2);
      seen += "|" + mapped();
      std::string path = testing::TempDir() + "/gdi_first_use.png";
      sim::PngWrite(path, 1, 1, {0xFFFFFF});
      remove(path.c_str());
      seen += "|" + mapped();
      snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
      HFONT arial = CreateFontIndirectA(&lf);
      SelectObject(c.dc, arial);
      TextOutA(c.dc, 0, 0, "Hi", 2);
      seen += "|" + mapped();
      SelectObject(c.dc, old);
      DeleteObject(testFont);
      DeleteObject(arial);
    }
    fprintf(stderr, "mapped %s\n", seen.c_str());
    exit(0);
  };
  // Nothing at start or for the test font; libpng for a PNG; FreeType and fontconfig (which
  // need libpng themselves) for Arial.
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "mapped \\|\\|P\\|FCP\n");
}

TEST(GdiDrawStateTest, DisabledTextIsEmbossedInShadowOverHighlight) {
  sim::CScopedTestFont testFont;
  Canvas c(12, 12);
  LOGFONTA lf{};
  lf.lfHeight = -10;  // "A" is a 4x8 block at the origin
  HFONT f = CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = SelectObject(c.dc, f);
  SetTextColor(c.dc, RGB(0, 0, 255));
  ASSERT_TRUE(DrawStateA(c.dc, nullptr, nullptr, (LPARAM) "A", 1, 1, 1, 0, 0, DST_TEXT | DSS_DISABLED));
  COLORREF shadow = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHILIGHT);
  EXPECT_EQ(c.At(1, 1), shadow);  // the glyph itself in the shadow colour, not the text colour
  EXPECT_EQ(c.At(4, 8), shadow);
  EXPECT_EQ(c.At(5, 9), light);  // its copy one pixel down-right shows only past the glyph
  EXPECT_EQ(c.At(2, 9), light);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(6, 1), RGB(255, 255, 255));
  ASSERT_TRUE(DrawStateA(c.dc, nullptr, nullptr, (LPARAM) "A", 1, 7, 1, 0, 0, DST_TEXT));
  EXPECT_EQ(c.At(7, 1), RGB(0, 0, 255));  // enabled: the text colour
  SelectObject(c.dc, oldFont);
  DeleteObject(f);
}

}  // namespace
