/*
 * Builds shell command lines for tests and runs them: quoting any word, locating built programs
 * under the build directory, and collecting an exit status, a command's standard output or a
 * file's bytes.
 */
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace wdtest {

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // Each single quote closes the word, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string BinaryPath(const char* name) { return std::string(WD_BINARY_DIR) + "/bin/" + name; }

int RunShell(const std::string& cmd) {
  int rc = system(cmd.c_str());
  // The raw wait status is decoded; a command ended by a signal gives -1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string ShellOutput(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, since the first iterator is already at
  // its end.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace wdtest
