// CSetupWizard (see SetupWizard.h).
#include "utility/wizards/SetupWizard.h"

#include "utility/wizards/SetupPages.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "wlanlib/api/AdapterManager.h"

// Wires the Cancel button, which the country page captions "Disagree", to the disagree warning
// instead of the dialog's plain cancel.
BEGIN_MESSAGE_MAP(CSetupWizard, CWizardFrame)
  ON_BN_CLICKED(IDCANCEL, OnDisagreeButton)
END_MESSAGE_MAP()

CSetupWizard* SetupWizardOf(CWnd* page) {
  // A page's parent is its frame; a null page or a page without a parent gives nullptr.
  CWnd* parent = page ? page->GetParent() : nullptr;
  // FromHandlePermanent finds only a CWnd already attached to that handle, and dynamic_cast gives
  // nullptr when the frame is some other CWizardFrame.
  return parent ? dynamic_cast<CSetupWizard*>(CWnd::FromHandlePermanent(parent->m_hWnd)) : nullptr;
}

// The dialog is ended only while its window exists, but the caller's pointer is cleared either
// way; the object itself is not deleted here.
void EndSetupWizard(CSetupWizard*& wizard) {
  if (wizard && wizard->m_hWnd) wizard->EndDialog(0);
  wizard = nullptr;
}

// The page objects belong to the wizard from construction; their windows are made later, in
// OnInitDialog.
CSetupWizard::CSetupWizard(CWnd* parent, void* context, int startIndex)
    : CWizardFrame(parent),
      m_pContext(context),
      m_nStartIndex(startIndex),
      m_pCountryPage(new CCountryPage(this)),
      m_pChoicePage(new CWzcChoicePage(this)),
      m_pHelpPage(new CHelpConnectPage(this)) {}

// Destroying the frame first also destroys its child page windows, so the page objects deleted
// next no longer have windows of their own.
CSetupWizard::~CSetupWizard() {
  if (m_hWnd) DestroyWindow();
  delete m_pCountryPage;
  delete m_pChoicePage;
  delete m_pHelpPage;
}

