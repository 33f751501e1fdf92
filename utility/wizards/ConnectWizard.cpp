// CConnectWizard (see ConnectWizard.h).
#include "utility/wizards/ConnectWizard.h"

#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"

namespace {
// The page that shows; process-wide since at most one connection wizard exists.
CWizardPage* g_pCurrentPage = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CConnectWizard, CWizardFrame)
  ON_BN_CLICKED(IDCANCEL, OnCancelButton)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CConnectWizard::CConnectWizard(CWnd* parent, _TAG_PROPERTY* profile)
    : CWizardFrame(parent),
      m_pSelectPage(new CSelectNetworkPage(this)),
      m_pHiddenPage(new CHiddenSsidPage(this)),
      m_pWpaPskPage(new CWpaPskPage(this)),
      m_pWepMethodPage(new CWepMethodPage(this)),
      m_pWepPassphrasePage(new CWepPassphrasePage(this)),
      m_pWepHexKeyPage(new CWepHexKeyPage(this)),
      m_pSavePage(new CSaveProfilePage(this)),
      m_pOverwritePage(new COverwriteProfilePage(this)),
      m_pReviewPage(new CReviewPage(this)),
      m_pProfile(profile) {}

CConnectWizard::~CConnectWizard() {
  if (m_hWnd) DestroyWindow();
  g_pCurrentPage = nullptr;
  delete m_pSelectPage;
  delete m_pHiddenPage;
  delete m_pWpaPskPage;
  delete m_pWepMethodPage;
  delete m_pWepPassphrasePage;
  delete m_pWepHexKeyPage;
  delete m_pSavePage;
  delete m_pOverwritePage;
  delete m_pReviewPage;
}

CWizardPage* CConnectWizard::GetCurrentPage() const { return g_pCurrentPage; }

void WizardEnableNext(const CWizardPage* page, BOOL enable) {
  if (!g_pConnectionWizard || !g_pConnectionWizard->m_hWnd || page != g_pCurrentPage) return;
  if (CWnd* next = g_pConnectionWizard->GetDlgItem(IDC_WIZ_NEXT)) next->EnableWindow(enable);
}

BOOL CConnectWizard::OnInitDialog() {
  CDialog::OnInitDialog();
  CWizardPage* pages[] = {m_pSelectPage,    m_pHiddenPage, m_pWpaPskPage, m_pWepMethodPage, m_pWepPassphrasePage,
                          m_pWepHexKeyPage, m_pSavePage,   m_pReviewPage, m_pOverwritePage};
  for (CWizardPage* page : pages) page->CreatePage(this);
  g_pCurrentPage = m_pSelectPage;
  m_pSelectPage->ShowWindow(SW_SHOW);
  EnableButton(IDC_WIZ_BACK, FALSE);
  return TRUE;
}

void CConnectWizard::OnLoopIdle(const MSG& last) {
  if (last.message != WM_TIMER || last.wParam != WIZARD_SHOW_TIMER || last.hwnd != m_hWnd) return;
  ::AnimateWindow(m_hWnd, 200, AW_CENTER);
  RedrawWindow();
  m_pSelectPage->Invalidate();
  m_pSelectPage->UpdateWindow();
  KillTimer(WIZARD_SHOW_TIMER);
}

void CConnectWizard::OnTimer(UINT_PTR) {}

void CConnectWizard::OnNextButton() {
  // The review page is current and never agrees to be left: Finish ends here.
  if (FinishIfLast()) return;
  CWizardPage* page = g_pCurrentPage;
  if (!LeavePage(page, m_pProfile)) return;
  // Every page but the review page links its next page before agreeing to be left; without
  // a link the page keeps showing rather than leaving an empty frame.
  CWizardPage* next = page->GetNextPage();
  if (!next) return;
  page->ShowWindow(SW_HIDE);
  g_pCurrentPage = next;
  EnableButton(IDC_WIZ_BACK, !next->IsFirstPage());
  EnableButton(IDC_WIZ_NEXT, TRUE);
  if (next->IsLastPage()) SetNextCaption(IDS_FINISH);
  next->OnEnterPage(m_pProfile);
  next->ShowWindow(SW_SHOW);
}

void CConnectWizard::OnBackButton() {
  CWizardPage* page = g_pCurrentPage;
  if (page && page->GetPrevPage()) {
    page->ShowWindow(SW_HIDE);
    page = page->GetPrevPage();
    g_pCurrentPage = page;
    page->ShowWindow(SW_SHOW);
  }
  EnableButton(IDC_WIZ_BACK, !(page && page->IsFirstPage()));
  EnableButton(IDC_WIZ_NEXT, TRUE);
  if (!page || !page->IsLastPage()) SetNextCaption(IDS_NEXT);
}

void CConnectWizard::OnCancelButton() { FadeOutAndEnd(IDCANCEL); }

LRESULT CConnectWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Alt and F10 reach the page too: the review page toggles its summary with them.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && g_pCurrentPage && g_pCurrentPage->m_hWnd)
    g_pCurrentPage->PostMessage(WM_SYSCOMMAND, wParam, lParam);
  return CWizardFrame::WindowProc(message, wParam, lParam);
}
