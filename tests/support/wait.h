// For tests and benchmarks: waiting on a condition another thread or process brings about,
// with a deadline, instead of sleeping for a guessed time.
#pragma once
#include <chrono>
#include <thread>

namespace wdtest {

// Waits until done() holds, running step() before each check and checking every pollMs, at
// most ms in all (real time, not the machine's clock); false when it never did. The step is
// for what reaches this thread only while it works, such as the messages it must pump.
template <class Done, class Step>
bool WaitUntil(Done done, int ms, int pollMs, Step step) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
}

template <class Done>
bool WaitUntil(Done done, int ms = 60000, int pollMs = 100) {
  return WaitUntil(done, ms, pollMs, [] {});
}

// For what a virtual clock brings about: advance(stepMs) moves the clock (and runs what falls
// due) between checks, at most ms of the clock's time in all, so the budget is the clock's and
// no real time is waited; false when done() never held.
template <class Done, class Advance>
bool WaitUntilAdvancing(Done done, int ms, int stepMs, Advance advance) {
  for (int passed = 0; !done(); passed += stepMs) {
    if (passed >= ms) return false;
    advance(stepMs);
  }
  return true;
}

}  // namespace wdtest
