// The service lock: one process-wide lock that serialises device-event handling (library
// calls and the pushes they send) with request handling and replies, so nothing interleaves
// on the library or on the client socket.
//
// Holders: the control handler around a device event and around the stop-time push; the
// command server's thread around each request's dispatch and reply, around the accept-time
// push, and while it closes the client socket. Never hold it while deleting the server: its
// thread may be waiting for it.
#pragma once
#include "platform/base/sync.h"

CRITICAL_SECTION* ServiceLock();

class CServiceLockGuard {
 public:
  CServiceLockGuard() : m_lock(ServiceLock()) {}

 private:
  CCriticalSectionLock m_lock;
};
