// CAdHocSettingDlg: the "Ad Hoc Setting" dialog (template 174) the Settings page opens in ad
// hoc mode. The user picks the band and channel on which the adapter starts an ad hoc
// network; OK writes them into the page's working record, Cancel writes nothing.
#pragma once
#include <vector>

#include "platform/mfc/cctrls.h"
#include "utility/pages/AnimatedDialog.h"

#define IDD_ADHOC_SETTING 174
#define IDC_ADHOC_BAND 1082
#define IDC_ADHOC_CHANNEL 1009

class CSettingsPage;

class CAdHocSettingDlg : public CAnimatedDialog {
 public:
  explicit CAdHocSettingDlg(CSettingsPage* page);

  // Accelerator entries.
  void ClickOK() { OnOK(); }
  void ClickCancel() { OnCancel(); }
  void DropDownBandList();
  void DropDownChannelList();

  // The band list a record's MACType offers, in order ("5GHz (802.11a)", "5GHz (Turbo)",
  // "2.4GHz(802.11b/g)", "2.4GHz(Up to 130Mbps)").
  static std::vector<int> BandsForMacType(DWORD macType);
  // The band code whose text is shown for a record's AdHocBand (0, 3 and 4 share one text).
  static int ShownBandFor(DWORD adHocBand);
  // The channel list for a band: "Automatic", then for a 2.4 GHz band the region's 2.4 GHz
  // channels (without 14 in Japan, region 0x4A50 "JP").
  static std::vector<CString> ChannelTexts(int band, const DWORD* channels, DWORD count, DWORD region);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnBandChange();
  DECLARE_MESSAGE_MAP()

 private:
  void FillChannels(int bandCode);
  int SelectedBand() const;

  CSettingsPage* m_pPage;
  CComboBox m_cbBand;
  CComboBox m_cbChannel;
  int m_nBandIndex = -1;
};
