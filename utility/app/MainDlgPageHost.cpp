// What the pages ask of the main dialog that hosts them (CPageHost): the application's UI
// language and font, the adapter view after a page's adapter choice, the Apply button, the
// status strip's rate labels, the Internet notice's setting and the window's state while
// the validating popup is up.
#include "utility/app/MainDlg.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/controls/ColorControls.h"

DWORD CMainDlg::GetUiLanguage() { return UtilityApp() ? UtilityApp()->GetUiLanguage() : UI_LANGUAGE_NONE; }

const LOGFONTA* CMainDlg::GetUiFont() { return UtilityApp() ? &UtilityApp()->GetUiFont() : nullptr; }

void CMainDlg::ShowChosenAdapter() {
  InitAdapterView(m_adapterInfo.szListText);
  AfterAdapterChoice();
}

void CMainDlg::EnableApplyButton() {
  if (CWnd* apply = GetDlgItem(IDC_TAB_BUTTON_APPLY)) apply->EnableWindow(TRUE);
}

void CMainDlg::ShowLinkRateOnStrip(const CString& rate, BOOL connected) {
  CWnd* strip = m_pStatusStrip;
  if (!strip || !strip->m_hWnd) return;
  if (!connected)
    for (int id : {IDC_STRIP_RATE_TX, IDC_STRIP_RATE_RX})
      if (CWnd* label = strip->GetDlgItem(id)) CColorLabel::SetLabelText(label, rate);
  if (CWnd* label = strip->GetDlgItem(IDC_STRIP_RATE)) CColorLabel::SetLabelText(label, rate);
}

void CMainDlg::SetShowInternetNotice(BOOL show) {
  m_bShowNotice = show ? 1 : 0;
  ExchangeShowConnectDlg(FALSE);
}

// Off: the tab control, the poll, the window, the pages; on again in the order the window
// comes back first.
void CMainDlg::EnableWhileValidating(BOOL enable) {
  if (!enable) {
    TabCtrl().EnableWindow(FALSE);
    EnableStatusPolling(FALSE);
    EnableWindow(FALSE);
    PagesEnableDuringRestart(FALSE);
    return;
  }
  EnableWindow(TRUE);
  TabCtrl().EnableWindow(TRUE);
  EnableStatusPolling(TRUE);
  PagesEnableDuringRestart(TRUE);
}
