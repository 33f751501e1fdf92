// The Ad Hoc dialog (see AdHocSettingDlg.h).
#include "utility/pages/AdHocSettingDlg.h"

#include <cstdlib>

#include "utility/common/UtilityGlobals.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SettingsStrings.h"

namespace {
// Channels are listed only for these codes, which ChannelTexts treats as the 2.4 GHz bands.
bool Is24GHz(int band) { return band == 0 || band == 3 || band == 5; }
const DWORD kRegionJapan = 0x4A50;  // "JP"
}  // namespace

BEGIN_MESSAGE_MAP(CAdHocSettingDlg, CAnimatedDialog)
  ON_CBN_SELCHANGE(IDC_ADHOC_BAND, OnBandChange)
END_MESSAGE_MAP()

CAdHocSettingDlg::CAdHocSettingDlg(CSettingsPage* page) : CAnimatedDialog(IDD_ADHOC_SETTING, page), m_pPage(page) {}

// The bits are tested in a fixed order, so the list runs 1, 2, 0, 5 whatever the value. For
// example, 0x2005 sets 0x1, a bit inside 0x1C and 0x2000, giving {1, 0, 5}.
std::vector<int> CAdHocSettingDlg::BandsForMacType(DWORD macType) {
  std::vector<int> bands;
  if (macType & 0x1) bands.push_back(1);
  if (macType & 0x2) bands.push_back(2);
  if (macType & 0x1C) bands.push_back(0);
  if (macType & 0x2000) bands.push_back(5);
  return bands;
}

// Codes 0, 3 and 4 share the text of band 0. Any other code gives -1, and OnInitDialog then
// selects the first band in the list.
int CAdHocSettingDlg::ShownBandFor(DWORD adHocBand) {
  switch (adHocBand) {
    case 1: return 1;
    case 2: return 2;
    case 5: return 5;
    case 0:
    case 3:
    case 4: return 0;
    default: return -1;
  }
}

// The band code of the selected text (-1 when nothing is selected).
int CAdHocSettingDlg::SelectedBand() const {
  int at = m_cbBand.GetCurSel();
  if (at < 0) return -1;
  CString text;
  m_cbBand.GetLBText(at, text);
  // A band's code comes from matching its text against each band string, so the combo must hold
  // only those strings.
  for (int code = 0; code < kAdHocBandCount; ++code)
    if (text == PageString(IDS_BAND_FIRST + (UINT)code)) return code;
  return -1;
}

std::vector<CString> CAdHocSettingDlg::ChannelTexts(int band, const DWORD* channels, DWORD count, DWORD region) {
  // "Automatic" is always entry 0, and the fallback selections rely on that.
  std::vector<CString> texts{PageString(IDS_AUTOMATIC)};
  if (!Is24GHz(band) || !channels) return texts;
  // At most 20 channels are listed, and channel 14 is dropped for the Japan region code.
  for (DWORD i = 0; i < count && i < 20; ++i) {
    if (region == kRegionJapan && channels[i] == 14) continue;
    CString text;
    text.Format("%d", (int)channels[i]);
    texts.push_back(text);
  }
  return texts;
}

void CAdHocSettingDlg::FillChannels(int band) {
  m_cbChannel.ResetContent();
  std::vector<CString> texts;
  if (g_pAdapterManager) {
    const CHANNEL_SET_RECORD& set = g_pAdapterManager->GetChannelSet();
    // The channel list comes from the set's third list and its count, dwCount[2].
    texts = ChannelTexts(band, set.list3, set.dwCount[2], g_pAdapterManager->GetRegionCode());
  } else {
    // Without a manager only "Automatic" is offered.
    texts = ChannelTexts(band, nullptr, 0, 0);
  }
  for (const CString& text : texts) m_cbChannel.AddString(text);
}

