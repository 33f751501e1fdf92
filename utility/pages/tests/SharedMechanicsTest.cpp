// What the pages share, in the started utility: the adapter choice, the validating popup
// around a restart, the help pane, the Internet-connected notice and the Settings page's
// accelerator entries through the real queue.
#include <filesystem>
#include <fstream>

#include "utility/pages/AdapterChoice.h"
#include "utility/pages/AnimatedDialog.h"
#include "utility/pages/InternetConnectedDlg.h"
#include "utility/pages/PageHelpPane.h"
#include "utility/pages/ValidateSettingsDlg.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

class SharedMechanicsTest : public wdtest::CSettingsPageFixture {};

std::vector<std::pair<DWORD, DWORD>> g_anim;
void Record(HWND, DWORD time, DWORD flags) { g_anim.push_back({time, flags}); }

TEST_F(SharedMechanicsTest, AdapterChoiceOnSettingsKeepsTheCaptionAndGreysSaveAndDelete) {
  StartOnSettings();
  HWND combo = Item(IDC_ADAPTER_COMBO);
  ASSERT_GE(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
  std::string caption = ui.Text(Main());
  // A second entry the manager does not list: the choice still runs its steps.
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "Other Adapter");
  Page()->EnableSave(TRUE);
  Page()->EnableDelete(TRUE);
  Choose(PageWnd(), IDC_ADAPTER_COMBO, 1);
  EXPECT_EQ(ui.Text(Main()), caption);
  EXPECT_FALSE(Enabled(IDC_SAVE_PROFILE));
  EXPECT_FALSE(Enabled(IDC_DELETE_PROFILE));
  // Choosing the entry already selected is no choice.
  Page()->EnableSave(TRUE);
  Choose(PageWnd(), IDC_ADAPTER_COMBO, g_pAdapterManager->GetCurrentIndex());
  EXPECT_TRUE(Enabled(IDC_SAVE_PROFILE));
}

TEST_F(SharedMechanicsTest, ValidatingPopupHoldsTheWindowWhileItIsUp) {
  StartOnSettings();
  g_anim.clear();
  SetAnimateTrace(Record);
  ShowValidatingPopup(dlg.get(), FALSE);
  ui.PumpUntilIdle();
  HWND popup = ui.FindDialog(206);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(ui.Visible(popup));
  EXPECT_EQ(ui.Text(ui.Control(popup, 1182)), "Validate settings...");
  EXPECT_FALSE(IsWindowEnabled(Main()));
  EXPECT_FALSE(IsWindowEnabled(Control(IDC_MAIN_TAB)));
  RECT main, mine;
  GetWindowRect(Main(), &main);
  GetWindowRect(popup, &mine);
  EXPECT_EQ(mine.left - main.left, 186);
  EXPECT_EQ(mine.top - main.top, 150);
  ui.Snapshot(Main(), std::string(WD_BINARY_DIR) + "/tests/validating-popup-owner.png");
  ShowValidatingPopup(dlg.get(), TRUE);
  ui.PumpUntilIdle();
  EXPECT_FALSE(ui.Visible(popup));
  EXPECT_TRUE(IsWindowEnabled(Main()));
  EXPECT_TRUE(IsWindowEnabled(Control(IDC_MAIN_TAB)));
  ShowValidatingPopup(dlg.get(), TRUE);  // hiding a hidden popup changes nothing
  SetAnimateTrace(nullptr);
  ASSERT_EQ(g_anim.size(), 2u);
  EXPECT_EQ(g_anim[0], std::make_pair(200u, (DWORD)AW_CENTER));
  EXPECT_EQ(g_anim[1], std::make_pair(200u, (DWORD)(AW_BLEND | AW_HIDE)));
}

