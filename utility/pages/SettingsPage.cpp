// The Settings page: creation, showing and collecting a profile, enabling and masking (see
// SettingsPage.h).
#include "utility/pages/SettingsPage.h"

#include <cstring>

#include "utility/common/PrintableAscii.h"
#include "utility/common/UiLanguage.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/pages/PageLogo.h"
#include "utility/pages/SettingsStrings.h"

namespace {
// Characters the key edits accept: hex digits in both cases.
const char kHexDigits[] = "0123456789abcdefABCDEF";
// Glyph bitmaps (picture, mask) of the two network-type radios and the security frame.
enum {
  // Picture and mask pairs that CreateGlyph loads in OnInitDialog.
  IDB_INFRA_GLYPH = 204,
  IDB_INFRA_MASK = 205,
  IDB_ADHOC_GLYPH = 202,
  IDB_ADHOC_MASK = 203,
  IDB_SECURITY_GLYPH = 200,
  IDB_SECURITY_MASK = 201
};
// Background of the WPA hint; its text colour is passed beside it in OnInitDialog.
const COLORREF kHintBackground = 0x00DCFFFF;
}  // namespace

// Several notifications share a handler: the three security radios all go to OnSecurityClick, and
// the key-size combo's close-up and selection change both go to OnKeySizeCloseUp.
BEGIN_MESSAGE_MAP(CSettingsPage, CSkinDialog)
  ON_WM_PAINT()
  ON_CBN_SELCHANGE(IDC_ADAPTER_COMBO, OnAdapterChoice)
  ON_CBN_SELCHANGE(IDC_PROFILE_COMBO, OnProfileSelChange)
  ON_CBN_EDITCHANGE(IDC_PROFILE_COMBO, OnProfileNameEdit)
  ON_BN_CLICKED(IDC_SAVE_PROFILE, ClickSaveProfile)
  ON_BN_CLICKED(IDC_DELETE_PROFILE, ClickDeleteProfile)
  ON_CBN_SELCHANGE(IDC_SSID_COMBO, OnSsidSelChange)
  ON_CBN_EDITCHANGE(IDC_SSID_COMBO, OnEditMarksDirty)
  ON_BN_CLICKED(IDC_ADVANCED, ClickAdvancedSettings)
  ON_BN_CLICKED(IDC_INFRASTRUCTURE, OnInfrastructureClick)
  ON_BN_CLICKED(IDC_ADHOC, OnAdHocClick)
  ON_BN_CLICKED(IDC_INITIATE_ADHOC, ClickInitiateAdHoc)
  ON_BN_CLICKED(IDC_SECURITY_DISABLED, OnSecurityClick)
  ON_BN_CLICKED(IDC_SECURITY_WEP, OnSecurityClick)
  ON_BN_CLICKED(IDC_SECURITY_WPA, OnSecurityClick)
  ON_CBN_SELCHANGE(IDC_WPA_TYPE, OnWpaTypeChange)
  ON_EN_CHANGE(IDC_WPA_PASSPHRASE, OnEditMarksDirty)
  ON_BN_CLICKED(IDC_KEY_MODE_PASSPHRASE, OnKeyModeClick)
  ON_BN_CLICKED(IDC_KEY_MODE_MANUAL, OnKeyModeClick)
  ON_EN_CHANGE(IDC_WEP_PASSPHRASE, OnWepPassphraseChange)
  ON_CBN_CLOSEUP(IDC_KEY_SIZE, OnKeySizeCloseUp)
  ON_CBN_SELCHANGE(IDC_KEY_SIZE, OnKeySizeCloseUp)
  ON_CBN_SELCHANGE(IDC_KEY_INDEX, OnKeyIndexChange)
  ON_CBN_SELCHANGE(IDC_KEY_LENGTH, OnKeyLengthChange)
  ON_EN_CHANGE(IDC_KEY_TEXT, OnEditMarksDirty)
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(CWnd* parent, CPageHost* host) : CSkinDialog(IDD_SETTINGS_PAGE, parent), m_pHost(host) {}

CSettingsPage::~CSettingsPage() = default;

