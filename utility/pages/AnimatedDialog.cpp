// The animated modal run (see AnimatedDialog.h).
#include "utility/pages/AnimatedDialog.h"

namespace {
PFN_ANIMATE_TRACE g_animateTrace = nullptr;
}  // namespace

void SetAnimateTrace(PFN_ANIMATE_TRACE trace) { g_animateTrace = trace; }

BOOL PageAnimateWindow(HWND hwnd, DWORD time, DWORD flags) {
  if (g_animateTrace) g_animateTrace(hwnd, time, flags);
  return ::AnimateWindow(hwnd, time, flags);
}

void CAnimatedDialog::ShowFirst(bool animated) {
  BeforeFirstShow();
  if (animated) {
    PageAnimateWindow(m_hWnd, 200, AW_CENTER);
    UpdateWindow();
    m_nShownBy = SHOWN_ANIMATED;
  } else {
    ShowWindow(SW_SHOWNORMAL);
    m_nShownBy = SHOWN_AT_ONCE;
  }
}

INT_PTR CAnimatedDialog::DoModal() {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!owner && AfxGetMainWnd() && AfxGetMainWnd() != this) owner = AfxGetMainWnd()->m_hWnd;
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  m_nShownBy = SHOWN_NOT_YET;
  // Modal before the window exists, so a dialog that ends in its own initialisation ends
  // the run before the loop starts.
  m_bModal = true;
  m_nModalResult = -1;
  if (!CreateFromTemplate(m_nIDTemplate, owner, true)) {
    m_bModal = false;
    if (enableOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  MSG msg;
  while (m_hWnd && !m_bEnded) {
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (m_nShownBy == SHOWN_NOT_YET) ShowFirst(true);
      if (m_pParentWnd) m_pParentWnd->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
    }
    if (m_bEnded) break;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (m_nShownBy == SHOWN_NOT_YET && (msg.message == WM_SYSTIMER || msg.message == WM_SYSKEYDOWN)) ShowFirst(false);
    if (OnLoopMessage(&msg)) continue;
    if (!CWnd::WalkPreTranslateTree(m_hWnd, &msg) && !(AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg))) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_bModal = false;
  int result = m_nModalResult;
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  DestroyWindow();
  return result;
}

void CAnimatedDialog::FadeOutAndEnd(int result) {
  PageAnimateWindow(m_hWnd, 200, AW_BLEND | AW_HIDE);
  EndDialog(result);
}
