// The "Edit" class: single- and multi-line text with a selection and caret, a length limit,
// the password character, read-only, upper/lower case and digits-only styles, and cut,
// copy and paste through the in-process clipboard. A password edit never gives its text
// to the clipboard.
#include <algorithm>
#include <cstring>
#include <cctype>

#include "platform/base/text.h"
#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// One record per edit window, made at WM_NCCREATE. selStart is the anchor and selEnd the caret,
// and either may be the larger, so every reader orders them with min and max before use. The text
// is always the real text; the password character changes only what is painted and measured.
struct CEdit {
  std::string text;              // mirrors the window text
  int selStart = 0, selEnd = 0;  // selEnd is the caret
  // The character limit ReplaceSel enforces; EM_LIMITTEXT with 0 sets it to 0x7FFFFFFE.
  int limit = 30000;
  // Zero shows the text as it is; any other value is painted in place of every character, and copy
  // and cut then refuse.
  char password = 0;
  // Set by every Changed and by EM_SETMODIFY; cleared by WM_SETTEXT.
  bool modified = false;
  bool focus = false;
  bool dragging = false;
  // Index of the line painted at the top; only EM_LINESCROLL and WM_VSCROLL move it.
  int firstLine = 0;
  bool vbar = false;  // created multi-line with WS_VSCROLL: the bar shows the lines
  HFONT font = nullptr;
  // The whole text as it was before the last replacement; OnUndo swaps it with the text, so a
  // second undo redoes.
  std::string undo;
};
CCtlStates<CEdit> g_edits;

// The style is read afresh on each use, so EM_SETREADONLY and style changes take effect at once.
DWORD Style(HWND h) { return (DWORD)GetWindowLongA(h, GWL_STYLE); }

// Keeps the window text equal to e->text, so WM_GETTEXT, which goes on to DefWindowProcA, answers
// the edit's text.
void Sync(HWND h, CEdit* e) { UiSetText(h, e->text.c_str()); }

// Declared ahead because UpdateScrollBar counts lines before LineStarts is defined.
std::vector<int> LineStarts(const std::string& t);

// Lines that fit the client area.
int PageLines(HWND h, CEdit* e) {
  // The client height divided by the line height, but at least 1 so a tiny window still pages by a
  // line: 100 px with 16 px lines gives 6.
  RECT c;
  GetClientRect(h, &c);
  return std::max(1, (int)c.bottom / CtlLineHeight(h, e->font));
}

// The bar stays while everything fits (disabled), as a multi-line edit's does on Windows.
void UpdateScrollBar(HWND h, CEdit* e) {
  // The count is the number of lines, so "ab\r\ncd" gives 2.
  if (e->vbar) CtlSetVertBar(h, (int)LineStarts(e->text).size(), PageLines(h, e), e->firstLine, SIF_DISABLENOSCROLL);
}

void Changed(HWND h, CEdit* e) {
  // The state changes first, then the window text and the repaint, so the parent sees the new text
  // in both EN_UPDATE and the following EN_CHANGE.
  e->modified = true;
  UpdateScrollBar(h, e);
  Sync(h, e);
  InvalidateRect(h, nullptr, TRUE);
  CtlCommand(h, EN_UPDATE);
  CtlCommand(h, EN_CHANGE);
}

// Filters typed or pasted text by the style; false when nothing may be inserted.
std::string Filter(HWND h, const std::string& in) {
  DWORD s = Style(h);
  std::string out;
  for (char c : in) {
    // A single-line edit keeps only what comes before the first CR or LF: pasting "ab\r\ncd"
    // inserts "ab".
    if (!(s & ES_MULTILINE) && (c == '\r' || c == '\n')) break;
    // Non-digits are dropped here without a sound; OnChar beeps for a typed one instead.
    if ((s & ES_NUMBER) && !isdigit((unsigned char)c)) continue;
    if (s & ES_UPPERCASE) c = (char)toupper((unsigned char)c);
    // Lower case is applied after upper, so with both styles set the text comes out lower case.
    if (s & ES_LOWERCASE) c = (char)tolower((unsigned char)c);
    out += c;
  }
  return out;
}

