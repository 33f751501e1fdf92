// The program's wizard host: the main dialog's texts, driver key and exit, the adapter
// manager, the application's UI language and font, the Networks page, and the small
// dialogs of the pages folder. The main dialog installs it when it is constructed.
#include "utility/app/ProgramWizardHost.h"

#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/pages/DisagreeWarningDlg.h"
#include "utility/pages/PleaseWaitDlg.h"
#include "utility/pages/SecurityNoticeDlg.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/wizards/WizardHost.h"

namespace {

class CProgramWizardHost : public CWizardHost {
 public:
  CString GetMainTitle() override { return g_pMainDlg ? g_pMainDlg->GetUtilityTitle() : CString(); }
  CString GetProductName() override { return g_pMainDlg ? g_pMainDlg->GetProductName() : CString(); }
  CString GetDriverKeyPath() override {
    if (!g_pMainDlg) return CString();
    const _ADAPTERINFO& a = g_pMainDlg->m_adapterInfo;
    return CString(a.szClassKeyPath, (int)strnlen(a.szClassKeyPath, sizeof(a.szClassKeyPath)));
  }
  void ExitUtility() override {
    if (g_pMainDlg) g_pMainDlg->ExitUtility();
  }
  CAdapterManager* GetAdapterManager() override { return g_pAdapterManager; }
  DWORD GetUiLanguage() override { return UtilityApp() ? UtilityApp()->GetUiLanguage() : 0; }
  HFONT GetUiFont() override {
    if (!UtilityApp()) return nullptr;
    // The program's UI font is held in tenths of a point.
    if (!m_uiFont.m_hObject) m_uiFont.CreatePointFontIndirect(&UtilityApp()->GetUiFont());
    return (HFONT)m_uiFont.m_hObject;
  }

  void StartSurvey() override {
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) g_pMainDlg->m_pNetworksPage->StartScan();
  }
  CListCtrl* GetSurveyList() override {
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) return &g_pMainDlg->m_pNetworksPage->NetworkList();
    return nullptr;
  }
  DWORD GetHiddenSecurityMask() override {
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) return g_pMainDlg->m_pNetworksPage->GetHiddenSecurityMask();
    return 0;
  }

  CDialog* NewSecurityNotice(CWnd* parent, int kind) override { return new CSecurityNoticeDlg(parent, kind); }
  CDialog* NewPleaseWait(CWnd* parent) override { return new CPleaseWaitDlg(parent); }
  CDialog* NewDisagreeWarning() override { return new CDisagreeWarningDlg(nullptr); }

 private:
  CFont m_uiFont;
};

}  // namespace

CWizardHost* ProgramWizardHost() {
  static CProgramWizardHost host;
  return &host;
}
