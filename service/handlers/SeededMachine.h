// For the service's tests: a private machine seeded by the built simhost (one KR740D
// adapter, its networks, NdisUIO running), which this process then uses.
#pragma once
#include <gtest/gtest.h>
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

class CSeededMachine {
 public:
  // Seeds the machine and starts NdisUIO; the process uses it from Enter to the end.
  bool Seed() { return Simhost("init") == 0 && Simhost("service start NdisUIO") == 0; }
  void Enter() { sim::SetMachineRoot(m_root); }
  ~CSeededMachine() { sim::SetMachineRoot(m_machine.Root()); }

  // simhost's exit status for the words (already quoted where they need it).
  int Simhost(const std::string& words, const std::string& output = "/dev/null") const {
    std::string cmd = Quote(ProgramPath("simhost")) + " --root " + Quote(m_root) + " " + words + " >" +
                      Quote(output) + " 2>&1";
    int rc = system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  const std::string& Root() const { return m_root; }

 private:
  sim::CScopedTestMachine m_machine;
  std::string m_root = m_machine.Root() + "/m";
};

}  // namespace servicetest
