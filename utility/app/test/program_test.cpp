// The wavedesk program itself, as separate processes on one seeded machine: one running
// copy, "STOP", a second start that restores the first, and, under Xvfb, the window and
// tray icon following the adapter as it is unplugged and plugged. Every wait is bounded
// (only so that a broken delivery cannot hang the run) and every process is ended.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/bus/bus.h"
#include "platform/machine/damage_page.h"
#include "platform/machine/machine.h"
#include "platform/ui/winuser.h"
#include "platform/ui/x11/tests/x11_child.h"
#include "utility/app/test/ProgramOnDisplay.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "tests/support/wait.h"
#include "utility/app/UtilityApp.h"

namespace {

using x11test::CChild;

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wdtest::SeedForUtility(m_root));
    setenv("SIMHOST_ROOT", m_root.c_str(), 1);
    unsetenv("DISPLAY");
  }
  void TearDown() override { unsetenv("SIMHOST_ROOT"); }

  int Simhost(const std::string& words) const { return wdtest::Simhost(m_root, words); }
  // Starts wavedesk with the word (headless unless display is given).
  bool Wavedesk(CChild* child, const char* word, const std::string& display = "") {
    std::vector<std::string> argv = {wdtest::BinaryPath("wavedesk")};
    if (*word) argv.push_back(word);
    if (display.empty()) setenv("UI_HEADLESS", "1", 1);
    bool ok = child->Start(argv, display, false);
    if (display.empty()) unsetenv("UI_HEADLESS");
    return ok;
  }
  // Runs wavedesk with the word to its end; its exit status, or -1 when it did not end.
  int RunToEnd(const char* word) {
    CChild child;
    if (!Wavedesk(&child, word)) return -1;
    int status = 0;
    if (!child.WaitExit(20000, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The running copy's single-instance name exists.
  static bool CopyRunning() {
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, kUtilityMutexName);
    if (!h) return false;
    CloseHandle(h);
    return true;
  }
  // Sends STOP until the copy has ended (bounded): a STOP that comes while the copy is still
  // building its window finds no window to tell, as on Windows.
  bool StopUntilEnded(CChild* copy, int* status) {
    bool failed = false;
    bool ended = wdtest::WaitUntil(
        [&] {
          failed = RunToEnd("stop") != 0;
          return failed || copy->WaitExit(1000, status);
        },
        60000, 0);
    return ended && !failed;
  }
  // The copy listens for broadcasts (its presence on the machine's bus).
  bool Listening(pid_t pid) const {
    std::string path = m_root + "/run/ui-" + std::to_string(getuid()) + "/peers/" + std::to_string(pid);
    return access(path.c_str(), F_OK) == 0;
  }
  // Starts wavedesk headless, its pictures in `shots` and its standard error in `err`.
  bool StartSayingTo(CChild* copy, const std::string& shots, const std::string& err) {
    if (system(("mkdir -p " + wdtest::ShellQuote(shots)).c_str()) != 0) return false;
    setenv("UI_SNAPSHOT_DIR", shots.c_str(), 1);
    bool started =
        copy->Start({"/bin/sh", "-c",
                     "exec " + wdtest::ShellQuote(wdtest::BinaryPath("wavedesk")) + " 2>" + wdtest::ShellQuote(err)},
                    "", false);
    unsetenv("UI_SNAPSHOT_DIR");
    return started;
  }
  // The program's standard error begins with the damaged machine's line and how to mend it
  // (the reason SQLite gives may take several lines).
  ::testing::AssertionResult NamesTheDamage(const std::string& err) {
    const std::string mend = " (simhost init --force makes a new machine)\n";
    if (!wdtest::WaitUntil([&] { return wdtest::ReadWholeFile(err).find(mend) != std::string::npos; }, 60000, 50))
      return ::testing::AssertionFailure() << "not named: " << wdtest::ReadWholeFile(err);
    std::string said = wdtest::ReadWholeFile(err);
    if (said.rfind("wavedesk: the machine database is damaged: ", 0) != 0) return ::testing::AssertionFailure() << said;
    return ::testing::AssertionSuccess();
  }

  sim::CScopedTestMachine m_machine;
  std::string m_root = m_machine.Root() + "/m";
};

TEST_F(Program, StopWithoutARunningCopyEndsAndLeavesNoCopyBehind) {
  sim::SetMachineRoot(m_root);
  EXPECT_EQ(RunToEnd("STOP"), 0);
  EXPECT_FALSE(CopyRunning());
  sim::SetMachineRoot(m_machine.Root());
}

// Two copies started at once: exactly one runs; "stop" (any case) ends it.
TEST_F(Program, OfTwoCopiesStartedAtOnceExactlyOneRunsUntilStop) {
  sim::SetMachineRoot(m_root);
  CChild a, b;
  ASSERT_TRUE(Wavedesk(&a, "-HIDE"));
  ASSERT_TRUE(Wavedesk(&b, "-HIDE"));
  int status = 0;
  auto oneEnded = [&] {
    return waitpid(a.pid, &status, WNOHANG) == a.pid   ? (a.pid = -1, true)
           : waitpid(b.pid, &status, WNOHANG) == b.pid ? (b.pid = -1, true)
                                                       : false;
  };
  ASSERT_TRUE(wdtest::WaitUntil(oneEnded, 60000, 50)) << "the second copy should end at once";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CChild& running = a.pid > 0 ? a : b;
  ASSERT_GT(running.pid, 0);
  ASSERT_TRUE(wdtest::WaitUntil(CopyRunning, 60000, 50));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Listening(running.pid); }, 60000, 50));
  EXPECT_FALSE(running.WaitExit(300, &status)) << "the first copy keeps running";
  ASSERT_TRUE(StopUntilEnded(&running, &status)) << "STOP ends the running copy";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_FALSE(CopyRunning());
  sim::SetMachineRoot(m_machine.Root());
}

