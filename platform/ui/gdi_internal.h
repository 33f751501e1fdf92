// The drawing layer's own state: GDI objects, device contexts and the pixel targets they
// draw into, shared by the gdi_*.cpp, raster.cpp, fonts.cpp and paint.cpp files only.
//
// A DC draws into a target: a top-level window's surface (window DCs, at the window's offset
// and clipped to what of it is on the surface) or a bitmap (memory DCs). Coordinates go
// logical -> device (window/viewport origins) -> target (the DC's offset); every write is
// clipped to the DC's clip rectangle in target coordinates, so no primitive can write
// outside its pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/ui_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Icon, Palette };

struct CGdiObject {
  virtual ~CGdiObject() = default;
  GdiKind kind;
  bool stock = false;
  int selectedIn = 0;  // DCs holding it; a selected bitmap cannot go into a second DC
  explicit CGdiObject(GdiKind k) : kind(k) {}
};

struct CBitmapObj : CGdiObject {
  CBitmapObj() : CGdiObject(GdiKind::Bitmap) {}
  int width = 0, height = 0;
  int bpp = 32;              // 1 or 32
  std::vector<uint32_t> px;  // 32 bpp: 0x00RRGGBB; 1 bpp: 0 (black) or 1 (white)
  uint32_t Get(int x, int y) const { return px[(size_t)y * width + x]; }
};

struct CPenObj : CGdiObject {
  CPenObj() : CGdiObject(GdiKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct CBrushObj : CGdiObject {
  CBrushObj() : CGdiObject(GdiKind::Brush) {}
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<CBitmapObj> pattern;  // a copy made when the brush is created
  int sysColor = -1;                    // GetSysColorBrush: follows the system colour
};

struct CFontObj : CGdiObject {
  CFontObj() : CGdiObject(GdiKind::Font) {}
  LOGFONTA lf{};
};

struct CRegionObj : CGdiObject {
  CRegionObj() : CGdiObject(GdiKind::Region) {}
  RECT box{};  // regions are kept as their bounding rectangle
};

struct CIconObj : CGdiObject {
  CIconObj() : CGdiObject(GdiKind::Icon) {}
  std::shared_ptr<CBitmapObj> color;  // may be null (a monochrome icon)
  std::shared_ptr<CBitmapObj> mask;   // 1 bpp; 1 = transparent
  int width = 0, height = 0;
};

// What a DC draws into, resolved for one operation.
struct CTarget {
  uint32_t* px = nullptr;
  int width = 0, height = 0;
  bool mono = false;
  RECT clip{};                         // in target coordinates, within the target
  int ox = 0, oy = 0;                  // target position of device (0,0)
  std::shared_ptr<CSurface> surface;   // keeps a window target alive
  std::shared_ptr<CBitmapObj> bitmap;  // keeps a bitmap target alive
};

struct CDcState {
  std::shared_ptr<CGdiObject> pen, brush, font, bitmap;
  HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hBitmap = nullptr;
  COLORREF text = 0, bk = 0x00FFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE;
  UINT align = 0;
  POINT windowOrg{0, 0}, viewportOrg{0, 0}, brushOrg{0, 0}, pos{0, 0};
  bool hasClip = false;
  RECT clip{};  // device coordinates, when hasClip
};

struct CDcObj {
  enum Kind { Window, Memory, Printer } kind = Memory;
  HWND hwnd = nullptr;
  bool whole = false;  // GetWindowDC: the window rectangle, not the client area
  CDcState st;
  std::vector<CDcState> saved;
};

// Handles: objects and DCs live in one table each; the lock guards both and every pixel.
std::recursive_mutex& GdiLock();
std::shared_ptr<CGdiObject> GdiFind(HGDIOBJ h);
template <class T>
std::shared_ptr<T> GdiFindAs(HGDIOBJ h, GdiKind kind) {
  auto o = GdiFind(h);
  return (o && o->kind == kind) ? std::static_pointer_cast<T>(o) : nullptr;
}
HGDIOBJ GdiInsert(std::shared_ptr<CGdiObject> obj);
// Removes a handle whatever its kind (icons, which DeleteObject keeps).
void GdiEraseHandle(HGDIOBJ h);
CDcObj* GdiDc(HDC hdc);
HDC GdiNewDc(std::unique_ptr<CDcObj> dc);

// The target of a DC now, or false (no surface, no bitmap, window gone).
bool GdiResolve(CDcObj& dc, CTarget* t);
// Logical to target coordinates.
inline POINT GdiToTarget(const CDcObj& dc, const CTarget& t, int x, int y) {
  return POINT{x - dc.st.windowOrg.x + dc.st.viewportOrg.x + t.ox, y - dc.st.windowOrg.y + dc.st.viewportOrg.y + t.oy};
}
RECT GdiRectToTarget(const CDcObj& dc, const CTarget& t, const RECT& r);

// Colours: COLORREF (0x00BBGGRR, palette flags ignored) <-> pixel (0x00RRGGBB).
inline uint32_t GdiPixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF GdiColorOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
// A colour drawn onto a monochrome target: white when it is closer to white.
uint32_t GdiToMono(uint32_t pixel);
// The value to store for colour c in this target.
uint32_t GdiStoreColor(const CTarget& t, COLORREF c);

// Writes one pixel through a binary raster operation (already clipped by the caller or not).
void GdiPutRop2(CTarget& t, int x, int y, uint32_t pen, int rop2);
// The brush value at a target point (pattern and hatch brushes follow the brush origin).
bool GdiBrushAt(const CDcObj& dc, const CTarget& t, const CBrushObj& b, int x, int y, uint32_t* value);
// Fills a target rectangle with a brush (PATCOPY), clipped.
void GdiFillTarget(CDcObj& dc, CTarget& t, RECT r, const CBrushObj& b);

// Fonts (fonts.cpp).
struct CGlyphRun;
void GdiTextExtent(const LOGFONTA& lf, const char* text, int length, SIZE* size);
void GdiTextMetrics(const LOGFONTA& lf, TEXTMETRICA* tm);
// Draws text with its top-left cell corner at target point (x, y), colour already chosen;
// underline positions (character indexes) get a 1-pixel underline.
void GdiDrawText(CTarget& t, const LOGFONTA& lf, int x, int y, const char* text, int length, uint32_t color,
                 int underlineIndex);
// The font a DC has selected (the stock default when none).
LOGFONTA GdiDcFont(const CDcObj& dc);

// System colours (syscolor in gdi_objects.cpp).
COLORREF GdiSysColor(int index);

}  // namespace sim
