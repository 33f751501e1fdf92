// The program's wizard host: the main dialog's texts, driver key and exit, the adapter
// manager, the application's UI language and font, the Networks page, and the small
// dialogs of the pages folder. A page class not written yet leaves its part empty (no
// survey rows, no notice), never a stand-in.
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/app/UtilityGlobals.h"
#include "utility/wizards/WizardHost.h"

#if __has_include("utility/pages/SiteSurveyPage.h")
#include "utility/pages/SiteSurveyPage.h"
#define WD_HAVE_NETWORKS_PAGE 1
#endif
#if __has_include("utility/pages/SecurityNoticeDlg.h")
#include "utility/pages/DisagreeWarningDlg.h"
#include "utility/pages/PleaseWaitDlg.h"
#include "utility/pages/SecurityNoticeDlg.h"
#define WD_HAVE_SMALL_DIALOGS 1
#endif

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
#ifdef WD_HAVE_NETWORKS_PAGE
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) g_pMainDlg->m_pNetworksPage->StartScan();
#endif
  }
  CListCtrl* GetSurveyList() override {
#ifdef WD_HAVE_NETWORKS_PAGE
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) return &g_pMainDlg->m_pNetworksPage->NetworkList();
#endif
    return nullptr;
  }
  DWORD GetHiddenSecurityMask() override {
#ifdef WD_HAVE_NETWORKS_PAGE
    if (g_pMainDlg && g_pMainDlg->m_pNetworksPage) return g_pMainDlg->m_pNetworksPage->GetHiddenSecurityMask();
#endif
    return 0;
  }

  CDialog* NewSecurityNotice(CWnd* parent, int kind) override {
#ifdef WD_HAVE_SMALL_DIALOGS
    return new CSecurityNoticeDlg(parent, kind);
#else
    return nullptr;
#endif
  }
  CDialog* NewPleaseWait(CWnd* parent) override {
#ifdef WD_HAVE_SMALL_DIALOGS
    return new CPleaseWaitDlg(parent);
#else
    return nullptr;
#endif
  }
  CDialog* NewDisagreeWarning() override {
#ifdef WD_HAVE_SMALL_DIALOGS
    return new CDisagreeWarningDlg(nullptr);
#else
    return nullptr;
#endif
  }

 private:
  CFont m_uiFont;
};

}  // namespace

CWizardHost* ProgramWizardHost() {
  static CProgramWizardHost host;
  return &host;
}
