// The key pages (see KeyPages.h).
#include "utility/wizards/KeyPages.h"

#include "platform/base/text.h"
#include "utility/common/WepKeys.h"
#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"

namespace {
constexpr char kMaskChar = '*';
// The mask follows the "Hide characters as I type" box.
void ApplyMask(CWnd* page, CEdit& edit) {
  edit.SetPasswordChar(page->IsDlgButtonChecked(IDC_HIDE_CHARS) ? kMaskChar : 0);
  // Repaints so text already in the field takes the new mask at once.
  edit.Invalidate();
}
}  // namespace

// ---- WPA-PSK passphrase -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWpaPskPage, CWizardPage)
  ON_EN_CHANGE(IDC_WPA_PASSPHRASE, OnPassphraseChange)
  ON_BN_CLICKED(IDC_HIDE_CHARS, OnHideClicked)
END_MESSAGE_MAP()

CWpaPskPage::CWpaPskPage(CWnd* parent) : CWizardPage(IDD_WPA_PSK, parent) { m_nStep = 2; }

// The passphrase field starts masked, because the hide box is checked here by default.
BOOL CWpaPskPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpTextField(m_passphrase, IDC_WPA_PASSPHRASE, 64, TEXT_FIELD_KEY);
  CheckDlgButton(IDC_HIDE_CHARS, BST_CHECKED);
  ApplyMask(this, m_passphrase);
  return TRUE;
}

// The buffer is one byte longer than the field so a full passphrase is terminated.
// OnPassphraseChange is called directly so Next reflects the restored text. The prompts read as
// WPA2 only when the authentication type is 7.
void CWpaPskPage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  char text[sizeof(p->Sec.szWpaPassphrase) + 1] = {};
  SafeCopy(text, sizeof(text), p->Sec.szWpaPassphrase, 64);
  m_passphrase.SetWindowText(text);
  OnPassphraseChange();
  m_passphrase.SetFocus();
  bool wpa2 = p->Adv.Block.dwAuthenticationType == 7;
  SetDlgItemText(IDC_WPA_PROMPT, WizardString(wpa2 ? IDS_WPA2_PROMPT : IDS_WPA_PROMPT));
  SetDlgItemText(IDC_WPA_PROMPT_HIDDEN, WizardString(wpa2 ? IDS_WPA2_HIDDEN : IDS_WPA_HIDDEN));
}

// Next is enabled from 8 characters up.
void CWpaPskPage::OnPassphraseChange() { WizardEnableNext(this, m_passphrase.GetWindowTextLength() > 7); }

void CWpaPskPage::OnHideClicked() { ApplyMask(this, m_passphrase); }

// Returning 1 keeps the page showing. Only lengths 8 to 63 pass: the field accepts 64 characters,
// but a 64-character passphrase is refused here with the too-long message.
int CWpaPskPage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  CString text;
  m_passphrase.GetWindowText(text);
  if (text.GetLength() <= 7) {
    AfxMessageBox(WizardString(IDS_PASSPHRASE_TOO_SHORT), MB_OK);
    return 1;
  }
  if (text.GetLength() >= 64) {
    AfxMessageBox(WizardString(IDS_PASSPHRASE_TOO_LONG), MB_OK);
    return 1;
  }
  SafeCopy(p->Sec.szWpaPassphrase, sizeof(p->Sec.szWpaPassphrase), text, 63);
  LinkTo(g_pConnectionWizard->m_pSavePage);
  return 0;
}

// ---- WEP method ---------------------------------------------------------------------------

CWepMethodPage::CWepMethodPage(CWnd* parent) : CWizardPage(IDD_WEP_METHOD, parent) { m_nStep = 2; }

// The passphrase method is the one preselected.
BOOL CWepMethodPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  CheckRadioButton(IDC_RADIO_WEP_PASSPHRASE, IDC_RADIO_WEP_HEXKEY, IDC_RADIO_WEP_PASSPHRASE);
  return TRUE;
}

// m_nMethod is 0 for passphrase and 1 for hex key; this page never refuses to be left.
int CWepMethodPage::OnLeavePage(void*) {
  m_nMethod = IsDlgButtonChecked(IDC_RADIO_WEP_HEXKEY) ? 1 : 0;
  if (m_nMethod == 0)
    LinkTo(g_pConnectionWizard->m_pWepPassphrasePage);
  else
    LinkTo(g_pConnectionWizard->m_pWepHexKeyPage);
  return 0;
}

