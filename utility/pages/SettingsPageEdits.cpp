// The Settings page's reactions to edits: WEP keys, key mode and size, key index and length,
// network type and security mode (see SettingsPage.h).
#include <cstring>

#include "utility/common/WepKeys.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SettingsStrings.h"

// A change notification is the user's edit only while the field has the keyboard: the
// page's own writes are fenced by m_nPushing, and a text the main window puts back (the
// edited name after a refresh) arrives while the focus is elsewhere.
BOOL CSettingsPage::IsUserEdit() const {
  if (m_nPushing) return FALSE;
  const MSG* msg = AfxGetCurrentMessage();
  HWND field = msg ? (HWND)msg->lParam : nullptr;
  HWND focus = ::GetFocus();
  return field && focus && (focus == field || ::IsChild(field, focus));
}

void CSettingsPage::OnEditMarksDirty() {
  if (IsUserEdit()) MarkDirty();
}

void CSettingsPage::SetKeyEditLimits(int digits) {
  for (auto& key : m_edKeys) key.LimitText(digits);
  m_edKey.LimitText(digits);
}

// Clears the passphrase, the four keys and the key field, in the controls and the record.
void CSettingsPage::ClearWepKeys() {
  m_form.wepPassphrase.Empty();
  m_form.keyText.Empty();
  for (int i = 0; i < 4; ++i) {
    m_form.keys[i].Empty();
    memset(m_profile.Wep.szWepKey[i], 0, sizeof(m_profile.Wep.szWepKey[i]));
  }
}

void CSettingsPage::OnWepPassphraseChange() {
  if (!IsUserEdit()) return;
  PullForm();
  SetMasked(m_edKey, FALSE);
  for (auto& key : m_edKeys) SetMasked(key, FALSE);
  char keys[4][kWepKeyTextSize + 8] = {};
  GenerateWepKeysFromPassphrase(m_form.wepPassphrase, keys[0], keys[1], keys[2], keys[3], m_form.keySize == 1);
  for (int i = 0; i < 4; ++i) {
    m_form.keys[i] = CString(keys[i], (int)strnlen(keys[i], sizeof(keys[i])));
    memset(m_profile.Wep.szWepKey[i], 0, sizeof(m_profile.Wep.szWepKey[i]));
    memcpy(m_profile.Wep.szWepKey[i], m_form.keys[i].GetString(),
           (size_t)m_form.keys[i].GetLength() < sizeof(m_profile.Wep.szWepKey[i])
               ? (size_t)m_form.keys[i].GetLength()
               : sizeof(m_profile.Wep.szWepKey[i]) - 1);
  }
  m_form.keyText = m_form.keys[m_form.keyIndex];
  // Only the key fields: the passphrase field keeps its caret while the user types.
  m_nPushing++;
  for (int i = 0; i < 4; ++i) m_edKeys[i].SetWindowText(m_form.keys[i]);
  m_edKey.SetWindowText(m_form.keyText);
  m_nPushing--;
  MarkDirty();
}

void CSettingsPage::OnKeySizeCloseUp() {
  if (m_nPushing) return;
  int size = m_cbKeySize.GetCurSel();
  if (size < 0 || size == m_form.keySize) return;
  PullForm();
  m_form.keySize = size;
  ClearWepKeys();
  for (int& level : m_form.keyLevels) level = size;
  m_form.keyLength = size;
  PushForm();
  SetKeyEditLimits(size == 1 ? 26 : 10);
  MarkDirty();
  UpdateKeyMasks();
}

void CSettingsPage::OnKeyModeClick() {
  if (m_nPushing) return;
  int mode = IsDlgButtonChecked(IDC_KEY_MODE_MANUAL) == BST_CHECKED ? KEY_MODE_MANUAL : KEY_MODE_PASSPHRASE;
  if (mode == m_form.keyMode) return;
  PullForm();
  if (mode == KEY_MODE_PASSPHRASE) {
    for (int& level : m_form.keyLevels) level = m_form.keySize;
    m_form.keyLength = m_form.keySize;
  }
  ClearWepKeys();
  PushForm();
  if (mode == KEY_MODE_PASSPHRASE) SetKeyEditLimits(m_form.keySize == 1 ? 26 : 10);
  UpdateKeyMasks();
  MarkDirty();
  UpdateSecurityControls();
  if (mode == KEY_MODE_PASSPHRASE)
    m_edWepPassphrase.SetFocus();
  else
    m_edKey.SetFocus();
}

