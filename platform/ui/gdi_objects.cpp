// GDI objects and device contexts: the handle tables, selection, DC attributes, saving and
// restoring, clipping, device capabilities and the system colours.
//
// As on Windows, a fresh memory DC holds a 1x1 monochrome bitmap, so a bitmap made
// "compatible" with it is monochrome; a bitmap can be selected into one DC at a time; stock
// objects ignore DeleteObject; brushes may be given as COLOR_xxx + 1.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/ui/gdi_internal.h"
#include "platform/ui/gdi_sim.h"

namespace sim {
namespace {

// Every GDI object lives here under its handle number; the shared pointer is the table's
// reference, so a DC that selected an object keeps it alive even after DeleteObject erases the
// entry. The map is allocated once and never freed.
std::map<uintptr_t, std::shared_ptr<CGdiObject>>& Objects() {
  static auto* m = new std::map<uintptr_t, std::shared_ptr<CGdiObject>>();
  return *m;
}
// DCs are owned by this table alone: a CDcObj* from GdiDc stays valid only until DeleteDC erases
// its entry.
std::map<uintptr_t, std::unique_ptr<CDcObj>>& Dcs() {
  static auto* m = new std::map<uintptr_t, std::unique_ptr<CDcObj>>();
  return *m;
}
// Each insertion takes the next number and the counters only move forward, so a deleted handle's
// number is not handed out again.
uintptr_t g_nextObject = 0x30000;
uintptr_t g_nextDc = 0x40000;
// Reported as LOGPIXELSX/Y and used to turn the screen size into millimetres in GetDeviceCaps;
// GdiSetLogPixels changes it.
int g_logPixels = 96;

// Classic Windows colours, as RGB.
const uint32_t kDefaultSysColors[COLOR_COUNT] = {
    0xC8D0D4, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xD4D0C8,
    0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040,
    0xD4D0C8, 0x000000, 0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8,
};
// Filled lazily by InitSysColors as COLORREFs. SetSysColors changes it; GdiResetSysColors refills
// it with the defaults.
COLORREF g_sysColors[COLOR_COUNT];
bool g_sysInit = false;

// The table above is written as 0x00RRGGBB pixels, so each entry goes through GdiColorOf to become
// a COLORREF. Runs once, until GdiResetSysColors clears the flag.
void InitSysColors() {
  if (g_sysInit) return;
  g_sysInit = true;
  for (int i = 0; i < COLOR_COUNT; ++i) g_sysColors[i] = GdiColorOf(kDefaultSysColors[i]);
}

// Indexed by the stock object number. GetStockObject accepts only 0 to 19 and fills an entry the
// first time it is asked for.
HGDIOBJ g_stock[20] = {};
// One brush per system colour, made on first request by GetSysColorBrush and reused after that.
HBRUSH g_sysBrushes[COLOR_COUNT] = {};

// Builds one stock object. DEFAULT_GUI_FONT, ANSI_VAR_FONT and DEVICE_DEFAULT_FONT share
// parameters but each gets its own object and handle. An index with no case returns null, and
// GetStockObject leaves that slot empty.
HGDIOBJ MakeStock(int index) {
  std::shared_ptr<CGdiObject> obj;
  auto brush = [](int style, COLORREF c) {
    auto b = std::make_shared<CBrushObj>();
    b->style = style;
    b->color = c;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<CPenObj>();
    p->style = style;
    p->color = c;
    return p;
  };
  auto font = [](int height, int weight, const char* face) {
    auto f = std::make_shared<CFontObj>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    SafeCopy(f->lf.lfFaceName, sizeof(f->lf.lfFaceName), face);
    return f;
  };
  switch (index) {
    case WHITE_BRUSH: obj = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: obj = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: obj = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: obj = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: obj = brush(BS_SOLID, 0); break;
    case NULL_BRUSH: obj = brush(BS_NULL, 0); break;
    case DC_BRUSH: obj = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case WHITE_PEN: obj = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: obj = pen(PS_SOLID, 0); break;
    case DC_PEN: obj = pen(PS_SOLID, 0); break;
    case NULL_PEN: obj = pen(PS_NULL, 0); break;
    case SYSTEM_FONT: obj = font(-13, FW_BOLD, "Arial"); break;
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT: obj = font(-11, FW_NORMAL, "Arial"); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: obj = font(-13, FW_NORMAL, "Courier New"); break;
    case DEFAULT_PALETTE: obj = std::make_shared<CGdiObject>(GdiKind::Palette); break;
    default: return nullptr;
  }
  // The stock flag makes DeleteObject report success without removing the object, so a shared
  // stock handle can never be deleted out from under other DCs.
  obj->stock = true;
  return GdiInsert(obj);
}

// Each memory DC starts with its own 1x1 monochrome bitmap holding one black pixel. It has no
// handle until SelectObject or GetCurrentObject first hands one out. Marking it stock keeps
// DeleteObject from removing it once it has a handle.
std::shared_ptr<CBitmapObj> DefaultMemoryBitmap() {
  auto b = std::make_shared<CBitmapObj>();
  b->width = b->height = 1;
  b->bpp = 1;
  b->px.assign(1, 0);
  b->stock = true;
  return b;
}

// Called from GdiNewDc with the GDI lock held; GetStockObject locks again, which the recursive
// mutex allows. The system font is selected by default, so GdiDcFont's fallback is used only when
// no font object is present.
CDcState InitialState() {
  CDcState st;
  st.hPen = GetStockObject(BLACK_PEN);
  st.pen = GdiFind(st.hPen);
  st.hBrush = GetStockObject(WHITE_BRUSH);
  st.brush = GdiFind(st.hBrush);
  st.hFont = GetStockObject(SYSTEM_FONT);
  st.font = GdiFind(st.hFont);
  return st;
}

}  // namespace

// Recursive because most entry points lock and then call others that lock too, such as
// SelectObject calling GdiDc and GdiFind. It is heap-allocated and never destroyed, so it is still
// usable during static destruction.
std::recursive_mutex& GdiLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

std::shared_ptr<CGdiObject> GdiFind(HGDIOBJ h) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  uintptr_t v = (uintptr_t)h;
  // Handles 1 to COLOR_COUNT are the (HBRUSH)(COLOR_xxx + 1) form. For example, handle 6 resolves
  // to GetSysColorBrush(5), which is a real table entry.
  if (v >= 1 && v <= COLOR_COUNT) return GdiFind(GetSysColorBrush((int)v - 1));  // (HBRUSH)(COLOR_xxx + 1)
  auto it = Objects().find(v);
  return it == Objects().end() ? nullptr : it->second;
}

