// The dialog manager: dialogs from templates, DefDlgProc, keyboard navigation
// (IsDialogMessage), modal loops and EndDialog, and real message boxes.
//
// Dialog units follow the template's font: the average width of the 52 letters and the
// text height, as Windows computes them. Tab order is z-order (template order); a child with
// WS_EX_CONTROLPARENT (a DS_CONTROL page) is entered, so Tab walks across a child dialog and
// its parent; a DS_CONTROL page's keys are handled as the keys of the dialog that holds it.
// A modal loop runs the thread's WH_MSGFILTER hooks before the dialog keys, ends only after
// EndDialog on its own dialog (nested loops unwind innermost first), and shows a dialog
// created hidden when it first goes idle unless told not to.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi_internal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace sim {
namespace {

struct CDlgState {
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;
  int baseX = 4, baseY = 8;
  HWND lastFocus = nullptr;
  int defId = IDOK;
};

std::mutex g_dlgLock;
std::map<HWND, CDlgState>& States() {
  static auto* m = new std::map<HWND, CDlgState>();
  return *m;
}

CDlgState* State(HWND h) {
  auto it = States().find(h);
  return it == States().end() ? nullptr : &it->second;
}

// The top-left corner that centres a window of the size on its owner's window, or on the
// screen when it has none; kept on the screen.
POINT CentredOn(HWND owner, int width, int height) {
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  RECT around{0, 0, cx, cy};
  if (owner) GetWindowRect(owner, &around);
  POINT p{(around.left + around.right - width) / 2, (around.top + around.bottom - height) / 2};
  p.x = std::max(0, std::min(p.x, cx - width));
  p.y = std::max(0, std::min(p.y, cy - height));
  return p;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

void EnsureDialogClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DialogClassProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
  wc.lpszClassName = "#32770";
  UiRegisterSystemClass(wc);
}

bool IsTabStop(HWND h) {
  DWORD s = (DWORD)GetWindowLongPtrA(h, GWL_STYLE);
  return (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

bool IsControlParent(HWND h) {
  DWORD s = (DWORD)GetWindowLongPtrA(h, GWL_STYLE);
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

bool IsUsable(HWND h) {
  DWORD s = (DWORD)GetWindowLongPtrA(h, GWL_STYLE);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

bool IsRadio(HWND h) { return (SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; }

// The controls of ctl's group: from the one with WS_GROUP at or before it to the next one
// with WS_GROUP.
std::vector<HWND> GroupOf(HWND ctl) {
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(GetParent(ctl), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  auto pos = std::find(siblings.begin(), siblings.end(), ctl);
  if (pos == siblings.end()) return {};
  size_t start = (size_t)(pos - siblings.begin());
  while (start > 0 && !(GetWindowLongPtrA(siblings[start], GWL_STYLE) & WS_GROUP)) --start;
  size_t end = start + 1;
  while (end < siblings.size() && !(GetWindowLongPtrA(siblings[end], GWL_STYLE) & WS_GROUP)) ++end;
  return std::vector<HWND>(siblings.begin() + (long)start, siblings.begin() + (long)end);
}

// Where the keyboard enters a radio group at its tab-stop radio: the group's checked usable
// radio, as on Windows (checking a radio moves the group's tab stop to it); with none
// checked the tab stop itself, or the first usable radio when the tab stop is hidden or
// disabled; nullptr when none is usable.
HWND RadioGroupEntry(HWND tabStop) {
  HWND first = nullptr;
  for (HWND h : GroupOf(tabStop)) {
    if (!IsUsable(h) || !IsRadio(h)) continue;
    if (SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) return h;
    if (!first) first = h;
  }
  return IsUsable(tabStop) ? tabStop : first;
}

// Where an arrow key moves the focus from ctl: the next control of its group, passing over
// labels and group boxes (they take no focus), and into a page of controls (a control
// parent) at its first tab stop, or its last going back.
HWND ArrowTarget(HWND dlg, HWND ctl, bool previous) {
  HWND next = ctl;
  for (size_t tries = GroupOf(ctl).size() + 1; tries > 0; --tries) {
    next = GetNextDlgGroupItem(dlg, next, previous);
    if (!next || next == ctl) return next;
    if (GetWindowLongPtrA(next, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      HWND inside = GetNextDlgTabItem(next, nullptr, previous);
      if (inside) return inside;
      continue;
    }
    if (SendMessageA(next, WM_GETDLGCODE, 0, 0) != DLGC_STATIC) return next;
  }
  return ctl;
}

// One place of the tab order: a control, and the window Tab stops at there (nullptr: none).
struct CTabPlace {
  HWND control;
  HWND stop;
};

// The tab order of the dialog's controls (z-order, entering control parents).
void CollectTabPlaces(HWND parent, std::vector<CTabPlace>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsControlParent(c)) {
      CollectTabPlaces(c, out);
      continue;
    }
    HWND stop = IsTabStop(c) ? c : nullptr;
    if ((GetWindowLongPtrA(c, GWL_STYLE) & WS_TABSTOP) && IsRadio(c)) {
      // A usable radio of the group that is a tab stop itself is its own place.
      HWND entry = RadioGroupEntry(c);
      if (entry == c || (entry && !IsTabStop(entry))) stop = entry;
    }
    out->push_back({c, stop});
  }
}

HWND FindDefaultButton(HWND dlg) {
  int id = (int)LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0));
  return GetDlgItem(dlg, id ? id : IDOK);
}

bool IsPushButton(HWND h) {
  UINT code = (UINT)SendMessageA(h, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void ClickButton(HWND dlg, HWND button) {
  if (!button || !IsWindowEnabled(button)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

bool MnemonicMatch(HWND h, unsigned char ch) {
  std::string t = UiGetText(h);
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpper((unsigned char)t[i + 1]) == AnsiUpper(ch);
  }
  return false;
}

bool HandleMnemonic(HWND dlg, unsigned char ch) {
  std::vector<HWND> all;
  EnumChildWindows(
      dlg,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&all);
  for (size_t i = 0; i < all.size(); ++i) {
    HWND h = all[i];
    if (!IsWindowVisible(h) || !IsWindowEnabled(h) || !MnemonicMatch(h, ch)) continue;
    char cls[32];
    GetClassNameA(h, cls, sizeof(cls));
    if (AnsiCompareNoCase(cls, "Static") == 0) {
      // A label's mnemonic moves to the next control that takes focus.
      for (size_t j = i + 1; j < all.size(); ++j)
        if (IsTabStop(all[j])) {
          SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)all[j], TRUE);
          return true;
        }
      return true;
    }
    if (IsPushButton(h) || (SendMessageA(h, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_RADIOBUTTON))) {
      SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)h, TRUE);
      SendMessageA(h, BM_CLICK, 0, 0);
      return true;
    }
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)h, TRUE);
    return true;
  }
  return false;
}

// The dialog whose keys a dialog's keys are: a DS_CONTROL child dialog (a page inside a
// frame) is part of the dialog that holds it, so its mnemonics, Tab, Enter and Escape act
// across the whole frame, with the frame's default button and Cancel.
HWND DialogThatHolds(HWND dlg) {
  for (;;) {
    DWORD style = (DWORD)GetWindowLongPtrA(dlg, GWL_STYLE);
    if (!(style & WS_CHILD) || !(style & DS_CONTROL)) return dlg;
    HWND parent = GetParent(dlg);
    bool parentIsDialog = false;
    {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      parentIsDialog = parent && State(parent) != nullptr;
    }
    if (!parentIsDialog) return dlg;
    dlg = parent;
  }
}

}  // namespace

