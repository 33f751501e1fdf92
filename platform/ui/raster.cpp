// The rasteriser: pixels, lines, rectangles, blits with ternary raster operations, edges,
// focus rectangles, the disabled look of DrawState, and icons.
//
// GDI's rules kept here: a rectangle covers left..right-1 and top..bottom-1; LineTo leaves
// out its end point; Rectangle with a null pen is one pixel smaller; between a colour and a
// monochrome bitmap, the source DC's background colour becomes white (colour to mono) and
// the destination DC's text and background colours stand for 0 and 1 (mono to colour).
// Raster operations work bitwise on 24-bit values; monochrome pixels count as all-0 or
// all-1 while they do.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ui/gdi_internal.h"
#include "platform/ui/gdi_sim.h"

namespace sim {
namespace {

// The 24 colour bits that raster operations act on; results are masked back to them so the unused
// high byte is always zero in stored colour pixels.
constexpr uint32_t kMask = 0x00FFFFFF;

// Turns a stored pixel into an operand: on a monochrome target 0 stays 0 and any other value
// becomes all 24 bits set, so one bitwise formula serves both depths.
uint32_t Expand(const CTarget& t, uint32_t v) { return t.mono ? (v ? kMask : 0) : v; }
// The inverse of Expand: on a monochrome target any set bit in the 24-bit result stores 1,
// otherwise 0; colour results lose their high byte.
uint32_t Collapse(const CTarget& t, uint32_t v) { return t.mono ? ((v & kMask) ? 1u : 0u) : (v & kMask); }

// Bits of (rop2 - 1) pick which of the four pen/destination combinations give 1. For example
// R2_COPYPEN (13) gives table 12, bits 8 and 4, so p&d | p&~d = p; R2_XORPEN (7) gives table 6, so
// p&~d | ~p&d = p^d.
uint32_t Rop2(uint32_t p, uint32_t d, int rop2) {
  int table = (rop2 - 1) & 0xF;
  uint32_t r = 0;
  if (table & 8) r |= p & d;
  if (table & 4) r |= p & ~d;
  if (table & 2) r |= ~p & d;
  if (table & 1) r |= ~p & ~d;
  return r & kMask;
}

// Bit k of the index is the result when pattern, source and destination equal bits 2, 1 and 0 of
// k, so the result is the OR of the selected terms. SRCCOPY's index 0xCC sets k = 2, 3, 6 and 7,
// all with the source bit on, which reduces to s.
uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d, int index) {
  uint32_t r = 0;
  for (int k = 0; k < 8; ++k) {
    if (!(index & (1 << k))) continue;
    r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return r & kMask;
}

// Pairs each result bit that has the source bit set with the one that has it clear (a shift of 2);
// if all pairs agree, the source cannot change the result. PATCOPY 0xF0: 0xF0 ^ 0x3C = 0xCC, and
// 0xCC & 0x33 = 0, so no source.
bool RopNeedsSource(int index) { return ((index ^ (index >> 2)) & 0x33) != 0; }
// The same test for the pattern bit with a shift of 4. DSTINVERT 0x55: 0x55 ^ 0x05 = 0x50, and
// 0x50 & 0x0F = 0, so no pattern; its source test also gives 0.
bool RopNeedsPattern(int index) { return ((index ^ (index >> 4)) & 0x0F) != 0; }

// Half-open on both axes: the right and bottom edges of the clip are outside it.
bool InClip(const CTarget& t, int x, int y) {
  return x >= t.clip.left && x < t.clip.right && y >= t.clip.top && y < t.clip.bottom;
}

// Row-major indexing with no bounds check; every caller tests InClip or clips its rectangle first.
uint32_t& At(CTarget& t, int x, int y) { return t.px[(size_t)y * t.width + x]; }

// Null both for an unknown handle and for a handle to another kind of object.
std::shared_ptr<CBrushObj> BrushOf(HBRUSH h) {
  auto o = GdiFind(h);
  return (o && o->kind == GdiKind::Brush) ? std::static_pointer_cast<CBrushObj>(o) : nullptr;
}

// Scope of one drawing call. It holds the GDI lock for the whole call, ok is true only when the DC
// exists and resolves to a pixel target, and on destruction the clip rectangle is reported to the
// target's surface as drawn.
struct CDrawing {
  CDcObj* dc = nullptr;
  CTarget t;
  bool ok = false;
  std::unique_lock<std::recursive_mutex> lock;
  // Members initialise before the constructor body runs, so the lock is already held when the DC
  // is looked up. In the destructor the body runs before the lock member is released, so Drew is
  // also called under the lock.
  explicit CDrawing(HDC hdc) : lock(GdiLock()) {
    dc = GdiDc(hdc);
    ok = dc && GdiResolve(*dc, &t);
  }
  ~CDrawing() {
    if (ok && t.surface) t.surface->Drew(t.clip);
  }
};

const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Dash patterns of cosmetic pens (on, off, ...), in pixels.
const std::vector<int>& DashPattern(int style) {
  // An empty pattern gives a period of zero, which makes DrawLine skip the dash logic and draw
  // every pixel.
  static const std::vector<int> kSolid{};
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

}  // namespace

// Reads the destination, combines it with the pen under the mix mode in expanded form, and stores
// it collapsed again; points outside the clip are dropped.
void GdiPutRop2(CTarget& t, int x, int y, uint32_t pen, int rop2) {
  if (!InClip(t, x, y)) return;
  uint32_t& d = At(t, x, y);
  d = Collapse(t, Rop2(Expand(t, pen), Expand(t, d), rop2));
}

bool GdiBrushAt(const CDcObj& dc, const CTarget& t, const CBrushObj& b, int x, int y, uint32_t* value) {
  // Brush coordinates are measured from the target origin plus the DC's brush origin, so patterns
  // line up across separate fills.
  int bx = x - t.ox - dc.st.brushOrg.x, by = y - t.oy - dc.st.brushOrg.y;
  switch (b.style) {
    case BS_NULL: return false;
    case BS_HATCHED: {
      // Out-of-range hatch styles are clamped to the first or last hatch row set.
      int hatch = std::min(std::max(b.hatch, 0), 5);
      // The ((n % 8) + 8) % 8 form keeps the tile index non-negative left of or above the origin,
      // e.g. bx = -3 gives 5. Bit 7 of a row byte is the leftmost column.
      bool on = (kHatch[hatch][((by % 8) + 8) % 8] >> (7 - (((bx % 8) + 8) % 8))) & 1;
      if (on) {
        *value = GdiStoreColor(t, b.color);
        return true;
      }
      // Gaps between hatch lines take the DC background colour unless the background mode is
      // transparent, in which case the pixel is left alone.
      if (dc.st.bkMode == TRANSPARENT) return false;
      *value = GdiStoreColor(t, dc.st.bk);
      return true;
    }
    case BS_PATTERN: {
      const CBitmapObj& p = *b.pattern;
      // The pattern bitmap tiles in both directions, with the same wrap for negative coordinates
      // as the hatches.
      uint32_t v = p.Get(((bx % p.width) + p.width) % p.width, ((by % p.height) + p.height) % p.height);
      // For a monochrome pattern a 1 bit takes the background colour and a 0 bit the text colour.
      if (p.bpp == 1)
        *value = GdiStoreColor(t, v ? dc.st.bk : dc.st.text);
      else
        *value = t.mono ? GdiToMono(v) : v;
      return true;
    }
    // Solid brushes, including those tied to a system colour (sysColor >= 0), give a single value
    // everywhere.
    default: *value = GdiStoreColor(t, b.sysColor >= 0 ? GdiSysColor(b.sysColor) : b.color); return true;
  }
}

// Writes brush values straight into the target; the DC's mix mode does not apply to fills.
void GdiFillTarget(CDcObj& dc, CTarget& t, RECT r, const CBrushObj& b) {
  if (!IntersectRect(&r, &r, &t.clip)) return;
  // A null brush is excluded here, so it takes the per-pixel loop below, where GdiBrushAt refuses
  // every pixel and nothing is written.
  if (b.style != BS_NULL && b.style != BS_HATCHED && b.style != BS_PATTERN) {
    // A solid brush is one value: fill rows directly (backgrounds are most of the pixels).
    uint32_t v = 0;
    GdiBrushAt(dc, t, b, r.left, r.top, &v);
    for (int y = r.top; y < r.bottom; ++y) std::fill(&At(t, r.left, y), &At(t, r.left, y) + (r.right - r.left), v);
    return;
  }
  // Hatched and pattern brushes vary per pixel and may skip transparent pixels, so each one is
  // asked separately.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      uint32_t v;
      if (GdiBrushAt(dc, t, b, x, y, &v)) At(t, x, y) = v;
    }
}

}  // namespace sim

