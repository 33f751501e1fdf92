// The real wavedesk under Xvfb on the seeded machine: the user opens the Networks tab, sees
// the seeded networks once the survey has ended, selects the open network and presses
// Connect; the adapter joins it, and the Statistics page's counters move while the link
// carries traffic. Screenshots of the three pages go to the build tree.
//
// Where to click, and how a finished survey looks (its status line reading that the scan
// completed), is read from the same program run headless first on the same machine, so the
// clicks follow the templates and the waits follow what the screen shows.
#include <map>

#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/StatisticsPage.h"
#include "utility/app/test/MainDlgOnDisplay.h"

namespace {

const char kOpenNetwork[] = "Harbour Cafe Guest";

class SurveyOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  // Waits until grab() answers other pixels than before, the same twice a moment apart
  // (the page has painted; the moment is the wait's pace), and keeps them.
  template <class Grab>
  static bool ShownAndSettled(Grab grab, const std::vector<uint32_t>& before, std::vector<uint32_t>* settled) {
    std::vector<uint32_t> last;
    return wdtest::WaitUntil(
        [&] {
          *settled = grab();
          bool still = !settled->empty() && *settled == last && *settled != before;
          last = *settled;
          return still;
        },
        60000, 200);
  }

  // Measured on the headless run.
  POINT tabs[4] = {};
  POINT openRow = {};               // inside the open network's row
  POINT connect = {};               // the Connect button
  RECT status = {};                 // the survey's status line, from the main window's top-left
  std::vector<uint32_t> completed;  // its pixels once the scan has completed
  RECT statistics = {};             // the Statistics page, from the main window's top-left
};

TEST_F(SurveyOnDisplay, TheUserConnectsToTheOpenNetworkAndTheCountersMove) {
  // A user without administrator rights: Connect applies the profile by OID requests at
  // once (an administrator's apply restarts the device and leaves the joining to the poll).
  ASSERT_EQ(Simhost("admin off"), 0);
  Start();
  ui.Advance(7000);  // the start-up survey ends
  HWND tab = Control(IDC_MAIN_TAB);
  for (int i = 0; i < 4; ++i) {
    RECT item = {};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&item));
    tabs[i] = FromMain(tab, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  }
  SelectTab(1);
  CSiteSurveyPage* survey = dlg->m_pNetworksPage;
  ASSERT_NE(survey, nullptr);
  ASSERT_FALSE(survey->IsScanning());
  CSortableList& list = survey->NetworkList();
  int row = -1;
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemText(i, SURVEY_COL_SSID) == kOpenNetwork) row = i;
  ASSERT_GE(row, 0) << "the seeded open network is not listed";
  RECT rowRect = {};
  ASSERT_TRUE(list.GetItemRect(row, &rowRect, LVIR_BOUNDS));
  openRow = FromMain(list.m_hWnd, {rowRect.left + 60, (rowRect.top + rowRect.bottom) / 2});
  connect = CentreOf(Control(IDC_TAB_BUTTON_APPLY));
  ASSERT_EQ(survey->GetStatusText(), "<<< Scan Completed >>>");
  HWND line = GetDlgItem(survey->m_hWnd, IDC_SURVEY_STATUS);
  RECT client;
  GetClientRect(line, &client);
  POINT corner = FromMain(line, {0, 0});
  status = {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
  for (int j = 0; j < client.bottom; ++j)
    for (int i = 0; i < client.right; ++i) completed.push_back(wdtest::XPixelOf(ui.Pixel(line, i, j)));
  SelectTab(2);
  RECT page, main;
  GetWindowRect(dlg->m_pStatisticsPage->m_hWnd, &page);
  GetWindowRect(Main(), &main);
  statistics = {page.left - main.left, page.top - main.top, page.right - main.left, page.bottom - main.top};
  Stop();
  TurnOffInternetNotice();

  ASSERT_TRUE(run.StartDisplay());
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";

  // Networks: the survey has ended, and the list is enabled, once the status line reads so.
  auto statusPixels = [&] {
    return run.GrabArea(status.left, status.top, status.right - status.left, status.bottom - status.top);
  };
  ASSERT_TRUE(wdtest::WaitUntil([&] {
    run.Click(tabs[1]);
    return wdtest::WaitUntil([&] { return statusPixels() == completed; }, 3000);
  })) << "the survey did not end";
  ASSERT_TRUE(run.Save("wavedesk-networks"));

  ASSERT_TRUE(run.Click(openRow));
  ASSERT_TRUE(run.Click(connect));
  std::string shown;
  bool connected = wdtest::WaitUntil([&] {
    shown = wdtest::SimhostOutput(m_root, "adapter show 0007");
    return shown.find("state: connected") != std::string::npos;
  });
  ASSERT_TRUE(connected) << shown;
  EXPECT_NE(shown.find(std::string("ssid: ") + kOpenNetwork), std::string::npos) << shown;

  // Statistics: the page's read-outs change while the link carries traffic.
  auto statisticsPixels = [&] {
    return run.GrabArea(statistics.left, statistics.top, statistics.right - statistics.left,
                        statistics.bottom - statistics.top);
  };
  std::vector<uint32_t> networks = statisticsPixels();
  ASSERT_TRUE(run.Click(tabs[2]));
  std::vector<uint32_t> first;
  ASSERT_TRUE(ShownAndSettled(statisticsPixels, networks, &first)) << "the Statistics page did not show";
  EXPECT_TRUE(wdtest::WaitUntil([&] {
    std::vector<uint32_t> now = statisticsPixels();
    return !now.empty() && now != first;
  })) << "the Statistics page did not change while connected";
  ASSERT_TRUE(run.Save("wavedesk-statistics"));

  std::vector<uint32_t> before = run.Grab(), about;
  ASSERT_TRUE(run.Click(tabs[3]));
  EXPECT_TRUE(ShownAndSettled([&] { return run.Grab(); }, before, &about)) << "the About page did not show";
  ASSERT_TRUE(run.Save("wavedesk-about"));
  EXPECT_TRUE(run.StopProgram());
}

}  // namespace
