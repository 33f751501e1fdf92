// CWizardPage (see WizardPage.h).
#include "utility/wizards/WizardPage.h"

#include "platform/mfc/cdc.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"

BEGIN_MESSAGE_MAP(CWizardPage, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
// The step list: numbers 1244-1247 beside texts 1226-1229.
constexpr int kStepNumber = 1244, kStepText = 1226;
constexpr COLORREF kCurrentStep = 0xFF0000;  // blue
constexpr COLORREF kOtherStep = 0xDCDCDC;    // grey
int StepOf(int id) {
  if (id >= kStepNumber && id < kStepNumber + 4) return id - kStepNumber + 1;
  if (id >= kStepText && id < kStepText + 4) return id - kStepText + 1;
  return 0;
}
}  // namespace

CWizardPage::CWizardPage(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

CString CWizardPage::GetTitle() { return WizardString(IDS_WIZARD_TITLE); }

void CWizardPage::LinkTo(CWizardPage* page) {
  m_pNextPage = page;
  if (page) page->m_pPrevPage = this;
}

BOOL CWizardPage::CreatePage(CWnd* frame) {
  if (!Create(m_nIDTemplate, frame)) return FALSE;
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CWizardPage::OnInitDialog() {
  CDialog::OnInitDialog();
  GetClientRect(&m_rcClient);
  m_white.CreateSolidBrush(WIZARD_WHITE);
  if (m_nStep) {
    // Bold Arial at 1.11 times the labels' own height.
    LOGFONTA lf{};
    if (CWnd* label = GetDlgItem(kStepText))
      if (CFont* font = label->GetFont()) font->GetLogFont(&lf);
    lf.lfHeight = (LONG)(lf.lfHeight * 1.11);
    lf.lfWeight = FW_BOLD;
    lstrcpynA(lf.lfFaceName, "Arial", sizeof(lf.lfFaceName));
    m_stepFont.CreateFontIndirect(&lf);
    for (int i = 0; i < 4; ++i)
      for (int id : {kStepNumber + i, kStepText + i})
        if (CWnd* label = GetDlgItem(id)) label->SetFont(&m_stepFont);
  }
  return TRUE;
}

void CWizardPage::SetUpTextField(CCharFilterEdit& edit, int id, int limit, TEXT_FIELD_KIND kind, const char* allowed) {
  edit.SubclassDlgItem(id, this);
  edit.SetAllowedChars(allowed ? allowed : WizardPrintableChars());
  if (kind == TEXT_FIELD_KEY) edit.SetKeepMask(1);
  edit.LimitText(limit);
  DWORD language = WizardHost()->GetUiLanguage();
  if (language == UI_LANGUAGE_JAPANESE) {
    LOGFONTA lf{};
    HFONT ui = WizardHost()->GetUiFont();
    if (ui && ::GetObjectA(ui, sizeof(lf), &lf) == sizeof(lf)) {
      lf.lfHeight = -12;
      if (!m_textFont.m_hObject) m_textFont.CreateFontIndirect(&lf);
      edit.SetFont(&m_textFont);
    }
  } else if (language == UI_LANGUAGE_NONE) {
    ::MessageBeep(0xFFFFFFFF);
  }
}

HBRUSH CWizardPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX) return (HBRUSH)Default();
  dc->SetBkColor(WIZARD_WHITE);
  int step = wnd && m_nStep ? StepOf(wnd->GetDlgCtrlID()) : 0;
  if (step) dc->SetTextColor(step == m_nStep ? kCurrentStep : kOtherStep);
  return (HBRUSH)m_white.m_hObject;
}

void CWizardPage::DoDataExchange(CDataExchange*) {}

BOOL CWizardPage::OnEraseBkgnd(CDC* dc) {
  dc->FillSolidRect(&m_rcClient, WIZARD_WHITE);
  return TRUE;
}
