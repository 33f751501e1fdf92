// The poll's road when Windows takes the adapter over: an administrator without "ControlUtil"
// is asked at the Windows-choice page alone, with the poll stopped and an open connection
// wizard hidden meanwhile; the answer decides which timers run next (15 then 16 then 2 for
// this utility, 2 again for Windows), who manages the adapter, and what becomes of the
// connection wizard (shown again, or ended after the security notice it holds open).
#include <string>

#include "utility/common/UtilityGlobals.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/SelectNetworkPage.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/WizardIds.h"

namespace {

class WindowsChoiceTest : public wdtest::CMainDlgFixture {
 protected:
  // Shown, with the poll running: its next tick comes 1 s from now.
  void StartPolling() {
    Start();
    ui.Advance(20);
    ui.Advance(2500);
    g_dwPollTicks = 1;  // the next tick is no re-apply tick of its own
    ASSERT_TRUE(MainTimer(TIMER_POLL));
  }
  std::string DriverKeyExport() const {
    std::string out;
    sim::RegExportText(wdtest::kSeededDriverKey, &out);
    return out;
  }
  bool ControlUtilWritten() const { return DriverKeyExport().find("\"ControlUtil\"") != std::string::npos; }
  static CSetupWizard* Choice() { return g_pWzcChoiceWizard; }
  static bool ChoiceShown() { return Choice() && Choice()->m_hWnd && IsWindowVisible(Choice()->m_hWnd); }
  // Answers the shown choice page: the radio, the hidden "Do not show this message again"
  // box as the template keeps it, then "&OK". Notes what the poll left meanwhile.
  void Answer(bool windows, bool doNotShow) {
    pollStoppedMeanwhile = !MainTimer(TIMER_POLL) && !MainTimer(TIMER_START_POLLING);
    HWND page = Choice()->m_pChoicePage->m_hWnd;
    ui.Click(ui.Control(page, windows ? IDC_RADIO_WINDOWS : IDC_RADIO_UTILITY));
    CheckDlgButton(page, IDC_DONT_SHOW, doNotShow ? BST_CHECKED : BST_UNCHECKED);
    ui.Click(ui.Control(Choice()->m_hWnd, IDC_WIZ_NEXT));
  }
  bool pollStoppedMeanwhile = false;
};

// Without a connection wizard: the answers, their timers and the hand-over.
TEST_F(WindowsChoiceTest, TheAnswerDecidesTheTimersAndWhoManagesTheAdapter) {
  for (bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows" : "this utility");
    StartPolling();
    SetWindowsManages(true);
    int asked = 0;
    wdtest::CModalScript script;
    script.Then(ChoiceShown).Do([&] {
      ++asked;
      Answer(windows, /*doNotShow=*/!windows);
    });
    ui.Advance(1000);  // the tick that sees Windows manage the adapter
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(pollStoppedMeanwhile) << "timers 2 and 16 stop while the question shows";
    EXPECT_EQ(dlg->GetTabMode(), TAB_MODE_TWO);
    EXPECT_EQ(ControlUtilWritten(), !windows) << "the ticked box writes \"ControlUtil\"";
    UINT period = 0;
    if (windows) {
      // Windows keeps the adapter; the poll goes on at once.
      EXPECT_TRUE(MainTimer(TIMER_POLL, &period));
      EXPECT_EQ(period, 1000u);
      EXPECT_FALSE(MainTimer(TIMER_HAND_TO_UTILITY));
      ui.Advance(5000);
      EXPECT_EQ(WindowsControlFlags() & 0x8000, 0x8000u);
      EXPECT_EQ(dlg->GetTabMode(), TAB_MODE_TWO);
      EXPECT_EQ(asked, 1) << "asked once while the tabs stay";
    } else {
      // Timer 15 hands the adapter over after 2 s; timer 16 then starts the poll again.
      EXPECT_TRUE(MainTimer(TIMER_HAND_TO_UTILITY, &period));
      EXPECT_EQ(period, 2000u);
      EXPECT_FALSE(MainTimer(TIMER_POLL));
      EXPECT_FALSE(MainTimer(TIMER_START_POLLING));
      EXPECT_EQ(WindowsControlFlags() & 0x8000, 0x8000u) << "not yet handed over";
      ui.Advance(2000);
      EXPECT_FALSE(MainTimer(TIMER_HAND_TO_UTILITY));
      EXPECT_EQ(WindowsControlFlags() & 0x8000, 0u);
      EXPECT_TRUE(MainTimer(TIMER_START_POLLING, &period));
      EXPECT_EQ(period, 2500u);
      EXPECT_FALSE(MainTimer(TIMER_POLL));
      ui.Advance(2500);
      EXPECT_TRUE(MainTimer(TIMER_POLL, &period));
      EXPECT_EQ(period, 1000u);
      ui.Advance(1000);
      EXPECT_EQ(dlg->GetTabMode(), TAB_MODE_FOUR) << "the first tick after the hand-over";
    }
    Stop();
    if (ControlUtilWritten()) {
      ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " ControlUtil"), 0);
    }
  }
}