// Controls are subclassed before they are filled. m_nPushing stays raised from the list filling
// through the first PushForm, so the notifications those writes raise are not taken as edits.
// UpdateSecurityControls runs only after the counter drops again.
BOOL CSettingsPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // Without a resource module the page sounds the default beep once.
  if (m_pHost && m_pHost->GetUiLanguage() == UI_LANGUAGE_NONE) ::MessageBeep((UINT)-1);
  m_cbAdapter.SubclassDlgItem(IDC_ADAPTER_COMBO, this);
  m_cbProfile.SubclassDlgItem(IDC_PROFILE_COMBO, this);
  m_cbSsid.SubclassDlgItem(IDC_SSID_COMBO, this);
  m_btnInfrastructure.SubclassDlgItem(IDC_INFRASTRUCTURE, this);
  m_btnAdHoc.SubclassDlgItem(IDC_ADHOC, this);
  m_grpSecurity.SubclassDlgItem(IDC_SECURITY_GROUP, this);
  m_cbWpaType.SubclassDlgItem(IDC_WPA_TYPE, this);
  m_edWpaPassphrase.SubclassDlgItem(IDC_WPA_PASSPHRASE, this);
  m_edWepPassphrase.SubclassDlgItem(IDC_WEP_PASSPHRASE, this);
  m_cbKeySize.SubclassDlgItem(IDC_KEY_SIZE, this);
  m_cbKeyIndex.SubclassDlgItem(IDC_KEY_INDEX, this);
  m_edKey.SubclassDlgItem(IDC_KEY_TEXT, this);
  m_cbKeyLength.SubclassDlgItem(IDC_KEY_LENGTH, this);
  for (int i = 0; i < 4; ++i) {
    m_edKeys[i].SubclassDlgItem(IDC_HIDDEN_KEY1 + i, this);
    m_cbKeyLevels[i].SubclassDlgItem(kHiddenKeyLevelIds[i], this);
  }
  m_cbBand.SubclassDlgItem(IDC_HIDDEN_BAND, this);
  m_cbChannel.SubclassDlgItem(IDC_HIDDEN_CHANNEL, this);

  // The lists the template leaves empty.
  m_nPushing++;
  // List positions match the form's values: TKIP 0 and AES 1 for the WPA type, 64 as 0 and 128 as
  // 1 for sizes, and 0..2 for key levels.
  m_cbWpaType.AddString(PageString(IDS_WPA_TKIP));
  m_cbWpaType.AddString(PageString(IDS_WPA2_AES));
  m_cbKeySize.AddString(PageString(IDS_KEY_64));
  m_cbKeySize.AddString(PageString(IDS_KEY_128));
  for (int i = 0; i < 4; ++i) m_cbKeyIndex.AddString(PageString(IDS_KEY_1 + (UINT)i));
  m_cbKeyLength.AddString(PageString(IDS_KEY_64));
  m_cbKeyLength.AddString(PageString(IDS_KEY_128));
  m_cbKeyLength.AddString(PageString(IDS_KEY_152));
  for (auto& levels : m_cbKeyLevels) {
    levels.AddString(PageString(IDS_KEY_64));
    levels.AddString(PageString(IDS_KEY_128));
    levels.AddString(PageString(IDS_KEY_152));
  }

  // 1. The two name combos.
  m_cbProfile.EnableEditFilter();
  // The refused backslash and the 40-character limit match ValidateSettingsForm's rule and
  // ShowProfile's 40-character case.
  m_cbProfile.SetRefusedChars("\\");
  m_cbProfile.LimitText(40);
  m_cbProfile.EnableSearch(TRUE);
  // 32 matches the ESSID length that FormToProfile keeps.
  m_cbSsid.LimitText(32);
  m_cbSsid.EnableSearch(TRUE);
  // 2. Japanese texts need the interface font at 12 pixels in the secret fields and combos.
  DWORD language = m_pHost ? m_pHost->GetUiLanguage() : UI_LANGUAGE_NONE;
  const LOGFONTA* uiFont = m_pHost ? m_pHost->GetUiFont() : nullptr;
  // The font changes only when the language is Japanese and the host also supplies a font.
  if (language == UI_LANGUAGE_JAPANESE && uiFont) {
    LOGFONTA lf = *uiFont;
    lf.lfHeight = -12;
    for (CCharFilterEdit* edit :
         {&m_edWpaPassphrase, &m_edKey, &m_edWepPassphrase, &m_edKeys[0], &m_edKeys[1], &m_edKeys[2], &m_edKeys[3]})
      edit->SetFontIndirect(&lf);
    m_cbProfile.SetFontIndirect(&lf);
    m_cbSsid.SetFontIndirect(&lf);
  }
  // 3. WPA type, and the key lengths the page offers.
  m_cbWpaType.SetCurSel(0);
  // On Win9x the AES entry is removed and only TKIP remains. This is why PushForm and PullForm
  // match the type by its text, not by its position.
  if (g_pAdapterManager && g_pAdapterManager->GetOsKind() == OS_KIND_WIN9X) m_cbWpaType.DeleteString(1);
  // The visible length list keeps only 64 and 128 bits; a 152-bit level stays as PullForm
  // describes.
  m_cbKeyLength.DeleteString(2);
  // 4. Buttons and glyphs.
  EnableDelete(FALSE);
  EnableSave(FALSE);
  if (CWnd* activate = GetDlgItem(IDC_ACTIVATE)) activate->EnableWindow(FALSE);
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  m_btnInfrastructure.CreateGlyph(IDB_INFRA_GLYPH, IDB_INFRA_MASK, face, 20, 0);
  m_btnAdHoc.CreateGlyph(IDB_ADHOC_GLYPH, IDB_ADHOC_MASK, face, 20, 0);
  m_grpSecurity.CreateGlyph(IDB_SECURITY_GLYPH, IDB_SECURITY_MASK, face, 5, 0);
  // 5. What the secret fields accept.
  m_edKey.SetAllowedChars(kHexDigits);
  for (auto& key : m_edKeys) key.SetAllowedChars(kHexDigits);
  m_edWepPassphrase.SetAllowedChars(PrintableAscii());
  // The WPA edit accepts 64 characters, so ValidateSettingsForm's too-long rule can be reached.
  m_edWepPassphrase.LimitText(63);
  m_edWpaPassphrase.LimitText(64);
  // 6. Never shown; the help area's height.
  if (CWnd* connect = GetDlgItem(IDC_CONNECT_NOW)) connect->ShowWindow(SW_HIDE);
  SetCollapseHeight(g_nHelpAreaHeight);

  CStringArray hint;
  hint.Add(PageString(IDS_WPA_HINT));
  m_hint.SetOwner(this);
  // The hint is tied to a control id that the built-in template lacks; PreTranslateMessage feeds
  // it the mouse.
  m_hint.AddHint(IDC_WPA_HINT_TARGET, hint, kHintBackground, 0x00000000);

  // Resets the form to its defaults (infrastructure, security disabled) before the first push.
  m_form = SETTINGS_FORM();
  PushForm();
  m_nPushing--;
  UpdateSecurityControls();
  return TRUE;
}

