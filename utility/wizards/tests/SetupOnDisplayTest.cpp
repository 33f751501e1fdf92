// The real wavedesk under Xvfb on a freshly seeded machine without "DomainSelected", as an
// administrator: the setup wizard comes first, and a person's clicks ("&Agree", Next on the
// Windows-choice page, Next on the help page's "Yes") leave the country in the driver key.
// After the first run's device restart the connection wizard opens; the person picks the
// seeded WPA2-PSK network, types its passphrase, saves it as a new profile and finishes:
// the adapter joins the network and the profile is stored with its secret encoded.
//
// Started for the connection wizard alone, the pointer resting on each value of the review
// page's summary and leaving again: the summary shows as before.
//
// Where the frame's Next button, the network's row and the pages' controls lie is read from
// the same program run headless first on the same machine. Screenshots of every page go to
// the build tree.
#include <algorithm>

#include "utility/app/test/MainDlgOnDisplay.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/KeyPages.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/SelectNetworkPage.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/WizardIds.h"

namespace {

const char kNetwork[] = "Orchard Home";
const char kPassphrase[] = "orchard-apple-pie";
const char kProfileName[] = "Orchard Wizard";
const int kRow = 1;  // its row in the wizard's list

class SetupOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  // A point of a wizard window, from the frame's top-left corner.
  static POINT FromFrame(HWND frame, HWND hwnd, POINT client) {
    MapWindowPoints(hwnd, nullptr, &client, 1);
    RECT r;
    GetWindowRect(frame, &r);
    return {client.x - r.left, client.y - r.top};
  }
  static RECT RectOfItem(HWND frame, HWND page, int id) {
    HWND item = GetDlgItem(page, id);
    RECT r;
    GetClientRect(item, &r);
    POINT corner = FromFrame(frame, item, {0, 0});
    return {corner.x, corner.y, corner.x + r.right, corner.y + r.bottom};
  }
  // Waits until the step list marks the step of the page that should show: its label is
  // drawn in the current step's blue.
  bool StepShown(const RECT& label) const {
    return wdtest::WaitUntil([&] {
      std::vector<uint32_t> pixels =
          run.GrabArea(label.left, label.top, label.right - label.left, label.bottom - label.top);
      return std::find(pixels.begin(), pixels.end(), wdtest::XPixelOf(0xFF0000)) != pixels.end();
    });
  }
  static POINT CentreOfItem(HWND frame, HWND page, int id) {
    HWND item = GetDlgItem(page, id);
    RECT r;
    GetClientRect(item, &r);
    return FromFrame(frame, item, {r.right / 2, r.bottom / 2});
  }
  // Types a key into the page that shows it as a person does: once the page shows (Next is
  // disabled while the field is empty), a click into the field, the keys; then waits until
  // Next is enabled by what was typed.
  void TypeKey(POINT field, const std::string& text) {
    ASSERT_TRUE(wdtest::WaitUntil([&] { return NextButtonPixels() == nextDisabled; })) << "the key page did not show";
    ASSERT_TRUE(run.Click(field));
    ASSERT_TRUE(run.Keys("type --delay 50 " + wdtest::ShellQuote(text)));
    ASSERT_TRUE(wdtest::WaitUntil([&] { return NextButtonPixels() == nextEnabled; })) << "Next was not enabled";
    run.Settle(1000);
  }
  std::vector<uint32_t> NextButtonPixels() const {
    return run.GrabArea(next.x - kNextArea.cx / 2, next.y - kNextArea.cy / 2, kNextArea.cx, kNextArea.cy);
  }
  static constexpr SIZE kNextArea = {40, 10};  // the middle of Next, inside its focus frame
  std::vector<uint32_t> nextEnabled, nextDisabled;
  // The connection wizard of a headless run: its Next button's centre and the network's row.
  void MeasureConnectionWizard() {
    Start();
    ui.Advance(7000);
    bool measured = false;
    wdtest::CModalScript steps(50);
    steps
        .Then([&] {
          CConnectWizard* wizard = g_pConnectionWizard;
          return wizard && wizard->m_hWnd && IsWindowVisible(wizard->m_hWnd);
        })
        .Then([&] {
          CConnectWizard* wizard = g_pConnectionWizard;
          HWND frame = wizard->m_hWnd;
          HWND button = GetDlgItem(frame, IDC_WIZ_NEXT);
          RECT b;
          GetClientRect(button, &b);
          next = FromFrame(frame, button, {b.right / 2, b.bottom / 2});
          // The list is ordered by signal, strongest first: the network is the second row
          // (the open network is stronger). Two rows of the list's own font give its place.
          CSortableList& list = wizard->m_pSelectPage->m_list;
          list.DeleteAllItems();
          list.InsertItem(0, "first");
          list.InsertItem(1, "second");
          RECT r;
          measured = list.GetItemRect(kRow, &r, LVIR_BOUNDS) != FALSE;
          row = FromFrame(frame, list.m_hWnd, {r.left + 40, (r.top + r.bottom) / 2});
          // How Next looks enabled and disabled, in the same place of the frame.
          for (BOOL enabled : {FALSE, TRUE}) {
            ::EnableWindow(button, enabled);
            ::UpdateWindow(button);
            std::vector<uint32_t>& look = enabled ? nextEnabled : nextDisabled;
            for (int j = -kNextArea.cy / 2; j < kNextArea.cy / 2; ++j)
              for (int i = -kNextArea.cx / 2; i < kNextArea.cx / 2; ++i)
                look.push_back(wdtest::XPixelOf(ui.Pixel(button, b.right / 2 + i, b.bottom / 2 + j)));
          }
          saveStep = RectOfItem(frame, wizard->m_pSavePage->m_hWnd, IDC_STEP_SAVE);
          reviewStep = RectOfItem(frame, wizard->m_pReviewPage->m_hWnd, IDC_STEP_REVIEW);
          passphrase = CentreOfItem(frame, wizard->m_pWpaPskPage->m_hWnd, IDC_WPA_PASSPHRASE);
          name = CentreOfItem(frame, wizard->m_pSavePage->m_hWnd, IDC_PROFILE_NAME);
          noSave = CentreOfItem(frame, wizard->m_pSavePage->m_hWnd, IDC_RADIO_NO);
          HWND review = wizard->m_pReviewPage->m_hWnd;
          summary = RectOfItem(frame, review, IDC_REVIEW_FRAME);
          for (int id : {IDC_REVIEW_PROFILE, IDC_REVIEW_SSID, IDC_REVIEW_SECURITY}) {
            RECT r = RectOfItem(frame, review, id);
            values.push_back({r.left + 8, (r.top + r.bottom) / 2});  // on the value's first letters
          }
          ui.Click(GetDlgItem(frame, IDCANCEL));
          return true;
        });
    dlg->RunConnectionWizard();
    ASSERT_TRUE(steps.Done());
    ASSERT_TRUE(measured);
    Stop();
  }
  // Where the Windows-choice page's two radios lie in the setup wizard's frame, from a
  // headless first run that is then refused (nothing is written).
  void MeasureChoicePage() {
    wdtest::CModalScript steps(50);
    steps.Then([] { return g_pSetupWizard && g_pSetupWizard->m_hWnd && IsWindowVisible(g_pSetupWizard->m_hWnd); })
        .Then([&] {
          HWND frame = g_pSetupWizard->m_hWnd, page = g_pSetupWizard->m_pChoicePage->m_hWnd;
          utilityRadio = RectOfItem(frame, page, IDC_RADIO_UTILITY);
          windowsRadio = RectOfItem(frame, page, IDC_RADIO_WINDOWS);
          g_pSetupWizard->EndDialog(IDCANCEL);
          return true;
        });
    Start();
    ASSERT_TRUE(steps.Done());
    Stop();
  }
  // A radio's circle on the screen: at the left of its rectangle, before its text, centred
  // on its height (a radio of two lines has it between them).
  std::vector<uint32_t> Circle(const RECT& radio) const {
    return run.GrabArea(radio.left, (radio.top + radio.bottom) / 2 - 6, 12, 12);
  }
  RECT utilityRadio = {}, windowsRadio = {};

