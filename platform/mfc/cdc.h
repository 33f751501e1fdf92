// CDC and its family, and the GDI object wrappers: the class library's drawing classes as
// thin layers over the GDI calls.
//
// Objects returned by SelectObject and FromHandle are temporary wrappers of the handle (the
// class library's own rule): valid for the message being handled, not to be deleted.
#pragma once
#include "platform/mfc/cwnd.h"
#include "platform/ui/wingdi.h"

// Not polymorphic, so a handle's temporary wrapper can stand for any of the typed classes.
class CGdiObject {
 public:
  CGdiObject() = default;
  // Destruction deletes any owned handle, so a wrapper whose handle must outlive it has to be
  // Detached first.
  ~CGdiObject() { DeleteObject(); }
  // Copying is deleted because two wrappers of one handle would both delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // Null when nothing is owned; a temporary has it nulled when its cache entry is dropped or
  // another wrapper deletes the handle.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // One shared wrapper per handle, from a cache flushed once it holds more than 512 entries.
  static CGdiObject* FromHandle(HGDIOBJ h);
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Fills out with up to size bytes describing the handle and returns the count written, 0 on
  // failure.
  int GetObject(int size, LPVOID out) const { return ::GetObjectA(m_hObject, size, out); }
  BOOL CreateStockObject(int index);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A failed creation leaves the pen empty; check m_hObject, as a constructor cannot report it.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  operator HPEN() const { return (HPEN)m_hObject; }
  // Like every Create here, a failed GDI call hands Attach a null handle, which it refuses, so any
  // pen already held is kept.
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  // Returns the handle's shared temporary wrapper typed as CPen; the same object answers every
  // typed FromHandle for that handle.
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  operator HBRUSH() const { return (HBRUSH)m_hObject; }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  // A null bitmap returns FALSE and leaves the brush unchanged.
  BOOL CreatePatternBrush(class CBitmap* bitmap);
  BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return (HFONT)m_hObject; }
  BOOL CreateFontIndirect(const LOGFONTA* lf) { return Attach(::CreateFontIndirectA(lf)); }
  // Height in tenths of a point, converted with the screen's LOGPIXELSY.
  BOOL CreatePointFont(int pointSize, LPCTSTR face, class CDC* dc = nullptr);
  // Reads lf->lfHeight in tenths of a point and copies the rest of the structure unchanged; dc
  // supplies LOGPIXELSY.
  BOOL CreatePointFontIndirect(const LOGFONTA* lf, class CDC* dc = nullptr);
  // Reads the font's LOGFONTA back and returns the bytes written, 0 on failure.
  int GetLogFont(LOGFONTA* lf) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), lf); }
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return (HBITMAP)m_hObject; }
  // Loads by numeric id from the UI resource module.
  BOOL LoadBitmap(UINT id);
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
  }
  BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
  int GetBitmap(BITMAP* bm) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), bm); }
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
};

class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return (HRGN)m_hObject; }
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  // Used by CDC::SelectClipRgn, where a null CRgn means no clip region.
  BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
};

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  // Output DC and attribute DC; Attach and FromHandle set both to the same handle and Detach
  // clears both.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Set by printing code; IsPrinting also answers true for a raster-printer DC without it.
  BOOL m_bPrinting = FALSE;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // The permanent object of a DC or a temporary wrapper, valid for the current message.
  static CDC* FromHandle(HDC hdc);
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  // Deletes only a DC this object holds and returns FALSE when empty; window DCs are released by
  // the subclasses instead.
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting || ::GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_RASPRINTER; }

  // The previous object comes back as a temporary wrapper; reselect it before the object put in is
  // destroyed.
  CGdiObject* SelectObject(CGdiObject* obj);
  // The typed overloads only cast the result; the returned wrapper is the shared untyped one.
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
  CBrush* SelectObject(CBrush* b) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(b))); }
  CFont* SelectObject(CFont* f) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(f))); }
  CBitmap* SelectObject(CBitmap* b) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(b))); }
  // The raw-handle form returns the previous handle directly, with no wrapper.
  HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
  // Wraps whatever was selected before; the stock object itself needs no deleting.
  CGdiObject* SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
  }
  // Temporary wrappers of what is selected now, valid for the current message only.
  CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)GetCurrentObject(m_hDC, OBJ_FONT)); }
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)GetCurrentObject(m_hDC, OBJ_BITMAP)); }

  // SaveDC returns a level that RestoreDC takes back; 0 means the save failed.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
  int SetROP2(int r) { return ::SetROP2(m_hDC, r); }
  int SetStretchBltMode(int m) { return ::SetStretchBltMode(m_hDC, m); }
  UINT SetTextAlign(UINT a) { return ::SetTextAlign(m_hDC, a); }
  // Returns the previous origin, which the GDI call writes into p.
  CPoint SetWindowOrg(int x, int y) {
    POINT p;
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint SetViewportOrg(int x, int y) {
    POINT p;
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The LPCRECT forms dereference r, so it must not be null.
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  // A null region clears the DC's clip region.
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? (HRGN)*rgn : nullptr); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  CPoint MoveTo(int x, int y) {
    POINT p;
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* pts, int n) { return ::Polyline(m_hDC, pts, n); }
  BOOL Polygon(const POINT* pts, int n) { return ::Polygon(m_hDC, pts, n); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  // A null CBrush passes a null brush straight to GDI.
  void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, b ? (HBRUSH)*b : nullptr); }
  void FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, b ? (HBRUSH)*b : nullptr); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  void FillSolidRect(LPCRECT r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  // The class library's 3-D frame: top and left in one colour, bottom and right in another.
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  // Draws only the one-pixel border and leaves the inside as it was; the first-colour strips stop
  // one pixel short, so the top-right and bottom-left corners take the second colour.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  // Each DrawState form adds its own DST_ kind to the caller's flags.
  BOOL DrawState(CPoint pt, CSize size, HBITMAP bmp, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)bmp, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_BITMAP);
  }
  BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)icon, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_ICON);
  }
  // prefix picks DST_PREFIXTEXT so an ampersand marks a mnemonic; length 0 lets DrawState take the
  // text as null-terminated.
  BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix = TRUE, int length = 0,
                 HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)text, (WPARAM)length, pt.x, pt.y, size.cx, size.cy,
                        flags | (prefix ? DST_PREFIXTEXT : DST_TEXT));
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null source passes a null DC, which only raster operations that ignore the source can use.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
  // The CString forms take the length from GetLength rather than scanning for a terminator.
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  int DrawText(LPCTSTR text, int length, LPRECT r, UINT format) { return ::DrawTextA(m_hDC, text, length, r, format); }
  int DrawText(const CString& text, LPRECT r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
  // The size starts at 0 by 0, which is what a failed measurement returns.
  CSize GetTextExtent(LPCTSTR text, int length) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text, length, &s);
    return s;
  }
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }
};

// The DCs of a window: painting (BeginPaint/EndPaint), its client area, the whole window.
class CPaintDC : public CDC {
 public:
  // BeginPaint here and EndPaint in the destructor bracket one WM_PAINT; wnd must not be null, and
  // the object belongs only inside that message's handling.
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint; rcPaint holds the area to redraw and the whole structure goes back to
  // EndPaint.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept so the destructor ends painting on the same window.
  HWND m_hWnd;
};

// Borrows the client-area DC with GetDC and gives it back with ReleaseDC on destruction; a null
// window gets the screen DC.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// Like CClientDC but covering the whole window, non-client area included, through GetWindowDC.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
