// The real wavedesk in a real X server, for the utility's display tests: Xvfb on a display
// of its own, the program on a machine root, the main window's place, clicks and keys by
// xdotool, screen grabs and PNGs into the build tree, and simhost's printed output. Every
// wait is bounded and on the condition it names; every process started here ends here.
//
//   wdtest::CProgramOnDisplay run;
//   ASSERT_TRUE(run.StartDisplay());  // a display that cannot be had has failed the test
//   ASSERT_TRUE(run.StartProgram(m_root));
//   ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$"));
//   run.Click(point);  // relative to the window's top-left corner
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/gdi_sim.h"
#include "platform/ui/x11/tests/x11_display.h"
#include "tests/support/simhost_run.h"
#include "tests/support/wait.h"
#include "utility/app/test/MainDlgFixture.h"

namespace wdtest {

// A COLORREF (0x00BBGGRR) as the X server's 24-bit pixel (0xRRGGBB).
inline uint32_t XPixelOf(COLORREF c) {
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

// The screen's pixels in the rectangle (0xRRGGBB, row by row); empty when it cannot be read.
std::vector<uint32_t> GrabScreen(const std::string& display, int x, int y, int width, int height);

class CProgramOnDisplay {
 public:
  ~CProgramOnDisplay() { StopProgram(); }

  // What the runner drives the display with; a missing Xvfb fails StartDisplay instead.
  static bool ToolsPresent() { return x11test::OnPath("xdotool"); }

  // Xvfb on a free display, answering; false (the test has failed) when none could be had.
  bool StartDisplay() {
    if (!m_screen.Start(kScreenWidth, kScreenHeight)) return false;
    display = m_screen.Name();
    return true;
  }
  // openbox on the display (StartDisplay first); false when it is not installed, or (the
  // test has failed) did not start.
  bool StartWindowManager() { return m_screen.StartWindowManager(); }
  // wavedesk on the machine at root, with an optional command-line word.
  bool StartProgram(const std::string& root, const std::string& word = "") {
    m_root = root;
    setenv("SIMHOST_ROOT", root.c_str(), 1);
    std::vector<std::string> argv{BinaryPath("wavedesk")};
    if (!word.empty()) argv.push_back(word);
    m_program.errPath = x11test::ArtefactPath(".stderr");
    std::remove(m_program.errPath.c_str());
    bool started = m_program.Start(argv, display, false);
    unsetenv("SIMHOST_ROOT");
    return started;
  }
  // A second start on the same machine (which signals the running copy and ends), bounded.
  bool StartSecondCopy(const std::string& word = "") {
    setenv("SIMHOST_ROOT", m_root.c_str(), 1);
    std::vector<std::string> argv{BinaryPath("wavedesk")};
    if (!word.empty()) argv.push_back(word);
    x11test::CChild second;
    bool started = second.Start(argv, display, false);
    unsetenv("SIMHOST_ROOT");
    int status = 0;
    return started && second.WaitExit(20000, &status);
  }
  // "wavedesk STOP" and the program's own end, both bounded; the program's wait status
  // when asked for.
  bool StopProgram(int* programStatus = nullptr) {
    if (m_program.pid <= 0) return true;
    setenv("SIMHOST_ROOT", m_root.c_str(), 1);
    x11test::CChild stop;
    bool asked = stop.Start({BinaryPath("wavedesk"), "STOP"}, display, false);
    unsetenv("SIMHOST_ROOT");
    int status = 0;
    bool ended = asked && stop.WaitExit(20000, &status) && m_program.WaitExit(20000, &status);
    if (programStatus) *programStatus = ended ? status : -1;
    m_program.Stop();
    return ended;
  }

  // The program started last is still running.
  bool ProgramRuns() {
    int status = 0;
    return m_program.pid > 0 && !m_program.WaitExit(0, &status);
  }

  int Run(const std::string& cmd) const { return x11test::RunOnDisplay(display, cmd); }
  std::string Output(const std::string& cmd) const { return x11test::OutputOnDisplay(display, cmd); }

  // The first shown window whose title matches the pattern (xdotool's regular expression), or "".
  std::string WindowMatching(const std::string& pattern) const {
    std::string id = Output("xdotool search --onlyvisible --name " + ShellQuote(pattern));
    return id.substr(0, id.find('\n'));
  }
  // Waits for a window matching the pattern to show and takes its place: x, y, w, h.
  bool FindWindow(const std::string& pattern, int ms = 60000) {
    if (!WaitUntil([&] { return !(window = WindowMatching(pattern)).empty(); }, ms)) {
      fprintf(stderr, "no shown window matches %s\n%s", pattern.c_str(), Diagnosis().c_str());
      return false;
    }
    return ReadGeometry();
  }
  // What a failed wait leaves to go on: whether the program still runs, the windows shown,
  // the program's standard error, and the whole screen as <test>.screen.png.
  std::string Diagnosis() {
    std::string out;
    int status = 0;
    if (m_program.pid <= 0)
      out += "the program was not started or has been reaped\n";
    else if (m_program.WaitExit(0, &status))
      out += "the program ended: status " + std::to_string(status) + "\n";
    else
      out += "the program runs; its threads:\n" +
             Output("timeout 60 gdb -p " + std::to_string(m_program.pid) +
                    " -batch -ex 'thread apply all bt 25' 2>&1 | grep -E '^(Thread|#)' | head -c 16000") +
             "\n";
    out += "the devices:\n" + SimhostOutput(m_root, "device list") + "\n";
    out += "shown windows:\n" + Output(
                                    "sh -c 'for w in $(xdotool search --onlyvisible --name .); do echo \"$w $(xdotool "
                                    "getwindowname $w)\"; done'");
    out += "the program's standard error (its start):\n" + x11test::FileStart(m_program.errPath) + "\n";
    std::vector<uint32_t> screen = GrabScreen(display, 0, 0, kScreenWidth, kScreenHeight);
    if (!screen.empty() && sim::PngWrite(x11test::ArtefactPath(".screen.png"), kScreenWidth, kScreenHeight, screen))
      out += "the screen: " + x11test::ArtefactPath(".screen.png") + "\n";
    return out;
  }
  bool ReadGeometry() {
    std::string geometry = Output("xdotool getwindowgeometry --shell " + window);
    auto field = [&](const char* name) {
      size_t p = geometry.find(name);
      return p == std::string::npos ? -1 : atoi(geometry.c_str() + p + strlen(name));
    };
    x = field("X=");
    y = field("Y=");
    w = field("WIDTH=");
    h = field("HEIGHT=");
    return x >= 0 && y >= 0 && w > 0 && h > 0;
  }

  // A left click at a point of the window (from its top-left corner).
  bool Click(POINT p) const {
    return Run("xdotool mousemove " + std::to_string(x + p.x) + " " + std::to_string(y + p.y) + " click 1") == 0;
  }
  bool Keys(const std::string& args) const { return Run("xdotool " + args) == 0; }

  // The window's pixels now, row by row (0xRRGGBB); empty when the grab failed.
  std::vector<uint32_t> Grab() const { return GrabArea(0, 0, w, h); }
  std::vector<uint32_t> GrabArea(int left, int top, int width, int height) const {
    return GrabScreen(display, x + left, y + top, width, height);
  }
  // Waits until the window's picture holds still (alike over kStillMs, and not blank), at
  // most ms: an animated show, or a page drawn after a click. False when it kept moving.
  bool Settle(int ms) const {
    // Each look comes kStillMs after the one before (the wait's pace): two grabs back to back
    // are alike even while the window is still being drawn. The first look has nothing to
    // match yet.
    std::vector<uint32_t> last;
    return WaitUntil(
        [&] {
          std::vector<uint32_t> now = Grab();
          bool still = !now.empty() && now == last && std::count(now.begin(), now.end(), now[0]) != (long)now.size();
          last = std::move(now);
          return still;
        },
        ms, kStillMs);
  }
  // After an action: waits until the picture differs from before and then holds still, at
  // most ms in all. False when it did not change or kept moving.
  bool SettleAfter(const std::vector<uint32_t>& before, int ms) const {
    auto start = std::chrono::steady_clock::now();
    if (!WaitUntil([&] { return Grab() != before; }, ms, 50)) return false;
    int spent =
        (int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return Settle(ms - spent);
  }
  static constexpr int kStillMs = 150;
  static constexpr int kScreenWidth = 1024, kScreenHeight = 768;

  // The window as a person sees it, as tests/<name>.png in the build tree.
  bool Save(const std::string& name) const {
    std::vector<uint32_t> pixels = Grab();
    if (pixels.empty()) return false;
    return sim::PngWrite(std::string(WD_BINARY_DIR) + "/tests/" + name + ".png", w, h, pixels);
  }

  std::string display;
  std::string window;
  int x = -1, y = -1, w = 0, h = 0;

 private:
  std::string m_root;
  x11test::CTestDisplay m_screen;
  x11test::CChild m_program;
};

}  // namespace wdtest
