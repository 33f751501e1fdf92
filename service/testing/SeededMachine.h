// For the service's tests: a private machine seeded by the built simhost (one KR740D
// adapter, its networks, NdisUIO running), which this process then uses.
#pragma once
#include <string>

#include "platform/machine/machine.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/simhost_run.h"

namespace servicetest {

using wdtest::kSeededId;
using wdtest::Simhost;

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
    return wdtest::Simhost(m_root, words, output);
  }
  const std::string& Root() const { return m_root; }

 private:
  sim::CScopedTestMachine m_machine;
  std::string m_root = m_machine.Root() + "/m";
};

}  // namespace servicetest
