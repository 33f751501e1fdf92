// The setup wizard as the adapter view and the poll open it, and the fixed
// order in which ExitUtility ends whatever modal dialog is open. The connection wizard's
// opener is with the polling's (MainDlgPower.cpp).
#include <cstring>

#include "utility/app/MainDlg.h"
#include "utility/app/ModalWindows.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"
#include "utility/pages/InternetConnectedDlg.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"

INT_PTR CMainDlg::RunViewSetupWizard(int startIndex, BOOL* superseded) {
  DeleteSetupWizard();
  CSetupWizard* wizard = new CSetupWizard(this, nullptr, startIndex);
  m_pSetupWizardObj = wizard;
  SetWizardPointer(g_pSetupWizard, wizard);
  INT_PTR result = wizard->DoModal();
  if (g_pSetupWizard == wizard) SetWizardPointer(g_pSetupWizard, (CSetupWizard*)nullptr);
  *superseded = m_pSetupWizardObj != wizard;
  if (*superseded) {
    // Ended by the later view while its loop ran and left to this opener, under whose
    // loop it was: deleted now that the loop has returned.
    delete wizard;
    return 0;
  }
  return result;
}

INT_PTR CMainDlg::RunSetupWizard(BOOL choiceOnly, BOOL* helpConnectYes, BOOL* choseUtility) {
  CSetupWizard*& slot = choiceOnly ? g_pWzcChoiceWizard : g_pSetupWizard;
  EndSetupWizard(slot);  // one that is still open ends first
  CSetupWizard wizard(this, nullptr, choiceOnly ? 1 : 0);
  SetWizardPointer(slot, &wizard);
  INT_PTR result = wizard.DoModal();
  SetWizardPointer(slot, (CSetupWizard*)nullptr);
  if (helpConnectYes) *helpConnectYes = wizard.m_pHelpPage->m_nChoice == 0;
  if (choseUtility) *choseUtility = wizard.m_pChoicePage->m_nChoice == 0;
  if (result == IDOK && wizard.m_pChoicePage->m_bDoNotShow) m_manager.SetControlUtil();
  return result;
}

BOOL CMainDlg::SetupHelpConnectYes() const {
  return !m_pSetupWizardObj || !m_pSetupWizardObj->m_pHelpPage || m_pSetupWizardObj->m_pHelpPage->m_nChoice == 0;
}

// Only NT x.1/x.2 (OS_KIND_NT_MINOR_1_2) lists the choice page, so elsewhere the answer stays "this utility".
BOOL CMainDlg::SetupChoseWindows() const {
  return m_pSetupWizardObj && m_pSetupWizardObj->m_pChoicePage && m_pSetupWizardObj->m_pChoicePage->m_nChoice == 1;
}

// The Windows-choice page's answers: "Do not show this message again" writes "ControlUtil";
// the choice hands the adapter to Windows or takes it for the utility.
void CMainDlg::ApplySetupChoice() {
  if (!m_pSetupWizardObj || !m_pSetupWizardObj->m_pChoicePage) return;
  const CWzcChoicePage* page = m_pSetupWizardObj->m_pChoicePage;
  if (page->m_bDoNotShow) m_manager.SetControlUtil();
  m_manager.SetWzcEnabled(page->m_nChoice == 1 ? TRUE : FALSE);
}

// A wizard whose modal loop is still on the stack (this call comes from inside it) is ended
// and let go; its opener deletes it once the loop has returned.
void CMainDlg::DeleteSetupWizard() {
  CSetupWizard* wizard = m_pSetupWizardObj;
  if (!wizard) return;
  m_pSetupWizardObj = nullptr;
  if (g_pSetupWizard == wizard) SetWizardPointer(g_pSetupWizard, (CSetupWizard*)nullptr);
  if (wizard->IsLoopRunning()) {
    if (wizard->m_hWnd) wizard->EndDialog(0);
    return;
  }
  delete wizard;
}

namespace {

template <class T>
void EndAndClear(T*& dialog) {
  if (!dialog) return;
  T* d = dialog;
  SetWizardPointer(dialog, (T*)nullptr);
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
  EndConnectionWizard();
  SetWizardPointer(g_pConnectionWizard, (CConnectWizard*)nullptr);
  EndOtherModalWindows();
}

// Message boxes and prompts still running a modal loop of this thread: one of them open at
// exit would hold every loop under it, the main dialog's too, until someone answered it.
void CMainDlg::EndOtherModalWindows() { EndModalWindowsOfThread(m_hWnd); }
