/*
 * CAboutPage shows the selected adapter's details in eight text fields and hosts the help pane.
 * OnInitDialog subclasses the adapter combo, measures the help group box into the shared
 * g_nHelpAreaHeight and makes that the page's collapse height. ShowAdapterInfo then builds each
 * field text from the host's adapter entry, the adapter manager's detail record and the AboutTexts
 * helpers, stores it in m_fields and writes it to its control. It needs the page's window, so it
 * runs after Create. Adapter choice and painting are handed to page-wide helpers along with the
 * host pointer.
 */
#include "utility/pages/AboutPage.h"

#include "utility/common/UiLanguage.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/common/UtilityString.h"
#include "utility/pages/AboutTexts.h"
#include "utility/pages/AdapterChoice.h"
#include "utility/pages/PageLogo.h"

namespace {

// Indexed by the FIELD_ enum, so each entry's position must match its enum value; ShowAdapterInfo
// pairs m_fields[i] with kFieldIds[i].
const int kFieldIds[CAboutPage::FIELDS] = {IDC_ABOUT_DEVICE,          IDC_ABOUT_HARDWARE,    IDC_ABOUT_REGION,
                                           IDC_ABOUT_DRIVER_VERSION,  IDC_ABOUT_DRIVER_DATE, IDC_ABOUT_MAC,
                                           IDC_ABOUT_UTILITY_VERSION, IDC_ABOUT_UTILITY_DATE};

// A record's text field, read no further than the field holds.
CString FieldString(const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); }

}  // namespace

BEGIN_MESSAGE_MAP(CAboutPage, CSkinDialog)
  ON_WM_PAINT()
  ON_CBN_SELCHANGE(IDC_ABOUT_ADAPTER, OnAdapterChoice)
END_MESSAGE_MAP()

CAboutPage::CAboutPage(CWnd* parent, CPageHost* host) : CSkinDialog(IDD_ABOUT_PAGE, parent), m_pHost(host) {}

BOOL CAboutPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_cbAdapter.SubclassDlgItem(IDC_ABOUT_ADAPTER, this);
  // When the group box is absent, the global keeps whatever height it already held and that
  // becomes the collapse height.
  if (CWnd* help = GetDlgItem(IDC_ABOUT_HELP_GROUP)) {
    CRect r;
    help->GetWindowRect(&r);
    // Screen-pixel height of the box, shared through the global with every other user of the help
    // area height.
    g_nHelpAreaHeight = r.Height();
  }
  SetCollapseHeight(g_nHelpAreaHeight);
  return TRUE;
}

int CAboutPage::ShowAdapterInfo() {
  // No host counts as no language: the page beeps but still fills every field, with English month
  // names.
  DWORD language = m_pHost ? m_pHost->GetUiLanguage() : UI_LANGUAGE_NONE;
  if (language == UI_LANGUAGE_NONE) MessageBeep((UINT)-1);
  _ADAPTER_DETAILS details = {};
  // Without a manager the record stays zeroed: the region reads " Unknown", the MAC "
  // 00-00-00-00-00-00", and the version and date strings hold only the leading blank.
  if (g_pAdapterManager) details = *g_pAdapterManager->GetAdapterDetails();
  BOOL german = language == UI_LANGUAGE_GERMAN;

  m_fields[FIELD_DEVICE] =
      m_pHost ? FieldString(m_pHost->GetAdapterInfo().szListText, sizeof(m_pHost->GetAdapterInfo().szListText))
              : CString();
  m_fields[FIELD_DRIVER_DATE] = DriverDateText(details.ullDriverFileTime, german);
  m_fields[FIELD_DRIVER_VERSION] = " " + FieldString(details.szDriverVersion, sizeof(details.szDriverVersion));
  m_fields[FIELD_MAC] = MacAddressText(details.mac);
  m_fields[FIELD_REGION] = RegionText(details.szRegion, sizeof(details.szRegion));
  m_fields[FIELD_HARDWARE] = " " + LoadUtilityString(IDS_HARDWARE_REVISION, "Rev.1");
  m_fields[FIELD_UTILITY_VERSION] = " " + FieldString(details.szUtilityVersion, sizeof(details.szUtilityVersion));
  m_fields[FIELD_UTILITY_DATE] = " " + FieldString(details.szUtilityDate, sizeof(details.szUtilityDate));
  // Pushes the texts to the controls in one pass, so FieldText and the window show the same
  // strings.
  for (int i = 0; i < FIELDS; ++i) SetDlgItemText(kFieldIds[i], m_fields[i]);
  return 1;
}

void CAboutPage::LoadHelpFile(const char* path) {
  m_help.Load(this, IDC_ABOUT_HELP_HOST, IDC_ABOUT_HELP_PANE, path, CFile::modeRead | CFile::shareDenyNone);
}

void CAboutPage::OnAdapterChoice() { OnPageAdapterChoice(m_pHost, this, IDC_ABOUT_ADAPTER, TRUE); }

void CAboutPage::OnPaint() {
  CPaintDC dc(this);
  PaintPageLogo(m_pHost, this, &dc, 1119);
}
