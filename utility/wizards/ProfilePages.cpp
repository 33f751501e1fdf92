// The save, overwrite and review pages (see ProfilePages.h).
#include "utility/wizards/ProfilePages.h"

#include "platform/base/text.h"
#include "platform/mfc/ddx.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"
#include "wlanlib/api/AdapterManager.h"

namespace {
// Bounds the name everywhere: the edit field's limit, the DDV check in DoDataExchange, and the
// SafeCopy into the record's profile name.
constexpr int kMaxProfileName = 40;
}  // namespace

CString WizardSecurityStep(const CString& templateText, DWORD securityUse) {
  // Only WEP, WPA-PSK and WPA2-PSK count as secured. Any other use, for example SECURITY_USE_NONE,
  // returns the template text with IDS_SUFFIX_NONE appended.
  bool secured =
      securityUse == SECURITY_USE_WEP || securityUse == SECURITY_USE_WPA_PSK || securityUse == SECURITY_USE_WPA2_PSK;
  return secured ? templateText : templateText + WizardString(IDS_SUFFIX_NONE);
}

// ---- save profile -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSaveProfilePage, CWizardPage)
  ON_EN_SETFOCUS(IDC_PROFILE_NAME, OnNameSetFocus)
  ON_EN_CHANGE(IDC_PROFILE_NAME, OnNameChange)
  ON_BN_CLICKED(IDC_RADIO_YES, OnYes)
  ON_BN_CLICKED(IDC_RADIO_NO, OnNo)
END_MESSAGE_MAP()

CSaveProfilePage::CSaveProfilePage(CWnd* parent) : CWizardPage(IDD_SAVE_PROFILE, parent) { m_nStep = 3; }

// The two step texts are read once from the template here. Each entry then builds the label from
// this stored text, so the " (none)" suffix never piles up across repeated visits.
BOOL CSaveProfilePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpTextField(m_name, IDC_PROFILE_NAME, kMaxProfileName, TEXT_FIELD_PLAIN);
  // A backslash is refused while typing. OnLeavePage still checks m_strName for one before the
  // name is stored.
  m_name.SetRefusedChars("\\");
  GetDlgItemText(IDC_STEP_SAVE, m_stepSave);
  GetDlgItemText(IDC_STEP_SECURITY, m_stepSecurity);
  return TRUE;
}

// Every entry resets the page to the prompt text with Yes chosen. m_bFirstFocus is set before
// SetFocus, so the EN_SETFOCUS that this SetFocus causes leaves the prompt in place with all of it
// selected.
void CSaveProfilePage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  SetDlgItemText(IDC_STEP_SECURITY, WizardSecurityStep(m_stepSecurity, p->Adv.dwSecurityUse));
  m_strName = WizardString(IDS_NAME_PROMPT);
  m_nSave = 0;
  m_name.SetWindowText(m_strName);
  CheckRadioButton(IDC_RADIO_YES, IDC_RADIO_NO, IDC_RADIO_YES);
  m_name.EnableWindow(TRUE);
  UpdateNextButton();
  m_bFirstFocus = TRUE;
  m_name.SetFocus();
  m_name.SetSel(0, -1);
}

// The first focus after entering keeps the prompt selected; a later one clears it.
void CSaveProfilePage::OnNameSetFocus() {
  if (m_bFirstFocus) {
    m_bFirstFocus = FALSE;
    return;
  }
  // A later focus clears the field only when it still holds the exact prompt. A name the user has
  // typed stays.
  CString text;
  m_name.GetWindowText(text);
  if (text == WizardString(IDS_NAME_PROMPT)) m_name.SetWindowText("");
}

// Next is enabled when No is chosen or the field holds any text. The prompt itself counts as text,
// so Next is enabled right after OnEnterPage.
void CSaveProfilePage::UpdateNextButton() {
  BOOL no = IsDlgButtonChecked(IDC_RADIO_NO) == BST_CHECKED;
  WizardEnableNext(this, no || m_name.GetWindowTextLength() > 0);
}

void CSaveProfilePage::OnYes() {
  m_name.EnableWindow(TRUE);
  UpdateNextButton();
}

// The radio is already checked as No when this click arrives, so UpdateNextButton enables Next
// before the name field is disabled.
void CSaveProfilePage::OnNo() {
  UpdateNextButton();
  m_name.EnableWindow(FALSE);
}

void CSaveProfilePage::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, IDC_RADIO_YES, m_nSave);
  DDX_Text(pDX, IDC_PROFILE_NAME, m_strName);
  DDV_MaxChars(pDX, m_strName, kMaxProfileName);
}

