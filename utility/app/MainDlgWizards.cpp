// The wizards and modal dialogs as the main dialog opens and ends them: the setup wizard of
// the adapter view (first run and Windows choice), the connection wizard ("Find a Network",
// Alt+Z, the "ConnectWizard" start), and the fixed order in which ExitUtility ends whatever
// modal dialog is open.
#include <cstring>

#include "platform/base/clock.h"
#include "utility/app/MainDlg.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"
#include "utility/pages/InternetConnectedDlg.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"

INT_PTR CMainDlg::RunSetupWizard(int startIndex) {
  DeleteSetupWizard();
  m_pSetupWizardObj = new CSetupWizard(this, nullptr, startIndex);
  g_pSetupWizard = m_pSetupWizardObj;
  INT_PTR result = m_pSetupWizardObj->DoModal();
  if (g_pSetupWizard == m_pSetupWizardObj) g_pSetupWizard = nullptr;
  return result;
}

BOOL CMainDlg::SetupHelpConnectYes() const {
  return !m_pSetupWizardObj || !m_pSetupWizardObj->m_pHelpPage || m_pSetupWizardObj->m_pHelpPage->m_nChoice == 0;
}

// The Windows-choice page's answers: "Do not show this message again" writes "ControlUtil";
// the choice hands the adapter to Windows or takes it for the utility.
void CMainDlg::ApplySetupChoice() {
  if (!m_pSetupWizardObj || !m_pSetupWizardObj->m_pChoicePage) return;
  const CWzcChoicePage* page = m_pSetupWizardObj->m_pChoicePage;
  if (page->m_bDoNotShow) m_manager.SetControlUtil();
  m_manager.SetWzcEnabled(page->m_nChoice == 1 ? TRUE : FALSE);
}

void CMainDlg::DeleteSetupWizard() {
  if (!m_pSetupWizardObj) return;
  if (g_pSetupWizard == m_pSetupWizardObj) g_pSetupWizard = nullptr;
  delete m_pSetupWizardObj;
  m_pSetupWizardObj = nullptr;
}

void CMainDlg::RunConnectionWizard() {
  // 1. One wizard at a time.
  if (g_pConnectionWizard) return;
  // 2.
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  m_manager.InitDefaultProfile(&profile, m_nBandType);
  CConnectWizard wizard(this, &profile);
  g_pConnectionWizard = &wizard;
  ShowWindow(SW_HIDE);
  INT_PTR result = wizard.DoModal();
  // 0: ExitUtility ended it, and the window stays hidden.
  if (result != 0 && m_hWnd) ShowWindow(SW_SHOW);
  g_pConnectionWizard = nullptr;
  // 3.
  if (result != IDOK || m_bExited) return;
  DWORD os = m_manager.GetOsKind();
  if ((os == 4 || os == 2) && g_bIsAdmin) m_bRestartPending = TRUE;
  CWnd* settings = Page(PAGE_SETTINGS);
  if (!m_bRestartPending && settings) {
    struct {
      int id;
      const char* text;
    } lists[] = {{1044, profile.Head.szProfileName}, {1008, profile.Head.szESSID}};
    for (auto& l : lists) {
      char text[sizeof(profile.Head.szProfileName) + 1] = {};
      strncpy(text, l.text, sizeof(text) - 1);
      if (settings->SendDlgItemMessage(l.id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text) == CB_ERR)
        settings->SendDlgItemMessage(l.id, CB_ADDSTRING, 0, (LPARAM)text);
      settings->SetDlgItemText(l.id, text);
    }
  }
  if (settings)
    if (CWnd* save = settings->GetDlgItem(1041)) save->EnableWindow(FALSE);
  m_manager.PutProfile(profile, TRUE);
  m_manager.SaveProfiles();
  ResetIpState();
  // The poll re-applies what was applied last.
  memcpy(&g_appliedProfile, &profile, sizeof(profile));
  m_manager.ApplyProfile(profile);
  if (m_bRestartPending) WatchRestart();
}

void RunConnectionWizardDelayed(CMainDlg* dlg) {
  if (!dlg) return;
  // On the UI thread: the window does not repaint during the wait.
  Sleep(2000);
  dlg->RunConnectionWizard();
}

namespace {

template <class T>
void EndAndClear(T*& dialog) {
  if (!dialog) return;
  T* d = dialog;
  dialog = nullptr;
  if (d->m_hWnd) d->EndDialog(0);
}

}  // namespace

// Advanced, Ad Hoc, setup wizard, Internet notice, Windows-choice wizard, then the connection
// wizard, after the security notice one of its pages holds open.
void CMainDlg::EndOpenDialogs() {
  EndAndClear(g_pAdvancedDlg);
  EndAndClear(g_pAdHocDlg);
  EndAndClear(g_pSetupWizard);
  EndAndClear(g_pInternetNoticeDlg);
  EndAndClear(g_pWzcChoiceWizard);
  if (g_pConnectionWizard) {
    EndAndClear(g_pConnectionWizard->m_pSecurityNotice);
    EndAndClear(g_pConnectionWizard);
  }
}