  // A click on the frame's Next, then the wait for the page that follows to be drawn.
  void PressNext() {
    std::vector<uint32_t> before = run.Grab();
    ASSERT_TRUE(run.Click(next));
    run.SettleAfter(before, 1500);
  }
  // The shown wizard frame, which has that exact title.
  void FindFrame(const char* title) {
    ASSERT_TRUE(run.FindWindow(std::string("^") + title + "$")) << "no window " << title;
  }

  POINT next = {}, row = {}, passphrase = {}, name = {}, noSave = {};
  RECT saveStep = {}, reviewStep = {}, summary = {};
  std::vector<POINT> values;  // the review's profile, SSID and security
};

TEST_F(SetupOnDisplay, FirstRunThenTheConnectionWizardJoinsTheWpa2Network) {
  ASSERT_NO_FATAL_FAILURE(MeasureConnectionWizard());
  ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"), 0);
  ASSERT_TRUE(run.StartDisplay());
  ASSERT_TRUE(run.StartProgram(m_root));

  // One frame shows the three setup pages; its title follows the page.
  ASSERT_TRUE(run.FindWindow("^KORVANE Wireless Adapter")) << "the setup wizard did not show";
  run.Settle(2000);  // the frame's animated show
  EXPECT_TRUE(run.Save("wizard-country-x11"));
  PressNext();  // "&Agree"
  EXPECT_TRUE(run.Save("wizard-choice-x11"));
  PressNext();  // this utility manages the adapter
  EXPECT_TRUE(run.Save("wizard-help-x11"));
  PressNext();  // "Yes (recommended)"
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE Wireless Adapter").empty(); }));

  std::string reg = wdtest::SimhostOutput(m_root, "reg export " + wdtest::ShellQuote(wdtest::kSeededDriverKey));
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  EXPECT_NE(reg.find("\\Ndi\\params\\Country]\n@=hex(1):55,53\n"), std::string::npos) << reg;

  // The device restarts for the country, and then the connection wizard opens; it shows
  // once its first scan has filled the list.
  FindFrame("KORVANE Wireless Adapter");
  run.Settle(1500);  // the frame's animated show
  EXPECT_TRUE(run.Save("wizard-select-x11"));
  ASSERT_TRUE(run.Click(row));
  PressNext();
  // The security notice: the network wants a passphrase. Its OK is the default button.
  ASSERT_TRUE(run.FindWindow("^KORVANE Airminder$")) << "no security notice";
  EXPECT_TRUE(run.Save("wizard-notice-x11"));
  ASSERT_TRUE(run.Click({run.w / 2, run.h / 2}));
  ASSERT_TRUE(run.Keys("key Return"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE Airminder$").empty(); }));
  FindFrame("KORVANE Wireless Adapter");
  ASSERT_NO_FATAL_FAILURE(TypeKey(passphrase, kPassphrase));
  EXPECT_TRUE(run.Save("wizard-passphrase-x11"));
  PressNext();
  // The name field's prompt: cleared, then the new name; Next stays enabled throughout, so
  // the wait is for the typing to show.
  ASSERT_TRUE(StepShown(saveStep)) << "the save page did not show";
  std::vector<uint32_t> field = run.GrabArea(name.x - 40, name.y - 4, 80, 8);
  ASSERT_TRUE(run.Click(name));
  ASSERT_TRUE(run.Keys("key ctrl+a BackSpace"));
  ASSERT_TRUE(run.Keys("type --delay 50 " + wdtest::ShellQuote(kProfileName)));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.GrabArea(name.x - 40, name.y - 4, 80, 8) != field; }));
  run.Settle(1000);
  EXPECT_TRUE(run.Save("wizard-save-x11"));
  PressNext();
  ASSERT_TRUE(StepShown(reviewStep)) << "the review page did not show";
  EXPECT_TRUE(run.Save("wizard-review-x11"));
  ASSERT_TRUE(run.Click(next));  // "Finish(&N)"

  std::string shown;
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] {
        shown = wdtest::SimhostOutput(m_root, "adapter show 0007");
        return shown.find("state: connected") != std::string::npos;
      },
      90000))
      << shown;
  EXPECT_NE(shown.find(std::string("ssid: ") + kNetwork), std::string::npos) << shown;
  std::string stored = wdtest::SimhostOutput(
      m_root, "reg query " + wdtest::ShellQuote(std::string(wdtest::kSeededDriverKey) + "\\Profile\\" + kProfileName));
  EXPECT_NE(stored.find(kNetwork), std::string::npos) << stored;
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find(kPassphrase), std::string::npos) << "the secret is stored encoded";
  EXPECT_TRUE(run.StopProgram());
}