void UiDialogBaseUnits(HFONT font, int* x, int* y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s;
  GetTextExtentPoint32A(dc, kLetters, 52, &s);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  *x = (int)((s.cx / 26 + 1) / 2);
  *y = (int)tm.tmHeight;
  SelectObject(dc, old);
  DeleteDC(dc);
}

HWND UiCreateDialog(HINSTANCE instance, const UiDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
  EnsureDialogClass();
  HFONT font = nullptr;
  if (t.hasFont) {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(t.pointSize, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    SafeCopy(lf.lfFaceName, sizeof(lf.lfFaceName), t.face.c_str());
    font = CreateFontIndirectA(&lf);
  }
  int bx, by;
  UiDialogBaseUnits(font, &bx, &by);
  auto du = [&](int v, bool horz) { return MulDiv(v, horz ? bx : by, horz ? 4 : 8); };
  DWORD style = t.style;
  DWORD ex = t.exStyle;
  if (style & DS_CONTROL) {
    style &= ~(DWORD)(WS_CAPTION | WS_SYSMENU);
    style |= WS_CHILD;
    ex |= WS_EX_CONTROLPARENT;
  }
  if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  RECT r{0, 0, du(t.cx, true), du(t.cy, false)};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  int x = du(t.x, true), y = du(t.y, false);
  if (!(style & WS_CHILD) && (style & DS_CENTER)) {
    POINT p = CentredOn(parent ? GetAncestor(parent, GA_ROOT) : nullptr, r.right - r.left, r.bottom - r.top);
    x = p.x;
    y = p.y;
  } else if (!(style & WS_CHILD) && parent) {
    POINT p{x, y};
    ClientToScreen(parent, &p);
    x = p.x;
    y = p.y;
  }
  bool visible = (style & WS_VISIBLE) != 0;
  HWND dlg = CreateWindowExA(ex, "#32770", t.caption.c_str(), style & ~(DWORD)WS_VISIBLE, x, y, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!dlg) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_dlgLock);
    CDlgState& s = States()[dlg];
    s.font = font;
    s.baseX = bx;
    s.baseY = by;
  }
  SetWindowLongPtrA(dlg, DWLP_DLGPROC, (LONG_PTR)proc);
  SetPropA(dlg, "UiTemplateId", (HANDLE)(uintptr_t)(unsigned)t.id);  // the harness finds dialogs by it
  if (font) SendMessageA(dlg, WM_SETFONT, (WPARAM)font, FALSE);
  for (const UiDlgItem& it : t.items) {
    HWND c = CreateWindowExA(it.exStyle | WS_EX_NOPARENTNOTIFY, it.cls.c_str(), it.text.c_str(), it.style,
                             du(it.x, true), du(it.y, false), du(it.cx, true), du(it.cy, false), dlg,
                             (HMENU)(UINT_PTR)(UINT)it.id, instance, nullptr);
    if (!c) continue;  // a class nobody registered: the dialog still comes up (DS_NOFAILCREATE)
    if (font) SendMessageA(c, WM_SETFONT, (WPARAM)font, FALSE);
    if ((it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && AnsiCompareNoCase(it.cls.c_str(), "button") == 0) {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      States()[dlg].defId = it.id;
    }
  }
  if (!IsWindow(dlg)) return nullptr;
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (SendMessageA(dlg, WM_INITDIALOG, (WPARAM)first, param) && IsWindow(dlg)) {
    // The focus never rests on a control the initialisation disabled or hid: it goes to the
    // first tab stop that is left.
    if (first && !IsTabStop(first)) first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (first) SetFocus(first);
  }
  if (!IsWindow(dlg)) return nullptr;
  if (visible) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

INT_PTR UiRunModal(HWND dlg, HWND owner, bool showOnIdle) {
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  MSG msg;
  bool quit = false;
  int quitCode = 0;
  auto ended = [&] {
    std::lock_guard<std::mutex> lock(g_dlgLock);
    CDlgState* s = State(dlg);
    return !s || s->ended || !IsWindow(dlg);
  };
  while (!ended()) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle && !IsWindowVisible(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
      }
      if (owner) SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)dlg);
      if (ended()) break;
    }
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = (int)msg.wParam;
      break;
    }
    if (!IsDialogMessageA(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  INT_PTR result = -1;
  {
    std::lock_guard<std::mutex> lock(g_dlgLock);
    if (CDlgState* s = State(dlg)) result = s->result;
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) ShowWindow(dlg, SW_HIDE);
  if (owner && IsWindow(owner) && GetActiveWindow() == nullptr) SetActiveWindow(owner);
  if (quit) PostQuitMessage(quitCode);  // the outer loop sees it too
  return result;
}

void UiForgetDialog(HWND dlg) {
  std::lock_guard<std::mutex> lock(g_dlgLock);
  auto it = States().find(dlg);
  if (it == States().end()) return;
  if (it->second.font) DeleteObject(it->second.font);
  States().erase(it);
}

}  // namespace sim

