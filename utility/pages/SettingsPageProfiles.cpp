// The Settings page's profile side: choosing a profile or a network, Save, Delete, the Ad
// Hoc and Advanced dialogs, and the accelerator entries (see SettingsPage.h).
#include <cstring>

#include "utility/common/SecurityKind.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdapterChoice.h"
#include "utility/pages/AdvancedSettingsDlg.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SettingsStrings.h"

namespace {
// Profile names sit in a fixed-size char array that may fill it with no terminator, so strnlen
// caps the read at the array's size.
CString NameOf(const _TAG_PROPERTY& p) {
  return CString(p.Head.szProfileName, (int)strnlen(p.Head.szProfileName, sizeof(p.Head.szProfileName)));
}
}  // namespace

void CSettingsPage::OnAdapterChoice() { OnPageAdapterChoice(m_pHost, this, IDC_ADAPTER_COMBO, FALSE); }

// Delete is offered only when the chosen name matches neither the default profile nor the current
// one, ignoring case. Save is turned off because the shown profile is the stored one. When
// GetProfile fails, the buttons still change but the controls keep the profile they showed before.
void CSettingsPage::OnProfileSelChange() {
  if (m_nPushing || !g_pAdapterManager) return;
  int at = m_cbProfile.GetCurSel();
  if (at < 0) return;
  CString name;
  m_cbProfile.GetLBText(at, name);
  CString current = NameOf(*g_pAdapterManager->GetCurrentProfile());
  EnableDelete(name.CompareNoCase(g_pAdapterManager->GetDefaultProfileName()) != 0 && name.CompareNoCase(current) != 0);
  EnableSave(FALSE);
  _TAG_PROPERTY profile;
  if (g_pAdapterManager->GetProfile(name, &profile)) {
    ShowProfile(profile);
    UpdateKeyMasks();
  }
}

// Only a keyboard edit counts here, so text the page or main window writes into the name field
// never enables Save or Apply.
void CSettingsPage::OnProfileNameEdit() {
  if (!IsUserEdit()) return;
  EnableMainApply();
  EnableSave(TRUE);
  m_bDirty = TRUE;
}

void CSettingsPage::OnSsidSelChange() {
  if (m_nPushing || !g_pAdapterManager) return;
  int at = m_cbSsid.GetCurSel();
  if (at < 0) return;
  MarkDirty();
  // The item data holds the security kind in the low 31 bits and an ad hoc flag in the top bit.
  DWORD word = (DWORD)m_cbSsid.GetItemData(at);
  DWORD kind = word & 0x7FFFFFFF;
  CString ssid;
  m_cbSsid.GetLBText(at, ssid);
  _TAG_PROPERTY& p = g_appliedProfile;
  // The profile starts from the adapter manager's defaults for the page's band, so nothing from
  // the previously applied profile carries over.
  g_pAdapterManager->InitDefaultProfile(&p, m_nBandType);
  memset(p.Head.szESSID, 0, sizeof(p.Head.szESSID));
  // The copy is capped at 32 bytes, and the memset above zero-fills whatever follows.
  memcpy(p.Head.szESSID, ssid.GetString(), ssid.GetLength() > 32 ? 32 : (size_t)ssid.GetLength());
  if (word & 0x80000000) {
    p.Head.wNetworkType = 0;
    p.Adv.Block.dwAdHocBand = 0;
  } else {
    p.Head.wNetworkType = 1;
  }
  p.Head.wChannel = 0;
  p.Adv.Block.dwAdHocChannel = 0;
  CWnd* focus = nullptr;
  // The focus target sends the user straight to the key field the chosen security needs; open
  // networks move no focus.
  if (kind == SECURITY_KIND_WEP) {
    p.Wep.wWepUse = 1;
    p.Adv.dwSecurityUse = SECURITY_USE_WEP;
    focus = &m_edWepPassphrase;
  } else if (kind == SECURITY_KIND_WPA_PSK || kind == SECURITY_KIND_WPA || kind == SECURITY_KIND_WPA2 ||
             kind == SECURITY_KIND_WPA2_PSK) {
    p.Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;
    p.Sec.dwPassphraseEnable = 1;
    memset(p.Sec.szWpaPassphrase, 0, sizeof(p.Sec.szWpaPassphrase));
    p.Sec.dwAuthFun = AUTHFUN_PASSPHRASE;
    bool wpa2 = kind == SECURITY_KIND_WPA2 || kind == SECURITY_KIND_WPA2_PSK;
    // WPA2 kinds get authentication 7 and encryption 6, and WPA kinds get 4 and 4, the same codes
    // FillProfileFromSurveyRow uses.
    p.Adv.Block.dwAuthenticationType = wpa2 ? 7 : 4;
    p.Adv.Block.dwEncryptionType = wpa2 ? 6 : 4;
    focus = &m_edWpaPassphrase;
  } else {
    p.Wep.wWepUse = 0;
    p.Adv.dwSecurityUse = SECURITY_USE_NONE;
  }
  memset(p.Head.szProfileName, 0, sizeof(p.Head.szProfileName));
  // The memset plus a copy of at most size-1 bytes keeps the name terminated.
  strncpy(p.Head.szProfileName, kNullProfileName, sizeof(p.Head.szProfileName) - 1);
  ShowProfile(p);
  if (focus) focus->SetFocus();
}

