// The main window's first-run opener with the real setup wizard on the seeded machine: who
// gets the wizard, what "&Agree" leaves in the driver key, a refusal ending the utility, a
// driver key that does not open, and what follows a first run: the device restart for the
// country and the connection wizard after the help page's Yes.
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "platform/base/faults.h"
#include "platform/registry/registry.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "tests/support/wait.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/DisagreeWarningDlg.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/tests/WizardTestRig.h"

namespace {

class FirstRunTest : public wdtest::CMainDlgFixture {
 protected:
  void SetUp() override {
    wdtest::CMainDlgFixture::SetUp();
    g_bFirstRunDone = FALSE;
  }
  void RemoveDomainSelected() {
    ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"),
              0);
  }
  std::string DriverKeyExport() {
    std::string out;
    sim::RegExportText(wdtest::kSeededDriverKey, &out);
    return out;
  }
  void SetOs(const char* version) { ASSERT_EQ(Simhost(std::string("os set ") + version), 0); }
  static CSetupWizard* Wizard() { return g_pSetupWizard; }
  // Notes whether a setup wizard opens while the script's loops run; the step never ends.
  static void NoteWizard(wdtest::CModalScript& script, bool* opened) {
    script.Then([opened] {
      *opened |= g_pSetupWizard != nullptr;
      return false;
    });
  }
  static bool Shown() { return g_pSetupWizard && IsWindowVisible(g_pSetupWizard->m_hWnd); }
  void Press(int id) { ui.Click(ui.Control(g_pSetupWizard->m_hWnd, id)); }
};

TEST_F(FirstRunTest, AnAdministratorWithoutDomainSelectedGetsTheWizardAndAgreeWritesTheCountry) {
  RemoveDomainSelected();
  std::vector<int> pages;
  wdtest::CModalScript script;
  script.Then(Shown)
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);  // "&Agree"
      })
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);  // help page: "Yes (recommended)"
      });
  Start();
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(dlg->HasExited());
  EXPECT_EQ(g_pSetupWizard, nullptr);
  EXPECT_TRUE(g_bFirstRunDone);
  // The seeded machine is NT 5.1: country, choice, help.
  EXPECT_EQ(pages, (std::vector<int>{IDD_COUNTRY, IDD_WZC_CHOICE, IDD_HELP_CONNECT}));
  std::string reg = DriverKeyExport();
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  // The driver's own parameter key (seeded as "Ndi"): the two letters without their zero.
  EXPECT_NE(reg.find("\\Ndi\\params\\Country]\n@=hex(1):55,53\n"), std::string::npos) << reg;
  bool recorded = false;
  std::string acl;
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, std::string(wdtest::kSeededDriverKey).substr(5) + "\\Profile",
                                &recorded, &acl),
            ERROR_SUCCESS);
  EXPECT_EQ(acl, "D:(A;0x3;0x0003001f;S-1-5-32-545)");
}

TEST_F(FirstRunTest, DisagreeConfirmedEndsTheUtility) {
  RemoveDomainSelected();
  wdtest::CModalScript script;
  script.Then(Shown).Do([&] { Press(IDCANCEL); }).Then([&] {
    HWND warning = ui.FindDialog(289);
    if (!warning || !IsWindowVisible(warning)) return false;
    ui.Click(ui.Control(warning, IDOK));  // "&Yes"
    return true;
  });
  Start();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(dlg->HasExited());
  EXPECT_FALSE(g_bFirstRunDone);
  EXPECT_EQ(DriverKeyExport().find("DomainSelected"), std::string::npos);
}

// Keys as a person presses them, left to whichever modal loop runs (the wizard's own, the
// warning's), so they take the program's whole path: the loop, its pages' dialog keys, the
// application's accelerator filter.
void PressKey(UINT vk, bool alt = false, bool shift = false) {
  if (alt) sim::UiInjectKey(VK_MENU, true);
  if (shift) sim::UiInjectKey(VK_SHIFT, true);
  sim::UiInjectKey(vk, true);
  sim::UiInjectKey(vk, false);
  if (shift) sim::UiInjectKey(VK_SHIFT, false);
  if (alt) sim::UiInjectKey(VK_MENU, false);
}

