// For the service's tests: a private machine seeded by the built simhost (one KR740D
// adapter, its networks, NdisUIO running), which this process then uses.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/machine/machine.h"

namespace servicetest {

constexpr char kSeededId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ProgramPath(const char* name) { return std::string(WD_BINARY_DIR) + "/bin/" + name; }

// simhost's exit status for the words (already quoted where they need it) on the root.
inline int Simhost(const std::string& root, const std::string& words, const std::string& output = "/dev/null") {
  std::string cmd =
      Quote(ProgramPath("simhost")) + " --root " + Quote(root) + " " + words + " >" + Quote(output) + " 2>&1";
  int rc = system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Seeds the machine at the root and starts NdisUIO.
inline bool SeedMachine(const std::string& root) {
  return Simhost(root, "init") == 0 && Simhost(root, "service start NdisUIO") == 0;
}

class CSeededMachine {
 public:
  // Seeds the machine; the process uses it from Enter to the end.
  bool Seed() { return SeedMachine(m_root); }
  void Enter() { sim::SetMachineRoot(m_root); }
  ~CSeededMachine() { sim::SetMachineRoot(m_machine.Root()); }

  int Simhost(const std::string& words, const std::string& output = "/dev/null") const {
    return servicetest::Simhost(m_root, words, output);
  }
  const std::string& Root() const { return m_root; }

 private:
  sim::CScopedTestMachine m_machine;
  std::string m_root = m_machine.Root() + "/m";
};

}  // namespace servicetest
