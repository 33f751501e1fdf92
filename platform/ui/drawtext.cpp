// DrawTextA: lines, word breaks, alignment, "&" prefixes, end ellipsis and measuring.
//
// As on Windows: vertical centring and bottom alignment apply to single lines only; word
// breaking happens at blanks, and a word wider than the rectangle stays whole on its own
// line; the blank a line breaks at is not drawn; "&&" shows one "&" and "&x" underlines x;
// DT_CALCRECT only measures, widening or narrowing the rectangle to the widest line.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/gdi_internal.h"

namespace sim {
namespace {

struct Line {
  std::string text;
  int underline = -1;
  int width = 0;
};

int Width(const LOGFONTA& lf, const std::string& s) {
  SIZE sz{0, 0};
  GdiTextExtent(lf, s.data(), (int)s.size(), &sz);
  return (int)sz.cx;
}

// Strips prefixes, noting the underlined character.
std::string StripPrefix(const std::string& in, int* underline) {
  std::string out;
  *underline = -1;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      if (i + 1 < in.size() && *underline < 0) *underline = (int)out.size();
      continue;
    }
    out += in[i];
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    cur += c;
  }
  lines.push_back(cur);
  return lines;
}

// Greedy word wrap of one paragraph into lines no wider than width (prefixes already gone,
// the underline index moved along).
void Wrap(const LOGFONTA& lf, const std::string& para, int underline, int width, std::vector<Line>* out) {
  if (para.empty()) {
    out->push_back(Line{});
    return;
  }
  size_t start = 0;
  while (start < para.size()) {
    size_t end = para.size();
    if (Width(lf, para.substr(start)) > width) {
      // The last blank that lets the line fit; else the first blank after one word.
      size_t best = std::string::npos;
      for (size_t i = start; i < para.size(); ++i) {
        if (para[i] != ' ') continue;
        if (Width(lf, para.substr(start, i - start)) > width) break;
        best = i;
      }
      if (best == std::string::npos || best == start) best = para.find(' ', start + 1);
      end = best == std::string::npos ? para.size() : best;
    }
    Line l;
    l.text = para.substr(start, end - start);
    if (underline >= (int)start && underline < (int)end) l.underline = underline - (int)start;
    out->push_back(l);
    start = end;
    while (start < para.size() && para[start] == ' ') ++start;  // the break blank is not drawn
  }
}

std::string Ellipsize(const LOGFONTA& lf, const std::string& s, int width) {
  if (Width(lf, s) <= width) return s;
  std::string cut = s;
  while (!cut.empty() && Width(lf, cut + "...") > width) cut.pop_back();
  return cut + "...";
}

}  // namespace
}  // namespace sim

using namespace sim;

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  if (!rect || !text) return 0;
  std::unique_lock<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  if (!dc) return 0;
  if (length < 0) length = (int)strlen(text);
  std::string all(text, (size_t)length);
  LOGFONTA lf = GdiDcFont(*dc);
  TEXTMETRICA tm;
  GdiTextMetrics(lf, &tm);
  if (format & DT_EXPANDTABS) {
    std::string tabbed;
    for (char c : all) tabbed += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    all = tabbed;
  }
  bool single = (format & DT_SINGLELINE) != 0;
  bool prefix = !(format & DT_NOPREFIX);
  int width = rect->right - rect->left;
  std::vector<Line> lines;
  std::vector<std::string> paras = single ? std::vector<std::string>{all} : SplitLines(all);
  for (auto& p : paras) {
    int underline = -1;
    std::string plain = prefix ? StripPrefix(p, &underline) : p;
    if (format & DT_HIDEPREFIX) underline = -1;
    if ((format & DT_WORDBREAK) && !single) {
      Wrap(lf, plain, underline, width, &lines);
    } else {
      Line l;
      l.text = plain;
      l.underline = underline;
      lines.push_back(l);
    }
  }
  for (auto& l : lines) {
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && !(format & DT_CALCRECT)) {
      std::string e = Ellipsize(lf, l.text, width);
      if (e != l.text && l.underline >= (int)e.size() - 3) l.underline = -1;
      l.text = e;
    }
    l.width = Width(lf, l.text);
  }
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int total = lineHeight * (int)lines.size();
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (auto& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (single && (format & DT_VCENTER))
    y = (rect->top + rect->bottom - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = rect->bottom - lineHeight;
  CTarget t;
  if (!GdiResolve(*dc, &t)) return 0;
  if (!(format & DT_NOCLIP)) {
    RECT r = GdiRectToTarget(*dc, t, *rect);
    IntersectRect(&t.clip, &t.clip, &r);
  }
  uint32_t color = GdiStoreColor(t, dc->st.text);
  int firstY = y;
  for (auto& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER)
      x = (rect->left + rect->right - l.width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - l.width;
    if (dc->st.bkMode == OPAQUE) {
      CBrushObj b;
      b.color = dc->st.bk;
      GdiFillTarget(*dc, t, GdiRectToTarget(*dc, t, RECT{x, y, x + l.width, y + lineHeight}), b);
    }
    POINT p = GdiToTarget(*dc, t, x, y);
    GdiDrawText(t, lf, p.x, p.y, l.text.data(), (int)l.text.size(), color, l.underline);
    y += lineHeight;
  }
  if (t.surface) t.surface->Drew(t.clip);
  return (firstY - rect->top) + total;
}

int DrawTextExA(HDC hdc, LPSTR text, int length, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  if (params && rect) {
    RECT r = *rect;
    r.left += params->iLeftMargin;
    r.right -= params->iRightMargin;
    int h = DrawTextA(hdc, text, length, &r, format);
    if (format & DT_CALCRECT) {
      rect->right = r.right + params->iRightMargin;
      rect->bottom = r.bottom;
    }
    params->uiLengthDrawn = (UINT)(length < 0 ? strlen(text) : (size_t)length);
    return h;
  }
  return DrawTextA(hdc, text, length, rect, format);
}