using namespace sim;

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const UiDlgTemplate* t = UiFindDialog(instance, (int)(ULONG_PTR)name);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return UiCreateDialog(instance, *t, parent, proc, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const UiDlgTemplate* t = UiFindDialog(instance, (int)(ULONG_PTR)name);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  UiDlgTemplate hidden = *t;
  hidden.style &= ~(DWORD)WS_VISIBLE;
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  HWND dlg = UiCreateDialog(instance, hidden, owner, proc, param);
  if (!dlg) return -1;
  INT_PTR r = UiRunModal(dlg, owner, true);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return r;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  {
    std::lock_guard<std::mutex> lock(g_dlgLock);
    CDlgState* s = State(dlg);
    if (!s) return FALSE;
    s->ended = true;
    s->result = result;
  }
  // Through the queue, so that a loop inside GetMessage (ended from a sent message) sees it.
  PostMessageA(dlg, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = (DLGPROC)GetWindowLongPtrA(dlg, DWLP_DLGPROC);
  if (proc) {
    SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(dlg, msg, wParam, lParam);
    if (r) {
      switch (msg) {
        // These answer with the procedure's own return value.
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_QUERYDRAGICON:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM: return r;
        default: return GetWindowLongPtrA(dlg, DWLP_MSGRESULT);
      }
    }
  }
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = lParam ? (HWND)wParam : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
      if (!target) return 0;
      SetFocus(target);
      if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(target, EM_SETSEL, 0, -1);
      return 0;
    }
    case WM_ACTIVATE: {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      CDlgState* s = State(dlg);
      if (!s) return 0;
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dlg, f)) s->lastFocus = f;
        return 0;
      }
      HWND restore = IsWindow(s->lastFocus) ? s->lastFocus : nullptr;
      g_dlgLock.unlock();
      if (!restore) restore = GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (restore) SetFocus(restore);
      g_dlgLock.lock();
      return 0;
    }
    case WM_SETFOCUS: {
      HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (first) SetFocus(first);
      return 0;
    }
    case DM_GETDEFID: {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      CDlgState* s = State(dlg);
      return s ? MAKELRESULT(s->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      if (CDlgState* s = State(dlg)) s->defId = (int)wParam;
      return TRUE;
    }
    case WM_GETFONT: {
      std::lock_guard<std::mutex> lock(g_dlgLock);
      CDlgState* s = State(dlg);
      return s ? (LRESULT)s->font : 0;
    }
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(dlg, msg, wParam, lParam);
      UiForgetDialog(dlg);
      return r;
    }
    default: return DefWindowProcA(dlg, msg, wParam, lParam);
  }
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<CTabPlace> places;
  CollectTabPlaces(dlg, &places);
  auto hasStop = [](const CTabPlace& p) { return p.stop != nullptr; };
  auto first = std::find_if(places.begin(), places.end(), hasStop);
  if (first == places.end()) return nullptr;
  HWND last = std::find_if(places.rbegin(), places.rend(), hasStop)->stop;
  // A focused window inside a control (the edit of an editable combo) counts as that
  // control, as on Windows; so does a radio Tab entered its group at.
  size_t n = places.size(), at = n;
  for (HWND h = ctl; h && h != dlg && at == n; h = GetParent(h))
    for (size_t i = 0; i < n; ++i)
      if (places[i].control == h) at = i;
  if (at == n) return previous ? last : first->stop;
  HWND here = places[at].stop ? places[at].stop : places[at].control;
  for (size_t step = 1; step <= n; ++step) {
    const CTabPlace& p = places[previous ? (at + n * 2 - step) % n : (at + step) % n];
    if (p.stop && p.stop != here && p.stop != places[at].control) return p.stop;
  }
  return here;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!ctl) return GetNextDlgTabItem(dlg, nullptr, previous);
  std::vector<HWND> group = GroupOf(ctl);
  if (group.empty()) return nullptr;
  auto at = std::find(group.begin(), group.end(), ctl);
  size_t i = (size_t)(at - group.begin());
  for (size_t step = 1; step <= group.size(); ++step) {
    HWND h = group[(previous ? i + group.size() * 2 - step : i + step) % group.size()];
    DWORD s = (DWORD)GetWindowLongPtrA(h, GWL_STYLE);
    if ((s & WS_VISIBLE) && !(s & WS_DISABLED)) return h;
  }
  return ctl;
}