TEST_F(SharedMechanicsTest, HelpPaneReadsItsFileOnceAndAMissingFileLeavesItEmpty) {
  StartOnSettings();
  std::filesystem::create_directories(ProgramFolder());
  // Missing: an empty, read-only pane over the host static.
  Page()->LoadHelpFile("C:\\Program Files\\KORVANE\\Wavedesk\\Settings.rtf");
  HWND pane = GetDlgItem(Item(IDC_HELP_HOST), IDC_SETTINGS_HELP_PANE);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(ui.Text(pane), "");
  EXPECT_EQ((DWORD)GetWindowLongPtrA(pane, GWL_STYLE) & 0x50B00844u, 0x50B00844u);
  // The file appearing later is not read: the pane is made once.
  std::ofstream(ProgramFolder() + "/Settings.rtf") << "{\\rtf1 Later text.\\par}";
  Page()->LoadHelpFile("C:\\Program Files\\KORVANE\\Wavedesk\\Settings.rtf");
  EXPECT_EQ(ui.Text(pane), "");

  // A page that finds its file shows it.
  CPageHelpPane other;
  ASSERT_TRUE(other.Load(Page(), IDC_HELP_HOST, 3100, "C:\\Program Files\\KORVANE\\Wavedesk\\Settings.rtf"));
  EXPECT_TRUE(other.FileOpened());
  EXPECT_NE(ui.Text(other.Pane()->m_hWnd).find("Later text."), std::string::npos);
}

TEST_F(SharedMechanicsTest, InternetNoticeTurnsTheNoticeOffWhenItsBoxIsChecked) {
  StartOnSettings();
  for (bool check : {true, false}) {
    CInternetConnectedDlg notice(dlg.get(), dlg.get());
    bool ran = false;
    OnIdleOf(Main(), [&](HWND box) {
      ran = true;
      EXPECT_EQ(ui.Text(GetDlgItem(box, 1252)), "You are now connected to the Internet.");
      if (check) SendMessageA(GetDlgItem(box, IDC_DONT_SHOW_AGAIN), BM_CLICK, 0, 0);
      ui.PumpUntilIdle();
      if (check) ui.Snapshot(box, std::string(WD_BINARY_DIR) + "/tests/internet-notice.png");
      SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(notice.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg->m_bShowNotice, check ? 0 : 1);
  }
}

// The Settings tab's accelerator commands (Alt+O, F, K, M, P, S of table 230) as the main
// dialog's dispatcher hands them to the page.
TEST_F(SharedMechanicsTest, SettingsAcceleratorEntries) {
  StartOnSettings();
  ASSERT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
  auto accel = [&](UINT command) {
    dlg->DispatchAccelerator(command);
    ui.PumpUntilIdle();
  };
  accel(32781);  // Alt+O
  EXPECT_TRUE(ui.Checked(Item(IDC_ADHOC)));
  EXPECT_TRUE(Enabled(IDC_INITIATE_ADHOC));
  accel(32780);  // Alt+F
  EXPECT_TRUE(ui.Checked(Item(IDC_INFRASTRUCTURE)));
  accel(32795);  // Alt+K
  EXPECT_TRUE(ui.Checked(Item(IDC_SECURITY_WPA)));
  EXPECT_EQ(GetFocus(), Item(IDC_WPA_PASSPHRASE));
  // Alt+M and Alt+P do nothing while the WEP radios are grey.
  accel(32784);
  EXPECT_FALSE(ui.Checked(Item(IDC_KEY_MODE_MANUAL)));
  ClickItem(IDC_SECURITY_WEP);
  accel(32784);  // Alt+M
  EXPECT_TRUE(ui.Checked(Item(IDC_KEY_MODE_MANUAL)));
  EXPECT_EQ(GetFocus(), Item(IDC_KEY_TEXT));
  accel(32783);  // Alt+P
  EXPECT_TRUE(ui.Checked(Item(IDC_KEY_MODE_PASSPHRASE)));
  EXPECT_EQ(GetFocus(), Item(IDC_WEP_PASSPHRASE));
  // Alt+S saves only while Save is live: here the placeholder name is refused.
  ASSERT_TRUE(Enabled(IDC_SAVE_PROFILE));
  accel(32776);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.MessageBoxes().back().text, "Please enter a new profile name!!");
  // Alt+E with Delete grey does nothing.
  size_t boxes = ui.MessageBoxes().size();
  accel(32785);
  EXPECT_EQ(ui.MessageBoxes().size(), boxes);
}

}  // namespace
