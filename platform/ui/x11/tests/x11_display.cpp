// The display tests' X server (x11_display.h). Xlib stays in this file: its macros (None,
// Bool, Status) would clash with the platform's headers.
#include "platform/ui/x11/tests/x11_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/wait.h"

#include <X11/Xlib.h>

namespace x11test {
namespace {

// Fails the running test; the tool's standard error, when it left one, says why.
bool NotStarted(const std::string& what, const std::string& errPath) {
  std::string err = errPath.empty() ? "" : FileStart(errPath);
  ADD_FAILURE() << what << "\n" << (err.empty() ? "" : "its standard error:\n" + err);
  return false;
}

// A connection opens: the server has its socket and answers.
bool Answers(const std::string& name) {
  Display* dpy = XOpenDisplay(name.c_str());
  if (!dpy) return false;
  XCloseDisplay(dpy);
  return true;
}

}  // namespace

int FreeDisplay() {
  for (int n = 91; n < 140; ++n) {
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(lock.c_str(), F_OK) == 0 || access(sock.c_str(), F_OK) == 0) continue;
    std::string claim = "/tmp/wd-x11-display-" + std::to_string(n) + ".claim";
    int fd = open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      continue;
    }
    return n;  // fd stays open: the claim lasts for the process
  }
  return -1;
}

std::string ArtefactPath(const std::string& suffix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "program";
  for (char& c : name)
    if (c == '/') c = '_';
  return std::string(WD_BINARY_DIR) + "/tests/" + name + suffix;
}

std::string FileStart(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return "";
  char buf[4096];
  size_t n = fread(buf, 1, sizeof(buf), f);
  fclose(f);
  return std::string(buf, n);
}

bool CTestDisplay::Start(int width, int height) {
  if (!OnPath("Xvfb")) return NotStarted("Xvfb is not installed", "");
  int n = FreeDisplay();
  if (n < 0) return NotStarted("no free display number", "");
  m_name = ":" + std::to_string(n);
  m_xvfb.errPath = ArtefactPath(".xvfb.stderr");
  std::remove(m_xvfb.errPath.c_str());
  // -noreset: the server stays as it is when its last client (the wait's connection) leaves,
  // rather than starting afresh while the program under test connects.
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  if (!m_xvfb.Start({"Xvfb", m_name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", false))
    return NotStarted("Xvfb could not be started", "");
  // A server that ended (the number taken after all, a bad argument) is not waited for.
  bool ended = false;
  int status = 0;
  if (!wdtest::WaitUntil([&] { return Answers(m_name) || (ended = m_xvfb.WaitExit(0, &status)); }) || ended)
    return NotStarted(std::string(ended ? "Xvfb ended before it answered" : "Xvfb does not answer") + " on " + m_name,
                      m_xvfb.errPath);
  return true;
}

bool CTestDisplay::StartConnected(int width, int height, Display** connection) {
  *connection = nullptr;
  if (!Start(width, height)) return false;
  m_connection = XOpenDisplay(m_name.c_str());
  if (!m_connection) return NotStarted("no connection to " + m_name, "");
  *connection = m_connection;
  return true;
}

bool CTestDisplay::StartWindowManager() {
  if (!OnPath("openbox")) return false;
  m_wm.errPath = ArtefactPath(".openbox.stderr");
  std::remove(m_wm.errPath.c_str());
  if (!m_wm.Start({"openbox", "--sm-disable", "--startup", "echo openbox-started"}, m_name, true))
    return NotStarted("openbox could not be started", "");
  std::string line;
  while (m_wm.ReadLine(&line, 30000))
    if (line == "openbox-started") return true;
  return NotStarted("openbox did not start on " + m_name, m_wm.errPath);
}

void CTestDisplay::Stop() {
  if (m_connection) XCloseDisplay(m_connection);
  m_connection = nullptr;
  m_wm.Stop();
  m_xvfb.Stop();
}

}  // namespace x11test