BOOL CSettingsPage::PreTranslateMessage(MSG* msg) {
  // Mouse moves over the page or any child reach the hint in page client coordinates. The SHORT
  // casts keep negative coordinates negative.
  if (msg->message == WM_MOUSEMOVE && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    POINT p = {(SHORT)LOWORD(msg->lParam), (SHORT)HIWORD(msg->lParam)};
    ::MapWindowPoints(msg->hwnd, m_hWnd, &p, 1);
    m_hint.TrackMouse(CPoint(p.x, p.y));
  }
  return CSkinDialog::PreTranslateMessage(msg);
}

void CSettingsPage::OnPaint() {
  PAINTSTRUCT ps;
  // The page logo is painted beside the selected-adapter label.
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  CDC* dc = CDC::FromHandle(hdc);
  PaintPageLogo(m_pHost, this, dc, IDC_SELECTED_ADAPTER_LABEL);
  ::EndPaint(m_hWnd, &ps);
}

// ---- exchanging the form with the controls -----------------------------------------------

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

void CSettingsPage::PushForm() {
  // The counter nests with callers that already raised it, so a push inside OnInitDialog still
  // counts as the page's own write.
  m_nPushing++;
  m_cbSsid.SetWindowText(m_form.ssid);
  CheckDlgButton(IDC_INFRASTRUCTURE, m_form.infrastructure ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADHOC, m_form.infrastructure ? BST_UNCHECKED : BST_CHECKED);
  static const int kSecurity[3] = {IDC_SECURITY_DISABLED, IDC_SECURITY_WEP, IDC_SECURITY_WPA};
  for (int i = 0; i < 3; ++i) CheckDlgButton(kSecurity[i], m_form.security == i ? BST_CHECKED : BST_UNCHECKED);
  // Selected by text rather than position, since the AES entry may be gone.
  m_cbWpaType.SelectString(-1, PageString(m_form.wpaType == WPA_TYPE_TKIP ? IDS_WPA_TKIP : IDS_WPA2_AES));
  m_edWpaPassphrase.SetWindowText(m_form.wpaPassphrase);
  CheckDlgButton(IDC_KEY_MODE_PASSPHRASE, m_form.keyMode == KEY_MODE_PASSPHRASE ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_KEY_MODE_MANUAL, m_form.keyMode == KEY_MODE_MANUAL ? BST_CHECKED : BST_UNCHECKED);
  m_cbKeySize.SetCurSel(m_form.keySize);
  m_edWepPassphrase.SetWindowText(m_form.wepPassphrase);
  for (int i = 0; i < 4; ++i) {
    m_edKeys[i].SetWindowText(m_form.keys[i]);
    m_cbKeyLevels[i].SetCurSel(m_form.keyLevels[i]);
    // Each hidden key is limited to its level's digits; level 1 allows 26.
    m_edKeys[i].LimitText(KeyDigits(m_form.keyLevels[i]));
    CheckDlgButton(IDC_HIDDEN_KEY_RADIO1 + i, m_form.keyIndex == i ? BST_CHECKED : BST_UNCHECKED);
  }
  m_cbKeyIndex.SetCurSel(m_form.keyIndex);
  m_cbKeyLength.SetCurSel(m_form.keyLength);
  m_edKey.LimitText(KeyDigits(m_form.keyLength));
  m_edKey.SetWindowText(m_form.keyText);
  m_nPushing--;
}

