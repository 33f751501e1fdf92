// CWnd's thin wrappers over the window calls, one line each where the class library's is.
#include "platform/mfc/cwnd.h"

#include <vector>

// Gives CWnd thin forwarders to the ANSI window calls, each acting on the object's own m_hWnd.
// Calls that return a window handle turn it into a CWnd pointer through FromHandle. ModifyStyle
// and ModifyStyleEx share one helper that edits a style word and can refresh the frame.
// CenterWindow and the dialog helpers (text, integers, check boxes, radio groups) do a little more
// work than a single call. Results therefore depend on the object holding a live handle when a
// method is called.
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
// The length is read first so the buffer can hold every character plus the terminator: for "abc",
// n is 3 and the zeroed buffer has 4 bytes. If the text grows between the two calls,
// GetWindowTextA truncates it to n characters.
void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  std::vector<char> buf((size_t)n + 1, 0);
  ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
  text = buf.data();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
// A null wnd gives FALSE at once, so no null handle is dereferenced.
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
// The style is stored in a pointer-sized slot, and the cast keeps only its low 32 bits.
DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE); }

// Clears the remove bits, then sets the add bits. For example, old 0x10000000 with remove
// 0x10000000 and add 0 gives next 0, which is written back. When no bit changes it returns FALSE
// and skips both the write and the frame refresh.
static BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD old = (DWORD)::GetWindowLongPtrA(hwnd, index);
  DWORD next = (old & ~remove) | add;
  if (old == next) return FALSE;
  ::SetWindowLongPtrA(hwnd, index, (LONG_PTR)(LONG)next);
  // A zero flags skips SetWindowPos. Otherwise the fixed flags keep size, position, Z order and
  // activation unchanged, so only the caller's flags take effect.
  if (flags) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous value stored in the id slot.
int CWnd::SetDlgCtrlID(int id) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, id); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// A null parent passes a null handle to ::SetParent.
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
CWnd* CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A window with no owner reports its parent instead.
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
void CWnd::SetOwner(CWnd* owner) { ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)owner->GetSafeHwnd()); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
// Maps any nonzero BOOL to 1 (ICON_BIG) and zero to 0 (ICON_SMALL).
HICON CWnd::SetIcon(HICON icon, BOOL big) { return (HICON)SendMessage(WM_SETICON, big ? 1 : 0, (LPARAM)icon); }
HICON CWnd::GetIcon(BOOL big) const { return (HICON)SendMessage(WM_GETICON, big ? 1 : 0, 0); }

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// A RECT is laid out as two POINTs, so mapping two points converts both corners.
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)r, 2); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)r, 2); }
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, (LPPOINT)rect, 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The class library's wndTop/wndBottom/... are CWnd pointers holding those handle values.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT me, area;
  ::GetWindowRect(m_hWnd, &me);
  HWND around = alternateOwner ? alternateOwner->m_hWnd : nullptr;
  // A child of the desktop counts as top-level here, so it is centred in screen coordinates.
  bool child = (GetStyle() & WS_CHILD) && ::GetParent(m_hWnd) != ::GetDesktopWindow();
  // Without an explicit window, a child centres on its parent and a top-level window on its owner.
  if (!around) around = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  // A hidden or minimised reference window falls back to the work area.
  if (around && ::IsWindowVisible(around) && !::IsIconic(around))
    ::GetWindowRect(around, &area);
  else
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);  // the screen less the desktop's panels
  int w = me.right - me.left, h = me.bottom - me.top;
  // Centres the window's size in the area: an area from 0 to 1000 with w 200 gives x = (0 + 1000 -
  // 200) / 2 = 400.
  POINT p{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
  // SetWindowPos places a child in its parent's client coordinates, so the screen point is
  // converted first.
  if (child) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
// The unnamed second parameter is ignored, and no update region is ever passed.
BOOL CWnd::RedrawWindow(LPCRECT rect, void*, UINT flags) { return ::RedrawWindow(m_hWnd, rect, nullptr, flags); }
CWnd* CWnd::ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPTSTR buffer, int size) const {
  return (int)::GetDlgItemTextA(m_hWnd, id, buffer, size);
}
// With no control of that id, the text is emptied and 0 is returned. Otherwise the text is read
// through the control's CWnd wrapper and its length is returned.
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND h = ::GetDlgItem(m_hWnd, id);
  if (!h) {
    text.Empty();
    return 0;
  }
  FromHandle(h)->GetWindowText(text);
  return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
// Scans first to last inclusive and returns the lowest id whose state is nonzero. It returns 0 if
// none is checked or if first is greater than last.
int CWnd::GetCheckedRadioButton(int first, int last) {
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  if (!caption) {
    // One buffer is shared by every call, so each default caption overwrites the last. A title is
    // cut to 255 characters.
    static char title[256];
    ::GetWindowTextA(::GetAncestor(m_hWnd, GA_ROOT), title, sizeof(title));
    caption = title;
  }
  return ::MessageBoxA(m_hWnd, text, caption, type);
}