// The first run with the keyboard alone: Alt+D is "&Disagree" (its warning, not the main
// window's Advanced Settings) and Alt+N there is "&No"; Alt+A is "&Agree" (not the main
// window's Apply), Enter is Next; Tab leaves the help page for the frame's buttons and comes
// back, and Enter inside the page presses the frame's Next, which ends the wizard.
TEST_F(FirstRunTest, TheFirstRunIsFinishedWithTheKeyboardAlone) {
  RemoveDomainSelected();
  g_bReapplyProfile = FALSE;
  bool advancedOpened = false, warningShown = false, tabLeftPage = false, shiftTabCameBack = false, stuck = false;
  std::vector<int> pages;
  int tabs = 0;
  auto page = [] { return (int)Wizard()->GetCurrentPage()->m_nIDTemplate; };
  auto inHelpPage = [] { return IsChild(Wizard()->m_pHelpPage->m_hWnd, GetFocus()) != FALSE; };
  wdtest::CModalScript script;
  script.Then(Shown)
      .Do([&] {
        pages.push_back(page());
        PressKey('D', true);
      })
      .Then([&] {
        advancedOpened |= g_pAdvancedDlg != nullptr;
        HWND warning = ui.FindDialog(IDD_DISAGREE_WARNING);
        if (!warning || !IsWindowVisible(warning)) return tabs++ > 20;
        warningShown = true;
        PressKey('N', true);  // "&No"
        return true;
      })
      .Then([&] {
        HWND warning = ui.FindDialog(IDD_DISAGREE_WARNING);
        return !warning || !IsWindowVisible(warning);
      })
      .Do([&] {
        pages.push_back(page());
        PressKey('A', true);  // "&Agree"
      })
      .Then([&] { return page() != IDD_COUNTRY || tabs++ > 40; })
      .Do([&] {
        pages.push_back(page());
        PressKey(VK_RETURN);  // Next on the choice page
      })
      .Then([&] { return page() != IDD_WZC_CHOICE || tabs++ > 60; })
      .Do([&] { pages.push_back(page()); })
      .Then([&] {  // Tab from the frame's buttons into the page
        if (inHelpPage() || tabs++ > 80) return true;
        PressKey(VK_TAB);
        return false;
      })
      .Then([&] {  // and on, out of the page's last stop to the frame's first
        if (!inHelpPage()) {
          tabLeftPage = true;
          PressKey(VK_TAB, false, true);
          return true;
        }
        if (tabs++ > 100) return true;
        PressKey(VK_TAB);
        return false;
      })
      .Then([&] {
        shiftTabCameBack = inHelpPage();
        PressKey(VK_RETURN);  // inside the page: the frame's default button, Next
        return true;
      })
      .Then([&] {  // only while the keys failed: the wizard is clicked to its end
        if (!g_pSetupWizard || tabs++ < 130) return !g_pSetupWizard;
        stuck = true;
        Press(IDC_WIZ_NEXT);
        return false;
      });
  Start();
  EXPECT_FALSE(stuck) << "the keys did not finish the wizard";
  EXPECT_TRUE(warningShown) << "Alt+D did not open the disagree warning";
  EXPECT_FALSE(advancedOpened) << "Alt+D opened the main window's Advanced Settings";
  EXPECT_EQ(pages, (std::vector<int>{IDD_COUNTRY, IDD_COUNTRY, IDD_WZC_CHOICE, IDD_HELP_CONNECT}));
  EXPECT_TRUE(tabLeftPage) << "Tab stayed inside the page";
  EXPECT_TRUE(shiftTabCameBack) << "Shift+Tab did not go back into the page";
  EXPECT_EQ(g_pSetupWizard, nullptr) << "Enter in the page did not finish the wizard";
  EXPECT_FALSE(dlg->HasExited());
  EXPECT_TRUE(g_bFirstRunDone);
  EXPECT_FALSE(g_bReapplyProfile) << "a key ran the main window's Apply";
  std::string reg = DriverKeyExport();
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_EQ(reg.find("CurrentProfile"), std::string::npos) << reg;
}

