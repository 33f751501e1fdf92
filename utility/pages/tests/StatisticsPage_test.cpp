// The Statistics page in the main dialog, fed status records as the one-second poll hands
// them over; the link speed the page reads itself is scripted.
#include "utility/pages/StatisticsPage.h"

#include "utility/app/StatusStripDlg.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/tests/ScriptedScans.h"

namespace {

_ADAPTER_STATUS Status(DWORD state, ULONGLONG txBytes, ULONGLONG rxBytes, ULONGLONG txFrames, ULONGLONG rxFrames,
                       DWORD mode = 4) {
  _ADAPTER_STATUS s = {};
  s.dwConnectionState = state;
  s.dwWirelessMode = mode;
  s.stats.ullDirectedBytesXmit = txBytes;
  s.stats.ullDirectedBytesRcv = rxBytes;
  s.stats.ullXmitOk = txFrames;
  s.stats.ullRcvOk = rxFrames;
  return s;
}

class StatisticsPage : public wdtest::CMainDlgFixture {
 protected:
  void SetUp() override {
    wdtest::CMainDlgFixture::SetUp();
    Start();
    ui.Advance(20);
    ASSERT_NE(dlg->m_pStatisticsPage, nullptr);
    page = dlg->m_pStatisticsPage;
    page->ResetCounters();
  }
  void Poll(const _ADAPTER_STATUS& status) { page->UpdateCounters(&status); }
  std::string Field(int id) const { return ui.Text(ui.Control(page->m_hWnd, id)); }
  std::string StripLabel(int id) const { return ui.Text(ui.Control(dlg->m_pStatusStrip->m_hWnd, id)); }

  surveytest::CScriptedScans scans{false};
  CStatisticsPage* page = nullptr;
};

TEST_F(StatisticsPage, FirstPollShowsZeroRatesThenDeltas) {
  Poll(Status(CONN_STATE_ASSOCIATED, 5000000, 8000000, 300, 700));
  EXPECT_EQ(Field(IDC_STATS_TX_MBPS), "0.00");
  EXPECT_EQ(Field(IDC_STATS_RX_MBPS), "0.00");
  EXPECT_EQ(Field(IDC_STATS_TX_RATE), "0");
  EXPECT_EQ(Field(IDC_STATS_RX_RATE), "0");
  EXPECT_EQ(Field(IDC_STATS_TX_TOTAL), "300");
  EXPECT_EQ(Field(IDC_STATS_RX_TOTAL), "700");
  EXPECT_EQ(Field(IDC_STATS_TX_ERROR), "N/A");
  EXPECT_EQ(Field(IDC_STATS_RX_ERROR), "N/A");
  EXPECT_EQ(page->GetUtilisation(), 0);

  // 1048576 bytes a second is 8 Mbit; counters above 32 bits are shown whole.
  const ULONGLONG big = 0x1'0000'0000ULL;
  Poll(Status(CONN_STATE_ASSOCIATED, 5000000 + 1048576, 8000000 + 131072, big + 300, 710));
  EXPECT_EQ(Field(IDC_STATS_TX_MBPS), "8.00");
  EXPECT_EQ(Field(IDC_STATS_RX_MBPS), "1.00");
  EXPECT_EQ(Field(IDC_STATS_TX_RATE), "4294967296");
  EXPECT_EQ(Field(IDC_STATS_RX_RATE), "10");
  EXPECT_EQ(Field(IDC_STATS_TX_TOTAL), "4294967596");
}

TEST_F(StatisticsPage, ACounterGoingBackGivesOnePollOfZeroDeltas) {
  const struct {
    const char* name;
    _ADAPTER_STATUS back;
  } cases[] = {{"Transmit", Status(CONN_STATE_ASSOCIATED, 10, 900000, 1, 90)},
               {"Receive", Status(CONN_STATE_ASSOCIATED, 900000, 10, 90, 1)}};
  for (const auto& c : cases) {
    page->ResetCounters();
    Poll(Status(CONN_STATE_ASSOCIATED, 500000, 500000, 50, 50));
    Poll(Status(CONN_STATE_ASSOCIATED, 600000, 600000, 60, 60));
    Poll(c.back);
    EXPECT_EQ(Field(IDC_STATS_TX_MBPS), "0.00") << c.name;
    EXPECT_EQ(Field(IDC_STATS_RX_MBPS), "0.00") << c.name;
    EXPECT_EQ(page->Counters().Delta(CTrafficCounters::TX_FRAMES), 0u) << c.name;
  }
}

TEST_F(StatisticsPage, ReceiveModeUtilisationAgainstTheNominalCapacity) {
  page->SelectReceiveGraph();
  EXPECT_TRUE(ui.Checked(ui.Control(page->m_hWnd, IDC_STATS_RECEIVE)));
  EXPECT_FALSE(ui.Checked(ui.Control(page->m_hWnd, IDC_STATS_TOTAL)));
  Poll(Status(CONN_STATE_ASSOCIATED, 0, 1000, 0, 1));
  Poll(Status(CONN_STATE_ASSOCIATED, 0, 276000, 0, 200));  // a link that never sends
  EXPECT_EQ(page->GetUtilisation(), 10);
  EXPECT_EQ(Field(IDC_STATS_PERCENT), "10%");
  dlg->SelectStatisticsTab(2);
  ui.PumpUntilIdle();
  Snapshot("statistics-page");
}

// The main dialog's own refresh at start has already polled once, so the cycle's phase is
// not the test's to choose: what holds is a raise on every fifth poll, with the packet rate
// raised with it.
TEST_F(StatisticsPage, IdleLinkSmoothingRaisesEveryFifthPollAndItsPacketRates) {
  std::vector<int> raised;
  for (int i = 0; i < 10; ++i) {
    Poll(Status(CONN_STATE_ASSOCIATED, 100, 100, 5, 5));
    int shown = page->GetUtilisation();
    EXPECT_TRUE(shown == 0 || shown == 1) << "poll " << i;
    EXPECT_EQ(Field(IDC_STATS_TX_RATE), shown ? "1" : "0") << "poll " << i;
    if (shown) raised.push_back(i);
  }
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1] - raised[0], 5);
}