// A command line with more than the word is no command: a normal copy starts.
TEST_F(Program, AWordWithMoreAfterItIsNoCommand) {
  sim::SetMachineRoot(m_root);
  CChild child;
  std::vector<std::string> argv = {wdtest::BinaryPath("wavedesk"), "STOP", "now"};
  setenv("UI_HEADLESS", "1", 1);
  ASSERT_TRUE(child.Start(argv, "", false));
  unsetenv("UI_HEADLESS");
  EXPECT_TRUE(wdtest::WaitUntil(CopyRunning, 60000, 50)) << "\"STOP now\" starts a copy";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Listening(child.pid); }, 60000, 50));
  int status = 0;
  EXPECT_TRUE(StopUntilEnded(&child, &status));
  sim::SetMachineRoot(m_machine.Root());
}

// A first run waits in the country wizard, a modal loop inside the main dialog's start-up
// with no timer running: one "STOP" ends it all the same.
TEST_F(Program, StopEndsACopyWaitingInTheCountryWizard) {
  ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"), 0);
  sim::SetMachineRoot(m_root);
  std::string shots = m_root + "/snapshots";
  ASSERT_EQ(system(("mkdir -p " + wdtest::ShellQuote(shots)).c_str()), 0);
  setenv("UI_SNAPSHOT_DIR", shots.c_str(), 1);
  CChild copy;
  bool started = Wavedesk(&copy, "");
  unsetenv("UI_SNAPSHOT_DIR");
  ASSERT_TRUE(started);
  // The main window stays hidden during the first run: the first picture is the wizard's.
  auto wizardShown = [&] {
    std::string cmd = "ls " + wdtest::ShellQuote(shots) + " | grep -q png";
    return system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(wdtest::WaitUntil(wizardShown, 60000, 50)) << "the country wizard shows";
  int status = 0;
  EXPECT_FALSE(copy.WaitExit(300, &status)) << "it waits for an answer";
  EXPECT_EQ(RunToEnd("STOP"), 0);
  EXPECT_TRUE(copy.WaitExit(20000, &status)) << "one STOP ends the copy";
  EXPECT_FALSE(CopyRunning());
  sim::SetMachineRoot(m_machine.Root());
}

// "-HIDE" with the adapter unplugged: the adapter manager's "WLanGetFirstAdapter failed!"
// waits for an answer inside the main dialog's constructor, before the main window exists.
// One STOP ends that copy too, and both processes end well.
TEST_F(Program, StopEndsACopyWaitingInAMessageBoxBeforeItsWindow) {
  ASSERT_EQ(Simhost("device unplug 0007"), 0);
  sim::SetMachineRoot(m_root);
  std::string shots = m_root + "/snapshots";
  ASSERT_EQ(system(("mkdir -p " + wdtest::ShellQuote(shots)).c_str()), 0);
  setenv("UI_SNAPSHOT_DIR", shots.c_str(), 1);
  CChild copy;
  bool started = Wavedesk(&copy, "-HIDE");
  unsetenv("UI_SNAPSHOT_DIR");
  ASSERT_TRUE(started);
  auto boxShown = [&] {
    std::string cmd = "ls " + wdtest::ShellQuote(shots) + " | grep -q png";
    return system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(wdtest::WaitUntil(boxShown, 60000, 50)) << "the message box shows";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Listening(copy.pid); }, 60000, 50));
  int status = 0;
  EXPECT_FALSE(copy.WaitExit(300, &status)) << "it waits for an answer";
  EXPECT_EQ(RunToEnd("STOP"), 0);
  ASSERT_TRUE(copy.WaitExit(20000, &status)) << "one STOP ends the copy";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(CopyRunning());
  sim::SetMachineRoot(m_machine.Root());
}