void CSettingsPage::OnKeyIndexChange() {
  if (m_nPushing) return;
  int previous = m_form.keyIndex;
  int chosen = m_cbKeyIndex.GetCurSel();
  if (chosen < 0 || chosen > 3 || chosen == previous) return;
  int lengthIndex = m_cbKeyLength.GetCurSel() >= 0 ? m_cbKeyLength.GetCurSel() : m_form.keyLength;
  int expected = KeyDigits(lengthIndex);
  CString text;
  m_edKey.GetWindowText(text);
  if (!text.IsEmpty() && text.GetLength() != expected) {
    m_nPushing++;
    m_cbKeyIndex.SetCurSel(previous);
    m_nPushing--;
    CString message;
    message.Format(PageString(IDS_KEY_SWITCH_LENGTH).GetString(), expected);
    ShowMessage(message);
    return;
  }
  PullForm();
  m_form.keyIndex = previous;
  // The field's key goes back into its slot, then the chosen slot is shown.
  m_form.keys[previous] = text;
  m_form.keyLevels[previous] = lengthIndex;
  memset(m_profile.Wep.szWepKey[previous], 0, sizeof(m_profile.Wep.szWepKey[previous]));
  memcpy(m_profile.Wep.szWepKey[previous], text.GetString(),
         (size_t)text.GetLength() < sizeof(m_profile.Wep.szWepKey[previous])
             ? (size_t)text.GetLength()
             : sizeof(m_profile.Wep.szWepKey[previous]) - 1);
  m_profile.Wep.wKeyLevel[previous] = (WORD)lengthIndex;
  m_form.keyIndex = chosen;
  m_form.keyText = m_form.keys[chosen];
  m_form.keyLength = m_form.keyLevels[chosen];
  PushForm();
  if (m_form.keyMode == KEY_MODE_MANUAL) SetMasked(m_edKey, m_edKey.GetWindowTextLength() > 0);
  MarkDirty();
}

void CSettingsPage::OnKeyLengthChange() {
  if (m_nPushing) return;
  int length = m_cbKeyLength.GetCurSel();
  if (length < 0 || length == m_form.keyLength) return;
  m_form.keyLength = length;
  m_nPushing++;
  m_edKey.SetWindowText("");
  m_nPushing--;
  m_form.keyText.Empty();
  SetMasked(m_edKey, FALSE);
  m_edKey.LimitText(KeyDigits(length));
  MarkDirty();
}

void CSettingsPage::OnInfrastructureClick() {
  if (m_nPushing) return;
  CheckDlgButton(IDC_ADHOC, BST_UNCHECKED);
  CheckDlgButton(IDC_INFRASTRUCTURE, BST_CHECKED);
  m_profile.Head.wNetworkType = 1;
  if (CWnd* w = GetDlgItem(IDC_INITIATE_ADHOC)) w->EnableWindow(FALSE);
  MarkDirty();
  UpdateSecurityControls();
}

void CSettingsPage::OnAdHocClick() {
  if (m_nPushing) return;
  CheckDlgButton(IDC_INFRASTRUCTURE, BST_UNCHECKED);
  CheckDlgButton(IDC_ADHOC, BST_CHECKED);
  m_profile.Head.wNetworkType = 0;
  m_profile.Adv.Block.dwPowerSave = 0;
  PullForm();
  if (m_form.security == SECURITY_INDEX_WPA) {
    // WPA-PSK has no ad hoc form here: the network goes open.
    m_form.security = SECURITY_INDEX_NONE;
    PushForm();
    UpdateSecurityControls();
  }
  if (CWnd* w = GetDlgItem(IDC_INITIATE_ADHOC)) w->EnableWindow(TRUE);
  MarkDirty();
  UpdateSecurityControls();
}

void CSettingsPage::OnSecurityClick() {
  if (m_nPushing) return;
  int before = m_form.security;
  UpdateSecurityControls();
  if (m_form.security != before) MarkDirty();
}

void CSettingsPage::OnWpaTypeChange() {
  if (m_nPushing) return;
  int before = m_form.wpaType;
  UpdateSecurityControls();
  if (m_form.wpaType != before) MarkDirty();
}
