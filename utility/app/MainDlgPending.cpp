// Calls of the main dialog whose full bodies belong to the status polling, the tray menu,
// the power events and the reachability thread. Until those land here, each does what it
// does at start: no poll has run, no status has been read, no menu command has come.
// Whoever writes one of them for real moves it out of this file into its own area's file
// (MainDlgPolling.cpp, MainDlgTray.cpp, MainDlgPower.cpp, MainDlgReachability.cpp).
#include "utility/app/MainDlg.h"

// No poll has run: nothing to re-apply, no tab change, no status to show.
void CMainDlg::OnPollTimer() {}

// Before the first poll there is no status record to show.
void CMainDlg::RefreshStatus() {}

void CMainDlg::OnHandToUtilityTimer() {}

void CMainDlg::OnAfterFirstRunTimer() { g_bFirstRunDone = FALSE; }

// No menu yet: clicks on the icon change nothing.
LRESULT CMainDlg::OnTrayNotify(WPARAM, LPARAM) { return 0; }

LRESULT CMainDlg::OnPowerBroadcast(WPARAM, LPARAM) { return 0; }

LRESULT CMainDlg::OnEnableNotificationMenu(WPARAM, LPARAM) { return 0; }

void CMainDlg::BuildTrayMenu() {}

void CMainDlg::OnNotificationMenuCommand() {}

void CMainDlg::StartReachabilityThread() {}

// The show-notice flag keeps its default (on) until the setting is read.
void CMainDlg::ExchangeShowConnectDlg(BOOL) {}

// No status has been read: no row is the associated network's.
int CMainDlg::SelectAssociatedRow() { return 0; }