// Under openbox, keyboard only: the first run's wizard answers its own keys. Alt+D is
// "&Disagree" (its warning, not the main window's Advanced Settings) and Alt+N there is
// "&No"; Alt+A is "&Agree" (not the main window's Apply, which would record a
// "CurrentProfile"); on the choice page Down goes into the page and Down again moves the
// choice to Windows (the dot moves), Up moves it back; Alt+N is Next; on the help page Tab moves into the page and
// Enter there presses the frame's Next; Escape cancels the connection wizard that follows; "wavedesk STOP" then ends
// the copy with status 0.
TEST_F(SetupOnDisplay, FirstRunWithTheKeyboardAloneUnderAWindowManager) {
  ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"), 0);
  ASSERT_NO_FATAL_FAILURE(MeasureChoicePage());
  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox is missing or did not start";
  ASSERT_TRUE(run.StartProgram(m_root));
  auto driverKey = [&] {
    return wdtest::SimhostOutput(m_root, "reg export " + wdtest::ShellQuote(wdtest::kSeededDriverKey));
  };
  // Each key once the frame shows something new: its pixels change.
  auto keyThenChange = [&](const char* key) {
    std::vector<uint32_t> before = run.Grab();
    EXPECT_TRUE(run.Keys(std::string("key ") + key));
    return wdtest::WaitUntil([&] { return run.Grab() != before; }, 20000);
  };

  ASSERT_TRUE(run.FindWindow("^KORVANE Wireless Adapter Country Selector$")) << "the country page did not show";
  run.Settle(1500);  // the frame's animated show
  EXPECT_TRUE(run.Save("wizard-country-keys-openbox"));

  ASSERT_TRUE(run.Keys("key alt+d"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !run.WindowMatching("^Warning$").empty(); }, 20000))
      << "Alt+D did not open the disagree warning";
  EXPECT_TRUE(run.WindowMatching("^Advanced Settings$").empty()) << "Alt+D opened the main window's Advanced Settings";
  run.Settle(500);
  ASSERT_TRUE(run.Keys("key alt+n"));  // "&No"
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^Warning$").empty(); }, 20000))
      << "Alt+N did not answer the warning";
  ASSERT_TRUE(run.FindWindow("^KORVANE Wireless Adapter Country Selector$", 5000)) << "the wizard left its page";

  ASSERT_TRUE(run.Keys("key alt+a"));  // "&Agree"
  ASSERT_TRUE(run.FindWindow("^KORVANE Wireless Adapter$", 20000)) << "Alt+A did not agree";
  run.Settle(800);
  EXPECT_TRUE(run.Save("wizard-choice-keys-openbox"));
  EXPECT_EQ(driverKey().find("CurrentProfile"), std::string::npos) << "Alt+A ran the main window's Apply";
  const std::vector<uint32_t> checked = Circle(utilityRadio), unchecked = Circle(windowsRadio);
  EXPECT_NE(checked, unchecked) << "the radios are not where the headless run put them";
  ASSERT_TRUE(run.Keys("key Down Down"));
  EXPECT_TRUE(
      wdtest::WaitUntil([&] { return Circle(windowsRadio) == checked && Circle(utilityRadio) == unchecked; }, 20000))
      << "Down did not move the choice to Windows";
  run.Settle(800);
  EXPECT_TRUE(run.Save("wizard-choice-windows-by-keys-openbox"));
  ASSERT_TRUE(run.Keys("key Up"));
  EXPECT_TRUE(
      wdtest::WaitUntil([&] { return Circle(utilityRadio) == checked && Circle(windowsRadio) == unchecked; }, 20000))
      << "Up did not move the choice back";
  EXPECT_TRUE(keyThenChange("alt+n")) << "Alt+N did not go on to the help page";
  run.Settle(800);
  // Tab from Next into the page (its "Yes"), and Enter there: the frame's default button,
  // Next, which ends the wizard.
  EXPECT_TRUE(keyThenChange("Tab")) << "Tab did not move the focus";
  EXPECT_TRUE(run.Save("wizard-help-keys-openbox"));
  ASSERT_TRUE(run.Keys("key Return"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE Wireless Adapter").empty(); }, 20000))
      << "the setup wizard did not end";

  std::string reg = driverKey();
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  EXPECT_EQ(reg.find("CurrentProfile"), std::string::npos) << reg;

  // After the device restart for the country, the connection wizard: Escape cancels it.
  ASSERT_TRUE(run.FindWindow("^KORVANE Wireless Adapter$", 90000)) << "the connection wizard did not follow";
  run.Settle(1500);
  EXPECT_TRUE(run.Save("wizard-select-keys-openbox"));
  ASSERT_TRUE(run.Keys("key Escape"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE Wireless Adapter$").empty(); }, 20000))
      << "Escape did not cancel the connection wizard";
  EXPECT_EQ(driverKey().find("CurrentProfile"), std::string::npos);

  int status = -1;
  EXPECT_TRUE(run.StopProgram(&status)) << "the copy did not end on STOP";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// Under openbox, started for the connection wizard: the open network (the strongest, chosen
// at the start), not saved, reviewed. The pointer rests on each value of the summary and
// leaves to the page below the summary: the summary's pixels come back as they were before,
// the values drawn and nothing of the frame's hover look over them.
TEST_F(SetupOnDisplay, TheReviewSummaryShowsAsBeforeAfterThePointerRestsOnEachValue) {
  ASSERT_NO_FATAL_FAILURE(MeasureConnectionWizard());
  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox is missing or did not start";
  ASSERT_TRUE(run.StartProgram(m_root, "ConnectWizard"));
  FindFrame("KORVANE Wireless Adapter");
  run.Settle(1500);  // the frame's animated show
  PressNext();
  ASSERT_TRUE(StepShown(saveStep)) << "the save page did not show";
  ASSERT_TRUE(run.Click(noSave));
  run.Settle(1000);
  PressNext();
  ASSERT_TRUE(StepShown(reviewStep)) << "the review page did not show";
  ASSERT_TRUE(run.Settle(5000));
  auto summaryPixels = [&] {
    return run.GrabArea(summary.left, summary.top, summary.right - summary.left, summary.bottom - summary.top);
  };
  const std::vector<uint32_t> before = summaryPixels();
  ASSERT_FALSE(before.empty());
  // The values are drawn: more than the white and the frame's two lines.
  EXPECT_GT(std::count_if(before.begin(), before.end(), [](uint32_t c) { return c != 0xFFFFFF; }),
            4 * (summary.right - summary.left))
      << "the summary is not drawn";
  EXPECT_TRUE(run.Save("wizard-review-before-hover-openbox"));
  const POINT away = {(summary.left + summary.right) / 2, summary.bottom + 12};
  auto moveTo = [&](POINT p) {
    return run.Keys("mousemove " + std::to_string(run.x + p.x) + " " + std::to_string(run.y + p.y));
  };
  const char* names[] = {"profile", "SSID", "security"};
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(moveTo(values[i]));
    run.Settle(3000);  // the rest: what the hover draws has been drawn
    if (i == 1) {
      EXPECT_TRUE(run.Save("wizard-review-hover-ssid-openbox"));
    }
    ASSERT_TRUE(moveTo(away));
    if (!wdtest::WaitUntil([&] { return summaryPixels() == before; }, 20000)) {
      run.Save(std::string("wizard-review-after-") + names[i] + "-openbox");
      ADD_FAILURE() << "the summary did not come back after the pointer rested on the " << names[i];
    }
  }
  EXPECT_TRUE(run.Save("wizard-review-after-hover-openbox"));
  ASSERT_TRUE(run.Keys("key Escape"));
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE Wireless Adapter$").empty(); }, 20000))
      << "Escape did not cancel the connection wizard";
  EXPECT_TRUE(run.StopProgram());
}

}  // namespace