using namespace sim;

namespace {

// One pixel of a pen stroke at a target point, square for wide pens.
void PenDot(CDrawing& d, const CPenObj& pen, int x, int y, uint32_t color) {
  // Thin pens, and pens with width 0, plot exactly one pixel.
  if (pen.width <= 1) {
    GdiPutRop2(d.t, x, y, color, d.dc->st.rop2);
    return;
  }
  // The square is width pixels wide, starting half a width before the point: width 3 covers
  // x-1..x+1, width 4 covers x-2..x+1.
  int half = pen.width / 2;
  for (int yy = y - half; yy < y - half + pen.width; ++yy)
    for (int xx = x - half; xx < x - half + pen.width; ++xx) GdiPutRop2(d.t, xx, yy, color, d.dc->st.rop2);
}

// A line in target coordinates without its end point; the dash phase carries across calls.
void DrawLine(CDrawing& d, POINT a, POINT b, int* phase) {
  auto pen = std::static_pointer_cast<CPenObj>(d.dc->st.pen);
  if (!pen || pen->style == PS_NULL) return;
  uint32_t color = GdiStoreColor(d.t, pen->color);
  uint32_t gap = GdiStoreColor(d.t, d.dc->st.bk);
  // Only cosmetic pens one pixel wide are dashed; wider pens draw solid.
  const std::vector<int>& dash = pen->width <= 1 ? DashPattern(pen->style) : DashPattern(PS_SOLID);
  int period = 0;
  for (int v : dash) period += v;
  // Integer Bresenham with the error term combining both axes, so every octant is handled by the
  // same loop.
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  // The loop ends when it reaches b, before plotting it, which leaves out the end point; a == b
  // draws nothing.
  while (x != b.x || y != b.y) {
    bool on = true;
    if (period) {
      // The phase counts pixels along the whole stroke. With PS_DASH {18, 6} the period is 24;
      // phase 20 falls past 18 into the second entry, an odd index, so the pixel is off.
      int p = (*phase)++ % period, acc = 0;
      for (size_t i = 0; i < dash.size(); ++i) {
        acc += dash[i];
        if (p < acc) {
          on = (i % 2) == 0;
          break;
        }
      }
    }
    // Off pixels of a dashed line are filled with the background colour only in opaque mode; in
    // transparent mode they are left unchanged.
    if (on)
      PenDot(d, *pen, x, y, color);
    else if (d.dc->st.bkMode == OPAQUE)
      GdiPutRop2(d.t, x, y, gap, d.dc->st.rop2);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Reads a source pixel and converts it when the two depths differ; equal depths pass it through
// unchanged.
uint32_t SourcePixel(const CDcObj& src, const CTarget& st, const CTarget& dt, const CDcObj& dst, int x, int y) {
  uint32_t v = st.px[(size_t)y * st.width + x];
  if (st.mono == dt.mono) return v;
  // Colour to monochrome: only pixels equal to the source DC's background colour become 1.
  if (dt.mono) return v == (GdiPixelOf(src.st.bk) & kMask) ? 1u : 0u;
  // Monochrome to colour: 1 becomes the destination's background colour and 0 its text colour.
  return GdiPixelOf(v ? dst.st.bk : dst.st.text);
}

// A plain copy between targets of one depth at one size (scrolling a graph, showing a back
// buffer): rows copied directly. Rows go in the order that reads each source row before it
// is overwritten, so a target copied onto itself reads its old pixels.
void CopyRows(CTarget& dt, const RECT& area, POINT o, const CTarget& st, POINT so) {
  // The copied span is also limited to the source's extent, so source pixels outside the bitmap
  // are never read.
  int left = std::max(area.left, (int)(o.x - so.x)), right = std::min(area.right, (int)(o.x - so.x + st.width));
  int top = std::max(area.top, (int)(o.y - so.y)), bottom = std::min(area.bottom, (int)(o.y - so.y + st.height));
  if (left >= right || top >= bottom) return;
  // When copying within one buffer to a lower position, rows go bottom-up so that each source row
  // is read before it is overwritten.
  bool upwards = st.px == dt.px && o.y > so.y;
  for (int i = 0; i < bottom - top; ++i) {
    int ty = upwards ? bottom - 1 - i : top + i;
    const uint32_t* from = st.px + (size_t)(so.y + ty - o.y) * st.width + (so.x + left - o.x);
    uint32_t* to = &At(dt, left, ty);
    // memmove rather than memcpy, because a copy within one row of the same buffer can overlap.
    memmove(to, from, sizeof(uint32_t) * (size_t)(right - left));
    // Normalises the copied values to the destination's depth: 0/1 for monochrome, masked to 24
    // bits for colour.
    if (dt.mono)
      for (uint32_t* p = to; p < to + (right - left); ++p) *p = *p ? 1u : 0u;
    else
      for (uint32_t* p = to; p < to + (right - left); ++p) *p &= kMask;
  }
}

BOOL Blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop,
          const CBitmapObj* mask, int mx, int my) {
  CDrawing d(hdst);
  if (!d.ok) return FALSE;
  // The third byte of the ROP is the operation used where the mask is 1; with a mask, the high
  // byte is the one used where it is 0, and without a mask both are the same.
  int fore = (int)((rop >> 16) & 0xFF), back = mask ? (int)((rop >> 24) & 0xFF) : fore;
  // The source DC is needed if either operation reads it; otherwise hsrc is never looked up.
  bool needSrc = RopNeedsSource(fore) || RopNeedsSource(back);
  CDcObj* sdc = nullptr;
  CTarget st;
  std::vector<uint32_t> copy;
  if (needSrc) {
    sdc = GdiDc(hsrc);
    if (!sdc || !GdiResolve(*sdc, &st)) return FALSE;
  }
  // Fast path: a same-size, same-depth SRCCOPY with no mask, handled row by row by CopyRows.
  bool plainCopy = needSrc && !mask && rop == SRCCOPY && w == sw && h == sh && w > 0 && h > 0 && st.mono == d.t.mono;
  // Any other blit within one buffer reads from a snapshot, because per-pixel writes could
  // otherwise feed later reads.
  if (needSrc && !plainCopy && st.px == d.t.px) {
    // Source and destination are the same pixels: read from a copy.
    copy.assign(st.px, st.px + (size_t)st.width * st.height);
    st.px = copy.data();
  }
  auto brush = std::static_pointer_cast<CBrushObj>(d.dc->st.brush);
  POINT o = GdiToTarget(*d.dc, d.t, x, y);
  POINT so{0, 0};
  if (needSrc) so = GdiToTarget(*sdc, st, sx, sy);
  // Opposite signs between a destination extent and its source extent flip the image on that axis.
  bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
  int aw = std::abs(w), ah = std::abs(h), asw = std::abs(sw), ash = std::abs(sh);
  // A negative extent covers the pixels before the start point, the start included.
  if (w < 0) o.x -= aw - 1;
  if (h < 0) o.y -= ah - 1;
  if (needSrc && sw < 0) so.x -= asw - 1;
  if (needSrc && sh < 0) so.y -= ash - 1;
  RECT area{o.x, o.y, o.x + aw, o.y + ah};
  // Nothing to draw, either fully clipped or with a zero extent, still counts as success.
  if (!IntersectRect(&area, &area, &d.t.clip) || !aw || !ah) return TRUE;
  if (plainCopy) {
    CopyRows(d.t, area, o, st, so);
    return TRUE;
  }
  for (int ty = area.top; ty < area.bottom; ++ty) {
    int ry = ty - o.y;
    // Nearest-neighbour stretching by integer scaling: ah = 4 and ash = 2 give source rows 0, 0,
    // 1, 1.
    int srow = (int)((long long)(mirrorY ? ah - 1 - ry : ry) * ash / ah);
    for (int tx = area.left; tx < area.right; ++tx) {
      int rx = tx - o.x;
      int scol = (int)((long long)(mirrorX ? aw - 1 - rx : rx) * asw / aw);
      int index = fore;
      if (mask) {
        int mxx = mx + rx, myy = my + ry;
        // Mask pixels outside the mask bitmap count as 0 and select the back operation.
        bool bit = mxx >= 0 && myy >= 0 && mxx < mask->width && myy < mask->height && mask->Get(mxx, myy);
        index = bit ? fore : back;
      }
      uint32_t s = 0;
      if (RopNeedsSource(index)) {
        int px = so.x + scol, py = so.y + srow;
        // Destination pixels whose source would fall outside the source bitmap are left unchanged.
        if (px < 0 || py < 0 || px >= st.width || py >= st.height) continue;  // outside the source
        s = Expand(d.t, SourcePixel(*sdc, st, d.t, *d.dc, px, py));
      }
      uint32_t p = 0;
      if (RopNeedsPattern(index)) {
        uint32_t v;
        // With no brush, or a pixel the brush refuses (null or a transparent hatch gap), the
        // pattern counts as 0.
        if (!brush || !GdiBrushAt(*d.dc, d.t, *brush, tx, ty, &v)) v = 0;
        p = Expand(d.t, v);
      }
      uint32_t& dst = At(d.t, tx, ty);
      dst = Collapse(d.t, Rop3(p, s, Expand(d.t, dst), index));
    }
  }
  return TRUE;
}

}  // namespace

// ---- pixels and lines --------------------------------------------------------------------

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  CDrawing d(hdc);
  if (!d.ok) return CLR_INVALID;
  POINT p = GdiToTarget(*d.dc, d.t, x, y);
  if (!InClip(d.t, p.x, p.y)) return CLR_INVALID;
  uint32_t v = GdiStoreColor(d.t, color);
  At(d.t, p.x, p.y) = v;
  // Returns the colour actually stored: on monochrome only black or white, otherwise the value
  // after GdiStoreColor.
  return d.t.mono ? (v ? RGB(255, 255, 255) : 0) : GdiColorOf(v);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  CDrawing d(hdc);
  if (!d.ok) return CLR_INVALID;
  POINT p = GdiToTarget(*d.dc, d.t, x, y);
  if (!InClip(d.t, p.x, p.y)) return CLR_INVALID;
  uint32_t v = At(d.t, p.x, p.y);
  return d.t.mono ? (v ? RGB(255, 255, 255) : 0) : GdiColorOf(v);
}

