// Bridges from the main dialog to its pages, popups and wizards: the one file that names
// their classes' operations. Each page is its own class over its own template, written in
// utility/pages; it is constructed with its parent window (the tab control) and created
// with CDialog::Create(template, parent).
#include "utility/app/MainDlg.h"
#include "platform/base/clock.h"
#include "utility/app/UtilityApp.h"
#include "utility/controls/ImageButton.h"
#include "utility/pages/AboutPage.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"
#include "utility/pages/SaveChangesDlg.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/StatisticsPage.h"
#include "utility/pages/ValidateSettingsDlg.h"

CSkinDialog* CMainDlg::Page(int which) const {
  switch (which) {
    case PAGE_SETTINGS: return m_pSettingsPage;
    case PAGE_NETWORKS: return m_pNetworksPage;
    case PAGE_STATISTICS: return m_pStatisticsPage;
    case PAGE_ABOUT: return m_pAboutPage;
    default: return nullptr;
  }
}

// About first: it measures the help-area height the others read.
void CMainDlg::CreatePages() {
  for (int which : {PAGE_ABOUT, PAGE_NETWORKS, PAGE_STATISTICS, PAGE_SETTINGS}) CreatePage(which);
}

void CMainDlg::CreatePage(int which) {
  switch (which) {
    case PAGE_ABOUT:
      m_pAboutPage = new CAboutPage(&m_tab, this);
      m_pAboutPage->Create(IDD_ABOUT_PAGE, &m_tab);
      break;
    case PAGE_NETWORKS:
      m_pNetworksPage = new CSiteSurveyPage(&m_tab, this);
      m_pNetworksPage->Create(IDD_NETWORKS_PAGE, &m_tab);
      break;
    case PAGE_STATISTICS:
      m_pStatisticsPage = new CStatisticsPage(&m_tab, this);
      m_pStatisticsPage->Create(IDD_STATISTICS_PAGE, &m_tab);
      break;
    case PAGE_SETTINGS:
      m_pSettingsPage = new CSettingsPage(&m_tab, this);
      m_pSettingsPage->Create(IDD_SETTINGS_PAGE, &m_tab);
      break;
    default: break;
  }
}

// Networks, About, Statistics, Settings.
void CMainDlg::DeletePages() {
  delete m_pNetworksPage;
  delete m_pAboutPage;
  delete m_pStatisticsPage;
  delete m_pSettingsPage;
  m_pNetworksPage = nullptr;
  m_pAboutPage = nullptr;
  m_pStatisticsPage = nullptr;
  m_pSettingsPage = nullptr;
}

// ---- page operations: each becomes the page's own call when its class is here ----

