// CAboutPage: the "About" tab (template 135), created first of the four pages: the selected
// adapter's hardware version, regional domain, driver version and date, MAC and IP address,
// and the utility's own version and date. The main dialog fills it when an adapter is
// selected (ShowAdapterInfo) and writes the IP address field on every status poll.
//
// At initialisation it measures its "Help" group box (1136): that height is the collapse
// height of the help area for the main dialog and the other pages (g_nHelpAreaHeight).
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/SkinDialog.h"
#include "utility/pages/PageHelpPane.h"
#include "utility/pages/PageHost.h"

#define IDD_ABOUT_PAGE 135

// Controls of template 135.
#define IDC_ABOUT_ADAPTER 1176
#define IDC_ABOUT_HARDWARE 1030
#define IDC_ABOUT_REGION 1031
#define IDC_ABOUT_DRIVER_VERSION 1032
#define IDC_ABOUT_DRIVER_DATE 1033
#define IDC_ABOUT_MAC 1034
#define IDC_ABOUT_IP 1038
#define IDC_ABOUT_UTILITY_VERSION 1035
#define IDC_ABOUT_UTILITY_DATE 1036
#define IDC_ABOUT_DEVICE 1029
#define IDC_ABOUT_HELP_GROUP 1136
#define IDC_ABOUT_HELP_HOST 1157
#define IDC_ABOUT_HELP_PANE 3004

#define IDS_HARDWARE_REVISION 310

class CAboutPage : public CSkinDialog {
 public:
  // host: the main window, which outlives the page.
  CAboutPage(CWnd* parent, CPageHost* host);

  // Fills the fields from the adapter manager's detail record; 1.
  int ShowAdapterInfo();
  void LoadHelpFile(const char* path);

  // The eight texts bound to the fields (all but the IP address), in template order.
  enum {
    FIELD_DEVICE,
    FIELD_HARDWARE,
    FIELD_REGION,
    FIELD_DRIVER_VERSION,
    FIELD_DRIVER_DATE,
    FIELD_MAC,
    FIELD_UTILITY_VERSION,
    FIELD_UTILITY_DATE,
    FIELDS
  };
  const CString& FieldText(int field) const { return m_fields[field]; }
  CComboBox& AdapterCombo() { return m_cbAdapter; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Message map, in order.
  void OnPaint();
  void OnAdapterChoice();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_cbAdapter;
  CString m_fields[FIELDS];
  CPageHelpPane m_help;
  CPageHost* m_pHost;  // the main window
};