// After Alt+A ("&Agree" keeps the keyboard, now "&Next >") the arrows go on from Next past
// the frame's line into the choice page, at its checked radio, and then move the choice
// within its group: Down checks Windows. Tab leaves the page and Shift+Tab comes back at the
// checked radio, not the group's first; Up checks this utility again.
TEST_F(FirstRunTest, AfterAgreeTheArrowsReachTheChoicePagesRadiosAndMoveTheChoice) {
  RemoveDomainSelected();
  struct Look {
    int focus;
    bool utility, windows;
  };
  std::vector<Look> looks;
  int tries = 0;
  auto page = [] { return (int)Wizard()->GetCurrentPage()->m_nIDTemplate; };
  auto focused = [] {
    HWND focus = GetFocus();
    return focus && IsWindowVisible(focus) ? GetDlgCtrlID(focus) : 0;
  };
  auto keyThenLook = [&](UINT vk, bool shift = false) {
    return [&, vk, shift] {
      HWND choice = Wizard()->m_pChoicePage->m_hWnd;
      looks.push_back({focused(), IsDlgButtonChecked(choice, IDC_RADIO_UTILITY) == BST_CHECKED,
                       IsDlgButtonChecked(choice, IDC_RADIO_WINDOWS) == BST_CHECKED});
      if (vk) PressKey(vk, false, shift);
    };
  };
  auto moved = [&] { return focused() != looks.back().focus || tries++ > 100; };
  wdtest::CModalScript script;
  script.Then(Shown)
      .Do([&] { PressKey('A', true); })
      .Then([&] { return page() != IDD_COUNTRY || tries++ > 40; })
      .Do(keyThenLook(VK_DOWN))
      .Then(moved)
      .Do(keyThenLook(VK_DOWN))
      .Then(moved)
      .Do(keyThenLook(VK_TAB))
      .Then(moved)
      .Do(keyThenLook(VK_TAB, true))
      .Then(moved)
      .Do(keyThenLook(VK_UP))
      .Then(moved)
      .Do(keyThenLook(0))
      .Then([&] {  // the wizard is clicked to its end
        if (!g_pSetupWizard) return true;
        Press(IDC_WIZ_NEXT);
        return false;
      });
  Start();
  const Look want[] = {
      {IDC_WIZ_NEXT, true, false},       // after Alt+A
      {IDC_RADIO_UTILITY, true, false},  // Down: into the page at its checked radio
      {IDC_RADIO_WINDOWS, false, true},  // Down: the choice moves
      {IDC_WIZ_BACK, false, true},       // Tab: out of the page to the frame's first stop
      {IDC_RADIO_WINDOWS, false, true},  // Shift+Tab: back at the checked radio
      {IDC_RADIO_UTILITY, true, false},  // Up
  };
  ASSERT_EQ(looks.size(), sizeof(want) / sizeof(want[0]));
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(looks[i].focus, want[i].focus);
    EXPECT_EQ(looks[i].utility, want[i].utility);
    EXPECT_EQ(looks[i].windows, want[i].windows);
  }
}

TEST_F(FirstRunTest, NoWizardForANonAdministratorOrWithDomainSelected) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "administrator with DomainSelected" : "not an administrator");
    if (!admin) {
      RemoveDomainSelected();
      ASSERT_EQ(Simhost("admin off"), 0);
    }
    bool opened = false;
    wdtest::CModalScript script;
    NoteWizard(script, &opened);
    Start();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(dlg->HasExited());
    Stop();
    if (!admin) {
      ASSERT_EQ(Simhost("admin on"), 0);
      ASSERT_EQ(
          Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected REG_SZ 1"),
          0);
    }
  }
}

