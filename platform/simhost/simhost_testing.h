// Test helper: runs the built simhost program against a machine root, as a script would,
// and captures its exit status and both streams.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace simhosttest {

struct ToolRun {
  int status;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The text as one single-quoted shell word.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// simhost --root <root> <words...>; the streams pass through <stem>.out and <stem>.err (stem:
// the root, unless runs at the same time need files of their own).
inline ToolRun RunSimhost(const std::string& root, const std::vector<std::string>& words, std::string stem = "") {
  std::string cmd = Quote(std::string(WD_BINARY_DIR) + "/bin/simhost") + " --root " + Quote(root);
  for (const std::string& w : words) cmd += " " + Quote(w);
  if (stem.empty()) stem = root;
  std::string out = stem + ".out", err = stem + ".err";
  cmd += " >" + Quote(out) + " 2>" + Quote(err);
  int rc = system(cmd.c_str());
  return ToolRun{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
}

}  // namespace simhosttest
