// CSetupWizard: the first-run setup wizard (template 247, as the connection wizard): the
// country page, on NT x.1/x.2 the choice of who manages wireless connections, and whether
// the connection wizard should follow. Started at index 1 it is the Windows-choice page
// alone, with "&OK" in place of Next and no Back. The frame caption is the page's title.
//
// Results the openers read after DoModal: IDOK finished, IDCANCEL the disagree warning was
// confirmed, 0 the main window ended it; then the choice page's do-not-show flag and
// choice, and the help page's choice.
#pragma once
#include "utility/wizards/WizardFrame.h"

class CWizardPage;
class CCountryPage;
class CWzcChoicePage;
class CHelpConnectPage;

class CSetupWizard : public CWizardFrame {
 public:
  CSetupWizard(CWnd* parent, void* context, int startIndex);
  ~CSetupWizard() override;

  void OnBackButton() override;
  void OnNextButton() override;
  void OnDisagreeButton();
  void UpdateButtons();

  BOOL OnInitDialog() override;
  void OnCancel() override { OnDisagreeButton(); }

  int GetStartIndex() const { return m_nStartIndex; }
  CWizardPage* GetCurrentPage() const { return m_pCurrentPage; }

  void* m_pContext;
  int m_nStartIndex;
  CCountryPage* m_pCountryPage;
  CWzcChoicePage* m_pChoicePage;
  CHelpConnectPage* m_pHelpPage;
  CWizardPage* m_pages[3] = {};
  CWizardPage* m_pCurrentPage = nullptr;
  BOOL m_bShown = FALSE;

 protected:
  // On the first idle the frame comes up topmost, animated, and the activation goes back
  // to the window that had it.
  void OnLoopIdle(const MSG& last) override;
  void ShowPage(CWizardPage* page);
  // A choice page with its do-not-show flag set: country and help link to each other.
  void SkipChoicePage();
  DECLARE_MESSAGE_MAP()
};

// Ends an open setup wizard with 0 (as the main window does on exit) and clears the pointer.
void EndSetupWizard(CSetupWizard*& wizard);

// The frame that runs a wizard's pages: its Next button's caption decides a page's look.
CSetupWizard* SetupWizardOf(CWnd* page);