// ---- WEP passphrase -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWepPassphrasePage, CWizardPage)
  ON_EN_CHANGE(IDC_WEP_PASSPHRASE, OnPassphraseChange)
  ON_CBN_SELCHANGE(IDC_WEP_PASS_LENGTH, OnKeyLengthChange)
  ON_BN_CLICKED(IDC_HIDE_CHARS, OnHideClicked)
END_MESSAGE_MAP()

CWepPassphrasePage::CWepPassphrasePage(CWnd* parent) : CWizardPage(IDD_WEP_PASSPHRASE, parent) { m_nStep = 2; }

// The combo's index 0 is 64 bits and index 1 is 128 bits; OnLeavePage treats index 1 as 128.
BOOL CWepPassphrasePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpTextField(m_passphrase, IDC_WEP_PASSPHRASE, 63, TEXT_FIELD_KEY);
  m_length.SubclassDlgItem(IDC_WEP_PASS_LENGTH, this);
  m_length.AddString("64 bits");
  m_length.AddString("128 bits");
  CheckDlgButton(IDC_HIDE_CHARS, BST_CHECKED);
  ApplyMask(this, m_passphrase);
  return TRUE;
}

// Each entry resets the length to 64 bits and restores the previously saved seed.
void CWepPassphrasePage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_length.SetCurSel(0);
  char seed[sizeof(p->Wep.szPHSeed) + 1] = {};
  SafeCopy(seed, sizeof(seed), p->Wep.szPHSeed, 63);
  m_passphrase.SetWindowText(seed);
  OnPassphraseChange();
  m_passphrase.SetFocus();
}

void CWepPassphrasePage::OnPassphraseChange() { WizardEnableNext(this, m_passphrase.GetWindowTextLength() > 0); }

// Changing the key length clears the passphrase, and the resulting change notification disables
// Next.
void CWepPassphrasePage::OnKeyLengthChange() { m_passphrase.SetWindowText(""); }

void CWepPassphrasePage::OnHideClicked() { ApplyMask(this, m_passphrase); }

// An empty passphrase refuses silently. Otherwise the four keys are generated from it, and the
// seed is kept with passphrase use marked. Key index 1 is selected, and both wKeyLevel and
// dwPHSeedLen record the length choice as 1 for 128 bits or 0 for 64 bits.
int CWepPassphrasePage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  CString text;
  m_passphrase.GetWindowText(text);
  if (text.IsEmpty()) return 1;
  BOOL bits128 = m_length.GetCurSel() == 1;
  char keys[4][kWepKeyTextSize] = {};
  GenerateWepKeysFromPassphrase(text, keys[0], keys[1], keys[2], keys[3], bits128);
  for (int i = 0; i < 4; ++i)
    SafeCopy(p->Wep.szWepKey[i], sizeof(p->Wep.szWepKey[i]), keys[i], sizeof(p->Wep.szWepKey[i]));
  SafeCopy(p->Wep.szPHSeed, sizeof(p->Wep.szPHSeed), text, 63);
  p->Wep.dwPHUse = 1;
  p->Wep.wWepUse = 1;
  p->Adv.dwSecurityUse = SECURITY_USE_WEP;
  p->Wep.wWepIndex = 1;
  p->Wep.wWepkeyMode = 1;
  for (WORD& level : p->Wep.wKeyLevel) level = bits128 ? 1 : 0;
  p->Wep.dwPHSeedLen = bits128 ? 1 : 0;
  LinkTo(g_pConnectionWizard->m_pSavePage);
  return 0;
}

// ---- WEP hex key --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWepHexKeyPage, CWizardPage)
  ON_EN_CHANGE(IDC_WEP_KEY, OnKeyChange)
  ON_CBN_SELCHANGE(IDC_WEP_KEY_LENGTH, OnKeyLengthChange)
  ON_CBN_SELCHANGE(IDC_WEP_KEY_INDEX, OnKeyIndexChange)
  ON_BN_CLICKED(IDC_HIDE_CHARS, OnHideClicked)
END_MESSAGE_MAP()

CWepHexKeyPage::CWepHexKeyPage(CWnd* parent) : CWizardPage(IDD_WEP_HEXKEY, parent) { m_nStep = 2; }

// Maps the length code to the number of hex digits needed: 0 (64 bits) needs 10, 1 (128 bits)
// needs 26, 2 (152 bits) needs 32. The code equals the length combo's index, and any other code
// gives 10.
int CWepHexKeyPage::RequiredLength(int code) { return code == 2 ? 32 : code == 1 ? 26 : 10; }

