// The Statistics page's arithmetic: link-rate texts, utilisation, smoothing and the 64-bit
// counter deltas.
#include "utility/pages/TrafficReadouts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LinkSpeedText, UnitsOf100Bits) {
  const struct {
    DWORD speed;
    const char* text;
  } cases[] = {{540000, "54Mbps"}, {55000, "5.5Mbps"},   {10000, "1Mbps"},     {9000, "900Kbps"},
               {20000, "2Mbps"},   {1080000, "108Mbps"}, {3000000, "300Mbps"}, {0, "0Kbps"}};
  for (const auto& c : cases) EXPECT_STREQ(LinkSpeedText(c.speed), c.text) << c.speed;
}

TEST(Utilisation, AgainstNominalCapacity) {
  EXPECT_EQ(NominalCapacity(4), 22);
  EXPECT_EQ(NominalCapacity(3), 5);
  EXPECT_EQ(NominalCapacity(7), 90);
  EXPECT_EQ(NominalCapacity(0), 0);
  EXPECT_EQ(NominalCapacity(8), 0);
  EXPECT_EQ(UtilisationOf(275000, 22), 10);
  EXPECT_EQ(UtilisationOf(27499, 22), 1);  // below one percent, but traffic
  EXPECT_EQ(UtilisationOf(0, 22), 0);
  EXPECT_EQ(UtilisationOf(5000000, 0), 1);  // no nominal capacity
}

TEST(Smoothing, IdleLinkRaisesEveryFifthPoll) {
  CRepeatSmoothing s;
  std::vector<int> shown, raised;
  for (int i = 0; i < 14; ++i) {
    raised.push_back(s.IsRaised() ? 1 : 0);
    shown.push_back(s.Apply(0));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(raised, shown);  // the packet rates are raised on exactly those polls
}

_TRAFFIC_STATS Stats(ULONGLONG txBytes, ULONGLONG rxBytes, ULONGLONG txFrames, ULONGLONG rxFrames) {
  _TRAFFIC_STATS s = {};
  s.ullDirectedBytesXmit = txBytes;
  s.ullDirectedBytesRcv = rxBytes;
  s.ullXmitOk = txFrames;
  s.ullRcvOk = rxFrames;
  return s;
}

TEST(TrafficCounters, FirstPollAndCountersGoingBackGiveZeroDeltas) {
  const ULONGLONG big = 0x1'0000'0000ULL;  // above 32 bits
  CTrafficCounters c;
  c.Update(Stats(big + 500, 9000, 40, 70));
  for (int i = 0; i < CTrafficCounters::COUNTERS; ++i) EXPECT_EQ(c.Delta(i), 0u) << i;

  c.Update(Stats(2 * big + 600, 9500, 45, 80));
  EXPECT_EQ(c.Delta(CTrafficCounters::TX_BYTES), big + 100);
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_BYTES), 500u);
  EXPECT_EQ(c.Delta(CTrafficCounters::TX_FRAMES), 5u);
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_FRAMES), 10u);

  // Only the received bytes went back (a driver restart): one poll of zero deltas, and the
  // new counters are the baselines.
  c.Update(Stats(2 * big + 700, 100, 50, 90));
  for (int i = 0; i < CTrafficCounters::COUNTERS; ++i) EXPECT_EQ(c.Delta(i), 0u) << i;
  c.Update(Stats(2 * big + 700, 400, 50, 95));
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_BYTES), 300u);

  c.Update(Stats(10, 500, 1, 96));  // the transmit side went back
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_BYTES), 0u);

  c.Reset();
  EXPECT_EQ(c.Baseline(CTrafficCounters::RX_BYTES), 0u);
  c.Update(Stats(20, 600, 2, 97));
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_BYTES), 0u);
}

// A link that never transmits still shows what it receives from its second poll on.
TEST(TrafficCounters, ReceiveOnlyLinkShowsItsRate) {
  CTrafficCounters c;
  c.Update(Stats(0, 1000, 0, 10));
  c.Update(Stats(0, 276000, 0, 210));
  EXPECT_EQ(c.Delta(CTrafficCounters::RX_BYTES), 275000u);
  EXPECT_EQ(UtilisationOf((DWORD)c.Delta(CTrafficCounters::RX_BYTES), NominalCapacity(4)), 10);
  EXPECT_STREQ(MbpsText(c.Delta(CTrafficCounters::RX_BYTES)), "2.10");
}

TEST(MbpsText, TwoDecimals) {
  EXPECT_STREQ(MbpsText(0), "0.00");
  EXPECT_STREQ(MbpsText(131072), "1.00");
  EXPECT_STREQ(MbpsText(0x2'0000'0000ULL), "65536.00");
}

}  // namespace
