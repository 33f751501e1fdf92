// CWizardFrame (see WizardFrame.h).
#include "utility/wizards/WizardFrame.h"

#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardPage.h"

// Back and Next go to pure virtuals, so each frame decides how its pages move.
BEGIN_MESSAGE_MAP(CWizardFrame, CDialog)
  ON_BN_CLICKED(IDC_WIZ_BACK, OnBackButton)
  ON_BN_CLICKED(IDC_WIZ_NEXT, OnNextButton)
END_MESSAGE_MAP()

CWizardFrame::CWizardFrame(CWnd* parent) : CDialog(IDD_WIZARD_FRAME, parent) {}

// Hands the idle hook the last message, then clears it, so an idle with no message in between sees
// an empty MSG.
void CWizardFrame::OnModalIdle(DWORD) {
  OnLoopIdle(m_lastMessage);
  m_lastMessage = MSG{};
}

// Only records the message for the next idle call.
BOOL CWizardFrame::OnModalMessage(MSG* msg) {
  m_lastMessage = *msg;
  return FALSE;
}

// Blends the window out over 200 ms before ending, so the fade is seen.
void CWizardFrame::FadeOutAndEnd(int result) {
  ::AnimateWindow(m_hWnd, 200, AW_BLEND | AW_HIDE);
  EndDialog(result);
}

// The visible caption is the state: a frame makes Next finish just by setting it to the IDS_FINISH
// text.
BOOL CWizardFrame::FinishIfLast() {
  CString caption;
  GetDlgItemText(IDC_WIZ_NEXT, caption);
  if (caption != WizardString(IDS_FINISH)) return FALSE;
  FadeOutAndEnd(IDOK);
  return TRUE;
}

BOOL CWizardFrame::LeavePage(CWizardPage* page, void* context) {
  // Any nonzero answer from the page means it refuses to be left.
  if (!page || page->OnLeavePage(context) != 0) return FALSE;
  return m_hWnd && !m_bEnded;
}

void CWizardFrame::SetNextCaption(UINT stringId) { SetDlgItemText(IDC_WIZ_NEXT, WizardString(stringId)); }

void CWizardFrame::EnableButton(int id, BOOL enable) {
  if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}
