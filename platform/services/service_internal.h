// Shared by the manager side and the service-process side: the table rows with the fields
// only the platform sees, and the bus topics the two sides talk on.
#pragma once
#include <string>
#include <vector>

#include "platform/services/service_table.h"

namespace sim {
namespace svc {

struct Row : ServiceRecord {
  std::string token;          // the launch token of the running program
  std::string pidStart;       // the process's start time, so a reused pid is not mistaken for it
  uint64_t pendingUntil = 0;  // state-only: machine time the pending state ends (0: none)
  uint64_t pendingSince = 0;
  std::vector<std::string> startArgs;  // what StartServiceA passed, for ServiceMain
};

// Reads a row and settles it (finished pending time, dead process), writing the settled
// row back. Call inside a CMachineTxn when the caller goes on to change it.
bool LoadSettled(const std::string& name, Row* row);
bool Store(const Row& row);
void LogStatus(const std::string& name, const SERVICE_STATUS& status);
bool DatabaseLocked();
// When a pending state that began at `since` ends (UINT64_MAX: never).
uint64_t PendingEnd(uint64_t since, DWORD pendingMs);

std::string ProcessStartTime(pid_t pid);
bool ProcessAlive(pid_t pid, const std::string& startTime);

// Bus topics: a control for a service process, its reply, the dispatcher's hello, and a
// service's name once a new status of it is committed.
extern const char kControlTopic[];
extern const char kReplyTopic[];
extern const char kConnectedTopic[];
extern const char kStatusTopic[];
// Tells every process waiting on the service that its record changed (after the commit).
void AnnounceStatus(const std::string& name);

// Little framing for the bus payloads: fields separated by '\n' (no field holds one).
std::string Join(const std::vector<std::string>& fields);
std::vector<std::string> Split(const std::vector<unsigned char>& data);

}  // namespace svc
}  // namespace sim
