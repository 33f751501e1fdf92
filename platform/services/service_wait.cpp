// Waiting for a service's state on the status announcements of the bus.
#include <strings.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/bus/bus.h"
#include "platform/services/service_internal.h"
#include "platform/services/service_table.h"

namespace sim {

void svc::AnnounceStatus(const std::string& name) { BusPublish(kStatusTopic, name.data(), name.size()); }

bool ServiceWaitForState(const std::string& name, DWORD state, DWORD timeoutMs) {
  // A change nobody announces (a service process that died, the end of a state-only
  // service's pending time) shows when the record is read: looked for this often.
  const DWORD kLookEveryMs = 100;
  HANDLE changed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  int sub = changed ? BusSubscribe(svc::kStatusTopic,
                                   [name, changed](const BusMessage& m) {
                                     if (m.data.size() == name.size() &&
                                         strncasecmp((const char*)m.data.data(), name.c_str(), name.size()) == 0)
                                       SetEvent(changed);
                                   })
                    : 0;
  uint64_t start = GetTickCount64();
  bool reached = false;
  for (;;) {
    // Subscribed before this read: an announcement from now on sets the event.
    ServiceRecord r;
    if (!ServiceGet(name, &r)) break;
    if (r.status.dwCurrentState == state) {
      reached = true;
      break;
    }
    uint64_t waited = GetTickCount64() - start;
    if (waited >= timeoutMs) break;
    DWORD left = (DWORD)(timeoutMs - waited);
    if (!changed) {
      Sleep(left < kLookEveryMs ? left : kLookEveryMs);
    } else {
      WaitForSingleObject(changed, left < kLookEveryMs ? left : kLookEveryMs);
    }
  }
  if (sub) BusUnsubscribe(sub);
  if (changed) CloseHandle(changed);
  return reached;
}

}  // namespace sim
