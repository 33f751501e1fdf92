// Tab-key traversal across the main dialog and its pages. The dialog manager walks one
// dialog's tab stops; the pages are dialogs of their own, so without this hook Tab would
// circle inside the visible page. The hook moves the focus from a page's (or the strip's)
// last stop to the main dialog's first, and from the main dialog's last into the visible page.
#include "utility/app/MainDlg.h"

namespace {

bool IsTabStop(HWND hwnd) {
  return (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

HWND FirstTabStop(HWND parent) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsTabStop(c)) return c;
  return nullptr;
}

// The walk from the first stop until it comes back to it: the stop before that return.
HWND LastTabStop(HWND parent) {
  HWND last = nullptr;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsTabStop(c)) last = c;
  return last;
}

// The focused control: the edit of an editable combo stands for its combo.
HWND FocusedControl() {
  HWND focus = GetFocus();
  HWND parent = focus ? GetParent(focus) : nullptr;
  char cls[16] = {};
  if (parent && GetClassNameA(parent, cls, sizeof cls) && lstrcmpiA(cls, "ComboBox") == 0) return parent;
  return focus;
}

int IndexOfWindow(HWND hwnd) {
  for (INT_PTR i = 0; i < g_windowList.GetSize(); ++i)
    if (g_windowList[i] && g_windowList[i]->m_hWnd == hwnd) return (int)i;
  return -1;
}

// Moves the focus the way the dialog manager does, through the owning window.
void MoveFocus(HWND owner, HWND control) { SendMessageA(owner, WM_NEXTDLGCTL, (WPARAM)control, TRUE); }

// Empties the key message, so nothing else acts on it.
LRESULT Consume(MSG* msg) {
  msg->hwnd = nullptr;
  msg->message = 0;
  msg->wParam = 0;
  msg->lParam = 0;
  return 1;
}

}  // namespace

LRESULT CALLBACK TabNavigationHookProc(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = (MSG*)lParam;
  if (code < 0 || !msg || msg->message != WM_KEYDOWN || msg->wParam != VK_TAB || g_windowList.IsEmpty())
    return CallNextHookEx(nullptr, code, wParam, lParam);
  HWND focus = FocusedControl();
  HWND parent = focus ? GetParent(focus) : nullptr;
  int index = parent ? IndexOfWindow(parent) : -1;
  if (index < 0 || focus != LastTabStop(parent)) return CallNextHookEx(nullptr, code, wParam, lParam);
  HWND dialog = g_windowList[0]->m_hWnd;
  if (index > 0) {
    if (HWND first = FirstTabStop(dialog)) {
      MoveFocus(dialog, first);
      return Consume(msg);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  for (INT_PTR i = 1; i < g_windowList.GetSize(); ++i) {
    CWnd* w = g_windowList[i];
    if (!w || !w->m_hWnd || !IsWindowVisible(w->m_hWnd)) continue;
    if (HWND first = FirstTabStop(w->m_hWnd)) {
      MoveFocus(w->m_hWnd, first);
      return Consume(msg);
    }
    break;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