// On a damaged machine the program says so on its standard error, in the line the other
// programs print, and still shows its message box.
TEST_F(Program, ADamagedMachineIsNamedOnStandardError) {
  std::filesystem::resize_file(m_root + "/machine.db", 0);
  std::string shots = m_root + "-snapshots", err = m_root + "-wavedesk.err";
  CChild copy;
  ASSERT_TRUE(StartSayingTo(&copy, shots, err));
  EXPECT_TRUE(NamesTheDamage(err));
  auto boxShown = [&] { return system(("ls " + wdtest::ShellQuote(shots) + " | grep -q png").c_str()) == 0; };
  EXPECT_TRUE(wdtest::WaitUntil(boxShown, 60000, 50)) << "the message box shows";
}

// Damage inside the database (a page of the registry's values; the header, the log and the
// mark sound) lets the machine open: the program names it once its reads meet it.
TEST_F(Program, DamageInsideTheMachineIsNamedWhenTheProgramMeetsIt) {
  sim::SetMachineRoot(m_root);
  bool damaged = sim::DamageFirstPageOf("reg_value");
  sim::SetMachineRoot(m_machine.Root());
  ASSERT_TRUE(damaged);
  CChild copy;
  ASSERT_TRUE(StartSayingTo(&copy, m_root + "-snapshots", m_root + "-wavedesk.err"));
  EXPECT_TRUE(NamesTheDamage(m_root + "-wavedesk.err"));
}

// A display that was asked for and cannot be opened ends the program at once with a line
// naming it; no unseen copy stays behind holding the one-copy name.
TEST_F(Program, ADisplayThatCannotBeOpenedEndsTheProgramSayingSo) {
  int n = x11test::FreeDisplay();  // a number no server has
  ASSERT_GE(n, 0);
  const std::string display = ":" + std::to_string(n);
  CChild copy;
  copy.errPath = m_root + "-wavedesk.err";
  ASSERT_TRUE(copy.Start({wdtest::BinaryPath("wavedesk")}, display, false));
  int status = 0;
  ASSERT_TRUE(copy.WaitExit(20000, &status)) << "the program runs without its display";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string said = wdtest::ReadWholeFile(copy.errPath);
  EXPECT_EQ(said.rfind("wavedesk: cannot open the display " + display + "\n", 0), 0u) << said;
  EXPECT_FALSE(CopyRunning());
}

// The process's threads now (its entries in /proc/PID/task); 0 once it has gone.
int Threads(pid_t pid) {
  std::error_code error;
  int n = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end;
       !error && it != end; it.increment(error))
    ++n;
  return n;
}