HGDIOBJ GdiInsert(std::shared_ptr<CGdiObject> obj) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  uintptr_t h = g_nextObject++;
  Objects()[h] = std::move(obj);
  return (HGDIOBJ)h;
}

void GdiEraseHandle(HGDIOBJ h) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  Objects().erase((uintptr_t)h);
}

// The pointer outlives the lock taken here. Callers that go on to use it hold the GDI lock
// themselves, so a concurrent DeleteDC cannot free it meanwhile.
CDcObj* GdiDc(HDC hdc) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto it = Dcs().find((uintptr_t)hdc);
  return it == Dcs().end() ? nullptr : it->second.get();
}

HDC GdiNewDc(std::unique_ptr<CDcObj> dc) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // A window DC draws into its window's surface and gets no bitmap. Memory and printer DCs get the
  // 1x1 monochrome default, counted as selected once so RestoreDC, DeleteDC and SelectObject
  // balance it.
  dc->st = InitialState();
  if (dc->kind != CDcObj::Window) {
    dc->st.bitmap = DefaultMemoryBitmap();
    dc->st.bitmap->selectedIn = 1;
    dc->st.hBitmap = nullptr;
  }
  uintptr_t h = g_nextDc++;
  Dcs()[h] = std::move(dc);
  return (HDC)h;
}

// Each channel is weighted equally against the midpoint. (128,128,128) sums to 384 and becomes 1
// (white); (127,127,127) sums to 381 and becomes 0 (black).
uint32_t GdiToMono(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r + g + b) >= 3 * 128 ? 1u : 0u;
}

uint32_t GdiStoreColor(const CTarget& t, COLORREF c) {
  uint32_t p = GdiPixelOf(c);
  return t.mono ? GdiToMono(p) : p;
}

