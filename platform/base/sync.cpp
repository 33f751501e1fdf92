#include "platform/base/sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/lasterror.h"

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { cs->impl = new std::recursive_mutex; }
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
  InitializeCriticalSection(cs);
  return TRUE;
}
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->impl)->try_lock() ? TRUE : FALSE;
}
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }

namespace {

class CEventObject : public CKernelObject {
 public:
  CEventObject(bool manual, bool initial) : m_manual(manual), m_signaled(initial) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled() override { return m_signaled; }
  void OnWaitSatisfied() override {
    if (!m_manual) m_signaled = false;
  }
  bool m_manual;
  bool m_signaled;  // guarded by the wait lock
};

class CMutexObject : public CKernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignaled() override { return m_count == 0 || m_owner == GetCurrentThreadId(); }
  void OnWaitSatisfied() override {
    m_owner = GetCurrentThreadId();
    ++m_count;
  }
  DWORD m_owner = 0;
  int m_count = 0;
};

class CThreadObject : public CKernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignaled() override { return m_done; }
  bool m_done = false;  // guarded by the wait lock
  std::atomic<DWORD> m_exitCode{STILL_ACTIVE};
  DWORD m_id = 0;
  std::mutex m_startMutex;
  bool m_suspended = false;
  LPTHREAD_START_ROUTINE m_start = nullptr;
  LPVOID m_param = nullptr;
};

std::map<HANDLE, std::weak_ptr<CThreadObject>>& PendingThreads() {
  static auto* m = new std::map<HANDLE, std::weak_ptr<CThreadObject>>;
  return *m;
}
std::mutex g_pendingMutex;

void LaunchThread(std::shared_ptr<CThreadObject> t) {
  std::thread([t] {
    t->m_id = GetCurrentThreadId();
    DWORD code = t->m_start(t->m_param);
    t->m_exitCode = code;
    KoWithWaitLock([&] { t->m_done = true; });
  }).detach();
}

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
  return KoInsert(std::make_shared<CEventObject>(manualReset != 0, initialState != 0));
}

static BOOL SetEventState(HANDLE event, bool state) {
  auto e = KoLookupAs<CEventObject>(event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Only a change to signalled can satisfy a wait, and only a wait on this event: anything
  // else wakes no one (every wait shares one condition, so each needless wake costs every
  // waiter).
  KoLockWaits();
  bool wakes = state && !e->m_signaled && e->m_waiters > 0;
  e->m_signaled = state;
  KoUnlockWaits();
  if (wakes) KoNotifyAll();
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }
BOOL PulseEvent(HANDLE event) {
  // Waiters that are waiting right now may miss it, as on Windows; nothing relies on it.
  return SetEventState(event, true) && SetEventState(event, false);
}

HANDLE CreateMutexInProcess(BOOL initialOwner) {
  auto m = std::make_shared<CMutexObject>();
  if (initialOwner) {
    m->m_owner = GetCurrentThreadId();
    m->m_count = 1;
  }
  return KoInsert(m);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = KoLookupAs<CMutexObject>(mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BOOL ok = TRUE;
  KoWithWaitLock([&] {
    if (m->m_count == 0 || m->m_owner != GetCurrentThreadId()) {
      ok = FALSE;
      return;
    }
    if (--m->m_count == 0) m->m_owner = 0;
  });
  if (!ok) SetLastError(ERROR_NOT_OWNER);
  return ok;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<CThreadObject>();
  t->m_start = start;
  t->m_param = param;
  HANDLE h = KoInsert(t);
  if (flags & CREATE_SUSPENDED) {
    t->m_suspended = true;
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    PendingThreads()[h] = t;
  } else {
    LaunchThread(t);
  }
  if (threadId) *threadId = 0;  // the id is known once the thread runs; nothing reads it early
  return h;
}

DWORD ResumeThread(HANDLE thread) {
  auto t = KoLookupAs<CThreadObject>(thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return (DWORD)-1;
  }
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  if (!t->m_suspended) return 0;
  t->m_suspended = false;
  PendingThreads().erase(thread);
  LaunchThread(t);
  return 1;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto t = KoLookupAs<CThreadObject>(thread);
  if (!t || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = t->m_exitCode;
  return TRUE;
}

namespace {
// The id is asked for on every window message; the kernel is asked once per thread. A forked
// child's thread is a new thread: it forgets the id it inherited.
thread_local DWORD t_threadId = 0;
void ForgetThreadId() { t_threadId = 0; }
}  // namespace

DWORD GetCurrentThreadId() {
  if (!t_threadId) {
    static const bool s_forkHandled = pthread_atfork(nullptr, nullptr, ForgetThreadId) == 0;
    (void)s_forkHandled;
    t_threadId = (DWORD)syscall(SYS_gettid);
  }
  return t_threadId;
}
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
HANDLE GetCurrentProcess() { return (HANDLE)(LONG_PTR)-1; }
HANDLE GetCurrentThread() { return (HANDLE)(LONG_PTR)-2; }

LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