BOOL LineTo(HDC hdc, int x, int y) {
  CDrawing d(hdc);
  if (!d.dc) return FALSE;
  // The current position moves even when the DC has no drawable target, which keeps later LineTo
  // calls consistent.
  if (d.ok) {
    // Each LineTo restarts the dash pattern, whereas Polyline carries the phase through all of its
    // segments.
    int phase = 0;
    DrawLine(d, GdiToTarget(*d.dc, d.t, d.dc->st.pos.x, d.dc->st.pos.y), GdiToTarget(*d.dc, d.t, x, y), &phase);
  }
  d.dc->st.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  CDrawing d(hdc);
  if (!d.ok || !points || count < 2) return FALSE;
  int phase = 0;
  for (int i = 1; i < count; ++i)
    DrawLine(d, GdiToTarget(*d.dc, d.t, points[i - 1].x, points[i - 1].y),
             GdiToTarget(*d.dc, d.t, points[i].x, points[i].y), &phase);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  CDrawing d(hdc);
  if (!d.ok || !points || count < 2) return FALSE;
  std::vector<POINT> p((size_t)count);
  // Extremes of y in target coordinates, later clipped to the clip rectangle so rows outside it
  // are never scanned.
  int top = INT32_MAX, bottom = INT32_MIN;
  for (int i = 0; i < count; ++i) {
    p[(size_t)i] = GdiToTarget(*d.dc, d.t, points[i].x, points[i].y);
    top = std::min(top, (int)p[(size_t)i].y);
    bottom = std::max(bottom, (int)p[(size_t)i].y);
  }
  auto brush = std::static_pointer_cast<CBrushObj>(d.dc->st.brush);
  top = std::max(top, (int)d.t.clip.top);
  bottom = std::min(bottom, (int)d.t.clip.bottom);
  // Even-odd scanline fill at pixel centres.
  for (int y = top; y < bottom && brush; ++y) {
    std::vector<int> xs;
    for (int i = 0; i < count; ++i) {
      POINT a = p[(size_t)i], b = p[(size_t)((i + 1) % count)];
      // The half-open test counts a shared vertex for only one of its edges and never counts
      // horizontal edges, so crossings stay paired.
      if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
        xs.push_back(a.x + (int)((long long)(y - a.y) * (b.x - a.x) / (b.y - a.y)));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as inside spans; each span covers x from the first crossing up to
    // but not including the second.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) GdiFillTarget(*d.dc, d.t, RECT{xs[i], y, xs[i + 1], y + 1}, *brush);
  }
  int phase = 0;
  // The outline is drawn after the fill and closes back to the first point, with the dash phase
  // running on around the shape.
  for (int i = 0; i < count; ++i) DrawLine(d, p[(size_t)i], p[(size_t)((i + 1) % count)], &phase);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  CDrawing d(hdc);
  if (!d.ok) return FALSE;
  RECT r = GdiRectToTarget(*d.dc, d.t, RECT{left, top, right, bottom});
  auto pen = std::static_pointer_cast<CPenObj>(d.dc->st.pen);
  auto brush = std::static_pointer_cast<CBrushObj>(d.dc->st.brush);
  if (!pen || pen->style == PS_NULL) {
    // With no pen the fill covers the rectangle less its last column and row, per the rule in the
    // header.
    if (brush) GdiFillTarget(*d.dc, d.t, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, *brush);
    return TRUE;
  }
  int w = std::max(1, pen->width);
  // The interior starts inside the pen's width on each side, so the fill and the border never
  // touch the same pixel.
  if (brush) GdiFillTarget(*d.dc, d.t, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, *brush);
  uint32_t color = GdiStoreColor(d.t, pen->color);
  for (int i = 0; i < w; ++i) {
    for (int x = r.left + i; x < r.right - i; ++x) {
      GdiPutRop2(d.t, x, r.top + i, color, d.dc->st.rop2);
      // Single-row or single-column rings skip the second edge, so a pixel is never mixed twice,
      // which would cancel out under R2_XORPEN.
      if (r.bottom - 1 - i != r.top + i) GdiPutRop2(d.t, x, r.bottom - 1 - i, color, d.dc->st.rop2);
    }
    for (int y = r.top + i + 1; y < r.bottom - 1 - i; ++y) {
      GdiPutRop2(d.t, r.left + i, y, color, d.dc->st.rop2);
      if (r.right - 1 - i != r.left + i) GdiPutRop2(d.t, r.right - 1 - i, y, color, d.dc->st.rop2);
    }
  }
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int, int) {
  // The corner sizes are ignored; the result is the same as Rectangle.
  return Rectangle(hdc, left, top, right, bottom);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  CDrawing d(hdc);
  if (!d.ok) return FALSE;
  RECT r = GdiRectToTarget(*d.dc, d.t, RECT{left, top, right, bottom});
  // Centre and radii are measured between pixel centres: left 0 and right 10 give cx = 4.5 and rx
  // = 4.5.
  double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
  // A box one pixel wide or tall, or empty, draws nothing but still succeeds.
  if (rx <= 0 || ry <= 0) return TRUE;
  auto pen = std::static_pointer_cast<CPenObj>(d.dc->st.pen);
  auto brush = std::static_pointer_cast<CBrushObj>(d.dc->st.brush);
  bool outline = pen && pen->style != PS_NULL;
  uint32_t color = outline ? GdiStoreColor(d.t, pen->color) : 0;
  int prevL = -1, prevR = -1;
  for (int y = r.top; y < r.bottom; ++y) {
    double ny = (y - cy) / ry;
    double span = rx * std::sqrt(std::max(0.0, 1.0 - ny * ny));
    // Each row's span is rounded to whole pixels and filled inclusively, hence the + 1 on the
    // right side of the fill.
    int xl = (int)std::lround(cx - span), xr = (int)std::lround(cx + span);
    if (brush) GdiFillTarget(*d.dc, d.t, RECT{xl, y, xr + 1, y + 1}, *brush);
    if (outline) {
      // The row's ends, joined to the previous row's so steep parts stay closed.
      int aL = prevL < 0 ? xl : std::min(xl, prevL), bL = prevL < 0 ? xl : std::max(xl, prevL);
      int aR = prevR < 0 ? xr : std::min(xr, prevR), bR = prevR < 0 ? xr : std::max(xr, prevR);
      bool edgeRow = y == r.top || y == r.bottom - 1;
      for (int x = (edgeRow ? xl : aL); x <= (edgeRow ? xr : bL); ++x) GdiPutRop2(d.t, x, y, color, d.dc->st.rop2);
      for (int x = aR; x <= bR; ++x) GdiPutRop2(d.t, x, y, color, d.dc->st.rop2);
    }
    prevL = xl;
    prevR = xr;
  }
  return TRUE;
}

// ---- rectangles and blits ----------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // An invalid brush handle makes the call fail and return 0 before anything is drawn.
  auto b = BrushOf(brush);
  CDrawing d(hdc);
  if (!d.ok || !rect || !b) return 0;
  GdiFillTarget(*d.dc, d.t, GdiRectToTarget(*d.dc, d.t, *rect), *b);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto b = BrushOf(brush);
  CDrawing d(hdc);
  if (!d.ok || !rect || !b) return 0;
  RECT r = GdiRectToTarget(*d.dc, d.t, *rect);
  if (IsRectEmpty(&r)) return 1;
  // Four one-pixel strips; the corners are written twice, but fills store values directly, so the
  // overlap shows no difference.
  GdiFillTarget(*d.dc, d.t, RECT{r.left, r.top, r.right, r.top + 1}, *b);
  GdiFillTarget(*d.dc, d.t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b);
  GdiFillTarget(*d.dc, d.t, RECT{r.left, r.top, r.left + 1, r.bottom}, *b);
  GdiFillTarget(*d.dc, d.t, RECT{r.right - 1, r.top, r.right, r.bottom}, *b);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  // Inversion is the DSTINVERT blit, which needs neither a source nor a pattern.
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  return Blit(hdc, x, y, width, height, nullptr, 0, 0, width, height, rop, nullptr, 0, 0);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, nullptr, 0, 0);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, rop, nullptr, 0, 0);
}

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, HBITMAP mask, int mx, int my,
             DWORD rop) {
  auto m = GdiFindAs<CBitmapObj>(mask, GdiKind::Bitmap);
  // Without a valid mask only the foreground operation in the low 24 bits is used, as a plain
  // BitBlt.
  if (!m) return BitBlt(dst, x, y, width, height, src, sx, sy, rop & 0x00FFFFFF);
  return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, m.get(), mx, my);
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  RECT box;
  // Only the region's bounding box is filled, not its exact shape.
  if (GetRgnBox(region, &box) == ERROR) return FALSE;
  return FillRect(hdc, &box, brush) != 0;
}

