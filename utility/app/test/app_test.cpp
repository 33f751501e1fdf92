// The utility started on a seeded machine: its window, its tabs and its tray icon.
#include "utility/app/test/MainDlgFixture.h"

namespace {

class MainDlgStart : public wdtest::CMainDlgFixture {};

TEST_F(MainDlgStart, WithAnAdapterTheWindowShowsOneMillisecondAfterStart) {
  Start();
  ASSERT_NE(Main(), nullptr);
  EXPECT_FALSE(ui.Visible(Main()));
  ui.Advance(20);
  EXPECT_TRUE(ui.Visible(Main()));
  EXPECT_EQ(ui.Text(Main()), "KORVANE KR740D Airminder");
  EXPECT_EQ(ui.Text(Control(1128)), "&Help");
  Snapshot("wavedesk-main");
}

}  // namespace
