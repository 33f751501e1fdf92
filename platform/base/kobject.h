// Kernel-object handles: events, threads, mutexes, files and whatever else the platform
// hands out as a HANDLE.
//
// A HANDLE is a small integer id from one process-wide table (never a pointer, never
// reused). Facilities derive from CKernelObject and insert their objects; CloseHandle and
// the wait functions work on every kind. One condition variable serves every wait: the
// system waits on few objects at a time, so simplicity wins over per-object queues.
#pragma once
#include <memory>

#include "platform/base/wintypes.h"

class CKernelObject {
 public:
  virtual ~CKernelObject() = default;
  // Waitable objects answer whether a wait would be satisfied now; called under the wait lock.
  virtual bool IsSignaled() { return false; }
  // Called under the wait lock when a wait is satisfied by this object (auto-reset events).
  virtual void OnWaitSatisfied() {}
  virtual bool IsWaitable() const { return false; }
  // Waits now blocked on this object; guarded by the wait lock. A change nobody waits for
  // need not wake anyone.
  int m_waiters = 0;
};

HANDLE KoInsert(std::shared_ptr<CKernelObject> object);
std::shared_ptr<CKernelObject> KoLookup(HANDLE handle);
template <class T>
std::shared_ptr<T> KoLookupAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(KoLookup(handle));
}
// Removes the handle; the object lives on while others hold it.
bool KoRemove(HANDLE handle);
// How many handles were removed so far: objects a caller looked up and kept still stand for
// their handles while this has not moved (handles are never reused).
uint64_t KoRemovedCount();
// A wait with timeout 0 on objects already looked up, for a caller that waits on the same
// handles again and again: WAIT_OBJECT_0 + the index of the first signalled one (satisfying
// its wait), else WAIT_TIMEOUT.
DWORD KoWaitAnyNow(const std::shared_ptr<CKernelObject>* objects, DWORD count);

// Wakes every waiter to re-check (after a state change or a clock move).
void KoNotifyAll();
// Runs fn under the wait lock, then wakes waiters. Use it to change signal state.
template <class F>
void KoWithWaitLock(F fn);
void KoLockWaits();
void KoUnlockWaits();
template <class F>
void KoWithWaitLock(F fn) {
  KoLockWaits();
  fn();
  KoUnlockWaits();
  KoNotifyAll();
}

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);
