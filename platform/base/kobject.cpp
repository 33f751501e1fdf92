/*
 * Keeps every kernel object in one process-wide table keyed by handle value, and implements close
 * and the single and multiple waits. Signal checks share one wait mutex and condition variable: a
 * wait looks up its objects, counts itself as a waiter on each, checks their signals, and sleeps
 * until woken or until a time slice ends. Under a virtual clock, a timed wait that sees no signal
 * after a short real pause advances the clock by the rest of its timeout instead of sleeping.
 */
#include "platform/base/kobject.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"

namespace {
// Caps any single sleep of a wait, so a missed notify costs at most 2 s of real time.
constexpr uint64_t kLongestWaitSliceMs = 2000;

struct Table {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<CKernelObject>> objects;
  // Values go 0x100, 0x104, 0x108 and so on; the counter only grows, so a closed handle's value is
  // not handed out again.
  uintptr_t next = 0x100;  // small, 4-aligned ids like Windows handles
  std::atomic<uint64_t> removed{0};
};
Table& TheTable() {
  static Table* t = new Table;  // never destroyed: handles may be closed during exit
  return *t;
}
std::mutex& WaitMutex() {
  // Heap-allocated and never freed, like the table, so waits and notifies during process exit
  // still find them.
  static std::mutex* m = new std::mutex;
  return *m;
}
std::condition_variable& WaitCv() {
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
}
}  // namespace

HANDLE KoInsert(std::shared_ptr<CKernelObject> object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t id = t.next;
  t.next += 4;
  t.objects[id] = std::move(object);
  return (HANDLE)id;
}

std::shared_ptr<CKernelObject> KoLookup(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find((uintptr_t)handle);
  return it == t.objects.end() ? nullptr : it->second;
}

bool KoRemove(HANDLE handle) {
  // The object is released when the function returns, after the table lock is dropped, so a
  // destructor that reaches the table again does not find its lock held.
  std::shared_ptr<CKernelObject> doomed;  // destroyed outside the table lock
  Table& t = TheTable();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find((uintptr_t)handle);
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    ++t.removed;
  }
  return true;
}

uint64_t KoRemovedCount() { return TheTable().removed.load(); }

// Checks under the wait lock, in order; the first signalled object wins and its OnWaitSatisfied
// runs, which consumes an auto-reset event's signal as the tests show.
DWORD KoWaitAnyNow(const std::shared_ptr<CKernelObject>* objects, DWORD count) {
  std::lock_guard<std::mutex> lock(WaitMutex());
  for (DWORD i = 0; i < count; ++i) {
    if (objects[i]->IsSignaled()) {
      objects[i]->OnWaitSatisfied();
      return WAIT_OBJECT_0 + i;
    }
  }
  return WAIT_TIMEOUT;
}

// Taking and dropping the wait lock first means any waiter that checked signals under it has
// already entered wait_for, so the notify is not lost.
void KoNotifyAll() {
  { std::lock_guard<std::mutex> lock(WaitMutex()); }
  WaitCv().notify_all();
}
// Lets code that changes signal state hold the wait lock, so its changes and the waits' checks
// cannot interleave.
void KoLockWaits() { WaitMutex().lock(); }
void KoUnlockWaits() { WaitMutex().unlock(); }

BOOL CloseHandle(HANDLE handle) {
  if (!KoRemove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  // Zero handles, more than 64 or a null array fail with ERROR_INVALID_PARAMETER before any
  // lookup.
  if (count == 0 || count > 64 || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The shared pointers keep the objects alive even if another thread closes their handles during
  // the wait.
  std::vector<std::shared_ptr<CKernelObject>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto o = KoLookup(handles[i]);
    // Any unknown or non-waitable handle fails the whole wait before the wait lock is taken.
    if (!o || !o->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(o));
  }
  IMachineClock& clock = MachineClock();
  const uint64_t start = clock.NowMs();
  std::unique_lock<std::mutex> lock(WaitMutex());
  // Waiter counts change only under the wait lock, and the destructor undoes them on every return
  // path.
  struct CWaiting {  // counted on each object while this wait may block on it
    std::vector<std::shared_ptr<CKernelObject>>& objects;
    explicit CWaiting(std::vector<std::shared_ptr<CKernelObject>>& o) : objects(o) {
      for (auto& k : objects) ++k->m_waiters;
    }
    ~CWaiting() {
      for (auto& k : objects) --k->m_waiters;
    }
  } waiting(objects);
  for (;;) {
    // Objects are satisfied only when all are signalled in the same check, so none is consumed
    // while the rest are still awaited.
    if (waitAll) {
      bool all = std::all_of(objects.begin(), objects.end(), [](auto& o) { return o->IsSignaled(); });
      if (all) {
        for (auto& o : objects) o->OnWaitSatisfied();
        return WAIT_OBJECT_0;
      }
    } else {
      // When several objects are signalled the lowest index wins.
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->OnWaitSatisfied();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    // A zero timeout is a single poll.
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    // Every change of signal state happens under the wait lock and wakes the waiters, so a
    // wait sleeps till its timeout; the bound only caps what a missed wake-up could cost.
    if (timeoutMs == INFINITE) {
      WaitCv().wait_for(lock, std::chrono::milliseconds(kLongestWaitSliceMs));
      continue;
    }
    // The clock is read again on each pass, so elapsed time follows whichever clock is installed
    // now.
    IMachineClock& now = MachineClock();
    uint64_t elapsed = now.NowMs() - start;
    if (elapsed >= timeoutMs) return WAIT_TIMEOUT;
    // Example: a 60000 ms wait with nothing signalled pauses 20 ms of real time, advances the
    // clock by 60000, and the next pass sees elapsed at least 60000 and returns WAIT_TIMEOUT.
    if (now.IsVirtual()) {
      // Give signalling threads a short real moment; then let the timeout pass in virtual time.
      if (WaitCv().wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout) {
        bool any = std::any_of(objects.begin(), objects.end(), [](auto& o) { return o->IsSignaled(); });
        if (!any) {
          // Advance calls KoNotifyAll, which takes the wait lock, so the lock must be released
          // around it.
          lock.unlock();
          static_cast<CVirtualClock&>(now).Advance(timeoutMs - elapsed);
          lock.lock();
        }
      }
    } else {
      // On the real clock it sleeps for the time left, capped at 2000 ms: a 5000 ms wait with 1000
      // ms gone sleeps up to 2000 ms and then checks again.
      WaitCv().wait_for(lock, std::chrono::milliseconds(std::min<uint64_t>(timeoutMs - elapsed, kLongestWaitSliceMs)));
    }
  }
}
