// The service lock's one instance (recursive, as a critical section is).
#include "service/ServiceLock.h"

CRITICAL_SECTION* ServiceLock() {
  static CRITICAL_SECTION* cs = [] {
    auto* c = new CRITICAL_SECTION;  // never deleted: threads may still take it during exit
    InitializeCriticalSection(c);
    return c;
  }();
  return cs;
}