// The field starts limited to the 64-bit length and accepts hex digits in either case.
BOOL CWepHexKeyPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpTextField(m_key, IDC_WEP_KEY, RequiredLength(0), TEXT_FIELD_KEY, "0123456789abcdefABCDEF");
  m_keyIndex.SubclassDlgItem(IDC_WEP_KEY_INDEX, this);
  m_keyLength.SubclassDlgItem(IDC_WEP_KEY_LENGTH, this);
  for (const char* k : {"Key 1:", "Key 2:", "Key 3:", "Key 4:"}) m_keyIndex.AddString(k);
  for (const char* l : {"64 bits", "128 bits", "152 bits"}) m_keyLength.AddString(l);
  // A hex key starts in the clear, so its digits can be checked as they are typed; the box
  // masks it on demand.
  CheckDlgButton(IDC_HIDE_CHARS, BST_UNCHECKED);
  ApplyMask(this, m_key);
  return TRUE;
}

// Keeps m_nLength, the combo selection and the field limit in step.
void CWepHexKeyPage::SelectLength(int code) {
  m_nLength = code;
  m_keyLength.SetCurSel(code);
  m_key.LimitText(RequiredLength(code));
}

// Each entry resets the page to Key 1 at 64 bits and shows the profile's first key.
void CWepHexKeyPage::OnEnterPage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_nKey = 0;
  m_keyIndex.SetCurSel(0);
  SelectLength(0);
  char key[sizeof(p->Wep.szWepKey[0]) + 1] = {};
  SafeCopy(key, sizeof(key), p->Wep.szWepKey[0], sizeof(p->Wep.szWepKey[0]));
  m_key.SetWindowText(key);
  UpdateNextButton();
  m_key.SetFocus();
}

// Next needs exactly the required digit count; for 128 bits that is 26.
void CWepHexKeyPage::UpdateNextButton() {
  WizardEnableNext(this, m_key.GetWindowTextLength() == RequiredLength(m_nLength));
}

// The current text is saved under the old length before switching, then the text last typed under
// the new length is restored. For example, 10 digits at 64 bits are saved in m_remembered[0], and
// switching to 128 bits shows m_remembered[1].
void CWepHexKeyPage::OnKeyLengthChange() {
  int code = m_keyLength.GetCurSel();
  m_key.GetWindowText(m_remembered[m_nLength]);
  if (code < 0 || code == m_nLength) return;
  SelectLength(code);
  m_key.SetWindowText(m_remembered[code]);
  UpdateNextButton();
}

// Switching keys is refused while the field holds a partial key: the old index comes back and a
// message gives the required count. An empty or complete key is stored with its length code in the
// outgoing slot, and the incoming slot's text and length are loaded.
void CWepHexKeyPage::OnKeyIndexChange() {
  int index = m_keyIndex.GetCurSel();
  CString text;
  m_key.GetWindowText(text);
  int required = RequiredLength(m_nLength);
  if (text.GetLength() != required && text.GetLength() != 0) {
    m_keyIndex.SetCurSel(m_nKey);
    CString message;
    message.Format(WizardString(IDS_INVALID_KEY_LENGTH), required);
    WizardMessage(message, MB_ICONINFORMATION);
    return;
  }
  if (index < 0 || index > 3) return;
  m_slots[m_nKey].text = text;
  m_slots[m_nKey].code = m_nLength;
  m_nKey = index;
  SelectLength(m_slots[index].code);
  m_key.SetWindowText(m_slots[index].text);
  UpdateNextButton();
}

void CWepHexKeyPage::OnHideClicked() { ApplyMask(this, m_key); }

// The field's text goes into its slot, and all four slot texts are copied to the profile.
// Passphrase use and the seed are cleared. wWepIndex is 1-based, so Key 3 gives 3. Only the
// current key's level is set; the other keys keep their earlier levels.
int CWepHexKeyPage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  m_key.GetWindowText(m_slots[m_nKey].text);
  m_slots[m_nKey].code = m_nLength;
  for (int i = 0; i < 4; ++i)
    SafeCopy(p->Wep.szWepKey[i], sizeof(p->Wep.szWepKey[i]), m_slots[i].text, sizeof(p->Wep.szWepKey[i]) - 1);
  p->Wep.wWepUse = 1;
  p->Adv.dwSecurityUse = SECURITY_USE_WEP;
  p->Wep.dwPHUse = 0;
  p->Wep.szPHSeed[0] = 0;
  p->Wep.dwPHSeedLen = 0;
  p->Wep.wWepkeyMode = 1;
  p->Wep.wWepIndex = (WORD)(m_nKey + 1);
  p->Wep.wKeyLevel[m_nKey] = (WORD)m_nLength;
  LinkTo(g_pConnectionWizard->m_pSavePage);
  return 0;
}