BOOL IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (!msg || !dlg || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))) return FALSE;
  // The thread's message-filter hooks see every message the dialog manager is about to
  // handle, and may consume or rewrite it.
  if (CallMsgFilterA(msg, MSGF_DIALOGBOX)) return TRUE;
  dlg = DialogThatHolds(dlg);
  HWND focus = GetFocus();
  UINT code = 0;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd)
    code = (UINT)SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
  if (code & DLGC_WANTMESSAGE) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }
  switch (msg->message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0), TRUE);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = ArrowTarget(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != focus) {
            SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)next, TRUE);
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if (code & DLGC_WANTALLKEYS) break;
          HWND target = (focus && IsChild(dlg, focus) && IsPushButton(focus)) ? focus : FindDefaultButton(dlg);
          if (target)
            ClickButton(dlg, target);
          else
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return TRUE;
        }
        case VK_ESCAPE: {
          if (code & DLGC_WANTALLKEYS) break;
          HWND cancel = GetDlgItem(dlg, IDCANCEL);
          if (!cancel || IsWindowEnabled(cancel))
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
          return TRUE;
        }
        default: break;
      }
      break;
    case WM_CHAR:
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      if (msg->wParam > ' ' && HandleMnemonic(dlg, (unsigned char)msg->wParam)) return TRUE;
      break;
    case WM_SYSCHAR:
      if (HandleMnemonic(dlg, (unsigned char)msg->wParam)) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL MapDialogRect(HWND dlg, LPRECT rect) {
  std::lock_guard<std::mutex> lock(g_dlgLock);
  CDlgState* s = State(dlg);
  if (!s || !rect) return FALSE;
  rect->left = MulDiv(rect->left, s->baseX, 4);
  rect->right = MulDiv(rect->right, s->baseX, 4);
  rect->top = MulDiv(rect->top, s->baseY, 8);
  rect->bottom = MulDiv(rect->bottom, s->baseY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  int x, y;
  UiDialogBaseUnits(nullptr, &x, &y);
  return MAKELONG(x, y);
}

// ---- real message boxes ----------------------------------------------------------------------

namespace sim {

// The message box's own buttons, so a box works before (or without) the control library.
LRESULT CALLBACK UiMessageBoxButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: {
      HWND dlg = GetParent(h);
      bool def = (int)LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)) == GetDlgCtrlID(h);
      return DLGC_BUTTON | (def ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case WM_SETFONT: SetPropA(h, "UiFont", (HANDLE)w); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONUP:
    case BM_CLICK: SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), (LPARAM)h); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      if ((int)LOWORD(SendMessageA(GetParent(h), DM_GETDEFID, 0, 0)) == GetDlgCtrlID(h)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
      }
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
      SelectObject(dc, GetPropA(h, "UiFont"));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      std::string text = UiGetText(h);
      DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (GetFocus() == h) {
        InflateRect(&r, -3, -3);
        DrawFocusRect(dc, &r);
      }
      EndPaint(h, &ps);
      return 0;
    }
    default: return DefWindowProcA(h, m, w, l);
  }
}

