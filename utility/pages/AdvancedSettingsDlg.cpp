// The Advanced dialog (see AdvancedSettingsDlg.h).
#include "utility/pages/AdvancedSettingsDlg.h"

#include "utility/common/UtilityGlobals.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SettingsStrings.h"

namespace {
const int kThresholdMin = 256;
const int kThresholdOff = 2346;
const int kBandBoxes[] = {IDC_ADV_54A, IDC_ADV_108A, IDC_ADV_11B, IDC_ADV_54G, IDC_ADV_108G, IDC_ADV_MIMO};
const int kThresholdControls[] = {
    IDC_ADV_FRAG, IDC_ADV_RTS, IDC_ADV_FRAG_LABEL, IDC_ADV_RTS_LABEL, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019};
}  // namespace

BEGIN_MESSAGE_MAP(CAdvancedSettingsDlg, CAnimatedDialog)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(IDC_ADV_USE_DEFAULT, ClickUseDefault)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_ADV_54A, IDC_ADV_54G, OnBandBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_ADV_108G, IDC_ADV_108G, OnBandBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_ADV_MIMO, IDC_ADV_MIMO, OnBandBox)
  ON_BN_CLICKED(IDC_ADV_EXTENDED, OnExtendedRange)
END_MESSAGE_MAP()

CAdvancedSettingsDlg::CAdvancedSettingsDlg(CSettingsPage* page)
    : CAnimatedDialog(IDD_ADVANCED_SETTINGS, page), m_pPage(page) {}

DWORD CAdvancedSettingsDlg::MacTypeFromBoxes(BOOL b11, BOOL g54, BOOL a54, BOOL a108, BOOL extended, BOOL mimo) {
  return (b11 ? 0x4u : 0) | (g54 ? 0x8u : 0) | (a54 ? 0x1u : 0) | (a108 ? 0x2u : 0) | (extended ? 0x80000000u : 0) |
         (mimo ? 0x2000u : 0);
}

DWORD CAdvancedSettingsDlg::CorrectAdHocBand(DWORD band, BOOL b11, BOOL g54, BOOL a54, BOOL a108) {
  bool lost = (band == 2 && !a108) || (band == 1 && !a54) || (band == 3 && !g54) || (band == 0 && !b11);
  if (!lost) return band;
  return a108 ? 2 : a54 ? 1 : 0;
}