// A combo with no selection leaves its form field as it was, so a value the controls cannot show
// survives a pull.
void CSettingsPage::PullForm() {
  m_cbProfile.GetWindowText(m_form.profileName);
  m_cbSsid.GetWindowText(m_form.ssid);
  m_form.infrastructure = IsDlgButtonChecked(IDC_INFRASTRUCTURE) == BST_CHECKED;
  m_form.security = IsDlgButtonChecked(IDC_SECURITY_WPA)   ? SECURITY_INDEX_WPA
                    : IsDlgButtonChecked(IDC_SECURITY_WEP) ? SECURITY_INDEX_WEP
                                                           : SECURITY_INDEX_NONE;
  CString wpaType;
  if (m_cbWpaType.GetCurSel() >= 0) m_cbWpaType.GetLBText(m_cbWpaType.GetCurSel(), wpaType);
  // The type is read by comparing the text; an empty text keeps the previous type.
  if (!wpaType.IsEmpty()) m_form.wpaType = wpaType == PageString(IDS_WPA_TKIP) ? WPA_TYPE_TKIP : WPA_TYPE_AES;
  m_edWpaPassphrase.GetWindowText(m_form.wpaPassphrase);
  m_form.keyMode = IsDlgButtonChecked(IDC_KEY_MODE_MANUAL) == BST_CHECKED ? KEY_MODE_MANUAL : KEY_MODE_PASSPHRASE;
  if (m_cbKeySize.GetCurSel() >= 0) m_form.keySize = m_cbKeySize.GetCurSel();
  m_edWepPassphrase.GetWindowText(m_form.wepPassphrase);
  for (int i = 0; i < 4; ++i) {
    m_edKeys[i].GetWindowText(m_form.keys[i]);
    if (m_cbKeyLevels[i].GetCurSel() >= 0) m_form.keyLevels[i] = m_cbKeyLevels[i].GetCurSel();
  }
  if (m_cbKeyIndex.GetCurSel() >= 0) m_form.keyIndex = Clamp(m_cbKeyIndex.GetCurSel(), 0, 3);
  // A 152-bit key shows no entry in the two-item length list: its level stays as shown.
  if (m_cbKeyLength.GetCurSel() >= 0) m_form.keyLength = m_cbKeyLength.GetCurSel();
  m_edKey.GetWindowText(m_form.keyText);
}

