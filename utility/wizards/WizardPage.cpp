// CWizardPage (see WizardPage.h).
#include "utility/wizards/WizardPage.h"

#include "platform/mfc/cdc.h"
#include "utility/common/PrintableAscii.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"

// Both handlers paint the page white behind its controls.
BEGIN_MESSAGE_MAP(CWizardPage, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
// The step list: numbers 1244-1247 beside texts 1226-1229.
constexpr int kStepNumber = 1244, kStepText = 1226;
constexpr COLORREF kCurrentStep = 0xFF0000;  // blue
constexpr COLORREF kOtherStep = 0xDCDCDC;    // grey
// The step column in dialog units: the banner sits above its list, the corner picture at its
// bottom right.
constexpr int kStepColumnLeft = 8, kStepColumnRight = 92, kBannerTop = 4, kCornerBottom = 158;
// Maps a step-list control to its step. For example, number 1246 and text 1228 both give 3, and
// any other id gives 0.
int StepOf(int id) {
  if (id >= kStepNumber && id < kStepNumber + 4) return id - kStepNumber + 1;
  if (id >= kStepText && id < kStepText + 4) return id - kStepText + 1;
  return 0;
}
}  // namespace

CWizardPage::CWizardPage(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

// The setup pages give their own titles instead.
CString CWizardPage::GetTitle() { return WizardString(IDS_WIZARD_TITLE); }

// Old links are not undone: the page's former previous page, or this page's former next, keeps
// pointing here.
void CWizardPage::LinkTo(CWizardPage* page) {
  m_pNextPage = page;
  if (page) page->m_pPrevPage = this;
}

// The page is a modeless child made from its template. FALSE leaves it without a window.
BOOL CWizardPage::CreatePage(CWnd* frame) {
  if (!Create(m_nIDTemplate, frame)) return FALSE;
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  // Puts the page at the frame's client origin, keeping its template size.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CWizardPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // The rectangle is taken once, so OnEraseBkgnd fills the size the page had at creation.
  GetClientRect(&m_rcClient);
  m_white.CreateSolidBrush(WIZARD_WHITE);
  if (m_nStep) {
    // Bold Arial at 1.11 times the labels' own height.
    LOGFONTA lf{};
    if (CWnd* label = GetDlgItem(kStepText))
      if (CFont* font = label->GetFont()) font->GetLogFont(&lf);
    // The size is truncated toward zero: -13 becomes -14.43, then -14. Without the label or its
    // font, lf stays zeroed and the height stays 0, the default.
    lf.lfHeight = (LONG)(lf.lfHeight * 1.11);
    lf.lfWeight = FW_BOLD;
    lstrcpynA(lf.lfFaceName, "Arial", sizeof(lf.lfFaceName));
    // One font serves all eight labels. As a member it lives as long as the page, which the labels
    // need.
    m_stepFont.CreateFontIndirect(&lf);
    for (int i = 0; i < 4; ++i)
      for (int id : {kStepNumber + i, kStepText + i})
        if (CWnd* label = GetDlgItem(id)) label->SetFont(&m_stepFont);
    m_banner.LoadBitmap(IDB_WIZARD_BANNER);
    m_corner.LoadBitmap(IDB_WIZARD_CORNER);
    m_check.LoadBitmap(IDB_WIZARD_CHECK);
  }
  return TRUE;
}

void CWizardPage::SetUpTextField(CCharFilterEdit& edit, int id, int limit, TEXT_FIELD_KIND kind, const char* allowed) {
  // Subclasses first so the filter wraps the template's own edit control.
  edit.SubclassDlgItem(id, this);
  edit.SetAllowedChars(allowed ? allowed : PrintableAscii());
  if (kind == TEXT_FIELD_KEY) edit.SetKeepMask(1);
  edit.LimitText(limit);
  DWORD language = WizardHost()->GetUiLanguage();
  if (language == UI_LANGUAGE_JAPANESE) {
    LOGFONTA lf{};
    HFONT ui = WizardHost()->GetUiFont();
    // Only a complete LOGFONT is used. With no UI font, the field keeps the template's font.
    if (ui && ::GetObjectA(ui, sizeof(lf), &lf) == sizeof(lf)) {
      lf.lfHeight = -12;
      // Created once per page and shared by later fields, which also get height -12.
      if (!m_textFont.m_hObject) m_textFont.CreateFontIndirect(&lf);
      edit.SetFont(&m_textFont);
    }
  } else if (language == UI_LANGUAGE_NONE) {
    ::MessageBeep(0xFFFFFFFF);
  }
}

HBRUSH CWizardPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Edits and list boxes keep the system colours and brush.
  if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX) return (HBRUSH)Default();
  dc->SetBkColor(WIZARD_WHITE);
  int step = wnd && m_nStep ? StepOf(wnd->GetDlgCtrlID()) : 0;
  if (step) dc->SetTextColor(step == m_nStep ? kCurrentStep : kOtherStep);
  return (HBRUSH)m_white.m_hObject;
}

void CWizardPage::DoDataExchange(CDataExchange*) {}

// TRUE tells Windows the background is already erased.
BOOL CWizardPage::OnEraseBkgnd(CDC* dc) {
  dc->FillSolidRect(&m_rcClient, WIZARD_WHITE);
  if (m_nStep) DrawPictures(dc);
  return TRUE;
}

void CWizardPage::DrawPictures(CDC* dc) {
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return;
  // Places in dialog units, so the pictures keep to the step column under any font.
  auto blit = [&](CBitmap& bitmap, int x, int y, bool fromRight, bool fromBottom) {
    BITMAP bm{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&bm)) return;
    CRect at(x, y, x, y);
    MapDialogRect(&at);
    int left = fromRight ? at.left - (int)bm.bmWidth : at.left;
    int top = fromBottom ? at.top - (int)bm.bmHeight : at.top;
    // The old bitmap is put back after each copy, because a bitmap can be selected into only one
    // DC at a time.
    HGDIOBJ old = mem.SelectObject((HGDIOBJ)(HBITMAP)bitmap);
    dc->BitBlt(left, top, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  };
  blit(m_banner, kStepColumnLeft, kBannerTop, false, false);
  blit(m_corner, kStepColumnRight, kCornerBottom, true, true);
  // Checks mark the steps before the page's own: step 3 gets checks beside numbers 1244 and 1245.
  for (int step = 1; step < m_nStep && step <= 4; ++step)
    if (CWnd* number = GetDlgItem(kStepNumber + step - 1)) {
      CRect r;
      number->GetWindowRect(&r);
      ScreenToClient(&r);
      BITMAP bm{};
      // A missing check picture skips the mark and leaves the number.
      if (!m_check.GetSafeHandle() || !m_check.GetBitmap(&bm)) continue;
      HGDIOBJ old = mem.SelectObject((HGDIOBJ)(HBITMAP)m_check);
      // Left of the step's number, centred on its line.
      dc->BitBlt(r.left - (int)bm.bmWidth - 1, r.top + (r.Height() - (int)bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight,
                 &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
    }
}
