// The rich edit control: runs from RTF (or plain text) laid out with word wrap in their own
// fonts and colours, read-only as the help panes use it, scrolled by lines with the keys,
// the wheel and WM_VSCROLL.
#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/controls/ctl_internal.h"
#include "platform/ui/controls/richedit.h"

namespace sim {
namespace {

struct CPiece {
  size_t run;
  std::string text;
  int x, line;
};

struct CRich {
  std::vector<CRtfRun> runs;
  std::vector<CPiece> pieces;
  std::vector<int> lineTops;  // y of each line, plus the end
  int width = -1;
  int top = 0;        // first line shown
  bool vbar = false;  // created with WS_VSCROLL: the bar shows the lines
  COLORREF bk = CRtfRun::kAutoColor;
  DWORD eventMask = 0;
  HFONT font = nullptr;
  int limit = 32767;
};
CCtlStates<CRich> g_riches;

HFONT FontFor(const CRtfRun& r, HFONT base) {
  LOGFONTA lf{};
  GetObjectA(CtlFont(base), sizeof(lf), &lf);
  lf.lfHeight = -MulDiv(r.halfPoints, 96, 144);
  lf.lfWeight = r.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = r.italic;
  lf.lfUnderline = r.underline;
  if (!r.face.empty()) SafeCopy(lf.lfFaceName, sizeof(lf.lfFaceName), r.face.c_str());
  return CreateFontIndirectA(&lf);
}

void UpdateScrollBar(HWND h, CRich* e);

// Word wrap: words are cut at blanks; a word wider than the line is cut where it must.
void Layout(HWND h, CRich* e) {
  RECT c;
  GetClientRect(h, &c);
  int width = std::max(10, (int)c.right - 4);
  if (width == e->width && !e->pieces.empty()) return;
  e->width = width;
  e->pieces.clear();
  e->lineTops.assign(1, 0);
  HDC dc = GetDC(h);
  int x = 0, line = 0, lineHeight = 0;
  auto newLine = [&] {
    e->lineTops.push_back(e->lineTops.back() + std::max(lineHeight, CtlLineHeight(h, e->font)));
    ++line;
    x = 0;
    lineHeight = 0;
  };
  for (size_t ri = 0; ri < e->runs.size(); ++ri) {
    HFONT f = FontFor(e->runs[ri], e->font);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const std::string& t = e->runs[ri].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        lineHeight = std::max(lineHeight, (int)tm.tmHeight);
        newLine();
        ++i;
        continue;
      }
      if (t[i] == '\t') {
        x = (x / 48 + 1) * 48;  // tab stops every half inch
        ++i;
        continue;
      }
      size_t j = i;
      while (j < t.size() && t[j] != ' ' && t[j] != '\n' && t[j] != '\t') ++j;
      while (j < t.size() && t[j] == ' ') ++j;  // trailing blanks stay with their word
      std::string word = t.substr(i, j - i);
      SIZE sz{};
      GetTextExtentPoint32A(dc, word.c_str(), (int)word.size(), &sz);
      if (x > 0 && x + sz.cx > width) newLine();
      while (sz.cx > width && word.size() > 1) {  // a word longer than a line
        size_t fit = word.size() - 1;
        for (; fit > 1; --fit) {
          GetTextExtentPoint32A(dc, word.c_str(), (int)fit, &sz);
          if (sz.cx <= width) break;
        }
        e->pieces.push_back(CPiece{ri, word.substr(0, fit), 0, line});
        lineHeight = std::max(lineHeight, (int)tm.tmHeight);
        newLine();
        word.erase(0, fit);
        GetTextExtentPoint32A(dc, word.c_str(), (int)word.size(), &sz);
      }
      e->pieces.push_back(CPiece{ri, word, x, line});
      x += sz.cx;
      lineHeight = std::max(lineHeight, (int)tm.tmHeight);
      i = j;
    }
    SelectObject(dc, old);
    DeleteObject(f);
  }
  if (x > 0 || lineHeight > 0) newLine();
  ReleaseDC(h, dc);
  UpdateScrollBar(h, e);
}

int LineCount(CRich* e) { return std::max(1, (int)e->lineTops.size() - 1); }

// The pane keeps its bar (disabled when the text fits): taking it away would widen the
// pane, wrap the text again and could bring the bar straight back.
void UpdateScrollBar(HWND h, CRich* e) {
  if (!e->vbar) return;
  RECT c;
  GetClientRect(h, &c);
  int page = std::max(1, (int)c.bottom / CtlLineHeight(h, e->font));
  CtlSetVertBar(h, LineCount(e), page, e->top, SIF_DISABLENOSCROLL);
}

void ScrollTo(HWND h, CRich* e, int top) {
  top = std::max(0, std::min(top, LineCount(e) - 1));
  if (top == e->top) return;
  e->top = top;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, e);
}