void CAdvancedSettingsDlg::Enable(int id, BOOL enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CAdvancedSettingsDlg::FillList(CComboBox& list, UINT firstId, int count) {
  list.ResetContent();
  for (int i = 0; i < count; ++i) list.AddString(PageString(firstId + (UINT)i));
}

void CAdvancedSettingsDlg::EnableThresholds(BOOL enable) {
  for (int id : kThresholdControls) Enable(id, enable);
}

// A user who is not an administrator never changes the thresholds, whatever refilled them.
void CAdvancedSettingsDlg::ApplyAdminRule() {
  if (g_bIsAdmin) return;
  EnableThresholds(FALSE);
  Enable(IDC_ADV_EXTENDED, FALSE);
}

CString CAdvancedSettingsDlg::MainTitle() const {
  return m_pPage->Host() ? m_pPage->Host()->GetUtilityTitle() : CString();
}

BOOL CAdvancedSettingsDlg::OnInitDialog() {
  CAnimatedDialog::OnInitDialog();
  if (!GetDlgItem(IDC_ADV_MIMO)) {
    m_bOldTemplate = TRUE;
    CString title = MainTitle();
    MessageBox(PageString(IDS_OLD_RESOURCES), title, MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_cbPreamble.SubclassDlgItem(IDC_ADV_PREAMBLE, this);
  m_cbTxPower.SubclassDlgItem(IDC_ADV_TXPOWER, this);
  m_cbAuthMode.SubclassDlgItem(IDC_ADV_AUTHMODE, this);
  m_cbPowerSave.SubclassDlgItem(IDC_ADV_POWERSAVE, this);
  m_slFrag.SubclassDlgItem(IDC_ADV_FRAG, this);
  m_slRts.SubclassDlgItem(IDC_ADV_RTS, this);
  FillFrom(m_pPage->WorkingProfile());
  // The boxes this adapter family shows, where the template's layout leaves room for them.
  auto moveUp = [&](int id, int pixels) {
    CWnd* w = GetDlgItem(id);
    if (!w) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->MoveWindow(r.left, r.top - pixels, r.Width(), r.Height(), FALSE);
  };
  if (CWnd* w = GetDlgItem(IDC_ADV_EXTENDED)) w->ShowWindow(SW_HIDE);
  if (CWnd* w = GetDlgItem(IDC_ADV_MIMO)) {
    w->ShowWindow(SW_SHOW);
    w->SetWindowText(PageString(IDS_MIMO_TITLE));
  }
  moveUp(IDC_ADV_54G, 13);
  moveUp(IDC_ADV_MIMO, 18);
  moveUp(IDC_ADV_11B, 15);
  for (int id : {IDC_ADV_11B, IDC_ADV_54A, IDC_ADV_108A, IDC_ADV_108G})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  // Power saving is kept in the record but never offered here; the threshold states stay
  // behind their slider values as storage.
  for (int id : {IDC_ADV_POWERSAVE, IDC_ADV_POWERSAVE_LABEL, IDC_ADV_FRAG_STATE, IDC_ADV_RTS_STATE})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  ApplyAdminRule();
  return TRUE;
}

void CAdvancedSettingsDlg::FillFrom(const _TAG_PROPERTY& p) {
  const _ADVANCED_BLOCK& adv = p.Adv.Block;
  int bandType = m_pPage->GetBandType();
  // 1. Lists and sliders.
  FillList(m_cbTxPower, IDS_TXPOWER_FIRST, 5);
  FillList(m_cbPreamble, IDS_PREAMBLE_FIRST, 2);
  FillList(m_cbPowerSave, IDS_POWERSAVE_FIRST, 3);
  FillList(m_cbAuthMode, IDS_AUTHMODE_FIRST, 2);
  for (CSliderCtrl* s : {&m_slFrag, &m_slRts}) {
    s->SetRange(kThresholdMin, kThresholdOff);
    s->SetTicFreq(110);
  }
  m_slFrag.SetPageSize(110);
  m_slRts.SetPageSize(55);
  SetDlgItemText(IDC_ADV_FRAG_VALUE, "2346");
  SetDlgItemText(IDC_ADV_RTS_VALUE, "2346");
  SetDlgItemText(IDC_ADV_FRAG_STATE, PageString(IDS_THRESHOLD_OFF));
  SetDlgItemText(IDC_ADV_RTS_STATE, PageString(IDS_THRESHOLD_OFF));
  // 2. Which bands can be chosen.
  bool adHoc = p.Head.wNetworkType == 0;
  if (adHoc) {
    for (int id : {IDC_ADV_MODE_GROUP, IDC_ADV_54A, IDC_ADV_108A, IDC_ADV_11B, IDC_ADV_54G, IDC_ADV_EXTENDED,
                   IDC_ADV_MIMO, IDC_ADV_POWERSAVE_LABEL, IDC_ADV_POWERSAVE})
      Enable(id, FALSE);
  } else if (g_pAdapterManager) {
    const CHANNEL_SET_RECORD& set = g_pAdapterManager->GetChannelSet();
    Enable(IDC_ADV_11B, set.dwCount[2] != 0);
    Enable(IDC_ADV_54G, set.dwCount[2] != 0);
    Enable(IDC_ADV_54A, bandType == 6 && set.dwCount[0] != 0);
    Enable(IDC_ADV_108A, bandType == 6 && set.dwCount[1] != 0);
  }
  // 3. The lists' selections by the record's values.
  m_cbPowerSave.SetCurSel(adv.dwPowerSave == 1 ? 1 : adv.dwPowerSave == 2 ? 2 : 0);
  m_cbPreamble.SetCurSel(adv.dwPreamble == 1 ? 1 : 0);
  m_cbTxPower.SetCurSel(adv.dwTxPower >= 1 && adv.dwTxPower <= 4 ? (int)adv.dwTxPower : 0);
  m_cbAuthMode.SetCurSel(adv.dwWepAuthenMode == 1 ? 1 : 0);
  Enable(IDC_ADV_POWERSAVE_LABEL, FALSE);
  Enable(IDC_ADV_POWERSAVE, FALSE);
  // 4. Band boxes.
  CheckDlgButton(IDC_ADV_54A, (adv.dwMacType & 0x1) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADV_108A, (adv.dwMacType & 0x2) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADV_54G, (adv.dwMacType & 0x8) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADV_11B, (adv.dwMacType & 0x4) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADV_MIMO, (adv.dwMacType & 0x2000) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADV_EXTENDED, (adv.dwMacType & 0x80000000) ? BST_CHECKED : BST_UNCHECKED);
  // 5. Extended range runs with fixed thresholds.
  if (adv.dwMacType & 0x80000000) {
    for (int id : {IDC_ADV_108A, IDC_ADV_108G, IDC_ADV_54G, IDC_ADV_11B}) Enable(id, FALSE);
    EnableThresholds(FALSE);
  } else if (!adHoc) {
    Enable(IDC_ADV_108A, TRUE);
    Enable(IDC_ADV_108G, TRUE);
    EnableThresholds(TRUE);
  }
  // 6. Thresholds.
  m_slFrag.SetPos((int)p.Head.dwFragThreshold);
  m_slRts.SetPos((int)p.Head.dwRTSThreshold);
  UpdateSliderTexts();
  // 7. 11b is never offered: OK always clears its bit.
  CheckDlgButton(IDC_ADV_11B, BST_UNCHECKED);
  if (CWnd* w = GetDlgItem(IDC_ADV_11B)) w->ShowWindow(SW_HIDE);
  ApplyAdminRule();
}

void CAdvancedSettingsDlg::UpdateSliderTexts() {
  struct {
    CSliderCtrl* slider;
    int value, state;
  } rows[] = {{&m_slFrag, IDC_ADV_FRAG_VALUE, IDC_ADV_FRAG_STATE}, {&m_slRts, IDC_ADV_RTS_VALUE, IDC_ADV_RTS_STATE}};
  for (auto& row : rows) {
    int pos = row.slider->GetPos();
    CString text;
    text.Format("%d", pos);
    SetDlgItemText(row.value, text);
    SetDlgItemText(row.state, PageString(pos == kThresholdOff ? IDS_THRESHOLD_OFF : IDS_THRESHOLD_ON));
  }
}

void CAdvancedSettingsDlg::OnHScroll(UINT, UINT, CScrollBar*) { UpdateSliderTexts(); }

BOOL CAdvancedSettingsDlg::AnyBandChecked() const {
  for (int id : kBandBoxes)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return TRUE;
  return FALSE;
}

BOOL CAdvancedSettingsDlg::AnyBandBoxEnabled() const {
  for (int id : kBandBoxes) {
    CWnd* w = GetDlgItem(id);
    if (w && w->IsWindowVisible() && w->IsWindowEnabled()) return TRUE;
  }
  return FALSE;
}

void CAdvancedSettingsDlg::OnBandBox(UINT id) {
  if (AnyBandChecked()) return;
  CheckDlgButton((int)id, BST_CHECKED);
  CString title = MainTitle();
  MessageBox(PageString(IDS_ONE_BAND), title, MB_ICONINFORMATION);
}

void CAdvancedSettingsDlg::OnExtendedRange() {
  BOOL extended = IsDlgButtonChecked(IDC_ADV_EXTENDED) == BST_CHECKED;
  for (int id : {IDC_ADV_108A, IDC_ADV_108G, IDC_ADV_54G}) Enable(id, !extended);
  EnableThresholds(!extended);
  ApplyAdminRule();
}

void CAdvancedSettingsDlg::Toggle(int id) {
  CWnd* w = GetDlgItem(id);
  if (!w || !w->IsWindowVisible() || !w->IsWindowEnabled()) return;
  CheckDlgButton(id, IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  if (id == IDC_ADV_EXTENDED)
    OnExtendedRange();
  else
    OnBandBox((UINT)id);
}

void CAdvancedSettingsDlg::ClickUseDefault() {
  if (!g_pAdapterManager) return;
  _TAG_PROPERTY defaults = m_pPage->WorkingProfile();
  g_pAdapterManager->InitDefaultProfile(&defaults, m_pPage->GetBandType());
  defaults.Head.wNetworkType = m_pPage->WorkingProfile().Head.wNetworkType;
  FillFrom(defaults);
}

void CAdvancedSettingsDlg::OnOK() {
  if (m_bOldTemplate) return;
  // No infrastructure profile may leave without a band.
  if (AnyBandBoxEnabled() && !AnyBandChecked()) {
    CString title = MainTitle();
    MessageBox(PageString(IDS_ONE_BAND), title, MB_ICONINFORMATION);
    return;
  }
  _TAG_PROPERTY& p = m_pPage->WorkingProfile();
  _ADVANCED_BLOCK& adv = p.Adv.Block;
  BOOL b11 = IsDlgButtonChecked(IDC_ADV_11B) == BST_CHECKED;
  BOOL g54 = IsDlgButtonChecked(IDC_ADV_54G) == BST_CHECKED;
  BOOL a54 = IsDlgButtonChecked(IDC_ADV_54A) == BST_CHECKED;
  BOOL a108 = IsDlgButtonChecked(IDC_ADV_108A) == BST_CHECKED;
  BOOL extended = IsDlgButtonChecked(IDC_ADV_EXTENDED) == BST_CHECKED;
  BOOL mimo = IsDlgButtonChecked(IDC_ADV_MIMO) == BST_CHECKED;
  adv.dwMacType = MacTypeFromBoxes(b11, g54, a54, a108, extended, mimo);
  adv.dwAdHocBand = CorrectAdHocBand(adv.dwAdHocBand, b11, g54, a54, a108);
  if (m_cbPowerSave.GetCurSel() >= 0) adv.dwPowerSave = (DWORD)m_cbPowerSave.GetCurSel();
  if (m_cbTxPower.GetCurSel() >= 0) adv.dwTxPower = (DWORD)m_cbTxPower.GetCurSel();
  if (m_cbPreamble.GetCurSel() >= 0) adv.dwPreamble = (DWORD)m_cbPreamble.GetCurSel();
  if (m_cbAuthMode.GetCurSel() >= 0) adv.dwWepAuthenMode = (DWORD)m_cbAuthMode.GetCurSel();
  p.Head.dwFragThreshold = (DWORD)m_slFrag.GetPos();
  p.Head.dwRTSThreshold = (DWORD)m_slRts.GetPos();
  FadeOutAndEnd(IDOK);
}

void CAdvancedSettingsDlg::OnCancel() {
  if (m_bOldTemplate) {
    EndDialog(IDCANCEL);
    return;
  }
  FadeOutAndEnd(IDCANCEL);
}

void CAdvancedSettingsDlg::DropDownList(int id) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  if (!list || !list->IsWindowEnabled()) return;
  list->SetFocus();
  list->ShowDropDown(TRUE);
}

void CAdvancedSettingsDlg::FocusSlider(int id) {
  CWnd* w = GetDlgItem(id);
  if (w && w->IsWindowEnabled()) w->SetFocus();
}