// Both corners are translated and then reordered, so a rectangle given with right < left or bottom
// < top comes out with left <= right and top <= bottom.
RECT GdiRectToTarget(const CDcObj& dc, const CTarget& t, const RECT& r) {
  POINT a = GdiToTarget(dc, t, r.left, r.top);
  POINT b = GdiToTarget(dc, t, r.right, r.bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The window path computes in screen coordinates first: the DC's area is either its client area or
// its window rectangle, narrowed by each ancestor's client area. Both the area and the origin are
// then shifted by the top-level window's position into surface coordinates. For example, a
// top-level at screen (100,50) and a client origin at (120,90) give ox=20, oy=40. The UI lock is
// taken only around the window record lookups.
bool GdiResolve(CDcObj& dc, CTarget* t) {
  if (dc.kind == CDcObj::Window) {
    HWND top = UiTopLevelOf(dc.hwnd);
    RECT topRect, area;
    if (!top || !GetWindowRect(top, &topRect)) return false;
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = UiFind(top);
      if (!w || !w->surface) return false;
      t->surface = w->surface;
    }
    // px points into the surface's pixel vector; t->surface holds a reference so the buffer
    // outlives the window for this operation.
    t->px = t->surface->pixels.data();
    t->width = t->surface->width;
    t->height = t->surface->height;
    t->mono = false;
    POINT origin{0, 0};
    if (dc.whole) {
      GetWindowRect(dc.hwnd, &area);
      origin = POINT{area.left, area.top};
    } else {
      ClientToScreen(dc.hwnd, &origin);
      GetClientRect(dc.hwnd, &area);
      OffsetRect(&area, origin.x, origin.y);
    }
    // Within every ancestor's client area, as child windows are on Windows.
    for (HWND p = GetAncestor(dc.hwnd, GA_PARENT); p && p != GetDesktopWindow(); p = GetAncestor(p, GA_PARENT)) {
      RECT pc;
      POINT po{0, 0};
      GetClientRect(p, &pc);
      ClientToScreen(p, &po);
      OffsetRect(&pc, po.x, po.y);
      IntersectRect(&area, &area, &pc);
    }
    // A child of a hidden window shows nothing, so it draws nothing: its pixels would land
    // on whatever is shown in its place. (A hidden top-level's surface is its own.)
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      for (CWindowRec* w = UiFind(dc.hwnd); w && w->hwnd != top; w = UiFind(w->parent))
        if (!(w->style & WS_VISIBLE)) SetRectEmpty(&area);
    }
    // From here area is relative to the top-level's surface, the same space as t->ox and t->oy.
    OffsetRect(&area, -topRect.left, -topRect.top);
    t->ox = origin.x - topRect.left;
    t->oy = origin.y - topRect.top;
    t->clip = area;
  } else {
    // SelectObject stores only Bitmap-kind objects in this slot, so the cast matches what is
    // stored.
    auto bmp = std::static_pointer_cast<CBitmapObj>(dc.st.bitmap);
    if (!bmp) return false;
    t->bitmap = bmp;
    t->px = bmp->px.data();
    t->width = bmp->width;
    t->height = bmp->height;
    t->mono = bmp->bpp == 1;
    t->ox = t->oy = 0;
    t->clip = RECT{0, 0, bmp->width, bmp->height};
  }
  // Every target is first limited to its own pixels, so the DC's clip can only narrow the area
  // further. That clip is stored in device coordinates, and shifting it by ox/oy puts it in target
  // coordinates.
  RECT bounds{0, 0, t->width, t->height};
  IntersectRect(&t->clip, &t->clip, &bounds);
  if (dc.st.hasClip) {
    RECT c = dc.st.clip;
    OffsetRect(&c, t->ox, t->oy);
    IntersectRect(&t->clip, &t->clip, &c);
  }
  return true;
}

// An out-of-range index reads as 0, black, instead of failing.
COLORREF GdiSysColor(int index) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  InitSysColors();
  return (index >= 0 && index < COLOR_COUNT) ? g_sysColors[index] : 0;
}

// The GDI lock is not taken here; callers such as ExtTextOutA already hold it. The fallback has an
// empty face name, which the font code treats as its sans-serif default.
LOGFONTA GdiDcFont(const CDcObj& dc) {
  auto f = std::static_pointer_cast<CFontObj>(dc.st.font);
  if (f) return f->lf;
  LOGFONTA lf{};
  lf.lfHeight = -13;
  return lf;
}

// Zero or negative values restore the default of 96.
void GdiSetLogPixels(int dpi) { g_logPixels = dpi > 0 ? dpi : 96; }

// The printer page replaces the default 1x1 bitmap through SelectObject, which releases the old
// one's count. If CreateBitmap refuses the size, SelectObject finds no object and the DC keeps its
// 1x1 bitmap.
HDC GdiCreatePrinterDC(int width, int height) {
  auto dc = std::make_unique<CDcObj>();
  dc->kind = CDcObj::Printer;
  HDC h = GdiNewDc(std::move(dc));
  HBITMAP page = CreateBitmap(width, height, 1, 32, nullptr);
  SelectObject(h, page);
  return h;
}

}  // namespace sim

using namespace sim;

// ---- DCs ---------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The argument is not consulted: every new memory DC starts with the 1x1 monochrome bitmap, so
  // CreateCompatibleBitmap on it yields 1 bpp.
  auto dc = std::make_unique<CDcObj>();
  dc->kind = CDcObj::Memory;
  return GdiNewDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto it = Dcs().find((uintptr_t)hdc);
  if (it == Dcs().end()) return FALSE;
  // Releases the current bitmap's selection count so it can go into another DC or be deleted.
  if (it->second->st.bitmap) it->second->st.bitmap->selectedIn--;
  Dcs().erase(it);
  return TRUE;
}

int SaveDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return 0;
  // The whole state is copied, shared pointers included, so every object in a saved state stays
  // alive while the state is on the stack. The return value is the new depth, counted from 1.
  dc->saved.push_back(dc->st);
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hdc, int saved) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc || dc->saved.empty()) return FALSE;
  int n = (int)dc->saved.size();
  // A positive number is a depth that SaveDC returned, so 1 is the oldest state. A negative number
  // counts back from the top. With three saved states, -1 and 3 both give index 2, and 1 gives
  // index 0.
  int index = saved < 0 ? n + saved : saved - 1;  // -1 is the most recent
  if (index < 0 || index >= n) return FALSE;
  auto oldBitmap = dc->st.bitmap;
  dc->st = dc->saved[(size_t)index];
  // The restored state and every state above it leave the stack, so restoring the oldest state
  // empties it.
  dc->saved.resize((size_t)index);
  // Only the current bitmap carries a selection count, so it is moved only when the restored
  // bitmap differs from the one being replaced.
  if (oldBitmap != dc->st.bitmap) {
    if (oldBitmap) oldBitmap->selectedIn--;
    if (dc->st.bitmap) dc->st.bitmap->selectedIn++;
  }
  return TRUE;
}

// The handle may be null or unknown: that is treated as a display DC.
int GetDeviceCaps(HDC hdc, int index) {
  CDcObj* dc = GdiDc(hdc);
  switch (index) {
    case TECHNOLOGY: return dc && dc->kind == CDcObj::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case LOGPIXELSX:
    case LOGPIXELSY: return g_logPixels;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // Pixels to millimetres: 1920 pixels at 96 dpi gives 1920*254/960 = 508.
    case HORZSIZE: return GetSystemMetrics(SM_CXSCREEN) * 254 / (g_logPixels * 10);
    case VERTSIZE: return GetSystemMetrics(SM_CYSCREEN) * 254 / (g_logPixels * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x7E99;
    default: return 0;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  auto obj = GdiFind(object);
  if (!dc || !obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // (HBRUSH)(COLOR_xxx + 1) selects the colour's real brush handle.
  if ((uintptr_t)object <= COLOR_COUNT) object = GetSysColorBrush((int)(uintptr_t)object - 1);
  HGDIOBJ old = nullptr;
  switch (obj->kind) {
    case GdiKind::Pen:
      old = dc->st.hPen;
      dc->st.pen = obj;
      dc->st.hPen = object;
      break;
    case GdiKind::Brush:
      old = dc->st.hBrush;
      dc->st.brush = obj;
      dc->st.hBrush = object;
      break;
    case GdiKind::Font:
      old = dc->st.hFont;
      dc->st.font = obj;
      dc->st.hFont = object;
      break;
    case GdiKind::Bitmap:
      // A bitmap held by another DC is refused, but reselecting the bitmap this DC already has
      // passes: the decrement and increment below cancel out.
      if (dc->kind == CDcObj::Window || (obj->selectedIn > 0 && dc->st.bitmap != obj)) return nullptr;
      // The default 1x1 bitmap gets a handle when it is first handed out, so it can be
      // selected back.
      if (!dc->st.hBitmap) dc->st.hBitmap = GdiInsert(dc->st.bitmap);
      old = dc->st.hBitmap;
      if (dc->st.bitmap) dc->st.bitmap->selectedIn--;
      dc->st.bitmap = obj;
      dc->st.hBitmap = object;
      obj->selectedIn++;
      break;
    // A region does not stay selected: its box is copied into the DC's clip, read as device
    // coordinates, so later changes to the region have no effect on the clip. As in GDI, the
    // result is the region complexity, not a previous handle.
    case GdiKind::Region: {
      auto r = std::static_pointer_cast<CRegionObj>(obj);
      dc->st.hasClip = true;
      dc->st.clip = r->box;
      return (HGDIOBJ)(uintptr_t)SIMPLEREGION;
    }
    default: return nullptr;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.hPen;
    case OBJ_BRUSH: return dc->st.hBrush;
    case OBJ_FONT: return dc->st.hFont;
    case OBJ_BITMAP:
      // Gives the default bitmap a handle here too, so it can be selected back after another
      // bitmap has replaced it.
      if (!dc->st.hBitmap && dc->st.bitmap) dc->st.hBitmap = GdiInsert(dc->st.bitmap);
      return dc->st.hBitmap;
    default: return nullptr;
  }
}

// Defines a setter that returns the previous value and a getter; both answer 0 for an unknown DC.
#define DC_ATTR(getter, setter, type, field)               \
  type setter(HDC hdc, type value) {                       \
    std::lock_guard<std::recursive_mutex> lock(GdiLock()); \
    CDcObj* dc = GdiDc(hdc);                               \
    if (!dc) return (type)0;                               \
    type old = (type)dc->st.field;                         \
    dc->st.field = value;                                  \
    return old;                                            \
  }                                                        \
  type getter(HDC hdc) {                                   \
    std::lock_guard<std::recursive_mutex> lock(GdiLock()); \
    CDcObj* dc = GdiDc(hdc);                               \
    return dc ? (type)dc->st.field : (type)0;              \
  }
// These attributes live in CDcState, so SaveDC and RestoreDC carry them along with the selected
// objects.
DC_ATTR(GetTextColor, SetTextColor, COLORREF, text)
DC_ATTR(GetBkColor, SetBkColor, COLORREF, bk)
DC_ATTR(GetBkMode, SetBkMode, int, bkMode)
DC_ATTR(GetROP2, SetROP2, int, rop2)
DC_ATTR(GetTextAlign, SetTextAlign, UINT, align)
DC_ATTR(GetStretchBltMode, SetStretchBltMode, int, stretchMode)
#undef DC_ATTR

int SetMapMode(HDC, int) { return MM_TEXT; }
// Only MM_TEXT exists: one logical unit is one pixel, shifted by the window and viewport origins.
int GetMapMode(HDC) { return MM_TEXT; }

// The member pointer selects which POINT of the state changes, so one body serves origins, brush
// origin and current position. old receives the value before the change; offset adds to it instead
// of replacing it.
static BOOL SetPoint(HDC hdc, POINT CDcState::*field, int x, int y, LPPOINT old, bool offset) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->st.*field;
  if (old) *old = p;
  if (offset) {
    p.x += x;
    p.y += y;
  } else {
    p = POINT{x, y};
  }
  return TRUE;
}
static BOOL GetPoint(HDC hdc, POINT CDcState::*field, LPPOINT out) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &CDcState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) { return GetPoint(hdc, &CDcState::windowOrg, org); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &CDcState::windowOrg, dx, dy, old, true);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &CDcState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) { return GetPoint(hdc, &CDcState::viewportOrg, org); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &CDcState::viewportOrg, dx, dy, old, true);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &CDcState::brushOrg, x, y, old, false); }
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &CDcState::pos, x, y, old, false); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) { return GetPoint(hdc, &CDcState::pos, point); }