// Power events reach each program on a bounded number of threads: over 100 suspend/resume
// rounds neither Wavedesk nor the service grows a thread per event.
TEST_F(Program, PowerEventsDoNotStartAThreadEach) {
  sim::SetMachineRoot(m_root);
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  int zmt = -1;
  if (sscanf(wdtest::SimhostOutput(m_root, "service status KR740DZMT").c_str(), "state RUNNING pid %d", &zmt) != 1)
    zmt = -1;
  ASSERT_GT(zmt, 0);
  CChild copy;
  ASSERT_TRUE(Wavedesk(&copy, "-HIDE"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Listening(copy.pid) && Listening(zmt); }, 60000, 50));
  int wavedeskBefore = Threads(copy.pid), zmtBefore = Threads(zmt);
  int wavedeskAfter = 0, zmtAfter = 0;  // the most seen during the rounds
  for (int round = 0; round < 100; ++round) {
    // What `simhost power` sends, from here: 200 programs' starts would only slow the rounds.
    ASSERT_GE(sim::BusPublish("power", "suspend", 7), 2);
    ASSERT_GE(sim::BusPublish("power", "resume", 6), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the rounds' pace: each is sampled
    wavedeskAfter = std::max(wavedeskAfter, Threads(copy.pid));
    zmtAfter = std::max(zmtAfter, Threads(zmt));
  }
  EXPECT_LE(wavedeskAfter, wavedeskBefore + 2)
      << "Wavedesk: " << wavedeskBefore << " threads before, up to " << wavedeskAfter << " during the rounds";
  EXPECT_LE(zmtAfter, zmtBefore + 2) << "zmt: " << zmtBefore << " threads before, up to " << zmtAfter
                                     << " during the rounds";
  int end = 0;
  EXPECT_TRUE(StopUntilEnded(&copy, &end));
  EXPECT_EQ(Simhost("service stop KR740DZMT"), 0);
  sim::SetMachineRoot(m_machine.Root());
}

// Under Xvfb: the window shows; unplugging hides it and takes the tray icon away; plugging
// brings the icon back while the window stays hidden until a second start restores it.
class ProgramOnDisplay : public Program {
 protected:
  void SetUp() override {
    if (!wdtest::CProgramOnDisplay::ToolsPresent()) GTEST_SKIP() << "xdotool is missing";
    Program::SetUp();
    ASSERT_TRUE(screen.StartDisplay());
  }
  bool Visible(const std::string& name) const {
    return screen.Run("xdotool search --onlyvisible --name " + wdtest::ShellQuote("^" + name + "$")) == 0;
  }

  wdtest::CProgramOnDisplay screen;
};

TEST_F(ProgramOnDisplay, WindowAndTrayIconFollowTheAdapter) {
  sim::SetMachineRoot(m_root);
  ASSERT_TRUE(screen.StartProgram(m_root));
  const std::string title = "KORVANE KR740D Airminder";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return Visible(title); }, 60000, 50)) << "the main window shows\n"
                                                                            << screen.Diagnosis();
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Visible("tray"); }, 60000, 50)) << "the tray icon shows\n"
                                                                             << screen.Diagnosis();
  std::string shot = std::string(WD_BINARY_DIR) + "/tests/wavedesk-x11.xwd";
  EXPECT_EQ(screen.Run("xwd -silent -name " + wdtest::ShellQuote(title) + " -out " + wdtest::ShellQuote(shot)), 0);

  ASSERT_EQ(Simhost("device unplug 0007"), 0);
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !Visible(title) && !Visible("tray"); }, 60000, 50))
      << "unplugged: window and icon go";
  ASSERT_EQ(Simhost("device plug 0007"), 0);
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Visible("tray"); }, 60000, 50)) << "plugged: the icon comes back\n"
                                                                             << screen.Diagnosis();
  EXPECT_FALSE(Visible(title)) << "the window stays hidden";

  EXPECT_TRUE(screen.StartSecondCopy());
  EXPECT_TRUE(wdtest::WaitUntil([&] { return Visible(title); }, 60000, 50)) << "a second start restores the window\n"
                                                                            << screen.Diagnosis();
  EXPECT_TRUE(screen.StopProgram()) << "STOP ends the first copy";
  sim::SetMachineRoot(m_machine.Root());
}

}  // namespace
