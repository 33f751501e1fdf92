// The setup wizard's pages (see SetupPages.h).
#include "utility/wizards/SetupPages.h"

#include "platform/mfc/cdc.h"
#include "platform/registry/registry.h"
#include "utility/common/SecurityHolders.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "wlanlib/api/AdapterManager.h"

// Each entry holds a region name's string id, a name, and the two-letter code written to the
// registry. The combo lists the resource names in this order.
const _REGION_CODE kRegionCodes[11] = {
    {161, "Africa", "ZA"}, {166, "Asia", "CN"},          {167, "Australia", "AU"},     {168, "Canada", "CA"},
    {162, "Europe", "GB"}, {163, "France", "FR"},        {164, "Israel", "IL"},        {165, "Japan", "JP"},
    {169, "Mexico", "MX"}, {170, "South America", "BR"}, {171, "United States", "US"},
};

// Matches the combo's text case-insensitively against each region's resource name. No match, such
// as the empty text when nothing is selected, gives "US".
const char* RegionCodeOf(const char* regionName) {
  for (const _REGION_CODE& r : kRegionCodes)
    if (lstrcmpiA(WizardString(r.nameId), regionName) == 0) return r.code;
  return "US";
}

namespace {
// Used both to open the driver key and to create its NDI\params\Country subkey.
constexpr REGSAM kWriteAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
const char kProfileWarning[] =
    "! Fail to create non-administrator profiles storage.\r\n Non-administrator will not be able to save profile(s)!!";

void Warn(int number) {
  CString text;
  // The number is the failing step's result code, for example "Warning(3)" followed by the profile
  // warning text.
  text.Format("Warning(%d)%s", number, kProfileWarning);
  WizardBox(text, "Warning", MB_ICONINFORMATION);
}

// A fatal error of the country page: the message, then the utility ends.
bool Fatal(int number) {
  // Returns false so that callers can return it directly. ExitUtility runs only after the message
  // box is closed.
  CString text;
  text.Format("Fatal Error(%d)! Utility is Terminated!!", number);
  WizardBox(text, "Error", MB_ICONINFORMATION);
  WizardHost()->ExitUtility();
  return false;
}
}  // namespace

// ---- country ------------------------------------------------------------------------------

CCountryPage::CCountryPage(CWnd* parent) : CWizardPage(IDD_COUNTRY, parent) {}

CString CCountryPage::GetTitle() { return WizardString(IDS_COUNTRY_TITLE); }

BOOL CCountryPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_region.SubclassDlgItem(IDC_REGION_COMBO, this);
  for (const _REGION_CODE& r : kRegionCodes) m_region.AddString(WizardString(r.nameId));
  // A negative m_nRegion means no choice has been made yet. Japanese preselects id 165 (Japan),
  // German 162 (Europe), and any other language 171 (United States). No UI language also beeps.
  if (m_nRegion < 0) {
    DWORD language = WizardHost()->GetUiLanguage();
    UINT preselect = language == UI_LANGUAGE_JAPANESE ? 165 : language == UI_LANGUAGE_GERMAN ? 162 : 171;
    if (language == UI_LANGUAGE_NONE) ::MessageBeep(0xFFFFFFFF);
    // If the name is not in the combo, FindStringExact returns CB_ERR, and nothing is selected.
    m_nRegion = m_region.FindStringExact(-1, WizardString(preselect));
  }
  m_region.SetCurSel(m_nRegion);
  SetWindowText(WizardHost()->GetProductName() + WizardString(IDS_COUNTRY_SELECTOR_SUFFIX));
  CAdapterManager* manager = WizardHost()->GetAdapterManager();
  // The profile key is skipped only when the manager reports Windows 9x. Without a manager, it is
  // still created.
  if (!manager || manager->GetOsKind() != OS_KIND_WIN9X) CreateProfileKey();
  return TRUE;
}

// The profile key with one entry for BUILTIN\Users (read, write and delete, inherited by
// every profile key); a key that was already there gets the same list. Each failing step
// has its numbered warning, and the page goes on.
void CCountryPage::CreateProfileKey() {
  CString path = WizardHost()->GetDriverKeyPath() + "\\Profile";
  EUsersKeyResult result = CreateUsersWritableKey(HKEY_LOCAL_MACHINE, path);
  if (result != USERS_KEY_OK) Warn((int)result);
}

