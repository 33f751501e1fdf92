// For tests and benchmarks: waiting on a condition another thread or process brings about,
// with a deadline, instead of sleeping for a guessed time.
#pragma once
#include <chrono>
#include <thread>

namespace wdtest {

// Waits until done() holds, checking every pollMs, at most ms in all (real time, not the
// machine's clock); false when it never did.
template <class Done>
bool WaitUntil(Done done, int ms = 60000, int pollMs = 100) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

}  // namespace wdtest
