// The line graph's zoom, clamping and bends, and the bar meter's line pairs.
#include <gtest/gtest.h>

#include "utility/controls/GraphCtrl.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

const COLORREF kBack = RGB(0, 0, 0), kGrid = RGB(0, 80, 0), kLine = RGB(255, 0, 0);

class GraphTest : public ControlsTest {
 protected:
  CWnd parent;
  void SetUp() override {
    ControlsTest::SetUp();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(parent.CreateEx(0, cls, "graphs", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    parent.DestroyWindow();
    ControlsTest::TearDown();
  }
  template <class T>
  void Attach(T& ctl, const CRect& r, UINT id) {
    ASSERT_TRUE(ctl.SubclassWindow(RawControl(WC_STATICA, "", 0, r, &parent, id)));
  }
};

TEST_F(GraphTest, ZoomFollowsTheValuesWhileTheScaleIsOn) {
  CGraphCtrl graph(kBack, kGrid);
  graph.AddSeries(kLine);
  Attach(graph, CRect(10, 10, 210, 111), 100);
  graph.m_bScale = TRUE;
  graph.Reset();
  const struct {
    int value, top;
  } steps[] = {{20, 75}, {20, 50}, {20, 25},
               {60, 50}, {60, 75}, {10, 75}};  // 10: the earlier 60s are above the inner top
  for (const auto& s : steps) {
    graph.AddValue(0, s.value, TRUE);
    EXPECT_EQ(graph.GetZoomTop(), s.top) << s.value;
  }
  EXPECT_EQ(graph.GetHistoryCount(), 6);
  graph.Reset();
  EXPECT_EQ(graph.GetZoomLevel(), 0);
  EXPECT_EQ(graph.GetHistoryCount(), 0);

  graph.m_bScale = FALSE;  // the zoom stays and no history is kept
  for (int v : {20, 20, 20, 150}) graph.AddValue(0, v, TRUE);
  EXPECT_EQ(graph.GetZoomLevel(), 0);
  EXPECT_EQ(graph.GetHistoryCount(), 0);
}

TEST_F(GraphTest, ValuesAreClampedAndTheHistoryFitsThePlot) {
  CGraphCtrl graph(kBack, kGrid);
  graph.AddSeries(kLine);
  Attach(graph, CRect(10, 10, 210, 111), 100);
  EXPECT_EQ(graph.GetCapacity(), (200 - 39) / 4);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(graph, 39, 50), RGB(0xE1, 0xFF, 0));  // the scale line, drawn at attach
  // The segments' bends pass where a value of 100 (then 0) puts them, not 150 (then -5).
  graph.AddValue(0, 150, TRUE);
  graph.Redraw();
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(graph, 198, 25), kLine);
  graph.AddValue(0, -5, TRUE);
  graph.Redraw();
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(graph, 198, 78), kLine);
  EXPECT_EQ(ui.Pixel(graph, 194, 25), kLine);  // the first segment, scrolled 4 pixels left

  CGraphCtrl narrow(kBack, kGrid);  // narrower than the scale column: no history at all
  narrow.AddSeries(kLine);
  Attach(narrow, CRect(10, 150, 40, 200), 101);
  EXPECT_EQ(narrow.GetCapacity(), 0);
  narrow.m_bScale = TRUE;
  narrow.AddValue(0, 50, TRUE);
  EXPECT_EQ(narrow.GetHistoryCount(), 0);
}

TEST_F(GraphTest, TheScaleColumnStaysWholeWhileThePlotScrolls) {
  // A graph scrolled with a steady zoom keeps a scale column like one just drawn, also after
  // the plot was scrolled over it with the scale off.
  CGraphCtrl fresh(kBack, kGrid), scrolled(kBack, kGrid);
  for (CGraphCtrl* g : {&fresh, &scrolled}) g->AddSeries(kLine);
  Attach(fresh, CRect(10, 10, 210, 111), 100);
  Attach(scrolled, CRect(10, 150, 210, 251), 101);
  auto sameScale = [&](const char* when) {
    scrolled.Redraw();
    ui.PumpUntilIdle();
    int differing = 0;
    for (int y = 0; y < 101; ++y)
      for (int x = 0; x <= CGraphCtrl::kScaleWidth; ++x) differing += ui.Pixel(fresh, x, y) != ui.Pixel(scrolled, x, y);
    EXPECT_EQ(differing, 0) << when;
  };
  scrolled.m_bScale = TRUE;
  for (int i = 0; i < 30; ++i) scrolled.AddValue(0, i % 2 ? 90 : 80, TRUE);  // zoom 100 throughout
  ASSERT_EQ(scrolled.GetZoomTop(), 100);
  sameScale("scrolled with the scale on");
  scrolled.m_bScale = FALSE;
  for (int i = 0; i < 12; ++i) scrolled.AddValue(0, 90, TRUE);
  scrolled.m_bScale = TRUE;
  scrolled.AddValue(0, 90, TRUE);
  sameScale("scale back on after the plot ran over it");
}