// ---- showing and collecting ---------------------------------------------------------------

void CSettingsPage::FillAdHocLists() {
  // Bands 0 and 3 list Automatic plus the adapter's channels, and bands 1 and 2 list only
  // Automatic. A band above 3 leaves the channel list empty and shows band text IDS_BAND_FIRST +
  // 1. For example, band 2 gives only Automatic and band text IDS_BAND_FIRST + 2.
  DWORD band = m_profile.Adv.Block.dwAdHocBand;
  m_cbBand.ResetContent();
  m_cbChannel.ResetContent();
  for (int i = 0; i < kAdHocBandCount; ++i) m_cbBand.AddString(PageString(IDS_BAND_FIRST + (UINT)i));
  UINT bandText = IDS_BAND_FIRST + 1;
  bool withChannels = false;
  if (band <= 3) {
    m_cbChannel.AddString(PageString(IDS_AUTOMATIC));
    withChannels = band == 0 || band == 3;
    bandText = IDS_BAND_FIRST + band;
  }
  if (withChannels && g_pAdapterManager) {
    const CHANNEL_SET_RECORD& set = g_pAdapterManager->GetChannelSet();
    // At most 20 channels are taken from the third count.
    DWORD count = set.dwCount[2] > 20 ? 20 : set.dwCount[2];
    for (DWORD i = 0; i < count; ++i) {
      CString text;
      text.Format("%d", (int)set.list3[i]);
      m_cbChannel.AddString(text);
    }
  }
  m_cbBand.SelectString(-1, PageString(bandText));
  CString channel;
  // Channel 0 shows as Automatic. A channel missing from the list makes FindStringExact return
  // CB_ERR, and SetCurSel then clears the selection.
  if (m_profile.Adv.Block.dwAdHocChannel == 0)
    channel = PageString(IDS_AUTOMATIC);
  else
    channel.Format("%d", (int)m_profile.Adv.Block.dwAdHocChannel);
  int at = m_cbChannel.FindStringExact(-1, channel);
  m_cbChannel.SetCurSel(at);
}

void CSettingsPage::ShowProfile(const _TAG_PROPERTY& profile) {
  // The record is kept whole, so CollectProfile later writes the form over it and leaves the
  // fields the form does not hold as they were.
  m_profile = profile;
  // The name is bounded by its field, like the form's texts.
  CString name(profile.Head.szProfileName,
               (int)strnlen(profile.Head.szProfileName, sizeof(profile.Head.szProfileName)));
  ProfileToForm(m_profile, &m_form);
  FillAdHocLists();
  PushForm();
  UpdateSecurityControls();
  m_nPushing++;
  int at = m_cbProfile.FindStringExact(-1, name);
  // There are three cases. A listed name is selected. An unlisted name over 40 characters, more
  // than the combo accepts, is blanked and Save is enabled. Any other name is shown as typed text.
  if (at >= 0) {
    m_cbProfile.SetCurSel(at);
    m_cbProfile.SetWindowText(name);
  } else if (name.GetLength() > 40) {
    m_cbProfile.SetCurSel(-1);
    m_cbProfile.SetWindowText("");
    EnableSave(TRUE);
  } else {
    m_cbProfile.SetCurSel(-1);
    m_cbProfile.SetWindowText(name);
  }
  m_nPushing--;
  // The form's name follows what the combo now shows: empty in the over-40 case.
  m_form.profileName = at >= 0 || name.GetLength() <= 40 ? name : CString();
}

void CSettingsPage::UpdateSecurityControls() {
  // Pulls first, so the enable states follow the controls as they are now rather than a stale
  // form.
  PullForm();
  for (const CONTROL_ENABLE& c : SecurityControlStates(m_form.infrastructure, m_form.security, m_form.keyMode))
    if (CWnd* w = GetDlgItem(c.id)) w->EnableWindow(c.enabled ? TRUE : FALSE);
}

