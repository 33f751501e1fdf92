// Whether a text shows whole, read by pixels: the columns its ink covers in a window are as
// wide as a reference drawing of the same text in the window's own font and colours, so a
// last letter cut by the control's edge, or a text wrapped onto a second line, reads short.
//
//   int wanted = wdtest::ReferenceInkWidth(font, "Connected to Internet", text, back);
//   EXPECT_EQ(wanted, wdtest::InkSpan(pixelAt, area, back).Width());
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/wingdi.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/winuser.h"

namespace wdtest {

struct INK_SPAN {
  int first = -1, last = -1;  // columns, from the area's left; -1 without ink
  int Width() const { return first < 0 ? 0 : last - first + 1; }
};

// The columns of the area (pixel(x, y) answers the colour there) holding a pixel other than
// the background.
template <class Pixel>
INK_SPAN InkSpan(Pixel pixel, RECT area, COLORREF background) {
  INK_SPAN span;
  for (int x = area.left; x < area.right; ++x)
    for (int y = area.top; y < area.bottom; ++y) {
      if ((pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
      if (span.first < 0) span.first = x - area.left;
      span.last = x - area.left;
      break;
    }
  return span;
}

// The rows of the area holding a pixel other than the background (first and last count
// from the area's top).
template <class Pixel>
INK_SPAN InkRowSpan(Pixel pixel, RECT area, COLORREF background) {
  return InkSpan([&](int x, int y) { return pixel(area.left + y - area.top, area.top + x - area.left); },
                 RECT{area.left, area.top, area.left + (area.bottom - area.top), area.top + (area.right - area.left)},
                 background);
}

// The ink of the text drawn alone in the font, text colour over background, with room all
// round: on one line, or (wrapWidth > 0) broken into words within that width as a label
// draws it.
struct REFERENCE_INK {
  int width = 0, height = 0;
};
inline REFERENCE_INK ReferenceInk(HFONT font, const char* text, COLORREF textColor, COLORREF background,
                                  int wrapWidth = 0) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
  RECT all{0, 0, size.cx + 20, 4 * size.cy + 8};
  HDC screen = GetDC(nullptr);  // a colour bitmap: a memory DC's own is monochrome
  HBITMAP bitmap = CreateCompatibleBitmap(screen, all.right, all.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);
  if (wrapWidth > 0) {
    RECT box{10, 4, 10 + wrapWidth, all.bottom - 4};
    DrawTextA(dc, text, -1, &box, DT_LEFT | DT_WORDBREAK);
  } else {
    TextOutA(dc, 10, 4, text, (int)strlen(text));
  }
  auto pixel = [&](int x, int y) { return GetPixel(dc, x, y); };
  COLORREF back = GetPixel(dc, 0, 0);
  REFERENCE_INK ink{InkSpan(pixel, all, back).Width(), InkRowSpan(pixel, all, back).Width()};
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return ink;
}

inline int ReferenceInkWidth(HFONT font, const char* text, COLORREF textColor, COLORREF background) {
  return ReferenceInk(font, text, textColor, background).width;
}

// A list header item's title: where the sortable list's header draws it (within the margins
// of a quarter of the item's height, short of the sort arrow) and its text; false without
// the item.
inline bool HeaderTitle(HWND header, int column, RECT* area, std::string* text) {
  RECT item = {};
  if (!SendMessageA(header, HDM_GETITEMRECT, (WPARAM)column, (LPARAM)&item)) return false;
  int m = (item.bottom - item.top) / 4;
  *area = {item.left + m, item.top + 1, item.right - 3 * m - 2, item.bottom - 1};
  char name[260] = "";
  HDITEMA hd = {};
  hd.mask = HDI_TEXT;
  hd.pszText = name;
  hd.cchTextMax = sizeof name;
  SendMessageA(header, HDM_GETITEMA, (WPARAM)column, (LPARAM)&hd);
  *text = name;
  return true;
}

}  // namespace wdtest