BOOL CSetupWizard::OnInitDialog() {
  CDialog::OnInitDialog();
  // All three pages are made in both modes, so the country page's profile key is too.
  m_pCountryPage->CreatePage(this);
  m_pChoicePage->CreatePage(this);
  m_pHelpPage->CreatePage(this);
  // On other systems the choice page's window still exists but is left out of the chain, and slot
  // 2 stays empty.
  CAdapterManager* manager = WizardHost()->GetAdapterManager();
  if (manager && manager->GetOsKind() == OS_KIND_NT_MINOR_1_2) {
    m_pages[0] = m_pCountryPage;
    m_pages[1] = m_pChoicePage;
    m_pages[2] = m_pHelpPage;
  } else {
    m_pages[0] = m_pCountryPage;
    m_pages[1] = m_pHelpPage;
    m_pages[2] = nullptr;
  }
  // Chains the filled slots in order. With two pages, the help page's next is m_pages[2], which is
  // nullptr, so Next on it ends the wizard.
  for (int i = 0; i < 3; ++i) {
    if (!m_pages[i]) continue;
    m_pages[i]->SetPrevPage(i > 0 ? m_pages[i - 1] : nullptr);
    m_pages[i]->SetNextPage(i < 2 ? m_pages[i + 1] : nullptr);
  }
  // Alone, the choice page has no links: Back stays disabled and Next ends the dialog with IDOK.
  if (m_nStartIndex == 1) {
    m_pChoicePage->SetPrevPage(nullptr);
    m_pChoicePage->SetNextPage(nullptr);
  }
  // An out-of-range index starts at 0, and an empty slot (index 2 with two pages) falls back to
  // the country page. Index 1 with two pages shows the help page.
  int start = m_nStartIndex >= 0 && m_nStartIndex < 3 ? m_nStartIndex : 0;
  m_pCurrentPage = m_pages[start] ? m_pages[start] : m_pages[0];
  SetWindowText(m_pCurrentPage->GetTitle());
  m_pCurrentPage->ShowWindow(SW_SHOW);
  UpdateButtons();
  // UpdateButtons has just shown Back and captioned Next, so these overrides must come after it.
  if (m_nStartIndex == 1) {
    SetNextCaption(IDS_OK);
    CRect place;
    GetDlgItem(IDCANCEL)->GetWindowRect(&place);
    ScreenToClient(&place);
    GetDlgItem(IDC_WIZ_NEXT)->MoveWindow(&place);
    GetDlgItem(IDC_WIZ_BACK)->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CSetupWizard::OnLoopIdle(const MSG&) {
  // The modal loop can go idle many times, but the flag lets the frame appear only once.
  if (m_bShown) return;
  m_bShown = TRUE;
  HWND active = ::GetActiveWindow();
  if (m_pParentWnd && m_pParentWnd->m_hWnd) ::SetActiveWindow(m_pParentWnd->m_hWnd);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ModifyStyleEx(0, WS_EX_TOPMOST);
  ::AnimateWindow(m_hWnd, 200, AW_CENTER);
  RedrawWindow();
  if (active && ::IsWindow(active)) ::SetActiveWindow(active);
}

// Resets the buttons to the plain page state first. Only the country page swaps in Agree/Disagree,
// so leaving it restores Back and hides Cancel.
void CSetupWizard::UpdateButtons() {
  CWnd* back = GetDlgItem(IDC_WIZ_BACK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  back->ShowWindow(SW_SHOW);
  cancel->ShowWindow(SW_HIDE);
  SetNextCaption(IDS_NEXT);
  back->EnableWindow(m_pCurrentPage && m_pCurrentPage->GetPrevPage() != nullptr);
  if (m_pCurrentPage == m_pCountryPage) {
    SetNextCaption(IDS_AGREE);
    back->ShowWindow(SW_HIDE);
    cancel->ShowWindow(SW_SHOW);
    cancel->SetWindowText(WizardString(IDS_DISAGREE));
  }
}

void CSetupWizard::SkipChoicePage() {
  m_pCountryPage->SetNextPage(m_pHelpPage);
  m_pHelpPage->SetPrevPage(m_pCountryPage);
}

void CSetupWizard::ShowPage(CWizardPage* page) {
  SetWindowText(page->GetTitle());
  page->ShowWindow(SW_SHOW);
}

// A "Finish" caption ends the dialog before the page is asked to leave.
void CSetupWizard::OnNextButton() {
  if (FinishIfLast()) return;
  CWizardPage* page = m_pCurrentPage;
  // Stays on the page when it refuses, or when the frame ended while the page ran a dialog.
  if (!LeavePage(page, m_pContext)) return;
  // This relinking only changes the country and help pages, so the choice page's own next, read
  // below, still leads to help.
  if (m_nStartIndex == 0 && page == m_pChoicePage && m_pChoicePage->m_bDoNotShow == 1) SkipChoicePage();
  page->ShowWindow(SW_HIDE);
  CWizardPage* next = page->GetNextPage();
  if (!next) {
    EndDialog(IDOK);  // the last page's Next ends the wizard
    return;
  }
  m_pCurrentPage = next;
  UpdateButtons();
  // UpdateButtons has reset the caption to Next, so this has to follow it. A choice already stored
  // as 1 (Windows) makes this page's Next end the wizard.
  if (m_nStartIndex == 0 && next == m_pChoicePage && m_pChoicePage->m_nChoice == 1) SetNextCaption(IDS_FINISH);
  next->OnEnterPage(m_pContext);
  ShowPage(next);
}

// Back calls neither OnLeavePage nor OnEnterPage.
void CSetupWizard::OnBackButton() {
  CWizardPage* page = m_pCurrentPage;
  if (!page || !page->GetPrevPage()) return;
  // This tests any nonzero flag, whatever the start index, unlike Next, which needs exactly 1 and
  // a start at 0.
  if (page == m_pChoicePage && m_pChoicePage->m_bDoNotShow) SkipChoicePage();
  page->ShowWindow(SW_HIDE);
  m_pCurrentPage = page->GetPrevPage();
  ShowPage(m_pCurrentPage);
  // This runs after the page is shown, so returning to the country page brings back
  // Agree/Disagree.
  UpdateButtons();
}

void CSetupWizard::OnDisagreeButton() {
  CDialog* warning = WizardHost()->NewDisagreeWarning();
  // Without a warning dialog, the answer counts as not confirmed.
  INT_PTR answer = warning ? warning->DoModal() : IDCANCEL;
  delete warning;
  // The main window may have ended the wizard while the warning ran modally.
  if (!m_hWnd) return;
  if (answer == IDOK)
    FadeOutAndEnd(IDCANCEL);
  else
    ::SetActiveWindow(m_hWnd);  // the warning has no owner to give the activation back to
}
