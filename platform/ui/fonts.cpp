// Fonts: LOGFONT to a font file through fontconfig, glyphs and metrics through FreeType, and
// the fixed-metric test font; TextOutA and ExtTextOutA, extents and metrics.
//
// Sizes follow Windows: a negative height is the em size in pixels, a positive one the cell
// height (ascent + descent from the OS/2 table's Windows metrics), so "Arial" resolving to
// Liberation Sans lays out as it does on Windows. Text is Windows-1252; glyphs are grey
// antialiased and blended over the target (thresholded on monochrome bitmaps). When no font
// file can be found the test font stands in, so drawing never fails for want of fonts.
// FreeType and fontconfig are opened at the first lookup of a real face, not at start: a
// program that draws no text (or only in the test font) never maps them.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <tuple>
#include <vector>

#include "platform/base/delay_load.h"
#include "platform/base/text.h"
#include "platform/ui/gdi_internal.h"
#include "platform/ui/gdi_sim.h"

namespace sim {
namespace {

std::atomic<bool> g_testForAll{false};

// clang-format off
#define FREETYPE_FUNCTIONS(F) \
  F(FT_Init_FreeType)         \
  F(FT_New_Face)              \
  F(FT_Get_Sfnt_Table)        \
  F(FT_Set_Pixel_Sizes)       \
  F(FT_Load_Char)
// clang-format on
struct CFreeTypeFunctions {
  FREETYPE_FUNCTIONS(DELAY_LOAD_MEMBER)
};
const CFreeTypeFunctions& Ft() {
  static const char* const kNames[] = {FREETYPE_FUNCTIONS(DELAY_LOAD_NAME)};
  return DelayLoadTable<CFreeTypeFunctions>(WD_FREETYPE_SONAME, kNames);
}

// clang-format off
#define FONTCONFIG_FUNCTIONS(F) \
  F(FcPatternCreate)            \
  F(FcPatternDestroy)           \
  F(FcPatternAddString)         \
  F(FcPatternAddInteger)        \
  F(FcPatternAddBool)           \
  F(FcPatternGetString)         \
  F(FcPatternGetInteger)        \
  F(FcConfigSubstitute)         \
  F(FcDefaultSubstitute)        \
  F(FcFontMatch)
// clang-format on
struct CFontconfigFunctions {
  FONTCONFIG_FUNCTIONS(DELAY_LOAD_MEMBER)
};
const CFontconfigFunctions& Fc() {
  static const char* const kNames[] = {FONTCONFIG_FUNCTIONS(DELAY_LOAD_NAME)};
  return DelayLoadTable<CFontconfigFunctions>(WD_FONTCONFIG_SONAME, kNames);
}

struct CFaceKey {
  std::string family;
  bool bold, italic;
  bool operator<(const CFaceKey& o) const {
    return std::tie(family, bold, italic) < std::tie(o.family, o.bold, o.italic);
  }
};

struct CFace {
  FT_Face face = nullptr;
  std::string file;
  int upem = 2048, winAscent = 0, winDescent = 0, avgWidth = 0;
};

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (Ft().FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

std::map<CFaceKey, CFace*>& Faces() {
  static auto* m = new std::map<CFaceKey, CFace*>();
  return *m;
}

std::string Family(const LOGFONTA& lf) {
  std::string f(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  // The dialog manager's logical faces are the sans-serif face.
  if (f.empty() || f == "MS Shell Dlg" || f == "MS Shell Dlg 2" || f == "MS Sans Serif" || f == "System" ||
      f == "Tahoma")
    return "Arial";
  return f;
}

bool IsTest(const LOGFONTA& lf) {
  return g_testForAll.load() || strncmp(lf.lfFaceName, UI_TEST_FONT_FACE, LF_FACESIZE) == 0;
}

// Whether fontconfig has a font of the family itself (not a substitute for it).
bool Installed(const std::string& family) {
  FcPattern* pat = Fc().FcPatternCreate();
  Fc().FcPatternAddString(pat, FC_FAMILY, (const FcChar8*)family.c_str());
  Fc().FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  Fc().FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = Fc().FcFontMatch(nullptr, pat, &res);
  FcChar8* got = nullptr;
  bool same = match && Fc().FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
              strcasecmp((const char*)got, family.c_str()) == 0;
  if (match) Fc().FcPatternDestroy(match);
  Fc().FcPatternDestroy(pat);
  return same;
}

// A face named for a family's heavy cut ("Arial Black") that is not installed is that
// family's bold cut: its weight is what the design relies on, and a regular fallback
// would lose it. Answers the family to look up and whether it must be bold.
std::string HeavyCut(const std::string& family, bool* heavy) {
  static std::mutex lock;
  static std::map<std::string, std::string> known;  // face -> family ("" = none)
  *heavy = false;
  for (const char* suffix : {" Black", " Heavy"}) {
    size_t n = strlen(suffix);
    if (family.size() <= n || strcasecmp(family.c_str() + family.size() - n, suffix) != 0) continue;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(family);
    if (it == known.end())
      it = known.emplace(family, Installed(family) ? "" : family.substr(0, family.size() - n)).first;
    if (it->second.empty()) return family;
    *heavy = true;
    return it->second;
  }
  return family;
}

CFace* FindFaceOf(const LOGFONTA& lf);

// Called with the GDI lock held.
CFace* FindFace(const LOGFONTA& lf) {
  if (IsTest(lf) || !Library()) return nullptr;
  // Text is measured cell after cell in one font: the last answer is asked for again and
  // again, and finding it anew builds its family name.
  static LOGFONTA lastAsked{};
  static CFace* lastFace = nullptr;
  static bool haveLast = false;
  auto sameFace = [&lf](const LOGFONTA& o) {
    return strncmp(o.lfFaceName, lf.lfFaceName, LF_FACESIZE) == 0 &&
           (o.lfWeight >= FW_SEMIBOLD) == (lf.lfWeight >= FW_SEMIBOLD) && (o.lfItalic != 0) == (lf.lfItalic != 0);
  };
  if (haveLast && sameFace(lastAsked)) return lastFace;
  lastFace = FindFaceOf(lf);
  lastAsked = lf;
  haveLast = true;
  return lastFace;
}

CFace* FindFaceOf(const LOGFONTA& lf) {
  bool heavy = false;
  std::string family = HeavyCut(Family(lf), &heavy);
  CFaceKey key{family, heavy || lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0};
  auto& faces = Faces();
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  CFace* result = nullptr;
  FcPattern* pat = Fc().FcPatternCreate();
  Fc().FcPatternAddString(pat, FC_FAMILY, (const FcChar8*)key.family.c_str());
  Fc().FcPatternAddInteger(pat, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fc().FcPatternAddInteger(pat, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  Fc().FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  Fc().FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  Fc().FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = Fc().FcFontMatch(nullptr, pat, &res);
  FcChar8* file = nullptr;
  int index = 0;
  if (match && Fc().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    Fc().FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (Ft().FT_New_Face(Library(), (const char*)file, index, &face) == 0) {
      result = new CFace;
      result->face = face;
      result->file = (const char*)file;
      result->upem = face->units_per_EM ? face->units_per_EM : 2048;
      TT_OS2* os2 = (TT_OS2*)Ft().FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
      if (os2 && os2->usWinAscent) {
        result->winAscent = os2->usWinAscent;
        result->winDescent = os2->usWinDescent;
        result->avgWidth = os2->xAvgCharWidth;
      } else {
        result->winAscent = face->ascender;
        result->winDescent = -face->descender;
        result->avgWidth = result->upem / 2;
      }
    }
  }
  if (match) Fc().FcPatternDestroy(match);
  Fc().FcPatternDestroy(pat);
  faces[key] = result;
  return result;
}

struct CMetrics {
  int ppem, ascent, descent, height, avg, maxw;
};

int TestCellHeight(const LOGFONTA& lf) { return lf.lfHeight == 0 ? 16 : std::abs((int)lf.lfHeight); }

CMetrics Measure(const LOGFONTA& lf, CFace* f) {
  CMetrics m{};
  if (!f) {
    int h = TestCellHeight(lf);
    m.ppem = h;
    m.height = h;
    m.ascent = h * 4 / 5;
    m.descent = h - m.ascent;
    m.avg = m.maxw = (h + 1) / 2;
    return m;
  }
  int cell = f->winAscent + f->winDescent;
  if (lf.lfHeight < 0)
    m.ppem = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    m.ppem = std::max(1, (int)std::lround((double)lf.lfHeight * f->upem / cell));
  else
    m.ppem = 13;
  m.ascent = (int)std::lround((double)f->winAscent * m.ppem / f->upem);
  m.descent = (int)std::lround((double)f->winDescent * m.ppem / f->upem);
  m.height = m.ascent + m.descent;
  m.avg = std::max(1, (int)std::lround((double)f->avgWidth * m.ppem / f->upem));
  m.maxw = std::max(m.avg, (int)std::lround((double)(f->face->bbox.xMax - f->face->bbox.xMin) * m.ppem / f->upem));
  return m;
}

char16_t Unicode(unsigned char c) {
  WString w = AnsiToWide((const char*)&c, 1);
  return w.empty() ? u'?' : w[0];
}

bool TestInk(unsigned char c) { return c > 32 && c != 127 && c != 0xA0; }

// A rendered glyph: hinting and rasterising cost far more than drawing, and a dialog draws
// the same few characters at the same sizes over and over, so each is made once.
struct CGlyph {
  bool ok = false;
  int advance = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> alpha;  // width x rows coverage
};
struct CGlyphKey {
  CFace* face;
  int ppem;
  unsigned char c;
  bool operator<(const CGlyphKey& o) const { return std::tie(face, ppem, c) < std::tie(o.face, o.ppem, o.c); }
};

// Called with the GDI lock held.
const CGlyph& Glyph(CFace* f, int ppem, unsigned char c) {
  static auto* cache = new std::map<CGlyphKey, CGlyph>();
  if (cache->size() > 20000) cache->clear();  // many sizes in a long run: start again
  CGlyph& g = (*cache)[CGlyphKey{f, ppem, c}];
  if (g.ok || g.advance) return g;
  Ft().FT_Set_Pixel_Sizes(f->face, 0, (FT_UInt)ppem);
  if (Ft().FT_Load_Char(f->face, Unicode(c), FT_LOAD_RENDER) != 0) {
    g.advance = -1;  // remembered as missing
    return g;
  }
  FT_GlyphSlot slot = f->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.ok = true;
  g.advance = (int)((slot->advance.x + 32) >> 6);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = (int)bm.width;
  g.rows = (int)bm.rows;
  g.alpha.resize((size_t)g.width * (size_t)g.rows);
  for (unsigned row = 0; row < bm.rows; ++row)
    for (unsigned col = 0; col < bm.width; ++col)
      g.alpha[(size_t)row * bm.width + col] =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((bm.buffer[row * bm.pitch + col / 8] >> (7 - col % 8)) & 1) ? 255 : 0)
                                              : bm.buffer[row * bm.pitch + col];
  return g;
}

// The advances of one face at one size: text is measured far more often than drawn, and
// a list measures every cell it adds.
struct CAdvances {
  int px[256] = {};
  bool have[256] = {};
};

// Called with the GDI lock held.
CAdvances& AdvancesOf(CFace* f, int ppem) {
  static auto* cache = new std::map<std::pair<CFace*, int>, CAdvances>();
  if (cache->size() > 1000) cache->clear();  // many sizes in a long run: start again
  return (*cache)[{f, ppem}];
}

int Advance(CFace* f, const CMetrics& m, unsigned char c) {
  if (!f) return m.avg;
  const CGlyph& g = Glyph(f, m.ppem, c);
  return g.ok ? g.advance : m.avg;
}

}  // namespace

void GdiUseTestFontForAll(bool on) { g_testForAll.store(on); }

std::string GdiFontFile(const LOGFONTA& lf) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CFace* f = FindFace(lf);
  return f ? f->file : std::string();
}

void GdiTextExtent(const LOGFONTA& lf, const char* text, int length, SIZE* size) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CFace* f = FindFace(lf);
  CMetrics m = Measure(lf, f);
  int w = 0;
  if (f) {
    CAdvances& known = AdvancesOf(f, m.ppem);
    for (int i = 0; i < length; ++i) {
      unsigned char c = (unsigned char)text[i];
      if (!known.have[c]) {
        known.px[c] = Advance(f, m, c);
        known.have[c] = true;
      }
      w += known.px[c];
    }
  } else {
    w = length * m.avg;
  }
  size->cx = w;
  size->cy = m.height;
}

void GdiTextMetrics(const LOGFONTA& lf, TEXTMETRICA* tm) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CFace* f = FindFace(lf);
  CMetrics m = Measure(lf, f);
  memset(tm, 0, sizeof(*tm));
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = std::max(0, m.height - m.ppem);
  tm->tmExternalLeading = f ? std::max(0, m.ppem / 12) : 0;
  tm->tmAveCharWidth = m.avg;
  tm->tmMaxCharWidth = m.maxw;
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmPitchAndFamily = f ? (VARIABLE_PITCH | FF_SWISS) : FIXED_PITCH;
  tm->tmCharSet = lf.lfCharSet;
}

void GdiDrawText(CTarget& t, const LOGFONTA& lf, int x, int y, const char* text, int length, uint32_t color,
                 int underlineIndex) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CFace* f = FindFace(lf);
  CMetrics m = Measure(lf, f);
  auto blend = [&](int px, int py, int alpha) {
    if (alpha <= 0 || px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom) return;
    uint32_t& d = t.px[(size_t)py * t.width + px];
    if (t.mono) {
      if (alpha >= 128) d = color ? 1u : 0u;
      return;
    }
    if (alpha >= 255) {
      d = color;
      return;
    }
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
      int dc = (d >> sh) & 0xFF, sc = (color >> sh) & 0xFF;
      out |= (uint32_t)((dc * (255 - alpha) + sc * alpha + 127) / 255) << sh;
    }
    d = out;
  };
  int pen = x;
  int baseline = y + m.ascent;
  for (int i = 0; i < length; ++i) {
    unsigned char c = (unsigned char)text[i];
    int adv;
    if (!f) {
      adv = m.avg;
      if (TestInk(c))
        for (int yy = y; yy < baseline; ++yy)
          for (int xx = pen; xx < pen + adv - 1; ++xx) blend(xx, yy, 255);
    } else {
      const CGlyph& g = Glyph(f, m.ppem, c);
      if (!g.ok) {
        pen += m.avg;
        continue;
      }
      for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.width; ++col)
          blend(pen + g.left + col, baseline - g.top + row, g.alpha[(size_t)row * g.width + col]);
      adv = g.advance;
    }
    if (i == underlineIndex || lf.lfUnderline)
      for (int xx = pen; xx < pen + adv; ++xx) blend(xx, baseline + 1, 255);
    if (lf.lfStrikeOut)
      for (int xx = pen; xx < pen + adv; ++xx) blend(xx, baseline - m.ascent / 3, 255);
    pen += adv;
  }
}

}  // namespace sim