// The driver key stops opening after the adapter was opened (its own opens went through):
// the first-run check cannot read it, says so and ends the utility before any wizard.
TEST_F(FirstRunTest, ADriverKeyThatDoesNotOpenEndsTheUtilityBeforeAnyWizard) {
  RemoveDomainSelected();
  bool opened = false;
  wdtest::CModalScript script;
  NoteWizard(script, &opened);
  Construct();
  {
    CScopedFault fault("RegOpenKeyExA", "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007", 0, ERROR_ACCESS_DENIED);
    Create();
  }
  std::vector<sim::UiMessageBoxRecord> boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Fatal Error(3)! Utility is Terminated!!");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_TRUE(dlg->HasExited());
  EXPECT_FALSE(opened);
  EXPECT_FALSE(g_bFirstRunDone);
  EXPECT_TRUE(TrayIcons().empty());
  EXPECT_EQ(DriverKeyExport().find("DomainSelected"), std::string::npos);
}

// A resume while the first-run wizard shows refreshes the adapter view from inside the
// wizard's loop: that view ends the open wizard and runs its own. The first one is deleted
// only once its loop has returned, and its end is no refusal: the second one's answers count.
TEST_F(FirstRunTest, AResumeWhileTheWizardShowsReplacesItAndItsAnswersCount) {
  RemoveDomainSelected();
  CSetupWizard* first = nullptr;
  int wizards = 0;
  wdtest::CModalScript script;
  script.Then(Shown)
      .Do([&] {
        first = Wizard();
        SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
        SendMessageA(Main(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);  // runs the second wizard
        ++wizards;
      })
      .Then([&] { return Shown() && Wizard() != first; })
      .Do([&] {
        ++wizards;
        Press(IDC_WIZ_NEXT);  // "&Agree"
      })
      .Do([&] { Press(IDC_WIZ_NEXT); })
      .Do([&] { Press(IDC_WIZ_NEXT); });
  Start();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(wizards, 2);
  EXPECT_FALSE(dlg->HasExited()) << "the replaced wizard's end counted as a refusal";
  EXPECT_TRUE(g_bFirstRunDone);
  EXPECT_EQ(g_pSetupWizard, nullptr);
  EXPECT_NE(DriverKeyExport().find("\"DomainSelected\"=dword:00000031"), std::string::npos);
}

// The manager's restart call, seen on the restart worker with the machine's time.
std::mutex g_restartLock;
std::vector<uint64_t> g_restartCalls;
BOOL RecordRestart(const char* name, void*, DWORD*, void*) {
  if (strcmp(name, "WLanRestartDevice") == 0) {
    std::lock_guard<std::mutex> lock(g_restartLock);
    g_restartCalls.push_back(MachineClock().NowMs());
  }
  return FALSE;
}

class AfterFirstRunTest : public FirstRunTest {
 protected:
  void TearDown() override {
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    FirstRunTest::TearDown();
  }
  std::vector<uint64_t> RestartCalls() {
    std::lock_guard<std::mutex> lock(g_restartLock);
    return g_restartCalls;
  }
  // Pumps until the restarted adapter is back (the worker ran, its removal and arrival
  // reached the window); the virtual clock stands still meanwhile.
  bool RestartEnds() {
    wdtest::WaitUntil([&] { return !dlg->Manager().IsRestartPending() && !dlg->IsRestartPending(); }, 30000, 10,
                      Pumping());
    return !dlg->IsRestartPending();
  }
};

// An administrator's first run, through to the connection wizard: on OS kinds 2 and 4 the
// device restarts 2 s after the wizard ended, so that the country takes effect, and the
// connection wizard follows the adapter's return by 3 s; elsewhere nothing restarts and the
// connection wizard follows the first run by 3 s. A "No" on the help page opens none.
TEST_F(AfterFirstRunTest, TheDeviceRestartsTwoSecondsAfterTheFirstRunAndTheConnectionWizardFollows) {
  struct {
    const char* os;
    bool restart;
    bool helpYes;
  } cases[] = {{"5.1", true, true}, {"5.0", true, false}, {"5.0", true, true}, {"6.0", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.os) + (c.helpYes ? " help Yes" : " help No"));
    RemoveDomainSelected();
    SetOs(c.os);
    {
      std::lock_guard<std::mutex> lock(g_restartLock);
      g_restartCalls.clear();
    }
    g_bFirstRunDone = FALSE;
    CAdapterManager::SetFlatTrace(RecordRestart, nullptr);
    uint64_t ended = 0;
    bool connectionWizard = false;
    wdtest::CModalScript script;
    script.Then([&] {
      if (!Shown()) return false;
      bool last = Wizard()->GetCurrentPage() == Wizard()->m_pHelpPage;
      if (last && !c.helpYes) Press(IDC_RADIO_NO);
      ended = MachineClock().NowMs();
      Press(IDC_WIZ_NEXT);  // "&Agree", Next, and on the help page the end
      return last;
    });
    Start();
    ASSERT_TRUE(script.Done());
    ASSERT_FALSE(dlg->HasExited());
    EXPECT_TRUE(g_bFirstRunDone);
    if (c.restart) {
      ASSERT_TRUE(RestartEnds()) << "the restarted adapter came back";
      std::vector<uint64_t> calls = RestartCalls();
      ASSERT_EQ(calls.size(), 1u);
      // The wizard's end, the UI thread's 2 s wait, then the worker's one call.
      EXPECT_GE(calls[0] - ended, 2000u);
      EXPECT_LT(calls[0] - ended, 2100u);
    } else {
      EXPECT_TRUE(RestartCalls().empty());
    }
    UINT period = 0;
    ASSERT_TRUE(MainTimer(TIMER_AFTER_FIRST_RUN, &period));
    EXPECT_EQ(period, 3000u);
    script.Then([&] {
      if (!g_pConnectionWizard) return false;
      connectionWizard = true;
      g_pConnectionWizard->EndDialog(IDCANCEL);
      return true;
    });
    ui.Advance(3000);
    EXPECT_EQ(connectionWizard, c.helpYes);
    EXPECT_FALSE(g_bFirstRunDone) << "cleared by the timer";
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    Stop();
  }
}

