// CAdvancedSettingsDlg: the "Advanced Settings" dialog (template 155) the Settings page opens.
// It edits the radio options of the page's working record: preamble, transmit power, WEP
// authentication mode, the wireless-mode (band) flags and the fragmentation and RTS/CTS
// thresholds. OK writes them; Cancel writes nothing. With an older resource module whose
// template lacks the MIMO box the dialog says so and ends as Cancel, writing nothing.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/pages/AnimatedDialog.h"
#include "wlanlib/adapter/TagProperty.h"

#define IDD_ADVANCED_SETTINGS 155

enum {
  IDC_ADV_PREAMBLE = 1084,
  IDC_ADV_TXPOWER = 1083,
  IDC_ADV_AUTHMODE = 1093,
  IDC_ADV_POWERSAVE = 1081,
  IDC_ADV_POWERSAVE_LABEL = 1075,
  IDC_ADV_MODE_GROUP = 1089,
  IDC_ADV_54A = 1085,
  IDC_ADV_108A = 1086,
  IDC_ADV_11B = 1087,
  IDC_ADV_54G = 1088,
  IDC_ADV_108G = 1090,
  IDC_ADV_EXTENDED = 1091,
  IDC_ADV_MIMO = 1092,
  IDC_ADV_FRAG = 1010,
  IDC_ADV_RTS = 1011,
  IDC_ADV_FRAG_LABEL = 1005,
  IDC_ADV_RTS_LABEL = 1006,
  IDC_ADV_FRAG_VALUE = 1012,
  IDC_ADV_RTS_VALUE = 1013,
  IDC_ADV_FRAG_STATE = 1014,
  IDC_ADV_RTS_STATE = 1015,
  IDC_ADV_USE_DEFAULT = 1187,
};

class CSettingsPage;

class CAdvancedSettingsDlg : public CAnimatedDialog {
 public:
  explicit CAdvancedSettingsDlg(CSettingsPage* page);

  // The MACType the checked boxes make (every other bit cleared).
  static DWORD MacTypeFromBoxes(BOOL b11, BOOL g54, BOOL a54, BOOL a108, BOOL extended, BOOL mimo);
  // AdHocBand after the band flags changed: a band whose flag is gone falls back to 108a,
  // else 54a, else 2.4 GHz.
  static DWORD CorrectAdHocBand(DWORD adHocBand, BOOL b11, BOOL g54, BOOL a54, BOOL a108);

  // Accelerator entries.
  void ClickOK() { OnOK(); }
  void ClickCancel() { OnCancel(); }
  void ClickUseDefault();
  void Toggle54a() { Toggle(IDC_ADV_54A); }
  void Toggle108a() { Toggle(IDC_ADV_108A); }
  void Toggle108g() { Toggle(IDC_ADV_108G); }
  void Toggle11b() { Toggle(IDC_ADV_11B); }
  void Toggle54g() { Toggle(IDC_ADV_54G); }
  void ToggleMimo() { Toggle(IDC_ADV_MIMO); }
  void ToggleExtendedRange() { Toggle(IDC_ADV_EXTENDED); }
  void DropDownList(int id);
  void FocusSlider(int id);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnBandBox(UINT id);
  void OnExtendedRange();
  DECLARE_MESSAGE_MAP()

 private:
  void FillFrom(const _TAG_PROPERTY& record);
  void EnableThresholds(BOOL enable);
  void ApplyAdminRule();
  void UpdateSliderTexts();
  void Toggle(int id);
  BOOL AnyBandChecked() const;
  BOOL AnyBandBoxEnabled() const;
  void Enable(int id, BOOL enable);
  void FillList(CComboBox& list, UINT firstId, int count);
  // The main window's title, which the dialog's message boxes are captioned with.
  CString MainTitle() const;

  CSettingsPage* m_pPage;
  CComboBox m_cbPreamble, m_cbTxPower, m_cbAuthMode, m_cbPowerSave;
  CSliderCtrl m_slFrag, m_slRts;
  BOOL m_bOldTemplate = FALSE;
};