int CSaveProfilePage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  // UpdateData(TRUE) runs DoDataExchange. A DDV_MaxChars failure returns FALSE, and returning 1
  // keeps the wizard on this page.
  if (!UpdateData(TRUE)) return 1;  // a name over 40 characters: the exchange said so
  auto* wizard = g_pConnectionWizard;
  // No save: the record gets NULL_PROFILE_NAME, which CReviewPage::OnEnterPage matches
  // case-insensitively to show the no-profile text. The overwrite check is skipped.
  if (m_nSave == 1) {
    SafeCopy(p->Head.szProfileName, sizeof(p->Head.szProfileName), NULL_PROFILE_NAME, kMaxProfileName + 3);
    LinkTo(wizard->m_pReviewPage);
    return 0;
  }
  if (m_strName.Find('\\') >= 0) {
    WizardMessage(WizardString(IDS_BACKSLASH_REFUSED), MB_ICONINFORMATION);
    return 1;
  }
  // A prompt the user left untouched is stored as "Profile".
  if (m_strName == WizardString(IDS_NAME_PROMPT)) m_strName = "Profile";
  SafeCopy(p->Head.szProfileName, sizeof(p->Head.szProfileName), m_strName, kMaxProfileName);
  // A name the adapter manager already holds leads to the overwrite page. Without a manager, no
  // check is made and the review page follows.
  CAdapterManager* manager = WizardHost()->GetAdapterManager();
  if (manager && manager->FindProfile(m_strName) >= 0)
    LinkTo(wizard->m_pOverwritePage);
  else
    LinkTo(wizard->m_pReviewPage);
  return 0;
}

// ---- overwrite ----------------------------------------------------------------------------

COverwriteProfilePage::COverwriteProfilePage(CWnd* parent) : CWizardPage(IDD_OVERWRITE, parent) { m_nStep = 3; }

BOOL COverwriteProfilePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  GetDlgItemText(IDC_STEP_SAVE, m_stepSave);
  GetDlgItemText(IDC_STEP_SECURITY, m_stepSecurity);
  return TRUE;
}

void COverwriteProfilePage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_nOverwrite = 0;
  CheckRadioButton(IDC_RADIO_YES, IDC_RADIO_NO, IDC_RADIO_YES);
  SetDlgItemText(IDC_STEP_SECURITY, WizardSecurityStep(m_stepSecurity, p->Adv.dwSecurityUse));
}

int COverwriteProfilePage::OnLeavePage(void*) {
  // Yes goes on to the review page. No sends Next back to the save page so that another name can
  // be entered.
  m_nOverwrite = IsDlgButtonChecked(IDC_RADIO_NO) == BST_CHECKED ? 1 : 0;
  if (m_nOverwrite == 0)
    LinkTo(g_pConnectionWizard->m_pReviewPage);
  else
    SetNextPage(g_pConnectionWizard->m_pSavePage);  // the save page keeps its previous link
  return 0;
}

// ---- review -------------------------------------------------------------------------------

// One line, the label's own text, on a pale yellow box.
void CReviewPage::SetLabelHint(UINT id, const CString& text) {
  // The old hint is removed first, so each entry replaces the label's one-line hint instead of
  // adding a second one.
  m_hint.RemoveHint(id);
  CStringArray lines;
  lines.Add(text);
  m_hint.AddHint(id, lines, 0xDCFFFF, 0);
}

CReviewPage::CReviewPage(CWnd* parent) : CWizardPage(IDD_REVIEW, parent) {
  // Marks the review page as the wizard's last page. Its OnLeavePage always returns 1.
  m_bLastPage = 1;
  m_nStep = 4;
}

BOOL CReviewPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_hint.SetOwner(this);
  // The frame's background is white in all three button states, but only when the control could be
  // subclassed.
  if (m_frame.SubclassDlgItem(IDC_REVIEW_FRAME, this))
    for (UINT index :
         {CImageButton::BTNST_COLOR_BK_IN, CImageButton::BTNST_COLOR_BK_OUT, CImageButton::BTNST_COLOR_BK_FOCUS})
      m_frame.SetColor(index, WIZARD_WHITE, FALSE);
  GetDlgItemText(IDC_STEP_SAVE, m_stepSave);
  GetDlgItemText(IDC_STEP_SECURITY, m_stepSecurity);
  return TRUE;
}

