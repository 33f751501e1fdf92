// The main dialog's timers. Each one-shot timer is killed first thing in its handler.
//   12  1 ms once   select the first tab
//   13  1 ms once   restore, show and bring the window to the front, first tab
//   16  2500 ms     start the poll (timer 2) after the adapter lists were filled
//   2   1000 ms     the poll tick
//   15, 17          the hand-over to the utility and the wizard after the first run
//   20, 21          the device restart's result and its time limit
#include "utility/app/MainDlg.h"

void CMainDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case TIMER_SELECT_FIRST_TAB:
      KillTimer(id);
      SelectFirstTab();
      break;
    case TIMER_SHOW_WINDOW:
      KillTimer(id);
      RestoreAndShow();
      break;
    case TIMER_START_POLLING:
      KillTimer(id);
      SetTimer(TIMER_POLL, 1000);
      break;
    case TIMER_POLL: OnPollTimer(); break;
    case TIMER_HAND_TO_UTILITY:
      KillTimer(id);
      OnHandToUtilityTimer();
      break;
    case TIMER_AFTER_FIRST_RUN:
      KillTimer(id);
      OnAfterFirstRunTimer();
      break;
    case TIMER_RESTART_WATCH: OnRestartWatchTimer(); break;
    case TIMER_RESTART_LIMIT: OnRestartLimitTimer(); break;
    default: CSkinDialog::OnTimer(id); break;
  }
}

void CMainDlg::EnableStatusPolling(BOOL enable) {
  if (enable) {
    SetTimer(TIMER_START_POLLING, 2500);
  } else {
    KillTimer(TIMER_POLL);
    KillTimer(TIMER_START_POLLING);
  }
}

void CMainDlg::ResetIpState() {
  m_strIp = "0.0.0.0";
  m_strPrevIp = "0.0.0.0";
  m_bReachable = 0;
  // Closing it ends a connect the reachability thread may have in progress.
  SOCKET s = m_sockReach;
  if (s != INVALID_SOCKET) {
    m_sockReach = INVALID_SOCKET;
    closesocket(s);
  }
}
