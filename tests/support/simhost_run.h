// For tests and benchmarks: the built simhost run against a machine root, as a script would.
#pragma once
#include <string>
#include <vector>

namespace wdtest {

// simhost's exit status (-1 when it did not exit normally) for the words, already quoted
// where they need it; both streams go to output.
int Simhost(const std::string& root, const std::string& words, const std::string& output = "/dev/null");
// What simhost printed (both streams) for the words.
std::string SimhostOutput(const std::string& root, const std::string& words);

// `simhost init`, then the seeded adapter's "DomainSelected" set: the machine as the
// utility's tests start it, with no setup due for the country domain.
bool SeedForUtility(const std::string& root);

struct ToolRun {
  int status;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};
// simhost --root <root> <words...>, each word quoted here; the streams pass through
// <stem>.out and <stem>.err (stem: the root, unless runs at the same time need files of
// their own).
ToolRun RunSimhost(const std::string& root, const std::vector<std::string>& words, std::string stem = "");

}  // namespace wdtest