// Replaces the selection; the limit trims what goes in (EN_MAXTEXT when it did).
void ReplaceSel(HWND h, CEdit* e, const std::string& raw, bool user) {
  std::string ins = Filter(h, raw);
  int a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  // The room is the limit less the text that stays. With limit 10, 8 characters and 2 of them
  // selected, room is 10 - (8 - 2) = 4, so "abcdef" goes in as "abcd".
  int room = e->limit - ((int)e->text.size() - (b - a));
  if (room < (int)ins.size()) {
    // A negative room, from text already longer than the limit, inserts nothing.
    ins.resize((size_t)std::max(0, room));
    // Only input from the user raises EN_MAXTEXT; EM_REPLACESEL passes false.
    if (user) CtlCommand(h, EN_MAXTEXT);
  }
  // With nothing to insert and nothing selected, the undo text, the modified flag and the
  // notifications all stay untouched.
  if (ins.empty() && a == b) return;
  // The undo copy is taken before the replacement, so undo restores the text exactly as it was.
  e->undo = e->text;
  e->text.replace((size_t)a, (size_t)(b - a), ins);
  // The caret lands after the inserted text with the selection collapsed.
  e->selStart = e->selEnd = a + (int)ins.size();
  Changed(h, e);
}

std::string Selected(const CEdit* e) {
  int a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  return e->text.substr((size_t)a, (size_t)(b - a));
}

// The masked string has the same length as the text, so every index into the text is also an index
// into what is painted.
std::string Shown(const CEdit* e) { return e->password ? std::string(e->text.size(), e->password) : e->text; }

// Line starts of a multi-line edit (CR LF breaks lines; no wrapping).
std::vector<int> LineStarts(const std::string& t) {
  // A line starts after each LF, and the CR stays at the end of the line before it. Empty text
  // gives {0}, one line; "ab\r\ncd" gives {0, 4}.
  std::vector<int> starts{0};
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n') starts.push_back((int)i + 1);
  return starts;
}

int LineOf(const std::string& t, int pos) {
  auto starts = LineStarts(t);
  return (int)(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
}

int LineLength(const std::string& t, int line) {
  auto starts = LineStarts(t);
  if (line < 0 || line >= (int)starts.size()) return 0;
  // For any line but the last, the end is its LF; the last line ends with the text.
  size_t end = line + 1 < (int)starts.size() ? (size_t)starts[(size_t)line + 1] - 1 : t.size();
  if (end > (size_t)starts[(size_t)line] && t[end - 1] == '\r') --end;
  return (int)end - starts[(size_t)line];
}

// The character index nearest a client x in a single-line edit.
int HitChar(HWND h, CEdit* e, int x) {
  // Measures the masked text in the control's font, so password glyph widths decide the hit.
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, CtlFont(e->font));
  std::string s = Shown(e);
  int best = (int)s.size();
  for (int i = 0; i <= (int)s.size(); ++i) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, s.c_str(), i, &sz);
    // The answer is the first prefix whose width plus the 2-pixel margin Paint draws at reaches x.
    // A click past the end leaves the text length.
    if (sz.cx + 2 >= x) {
      best = i;
      break;
    }
  }
  // The DC's font is put back before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return best;
}