void CSettingsPage::SetMasked(CEdit& edit, BOOL masked) {
  m_nPushing++;
  // '*' masks the text and 0 shows it plainly.
  edit.SetPasswordChar(masked ? '*' : 0);
  edit.Invalidate();
  m_nPushing--;
}

void CSettingsPage::UpdateKeyMasks() {
  CEdit* secrets[7] = {&m_edWpaPassphrase, &m_edKey,     &m_edWepPassphrase, &m_edKeys[0],
                       &m_edKeys[1],       &m_edKeys[2], &m_edKeys[3]};
  // An edit with text is masked and an empty one is not.
  for (CEdit* edit : secrets) SetMasked(*edit, edit->GetWindowTextLength() > 0);
}

int CSettingsPage::ValidateSettings(CString* message, BOOL checkName, int* focusId) {
  PullForm();
  // Without an adapter manager, the reserved name is "Default" and the any-network text is empty.
  CString defaultName = g_pAdapterManager ? g_pAdapterManager->GetDefaultProfileName() : CString("Default");
  CString anyNetwork = g_pAdapterManager ? g_pAdapterManager->GetAnyNetworkText() : CString();
  return ValidateSettingsForm(m_form, checkName, defaultName, anyNetwork, message, focusId);
}

void CSettingsPage::CollectProfile() {
  // Pulls first, so the record gets what the controls show.
  PullForm();
  FormToProfile(m_form, &m_profile);
}

BOOL CSettingsPage::IsSaveEnabled() const {
  CWnd* w = GetDlgItem(IDC_SAVE_PROFILE);
  return w && w->IsWindowEnabled();
}

BOOL CSettingsPage::IsDeleteEnabled() const {
  CWnd* w = GetDlgItem(IDC_DELETE_PROFILE);
  return w && w->IsWindowEnabled();
}

void CSettingsPage::EnableSave(BOOL enable) {
  if (CWnd* w = GetDlgItem(IDC_SAVE_PROFILE)) w->EnableWindow(enable);
}

void CSettingsPage::EnableDelete(BOOL enable) {
  if (CWnd* w = GetDlgItem(IDC_DELETE_PROFILE)) w->EnableWindow(enable);
}

CString CSettingsPage::ProfileNameText() const {
  CString name;
  GetDlgItemText(IDC_PROFILE_COMBO, name);
  return name;
}

void CSettingsPage::SetProfileNameText(const CString& name) { SetDlgItemText(IDC_PROFILE_COMBO, name); }

void CSettingsPage::AddProfileName(const char* name) {
  SendDlgItemMessage(IDC_PROFILE_COMBO, CB_ADDSTRING, 0, (LPARAM)name);
}

void CSettingsPage::EnableMainApply() {
  if (m_pHost) m_pHost->EnableApplyButton();
}

// If the combo shows the reserved default name, it switches to the new-profile placeholder, which
// ValidateSettingsForm refuses, so Save then needs a new name. Apply and Save are enabled, and the
// dirty flag is set.
void CSettingsPage::MarkDirty() {
  CString name;
  m_cbProfile.GetWindowText(name);
  CString defaultName = g_pAdapterManager ? g_pAdapterManager->GetDefaultProfileName() : CString("Default");
  if (name.CompareNoCase(defaultName) == 0) {
    m_nPushing++;
    m_cbProfile.SetCurSel(-1);
    m_cbProfile.SetWindowText(PageString(IDS_NEW_PROFILE));
    m_nPushing--;
  }
  EnableMainApply();
  EnableSave(TRUE);
  m_bDirty = TRUE;
}

int CSettingsPage::ShowMessage(const CString& text, UINT type) {
  CString title = m_pHost ? m_pHost->GetUtilityTitle() : CString();
  // Owned by the main window when there is a host, otherwise by the page itself.
  CWnd* owner = m_pHost ? m_pHost->GetMainWindow() : this;
  return owner->MessageBox(text, title, type);
}

void CSettingsPage::LoadHelpFile(const char* path) { m_help.Load(this, IDC_HELP_HOST, IDC_SETTINGS_HELP_PANE, path); }
