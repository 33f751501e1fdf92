#include "utility/pages/StatisticsPage.h"

#include <cstring>

#include "utility/common/UtilityGlobals.h"
#include "utility/common/UtilityString.h"
#include "utility/pages/AdapterChoice.h"
#include "utility/pages/PageLogo.h"

namespace {

// Palette-relative colours of the graph and the meters.
constexpr COLORREF kBlack = 0x02000000;
constexpr COLORREF kGrid = 0x02428200;
constexpr COLORREF kGreen = 0x0200FF00;
constexpr COLORREF kCyan = 0x02FFFF00;
constexpr COLORREF kYellow = 0x0200FFFF;

const int kColorLabelIds[4] = {1166, 1167, 1168, 1181};
const COLORREF kColorLabelBacks[4] = {kGreen, kCyan, kYellow, kGreen};

CString Number(ULONGLONG value) {
  CString s;
  s.Format("%llu", (unsigned long long)value);
  return s;
}

CString Percent(int value) {
  CString s;
  s.Format("%d%%", value);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatisticsPage, CSkinDialog)
  ON_WM_ERASEBKGND()
  ON_CBN_SELCHANGE(IDC_STATS_ADAPTER, OnAdapterChoice)
  ON_BN_CLICKED(IDC_STATS_TRANSMIT, OnTransmitClick)
  ON_BN_CLICKED(IDC_STATS_RECEIVE, OnReceiveClick)
  ON_BN_CLICKED(IDC_STATS_TOTAL, OnTotalClick)
END_MESSAGE_MAP()

CStatisticsPage::CStatisticsPage(CWnd* parent, CPageHost* host)
    : CSkinDialog(IDD_STATISTICS_PAGE, parent),
      m_graph(kBlack, kGrid),
      m_bar(kGreen, kGrid, kBlack, kYellow, 10, 12, 25, 1),
      m_barTx(kCyan, kGrid, kBlack, kYellow, 1, 1, 1, 0),
      m_barRx(kYellow, kGrid, kBlack, kYellow, 1, 1, 1, 0),
      m_pHost(host) {}

BOOL CStatisticsPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_cbAdapter.SubclassDlgItem(IDC_STATS_ADAPTER, this);
  m_signal.SubclassDlgItem(IDC_STATS_SIGNAL, this);
  m_signal.SetRange(0, 100);
  m_signal.SetStep(10);
  m_signal.SetBarColor(0x00007800);
  m_signal.SetBkColor(GetSysColor(COLOR_BTNFACE));
  m_nGraphMode = GRAPH_TOTAL;
  CheckGraphRadio(GRAPH_TOTAL);
  ResetCounters();
  m_graph.SubclassDlgItem(IDC_STATS_GRAPH, this);
  m_bar.SubclassDlgItem(IDC_STATS_BAR, this);
  m_barTx.SubclassDlgItem(IDC_STATS_BAR_TX, this);
  m_barRx.SubclassDlgItem(IDC_STATS_BAR_RX, this);
  for (int i = 0; i < 4; ++i) {
    m_labels[i].SubclassDlgItem(kColorLabelIds[i], this);
    m_labels[i].SetBkColor(kColorLabelBacks[i]);
  }
  if (m_pHost) m_pHost->GetMainWindow()->SetFocus();
  SetCollapseHeight(g_nHelpAreaHeight);
  m_graph.AddSeries(kGreen);
  m_graph.m_bScale = TRUE;
  return TRUE;
}

void CStatisticsPage::ResetCounters() { m_counters.Reset(); }

void CStatisticsPage::ResetDisplay() {
  ResetCounters();
  if (m_graph.m_hWnd) m_graph.Reset();
  if (m_bar.m_hWnd) m_bar.SetValue(0);
}

void CStatisticsPage::EnableDisplay(BOOL enable) {
  if (!enable) {
    m_graph.Reset();
    m_signal.ShowPercent(FALSE);
    m_signal.SetPos(0);
  } else {
    m_signal.ShowPercent(TRUE);
  }
}

// A text is set only when it changed, so the one-second poll repaints a few controls. Only
// this page sets the read-outs, so the text it set last is the one shown: comparing with it
// asks no control.
void CStatisticsPage::SetText(int id, const CString& text) {
  auto shown = m_shownTexts.find(id);
  if (shown != m_shownTexts.end() && shown->second == text) return;
  HWND w = ::GetDlgItem(m_hWnd, id);
  if (!w) return;
  ::SetWindowTextA(w, text);
  m_shownTexts[id] = text;
}