void Paint(HWND h, CRich* e) {
  Layout(h, e);
  CCtlPaint p(h, e->font);
  HDC dc = p.dc();
  if (e->bk == CRtfRun::kAutoColor) {
    FillRect(dc, &p.client, CtlColorBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  } else {
    HBRUSH b = CreateSolidBrush(e->bk);
    FillRect(dc, &p.client, b);
    DeleteObject(b);
  }
  int origin = e->lineTops[(size_t)std::min(e->top, (int)e->lineTops.size() - 1)];
  size_t lastRun = (size_t)-1;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  for (const CPiece& piece : e->pieces) {
    int y = 1 + e->lineTops[(size_t)piece.line] - origin;
    if (y + 100 < 0) continue;
    if (y > p.client.bottom) break;
    const CRtfRun& r = e->runs[piece.run];
    if (piece.run != lastRun) {
      HFONT f = FontFor(r, e->font);
      HGDIOBJ prev = SelectObject(dc, f);
      if (!old) old = prev;
      if (font) DeleteObject(font);
      font = f;
      lastRun = piece.run;
      SetTextColor(dc, r.color == CRtfRun::kAutoColor ? GetSysColor(COLOR_WINDOWTEXT) : r.color);
    }
    TextOutA(dc, 2 + piece.x, y, piece.text.c_str(), (int)piece.text.size());
  }
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
}

// EM_STREAMIN: the callback fills our buffer until it answers 0 bytes or an error.
LRESULT StreamIn(HWND h, CRich* e, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  std::string data;
  BYTE buf[4096];
  for (;;) {
    LONG got = 0;
    DWORD err = es->pfnCallback(es->dwCookie, buf, (LONG)sizeof(buf), &got);
    if (err) {
      es->dwError = err;
      break;
    }
    if (got <= 0) break;
    data.append((const char*)buf, (size_t)std::min<LONG>(got, (LONG)sizeof(buf)));  // never trust more than we gave
  }
  std::vector<CRtfRun> runs;
  if ((format & SF_RTF) && data.compare(0, 5, "{\\rtf") == 0) {
    runs = RtfRead(data);
  } else {
    CRtfRun r;
    r.color = CRtfRun::kAutoColor;
    for (char c : data)
      if (c != '\r') r.text += c;
    runs.push_back(r);
  }
  if (format & SFF_SELECTION)
    e->runs.insert(e->runs.end(), runs.begin(), runs.end());
  else
    e->runs = runs;
  e->pieces.clear();
  e->width = -1;
  e->top = 0;
  UiSetText(h, RtfPlainText(e->runs).c_str());
  Layout(h, e);
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)data.size();
}

LRESULT CALLBACK RichProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CRich* e = g_riches.Get(h);
  if (!e && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: g_riches.Create(h)->vbar = (((CREATESTRUCTA*)lp)->style & WS_VSCROLL) != 0; break;
    case WM_NCDESTROY: g_riches.Drop(h); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      e->font = (HFONT)wp;
      e->width = -1;
      return 0;
    case WM_GETFONT: return (LRESULT)e->font;
    case WM_SIZE:
      e->width = -1;
      Layout(h, e);
      return 0;
    case WM_SETTEXT: {
      CRtfRun r;
      r.color = CRtfRun::kAutoColor;
      r.text = lp ? (const char*)lp : "";
      e->runs.assign(1, r);
      e->width = -1;
      e->top = 0;
      DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_STREAMIN: return StreamIn(h, e, wp, (EDITSTREAM*)lp);
    case EM_SETBKGNDCOLOR: {
      COLORREF old = e->bk == CRtfRun::kAutoColor ? GetSysColor(COLOR_WINDOW) : e->bk;
      e->bk = wp ? CRtfRun::kAutoColor : (COLORREF)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case EM_SETEVENTMASK: {
      DWORD old = e->eventMask;
      e->eventMask = (DWORD)lp;
      return old;
    }
    case EM_GETEVENTMASK: return e->eventMask;
    case EM_EXLIMITTEXT: e->limit = lp ? (int)lp : 32767; return 0;
    case EM_LIMITTEXT: e->limit = wp ? (int)wp : 32767; return 0;
    case EM_SETREADONLY: {
      LONG s = GetWindowLongA(h, GWL_STYLE);
      SetWindowLongA(h, GWL_STYLE, wp ? (s | ES_READONLY) : (s & ~ES_READONLY));
      return TRUE;
    }
    case EM_GETLINECOUNT: Layout(h, e); return LineCount(e);
    case EM_GETFIRSTVISIBLELINE: return e->top;
    case EM_LINESCROLL:
      Layout(h, e);
      ScrollTo(h, e, e->top + (int)lp);
      return TRUE;
    case WM_VSCROLL: {
      Layout(h, e);
      RECT c;
      GetClientRect(h, &c);
      int page = std::max(1, (int)c.bottom / CtlLineHeight(h, e->font) - 1);
      switch (LOWORD(wp)) {
        case SB_LINEUP: ScrollTo(h, e, e->top - 1); break;
        case SB_LINEDOWN: ScrollTo(h, e, e->top + 1); break;
        case SB_PAGEUP: ScrollTo(h, e, e->top - page); break;
        case SB_PAGEDOWN: ScrollTo(h, e, e->top + page); break;
        case SB_TOP: ScrollTo(h, e, 0); break;
        case SB_BOTTOM: ScrollTo(h, e, LineCount(e) - 1); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollTo(h, e, (short)HIWORD(wp)); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: SendMessageA(h, WM_VSCROLL, (short)HIWORD(wp) > 0 ? SB_LINEUP : SB_LINEDOWN, 0); return 0;
    case WM_KEYDOWN: {
      static const struct {
        WPARAM vk;
        WORD code;
      } kKeys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                   {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
      for (auto& k : kKeys)
        if (k.vk == wp) SendMessageA(h, WM_VSCROLL, k.code, 0);
      return 0;
    }
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR: return 0;  // the panes are read-only; typing into a rich edit is not offered
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, e); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterRichEdit() {
  for (const char* name : {RICHEDIT_CLASSA, RICHEDIT_CLASS10A}) CtlRegisterClass(name, RichProc);
}

}  // namespace sim
