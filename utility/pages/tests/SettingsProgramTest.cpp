// The real wavedesk under Xvfb on a seeded machine: a person's moves on the Settings page
// (typed name, SSID and passphrase, the WPA2 type, Save, Apply) connect the adapter to the
// seeded WPA2-PSK network, and the store holds the profile with its secret encoded. Where
// the controls lie in the window is read from the same program run headless first, so the
// clicks follow the template. Every wait is bounded and every process is ended.
#include <chrono>
#include <map>
#include <thread>

#include "platform/ui/x11/tests/x11_child.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

using x11test::CChild;

class SettingsProgramOnDisplay : public wdtest::CSettingsPageFixture {
 protected:
  void SetUp() override {
    if (!x11test::OnPath("Xvfb") || !x11test::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    CSettingsPageFixture::SetUp();
  }
  int Run(const std::string& cmd) const { return x11test::RunOnDisplay(display, cmd); }
  std::string Output(const std::string& cmd) const { return x11test::OutputOnDisplay(display, cmd); }
  template <class Done>
  static bool WaitFor(Done done, int ms = 20000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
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
    POINT p = at[id];
    ASSERT_EQ(Run("xdotool mousemove " + std::to_string(winX + p.x) + " " + std::to_string(winY + p.y) + " click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Keys(const std::string& args) {
    ASSERT_EQ(Run("xdotool " + args), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  std::string display;
  CChild xvfb;
  std::map<int, POINT> at;
  int winX = 0, winY = 0;
};

TEST_F(SettingsProgramOnDisplay, TypedWpa2ProfileSavedAndAppliedConnects) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  MeasureControls({IDC_PROFILE_COMBO, IDC_SSID_COMBO, IDC_SECURITY_WPA, IDC_WPA_TYPE, IDC_WPA_PASSPHRASE,
                   IDC_SAVE_PROFILE, IDC_TAB_BUTTON_APPLY});
  Stop();

  int n = x11test::FreeDisplay();
  if (n < 0) GTEST_SKIP() << "no free display number";
  display = ":" + std::to_string(n);
  ASSERT_TRUE(xvfb.Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", false));
  ASSERT_TRUE(WaitFor([&] { return Run("xdotool getdisplaygeometry") == 0; }));
  setenv("SIMHOST_ROOT", m_root.c_str(), 1);
  CChild wavedesk;
  ASSERT_TRUE(wavedesk.Start({wdtest::BinaryPath("wavedesk")}, display, false));
  const std::string title = wdtest::ShellQuote("^KORVANE KR740D Airminder$");
  ASSERT_TRUE(WaitFor([&] { return Run("xdotool search --onlyvisible --name " + title) == 0; }));
  std::string id = Output("xdotool search --onlyvisible --name " + title);
  id = id.substr(0, id.find('\n'));
  std::string geometry = Output("xdotool getwindowgeometry --shell " + id);
  auto field = [&](const char* name) {
    size_t p = geometry.find(name);
    return p == std::string::npos ? -1 : atoi(geometry.c_str() + p + strlen(name));
  };
  winX = field("X=");
  winY = field("Y=");
  ASSERT_GE(winX, 0) << geometry;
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
  std::string shot = std::string(WD_BINARY_DIR) + "/tests/settings-x11.xwd";
  Run("xwd -silent -id " + id + " -out " + wdtest::ShellQuote(shot));
  ClickAt(IDC_SAVE_PROFILE);
  ClickAt(IDC_TAB_BUTTON_APPLY);

  EXPECT_TRUE(WaitFor([&] { return SimhostOutput("adapter show 0007").find("state: connected") != std::string::npos; }))
      << SimhostOutput("adapter show 0007");
  EXPECT_NE(SimhostOutput("adapter show 0007").find("ssid: Orchard Home"), std::string::npos);
  std::string stored = SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard")));
  EXPECT_NE(stored.find("Orchard Home"), std::string::npos) << stored;
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("orchard-apple-pie"), std::string::npos) << "the secret is stored encoded";

  CChild stop;
  ASSERT_TRUE(stop.Start({wdtest::BinaryPath("wavedesk"), "STOP"}, display, false));
  int status = 0;
  EXPECT_TRUE(stop.WaitExit(20000, &status));
  EXPECT_TRUE(wavedesk.WaitExit(20000, &status));
  unsetenv("SIMHOST_ROOT");
}

}  // namespace