void Paint(HWND h, CEdit* e) {
  CCtlPaint p(h, e->font);
  HDC dc = p.dc();
  DWORD s = Style(h);
  // A read-only or disabled edit asks the parent with WM_CTLCOLORSTATIC on the button face;
  // otherwise it asks with WM_CTLCOLOREDIT on the window colour.
  bool readOnly = (s & ES_READONLY) || !IsWindowEnabled(h);
  FillRect(
      dc, &p.client,
      CtlColorBrush(h, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, readOnly ? COLOR_BTNFACE : COLOR_WINDOW));
  // The text in the colours the parent's answer set; the selection in the highlight colours.
  COLORREF ink = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  // The parent's text colour and background mode are kept here because drawing a selection changes
  // them; they are set back before each line.
  int mode = GetBkMode(dc);
  std::string shown = Shown(e);
  int lh = CtlLineHeight(h, e->font);
  int a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  // A single-line edit treats the whole text as one line from 0, even if it holds CR LF.
  auto starts = (s & ES_MULTILINE) ? LineStarts(shown) : std::vector<int>{0};
  for (size_t li = (size_t)std::max(0, e->firstLine); li < starts.size(); ++li) {
    // Lines above firstLine are skipped by the loop's start, and each line below it is one line
    // height lower, from a 1-pixel top margin.
    int y = 1 + ((int)li - e->firstLine) * lh;
    // Painting stops at the first line whose top lies below the client area.
    if (y > p.client.bottom) break;
    int ls = starts[li];
    int len = (s & ES_MULTILINE) ? LineLength(shown, (int)li) : (int)shown.size();
    std::string line = shown.substr((size_t)ls, (size_t)len);
    SetTextColor(dc, ink);
    SetBkMode(dc, mode);
    TextOutA(dc, 2, y, line.c_str(), (int)line.size());
    // Clips the selection to this line. A selection 3..9 over a line starting at 4 with length 2
    // gives 4..6.
    int sa = std::max(a, ls), sb = std::min(b, ls + len);
    // The selection shows only with the focus; its text is drawn again, over the highlight, in the
    // highlight text colour.
    if (e->focus && sa < sb) {
      SIZE pre{}, sel{};
      GetTextExtentPoint32A(dc, line.c_str(), sa - ls, &pre);
      GetTextExtentPoint32A(dc, line.c_str() + (sa - ls), sb - sa, &sel);
      RECT hr{2 + pre.cx, y, 2 + pre.cx + sel.cx, y + lh};
      CtlFill(dc, hr, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, hr.left, y, line.c_str() + (sa - ls), sb - sa);
    }
    // The caret is a 1-pixel bar, drawn only with the focus and an empty selection, on the line
    // that holds the caret index.
    if (e->focus && a == b && e->selEnd >= ls && e->selEnd <= ls + len) {
      SIZE pre{};
      GetTextExtentPoint32A(dc, line.c_str(), e->selEnd - ls, &pre);
      RECT caret{2 + pre.cx, y, 3 + pre.cx, y + lh};
      CtlFill(dc, caret, COLOR_WINDOWTEXT);
    }
  }
}

void MoveCaret(HWND h, CEdit* e, int pos, bool extend) {
  // The position is clamped to 0..length. extend keeps the anchor, so Shift with an arrow grows or
  // shrinks the selection.
  pos = std::max(0, std::min(pos, (int)e->text.size()));
  e->selEnd = pos;
  if (!extend) e->selStart = pos;
  InvalidateRect(h, nullptr, TRUE);
}

// The combo box whose text this edit is, or nullptr.
HWND ComboOf(HWND h) {
  HWND parent = GetParent(h);
  char cls[32] = {};
  // The class name is compared without case, in a 32-character buffer.
  if (!parent || !GetClassNameA(parent, cls, sizeof(cls)) || lstrcmpiA(cls, WC_COMBOBOXA) != 0) return nullptr;
  return parent;
}

bool ComboDropped(HWND h) {
  HWND combo = ComboOf(h);
  return combo && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0);
}

LRESULT Key(HWND h, CEdit* e, WPARAM vk, LPARAM lp) {
  // A combo's edit hands its combo the keys that work the list: F4, the arrows moving the
  // selection, and Enter and Escape while the list is down.
  if (HWND combo = ComboOf(h)) {
    // F4 and the Up and Down arrows always go to the combo, while Enter and Escape go there only
    // when the list is down.
    bool listKey = vk == VK_F4 || vk == VK_UP || vk == VK_DOWN;
    if (listKey || ((vk == VK_RETURN || vk == VK_ESCAPE) && ComboDropped(h)))
      return SendMessageA(combo, WM_KEYDOWN, vk, lp);
  }
  // GetKeyState is negative while the key is held.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool ro = (Style(h) & ES_READONLY) != 0;
  switch (vk) {
    // Left and Right step one character at a time, CR and LF included; Home and End go to the ends
    // of the whole text, even in a multi-line edit.
    case VK_LEFT: MoveCaret(h, e, e->selEnd - 1, shift); return 0;
    case VK_RIGHT: MoveCaret(h, e, e->selEnd + 1, shift); return 0;
    case VK_HOME: MoveCaret(h, e, 0, shift); return 0;
    case VK_END: MoveCaret(h, e, (int)e->text.size(), shift); return 0;
    case VK_DELETE:
      if (ro) return 0;
      // With no selection, Delete first selects the one character after the caret. At the end of
      // the text nothing gets selected, so ReplaceSel returns early.
      if (e->selStart == e->selEnd) e->selEnd = std::min((int)e->text.size(), e->selEnd + 1);
      ReplaceSel(h, e, "", true);
      return 0;
    default: break;
  }
  // Shift+Insert pastes, as in every Windows edit.
  if (shift && !ctrl && vk == VK_INSERT) SendMessageA(h, WM_PASTE, 0, 0);
  // Each shortcut is sent as its message, so the read-only and password rules in those handlers
  // still apply.
  if (ctrl) {
    static const struct {
      WPARAM vk;
      UINT msg;
    } kShortcuts[] = {{'C', WM_COPY}, {'X', WM_CUT}, {'V', WM_PASTE}, {'Z', WM_UNDO}, {VK_INSERT, WM_COPY}};
    for (auto& s : kShortcuts)
      if (s.vk == vk) SendMessageA(h, s.msg, 0, 0);
    // Ctrl+A sends EM_SETSEL 0, -1, which OnSetSel turns into the whole text.
    if (vk == 'A') SendMessageA(h, EM_SETSEL, 0, -1);
  }
  return 0;
}