// device = logical - windowOrg + viewportOrg. For example, windowOrg (10,0) and viewportOrg (0,0)
// map logical (15,5) to device (5,5). DPtoLP below applies the inverse.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x += dc->st.viewportOrg.x - dc->st.windowOrg.x;
    points[i].y += dc->st.viewportOrg.y - dc->st.windowOrg.y;
  }
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= dc->st.viewportOrg.x - dc->st.windowOrg.x;
    points[i].y -= dc->st.viewportOrg.y - dc->st.windowOrg.y;
  }
  return TRUE;
}

int GetClipBox(HDC hdc, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  CTarget t;
  // The clip comes from the resolved target, so it already includes the target bounds, any
  // ancestor clipping and any hidden parent. A window whose surface is gone gives ERROR.
  if (!dc || !rect || !GdiResolve(*dc, &t)) return ERROR;
  RECT r = t.clip;
  // Back to logical coordinates.
  OffsetRect(&r, -t.ox - dc->st.viewportOrg.x + dc->st.windowOrg.x, -t.oy - dc->st.viewportOrg.y + dc->st.windowOrg.y);
  *rect = r;
  // The whole clip is one rectangle, so a non-empty one is always SIMPLEREGION.
  return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return ERROR;
  RECT r{left, top, right, bottom};
  // A RECT is laid out as two POINTs, (left,top) and (right,bottom), so both corners convert in
  // one call.
  LPtoDP(hdc, (LPPOINT)&r, 2);
  if (dc->st.hasClip)
    IntersectRect(&dc->st.clip, &dc->st.clip, &r);
  else
    dc->st.clip = r;
  dc->st.hasClip = true;
  return IsRectEmpty(&dc->st.clip) ? NULLREGION : SIMPLEREGION;
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  // Clipping is one rectangle: only a cut that removes a whole side can be expressed.
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return ERROR;
  RECT box;
  // The starting box is the effective clip, including target bounds, and it is stored back as the
  // DC's clip. SubtractRect leaves it unchanged unless the cut spans a whole side. (0,0,100,50)
  // minus (80,0,120,50) gives (0,0,80,50), but a cut of (40,10,60,20) changes nothing.
  GetClipBox(hdc, &box);
  LPtoDP(hdc, (LPPOINT)&box, 2);
  RECT cut{left, top, right, bottom};
  LPtoDP(hdc, (LPPOINT)&cut, 2);
  RECT rest;
  SubtractRect(&rest, &box, &cut);
  dc->st.clip = rest;
  dc->st.hasClip = true;
  return IsRectEmpty(&rest) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return ERROR;
  // A null region removes the DC's own clip, so drawing is again limited only by the target.
  if (!region) {
    dc->st.hasClip = false;
    return SIMPLEREGION;
  }
  auto r = GdiFindAs<CRegionObj>(region, GdiKind::Region);
  if (!r) return ERROR;
  dc->st.hasClip = true;
  // The box is copied, as in SelectObject.
  dc->st.clip = r->box;
  return SIMPLEREGION;
}

