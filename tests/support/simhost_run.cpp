/*
 * Runs the built simhost against a machine root through the shell, either with words the caller
 * has already quoted or with words quoted one by one here, and collects its exit status or output.
 * SeedForUtility chains two runs and stops at the first that fails.
 */
#include "tests/support/simhost_run.h"

#include "tests/support/seeded_machine.h"
#include "tests/support/shell.h"

namespace wdtest {
namespace {

// The program path and the root are quoted, so spaces or quotes in them survive the shell.
std::string SimhostAt(const std::string& root) {
  return ShellQuote(BinaryPath("simhost")) + " --root " + ShellQuote(root);
}

}  // namespace

int Simhost(const std::string& root, const std::string& words, const std::string& output) {
  // Standard output is redirected first, then 2>&1 points standard error at that same file; in the
  // reverse order standard error would stay on the original stream.
  return RunShell(SimhostAt(root) + " " + words + " >" + ShellQuote(output) + " 2>&1");
}

std::string SimhostOutput(const std::string& root, const std::string& words) {
  return ShellOutput(SimhostAt(root) + " " + words + " 2>&1");
}

bool SeedForUtility(const std::string& root) {
  return Simhost(root, "init") == 0 &&
         Simhost(root, "reg set " + ShellQuote(kSeededDriverKey) + " DomainSelected REG_SZ 1") == 0;
}

ToolRun RunSimhost(const std::string& root, const std::vector<std::string>& words, std::string stem) {
  std::string cmd = SimhostAt(root);
  for (const std::string& w : words) cmd += " " + ShellQuote(w);
  // Without a stem the files sit beside the root: a root of /tmp/m gives /tmp/m.out and
  // /tmp/m.err.
  if (stem.empty()) stem = root;
  std::string out = stem + ".out", err = stem + ".err";
  int status = RunShell(cmd + " >" + ShellQuote(out) + " 2>" + ShellQuote(err));
  // Both files are read only after the command has ended; a file that was never written reads as
  // empty.
  return ToolRun{status, ReadWholeFile(out), ReadWholeFile(err)};
}

}  // namespace wdtest