// ---- edges and focus -----------------------------------------------------------------------

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  CDrawing d(hdc);
  if (!d.ok) return FALSE;
  RECT r = GdiRectToTarget(*d.dc, d.t, *rect);
  // Each edge line is a fill with a temporary brush that carries just one colour.
  auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
    CBrushObj b;
    b.color = c;
    GdiFillTarget(*d.dc, d.t, RECT{x0, y0, x1, y1}, b);
  };
  // (outer, inner) x (top-left, bottom-right) colours.
  COLORREF light = GdiSysColor(COLOR_3DLIGHT), hilite = GdiSysColor(COLOR_3DHILIGHT);
  COLORREF shadow = GdiSysColor(COLOR_3DSHADOW), dark = GdiSysColor(COLOR_3DDKSHADOW);
  COLORREF face = GdiSysColor(COLOR_3DFACE);
  struct Level {
    bool on;
    COLORREF tl, br;
  } levels[2] = {
      {(edge & BDR_OUTER) != 0, (edge & BDR_RAISEDOUTER) ? light : shadow, (edge & BDR_RAISEDOUTER) ? dark : hilite},
      {(edge & BDR_INNER) != 0, (edge & BDR_RAISEDINNER) ? hilite : dark, (edge & BDR_RAISEDINNER) ? shadow : light},
  };
  // BF_SOFT swaps the top-left colours of the outer and inner levels.
  if (flags & BF_SOFT) std::swap(levels[0].tl, levels[1].tl);
  // Flat and mono edges use one colour per level on every side: shadow over face, or black over
  // white for mono.
  if (flags & (BF_FLAT | BF_MONO)) {
    COLORREF c = (flags & BF_MONO) ? RGB(0, 0, 0) : shadow;
    levels[0].tl = levels[0].br = c;
    levels[1].tl = levels[1].br = (flags & BF_MONO) ? RGB(255, 255, 255) : face;
  }
  for (auto& lv : levels) {
    if (!lv.on) continue;
    // Once the edges have used up the rectangle, no further level is drawn.
    if (IsRectEmpty(&r)) break;
    if (flags & BF_TOP) line(r.left, r.top, r.right, r.top + 1, lv.tl);
    if (flags & BF_LEFT) line(r.left, r.top, r.left + 1, r.bottom, lv.tl);
    if (flags & BF_BOTTOM) line(r.left, r.bottom - 1, r.right, r.bottom, lv.br);
    if (flags & BF_RIGHT) line(r.right - 1, r.top, r.right, r.bottom, lv.br);
    // Only the sides that were drawn move inward, so the inner level and BF_MIDDLE start inside
    // the outer level.
    if (flags & BF_LEFT) r.left++;
    if (flags & BF_TOP) r.top++;
    if (flags & BF_RIGHT) r.right--;
    if (flags & BF_BOTTOM) r.bottom--;
  }
  if (flags & BF_MIDDLE) line(r.left, r.top, r.right, r.bottom, face);
  // The remaining rectangle is mapped back by subtracting where logical (0, 0) lands in the
  // target.
  if (flags & BF_ADJUST) {
    POINT o = GdiToTarget(*d.dc, d.t, 0, 0);
    *rect = RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  CDrawing d(hdc);
  if (!d.ok) return FALSE;
  RECT r = GdiRectToTarget(*d.dc, d.t, *rect);
  if (IsRectEmpty(&r)) return TRUE;
  // Every other pixel of the border inverted, so a second call removes it.
  auto dot = [&](int x, int y) {
    // Parity is taken relative to the target origin, and the XOR uses all ones (1 on monochrome),
    // so drawing the same rectangle again restores every pixel.
    if (((x - d.t.ox) + (y - d.t.oy)) % 2 == 0) GdiPutRop2(d.t, x, y, d.t.mono ? 1 : kMask, R2_XORPEN);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // The bottom row is skipped on a one-row rectangle, and the side loops stop short of the
    // corners, so no pixel is XORed twice.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

// ---- icons -----------------------------------------------------------------------------------

HICON CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  auto mask = GdiFindAs<CBitmapObj>(info->hbmMask, GdiKind::Bitmap);
  auto color = GdiFindAs<CBitmapObj>(info->hbmColor, GdiKind::Bitmap);
  // A mask bitmap is required; the colour bitmap is optional.
  if (!mask) return nullptr;
  auto icon = std::make_shared<CIconObj>();
  // The icon keeps its own copies, detached from any DC, so the caller's bitmaps can be changed or
  // deleted afterwards.
  icon->mask = std::make_shared<CBitmapObj>(*mask);
  icon->mask->selectedIn = 0;
  if (color) {
    icon->color = std::make_shared<CBitmapObj>(*color);
    icon->color->selectedIn = 0;
    icon->width = color->width;
    icon->height = color->height;
  } else {
    icon->width = mask->width;
    icon->height = mask->height / 2;  // the AND mask over the XOR image
  }
  return (HICON)GdiInsert(icon);
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  auto i = GdiFindAs<CIconObj>(icon, GdiKind::Icon);
  if (!i || !info) return FALSE;
  info->fIcon = TRUE;
  // The hotspot is reported as the icon's centre.
  info->xHotspot = (DWORD)i->width / 2;
  info->yHotspot = (DWORD)i->height / 2;
  // Each bitmap goes out as a new non-stock handle that the caller owns; a missing colour bitmap
  // is returned as null.
  auto copy = [](const std::shared_ptr<CBitmapObj>& b) -> HBITMAP {
    if (!b) return nullptr;
    auto c = std::make_shared<CBitmapObj>(*b);
    c->selectedIn = 0;
    c->stock = false;
    return (HBITMAP)GdiInsert(c);
  };
  info->hbmMask = copy(i->mask);
  info->hbmColor = copy(i->color);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  // The lookup, the stock change and the erase happen under one lock hold.
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto i = GdiFindAs<CIconObj>(icon, GdiKind::Icon);
  if (!i) return FALSE;
  // Icons share one handle kind with the other objects; removing it is DeleteObject's job,
  // which keeps icons, so this removes it directly.
  i->stock = false;
  GdiEraseHandle((HGDIOBJ)icon);
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  auto i = GdiFindAs<CIconObj>(icon, GdiKind::Icon);
  if (!i) return nullptr;
  // The copy gets a new handle of its own.
  return (HICON)GdiInsert(std::make_shared<CIconObj>(*i));
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  auto i = GdiFindAs<CIconObj>(icon, GdiKind::Icon);
  CDrawing d(hdc);
  if (!i || !d.ok) return FALSE;
  // Flags of 0 mean DI_NORMAL, so both the mask and the image are applied.
  if (!flags) flags = DI_NORMAL;
  if (cx <= 0) cx = i->width;
  if (cy <= 0) cy = i->height;
  POINT o = GdiToTarget(*d.dc, d.t, x, y);
  bool combined = !i->color;
  for (int ty = 0; ty < cy; ++ty)
    for (int tx = 0; tx < cx; ++tx) {
      int px = o.x + tx, py = o.y + ty;
      if (!InClip(d.t, px, py)) continue;
      // Nearest-neighbour scaling from the drawn size back to icon pixels.
      int ix = tx * i->width / cx, iy = ty * i->height / cy;
      uint32_t dst = Expand(d.t, At(d.t, px, py));
      // dest = (dest AND mask) XOR image, as Windows draws icons.
      if (flags & DI_MASK) dst &= i->mask->Get(ix, iy) ? kMask : 0;
      if (flags & DI_IMAGE) {
        // Without a colour bitmap, the image is the lower half of the mask bitmap, below the AND
        // mask.
        uint32_t img = combined ? (i->mask->Get(ix, iy + i->height) ? kMask : 0)
                                : (i->color->bpp == 1 ? (i->color->Get(ix, iy) ? kMask : 0) : i->color->Get(ix, iy));
        dst ^= img;
      }
      // Every in-clip pixel is rewritten, including those the flags leave unchanged.
      At(d.t, px, py) = Collapse(d.t, dst);
    }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// ---- DrawState ---------------------------------------------------------------------------------

BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags) {
  // The low four bits of flags select the item type.
  UINT type = flags & 0x000F;
  // The item's size when not given.
  if (cx <= 0 || cy <= 0) {
    if (type == DST_BITMAP) {
      BITMAP bm{};
      if (GetObjectA((HGDIOBJ)data, sizeof(bm), &bm)) {
        cx = bm.bmWidth;
        cy = bm.bmHeight;
      }
    } else if (type == DST_ICON) {
      auto i = GdiFindAs<CIconObj>((HICON)data, GdiKind::Icon);
      if (i) {
        cx = i->width;
        cy = i->height;
      }
    } else if (type == DST_TEXT || type == DST_PREFIXTEXT) {
      RECT r{0, 0, 0, 0};
      // Measures single-line text; DST_TEXT disables prefix processing, and DST_PREFIXTEXT keeps
      // it.
      DrawTextA(hdc, (LPCSTR)data, wData ? (int)wData : -1, &r,
                DT_CALCRECT | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
      cx = r.right;
      cy = r.bottom;
    }
  }
  // Fails when the size could not be found, e.g. an unknown bitmap or icon handle.
  if (cx <= 0 || cy <= 0) return FALSE;
  // Render the item black-on-white (or as itself) into a scratch bitmap.
  HDC mem = CreateCompatibleDC(hdc);
  // A 32-bit scratch bitmap, filled white, that the item is rendered into.
  HBITMAP bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT all{0, 0, cx, cy};
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  // Items with no state flags are drawn in their own colours; any of disabled, mono or union
  // reduces them to ink.
  bool plain = !(flags & (DSS_DISABLED | DSS_MONO | DSS_UNION));
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT:
      SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
      SetBkMode(mem, TRANSPARENT);
      // Stateful text is rendered in black so that every glyph pixel counts as ink.
      SetTextColor(mem, plain ? GetTextColor(hdc) : 0);
      DrawTextA(mem, (LPCSTR)data, wData ? (int)wData : -1, &all,
                DT_SINGLELINE | DT_LEFT | DT_TOP | (type == DST_TEXT ? DT_NOPREFIX : 0));
      break;
    case DST_BITMAP: {
      HDC src = CreateCompatibleDC(hdc);
      HGDIOBJ o = SelectObject(src, (HGDIOBJ)data);
      BitBlt(mem, 0, 0, cx, cy, src, 0, 0, SRCCOPY);
      SelectObject(src, o);
      DeleteDC(src);
      break;
    }
    case DST_ICON: DrawIconEx(mem, 0, 0, (HICON)data, cx, cy, 0, nullptr, DI_NORMAL); break;
    default:
      if (proc) proc(mem, data, wData, cx, cy);
      break;
  }
  // With DSS_RIGHT, x is the right edge of the item.
  int left = (flags & DSS_RIGHT) ? x - cx : x;
  BOOL ok = TRUE;
  // Plain text is drawn again directly onto the target, so its background mode holds there; other
  // plain items are copied from the scratch bitmap with its white background.
  if (plain) {
    if (type == DST_TEXT || type == DST_PREFIXTEXT) {
      RECT r{left, y, left + cx, y + cy};
      DrawTextA(hdc, (LPCSTR)data, wData ? (int)wData : -1, &r,
                DT_SINGLELINE | DT_LEFT | DT_TOP | (type == DST_TEXT ? DT_NOPREFIX : 0));
    } else {
      ok = BitBlt(hdc, left, y, cx, cy, mem, 0, 0, SRCCOPY);
    }
  } else {
    // Ink is every dark pixel of the rendering; the disabled look embosses it.
    std::vector<uint32_t> px;
    int w, h;
    // Monochrome scratch pixels come back expanded to all ones, so GdiToMono treats both depths
    // alike.
    GdiBitmapPixels(bmp, &w, &h, &px);
    auto paint = [&](int dx, int dy, COLORREF c) {
      // Each paint pass opens its own drawing scope, so each pass locks and reports its own
      // drawing.
      CDrawing d(hdc);
      if (!d.ok) return;
      uint32_t v = GdiStoreColor(d.t, c);
      POINT o = GdiToTarget(*d.dc, d.t, left + dx, y + dy);
      for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
          if (!GdiToMono(px[(size_t)yy * w + xx]) && InClip(d.t, o.x + xx, o.y + yy)) At(d.t, o.x + xx, o.y + yy) = v;
    };
    // Disabled look: the highlight is drawn shifted by one pixel down and right, then the shadow
    // over it at the original place.
    if (flags & DSS_DISABLED) {
      paint(1, 1, GdiSysColor(COLOR_3DHILIGHT));
      paint(0, 0, GdiSysColor(COLOR_3DSHADOW));
    } else {
      LOGBRUSH lb{};
      if (brush) GetObjectA(brush, sizeof(lb), &lb);
      paint(0, 0, brush ? lb.lbColor : GetTextColor(hdc));
    }
  }
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  return ok;
}

// ---- pixel access for tools -----------------------------------------------------------------

namespace sim {

bool GdiBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto b = GdiFindAs<CBitmapObj>(bitmap, GdiKind::Bitmap);
  if (!b) return false;
  *width = b->width;
  *height = b->height;
  pixels->resize(b->px.size());
  // Copies the pixels, with monochrome bits expanded to 0 or all 24 bits.
  for (size_t i = 0; i < b->px.size(); ++i) (*pixels)[i] = b->bpp == 1 ? (b->px[i] ? kMask : 0) : b->px[i];
  return true;
}

HBITMAP GdiBitmapFromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
  // The vector must hold at least width times height pixels; any extra pixels are ignored.
  if (width <= 0 || height <= 0 || pixels.size() < (size_t)width * height) return nullptr;
  HBITMAP h = CreateBitmap(width, height, 1, 32, nullptr);
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto b = GdiFindAs<CBitmapObj>(h, GdiKind::Bitmap);
  // The high byte of each input pixel is dropped before storing.
  for (size_t i = 0; i < b->px.size(); ++i) b->px[i] = pixels[i] & kMask;
  return h;
}

}  // namespace sim