// A name no stored profile has is added to the combo once, fenced by m_nPushing so the add fires
// no selection handler. An existing name asks whether to overwrite and proceeds only on Yes.
BOOL CSettingsPage::ConfirmProfileName() {
  CString name;
  m_cbProfile.GetWindowText(name);
  if (!g_pAdapterManager || g_pAdapterManager->FindProfile(name) < 0) {
    m_nPushing++;
    if (m_cbProfile.FindStringExact(-1, name) < 0) m_cbProfile.AddString(name);
    m_nPushing--;
    return TRUE;
  }
  return ShowMessage(PageString(IDS_PROFILE_EXISTS), MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// CollectProfile gathers the controls into m_profile before it is stored and saved. The result is
// always 0.
int CSettingsPage::StoreProfile() {
  CollectProfile();
  if (g_pAdapterManager) {
    g_pAdapterManager->PutProfile(m_profile, TRUE);
    g_pAdapterManager->SaveProfiles();
  }
  EnableSave(FALSE);
  EnableDelete(TRUE);
  UpdateKeyMasks();
  return 0;
}

void CSettingsPage::ClickSaveProfile() {
  if (!IsSaveEnabled()) return;
  CString message;
  int focus = 0;
  // Validation runs before the name check, so the user is never asked to overwrite with settings
  // that will be refused. A failure may name a control to focus.
  if (ValidateSettings(&message, TRUE, &focus) != VALIDATE_OK) {
    ShowMessage(message);
    if (focus)
      if (CWnd* w = GetDlgItem(focus)) w->SetFocus();
    return;
  }
  if (!ConfirmProfileName()) return;
  StoreProfile();
}

void CSettingsPage::ClickDeleteProfile() {
  if (!IsDeleteEnabled() || !g_pAdapterManager) return;
  if (ShowMessage(PageString(IDS_DELETE_PROFILE), MB_YESNO) != IDYES) return;
  // PullForm first, so the name deleted is the one currently in the form.
  PullForm();
  CString name = m_form.profileName;
  g_pAdapterManager->RemoveProfile(name);
  g_pAdapterManager->SaveProfiles();
  m_nPushing++;
  int at = m_cbProfile.FindStringExact(-1, name);
  if (at >= 0) m_cbProfile.DeleteString((UINT)at);
  m_nPushing--;
  // After the delete the page falls back to the current profile, and both buttons stay off until
  // the next edit or selection.
  const _TAG_PROPERTY& current = *g_pAdapterManager->GetCurrentProfile();
  ShowProfile(current);
  UpdateKeyMasks();
  EnableDelete(FALSE);
  EnableSave(FALSE);
}

int CSettingsPage::RunDialogWithContext(CDialog& dialog, int context) {
  // g_nCurrentTab holds the dialog's context only while the modal loop runs. Only OK marks the
  // page dirty.
  g_nCurrentTab = context;
  INT_PTR result = dialog.DoModal();
  g_nCurrentTab = 0;
  if (result == IDOK) MarkDirty();
  return (int)result;
}

void CSettingsPage::ClickAdvancedSettings() {
  CAdvancedSettingsDlg dialog(this);
  // The global points at a stack object and is cleared before that object goes out of scope.
  g_pAdvancedDlg = &dialog;
  RunDialogWithContext(dialog, CONTEXT_ADVANCED_DLG);
  g_pAdvancedDlg = nullptr;
}

void CSettingsPage::ClickInitiateAdHoc() {
  CWnd* button = GetDlgItem(IDC_INITIATE_ADHOC);
  // OnInfrastructureClick disables this button, so the accelerator cannot open the ad hoc dialog
  // for an infrastructure network.
  if (!button || !button->IsWindowEnabled()) return;
  CAdHocSettingDlg dialog(this);
  g_pAdHocDlg = &dialog;
  RunDialogWithContext(dialog, CONTEXT_ADHOC_DLG);
  g_pAdHocDlg = nullptr;
}

// ---- accelerator entries ------------------------------------------------------------------

void CSettingsPage::SelectInfrastructure() {
  CheckDlgButton(IDC_INFRASTRUCTURE, BST_CHECKED);
  OnInfrastructureClick();
}

void CSettingsPage::SelectAdHoc() {
  CheckDlgButton(IDC_ADHOC, BST_CHECKED);
  OnAdHocClick();
}

void CSettingsPage::SelectPassphraseEntry() {
  CWnd* radio = GetDlgItem(IDC_KEY_MODE_PASSPHRASE);
  if (!radio || !radio->IsWindowEnabled()) return;
  CheckDlgButton(IDC_KEY_MODE_PASSPHRASE, BST_CHECKED);
  // Both radios are set before the handler, which decides the mode from the manual radio's state
  // alone.
  CheckDlgButton(IDC_KEY_MODE_MANUAL, BST_UNCHECKED);
  OnKeyModeClick();
}

void CSettingsPage::SelectManualKeyEntry() {
  CWnd* radio = GetDlgItem(IDC_KEY_MODE_MANUAL);
  if (!radio || !radio->IsWindowEnabled()) return;
  CheckDlgButton(IDC_KEY_MODE_MANUAL, BST_CHECKED);
  CheckDlgButton(IDC_KEY_MODE_PASSPHRASE, BST_UNCHECKED);
  OnKeyModeClick();
}

void CSettingsPage::RefreshSecurityMode() { OnSecurityClick(); }

void CSettingsPage::SelectWpaSecurity() {
  // All three security radios are set so that exactly one is checked before the handler reads
  // them. The passphrase gets focus only if the refreshed controls left it enabled.
  CheckDlgButton(IDC_SECURITY_DISABLED, BST_UNCHECKED);
  CheckDlgButton(IDC_SECURITY_WEP, BST_UNCHECKED);
  CheckDlgButton(IDC_SECURITY_WPA, BST_CHECKED);
  RefreshSecurityMode();
  if (m_edWpaPassphrase.IsWindowEnabled()) m_edWpaPassphrase.SetFocus();
}

void CSettingsPage::DropDownSsidList() {
  m_cbSsid.SetFocus();
  m_cbSsid.ShowDropDown(TRUE);
}
