// A window class for tests that records every message its windows receive, by window name,
// so message-order tests compare readable sequences ("main:WM_CREATE").
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

namespace uitest {

struct MsgLog {
  std::vector<std::string> lines;
  std::map<HWND, std::string> names;
  std::vector<UINT> ignored{WM_NCHITTEST, WM_GETTEXT, WM_GETTEXTLENGTH};
  // Per-message overrides: return true when handled (result in *r).
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

  static MsgLog*& Current() {
    static MsgLog* log = nullptr;
    return log;
  }
  MsgLog() { Current() = this; }
  ~MsgLog() { Current() = nullptr; }

  std::string Take(const std::string& filter = "") {
    std::string out;
    for (auto& l : lines)
      if (filter.empty() || l.find(filter) != std::string::npos) out += (out.empty() ? "" : " ") + l;
    lines.clear();
    return out;
  }
};

inline const char* MsgName(UINT m) {
  // Names several to a line.
  // clang-format off
  static const std::map<UINT, const char*> kNames = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_POWERBROADCAST, "WM_POWERBROADCAST"},
      {WM_DEVICECHANGE, "WM_DEVICECHANGE"}, {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_SETFONT, "WM_SETFONT"},
      {WM_GETDLGCODE, "WM_GETDLGCODE"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
      {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_USER, "WM_USER"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_NOTIFY, "WM_NOTIFY"}, {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
      {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"}, {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
      {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"}, {WM_CHANGEUISTATE, "WM_CHANGEUISTATE"},
      {WM_UPDATEUISTATE, "WM_UPDATEUISTATE"}, {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
  };
  // clang-format on
  auto it = kNames.find(m);
  return it == kNames.end() ? nullptr : it->second;
}

inline LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MsgLog* log = MsgLog::Current();
  if (log) {
    bool skip = false;
    for (UINT i : log->ignored) skip |= i == msg;
    if (!skip) {
      auto it = log->names.find(hwnd);
      std::string who = it != log->names.end() ? it->second : "?";
      const char* name = MsgName(msg);
      log->lines.push_back(who + ":" + (name ? name : ("0x" + [&] {
                             char b[8];
                             snprintf(b, sizeof(b), "%04X", msg);
                             return std::string(b);
                           }())));
    }
    LRESULT r = 0;
    if (log->handler && log->handler(hwnd, msg, wParam, lParam, &r)) return r;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline void RegisterLogClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = LogProc;
  wc.lpszClassName = "UiTestLog";
  RegisterClassA(&wc);
}

// Creates a logged window and names it in the log before its first message.
inline HWND MakeLogged(MsgLog& log, const char* name, DWORD style, HWND parent, int id, RECT r) {
  RegisterLogClass();
  // The name is attached by the creation hook, so even WM_NCCREATE is attributed.
  static thread_local const char* pending = nullptr;
  static thread_local MsgLog* pendingLog = nullptr;
  pending = name;
  pendingLog = &log;
  HHOOK hook = SetWindowsHookExA(
      WH_CBT,
      [](int code, WPARAM wParam, LPARAM) -> LRESULT {
        if (code == HCBT_CREATEWND && pending) {
          pendingLog->names[(HWND)wParam] = pending;
          pending = nullptr;
        }
        return 0;
      },
      nullptr, 0);
  HWND h = CreateWindowExA(0, "UiTestLog", name, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           (HMENU)(UINT_PTR)id, nullptr, nullptr);
  UnhookWindowsHookEx(hook);
  return h;
}

// Dispatches everything queued, paint and due timers included.
inline int PumpAll() {
  MSG m;
  int n = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) break;
    TranslateMessage(&m);
    DispatchMessageA(&m);
    if (++n > 10000) break;
  }
  return n;
}

}  // namespace uitest
