// The machine's services table as the platform sees it: what simhost lists and installs,
// what the drivers ask ("is NdisUIO running?"), what tests read back, and the hook the
// device notifications use to reach a service's handler.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/services/winsvc.h"

namespace sim {

struct ServiceRecord {
  std::string name;
  std::string displayName;
  DWORD type = SERVICE_WIN32_OWN_PROCESS;
  DWORD startType = SERVICE_DEMAND_START;
  DWORD errorControl = SERVICE_ERROR_NORMAL;
  std::string imagePath;  // as the registry would hold it (Windows path)
  std::string group;
  std::string program;  // host program of a program service; empty for a state-only one
  SERVICE_STATUS status = {SERVICE_WIN32_OWN_PROCESS, SERVICE_STOPPED, 0, 0, 0, 0, 0};
  DWORD pendingMs = 0;  // state-only: how long a start or stop stays pending
  pid_t pid = 0;        // program service: its running process
  bool markedForDelete = false;
};

// The pending time that never ends, for services that hang in a pending state.
constexpr DWORD kServicePendingForever = 0xFFFFFFFF;

// Every service (settled: finished pending times applied, dead processes stopped), by name.
std::vector<ServiceRecord> ServiceList();
bool ServiceGet(const std::string& name, ServiceRecord* out);
// Adds a service or replaces its configuration and state (seeds and tests).
bool ServicePut(const ServiceRecord& record);
// The program a program service runs (`simhost service install`). False when no such service.
bool ServiceSetProgram(const std::string& name, const std::string& program);
bool ServiceSetPendingTime(const std::string& name, DWORD pendingMs);
bool ServiceIsRunning(const std::string& name);
// Waits until the service's state is `state`: false once timeoutMs of machine time passed
// without it, or when there is no such service. A program service's every reported status is
// announced on the bus, so the wait ends as soon as it is committed; what nobody announces (a
// process that died, a state-only service's pending time) is found by a look every 100 ms.
bool ServiceWaitForState(const std::string& name, DWORD state, DWORD timeoutMs);

// The statuses a program service reported through SetServiceStatus, oldest first (the
// most recent 1000).
std::vector<SERVICE_STATUS> ServiceStatusLog(const std::string& name);

// "STOPPED", "START_PENDING", "RUNNING", ...; "UNKNOWN" otherwise.
const char* ServiceStateName(DWORD state);
// "AUTO_START", "DEMAND_START", "DISABLED", ...
const char* ServiceStartTypeName(DWORD startType);

// Queues a control for the handler registered under this status handle in this process,
// to run on the dispatcher's thread (device events: SERVICE_CONTROL_DEVICEEVENT with the
// event type and a copy of the record). False when the handle is not this process's.
bool ServiceQueueControl(SERVICE_STATUS_HANDLE handle, DWORD control, DWORD eventType, const void* data, size_t length);

// Whether a status handle is the one this process's service registered.
bool ServiceIsOwnStatusHandle(SERVICE_STATUS_HANDLE handle);

// Environment a launched service program finds (set by StartServiceA).
extern const char kServiceNameEnv[];   // "SIMHOST_SERVICE"
extern const char kServiceTokenEnv[];  // "SIMHOST_SERVICE_TOKEN"

// The service a process was launched to run ("" for any other process), from its
// environment: the processes holding a machine can be told apart even when its service
// table cannot be read.
std::string ServiceOfProcess(int pid);
// Whether the process runs (a zombie has ended).
bool ProcessRunning(int pid);

}  // namespace sim
