// The real wavedesk under Xvfb on a seeded machine: a person's moves on the Settings page
// (typed name, SSID and passphrase, the WPA2 type, Save, Apply) connect the adapter to the
// seeded WPA2-PSK network, and the store holds the profile with its secret encoded. Where
// the controls lie in the window is read from the same program run headless first, so the
// clicks follow the template. Every wait is bounded and every process is ended.
#include <map>

#include "utility/pages/tests/ProgramOnDisplay.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

class SettingsProgramOnDisplay : public wdtest::CSettingsPageFixture {
 protected:
  void SetUp() override {
    if (!wdtest::CProgramOnDisplay::ToolsPresent()) GTEST_SKIP() << "Xvfb or xdotool is missing";
    CSettingsPageFixture::SetUp();
  }
  // Where to click each control: a point near its top-left corner, relative to the main
  // window's top-left, measured on the headless run.
  void MeasureControls(std::initializer_list<int> ids) {
    RECT main;
    GetWindowRect(Main(), &main);
    for (int id : ids) {
      HWND h = Control(id);
      ASSERT_NE(h, nullptr) << id;
      RECT r;
      GetWindowRect(h, &r);
      int height = r.bottom - r.top;
      at[id] = {r.left - main.left + 8, r.top - main.top + (height > 24 ? 8 : height / 2)};
    }
  }
  void ClickAt(int id) {
    ASSERT_TRUE(run.Click(at[id]));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Keys(const std::string& args) {
    ASSERT_TRUE(run.Keys(args));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  wdtest::CProgramOnDisplay run;
  std::map<int, POINT> at;
};

TEST_F(SettingsProgramOnDisplay, TypedWpa2ProfileSavedAndAppliedConnects) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  MeasureControls({IDC_PROFILE_COMBO, IDC_SSID_COMBO, IDC_SECURITY_WPA, IDC_WPA_TYPE, IDC_WPA_PASSPHRASE,
                   IDC_SAVE_PROFILE, IDC_TAB_BUTTON_APPLY});
  Stop();

  if (!run.StartDisplay()) GTEST_SKIP() << "no display could be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  ClickAt(IDC_PROFILE_COMBO);
  Keys("key ctrl+a BackSpace");
  Keys("type --delay 20 Orchard");
  ClickAt(IDC_SSID_COMBO);
  Keys("key ctrl+a BackSpace");
  Keys("type --delay 20 'Orchard Home'");
  ClickAt(IDC_SECURITY_WPA);
  ClickAt(IDC_WPA_TYPE);
  Keys("key Down Return");
  ClickAt(IDC_WPA_PASSPHRASE);
  Keys("type --delay 20 orchard-apple-pie");
  EXPECT_TRUE(run.Save("settings-x11"));
  ClickAt(IDC_SAVE_PROFILE);
  ClickAt(IDC_TAB_BUTTON_APPLY);

  EXPECT_TRUE(wdtest::WaitUntil([&] {
    return SimhostOutput("adapter show 0007").find("state: connected") != std::string::npos;
  })) << SimhostOutput("adapter show 0007");
  EXPECT_NE(SimhostOutput("adapter show 0007").find("ssid: Orchard Home"), std::string::npos);
  std::string stored = SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard")));
  EXPECT_NE(stored.find("Orchard Home"), std::string::npos) << stored;
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("orchard-apple-pie"), std::string::npos) << "the secret is stored encoded";

  EXPECT_TRUE(run.StopProgram());
}

}  // namespace