bool CCountryPage::ApplyCountry() {
  // The selection is stored before any registry step, so it is kept even when a fatal error
  // follows.
  m_nRegion = m_region.GetCurSel();
  CString driverKey = WizardHost()->GetDriverKeyPath();
  HKEY key = nullptr;
  // Each failing registry step has its own fatal number: 5 for open, 6 for DomainSelected and 7
  // for Country. Country gets its terminating zero.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, driverKey, 0, kWriteAccess, &key) != ERROR_SUCCESS) return Fatal(5);
  // The character "1" in a DWORD: readers test only that the value exists.
  DWORD selected = '1';
  if (RegSetValueExA(key, "DomainSelected", 0, REG_DWORD, (const BYTE*)&selected, sizeof(selected)) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fatal(6);
  }
  CString region;
  // With nothing selected, the region stays empty and RegionCodeOf gives "US".
  if (m_nRegion >= 0) m_region.GetLBText(m_nRegion, region);
  const char* code = RegionCodeOf(region);
  if (RegSetValueExA(key, "Country", 0, REG_SZ, (const BYTE*)code, (DWORD)strlen(code) + 1) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return Fatal(7);
  }
  RegCloseKey(key);
  // The driver's own parameter: the two letters without their terminating zero.
  HKEY params = nullptr;
  // A failure to create or write this subkey is not reported, and ApplyCountry still returns true.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, driverKey + "\\NDI\\params\\Country", 0, nullptr, REG_OPTION_NON_VOLATILE,
                      kWriteAccess, nullptr, &params, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(params, "", 0, REG_SZ, (const BYTE*)code, 2);
    RegCloseKey(params);
  }
  return true;
}

void CCountryPage::OnOK() {
  // The dialog closes only when every required step succeeds. After a fatal error, it stays open
  // while the utility exits.
  if (ApplyCountry()) CDialog::OnOK();
}

// ---- Windows choice -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWzcChoicePage, CWizardPage)
  ON_BN_CLICKED(IDC_RADIO_UTILITY, OnRadioClicked)
  ON_BN_CLICKED(IDC_RADIO_WINDOWS, OnRadioClicked)
END_MESSAGE_MAP()

CWzcChoicePage::CWzcChoicePage(CWnd* parent) : CWizardPage(IDD_WZC_CHOICE, parent) {}

CString CWzcChoicePage::GetTitle() { return WizardString(IDS_WZC_TITLE); }

BOOL CWzcChoicePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The box is hidden in the template and never shown; its flag stays as it was.
  CheckDlgButton(IDC_DONT_SHOW, m_bDoNotShow ? BST_CHECKED : BST_UNCHECKED);
  // A choice of 1 checks the Windows radio, and 0 checks the utility radio.
  CheckRadioButton(IDC_RADIO_UTILITY, IDC_RADIO_WINDOWS, m_nChoice ? IDC_RADIO_WINDOWS : IDC_RADIO_UTILITY);
  return TRUE;
}

void CWzcChoicePage::ReadData() {
  m_bDoNotShow = IsDlgButtonChecked(IDC_DONT_SHOW) == BST_CHECKED ? 1 : 0;
  m_nChoice = IsDlgButtonChecked(IDC_RADIO_WINDOWS) == BST_CHECKED ? 1 : 0;
}

int CWzcChoicePage::OnLeavePage(void*) {
  ReadData();
  return 0;
}

void CWzcChoicePage::UpdateNextCaption() {
  ReadData();
  CSetupWizard* frame = SetupWizardOf(this);
  // With start index 1 the caption is left unchanged. Otherwise, choosing Windows turns Next into
  // Finish.
  if (!frame || frame->GetStartIndex() == 1) return;
  frame->SetDlgItemText(IDC_WIZ_NEXT, WizardString(m_nChoice == 1 ? IDS_FINISH : IDS_NEXT));
}

// ---- help connect -------------------------------------------------------------------------

CHelpConnectPage::CHelpConnectPage(CWnd* parent) : CWizardPage(IDD_HELP_CONNECT, parent) {}

BOOL CHelpConnectPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // Each init resets the choice to Yes, whatever was chosen before.
  m_nChoice = 0;
  CheckRadioButton(IDC_RADIO_YES, IDC_RADIO_NO, IDC_RADIO_YES);
  return TRUE;
}

void CHelpConnectPage::ReadData() { m_nChoice = IsDlgButtonChecked(IDC_RADIO_NO) == BST_CHECKED ? 1 : 0; }

int CHelpConnectPage::OnLeavePage(void*) {
  ReadData();
  return 0;
}

void CHelpConnectPage::OnOK() {
  ReadData();
  // No cancels the dialog, and Yes ends it with OK.
  if (m_nChoice == 1)
    CDialog::OnCancel();
  else
    CDialog::OnOK();
}