namespace {

// The icon of a box: its style's MB_ICON* bits ride in the window's user data.
LRESULT CALLBACK BoxIconProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  UiDrawMessageBoxIcon(dc, r, (UINT)GetWindowLongPtrA(h, GWLP_USERDATA));
  EndPaint(h, &ps);
  return 0;
}

INT_PTR CALLBACK BoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    SendMessageA(h, DM_SETDEFID, (WPARAM)l, 0);
    if (HWND b = GetDlgItem(h, (int)l)) SetFocus(b);
    return FALSE;
  }
  if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
    int id = LOWORD(w);
    // Escape and the close box answer Cancel only where the box has it (or is a plain OK).
    if (id == IDCANCEL && !GetDlgItem(h, IDCANCEL)) id = GetDlgItem(h, IDOK) ? IDOK : 0;
    if (id) EndDialog(h, id);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int UiRunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = UiMessageBoxButtonProc;
    wc.lpszClassName = "UiMsgBoxButton";
    RegisterClassA(&wc);
    wc.lpfnWndProc = BoxIconProc;
    wc.lpszClassName = "UiMsgBoxIcon";
    RegisterClassA(&wc);
    registered = true;
  }
  static const struct {
    int ids[3];
  } kSets[] = {{{IDOK, 0, 0}},     {{IDOK, IDCANCEL, 0}},   {{IDABORT, IDRETRY, IDIGNORE}}, {{IDYES, IDNO, IDCANCEL}},
               {{IDYES, IDNO, 0}}, {{IDRETRY, IDCANCEL, 0}}};
  static const char* kLabels[] = {"", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No"};
  UINT kind = type & MB_TYPEMASK;
  if (kind > 5) kind = 0;
  UiDlgTemplate t;
  // Centred on its owner, over what the user was doing, or on the screen.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.caption = caption;
  t.hasFont = true;
  t.face = "Arial";
  t.pointSize = 8;
  // Measure the text in dialog units of the box's font.
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
  SafeCopy(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  int bx, by;
  UiDialogBaseUnits(font, &bx, &by);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  RECT r{0, 0, MulDiv(260, bx, 4), 0};
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(dc);
  DeleteObject(font);
  int textW = std::max(40, (int)(r.right * 4 / bx) + 2), textH = std::max(8, (int)(r.bottom * 8 / by) + 1);
  int buttons = 0;
  for (int id : kSets[kind].ids) buttons += id != 0;
  // An icon, when the style names one, stands left of the text: 32 pixels square.
  UINT icon = type & MB_ICONMASK;
  bool hasIcon =
      icon == MB_ICONHAND || icon == MB_ICONEXCLAMATION || icon == MB_ICONQUESTION || icon == MB_ICONASTERISK;
  int iconW = hasIcon ? (32 * 4 + bx - 1) / bx : 0, iconH = hasIcon ? (32 * 8 + by - 1) / by : 0;
  int textX = hasIcon ? 10 + iconW + 8 : 10;
  textH = std::max(textH, iconH);
  int width = std::max(textX + textW + 10, buttons * 56 + 8);
  t.cx = width;
  t.cy = textH + 40;
  if (hasIcon) t.items.push_back(UiDlgItem{-1, "UiMsgBoxIcon", "", 10, 10, iconW, iconH, WS_CHILD | WS_VISIBLE, 0});
  t.items.push_back(
      UiDlgItem{-1, "static", text, textX, 10, textW, textH, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
  int x = (width - (buttons * 56 - 6)) / 2;
  for (int id : kSets[kind].ids) {
    if (!id) continue;
    t.items.push_back(
        UiDlgItem{id, "UiMsgBoxButton", kLabels[id], x, textH + 20, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0});
    x += 56;
  }
  int def = UiDefaultMessageBoxAnswer(type);
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND box = UiCreateDialog(nullptr, t, top, BoxProc, def);
  if (!box) return 0;
  if (hasIcon)
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[32];
      GetClassNameA(c, cls, sizeof(cls));
      if (strcmp(cls, "UiMsgBoxIcon") == 0) SetWindowLongPtrA(c, GWLP_USERDATA, (LONG_PTR)icon);
    }
  INT_PTR result = UiRunModal(box, top, true);
  if (IsWindow(box)) DestroyWindow(box);
  return (int)result;
}

}  // namespace sim