BOOL CAdHocSettingDlg::OnInitDialog() {
  CAnimatedDialog::OnInitDialog();
  m_cbBand.SubclassDlgItem(IDC_ADHOC_BAND, this);
  m_cbChannel.SubclassDlgItem(IDC_ADHOC_CHANNEL, this);
  const _ADVANCED_BLOCK& adv = m_pPage->WorkingProfile().Adv.Block;
  for (int band : BandsForMacType(adv.dwMacType)) m_cbBand.AddString(PageString(IDS_BAND_FIRST + (UINT)band));
  int shown = ShownBandFor(adv.dwAdHocBand);
  int at = shown >= 0 ? m_cbBand.FindStringExact(-1, PageString(IDS_BAND_FIRST + (UINT)shown)) : -1;
  m_cbBand.SetCurSel(at >= 0 ? at : 0);
  // Added up front so the channel combo isn't empty when the record offers no band; FillChannels
  // replaces it otherwise.
  m_cbChannel.AddString(PageString(IDS_AUTOMATIC));
  if (m_cbBand.GetCount() > 0) {
    // A stored channel of 0 shows as "Automatic". A channel the new list lacks falls back to entry
    // 0.
    FillChannels(SelectedBand());
    CString channel;
    if (adv.dwAdHocChannel == 0)
      channel = PageString(IDS_AUTOMATIC);
    else
      channel.Format("%d", (int)adv.dwAdHocChannel);
    int c = m_cbChannel.FindStringExact(-1, channel);
    m_cbChannel.SetCurSel(c >= 0 ? c : 0);
  }
  // Remembered so that OnBandChange can ignore a reselection of the same band.
  m_nBandIndex = m_cbBand.GetCurSel();
  return TRUE;
}

void CAdHocSettingDlg::OnBandChange() {
  int at = m_cbBand.GetCurSel();
  // Picking the same band again leaves the channel list and its choice untouched.
  if (at == m_nBandIndex) return;
  m_nBandIndex = at;
  CString shown;
  // Keeps the shown channel when the new band lists it too; otherwise "Automatic" (entry 0) is
  // selected.
  if (m_cbChannel.GetCurSel() >= 0) m_cbChannel.GetLBText(m_cbChannel.GetCurSel(), shown);
  FillChannels(SelectedBand());
  int c = m_cbChannel.FindStringExact(-1, shown);
  m_cbChannel.SetCurSel(c >= 0 ? c : 0);
}

void CAdHocSettingDlg::OnOK() {
  _ADVANCED_BLOCK& adv = m_pPage->WorkingProfile().Adv.Block;
  CString channel;
  if (m_cbChannel.GetCurSel() >= 0) m_cbChannel.GetLBText(m_cbChannel.GetCurSel(), channel);
  // "Automatic" (and nothing) read as a number is 0.
  DWORD number = (DWORD)strtoul(channel.GetString(), nullptr, 10);
  adv.dwAdHocChannel = number;
  // The header's channel gets the same number, cut to its low 16 bits.
  m_pPage->WorkingProfile().Head.wChannel = (WORD)(number & 0xFFFF);
  int band = SelectedBand();
  // The channel is always written, but the band only when one is selected, so an empty band list
  // leaves the stored band as it was.
  if (band >= 0) adv.dwAdHocBand = (DWORD)band;
  FadeOutAndEnd(IDOK);
}

void CAdHocSettingDlg::OnCancel() { FadeOutAndEnd(IDCANCEL); }

void CAdHocSettingDlg::DropDownBandList() {
  // A disabled combo neither takes focus nor drops its list.
  if (!m_cbBand.IsWindowEnabled()) return;
  m_cbBand.SetFocus();
  m_cbBand.ShowDropDown(TRUE);
}

void CAdHocSettingDlg::DropDownChannelList() {
  if (!m_cbChannel.IsWindowEnabled()) return;
  m_cbChannel.SetFocus();
  m_cbChannel.ShowDropDown(TRUE);
}