// "ControlUtil" or a user who is no administrator: two tabs, no question, the poll goes on.
TEST_F(WindowsChoiceTest, NoQuestionWithControlUtilOrForAUserWhoIsNoAdministrator) {
  for (bool admin : {true, false}) {
    SCOPED_TRACE(admin ? "ControlUtil" : "no administrator");
    if (admin)
      ASSERT_EQ(
          Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " ControlUtil REG_DWORD 1"),
          0);
    else
      ASSERT_EQ(Simhost("admin off"), 0);
    StartPolling();
    SetWindowsManages(true);
    bool asked = false;
    wdtest::CModalScript script;
    script.Then([&] {
      asked |= Choice() != nullptr;
      return false;
    });
    ui.Advance(3000);
    EXPECT_FALSE(asked);
    EXPECT_EQ(dlg->GetTabMode(), TAB_MODE_TWO);
    EXPECT_TRUE(MainTimer(TIMER_POLL));
    EXPECT_EQ(WindowsControlFlags() & 0x8000, 0x8000u);
    Stop();
    SetWindowsManages(false);
    if (admin) {
      ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " ControlUtil"), 0);
    }
  }
}

// An open connection wizard is hidden while the question shows. This utility: it shows
// again. Windows: it ends, and the security notice one of its pages holds open ends first,
// so both loops return and nothing is stored.
TEST_F(WindowsChoiceTest, AnOpenConnectionWizardIsHiddenThenShownAgainOrEnded) {
  for (bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows" : "this utility");
    StartPolling();
    CConnectWizard* wizard = nullptr;
    bool hiddenMeanwhile = false, shownAgain = false, noticeOpen = false;
    wdtest::CModalScript script;
    script
        .Then([&] {
          // The first scan filled the list: the WPA2-PSK network, whose Next asks for the
          // notice first.
          wizard = g_pConnectionWizard;
          if (!wizard || !wizard->m_hWnd || !IsWindowVisible(wizard->m_hWnd)) return false;
          CSortableList& list = wizard->m_pSelectPage->m_list;
          for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetRowText(row, 0) == "Orchard Home") {
              list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
              return true;
            }
          return false;
        })
        .Do([&] {
          if (windows) {
            ui.Click(ui.Control(wizard->m_hWnd, IDC_WIZ_NEXT));  // runs the notice's loop
          } else {
            SetWindowsManages(true);
          }
        })
        .Then([&] {
          if (windows) {
            noticeOpen = wizard->m_pSecurityNotice && wizard->m_pSecurityNotice->m_hWnd;
            if (!noticeOpen) return false;
            SetWindowsManages(true);  // the next tick runs inside the notice's loop
          }
          return true;
        })
        .Then(ChoiceShown)
        .Do([&] {
          hiddenMeanwhile = !IsWindowVisible(wizard->m_hWnd);
          Answer(windows, false);
        });
    bool stuck = false;
    int ticks = 0;
    if (!windows)
      script.Then([&] {
        if (Choice()) return false;
        shownAgain = IsWindowVisible(wizard->m_hWnd) != FALSE;
        wizard->EndDialog(IDCANCEL);
        return true;
      });
    else
      script.Then([&] {
        // Runs only while a loop is left open: the notice's, when it was not ended first.
        if (++ticks < 50) return false;
        stuck = true;
        if (wizard->m_pSecurityNotice && wizard->m_pSecurityNotice->m_hWnd) wizard->m_pSecurityNotice->EndDialog(0);
        wizard->EndDialog(0);
        return true;
      });
    int profilesBefore = (int)dlg->Manager().GetProfileList()->GetSize();
    dlg->RunConnectionWizard();
    if (windows)
      EXPECT_FALSE(stuck) << "the notice's loop and the wizard's returned";
    else
      ASSERT_TRUE(script.Done());
    EXPECT_EQ(g_pConnectionWizard, nullptr);
    EXPECT_TRUE(hiddenMeanwhile);
    if (windows) {
      EXPECT_TRUE(noticeOpen);
      EXPECT_TRUE(MainTimer(TIMER_POLL));
      EXPECT_EQ((int)dlg->Manager().GetProfileList()->GetSize(), profilesBefore) << "nothing stored";
    } else {
      EXPECT_TRUE(shownAgain);
      EXPECT_TRUE(MainTimer(TIMER_HAND_TO_UTILITY));
    }
    Stop();
    SetWindowsManages(false);
  }
}

}  // namespace
