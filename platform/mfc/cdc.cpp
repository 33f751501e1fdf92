// CDC, its window DCs and the GDI object wrappers; temporary wrappers for handles met in
// messages.
#include "platform/mfc/cdc.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/resources.h"

namespace {
// Guards both temporary-wrapper maps; std::mutex is not recursive, so code holding it must not
// reach a path that locks it again.
std::mutex g_lock;
// Allocated once with new and never freed, so the map stays usable while statics are destroyed.
std::map<HDC, std::unique_ptr<CDC>>& TemporaryDcs() {
  static auto* m = new std::map<HDC, std::unique_ptr<CDC>>();
  return *m;
}
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TemporaryObjects() {
  static auto* m = new std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>();
  return *m;
}
}  // namespace

// ---- GDI objects -----------------------------------------------------------------------

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  // Returns the cached wrapper for a handle, or makes and caches one; a null handle gives null.
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  auto& t = TemporaryObjects();
  auto it = t.find(h);
  if (it != t.end()) return it->second.get();
  // Past 512 entries every cached wrapper is dropped, and pointers handed out earlier dangle.
  // Nulling m_hObject first makes each destructor's DeleteObject return at once, so no handle is
  // deleted and g_lock, already held here, is not taken again.
  if (t.size() > 512) {
    // Temporaries outlive nothing but the message they were made for.
    for (auto& kv : t) kv.second->m_hObject = nullptr;
    t.clear();
  }
  auto o = std::make_unique<CGdiObject>();
  o->m_hObject = h;
  CGdiObject* raw = o.get();
  t[h] = std::move(o);
  return raw;
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A null handle is refused and the current one kept; otherwise the current handle is deleted
  // before the new one is owned.
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = TemporaryObjects().find(h);
    // A temporary wrapper of this handle must not outlive it.
    if (it != TemporaryObjects().end() && it->second.get() != this) {
      it->second->m_hObject = nullptr;
      TemporaryObjects().erase(it);
    }
  }
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(GetStockObject(index)); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush((HBITMAP)*bitmap)) : FALSE;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lf, CDC* dc) {
  if (!lf) return FALSE;
  // For 100 tenths at 96 pixels per inch, MulDiv(100, 96, 720) rounds 13.33 to 13 and the height
  // becomes -13; the negative sign asks GDI for character height rather than cell height.
  LOGFONTA copy = *lf;
  HDC h = dc ? dc->m_hDC : nullptr;
  // lfHeight is in tenths of a point here.
  copy.lfHeight = -std::abs(MulDiv(lf->lfHeight, ::GetDeviceCaps(h, LOGPIXELSY), 720));
  return CreateFontIndirect(&copy);
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc) {
  LOGFONTA lf{};
  lf.lfHeight = pointSize;
  lf.lfCharSet = DEFAULT_CHARSET;
  // snprintf truncates a long face to fit lfFaceName and terminates it; a null face leaves the
  // name empty.
  if (face) snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", face);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapA(sim::UiResourceModule(), MAKEINTRESOURCE(id))); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

// ---- CDC -------------------------------------------------------------------------------

CDC::~CDC() {}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  auto& t = TemporaryDcs();
  auto it = t.find(hdc);
  if (it != t.end()) return it->second.get();
  // CDC's destructor releases nothing, so clearing only frees the wrappers; pointers returned
  // earlier become invalid.
  if (t.size() > 256) t.clear();  // DC handles are short-lived; old wrappers are stale
  auto dc = std::make_unique<CDC>();
  dc->m_hDC = dc->m_hAttribDC = hdc;
  CDC* raw = dc.get();
  t[hdc] = std::move(dc);
  return raw;
}

BOOL CDC::Attach(HDC hdc) {
  // Unlike CGdiObject::Attach, a DC that already holds a handle is not replaced.
  if (!hdc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  if (!obj) return nullptr;
  // Returns the previously selected object as a temporary wrapper, or null when the selection
  // failed.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, obj->m_hObject));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  // ExtTextOut with ETO_OPAQUE and no text paints the rectangle in the background colour, which is
  // then put back.
  COLORREF old = ::SetBkColor(m_hDC, c);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  // For x=0, cx=10 the top strip spans columns 0 to 8; the right strip starts at column 10 with
  // width -1, so its rectangle runs from 10 back to 9.
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
// EndPaint must pair with the constructor's BeginPaint; Detach then clears m_hDC so it no longer
// names the finished DC.
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach runs first, handing ReleaseDC the DC while clearing the wrapper.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---- CWnd's font -------------------------------------------------------------------------

void CWnd::SetFont(CFont* font, BOOL redraw) { SendMessage(WM_SETFONT, font ? (WPARAM)font->m_hObject : 0, redraw); }

// The wrapper is temporary; the result is null when the window reports no font.
CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
