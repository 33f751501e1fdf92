// CConnectWizard: the connection wizard's frame (template 247). It leads the user from a
// scanned network (or a hidden one) through its key to an optional named profile and a
// review; the caller owns the profile record every page reads and writes, and stores and
// applies it after IDOK.
//
// The frame stays hidden while the select page runs its first scan behind the please-wait
// popup; the select page sets timer 18 on the frame when the scan is done, and the modal
// loop shows the frame the next time it goes idle after that timer.
//
// Navigation: Next asks the current page's OnLeavePage (0 moves to the page's next link,
// which the page set during the call); Back follows the previous link without asking; the
// review page is last, so Next there reads "Finish(&N)" and ends with IDOK. Page-level IDOK
// and IDCANCEL end nothing; the wizard ends by Finish, Cancel or the main window (0).
#pragma once
#include "utility/wizards/WizardFrame.h"
#include "wlanlib/adapter/TagProperty.h"

class CWizardPage;
class CSelectNetworkPage;
class CHiddenSsidPage;
class CWpaPskPage;
class CWepMethodPage;
class CWepPassphrasePage;
class CWepHexKeyPage;
class CSaveProfilePage;
class COverwriteProfilePage;
class CReviewPage;

class CConnectWizard : public CWizardFrame {
 public:
  CConnectWizard(CWnd* parent, _TAG_PROPERTY* profile);
  ~CConnectWizard() override;

  void GoNext() { OnNextButton(); }

  void OnBackButton() override;
  void OnNextButton() override;
  void OnCancelButton();

  BOOL OnInitDialog() override;
  void OnCancel() override { OnCancelButton(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CWizardPage* GetCurrentPage() const;
  _TAG_PROPERTY* GetProfile() const { return m_pProfile; }

  CSelectNetworkPage* m_pSelectPage;
  CHiddenSsidPage* m_pHiddenPage;
  CWpaPskPage* m_pWpaPskPage;
  CWepMethodPage* m_pWepMethodPage;
  CWepPassphrasePage* m_pWepPassphrasePage;
  CWepHexKeyPage* m_pWepHexKeyPage;
  CSaveProfilePage* m_pSavePage;
  COverwriteProfilePage* m_pOverwritePage;
  CReviewPage* m_pReviewPage;
  _TAG_PROPERTY* m_pProfile;
  // The security notice the select page shows, or none; the main window ends it first
  // when it ends the wizard.
  CDialog* m_pSecurityNotice = nullptr;

 protected:
  // The frame appears when the loop goes idle right after timer 18.
  void OnLoopIdle(const MSG& last) override;
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()
};

// The connection wizard's Next button as a page's state allows it. Only the page that shows
// decides: the others' change notifications (as their fields are filled while the frame
// is made) leave it alone.
void WizardEnableNext(const CWizardPage* page, BOOL enable);

// g_pConnectionWizard: the wizard that runs, set by its opener in the main window.
#include "utility/common/UtilityGlobals.h"
