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
  m_nShownBy = SHOWN_NOT_YET;
  return RunModal(true);
}

void CAnimatedDialog::OnModalIdle(DWORD) {
  if (m_nShownBy == SHOWN_NOT_YET) ShowFirst(true);
}

BOOL CAnimatedDialog::OnModalMessage(MSG* msg) {
  if (m_nShownBy == SHOWN_NOT_YET && (msg->message == WM_SYSTIMER || msg->message == WM_SYSKEYDOWN)) ShowFirst(false);
  return OnLoopMessage(msg);
}

void CAnimatedDialog::FadeOutAndEnd(int result) {
  PageAnimateWindow(m_hWnd, 200, AW_BLEND | AW_HIDE);
  EndDialog(result);
}