// The point is in logical coordinates, as GetClipBox returns them.
BOOL PtVisible(HDC hdc, int x, int y) {
  RECT box;
  if (GetClipBox(hdc, &box) == ERROR) return FALSE;
  return PtInRect(&box, POINT{x, y});
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  RECT box, i;
  if (!rect || GetClipBox(hdc, &box) == ERROR) return FALSE;
  return IntersectRect(&i, &box, rect);
}

// ---- objects -----------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Stock objects are made on first request under the lock, so two threads asking at once get the
  // same handle.
  if (index < 0 || index >= 20) return nullptr;
  if (!g_stock[index]) g_stock[index] = MakeStock(index);
  return g_stock[index];
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto it = Objects().find((uintptr_t)object);
  if (it == Objects().end()) return FALSE;
  // Stock objects and icons report success but stay in the table, so their handles keep working.
  if (it->second->stock || it->second->kind == GdiKind::Icon) return TRUE;
  // A selected bitmap stays; selected pens, brushes and fonts live on in their DC.
  if (it->second->kind == GdiKind::Bitmap && it->second->selectedIn > 0) return FALSE;
  Objects().erase(it);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
  // The DC table is looked up first, so a value present in both tables is reported as a DC. Memory
  // and printer DCs both answer OBJ_MEMDC.
  if (GdiDc((HDC)object)) return GdiDc((HDC)object)->kind == CDcObj::Window ? OBJ_DC : OBJ_MEMDC;
  auto o = GdiFind(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Palette: return OBJ_PAL;
    default: return 0;
  }
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  auto o = GdiFind(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Bitmap: {
      auto b = std::static_pointer_cast<CBitmapObj>(o);
      // bmWidthBytes follows the device layout that GetBitmapBits produces: 1 bpp rows are padded
      // to 16 bits (width 17 gives 4 bytes) and 32 bpp rows take 4 bytes a pixel.
      BITMAP bm{0, b->width,     b->height, b->bpp == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4,
                1, (WORD)b->bpp, nullptr};
      // A null buffer asks for the size needed. Bitmaps, pens and brushes fail on a smaller
      // buffer, while a font is copied up to the size given.
      if (!out) return sizeof(bm);
      if (size < (int)sizeof(bm)) return 0;
      memcpy(out, &bm, sizeof(bm));
      return sizeof(bm);
    }
    case GdiKind::Font: {
      auto f = std::static_pointer_cast<CFontObj>(o);
      if (!out) return sizeof(LOGFONTA);
      int n = std::min<int>(size, sizeof(LOGFONTA));
      memcpy(out, &f->lf, (size_t)n);
      return n;
    }
    case GdiKind::Pen: {
      auto p = std::static_pointer_cast<CPenObj>(o);
      LOGPEN lp{(UINT)p->style, POINT{p->width, 0}, p->color};
      if (!out) return sizeof(lp);
      if (size < (int)sizeof(lp)) return 0;
      memcpy(out, &lp, sizeof(lp));
      return sizeof(lp);
    }
    case GdiKind::Brush: {
      auto b = std::static_pointer_cast<CBrushObj>(o);
      // A system-colour brush reports the colour current at this call, so it reflects
      // SetSysColors.
      LOGBRUSH lb{(UINT)b->style, b->sysColor >= 0 ? GdiSysColor(b->sysColor) : b->color, (ULONG_PTR)b->hatch};
      if (!out) return sizeof(lb);
      if (size < (int)sizeof(lb)) return 0;
      memcpy(out, &lb, sizeof(lb));
      return sizeof(lb);
    }
    default: return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<CPenObj>();
  p->style = style & PS_STYLE_MASK;
  // Width 0 or below becomes 1, so every pen draws at least one pixel.
  p->width = std::max(1, width);
  p->color = color;
  return (HPEN)GdiInsert(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen((int)pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<CBrushObj>();
  b->color = color;
  return (HBRUSH)GdiInsert(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto b = std::make_shared<CBrushObj>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return (HBRUSH)GdiInsert(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bmp = GdiFindAs<CBitmapObj>(bitmap, GdiKind::Bitmap);
  if (!bmp) return nullptr;
  auto b = std::make_shared<CBrushObj>();
  b->style = BS_PATTERN;
  // The brush keeps its own copy, so later changes to the bitmap or deleting it leave the brush as
  // it was. The copy would inherit the source's selection count, so that count is cleared.
  b->pattern = std::make_shared<CBitmapObj>(*bmp);
  b->pattern->selectedIn = 0;
  return (HBRUSH)GdiInsert(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return (HBRUSH)GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<CFontObj>();
  f->lf = *font;
  // The face name is forced to end within the array, so it holds at most LF_FACESIZE-1 characters
  // whatever the caller passed.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)GdiInsert(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  // The DWORD arguments are narrowed to the LOGFONTA byte fields, so only their low byte is kept.
  LOGFONTA lf{height,
              width,
              escapement,
              orientation,
              weight,
              (BYTE)italic,
              (BYTE)underline,
              (BYTE)strikeOut,
              (BYTE)charSet,
              (BYTE)outPrecision,
              (BYTE)clipPrecision,
              (BYTE)quality,
              (BYTE)pitchAndFamily,
              {}};
  if (face) SafeCopy(lf.lfFaceName, sizeof(lf.lfFaceName), face);
  return CreateFontIndirectA(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  // Negative sizes and sizes over 16384 fail, but 0 becomes 1, so an accepted bitmap always has at
  // least one pixel. The planes argument is ignored, and any depth other than 1 is stored as 32
  // bpp.
  if (width < 0 || height < 0 || width > 16384 || height > 16384) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_shared<CBitmapObj>();
  b->width = std::max(width, 1);
  b->height = std::max(height, 1);
  b->bpp = bitsPerPixel == 1 ? 1 : 32;
  b->px.assign((size_t)b->width * b->height, 0);
  HBITMAP h = (HBITMAP)GdiInsert(b);
  // With no size limit, the initial bits are read for exactly one whole bitmap in the device
  // layout, for example 4 bytes for a 10x2 monochrome bitmap.
  if (bits) SetBitmapBits(h, 0xFFFFFFFF, bits);
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  int bpp = 32;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    CDcObj* dc = GdiDc(hdc);
    // A memory DC's current depth is used, so a fresh memory DC gives 1 bpp. Window DCs, unknown
    // DCs and DCs without a bitmap give 32 bpp. The lock is released before CreateBitmap, which
    // takes it again.
    if (dc && dc->kind != CDcObj::Window) {
      auto cur = std::static_pointer_cast<CBitmapObj>(dc->st.bitmap);
      if (cur) bpp = cur->bpp;
    }
  }
  return CreateBitmap(width, height, 1, (UINT)bpp, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  // The pixels are ours and not laid out as a DIB: no caller of this system writes them
  // directly, so no pointer is handed out.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  // A negative height (a top-down DIB) is taken as its magnitude. Every depth other than 1 becomes
  // 32 bpp.
  return CreateBitmap(info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), 1,
                      info->bmiHeader.biBitCount == 1 ? 1 : 32, nullptr);
}

// Bits in Windows' device-dependent layout: 1 bpp rows padded to 16 bits, MSB first, 1 =
// white; 32 bpp as BGRA bytes.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID out) {
  // Output stops at size bytes: 1 bpp can stop mid-row, 32 bpp only after a whole pixel. The
  // result is the number of bytes written.
  auto b = GdiFindAs<CBitmapObj>(bitmap, GdiKind::Bitmap);
  if (!b || !out || size <= 0) return 0;
  BYTE* dst = (BYTE*)out;
  LONG written = 0;
  if (b->bpp == 1) {
    int stride = ((b->width + 15) / 16) * 2;
    for (int y = 0; y < b->height; ++y)
      for (int xb = 0; xb < stride; ++xb) {
        if (written >= size) return written;
        BYTE v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = xb * 8 + bit;
          // The leftmost pixel of each byte is its high bit. Pad bits past the width stay 0; with
          // width 10 the stride is 2 bytes and bits 10 to 15 are zero.
          if (x < b->width && b->Get(x, y)) v |= (BYTE)(0x80 >> bit);
        }
        dst[written++] = v;
      }
  } else {
    for (size_t i = 0; i < b->px.size() && written + 4 <= size; ++i) {
      uint32_t p = b->px[i];
      // A 0x00RRGGBB pixel goes out as the bytes B, G, R, 0.
      dst[written++] = (BYTE)(p & 0xFF);
      dst[written++] = (BYTE)((p >> 8) & 0xFF);
      dst[written++] = (BYTE)((p >> 16) & 0xFF);
      dst[written++] = 0;
    }
  }
  return written;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto b = GdiFindAs<CBitmapObj>(bitmap, GdiKind::Bitmap);
  if (!b || !bits) return 0;
  const BYTE* src = (const BYTE*)bits;
  LONG read = 0;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  if (b->bpp == 1) {
    int stride = ((b->width + 15) / 16) * 2;
    for (int y = 0; y < b->height; ++y)
      for (int xb = 0; xb < stride; ++xb) {
        // Reading ends when the size runs out, even mid-row, and the pixels not reached keep their
        // values.
        if ((DWORD)read >= size) return read;
        BYTE v = src[read++];
        for (int bit = 0; bit < 8; ++bit) {
          int x = xb * 8 + bit;
          if (x < b->width) b->px[(size_t)y * b->width + x] = (v >> (7 - bit)) & 1;
        }
      }
  } else {
    for (size_t i = 0; i < b->px.size() && (DWORD)read + 4 <= size; ++i) {
      // The fourth byte of each pixel is skipped, so the stored pixel is always 0x00RRGGBB.
      b->px[i] = (uint32_t)src[read] | ((uint32_t)src[read + 1] << 8) | ((uint32_t)src[read + 2] << 16);
      read += 4;
    }
  }
  return read;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<CRegionObj>();
  // Corners are ordered, so a reversed rectangle makes the same region. SetRectRgn below stores
  // its corners as given.
  r->box = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return (HRGN)GdiInsert(r);
}
HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = GdiFindAs<CRegionObj>(region, GdiKind::Region);
  if (!r) return FALSE;
  r->box = RECT{left, top, right, bottom};
  return TRUE;
}
// Regions are single rectangles, so results are bounding boxes: OR and XOR both give the union,
// and DIFF changes a only when b covers a whole side of it. RGN_COPY and unknown modes copy a, and
// only those may have no b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = GdiFindAs<CRegionObj>(dst, GdiKind::Region);
  auto ra = GdiFindAs<CRegionObj>(a, GdiKind::Region);
  auto rb = GdiFindAs<CRegionObj>(b, GdiKind::Region);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  RECT out = ra->box;
  switch (mode) {
    case RGN_AND: IntersectRect(&out, &ra->box, &rb->box); break;
    case RGN_OR:
    case RGN_XOR: UnionRect(&out, &ra->box, &rb->box); break;
    case RGN_DIFF: SubtractRect(&out, &ra->box, &rb->box); break;
    default: break;
  }
  d->box = out;
  // A rectangle region is never COMPLEXREGION.
  return IsRectEmpty(&out) ? NULLREGION : SIMPLEREGION;
}
int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = GdiFindAs<CRegionObj>(region, GdiKind::Region);
  if (!r || !rect) return ERROR;
  *rect = r->box;
  return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}
BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = GdiFindAs<CRegionObj>(region, GdiKind::Region);
  return r && PtInRect(&r->box, POINT{x, y});
}
// The result is SIMPLEREGION even when the box is empty.
int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = GdiFindAs<CRegionObj>(region, GdiKind::Region);
  if (!r) return ERROR;
  OffsetRect(&r->box, dx, dy);
  return SIMPLEREGION;
}

// The product is taken in 64 bits so it cannot overflow before dividing. A negative denominator
// moves its sign onto the product. MulDiv(5,1,2) gives (5+1)/2 = 3, and MulDiv(-5,1,2) gives -3.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = (long long)number * numerator;
  long long d = denominator;
  if (d < 0) {
    d = -d;
    v = -v;
  }
  // Rounded half away from zero, as Windows does.
  return (int)(v >= 0 ? (v + d / 2) / d : -((-v + d / 2) / d));
}

// ---- system colours ----------------------------------------------------------------------

DWORD GetSysColor(int index) { return GdiSysColor(index); }

// The brush holds no colour of its own, only its index, so it follows later SetSysColors calls.
// Being stock, DeleteObject never removes it, and every call for the same index returns the same
// handle.
HBRUSH GetSysColorBrush(int index) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  if (index < 0 || index >= COLOR_COUNT) return nullptr;
  if (!g_sysBrushes[index]) {
    auto b = std::make_shared<CBrushObj>();
    b->sysColor = index;
    b->stock = true;
    g_sysBrushes[index] = (HBRUSH)GdiInsert(b);
  }
  return g_sysBrushes[index];
}

// indexes and colors must each hold count entries. Indexes out of range are skipped, and the top
// byte of each colour is cleared.
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
  {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    InitSysColors();
    for (int i = 0; i < count; ++i)
      if (indexes[i] >= 0 && indexes[i] < COLOR_COUNT) g_sysColors[indexes[i]] = colors[i] & 0x00FFFFFF;
  }
  // Runs after the lock is dropped. Every top-level gets WM_SYSCOLORCHANGE and is invalidated with
  // background erase, so it redraws in the new colours.
  for (HWND top : UiTopLevels()) {
    SendMessageA(top, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(top, nullptr, TRUE);
  }
  return TRUE;
}

namespace sim {
// Clearing the flag makes InitSysColors copy the defaults again, undoing all SetSysColors changes.
// Existing system brushes pick up the defaults because they store only their index.
void GdiResetSysColors() {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  g_sysInit = false;
  InitSysColors();
}
}  // namespace sim
