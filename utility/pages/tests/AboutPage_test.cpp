// The About page in the main dialog on a seeded machine: the help-area height it measures for
// everyone, and its fields from the adapter's details, with English and German month names.
#include "utility/pages/AboutPage.h"

#include <sys/time.h>

#include <ctime>

#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/StatisticsPage.h"

namespace {

class AboutPage : public wdtest::CMainDlgFixture {
 protected:
  // The seeded driver file, dated local noon of the day given.
  void DateDriverFile(int year, int month, int day) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    struct timeval times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    std::string path = m_root + "/c/WINDOWS/system32/DRIVERS/BCMWL5.SYS";
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
  }
  std::string Field(int id) const { return ui.Text(ui.Control(dlg->m_pAboutPage->m_hWnd, id)); }
};

TEST_F(AboutPage, MeasuresTheHelpAreaHeightForTheOtherPages) {
  Start();
  ASSERT_NE(dlg->m_pAboutPage, nullptr);
  RECT r;
  GetWindowRect(ui.Control(dlg->m_pAboutPage->m_hWnd, IDC_ABOUT_HELP_GROUP), &r);
  EXPECT_EQ(g_nHelpAreaHeight, r.bottom - r.top);
  EXPECT_NE(g_nHelpAreaHeight, kDefaultHelpAreaHeight);
  EXPECT_EQ(dlg->m_pAboutPage->GetCollapseHeight(), g_nHelpAreaHeight);
  // Created after it, the other pages collapse by the measured height.
  EXPECT_EQ(dlg->m_pNetworksPage->GetCollapseHeight(), g_nHelpAreaHeight);
  EXPECT_EQ(dlg->m_pStatisticsPage->GetCollapseHeight(), g_nHelpAreaHeight);
}

TEST_F(AboutPage, FieldsOfTheSeededAdapter) {
  DateDriverFile(2007, 3, 5);
  Start();
  ui.Advance(20);
  EXPECT_EQ(dlg->m_pAboutPage->ShowAdapterInfo(), 1);
  EXPECT_EQ(Field(IDC_ABOUT_HARDWARE), " Rev.1");
  EXPECT_EQ(Field(IDC_ABOUT_DRIVER_DATE), " March 05, 2007");
  EXPECT_EQ(Field(IDC_ABOUT_DRIVER_VERSION), " 4.170.25.12");
  const _ADAPTER_DETAILS& d = *g_pAdapterManager->GetAdapterDetails();
  char mac[32];
  snprintf(mac, sizeof mac, " %02X-%02X-%02X-%02X-%02X-%02X", d.mac[0], d.mac[1], d.mac[2], d.mac[3], d.mac[4],
           d.mac[5]);
  EXPECT_EQ(Field(IDC_ABOUT_MAC), mac);
  EXPECT_NE(d.mac[0] | d.mac[1] | d.mac[2] | d.mac[5], 0);
  EXPECT_EQ(Field(IDC_ABOUT_REGION)[0], ' ');
  EXPECT_EQ(Field(IDC_ABOUT_UTILITY_VERSION)[0], ' ');
  ui.Advance(100);
  dlg->SelectAboutTab(3);
  ui.PumpUntilIdle();
  Snapshot("about-page");
}

TEST_F(AboutPage, GermanMonthNamesUnderTheGermanLanguage) {
  DateDriverFile(2007, 3, 5);
  InstallBundle("STRINGTABLE\n  303 \"Arial\"\nEND\nVERSION\n  TRANSLATION 0x0407 1200\nEND\n");
  Start();
  ui.Advance(20);
  dlg->m_pAboutPage->ShowAdapterInfo();
  EXPECT_EQ(Field(IDC_ABOUT_DRIVER_DATE), " Marz 05, 2007");
}

}  // namespace
