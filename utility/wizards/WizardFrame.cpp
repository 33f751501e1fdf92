// CWizardFrame (see WizardFrame.h).
#include "utility/wizards/WizardFrame.h"

#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardPage.h"

BEGIN_MESSAGE_MAP(CWizardFrame, CDialog)
  ON_BN_CLICKED(IDC_WIZ_BACK, OnBackButton)
  ON_BN_CLICKED(IDC_WIZ_NEXT, OnNextButton)
END_MESSAGE_MAP()

CWizardFrame::CWizardFrame(CWnd* parent) : CDialog(IDD_WIZARD_FRAME, parent) {}

INT_PTR CWizardFrame::DoModal() {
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

int CWizardFrame::RunModalLoop() {
  m_bModal = true;
  m_bEnded = false;
  MSG msg{};
  MSG last{};
  while (m_hWnd && !m_bEnded) {
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      OnLoopIdle(last);
      last = MSG{};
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

void CWizardFrame::FadeOutAndEnd(int result) {
  ::AnimateWindow(m_hWnd, 200, AW_BLEND | AW_HIDE);
  EndDialog(result);
}

BOOL CWizardFrame::FinishIfLast() {
  CString caption;
  GetDlgItemText(IDC_WIZ_NEXT, caption);
  if (caption != WizardString(IDS_FINISH)) return FALSE;
  FadeOutAndEnd(IDOK);
  return TRUE;
}

BOOL CWizardFrame::LeavePage(CWizardPage* page, void* context) {
  if (!page || page->OnLeavePage(context) != 0) return FALSE;
  return m_hWnd && !m_bEnded;
}

void CWizardFrame::SetNextCaption(UINT stringId) { SetDlgItemText(IDC_WIZ_NEXT, WizardString(stringId)); }

void CWizardFrame::EnableButton(int id, BOOL enable) {
  if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}