void CStatisticsPage::UpdateCounters(const _ADAPTER_STATUS* record) {
  if (!record) return;
  const _ADAPTER_STATUS& status = *record;
  m_counters.Update(status.stats);
  ULONGLONG txBytes = m_counters.Delta(CTrafficCounters::TX_BYTES);
  ULONGLONG rxBytes = m_counters.Delta(CTrafficCounters::RX_BYTES);
  ULONGLONG raise = m_smoothing.IsRaised() ? 1 : 0;

  CString notAvailable = LoadUtilityString(IDS_NOT_AVAILABLE, "N/A");
  SetText(IDC_STATS_RX_TOTAL, Number(status.stats.ullRcvOk));
  SetText(IDC_STATS_TX_TOTAL, Number(status.stats.ullXmitOk));
  SetText(IDC_STATS_RX_ERROR, notAvailable);
  SetText(IDC_STATS_TX_ERROR, notAvailable);
  SetText(IDC_STATS_RX_MBPS, MbpsText(rxBytes));
  SetText(IDC_STATS_TX_MBPS, MbpsText(txBytes));
  SetText(IDC_STATS_RX_RATE, Number(m_counters.Delta(CTrafficCounters::RX_FRAMES) + raise));
  SetText(IDC_STATS_TX_RATE, Number(m_counters.Delta(CTrafficCounters::TX_FRAMES) + raise));
  SetText(IDC_STATS_TX_BYTES, Number(status.stats.ullDirectedBytesXmit / 128));
  SetText(IDC_STATS_RX_BYTES, Number(status.stats.ullDirectedBytesRcv / 128));

  // The utilisation takes the low 32 bits of the byte deltas.
  int n = NominalCapacity(status.dwWirelessMode);
  DWORD bytes = m_nGraphMode == GRAPH_TRANSMIT  ? (DWORD)txBytes
                : m_nGraphMode == GRAPH_RECEIVE ? (DWORD)rxBytes
                                                : (DWORD)txBytes + (DWORD)rxBytes;
  m_nUtilisation = m_smoothing.Apply(UtilisationOf(bytes, n));

  m_graph.AddValue(0, m_nUtilisation, TRUE);
  m_graph.Redraw();
  m_bar.SetValue(m_nUtilisation);
  SetText(IDC_STATS_PERCENT, Percent(m_nUtilisation));
  m_barTx.SetValue(0);
  m_barRx.SetValue(0);
  SetText(IDC_STATS_PERCENT_TX, Percent(0));
  SetText(IDC_STATS_PERCENT_RX, Percent(0));

  CString rate = LinkRateText(status);
  if (m_pHost) {
    BOOL connected = status.dwConnectionState == CONN_STATE_1 || status.dwConnectionState == CONN_STATE_ASSOCIATED;
    m_pHost->ShowLinkRateOnStrip(rate, connected);
  }
}

CString CStatisticsPage::LinkRateText(const _ADAPTER_STATUS& status) const {
  BOOL connected = status.dwConnectionState == CONN_STATE_1 || status.dwConnectionState == CONN_STATE_ASSOCIATED;
  if (!connected) return LoadUtilityString(IDS_RATE_UNKNOWN, "Unknown");
  CAdapterManager* m = g_pAdapterManager;
  if (m_counters.Delta(CTrafficCounters::TX_BYTES) == 0 && status.dwVendorWord && m &&
      (m->GetCurrentProfile()->Adv.Block.dwMacType & MACTYPE_TURBO))
    return "108Mbps";
  DWORD speed = 0;
  if (m) m->MGR_LIB(WLanGetLinkSpeed, m->GetHandle(), &speed);
  return LinkSpeedText(speed);
}

// ---- graph modes ----

void CStatisticsPage::SetGraphMode(int mode) {
  if (mode == m_nGraphMode) return;
  m_nGraphMode = mode;
  ResetDisplay();
}

void CStatisticsPage::CheckGraphRadio(int mode) {
  const int ids[3] = {IDC_STATS_TRANSMIT, IDC_STATS_RECEIVE, IDC_STATS_TOTAL};
  for (int i = 0; i < 3; ++i)
    if (CWnd* radio = GetDlgItem(ids[i])) radio->SendMessage(BM_SETCHECK, i == mode ? BST_CHECKED : BST_UNCHECKED);
}

void CStatisticsPage::SelectTransmitGraph() {
  CheckGraphRadio(GRAPH_TRANSMIT);
  SetGraphMode(GRAPH_TRANSMIT);
}
void CStatisticsPage::SelectReceiveGraph() {
  CheckGraphRadio(GRAPH_RECEIVE);
  SetGraphMode(GRAPH_RECEIVE);
}
void CStatisticsPage::SelectTotalGraph() {
  CheckGraphRadio(GRAPH_TOTAL);
  SetGraphMode(GRAPH_TOTAL);
}
void CStatisticsPage::OnTransmitClick() { SetGraphMode(GRAPH_TRANSMIT); }
void CStatisticsPage::OnReceiveClick() { SetGraphMode(GRAPH_RECEIVE); }
void CStatisticsPage::OnTotalClick() { SetGraphMode(GRAPH_TOTAL); }

void CStatisticsPage::LoadHelpFile(const char* path) {
  m_help.Load(this, IDC_STATS_HELP_HOST, IDC_STATS_HELP_PANE, path);
}

void CStatisticsPage::OnAdapterChoice() { OnPageAdapterChoice(m_pHost, this, IDC_STATS_ADAPTER, TRUE); }

BOOL CStatisticsPage::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  PaintPageLogo(m_pHost, this, dc, 1122);
  return TRUE;
}