TEST_F(StatisticsPage, GraphModeChangeResetsCountersGraphAndBar) {
  Poll(Status(CONN_STATE_ASSOCIATED, 100, 100, 5, 5));
  Poll(Status(CONN_STATE_ASSOCIATED, 2000000, 100, 9, 5));
  EXPECT_GT(page->GetUtilisation(), 1);
  page->SelectTransmitGraph();
  EXPECT_EQ(page->GetGraphMode(), GRAPH_TRANSMIT);
  EXPECT_EQ(page->Counters().Baseline(CTrafficCounters::TX_BYTES), 0u);
  // The next poll is a first poll again.
  Poll(Status(CONN_STATE_ASSOCIATED, 4000000, 100, 12, 5));
  EXPECT_EQ(page->GetUtilisation(), 0);
  // Choosing the mode already shown changes nothing.
  Poll(Status(CONN_STATE_ASSOCIATED, 6000000, 100, 14, 5));
  page->SelectTransmitGraph();
  EXPECT_NE(page->Counters().Baseline(CTrafficCounters::TX_BYTES), 0u);
}

TEST_F(StatisticsPage, LinkRateOnTheStatusStrip) {
  scans.answerLinkSpeed = true;
  const struct {
    DWORD speed;
    const char* text;
  } cases[] = {{540000, "54Mbps"}, {55000, "5.5Mbps"}, {10000, "1Mbps"}, {9000, "900Kbps"}};
  for (const auto& c : cases) {
    scans.linkSpeed = c.speed;
    Poll(Status(CONN_STATE_ASSOCIATED, 100, 100, 5, 5));
    EXPECT_EQ(StripLabel(IDC_STRIP_RATE), c.text) << c.speed;
  }
  Poll(Status(CONN_STATE_1, 100, 100, 5, 5));  // ad hoc counts as connected
  EXPECT_EQ(StripLabel(IDC_STRIP_RATE), "900Kbps");

  Poll(Status(CONN_STATE_IDLE_INFRA, 100, 100, 5, 5));
  EXPECT_EQ(StripLabel(IDC_STRIP_RATE), "Unknown");
  EXPECT_EQ(StripLabel(IDC_STRIP_RATE_TX), "Unknown");
  EXPECT_EQ(StripLabel(IDC_STRIP_RATE_RX), "Unknown");

  // Turbo: nothing sent, the vendor word set and the current profile's turbo band.
  g_pAdapterManager->GetCurrentProfile()->Adv.Block.dwMacType |= MACTYPE_TURBO;
  _ADAPTER_STATUS turbo = Status(CONN_STATE_ASSOCIATED, 100, 100, 5, 5);
  turbo.dwVendorWord = 1;
  Poll(turbo);
  EXPECT_EQ(StripLabel(IDC_STRIP_RATE), "108Mbps");
}

}  // namespace
