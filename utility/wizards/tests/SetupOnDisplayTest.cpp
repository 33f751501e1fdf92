// The real wavedesk under Xvfb on a freshly seeded machine without "DomainSelected", as an
// administrator: the setup wizard comes first, and a person's clicks ("&Agree", Next on the
// Windows-choice page, Next on the help page's "Yes") leave the country in the driver key.
// Every wait is bounded and every process is ended.
#include <chrono>
#include <thread>

#include "platform/ui/x11/tests/x11_child.h"
#include "utility/app/test/MainDlgFixture.h"

namespace {

using x11test::CChild;

class SetupOnDisplay : public wdtest::CMainDlgFixture {
 protected:
  void SetUp() override {
    if (!x11test::OnPath("Xvfb") || !x11test::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    CMainDlgFixture::SetUp();
  }
  int Run(const std::string& cmd) const { return x11test::RunOnDisplay(display, cmd); }
  std::string Output(const std::string& cmd) const { return x11test::OutputOnDisplay(display, cmd); }
  std::string SimhostOutput(const std::string& words) const {
    std::string out;
    std::string cmd = wdtest::ShellQuote(wdtest::BinaryPath("simhost")) + " --root " + wdtest::ShellQuote(m_root) + " " +
                      words + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      size_t n;
      while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  template <class Done>
  static bool WaitFor(Done done, int ms = 60000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // The visible window of that exact title, or "".
  std::string WindowNamed(const std::string& title) const {
    std::string id = Output("xdotool search --onlyvisible --name " + wdtest::ShellQuote("^" + title + "$"));
    return id.substr(0, id.find('\n'));
  }
  std::string WindowStartingWith(const std::string& title) const {
    std::string id = Output("xdotool search --onlyvisible --name " + wdtest::ShellQuote("^" + title));
    return id.substr(0, id.find('\n'));
  }
  void Shot(const std::string& id, const char* name) {
    Run("xwd -silent -id " + id + " -out " + wdtest::ShellQuote(std::string(WD_BINARY_DIR) + "/tests/" + name + ".xwd"));
  }
  // A click on the wizard's Next ("&Agree", "&Next >"): the frame is 283 x 187 dialog
  // units with Next at 166,168 50 x 14, so its centre lies at 191/283 of the width and 12
  // units above the bottom edge.
  void PressNext(const std::string& id) {
    std::string geometry = Output("xdotool getwindowgeometry --shell " + id);
    auto field = [&](const char* name) {
      size_t p = geometry.find(name);
      return p == std::string::npos ? -1 : atoi(geometry.c_str() + p + strlen(name));
    };
    int x = field("X="), y = field("Y="), w = field("WIDTH="), h = field("HEIGHT=");
    ASSERT_GT(w, 0) << geometry;
    int unitY = h / 200;  // the client is a little less than the window
    int px = x + w * 191 / 283, py = y + h - 12 * h / 200 - unitY;
    ASSERT_EQ(Run("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }

  std::string display;
  CChild xvfb;
};

TEST_F(SetupOnDisplay, TheSetupWizardRunsFirstAndAgreeWritesTheCountry) {
  ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"), 0);
  int n = x11test::FreeDisplay();
  if (n < 0) GTEST_SKIP() << "no free display number";
  display = ":" + std::to_string(n);
  ASSERT_TRUE(xvfb.Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", false));
  ASSERT_TRUE(WaitFor([&] { return Run("xdotool getdisplaygeometry") == 0; }));
  setenv("SIMHOST_ROOT", m_root.c_str(), 1);
  CChild wavedesk;
  ASSERT_TRUE(wavedesk.Start({wdtest::BinaryPath("wavedesk")}, display, false));

  std::string country;
  // One frame shows the three pages; its title follows the page.
  ASSERT_TRUE(WaitFor([&] { return !(country = WindowStartingWith("KORVANE Wireless Adapter")).empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));  // the frame's animated show
  Shot(country, "wizard-country-x11");
  PressNext(country);  // "&Agree"
  std::string next = country;
  Shot(next, "wizard-choice-x11");
  PressNext(next);  // this utility manages the adapter
  Shot(next, "wizard-help-x11");
  PressNext(next);  // "Yes (recommended)"
  EXPECT_TRUE(WaitFor([&] { return WindowStartingWith("KORVANE Wireless Adapter").empty(); }));

  std::string reg = SimhostOutput("reg export " + wdtest::ShellQuote(wdtest::kSeededDriverKey));
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  EXPECT_NE(reg.find("\\Ndi\\params\\Country]\n@=hex(1):55,53\n"), std::string::npos) << reg;

  CChild stop;
  ASSERT_TRUE(stop.Start({wdtest::BinaryPath("wavedesk"), "STOP"}, display, false));
  int status = 0;
  EXPECT_TRUE(stop.WaitExit(20000, &status));
  EXPECT_TRUE(wavedesk.WaitExit(20000, &status));
  unsetenv("SIMHOST_ROOT");
}

}  // namespace
