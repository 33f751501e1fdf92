/*
 * Implements the machine clock: an atomic pointer selects the real steady clock or an installed
 * virtual one, and the tick, sleep and performance-counter calls read through it. Virtual clocks
 * advance under one shared mutex and then wake every kernel-object wait so timed waits re-check
 * their deadlines. The date calls (local, system and file time) read the system clock directly,
 * never the installed one.
 */
#include "platform/base/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/kobject.h"

namespace {
CRealClock g_realClock;
// Read without a lock by every tick, sleep and wait; the next load after SetMachineClock sees the
// new clock.
std::atomic<IMachineClock*> g_clock{&g_realClock};
// One mutex for every virtual clock, guarding reads and advances of m_now.
std::mutex g_virtualMutex;
}  // namespace

uint64_t CRealClock::NowMs() {
  using namespace std::chrono;
  return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CRealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

CVirtualClock::CVirtualClock(uint64_t startMs) : m_now(startMs) {}

uint64_t CVirtualClock::NowMs() {
  std::lock_guard<std::mutex> lock(g_virtualMutex);
  return m_now;
}

void CVirtualClock::SleepMs(uint32_t ms) {
  // Let other threads run as if time passed, without spending it.
  std::this_thread::yield();
  Advance(ms);
}

void CVirtualClock::Advance(uint64_t ms) {
  {
    // The clock lock is released before KoNotifyAll, which takes the wait lock; a timed wait calls
    // Advance after releasing that wait lock.
    std::lock_guard<std::mutex> lock(g_virtualMutex);
    m_now += ms;
  }
  KoNotifyAll();  // timed waits re-check their deadlines
}

CVirtualClock& NewLastingVirtualClock() {
  static std::mutex lock;
  // A deque never moves its elements on emplace_back, so references handed out earlier stay valid.
  static auto* kept = new std::deque<CVirtualClock>();  // never freed: see the header
  std::lock_guard<std::mutex> guard(lock);
  return kept->emplace_back();
}

void SetMachineClock(IMachineClock* clock) {
  // A null pointer restores the real clock; the notify wakes waits so each re-reads the clock.
  g_clock.store(clock ? clock : &g_realClock);
  KoNotifyAll();
}

IMachineClock& MachineClock() { return *g_clock.load(); }

DWORD GetTickCount() { return (DWORD)MachineClock().NowMs(); }
ULONGLONG GetTickCount64() { return MachineClock().NowMs(); }
void Sleep(DWORD ms) { MachineClock().SleepMs(ms); }

static void FillSystemTime(SYSTEMTIME* st, bool local) {
  using namespace std::chrono;
  auto now = system_clock::now();
  time_t t = system_clock::to_time_t(now);
  struct tm tmv;
  if (local)
    localtime_r(&t, &tmv);
  else
    gmtime_r(&t, &tmv);
  st->wYear = (WORD)(tmv.tm_year + 1900);
  st->wMonth = (WORD)(tmv.tm_mon + 1);
  st->wDayOfWeek = (WORD)tmv.tm_wday;
  st->wDay = (WORD)tmv.tm_mday;
  st->wHour = (WORD)tmv.tm_hour;
  st->wMinute = (WORD)tmv.tm_min;
  st->wSecond = (WORD)tmv.tm_sec;
  // The milliseconds come from the same `now` as the seconds, so they belong to the same second.
  st->wMilliseconds = (WORD)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}

void GetLocalTime(SYSTEMTIME* st) { FillSystemTime(st, true); }
void GetSystemTime(SYSTEMTIME* st) { FillSystemTime(st, false); }

void GetSystemTimeAsFileTime(FILETIME* ft) {
  using namespace std::chrono;
  // 100-ns intervals since 1601-01-01.
  uint64_t t = (uint64_t)duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10 +
               116444736000000000ULL;
  ft->dwLowDateTime = (DWORD)t;
  ft->dwHighDateTime = (DWORD)(t >> 32);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  // Microsecond counts built from the millisecond clock: 5 ms reads as 5000, matching the
  // frequency of 1000000 per second, so the resolution is still 1 ms.
  count->QuadPart = (LONGLONG)MachineClock().NowMs() * 1000;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
  freq->QuadPart = 1000000;
  return TRUE;
}
