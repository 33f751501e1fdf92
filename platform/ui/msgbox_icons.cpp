// The four message-box icons (information, warning, error, question), drawn with GDI so a
// box shows what kind of message it is without an icon file: a blue disc with "i", a yellow
// triangle with "!", a red disc with a white cross, a blue disc with "?".
#include <algorithm>
#include <cstring>

#include "platform/base/text.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {

// Fills an ellipse inscribed in r with the given colour and outlines it with a one-pixel black
// pen, putting the previous brush and pen back before deleting its own, so the DC never keeps a
// deleted object selected.
void Disc(HDC dc, const RECT& r, COLORREF fill) {
  HBRUSH b = CreateSolidBrush(fill);
  HPEN p = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

// Draws one line of text centred both ways in r, in bold Arial; the negative height asks for a
// character height of size pixels, and the transparent background lets the disc or triangle show
// through.
void Sign(HDC dc, RECT r, const char* text, COLORREF color, int size) {
  LOGFONTA lf{};
  lf.lfHeight = -size;
  lf.lfWeight = FW_BOLD;
  SafeCopy(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
  HFONT f = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(f);
}

}  // namespace

// The icon is drawn in a square whose side is the shorter side of r, anchored at r's top-left
// corner: a 40x32 rectangle gives a 32x32 box.
void UiDrawMessageBoxIcon(HDC dc, RECT r, UINT icon) {
  int s = std::min(r.right - r.left, r.bottom - r.top);
  RECT box{r.left, r.top, r.left + s, r.top + s};
  switch (icon & MB_ICONMASK) {
    case MB_ICONHAND: {
      Disc(dc, box, RGB(204, 0, 0));
      // The cross is a tenth of the side thick, at least 2 pixels, and inset 3/10 of the side:
      // with s = 32 the pen is 3 wide and the lines run from 9 to 23.
      HPEN p = CreatePen(PS_SOLID, std::max(2, s / 10), RGB(255, 255, 255));
      HGDIOBJ op = SelectObject(dc, p);
      int m = s * 3 / 10;
      MoveToEx(dc, box.left + m, box.top + m, nullptr);
      LineTo(dc, box.right - m, box.bottom - m);
      MoveToEx(dc, box.right - m, box.top + m, nullptr);
      LineTo(dc, box.left + m, box.bottom - m);
      SelectObject(dc, op);
      DeleteObject(p);
      break;
    }
    case MB_ICONEXCLAMATION: {
      // Apex at the top centre and base on the last row; right and bottom are exclusive, so the -1
      // keeps the corners inside the box.
      POINT tri[3] = {{box.left + s / 2, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
      HBRUSH b = CreateSolidBrush(RGB(255, 204, 0));
      HPEN p = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
      Polygon(dc, tri, 3);
      SelectObject(dc, ob);
      SelectObject(dc, op);
      DeleteObject(b);
      DeleteObject(p);
      RECT lower = box;
      // The mark is moved down a fifth of the side, into the wider part of the triangle; its font
      // is 2/3 of the side, 21 pixels for s = 32.
      lower.top += s / 5;
      Sign(dc, lower, "!", RGB(0, 0, 0), s * 2 / 3);
      break;
    }
    case MB_ICONQUESTION:
      Disc(dc, box, RGB(0, 84, 204));
      Sign(dc, box, "?", RGB(255, 255, 255), s * 2 / 3);
      break;
    case MB_ICONASTERISK:
      Disc(dc, box, RGB(0, 84, 204));
      Sign(dc, box, "i", RGB(255, 255, 255), s * 2 / 3);
      break;
    // Any other icon value, including none, draws nothing.
    default: break;
  }
}

}  // namespace sim
