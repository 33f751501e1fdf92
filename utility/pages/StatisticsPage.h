// CStatisticsPage: the "Statistics" tab (template 147): the adapter's traffic counters, the
// per-second rates, a scrolling graph and a bar of the link utilisation, and the link rate on
// the status strip. It has no timer of its own: the main dialog's status refresh hands it
// the status record every second (UpdateCounters). The arithmetic lives in TrafficReadouts.h.
//
// Counter baselines are cleared by a graph-mode change, by the adapter choice of any page, at
// initialisation and whenever a counter goes back; the smoothing state is never cleared.
#pragma once
#include <map>

#include "platform/mfc/cctrls.h"
#include "utility/controls/ColorControls.h"
#include "utility/controls/GraphCtrl.h"
#include "utility/controls/LabeledProgress.h"
#include "utility/controls/SkinDialog.h"
#include "utility/pages/PageHelpPane.h"
#include "utility/pages/PageHost.h"
#include "utility/pages/TrafficReadouts.h"
#include "wlanlib/api/AdapterManager.h"

#define IDD_STATISTICS_PAGE 147

// Controls of template 147.
#define IDC_STATS_ADAPTER 1123
#define IDC_STATS_GRAPH 1108
#define IDC_STATS_BAR 1116
#define IDC_STATS_TRANSMIT 1127
#define IDC_STATS_RECEIVE 1134
#define IDC_STATS_TOTAL 1135
#define IDC_STATS_TX_MBPS 1137
#define IDC_STATS_TX_RATE 1120
#define IDC_STATS_TX_TOTAL 1099
#define IDC_STATS_TX_ERROR 1106
#define IDC_STATS_RX_MBPS 1138
#define IDC_STATS_RX_RATE 1133
#define IDC_STATS_RX_TOTAL 1101
#define IDC_STATS_RX_ERROR 1103
#define IDC_STATS_HELP_HOST 1156
#define IDC_STATS_HELP_PANE 3003
// Never shown, still written.
#define IDC_STATS_BAR_TX 1118
#define IDC_STATS_BAR_RX 1119
#define IDC_STATS_PERCENT 1172
#define IDC_STATS_PERCENT_TX 1173
#define IDC_STATS_PERCENT_RX 1174
#define IDC_STATS_TX_BYTES 1097
#define IDC_STATS_RX_BYTES 1100
#define IDC_STATS_SIGNAL 1009

// The status strip's rate label and its two hidden rate labels.
#define IDC_STRIP_RATE 1184
#define IDC_STRIP_RATE_TX 1145
#define IDC_STRIP_RATE_RX 1147

#define IDS_NOT_AVAILABLE 224
#define IDS_RATE_UNKNOWN 225

// Graph modes.
enum { GRAPH_TRANSMIT = 0, GRAPH_RECEIVE = 1, GRAPH_TOTAL = 2 };

// The profile's MACType bit of the turbo (108 Mbit/s) modes.
#define MACTYPE_TURBO 0x10

class CStatisticsPage : public CSkinDialog {
 public:
  // host: the main window, which outlives the page.
  CStatisticsPage(CWnd* parent, CPageHost* host);

  // ---- what the main dialog and the other pages call ----
  // The poll's status record (nothing happens without one).
  void UpdateCounters(const _ADAPTER_STATUS* status);
  // The following poll counts as a first poll.
  void ResetCounters();
  // The adapter choice of any page: counters, graph and bar.
  void ResetDisplay();
  // FALSE resets the graph and hides the signal bar's percent; TRUE shows it again.
  void EnableDisplay(BOOL enable);
  void SelectTransmitGraph();
  void SelectReceiveGraph();
  void SelectTotalGraph();
  void LoadHelpFile(const char* path);

  int GetGraphMode() const { return m_nGraphMode; }
  const CTrafficCounters& Counters() const { return m_counters; }
  // The utilisation shown by the last poll.
  int GetUtilisation() const { return m_nUtilisation; }
  CComboBox& AdapterCombo() { return m_cbAdapter; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Message map, in order.
  BOOL OnEraseBkgnd(CDC* dc);
  void OnAdapterChoice();
  void OnTransmitClick();
  void OnReceiveClick();
  void OnTotalClick();
  DECLARE_MESSAGE_MAP()

 private:
  void SetGraphMode(int mode);
  void CheckGraphRadio(int mode);
  void SetText(int id, const CString& text);
  CString LinkRateText(const _ADAPTER_STATUS& status) const;

  CComboBox m_cbAdapter;
  CGraphCtrl m_graph;
  CBarMeter m_bar;
  CBarMeter m_barTx;
  CBarMeter m_barRx;
  CColorLabel m_labels[4];  // 1166, 1167, 1168, 1181
  CLabeledProgress m_signal;
  CTrafficCounters m_counters;
  CRepeatSmoothing m_smoothing;
  std::map<int, CString> m_shownTexts;  // the read-outs' texts as last set (only this page sets them)
  int m_nGraphMode = GRAPH_TOTAL;
  int m_nUtilisation = 0;
  CPageHelpPane m_help;
  CPageHost* m_pHost;  // the main window
};
