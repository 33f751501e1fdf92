// The machine clock: every wait, sleep and tick count of the platform goes through it.
//
// The system waits 100 ms to 30 s in places (service polling, restarts, pushes). Tests
// install a CVirtualClock so those waits cost no wall time: Sleep advances virtual time at
// once, and a timed wait that is not satisfied gives other threads a short real moment
// and then advances virtual time by its whole timeout.
#pragma once
#include <cstdint>

#include "platform/base/wintypes.h"

class IMachineClock {
 public:
  virtual ~IMachineClock() = default;
  virtual uint64_t NowMs() = 0;           // monotonic milliseconds
  virtual void SleepMs(uint32_t ms) = 0;  // blocks the caller for ms of machine time
  virtual bool IsVirtual() const = 0;
};

// Real time, the default.
class CRealClock : public IMachineClock {
 public:
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  bool IsVirtual() const override { return false; }
};

// Test time: starts at an arbitrary non-zero value and moves only when told to, or when
// somebody sleeps or a timed wait runs out.
class CVirtualClock : public IMachineClock {
 public:
  explicit CVirtualClock(uint64_t startMs = 1000000);
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  bool IsVirtual() const override { return true; }
  void Advance(uint64_t ms);

 private:
  uint64_t m_now;
};

// Installs a clock for the process (nullptr restores the real one). Not owned.
void SetMachineClock(IMachineClock* clock);
IMachineClock& MachineClock();

// A virtual clock that lives as long as the process: a thread that read the machine's clock
// just before another clock was installed may still be calling it.
CVirtualClock& NewLastingVirtualClock();

// RAII: a virtual clock for the scope of a test.
class CScopedVirtualClock {
 public:
  CScopedVirtualClock() : m_clock(NewLastingVirtualClock()) { SetMachineClock(&m_clock); }
  ~CScopedVirtualClock() { SetMachineClock(nullptr); }
  CScopedVirtualClock(const CScopedVirtualClock&) = delete;
  CScopedVirtualClock& operator=(const CScopedVirtualClock&) = delete;
  CVirtualClock& Clock() { return m_clock; }

 private:
  CVirtualClock& m_clock;
};

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
void GetSystemTimeAsFileTime(FILETIME* ft);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);