void CMainDlg::PagesLoadHelp(const CString& folder) {
  if (m_pSettingsPage) m_pSettingsPage->LoadHelpFile(folder + HelpFileName(PAGE_SETTINGS));
  if (m_pNetworksPage) m_pNetworksPage->LoadHelpFile(folder + HelpFileName(PAGE_NETWORKS));
  if (m_pStatisticsPage) m_pStatisticsPage->LoadHelpFile(folder + HelpFileName(PAGE_STATISTICS));
  if (m_pAboutPage) m_pAboutPage->LoadHelpFile(folder + HelpFileName(PAGE_ABOUT));
  (void)folder;
}
void CMainDlg::PagesSetBandType(int bandType) {
  if (m_pSettingsPage) m_pSettingsPage->SetBandType(bandType);
  if (m_pNetworksPage) m_pNetworksPage->SetBandType(bandType);
  (void)bandType;
}
void CMainDlg::PagesRefreshData() {}
void CMainDlg::SettingsShowProfile(const _TAG_PROPERTY& profile) {
  if (m_pSettingsPage) m_pSettingsPage->ShowProfile(profile);
}
int CMainDlg::SettingsValidate(CString* message, BOOL checkName) {
  return m_pSettingsPage ? m_pSettingsPage->ValidateSettings(message, checkName) : 0;
}
void CMainDlg::SettingsCollect(_TAG_PROPERTY* out) {
  if (!m_pSettingsPage) return;
  m_pSettingsPage->CollectProfile();
  if (out) *out = m_pSettingsPage->WorkingProfile();
}
BOOL CMainDlg::SettingsIsDirty() { return m_pSettingsPage && m_pSettingsPage->IsDirty(); }
void CMainDlg::SettingsClearDirty() {
  if (m_pSettingsPage) m_pSettingsPage->SetDirty(FALSE);
}
void CMainDlg::SettingsUpdateKeyMasks() {
  if (m_pSettingsPage) m_pSettingsPage->UpdateKeyMasks();
}
void CMainDlg::SettingsStoreProfile() {
  if (m_pSettingsPage) m_pSettingsPage->StoreProfile();
}
BOOL CMainDlg::SettingsSaveEnabled() { return m_pSettingsPage && m_pSettingsPage->IsSaveEnabled(); }
void CMainDlg::SettingsEnableSave(BOOL enable) {
  if (m_pSettingsPage) m_pSettingsPage->EnableSave(enable);
}
void CMainDlg::SettingsEnableDelete(BOOL enable) {
  if (m_pSettingsPage) m_pSettingsPage->EnableDelete(enable);
}
CString CMainDlg::SettingsProfileName() { return m_pSettingsPage ? m_pSettingsPage->ProfileNameText() : CString(); }
void CMainDlg::SettingsSetProfileName(const CString& name) {
  if (m_pSettingsPage) m_pSettingsPage->SetProfileNameText(name);
}
void CMainDlg::SettingsAddProfileName(const char* name) {
  if (m_pSettingsPage) m_pSettingsPage->AddProfileName(name);
}
// The page shows the manager's current profile again, Delete and Save off, not dirty.
void CMainDlg::SettingsRevert() {
  SettingsShowProfile(*m_manager.GetCurrentProfile());
  SettingsUpdateKeyMasks();
  SettingsEnableDelete(FALSE);
  SettingsEnableSave(FALSE);
  SettingsClearDirty();
}
void CMainDlg::SettingsAccelerator(UINT command) {
  CSettingsPage* page = m_pSettingsPage;
  if (!page) return;
  switch (command) {
    case 32775: page->ClickAdvancedSettings(); return;
    case 32776: page->ClickSaveProfile(); return;
    case 32779: page->ClickInitiateAdHoc(); return;
    case 32780: page->SelectInfrastructure(); return;
    case 32781: page->SelectAdHoc(); return;
    case 32783: page->SelectPassphraseEntry(); return;
    case 32784: page->SelectManualKeyEntry(); return;
    case 32785: page->ClickDeleteProfile(); return;
    case 32790: page->DropDownSsidList(); return;
    case 32795: page->SelectWpaSecurity(); return;
    default: return;
  }
}
void CMainDlg::NetworksStartScan() {
  if (m_pNetworksPage) m_pNetworksPage->StartScan();
}
void CMainDlg::NetworksConnect() {
  if (m_pNetworksPage) m_pNetworksPage->ClickConnect();
}
void CMainDlg::NetworksStopScanTimer() {
  if (m_pNetworksPage) m_pNetworksPage->StopScanTimer();
}
// Alt+O total, Alt+R receive, Alt+T transmit.
void CMainDlg::StatisticsAccelerator(UINT command) {
  if (!m_pStatisticsPage) return;
  if (command == 32781) m_pStatisticsPage->SelectTotalGraph();
  if (command == 32789) m_pStatisticsPage->SelectReceiveGraph();
  if (command == 32790) m_pStatisticsPage->SelectTransmitGraph();
}
void CMainDlg::AboutShowAdapterInfo() {
  if (m_pAboutPage) m_pAboutPage->ShowAdapterInfo();
}
void CMainDlg::AboutSetIpText(const CString& text) {
  if (m_pAboutPage) m_pAboutPage->SetDlgItemText(IDC_ABOUT_IP, text);
}
void CMainDlg::AdvancedAccelerator(UINT command) {
  CAdvancedSettingsDlg* dlg = g_pAdvancedDlg;
  if (!dlg) return;
  switch (command) {
    case 32771: dlg->Toggle54a(); return;
    case 32773: dlg->ClickCancel(); return;
    case 32775: dlg->ClickUseDefault(); return;
    case 32776: dlg->DropDownList(IDC_ADV_TXPOWER); return;
    case 32780: dlg->FocusSlider(IDC_ADV_FRAG); return;
    case 32781: dlg->ClickOK(); return;
    case 32786: dlg->Toggle108a(); return;
    case 32787: dlg->Toggle54g(); return;
    case 32788: dlg->Toggle11b(); return;
    case 32789: dlg->FocusSlider(IDC_ADV_RTS); return;
    case 32792: dlg->Toggle108g(); return;
    case 32793: dlg->ToggleExtendedRange(); return;
    case 32797: dlg->ToggleMimo(); return;
    case 57670: dlg->DropDownList(IDC_ADV_PREAMBLE); return;
    default: return;
  }
}
void CMainDlg::AdHocAccelerator(UINT command) {
  CAdHocSettingDlg* dlg = g_pAdHocDlg;
  if (!dlg) return;
  switch (command) {
    case 32773: dlg->ClickCancel(); return;
    case 32774: dlg->DropDownChannelList(); return;
    case 32776: dlg->DropDownBandList(); return;
    case 32781: dlg->ClickOK(); return;
    default: return;
  }
}
BOOL CMainDlg::RunSaveChangesPrompt() {
  CSaveChangesDlg prompt(this);
  return prompt.DoModal() == IDOK;
}
void CMainDlg::ShowValidatePopup(BOOL hide) { ShowValidatingPopup(this, hide); }
void CMainDlg::AttachFindNetworkButton() {
  m_pFindNetwork = new CImageButton();
  m_pFindNetwork->SubclassDlgItem(IDC_FIND_NETWORK, this);
}
void CMainDlg::DeleteFindNetworkButton() {
  delete m_pFindNetwork;
  m_pFindNetwork = nullptr;
}
// White in, out and focused; raised, not flat.
void CMainDlg::StyleFindNetworkButton() {
  if (!m_pFindNetwork) return;
  for (UINT index :
       {CImageButton::BTNST_COLOR_BK_IN, CImageButton::BTNST_COLOR_BK_OUT, CImageButton::BTNST_COLOR_BK_FOCUS})
    m_pFindNetwork->SetColor(index, 0x02FFFFFF);
  m_pFindNetwork->SetFlat(FALSE);
}
CWnd* CMainDlg::FindNetworkWnd() const {
  return m_pFindNetwork && m_pFindNetwork->m_hWnd ? m_pFindNetwork : GetDlgItem(IDC_FIND_NETWORK);
}
void CMainDlg::CreateValidatePopup() {
  m_pValidatePopup = new CValidateSettingsDlg(this);
  m_pValidatePopup->CreatePopup();
}
void CMainDlg::DeleteValidatePopup() {
  if (m_pValidatePopup && m_pValidatePopup->m_hWnd) m_pValidatePopup->DestroyWindow();
  delete m_pValidatePopup;
  m_pValidatePopup = nullptr;
}

// The adapter choice of any page: a survey on the Networks page, the statistics from zero.
void CMainDlg::AfterAdapterChoice() {
  NetworksStartScan();
  if (m_pStatisticsPage) m_pStatisticsPage->ResetDisplay();
}

// While a restart runs the statistics and the survey stand still; afterwards a survey starts.
void CMainDlg::PagesEnableDuringRestart(BOOL enable) {
  if (m_pStatisticsPage) m_pStatisticsPage->EnableDisplay(enable);
  if (m_pNetworksPage) m_pNetworksPage->EnableControls(enable);
  if (enable) NetworksStartScan();
}
