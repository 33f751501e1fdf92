// OS kind and the Windows wireless configuration service: classify the running Windows,
// and stop, start or query that service (the utility hands an adapter to Windows or takes
// it back by stopping and starting it) or one the request protocol names.
//
// A stop waits for the service to reach SERVICE_STOPPED for at most 30 s counted from its
// start, sleeping on the machine clock between status reads.
//
//   state seen first     action                             result
//   STOPPED              none                               0
//   STOP_PENDING         poll until STOPPED / 30 s          0 / 1
//   anything else        SERVICE_CONTROL_STOP, then poll    0 / 1 (1 when refused)
#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/drivers/devio.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "platform/os/osversion.h"
#include "platform/services/winsvc.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

constexpr DWORD kStopLimitMs = 30000;
constexpr DWORD kWirelessPollMs = 1000;
// A named service's own wait hint paces its poll, kept within reason so that a hint of 0
// does not spin and a huge one does not sleep past the limit.
constexpr DWORD kMinWaitHintMs = 1000;
constexpr DWORD kMaxWaitHintMs = 10000;

const char kWzcsvc[] = "WZCSVC";
[[maybe_unused]] const char kVistaWlansvc[] = "Debug_Wlansvc";

struct StopPlan {
  const char* name;
  DWORD access;
  bool demandStartFirst;  // NT 6.0 in the services: set SERVICE_DEMAND_START first
  bool useWaitHint;       // sleep the last status's wait hint instead of 1000 ms
};

DWORD PollInterval(const StopPlan& plan, const SERVICE_STATUS& status) {
  if (!plan.useWaitHint) return kWirelessPollMs;
  DWORD hint = status.dwWaitHint;
  if (hint < kMinWaitHintMs) hint = kMinWaitHintMs;
  if (hint > kMaxWaitHintMs) hint = kMaxWaitHintMs;
  return hint;
}

bool PastLimit(DWORD start) { return GetTickCount() - start > kStopLimitMs; }

// Polls until SERVICE_STOPPED (0) or the limit (1); a failed status read ends it with 1.
DWORD WaitStopped(const StopPlan& plan, SC_HANDLE service, SERVICE_STATUS* status, DWORD start) {
  for (;;) {
    Sleep(PollInterval(plan, *status));
    if (!QueryServiceStatus(service, status)) return WLAN_FAILED;
    if (status->dwCurrentState == SERVICE_STOPPED) return WLAN_OK;
    if (PastLimit(start)) return WLAN_FAILED;
  }
}

DWORD StopService(const StopPlan& plan) {
  DWORD start = GetTickCount();
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, GENERIC_EXECUTE);
  if (!manager) return WLAN_FAILED;
  SC_HANDLE service = OpenServiceA(manager, plan.name, plan.access);
  DWORD result = WLAN_FAILED;
  SERVICE_STATUS status;
  memset(&status, 0, sizeof(status));
  if (plan.demandStartFirst &&
      !ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_DEMAND_START, SERVICE_NO_CHANGE, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr)) {
    // not stopped: the service could not be kept from restarting itself
  } else if (service && QueryServiceStatus(service, &status)) {
    if (status.dwCurrentState == SERVICE_STOPPED) {
      result = WLAN_OK;
    } else if (status.dwCurrentState == SERVICE_STOP_PENDING) {
      if (!PastLimit(start)) result = WaitStopped(plan, service, &status, start);
    } else if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
      result = WaitStopped(plan, service, &status, start);
    }
  }
  if (service) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return result;
}

DWORD QueryService(const char* name) {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return WLAN_FAILED;
  DWORD result = WLAN_SERVICE_STOPPED;
  SC_HANDLE service = OpenServiceA(manager, name, SERVICE_QUERY_STATUS);
  if (service) {
    SERVICE_STATUS status;
    memset(&status, 0, sizeof(status));
    if (QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING) result = WLAN_SERVICE_RUNNING;
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  return result;
}

DWORD StartService(const char* name) {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, GENERIC_EXECUTE);
  if (!manager) return WLAN_FAILED;
  DWORD result = WLAN_FAILED;
  SC_HANDLE service = OpenServiceA(manager, name, SERVICE_START);
  if (service) {
    if (StartServiceA(service, 0, nullptr)) result = WLAN_OK;
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  return result;
}

}  // namespace

DWORD CWlanLibMain::GetOsClass() {
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) return 0;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return OS_KIND_WIN9X;
  if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return OS_KIND_OTHER;
  if (info.dwMinorVersion == 1 || info.dwMinorVersion == 2) return OS_KIND_NT_MINOR_1_2;
  if (info.dwMinorVersion != 0) return OS_KIND_OTHER;
  switch (info.dwMajorVersion) {
    case 4: return OS_KIND_NT4;
    case 5: return OS_KIND_NT5_0;
    case 6: return kKnowsNt6 ? OS_KIND_NT6_0 : OS_KIND_OTHER;
    default: return OS_KIND_OTHER;
  }
}

const char* CWlanLibMain::WirelessServiceName() {
  if constexpr (kKnowsNt6) {
    if (GetOsClass() == OS_KIND_NT6_0) return kVistaWlansvc;
  }
  return kWzcsvc;
}

DWORD CWlanLibMain::QueryWirelessService() { return QueryService(WirelessServiceName()); }

DWORD CWlanLibMain::StopWirelessService() {
  StopPlan plan = {WirelessServiceName(), SERVICE_STOP | SERVICE_QUERY_STATUS | SERVICE_CHANGE_CONFIG,
                   kServicesBuild && GetOsClass() == OS_KIND_NT6_0, false};
  return StopService(plan);
}

DWORD CWlanLibMain::StartWirelessService() { return StartService(WirelessServiceName()); }

bool CWlanLibMain::IsAllowedServiceName(const char* serviceName) {
  if (!serviceName) return false;
  return AnsiCompareNoCase(serviceName, WirelessServiceName()) == 0 ||
         AnsiCompareNoCase(serviceName, NDISUIO_SERVICE_NAME) == 0;
}

// The named operations serve the request protocol, whose client is outside the system:
// they act only on the system's own wireless services.
DWORD CWlanLibMain::QueryServiceByName(const char* serviceName) {
  if (!IsAllowedServiceName(serviceName)) return WLAN_FAILED;
  return QueryService(serviceName);
}

DWORD CWlanLibMain::StopServiceByName(const char* serviceName) {
  if (!IsAllowedServiceName(serviceName)) return WLAN_FAILED;
  StopPlan plan = {serviceName, SERVICE_STOP | SERVICE_QUERY_STATUS, false, true};
  return StopService(plan);
}

DWORD CWlanLibMain::StartServiceByName(const char* serviceName) {
  if (!IsAllowedServiceName(serviceName)) return WLAN_FAILED;
  return StartService(serviceName);
}
