// Timers: WM_TIMER is made by a fetch when a timer is due, never stored (queue_fetch.cpp).
#include <algorithm>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/ui/ui_internal.h"

using namespace sim;

// A window timer must belong to this thread. The period is at least 10 ms, so 0 becomes 10. A
// thread timer keeps its id only if a thread timer with that nonzero id exists; otherwise it gets
// the next id above 0x7F00, from a counter shared by all threads. Resetting an existing timer
// restarts its period from now. A window timer with id 0 returns 1.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd) {
    DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
    if (!tid) return 0;
    if (tid != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  CMsgQueue& q = UiMyQueue();
  UINT period = std::max<UINT>(elapseMs, 10);
  std::lock_guard<std::mutex> lock(q.lock);
  uint64_t now = MachineClock().NowMs();
  if (!hwnd) {
    static UINT_PTR nextId = 0x7F00;
    bool known = false;
    for (auto& t : q.timers) known |= (!t.hwnd && t.id == id && id);
    if (!known) id = ++nextId;
  }
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.due = now + period;
      t.proc = proc;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  q.timers.push_back(CTimer{hwnd, id, period, now + period, proc, WM_TIMER});
  q.wake.notify_all();
  return hwnd ? (id ? id : 1) : id;
}

// Only the exact hwnd and id pair matches. If no timer matches, the call returns FALSE without
// setting a last error.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  CMsgQueue& q = UiMyQueue();
  std::lock_guard<std::mutex> lock(q.lock);
  auto& v = q.timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const CTimer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
