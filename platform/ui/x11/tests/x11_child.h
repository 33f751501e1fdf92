// Child processes for the display tests: Xvfb, the programs under test, xdotool. Every
// wait is bounded and every process is ended (its whole group) when its holder goes.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/wait.h"

namespace x11test {

inline bool OnPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

// A shell command (xdotool, xwd ...) against the display: its exit status, or its output.
inline int RunOnDisplay(const std::string& display, const std::string& cmd) {
  std::string full = "DISPLAY=" + display + " " + cmd + " >/dev/null 2>&1";
  int rc = system(full.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string OutputOnDisplay(const std::string& display, const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(("DISPLAY=" + display + " " + cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A child process with its stdout readable line by line.
struct CChild {
  pid_t pid = -1;
  int out = -1;
  std::string buffered;
  // Where the child's standard error goes (appended); /dev/null when empty.
  std::string errPath;

  // Spawned, not forked: the test process has threads of its own (the library's, the
  // harness's), and a forked child that needs a lock one of them held (malloc's, the
  // environment's) before its exec would wait for ever.
  bool Start(const std::vector<std::string>& argv, const std::string& display, bool capture) {
    int fds[2] = {-1, -1};
    if (capture && pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("UI_HEADLESS=", 0) == 0 || (!display.empty() && entry.rfind("DISPLAY=", 0) == 0)) continue;
      env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture)
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (capture) close(fds[1]);
    if (rc != 0) {
      pid = -1;
      if (capture) close(fds[0]);
      return false;
    }
    if (capture) out = fds[0];
    return true;
  }

  // The next line of output, waiting at most timeoutMs in all.
  bool ReadLine(std::string* line, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
      size_t nl = buffered.find('\n');
      if (nl != std::string::npos) {
        *line = buffered.substr(0, nl);
        buffered.erase(0, nl + 1);
        return true;
      }
      // select, not poll: <poll.h>'s POLL* values would clash with Winsock's in the tests that
      // include both.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(out, &readable);
      timeval tick{0, 100 * 1000};
      if (select(out + 1, &readable, nullptr, nullptr, &tick) > 0) {
        char buf[256];
        ssize_t n = read(out, buf, sizeof(buf));
        if (n <= 0) return false;
        buffered.append(buf, (size_t)n);
      }
    }
    return false;
  }

  // Waits for the process to end by itself (bounded); false when it did not.
  bool WaitExit(int timeoutMs, int* status) {
    if (!wdtest::WaitUntil([&] { return waitpid(pid, status, WNOHANG) == pid; }, timeoutMs, 50)) return false;
    pid = -1;
    return true;
  }

  void Stop() {
    if (out >= 0) close(out);
    out = -1;
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    int status = 0;
    if (!WaitExit(3000, &status)) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    pid = -1;
  }
  ~CChild() { Stop(); }
};

}  // namespace x11test