// The first run's Windows choice (OS kind 4) is carried out whoever manages the adapter at
// that moment, and it is asked once: after the restart the adapter stays where the user put
// it, the tabs follow, and the connection wizard opens only for this utility.
TEST_F(AfterFirstRunTest, TheFirstRunsWindowsChoiceIsCarriedOutWhoeverManagedTheAdapter) {
  struct {
    bool windowsManaged, chooseWindows;
  } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.windowsManaged ? "Windows managed, " : "the utility managed, ") +
                 (c.chooseWindows ? "Windows chosen" : "this utility chosen"));
    RemoveDomainSelected();
    SetWindowsManages(c.windowsManaged);
    g_bFirstRunDone = FALSE;
    int choiceOnly = 0;
    bool connectionWizard = false;
    wdtest::CModalScript script;
    script
        .Then([&] {
          if (!Shown()) return false;
          CWizardPage* page = Wizard()->GetCurrentPage();
          bool windowsChoice = page == Wizard()->m_pChoicePage && c.chooseWindows;
          if (windowsChoice) Press(IDC_RADIO_WINDOWS);  // Next becomes "Finish(&N)"
          Press(IDC_WIZ_NEXT);
          return windowsChoice || page == Wizard()->m_pHelpPage;
        })
        .Then([&] {
          // Whatever opens next: a second question (answered as before), the connection wizard.
          if (Shown() && Wizard()->GetStartIndex() == 1) {
            ++choiceOnly;
            if (c.chooseWindows) Press(IDC_RADIO_WINDOWS);
            Press(IDC_WIZ_NEXT);
            return false;
          }
          if (!g_pConnectionWizard) return false;
          connectionWizard = true;
          g_pConnectionWizard->EndDialog(IDCANCEL);
          return true;
        });
    Start();
    ASSERT_FALSE(dlg->HasExited());
    ASSERT_TRUE(g_bFirstRunDone);
    ASSERT_TRUE(RestartEnds());
    ui.Advance(3000);
    EXPECT_EQ(choiceOnly, 0) << "asked once, in the first run";
    EXPECT_EQ(WindowsControlFlags() & 0x8000, c.chooseWindows ? 0x8000u : 0u);
    EXPECT_EQ(dlg->GetTabMode(), c.chooseWindows ? TAB_MODE_TWO : TAB_MODE_FOUR);
    EXPECT_EQ(connectionWizard, !c.chooseWindows);
    Stop();
  }
}

}  // namespace
