// CPoint, CSize and CRect: the class library's geometry helpers over POINT, SIZE and RECT.
#pragma once
#include <utility>

#include "platform/base/wintypes.h"

// Derives from SIZE with no added members, so a CSize passes wherever a SIZE or SIZE* is wanted.
class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) {
    cx = x;
    cy = y;
  }
  CSize(SIZE s) {
    cx = s.cx;
    cy = s.cy;
  }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
};

class CPoint : public POINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int px, int py) {
    x = px;
    y = py;
  }
  CPoint(POINT p) {
    x = p.x;
    y = p.y;
  }
  // From a mouse message's lParam.
  explicit CPoint(LPARAM lp) {
    // The casts to SHORT sign-extend each word, so negative positions survive: an lParam of
    // 0xFFFF0005 gives x 5 and y -1.
    x = (SHORT)LOWORD(lp);
    y = (SHORT)HIWORD(lp);
  }
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // Point minus point gives the distance as a CSize, while point plus or minus a SIZE moves the
  // point.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
};

// Edges are stored as given: left and top are inclusive, right and bottom exclusive (see
// PtInRect), and nothing reorders them except NormalizeRect.
class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  // The pointer must not be null; it is dereferenced without a check.
  CRect(const RECT* r) : CRect(*r) {}
  CRect(POINT p, SIZE s) : CRect(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
  CRect(POINT tl, POINT br) : CRect(tl.x, tl.y, br.x, br.y) {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division truncates: (0,0,5,3) has centre (2,1).
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty means zero or negative width or height, while null means all four edges are zero.
  // (5,5,5,9) is empty but not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // (0,0,4,4) contains (3,3) but not (4,0).
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void CopyRect(const RECT* r) { *this = CRect(*r); }
  bool EqualRect(const RECT* r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  void InflateRect(int dx, int dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void MoveToX(int x) {
    // Width is read before left moves; setting left first would collapse the width to zero.
    right = x + Width();
    left = x;
  }
  void MoveToY(int y) {
    bottom = y + Height();
    top = y;
  }
  void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  bool IntersectRect(const RECT* a, const RECT* b) {
    // Takes the larger left and top and the smaller right and bottom. The result is built in a
    // temporary, so a or b may point to this rectangle. (0,0,4,4) with (2,2,6,6) gives (2,2,4,4).
    CRect r(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
            a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
    // Disjoint inputs, such as (0,0,2,2) and (3,3,5,5), store an all-zero rectangle and return
    // false.
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    *this = r;
    return true;
  }
  bool UnionRect(const RECT* a, const RECT* b) {
    // Copies let a or b alias this rectangle. An empty input is ignored instead of stretching the
    // union toward it, and when both are empty b is copied unchanged and false is returned.
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
      *this = rb;
      return !rb.IsRectEmpty();
    }
    if (rb.IsRectEmpty()) {
      *this = ra;
      return true;
    }
    *this = CRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                  ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
    return true;
  }
  // Lets a CRect go straight to calls taking RECT* or const RECT*.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  CRect operator+(POINT p) const {
    CRect r(*this);
    r.OffsetRect(p);
    return r;
  }
  CRect operator-(POINT p) const {
    CRect r(*this);
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
};
