// The built programs as a user starts them, for the benchmarks that time or watch a whole
// process: a private machine prepared as run.sh prepares one, a process started and waited
// for. Needs WD_BINARY_DIR.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "tests/support/wait.h"

extern char** environ;

namespace benchrun {

// A private machine as run.sh prepares one: seeded, "DomainSelected" set, and the bundle
// and help texts in the program folder.
inline bool Prepare(const std::string& root) {
  if (!wdtest::SeedForUtility(root)) return false;
  const std::string folder = root + "/c/Program Files/KORVANE/Wavedesk";
  if (wdtest::RunShell("mkdir -p " + wdtest::ShellQuote(folder)) != 0) return false;
  for (const char* f : {"UIResource.dll", "Settings.rtf", "Networks.rtf", "Statistics.rtf", "About.rtf"})
    if (wdtest::RunShell("cp " + wdtest::ShellQuote(wdtest::BinaryPath(f)) + " " + wdtest::ShellQuote(folder + "/")) !=
        0)
      return false;
  return true;
}

// quiet: the program's standard output goes nowhere (the Networks page prints there).
inline pid_t Spawn(const std::vector<std::string>& args, bool quiet = false) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline bool WaitExit(pid_t pid, int ms) {
  int status = 0;
  return wdtest::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms, 5);
}

}  // namespace benchrun
