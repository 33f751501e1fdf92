// Input in the queue: raw mouse and key input resolved into the messages their windows
// receive when fetched, and the key, cursor and mouse-tracking state they leave.
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/ui/queue_internal.h"

namespace sim {

POINT g_cursor{0, 0};

bool KeyDown(CMsgQueue& q, int vk) { return (q.keys[vk & 0xFF] & 0x80) != 0; }

namespace {

WPARAM MouseKeys(CMsgQueue& q) {
  WPARAM k = 0;
  if (KeyDown(q, VK_LBUTTON)) k |= MK_LBUTTON;
  if (KeyDown(q, VK_RBUTTON)) k |= MK_RBUTTON;
  if (KeyDown(q, VK_MBUTTON)) k |= MK_MBUTTON;
  if (KeyDown(q, VK_SHIFT)) k |= MK_SHIFT;
  if (KeyDown(q, VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

struct CClickMemory {
  HWND hwnd = nullptr;
  UINT message = 0;
  uint64_t time = 0;
  POINT pt{0, 0};
};
thread_local CClickMemory t_lastClick;

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// The wheel goes to the focus window (its parents pass it up), not the one under it.
bool ResolveWheel(CMsgQueue& q, MSG* m, bool commit) {
  HWND target = q.focus ? q.focus : q.active;
  if (!target) return false;
  if (m->hwnd != target || commit) {
    short delta = (short)(LONG_PTR)m->wParam;
    m->hwnd = target;
    m->wParam = MAKEWPARAM(MouseKeys(q), (WORD)delta);
    m->lParam = MAKELPARAM((SHORT)m->pt.x, (SHORT)m->pt.y);
  }
  return true;
}

// A press becomes a double click when it repeats the last press on the same window, soon
// and near enough, and the window's class asks for double clicks.
UINT ClickOrDoubleClick(HWND target, UINT message, POINT pt) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(target);
  uint64_t now = MachineClock().NowMs();
  bool dbl = w && w->cls && (w->cls->style & CS_DBLCLKS) && t_lastClick.hwnd == target &&
             t_lastClick.message == message && now - t_lastClick.time <= GetDoubleClickTime() &&
             std::abs(t_lastClick.pt.x - pt.x) <= 2 && std::abs(t_lastClick.pt.y - pt.y) <= 2;
  if (dbl) {
    message += 2;  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK
    t_lastClick = CClickMemory();
  } else {
    t_lastClick = CClickMemory{target, message, now, pt};
  }
  return message;
}

// What a mouse message changes when it is taken: the buttons' state, the cursor, mouse
// tracking and, for a press, the menu key, activation and double clicks. Returns the message
// as taken.
UINT TakeMouse(CMsgQueue& q, HWND target, HWND top, LRESULT hit, UINT message, POINT pt) {
  if (message == WM_LBUTTONDOWN) q.keys[VK_LBUTTON] |= 0x80;
  if (message == WM_LBUTTONUP) q.keys[VK_LBUTTON] &= 0x7F;
  if (message == WM_RBUTTONDOWN) q.keys[VK_RBUTTON] |= 0x80;
  if (message == WM_RBUTTONUP) q.keys[VK_RBUTTON] &= 0x7F;
  if (message == WM_MBUTTONDOWN) q.keys[VK_MBUTTON] |= 0x80;
  if (message == WM_MBUTTONUP) q.keys[VK_MBUTTON] &= 0x7F;
  g_cursor = pt;
  if (q.trackLeave && q.trackLeave != target) {
    PostMessageA(q.trackLeave, WM_MOUSELEAVE, 0, 0);
    q.trackLeave = nullptr;
  }
  q.lastMouse = target;
  if (IsButtonDown(message)) q.menuKeyAlone = false;
  if (IsButtonDown(message)) q.lastInputKey = false;
  if (IsButtonDown(message)) {
    // A press in an inactive window activates it unless the window answers otherwise
    // (a dropped combo list, a menu, the tray's stand-in: the focus stays where it is).
    if (top != q.active) {
      LRESULT ask = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM(hit, message));
      if (ask != MA_NOACTIVATE && ask != MA_NOACTIVATEANDEAT) UiActivate(top, true);
    }
    message = ClickOrDoubleClick(target, message, pt);
  }
  return message;
}

// The mouse goes to the capture or the window under it, in client coordinates, or as a
// non-client message where the window's hit test answers so.
bool ResolveMouse(CMsgQueue& q, MSG* m, bool commit) {
  POINT pt = m->pt;
  HWND target = q.capture ? q.capture : WindowFromPoint(pt);
  if (!target) {
    // Out of every window (onto another program's): a window tracking the mouse has lost it.
    if (commit && q.trackLeave) {
      PostMessageA(q.trackLeave, WM_MOUSELEAVE, 0, 0);
      q.trackLeave = nullptr;
    }
    return false;
  }
  HWND top = UiTopLevelOf(target);
  if (IsButtonDown(m->message) && !IsWindowEnabled(top)) {
    // A click on a window disabled by a modal dialog beeps and brings the dialog to the front.
    if (commit) {
      MessageBeep(0);
      if (HWND popup = UiEnabledPopupOf(top)) UiActivate(popup, true);
    }
    return false;
  }
  UINT message = m->message;
  LRESULT hit = HTCLIENT;
  if (!q.capture && commit) hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  if (commit) message = TakeMouse(q, target, top, hit, message, pt);
  m->hwnd = target;
  if (hit != HTCLIENT && hit != HTERROR && hit != HTTRANSPARENT) {
    m->message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m->wParam = (WPARAM)hit;
    m->lParam = MAKELPARAM(pt.x, pt.y);
    return true;
  }
  POINT local = pt;
  ScreenToClient(target, &local);
  m->message = message;
  m->wParam = MouseKeys(q);
  m->lParam = MAKELPARAM((SHORT)local.x, (SHORT)local.y);
  return true;
}

// What a key press or release changes when it is taken: the key's state and the menu key's.
void TakeKey(CMsgQueue& q, const MSG& m) {
  int vk = (int)(m.wParam & 0xFF);
  if (m.message == WM_KEYDOWN) {
    q.lastInputKey = true;
    // Alt (or F10) pressed and released with no other key between is the menu key.
    bool menuKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU ||
                   (vk == VK_F10 && !KeyDown(q, VK_SHIFT) && !KeyDown(q, VK_CONTROL));
    if (menuKey) {
      if (!KeyDown(q, vk)) q.menuKeyAlone = true;  // a held key repeats: keep the state
    } else {
      q.menuKeyAlone = false;
    }
    if (!KeyDown(q, vk)) q.keys[vk] ^= 0x01;
    q.keys[vk] |= 0x80;
  } else {
    q.keys[vk] &= 0x7F;
  }
}

// Keyboard: WM_KEYDOWN/WM_KEYUP raw, or WM_CHAR for text that has no key. Keys go to the
// focus window, as system keys with Alt, F10 or no focus.
bool ResolveKey(CMsgQueue& q, MSG* m, bool commit) {
  if (commit && (m->message == WM_KEYDOWN || m->message == WM_KEYUP)) TakeKey(q, *m);
  HWND target = q.focus ? q.focus : q.active;
  if (!target) return false;
  bool alt = KeyDown(q, VK_MENU) || (m->message == WM_KEYUP && m->wParam == VK_MENU);
  bool sys = (alt && !KeyDown(q, VK_CONTROL)) || m->wParam == VK_F10 || !q.focus;
  if ((m->message == WM_KEYDOWN || m->message == WM_KEYUP) && sys) {
    m->message = m->message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    if (alt) m->lParam |= (LPARAM)1 << 29;
  }
  m->hwnd = target;
  return true;
}

}  // namespace

bool ResolveInput(CMsgQueue& q, MSG* m, bool commit) {
  if (m->message == WM_MOUSEWHEEL) return ResolveWheel(q, m, commit);
  if (m->message >= WM_MOUSEFIRST && m->message <= WM_MOUSELAST) return ResolveMouse(q, m, commit);
  return ResolveKey(q, m, commit);
}

POINT UiCursor() { return g_cursor; }
void UiSetCursor(POINT p) { g_cursor = p; }

}  // namespace sim

using namespace sim;

// ---- keyboard and mouse state ----------------------------------------------------------------

SHORT GetKeyState(int vkey) {
  CMsgQueue& q = UiMyQueue();
  unsigned char k = q.keys[vkey & 0xFF];
  if (vkey == VK_LSHIFT || vkey == VK_RSHIFT) k = q.keys[VK_SHIFT];
  if (vkey == VK_LCONTROL || vkey == VK_RCONTROL) k = q.keys[VK_CONTROL];
  if (vkey == VK_LMENU || vkey == VK_RMENU) k = q.keys[VK_MENU];
  return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vkey) { return (SHORT)(GetKeyState(vkey) & 0x8000); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  g_cursor = POINT{x, y};
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CMsgQueue& q = UiMyQueue();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = q.trackLeave ? TME_LEAVE : 0;
    track->hwndTrack = q.trackLeave;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (q.trackLeave == track->hwndTrack) q.trackLeave = nullptr;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The mouse is already elsewhere: the leave comes at once, as on Windows.
  if (WindowFromPoint(g_cursor) != track->hwndTrack) {
    PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  q.trackLeave = track->hwndTrack;
  return TRUE;
}
