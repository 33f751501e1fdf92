// CSettingsPage: the "Settings" tab (template 148). The user edits one profile record here,
// saves it under a name, deletes stored profiles, and prepares the record that the main
// window's Apply stores and applies. The page reaches the adapter only through the adapter
// manager; the rules over its values live in SettingsForm.h.
//
// The page is split by area:
//   SettingsPage.cpp          creation, showing and collecting a profile, enabling, masking
//   SettingsPageEdits.cpp     reactions to edits: keys, key mode and size, network type
//   SettingsPageProfiles.cpp  profile and network choice, Save, Delete, the two dialogs,
//                             the accelerator entries
//
// The dirty flag is set by every edit and cleared only by the main window's Apply and
// Cancel, not by Save: after Save the main window's Close still offers to save.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/controls/FilterCombo.h"
#include "utility/controls/BitmapStatics.h"
#include "utility/controls/HintWnd.h"
#include "utility/controls/SkinDialog.h"
#include "utility/pages/PageHelpPane.h"
#include "utility/pages/PageHost.h"
#include "utility/pages/SettingsForm.h"

#define IDD_SETTINGS_PAGE 148

class CSettingsPage : public CSkinDialog {
 public:
  // host: the main window, which outlives the page.
  CSettingsPage(CWnd* parent, CPageHost* host);
  // The main window, for the page's own dialogs.
  CPageHost* Host() const { return m_pHost; }
  ~CSettingsPage() override;

  // ---- what the main dialog and the Networks page call ----
  void ShowProfile(const _TAG_PROPERTY& profile);
  void UpdateSecurityControls();
  void UpdateKeyMasks();
  // 0 or the rule's code (SettingsForm.h) with its message; *focusId names the control a
  // failed Save focuses (0: none).
  int ValidateSettings(CString* message, BOOL checkName, int* focusId = nullptr);
  void CollectProfile();
  // Collects, stores the record in the manager's list replacing a namesake, saves the list,
  // greys Save, enables Delete, re-masks; 0.
  int StoreProfile();
  void MarkDirty();
  // The new-name or overwrite step of Save: adds a new name to the profile list, or asks
  // before overwriting; FALSE when the user said No.
  BOOL ConfirmProfileName();
  void LoadHelpFile(const char* path);

  // Accelerator entries (a command on a disabled control does nothing).
  void ClickSaveProfile();
  void ClickDeleteProfile();
  void ClickAdvancedSettings();
  void ClickInitiateAdHoc();
  void SelectPassphraseEntry();
  void SelectManualKeyEntry();
  void SelectAdHoc();
  void SelectInfrastructure();
  void RefreshSecurityMode();
  void SelectWpaSecurity();
  void DropDownSsidList();

  _TAG_PROPERTY& WorkingProfile() { return m_profile; }
  int GetBandType() const { return m_nBandType; }
  void SetBandType(int bandType) { m_nBandType = bandType; }
  BOOL IsDirty() const { return m_bDirty; }
  void SetDirty(BOOL dirty) { m_bDirty = dirty; }
  BOOL IsSaveEnabled() const;
  BOOL IsDeleteEnabled() const;
  void EnableSave(BOOL enable);
  void EnableDelete(BOOL enable);
  // The profile combo's text: the name the user typed or chose.
  CString ProfileNameText() const;
  void SetProfileNameText(const CString& name);
  // Lists a stored profile's name in the profile combo.
  void AddProfileName(const char* name);
  CFilterCombo& ProfileCombo() { return m_cbProfile; }
  CFilterCombo& SsidCombo() { return m_cbSsid; }
  CComboBox& AdapterCombo() { return m_cbAdapter; }
  CCharFilterEdit& WepPassphraseEdit() { return m_edWepPassphrase; }
  // The form as the controls hold it now (tests, and the main dialog's name keeping).
  const SETTINGS_FORM& Form() const { return m_form; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* msg) override;

  // Message map, in order.
  void OnPaint();
  void OnAdapterChoice();
  void OnProfileSelChange();
  void OnProfileNameEdit();
  void OnSsidSelChange();
  void OnEditMarksDirty();
  void OnInfrastructureClick();
  void OnAdHocClick();
  void OnSecurityClick();
  void OnWpaTypeChange();
  void OnKeyModeClick();
  void OnWepPassphraseChange();
  void OnKeySizeCloseUp();
  void OnKeyIndexChange();
  void OnKeyLengthChange();
  DECLARE_MESSAGE_MAP()

 private:
  // Moves the form into the controls or back (the framework's data exchange for this page).
  void PushForm();
  BOOL IsUserEdit() const;
  void PullForm();
  void FillAdHocLists();
  void SetKeyEditLimits(int digits);
  void ClearWepKeys();
  void SetMasked(CEdit& edit, BOOL masked);
  // A message box over the main window, captioned with its title; the box's answer.
  int ShowMessage(const CString& text, UINT type = MB_ICONINFORMATION);
  void EnableMainApply();
  int RunDialogWithContext(CDialog& dialog, int context);

  _TAG_PROPERTY m_profile = {};
  SETTINGS_FORM m_form;
  int m_nBandType = 1;
  BOOL m_bDirty = FALSE;
  // Set while the page writes its own controls, so their change notifications are not edits.
  int m_nPushing = 0;

  CComboBox m_cbAdapter;
  CFilterCombo m_cbProfile;
  CFilterCombo m_cbSsid;
  CGlyphButton m_btnInfrastructure;
  CGlyphButton m_btnAdHoc;
  CGlyphButton m_grpSecurity;
  CComboBox m_cbWpaType;
  CCharFilterEdit m_edWpaPassphrase;
  CCharFilterEdit m_edWepPassphrase;
  CComboBox m_cbKeySize;
  CComboBox m_cbKeyIndex;
  CCharFilterEdit m_edKey;
  CComboBox m_cbKeyLength;
  CCharFilterEdit m_edKeys[4];
  CComboBox m_cbKeyLevels[4];
  CComboBox m_cbBand;
  CComboBox m_cbChannel;
  CHintWnd m_hint;
  CPageHelpPane m_help;
  CPageHost* m_pHost;  // the main window
};
