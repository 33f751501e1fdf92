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

BEGIN_MESSAGE_MAP(CConnectWizard, CDialog)
  ON_BN_CLICKED(IDC_WIZ_BACK, OnBackButton)
  ON_BN_CLICKED(IDC_WIZ_NEXT, OnNextButton)
  ON_BN_CLICKED(IDCANCEL, OnCancelButton)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CConnectWizard::CConnectWizard(CWnd* parent, _TAG_PROPERTY* profile)
    : CDialog(IDD_WIZARD_FRAME, parent),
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
  CWizardPage* pages[] = {m_pSelectPage, m_pHiddenPage,  m_pWpaPskPage, m_pWepMethodPage,  m_pWepPassphrasePage,
                          m_pWepHexKeyPage, m_pSavePage, m_pReviewPage, m_pOverwritePage};
  for (CWizardPage* page : pages) page->CreatePage(this);
  g_pCurrentPage = m_pSelectPage;
  m_pSelectPage->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_WIZ_BACK)->EnableWindow(FALSE);
  return TRUE;
}

INT_PTR CConnectWizard::DoModal() {
  HWND owner = m_pParentWnd ? ::GetAncestor(m_pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  if (!CreateFromTemplate(m_nIDTemplate, owner, true)) {
    if (enableOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  int result = RunModalLoop();
  if (m_hWnd) ShowWindow(SW_HIDE);
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  DestroyWindow();
  return result;
}

// The framework's modal loop without the show on first idle: the frame appears when the
// loop goes idle right after timer 18.
int CConnectWizard::RunModalLoop() {
  m_bModal = true;
  m_bEnded = false;
  MSG msg{};
  MSG last{};
  while (m_hWnd && !m_bEnded) {
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (last.message == WM_TIMER && last.wParam == WIZARD_SHOW_TIMER && last.hwnd == m_hWnd) {
        ::AnimateWindow(m_hWnd, 200, AW_CENTER);
        RedrawWindow();
        m_pSelectPage->Invalidate();
        m_pSelectPage->UpdateWindow();
        KillTimer(WIZARD_SHOW_TIMER);
        last = MSG{};
      }
      if (m_pParentWnd) m_pParentWnd->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
      if (m_bEnded) break;
    }
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    last = msg;
    if (!CWnd::WalkPreTranslateTree(m_hWnd, &msg) && !(AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg))) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_bModal = false;
  return m_nModalResult;
}

void CConnectWizard::OnTimer(UINT_PTR) {}

void CConnectWizard::FadeOutAndEnd(int result) {
  ::AnimateWindow(m_hWnd, 200, AW_BLEND | AW_HIDE);
  EndDialog(result);
}

void CConnectWizard::OnNextButton() {
  CString caption;
  GetDlgItemText(IDC_WIZ_NEXT, caption);
  if (caption == WizardString(IDS_FINISH)) {
    // The review page is current and never agrees to be left: Finish ends here.
    FadeOutAndEnd(IDOK);
    return;
  }
  CWizardPage* page = g_pCurrentPage;
  if (!page || page->OnLeavePage(m_pProfile) != 0) return;
  // The main window may have ended the wizard while the page ran a dialog.
  if (!m_hWnd || m_bEnded) return;
  // Every page but the review page links its next page before agreeing to be left; without
  // a link the page keeps showing rather than leaving an empty frame.
  CWizardPage* next = page->GetNextPage();
  if (!next) return;
  page->ShowWindow(SW_HIDE);
  g_pCurrentPage = next;
  GetDlgItem(IDC_WIZ_BACK)->EnableWindow(TRUE);
  GetDlgItem(IDC_WIZ_NEXT)->EnableWindow(TRUE);
  if (next->IsFirstPage()) GetDlgItem(IDC_WIZ_BACK)->EnableWindow(FALSE);
  if (next->IsLastPage()) SetDlgItemText(IDC_WIZ_NEXT, WizardString(IDS_FINISH));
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
  GetDlgItem(IDC_WIZ_BACK)->EnableWindow(TRUE);
  GetDlgItem(IDC_WIZ_NEXT)->EnableWindow(TRUE);
  if (page && page->IsFirstPage()) GetDlgItem(IDC_WIZ_BACK)->EnableWindow(FALSE);
  if (!page || !page->IsLastPage()) SetDlgItemText(IDC_WIZ_NEXT, WizardString(IDS_NEXT));
}

void CConnectWizard::OnCancelButton() { FadeOutAndEnd(IDCANCEL); }

LRESULT CConnectWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Alt and F10 reach the page too: the review page toggles its summary with them.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && g_pCurrentPage && g_pCurrentPage->m_hWnd)
    g_pCurrentPage->PostMessage(WM_SYSCOMMAND, wParam, lParam);
  return CDialog::WindowProc(message, wParam, lParam);
}
