// CSiteSurveyPage: the "Networks" tab (template 134), a site survey of the networks around the
// adapter and the way to join one. The rows come from ParseScanBuffer; the page only shows
// them, feeds the Settings page's network-name list, and turns a chosen row into a profile:
// an open network is stored and applied at once, a secured one goes to the Settings page for
// its key. The main dialog's Scan and Connect buttons act for it.
//
// A survey (StartScan) runs on timer 10 for six seconds:
//
//   idle (list enabled) --StartScan--> scanning (list disabled, progress 0..60, 100 ms a step)
//     tick 20, 40: RefreshNetworkList (rows accumulate; a BSSID already listed is skipped)
//     tick 60:     RefreshNetworkList, list enabled, "<<< Scan Completed >>>", timer off
//   StartScan while scanning restarts from 0.
//
// The connection wizard reads the list, the hidden-network mask and whether the list is
// enabled (a survey ended); the main dialog sets the band type and appends the associated
// network's row when a refresh missed it.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/common/SharedStringIds.h"
#include "utility/controls/FilterCombo.h"
#include "utility/controls/SkinDialog.h"
#include "utility/controls/SortableList.h"
#include "utility/pages/PageHelpPane.h"
#include "utility/pages/PageHost.h"
#include "utility/pages/ScanBufferParser.h"
#include "wlanlib/adapter/TagProperty.h"

#define IDD_NETWORKS_PAGE 134

// Controls of template 134.
#define IDC_SURVEY_ADAPTER 1175
#define IDC_SURVEY_LIST 1065
#define IDC_SURVEY_PROGRESS 1066
#define IDC_SURVEY_STATUS 1070
#define IDC_SURVEY_CONNECT 1067
#define IDC_SURVEY_SCAN 1068
#define IDC_SURVEY_HELP_HOST 1159
#define IDC_SURVEY_HELP_PANE 3002

// The survey's timer: 100 ms a step, 60 steps.
#define TIMER_SURVEY 10
constexpr UINT kSurveyStepMs = 100;
constexpr int kSurveySteps = 60;
constexpr int kSurveyRefreshEvery = 20;
// Further scans while the adapter has no results yet, or none with an entry.
constexpr int kSurveyRescans = 20;

// Columns of the list.
enum {
  SURVEY_COL_SSID = 0,
  SURVEY_COL_N = 1,
  SURVEY_COL_CHANNEL = 2,
  SURVEY_COL_SECURITY = 3,
  SURVEY_COL_SIGNAL = 4,
  SURVEY_COL_BSSID = 5,
  SURVEY_COL_MODE = 6,
  SURVEY_COLUMNS = 7,
};

// Strings of the page.
#define IDS_MODE_ACCESS_POINT 122
#define IDS_MODE_AUTO 123
#define IDS_SCAN_COMPLETED 186
#define IDS_SURVEY_COLUMN_FIRST 3200  // the seven column titles
#define IDS_SCANNING 3207
#define IDI_NETWORK_ADHOC 184
#define IDI_NETWORK_AP 185

// Bit 31 of a Settings SSID item's data: the network is ad hoc.
#define SSID_ITEM_ADHOC 0x80000000u

// Fills a default profile's connection fields from a row's texts as Connect takes them: the
// SSID with "&&" back to "&", network type and ad hoc band from the mode and band mark, the
// security by its text (802.1X rows become their PSK kind: a passphrase is asked for).
void FillProfileFromSurveyRow(_TAG_PROPERTY* profile, const CString& ssidText, const CString& channelText,
                              const CString& securityText, const CString& modeText);

class CSiteSurveyPage : public CSkinDialog {
 public:
  // host: the main window, which outlives the page.
  CSiteSurveyPage(CWnd* parent, CPageHost* host);
  ~CSiteSurveyPage() override;

  // ---- what the main dialog, the other pages and the wizards call ----
  void StartScan();
  void RefreshNetworkList();
  void ClickConnect();
  void EnableControls(BOOL enable);
  void FitLastColumn();
  void LoadHelpFile(const char* path);
  // Ends a survey at once (adapter removal): the timer stops, the list stays as it is.
  void StopScanTimer();

  CSortableList& NetworkList() { return m_list; }
  // SECURITY_KIND_* bits of the hidden networks of the last refresh (HIDDEN_MASK_*).
  DWORD GetHiddenSecurityMask() const { return m_dwHiddenMask; }
  int GetBandType() const { return m_nBandType; }
  void SetBandType(int bandType) { m_nBandType = bandType; }
  BOOL IsScanning() const { return m_bScanning; }
  CString GetStatusText() const;
  CComboBox& AdapterCombo() { return m_cbAdapter; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Message map, in order.
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnAdapterChoice();
  void OnListCustomDraw(NMHDR* nm, LRESULT* result);
  void OnListDoubleClick(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // The host's Settings page (nullptr without one) and the UI language (none without a host).
  CSettingsPage* SettingsPage() const;
  DWORD UiLanguage() const;
  void AddRow(const _SURVEY_ROW& row);
  void AddToSettingsSsids(const _SURVEY_ROW& row, CFilterCombo& combo, CFilterComboNames* names);
  void PrintHighThroughput(const _SURVEY_ROW& row) const;
  BYTE* ReadScanResults();
  void DrawRow(NMLVCUSTOMDRAW* cd);
  int ModeTextRoom();
  BOOL IsJapanese() const;
  void CloseRefreshEvent();

  CComboBox m_cbAdapter;
  CSortableList m_list;
  CProgressCtrl m_progress;
  CImageList m_images;
  CFont m_listFont;  // stays alive while the list uses it
  CFont m_cellFont;
  BYTE* m_pScanBuffer = nullptr;
  DWORD m_dwHiddenMask = 0;
  int m_nBandType = 1;
  BOOL m_bScanning = FALSE;
  HANDLE m_hRefreshEvent = nullptr;
  CString m_modeTexts[3];  // indexed by SURVEY_MODE_*
  CPageHelpPane m_help;
  CPageHost* m_pHost;  // the main window
};