// A graph on a page in the background draws nothing; once seen it shows what a graph in view
// drew value by value, also after a wait far longer than the plot (its oldest values went).
TEST_F(GraphTest, AHiddenGraphDrawsWhenSeenWhatItWouldHaveDrawn) {
  CGraphCtrl inView(kBack, kGrid), behind(kBack, kGrid);
  for (CGraphCtrl* g : {&inView, &behind}) g->AddSeries(kLine);
  Attach(inView, CRect(10, 10, 210, 111), 100);
  Attach(behind, CRect(10, 150, 210, 251), 101);
  behind.ShowWindow(SW_HIDE);
  for (CGraphCtrl* g : {&inView, &behind}) {
    g->m_bScale = TRUE;
    g->Reset();
  }
  auto samePicture = [&](const char* when) {
    behind.ShowWindow(SW_SHOW);
    ui.PumpUntilIdle();
    EXPECT_EQ(behind.GetWaitingCount(), 0) << when;
    int differing = 0;
    for (int y = 0; y < 101; ++y)
      for (int x = 0; x < 200; ++x) differing += ui.Pixel(inView, x, y) != ui.Pixel(behind, x, y);
    EXPECT_EQ(differing, 0) << when;
    behind.ShowWindow(SW_HIDE);
  };
  auto add = [&](int value) {
    for (CGraphCtrl* g : {&inView, &behind}) {
      g->AddValue(0, value, TRUE);
      g->Redraw();
    }
  };
  for (int i = 0; i < 7; ++i) add(i * 13);
  EXPECT_GT(behind.GetWaitingCount(), 0) << "drew while hidden";
  samePicture("a short wait");
  // 300 values: steady, then high ones, then a run low enough to zoom in.
  for (int i = 0; i < 300; ++i) add(i < 150 ? (i % 9) * 11 : i < 220 ? 95 : 15);
  EXPECT_LE(behind.GetWaitingCount(), 2 * (behind.GetCapacity() + 4 * CGraphCtrl::kGrid)) << "the wait grows";
  samePicture("a wait longer than the plot");
  EXPECT_EQ(behind.GetZoomTop(), inView.GetZoomTop());
}

TEST(GraphSegmentTest, SegmentsBendTowardsTheirMiddle) {
  const struct {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
  } cases[] = {
      {0, 0, 4, 40, {{0, 0}, {1, 14}, {2, 22}, {3, 31}, {4, 40}}},    // slope 10: bend 2, 4, 2, 1
      {4, 40, 0, 0, {{0, 0}, {1, 14}, {2, 22}, {3, 31}, {4, 40}}},    // ends swapped
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},         // slope 1: no bend
      {0, 40, 4, 0, {{0, 40}, {1, 32}, {2, 21}, {3, 10}, {4, 0}}},    // falling: bend 1, 2, 1, 0
      {0, 10, 4, 10, {{0, 10}, {1, 12}, {2, 11}, {3, 10}, {4, 10}}},  // flat: bend 1
  };
  for (const auto& c : cases) {
    std::vector<POINT> got = CGraphCtrl::SegmentPoints(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.points[i].first) << c.y0 << "->" << c.y1 << " point " << i;
      EXPECT_EQ(got[i].y, c.points[i].second) << c.y0 << "->" << c.y1 << " point " << i;
    }
  }
}

const COLORREF kBar = RGB(0, 255, 0), kDots = RGB(0, 90, 0);

TEST_F(GraphTest, BarMeterLightsLinePairsEveryThreePixels) {
  // 40 x 50 with top margin 5, sides 4 and a 15-pixel text strip: bar height 30, bottom 35.
  CBarMeter meter(kBar, kDots, kBack, RGB(9, 9, 9), 5, 4, 15, TRUE);
  Attach(meter, CRect(10, 10, 50, 60), 102);
  ASSERT_EQ(meter.GetBarHeight(), 30);
  const int bottom = meter.GetBarBottom(), x = meter.GetBarLeft() + 2;
  EXPECT_EQ(meter.SetValue(0), 0);  // 0 right after attach: nothing changes
  const struct {
    int percent;
    int litPairs;
  } cases[] = {{100, 10}, {5, 1}, {3, 0}, {50, 5}};
  for (const auto& c : cases) {
    EXPECT_NE(meter.SetValue(c.percent), 0);
    EXPECT_EQ(meter.SetValue(c.percent), 0);  // the same value: nothing drawn
    ui.PumpUntilIdle();
    for (int k = 0; k < 30; k += 3) {
      bool lit = k / 3 < c.litPairs;
      EXPECT_EQ(ui.Pixel(meter, x, bottom - k) == kBar, lit) << c.percent << "% offset " << k;
      EXPECT_EQ(ui.Pixel(meter, x, bottom - k - 1) == kBar, lit) << c.percent << "% offset " << k;
      EXPECT_NE(ui.Pixel(meter, x, bottom - k - 2), kBar);
    }
  }
  EXPECT_NE(ui.Pixel(meter, 20, bottom), kBar);  // the centre line splits the bar

  CBarMeter flat(kBar, kDots, kBack, 0, 5, 4, 15, FALSE);  // no room for a bar at all
  Attach(flat, CRect(100, 10, 140, 25), 103);
  EXPECT_LE(flat.GetBarHeight(), 0);
  EXPECT_NE(flat.SetValue(100), 0);
  ui.PumpUntilIdle();
}

}  // namespace