// Alt+Down and Alt+Up in a combo's edit drop or close its list, as F4 does.
LRESULT OnSysKeyDown(HWND h, CEdit*, WPARAM vk, LPARAM lp) {
  HWND combo = ComboOf(h);
  // Any other system key goes on to DefWindowProcA.
  if (combo && (vk == VK_DOWN || vk == VK_UP)) return SendMessageA(combo, WM_SYSKEYDOWN, vk, lp);
  return DefWindowProcA(h, WM_SYSKEYDOWN, vk, lp);
}

// ---- the edit's messages: one handler per message, looked up in kEditMessages ----
using EditHandler = LRESULT (*)(HWND h, CEdit* e, WPARAM wp, LPARAM lp);
// One table row pairs a message with its handler; EditProc scans the rows in order.
struct EditMessage {
  UINT msg;
  EditHandler handler;
};

LRESULT OnGetDlgCode(HWND h, CEdit*, WPARAM, LPARAM) {
  // DLGC_WANTCHARS and DLGC_WANTARROWS keep typed characters and arrows in the edit rather than
  // the dialog.
  LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  // A multi-line ES_WANTRETURN edit wants every key, so Enter reaches WM_CHAR instead of the
  // default button.
  if ((Style(h) & ES_MULTILINE) && (Style(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  // While its combo's list is down, Enter and Escape close the list, not the dialog.
  if (ComboDropped(h)) code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT OnSetText(HWND h, CEdit* e, WPARAM, LPARAM lp) {
  // New text is filtered as typing would be; a null lParam clears it.
  e->text = lp ? Filter(h, (const char*)lp) : std::string();
  // Only a single-line edit is cut to the limit here; multi-line text is kept whole.
  if (!(Style(h) & ES_MULTILINE) && (int)e->text.size() > e->limit) e->text.resize((size_t)e->limit);
  // The caret goes to the start and the modified flag is cleared. EN_CHANGE is sent without
  // EN_UPDATE, and the undo text is left as it was.
  e->selStart = e->selEnd = 0;
  e->modified = false;
  Sync(h, e);
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, e);
  CtlCommand(h, EN_CHANGE);
  return TRUE;
}

LRESULT OnSetFont(HWND h, CEdit* e, WPARAM wp, LPARAM lp) {
  e->font = (HFONT)wp;
  // lParam is the redraw flag.
  if (lp) InvalidateRect(h, nullptr, TRUE);
  // The page size depends on the line height, so the scroll bar is worked out again.
  UpdateScrollBar(h, e);
  return 0;
}

LRESULT OnGetSel(HWND, CEdit* e, WPARAM wp, LPARAM lp) {
  int a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  // Either pointer may be null; the result packs the start in the low word and the end in the high
  // word.
  if (wp) *(DWORD*)wp = (DWORD)a;
  if (lp) *(DWORD*)lp = (DWORD)b;
  return MAKELRESULT(a, b);
}

LRESULT OnSetSel(HWND h, CEdit* e, WPARAM wp, LPARAM lp) {
  int n = (int)e->text.size();
  int a = (int)wp, b = (int)lp;
  // A negative start removes the selection and keeps the caret where it is.
  if (a < 0) {  // -1 removes the selection, leaving the caret
    e->selStart = e->selEnd;
  } else {
    // An end that is negative or past the text means the end of the text, and a start past it is
    // clamped. On 5 characters, (2, -1) selects 2..5 with the caret at 5.
    if (b < 0 || b > n) b = n;
    e->selStart = std::min(a, n);
    e->selEnd = b;
  }
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT OnSetPasswordChar(HWND h, CEdit* e, WPARAM wp, LPARAM) {
  // Zero shows the text plainly again.
  e->password = (char)wp;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT OnSetReadOnly(HWND h, CEdit*, WPARAM wp, LPARAM) {
  LONG s = GetWindowLongA(h, GWL_STYLE);
  // Only the style bit changes; Style reads it again on the next key or paste.
  SetWindowLongA(h, GWL_STYLE, wp ? (s | ES_READONLY) : (s & ~ES_READONLY));
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnLineIndex(HWND, CEdit* e, WPARAM wp, LPARAM) {
  auto starts = LineStarts(e->text);
  // A negative line means the caret's line; a line past the last one answers -1.
  int line = (int)wp < 0 ? LineOf(e->text, e->selEnd) : (int)wp;
  return line < (int)starts.size() ? starts[(size_t)line] : -1;
}

LRESULT OnGetLine(HWND, CEdit* e, WPARAM wp, LPARAM lp) {
  // The buffer's first WORD holds its size; the line is not terminated.
  auto starts = LineStarts(e->text);
  if (!lp || (int)wp >= (int)starts.size()) return 0;
  WORD size = *(WORD*)lp;
  int len = std::min<int>(LineLength(e->text, (int)wp), size);
  memcpy((void*)lp, e->text.data() + starts[wp], (size_t)len);
  return len;
}

LRESULT OnLineScroll(HWND h, CEdit* e, WPARAM, LPARAM lp) {
  // lParam lines down, negative for up, clamped to 0..last line, so the last line may scroll to
  // the top. The horizontal count in wParam is not used.
  e->firstLine = std::max(0, std::min(e->firstLine + (int)lp, (int)LineStarts(e->text).size() - 1));
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, e);
  return TRUE;
}

LRESULT OnVScroll(HWND h, CEdit* e, WPARAM wp, LPARAM) {
  if (!(Style(h) & ES_MULTILINE)) return 0;
  int lines = (int)LineStarts(e->text).size(), page = PageLines(h, e);
  // The target is clamped to 0..lines-page: with 20 lines and a 6-line page the top can be at most
  // 14.
  int first = std::max(0, std::min(CtlVScrollTarget(wp, e->firstLine, page, lines), lines - page));
  if (first != e->firstLine) {
    e->firstLine = first;
    InvalidateRect(h, nullptr, TRUE);
  }
  // The bar is set even when the top did not move, so it shows the clamped position.
  UpdateScrollBar(h, e);
  return 0;
}

LRESULT OnUndo(HWND h, CEdit* e, WPARAM, LPARAM) {
  // Swapping makes the text and its undo copy trade places; the caret goes to the end, and Changed
  // marks the edit modified and notifies.
  if (Style(h) & ES_READONLY) return FALSE;
  std::swap(e->text, e->undo);
  e->selStart = e->selEnd = (int)e->text.size();
  Changed(h, e);
  return TRUE;
}

LRESULT OnCopy(HWND, CEdit* e, WPARAM, LPARAM) {
  // Nothing is copied from a password edit or from an empty selection; the result is 0 either way.
  if (!e->password && e->selStart != e->selEnd) ClipboardSetText(Selected(e));
  return 0;
}

LRESULT OnCut(HWND h, CEdit* e, WPARAM, LPARAM) {
  // Cutting needs a writable, unmasked edit with something selected; the clipboard is filled
  // before the text is removed.
  if (e->password || (Style(h) & ES_READONLY) || e->selStart == e->selEnd) return 0;
  ClipboardSetText(Selected(e));
  ReplaceSel(h, e, "", true);
  return 0;
}

LRESULT OnClear(HWND h, CEdit* e, WPARAM, LPARAM) {
  // With no selection, ReplaceSel finds nothing to do and returns.
  if (!(Style(h) & ES_READONLY)) ReplaceSel(h, e, "", true);
  return 0;
}

LRESULT OnPaste(HWND h, CEdit* e, WPARAM, LPARAM) {
  std::string clip;
  // Pasted text passes through Filter and the limit like typing; if ClipboardGetText fails,
  // nothing changes.
  if (!(Style(h) & ES_READONLY) && ClipboardGetText(&clip)) ReplaceSel(h, e, clip, true);
  return 0;
}

LRESULT OnChar(HWND h, CEdit* e, WPARAM wp, LPARAM) {
  if (Style(h) & ES_READONLY) return 0;
  if (wp == VK_BACK) {
    // With no selection, Backspace removes the one character before the caret; at position 0 there
    // is none, so nothing happens.
    if (e->selStart == e->selEnd) e->selStart = std::max(0, e->selEnd - 1);
    ReplaceSel(h, e, "", true);
    return 0;
  }
  // Enter inserts CR LF only in a multi-line edit; in a single-line one it falls to the
  // control-character check below.
  if (wp == VK_RETURN && (Style(h) & ES_MULTILINE)) {
    ReplaceSel(h, e, "\r\n", true);
    return 0;
  }
  // Other control characters, including the ones Ctrl+letter produces, are ignored here; Key
  // handles those shortcuts.
  if (wp < 0x20) return 0;
  // A typed non-digit in an ES_NUMBER edit beeps and is not inserted.
  if ((Style(h) & ES_NUMBER) && !isdigit((int)wp)) {
    MessageBeep(0);
    return 0;
  }
  ReplaceSel(h, e, std::string(1, (char)wp), true);
  return 0;
}

LRESULT OnFocus(HWND h, CEdit* e, bool focus) {
  e->focus = focus;
  // A repaint is needed because the caret and selection show only with the focus.
  InvalidateRect(h, nullptr, TRUE);
  CtlCommand(h, focus ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

LRESULT OnLButtonDown(HWND h, CEdit* e, WPARAM, LPARAM lp) {
  SetFocus(h);
  // The capture keeps mouse moves coming while the drag leaves the window; Shift extends from the
  // old anchor. Only the x coordinate is used.
  SetCapture(h);
  e->dragging = true;
  MoveCaret(h, e, HitChar(h, e, CtlPoint(lp).x), GetKeyState(VK_SHIFT) < 0);
  return 0;
}

LRESULT OnMouseMove(HWND h, CEdit* e, WPARAM, LPARAM lp) {
  // Each move extends the selection from the point of the press.
  if (e->dragging) MoveCaret(h, e, HitChar(h, e, CtlPoint(lp).x), true);
  return 0;
}

LRESULT OnLButtonUp(HWND, CEdit* e, WPARAM, LPARAM) {
  if (e->dragging) ReleaseCapture();
  e->dragging = false;
  return 0;
}

// The first row whose message matches handles it; messages with no row go to DefWindowProcA.
const EditMessage kEditMessages[] = {
    {WM_GETDLGCODE, OnGetDlgCode},
    {WM_SETTEXT, OnSetText},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, [](HWND, CEdit* e, WPARAM, LPARAM) { return (LRESULT)e->font; }},
    {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},
    {EM_REPLACESEL,
     [](HWND h, CEdit* e, WPARAM, LPARAM lp) -> LRESULT {
       // Passes user = false, so no EN_MAXTEXT is raised, but filtering, the limit and undo still
       // apply.
       return ReplaceSel(h, e, lp ? (const char*)lp : "", false), 0;
     }},
    {EM_LIMITTEXT,
     [](HWND, CEdit* e, WPARAM wp, LPARAM) -> LRESULT {
       // Zero, or anything above 0x7FFFFFFE, sets the limit to 0x7FFFFFFE.
       e->limit = wp ? (int)std::min<WPARAM>(wp, 0x7FFFFFFE) : 0x7FFFFFFE;
       return 0;
     }},
    {EM_GETLIMITTEXT, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return e->limit; }},
    {EM_SETPASSWORDCHAR, OnSetPasswordChar},
    {EM_GETPASSWORDCHAR, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return (unsigned char)e->password; }},
    {EM_SETREADONLY, OnSetReadOnly},
    {EM_GETMODIFY, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return e->modified; }},
    {EM_SETMODIFY, [](HWND, CEdit* e, WPARAM wp, LPARAM) -> LRESULT { return e->modified = wp != 0, 0; }},
    {EM_CANUNDO, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return !e->undo.empty() || e->modified; }},
    {EM_EMPTYUNDOBUFFER, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return e->undo.clear(), 0; }},
    {EM_GETLINECOUNT, [](HWND, CEdit* e, WPARAM, LPARAM) { return (LRESULT)LineStarts(e->text).size(); }},
    {EM_LINEINDEX, OnLineIndex},
    {EM_LINEFROMCHAR,
     [](HWND, CEdit* e, WPARAM wp, LPARAM) -> LRESULT { return LineOf(e->text, (int)wp < 0 ? e->selEnd : (int)wp); }},
    {EM_LINELENGTH,
     [](HWND, CEdit* e, WPARAM wp, LPARAM) -> LRESULT {
       // wParam is a character index, not a line number: the answer is the length of the line that
       // holds it, with -1 meaning the caret's line.
       return LineLength(e->text, LineOf(e->text, (int)wp < 0 ? e->selEnd : (int)wp));
     }},
    {EM_GETLINE, OnGetLine},
    {EM_LINESCROLL, OnLineScroll},
    {EM_SCROLLCARET, [](HWND, CEdit*, WPARAM, LPARAM) -> LRESULT { return TRUE; }},
    {EM_GETFIRSTVISIBLELINE, [](HWND, CEdit* e, WPARAM, LPARAM) -> LRESULT { return e->firstLine; }},
    {WM_VSCROLL, OnVScroll},
    {WM_CREATE, [](HWND h, CEdit* e, WPARAM, LPARAM) -> LRESULT { return UpdateScrollBar(h, e), 0; }},
    {WM_SIZE, [](HWND h, CEdit* e, WPARAM, LPARAM) -> LRESULT { return UpdateScrollBar(h, e), 0; }},
    {EM_UNDO, OnUndo},
    {WM_UNDO, OnUndo},
    {WM_COPY, OnCopy},
    {WM_CUT, OnCut},
    {WM_CLEAR, OnClear},
    {WM_PASTE, OnPaste},
    {WM_CHAR, OnChar},
    {WM_KEYDOWN, [](HWND h, CEdit* e, WPARAM wp, LPARAM lp) { return Key(h, e, wp, lp); }},
    {WM_SYSKEYDOWN, OnSysKeyDown},
    {WM_SETFOCUS, [](HWND h, CEdit* e, WPARAM, LPARAM) { return OnFocus(h, e, true); }},
    {WM_KILLFOCUS, [](HWND h, CEdit* e, WPARAM, LPARAM) { return OnFocus(h, e, false); }},
    {WM_LBUTTONDOWN, OnLButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnLButtonUp},
    {WM_LBUTTONDBLCLK, [](HWND h, CEdit*, WPARAM, LPARAM) -> LRESULT { return SendMessageA(h, EM_SETSEL, 0, -1), 0; }},
    {WM_ENABLE, [](HWND h, CEdit*, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(h, nullptr, TRUE), 0; }},
    {WM_ERASEBKGND, [](HWND, CEdit*, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_PAINT, [](HWND h, CEdit* e, WPARAM, LPARAM) -> LRESULT { return Paint(h, e), 0; }},
};

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // The state is made first, before DefWindowProcA, and set up from the CREATESTRUCT.
    // ES_PASSWORD gives '*' as the mask.
    CEdit* e = g_edits.Create(h);
    auto* cs = (CREATESTRUCTA*)lp;
    if (cs->style & ES_PASSWORD) e->password = '*';
    // Window text given by resource id is skipped; text given as a string is kept as it is,
    // unfiltered and unlimited.
    if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
    e->vbar = (cs->style & ES_MULTILINE) && (cs->style & WS_VSCROLL);
    return DefWindowProcA(h, msg, wp, lp);
  }
  CEdit* e = g_edits.Get(h);
  // Messages with no state record, such as those before WM_NCCREATE, go straight to
  // DefWindowProcA.
  if (!e) return DefWindowProcA(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The record is dropped before DefWindowProcA, so no handler runs for this window afterwards.
    g_edits.Drop(h);
    return DefWindowProcA(h, msg, wp, lp);
  }
  for (const EditMessage& row : kEditMessages)
    if (row.msg == msg) return row.handler(h, e, wp, lp);
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// The default class style includes CS_DBLCLKS, so WM_LBUTTONDBLCLK arrives and selects all.
void CtlRegisterEdit() { CtlRegisterClass(WC_EDITA, EditProc); }

}  // namespace sim