using namespace sim;

// fontconfig keeps its configuration for the life of the process; the leak checker of the
// sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  CDcObj* dc = GdiDc(hdc);
  if (!dc || !size || (!text && length > 0)) return FALSE;
  if (length < 0) length = 0;
  GdiTextExtent(GdiDcFont(*dc), text, length, size);
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, length, size);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) {
  CDcObj* dc = GdiDc(hdc);
  if (!dc || !metrics) return FALSE;
  GdiTextMetrics(GdiDcFont(*dc), metrics);
  return TRUE;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face) {
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return 0;
  LOGFONTA lf = GdiDcFont(*dc);
  std::string name = IsTest(lf) ? UI_TEST_FONT_FACE : Family(lf);
  if (face && size > 0) SafeCopy(face, (size_t)size, name.c_str());
  return (int)name.size();
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT*) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  CTarget t;
  if (!dc || !GdiResolve(*dc, &t)) return FALSE;
  LOGFONTA lf = GdiDcFont(*dc);
  SIZE ext{0, 0};
  if (text && length) GdiTextExtent(lf, text, (int)length, &ext);
  TEXTMETRICA tm;
  GdiTextMetrics(lf, &tm);
  UINT align = dc->st.align;
  if (align & TA_UPDATECP) {
    x = dc->st.pos.x;
    y = dc->st.pos.y;
  }
  int left = x, top = y;
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - ext.cx / 2;
  else if (align & TA_RIGHT)
    left = x - ext.cx;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - tm.tmAscent;
  else if (align & TA_BOTTOM)
    top = y - tm.tmHeight;
  if (align & TA_UPDATECP) dc->st.pos.x = (align & TA_RIGHT) ? x - ext.cx : x + ext.cx;
  if (rect && (options & ETO_OPAQUE)) {
    CBrushObj b;
    b.color = dc->st.bk;
    GdiFillTarget(*dc, t, GdiRectToTarget(*dc, t, *rect), b);
  }
  if (rect && (options & ETO_CLIPPED)) {
    RECT r = GdiRectToTarget(*dc, t, *rect);
    IntersectRect(&t.clip, &t.clip, &r);
  }
  if (!text || !length) {
    // An opaque rectangle alone (a solid fill) changed the surface too: without the record
    // a presenter that takes only the changed part never shows it.
    if (rect && (options & ETO_OPAQUE) && t.surface) t.surface->Drew(t.clip);
    return TRUE;
  }
  if (dc->st.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    CBrushObj b;
    b.color = dc->st.bk;
    GdiFillTarget(*dc, t, GdiRectToTarget(*dc, t, RECT{left, top, left + ext.cx, top + ext.cy}), b);
  }
  POINT p = GdiToTarget(*dc, t, left, top);
  GdiDrawText(t, lf, p.x, p.y, text, (int)length, GdiStoreColor(t, dc->st.text), -1);
  if (t.surface) t.surface->Drew(t.clip);
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  if (length < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, (UINT)length, nullptr);
}