CString CReviewPage::SecurityText(const _TAG_PROPERTY& p) {
  switch (p.Adv.dwSecurityUse) {
    case SECURITY_USE_WPA2_PSK: return " WPA2-PSK";
    // WPA-PSK use with authentication type 7 is still shown as WPA2-PSK.
    case SECURITY_USE_WPA_PSK: return p.Adv.Block.dwAuthenticationType == 7 ? " WPA2-PSK" : " WPA-PSK";
    case SECURITY_USE_WEP: return " WEP";
    default: return WizardString(IDS_SECURITY_DISABLED);
  }
}

void CReviewPage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_bSummaryShown = TRUE;
  m_bNoSave = FALSE;
  m_bNoSecurity = FALSE;
  // The buffer is one byte longer than the field and zero-filled, so a name that fills the whole
  // field still ends in a zero.
  char name[sizeof(p->Head.szProfileName) + 1] = {};
  SafeCopy(name, sizeof(name), p->Head.szProfileName, sizeof(p->Head.szProfileName));
  if (lstrcmpiA(name, NULL_PROFILE_NAME) == 0) {
    SetDlgItemText(IDC_REVIEW_PROFILE, WizardString(IDS_NO_PROFILE));
    SetDlgItemText(IDC_STEP_SAVE, m_stepSave + WizardString(IDS_SUFFIX_NO_SAVE));
    m_bNoSave = TRUE;
  } else {
    SetDlgItemText(IDC_REVIEW_PROFILE, name);
    SetDlgItemText(IDC_STEP_SAVE, m_stepSave);
  }
  CString shown;
  GetDlgItemText(IDC_REVIEW_PROFILE, shown);
  // The hint reads back the label's shown text, so the no-profile case hints IDS_NO_PROFILE rather
  // than NULL_PROFILE_NAME.
  SetLabelHint(IDC_REVIEW_PROFILE, shown);
  char ssid[sizeof(p->Head.szESSID) + 1] = {};
  SafeCopy(ssid, sizeof(ssid), p->Head.szESSID, sizeof(p->Head.szESSID));
  SetDlgItemText(IDC_REVIEW_SSID, ssid);
  SetLabelHint(IDC_REVIEW_SSID, ssid);
  DWORD use = p->Adv.dwSecurityUse;
  bool secured = use == SECURITY_USE_WPA2_PSK || use == SECURITY_USE_WPA_PSK || use == SECURITY_USE_WEP;
  // Uses the same three secured values as WizardSecurityStep, so m_bNoSecurity is TRUE exactly
  // when the step label gets the " (none)" suffix.
  m_bNoSecurity = !secured;
  SetDlgItemText(IDC_STEP_SECURITY, WizardSecurityStep(m_stepSecurity, use));
  SetDlgItemText(IDC_REVIEW_SECURITY, SecurityText(*p));
}

void CReviewPage::ToggleSummary() {
  m_bSummaryShown = !m_bSummaryShown;
  // Toggles every control whose id lies from IDC_REVIEW_CAPTION1 to IDC_REVIEW_SECURITY. An id
  // with no control in that range is skipped by the null check.
  for (int id = IDC_REVIEW_CAPTION1; id <= IDC_REVIEW_SECURITY; ++id)
    if (CWnd* label = GetDlgItem(id)) label->ShowWindow(m_bSummaryShown ? SW_SHOW : SW_HIDE);
  if (!m_bSummaryShown) {
    // When the summary is hidden, any open hint is closed and the page is repainted at once, so no
    // hint is left over the empty area.
    if (m_hint.GetShownId()) m_hint.HideHint(m_hint.GetShownId());
    Invalidate();
    UpdateWindow();
  }
}

BOOL CReviewPage::PreTranslateMessage(MSG* msg) {
  // Mouse moves over the page or any of its children feed the hint, but only while the summary is
  // shown. The point arrives in the child's client coordinates and is mapped to the page's client
  // coordinates before tracking.
  if (msg->message == WM_MOUSEMOVE && m_bSummaryShown && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    POINT p{(SHORT)LOWORD(msg->lParam), (SHORT)HIWORD(msg->lParam)};
    ::MapWindowPoints(msg->hwnd, m_hWnd, &p, 1);
    m_hint.TrackMouse(CPoint(p.x, p.y));
  }
  // The frame posts Alt and F10 here: they hide or show the summary.
  if (msg->hwnd == m_hWnd && msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_KEYMENU) {
    ToggleSummary();
    return TRUE;
  }
  // Every other message goes through the base page's handling.
  return CWizardPage::PreTranslateMessage(msg);
}
