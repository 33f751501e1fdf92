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
    case TIMER_REACHABILITY: m_reach.RequestCheck(); break;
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
  m_reach.SetIpText("0.0.0.0");
  m_reach.SetReachable(0);
  // Ends a connect in progress; the reachability thread closes its own socket.
  m_reach.CancelProbe();
}
