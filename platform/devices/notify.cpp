// RegisterDeviceNotificationA and the delivery of device events to its recipients (see
// dbt.h).
//
// The process subscribes to the device events once, on its first registration; each event
// is turned into the record its recipient's kind expects and handed on in registration
// order. Delivery runs on the bus receiver thread, so a removal and the arrival after it
// reach every recipient in that order.
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/faults.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/rpc.h"
#include "platform/services/service_table.h"

namespace {

struct Registration {
  HANDLE recipient;
  bool service;
  bool allClasses;
  GUID classGuid;
};

struct Notify {
  std::mutex mutex;
  // Held while an event is handed out, so a sink or registration being removed can wait it out.
  std::mutex delivering;
  std::map<uintptr_t, Registration> regs;  // ordered by id = registration order
  uintptr_t next = 1;
  int subscription = 0;
  std::string root;
  sim::DeviceEventSink sink;
};

Notify& Notifications() {
  static auto* n = new Notify;
  return *n;
}

thread_local bool t_delivering = false;

// After a removal: no delivery that still holds the old state is running (unless we are it).
void WaitForDeliveries() {
  if (t_delivering) return;
  std::lock_guard<std::mutex> wait(Notifications().delivering);
}

GUID LanClass() {
  GUID g;
  sim::GuidFromText(sim::kNdisLanClassGuid, &g);
  return g;
}

std::vector<BYTE> Header(DWORD size, DWORD type) {
  std::vector<BYTE> r(size, 0);
  memcpy(&r[0], &size, 4);
  memcpy(&r[4], &type, 4);
  return r;
}

void Deliver(const sim::DeviceEvent& e) {
  // Only network adapters expose the NDIS LAN interface.
  if (!AnsiEqualNoCase(e.device.classGuid, sim::kNetClassGuid)) return;
  bool win9x = sim::OsIs9x();
  std::string name = sim::DeviceInterfaceName(e.device);
  std::vector<BYTE> ansi = win9x ? sim::DeviceNodeRecord(e.device.devNode) : sim::DeviceInterfaceRecordA(name);
  std::vector<BYTE> wide = win9x ? ansi : sim::DeviceInterfaceRecordW(name);
  GUID lan = LanClass();

  Notify& n = Notifications();
  std::lock_guard<std::mutex> running(n.delivering);
  t_delivering = true;
  std::vector<Registration> targets;
  sim::DeviceEventSink sink;
  {
    std::lock_guard<std::mutex> lock(n.mutex);
    for (auto& kv : n.regs)
      if (kv.second.allClasses || kv.second.classGuid == lan) targets.push_back(kv.second);
    sink = n.sink;
  }
  for (const Registration& r : targets) {
    if (r.service)
      sim::ServiceQueueControl(reinterpret_cast<SERVICE_STATUS_HANDLE>(r.recipient), SERVICE_CONTROL_DEVICEEVENT,
                               e.type, wide.data(), wide.size());
    else if (sink)
      sink(reinterpret_cast<HWND>(r.recipient), e.type, ansi);
  }
  t_delivering = false;
}

// Subscribes this process to the device events of the current machine (again after a
// switch of machine root).
// Not under Notify's mutex: reopening the bus waits for its receiver, which may be
// delivering and want that mutex.
bool EnsureSubscribed(Notify& n) {
  static std::mutex subscribing;
  std::lock_guard<std::mutex> once(subscribing);
  std::string root = sim::MachineRoot();
  int old = 0;
  {
    std::lock_guard<std::mutex> lock(n.mutex);
    if (n.subscription && n.root == root) return true;
    old = n.subscription;
  }
  if (old) sim::DeviceUnsubscribe(old);
  int sub = sim::DeviceSubscribe(Deliver);
  std::lock_guard<std::mutex> lock(n.mutex);
  n.subscription = sub;
  n.root = root;
  return sub != 0;
}

}  // namespace

std::vector<BYTE> sim::DeviceInterfaceRecordA(const std::string& name) {
  std::vector<BYTE> r = Header(static_cast<DWORD>(28 + name.size() + 1), DBT_DEVTYP_DEVICEINTERFACE);
  GUID lan = LanClass();
  memcpy(&r[12], &lan, sizeof(lan));
  memcpy(&r[28], name.c_str(), name.size() + 1);
  return r;
}

std::vector<BYTE> sim::DeviceInterfaceRecordW(const std::string& name) {
  WString wide = AnsiToWide(name);
  std::vector<BYTE> r = Header(static_cast<DWORD>(28 + 2 * (wide.size() + 1)), DBT_DEVTYP_DEVICEINTERFACE);
  GUID lan = LanClass();
  memcpy(&r[12], &lan, sizeof(lan));
  memcpy(&r[28], wide.c_str(), 2 * (wide.size() + 1));
  return r;
}

std::vector<BYTE> sim::DeviceNodeRecord(DWORD devNode) {
  std::vector<BYTE> r = Header(sizeof(DEV_BROADCAST_DEVNODE), DBT_DEVTYP_DEVNODE);
  memcpy(&r[12], &devNode, 4);
  return r;
}

void sim::UiSetDeviceEventSink(DeviceEventSink sink) {
  {
    std::lock_guard<std::mutex> lock(Notifications().mutex);
    Notifications().sink = std::move(sink);
  }
  WaitForDeliveries();
}

HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags) {
  DWORD err = 0;
  if (FaultCheck("RegisterDeviceNotificationA", "", &err)) {
    SetLastError(err);
    return nullptr;
  }
  if (!recipient || !filter || (flags & ~DWORD(DEVICE_NOTIFY_SERVICE_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The filter is the caller's buffer: read its header first, then only what it claims.
  DEV_BROADCAST_HDR hdr;
  memcpy(&hdr, filter, sizeof(hdr));
  if (hdr.dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || hdr.dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_A)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  Registration r;
  r.recipient = recipient;
  r.service = (flags & DEVICE_NOTIFY_SERVICE_HANDLE) != 0;
  r.allClasses = (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0;
  memcpy(&r.classGuid, static_cast<const BYTE*>(filter) + 12, sizeof(GUID));
  if (r.service && !sim::ServiceIsOwnStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(recipient))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Notify& n = Notifications();
  if (!EnsureSubscribed(n)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(n.mutex);
  uintptr_t id = n.next++;
  n.regs[id] = r;
  return reinterpret_cast<HDEVNOTIFY>(id);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
  Notify& n = Notifications();
  {
    std::lock_guard<std::mutex> lock(n.mutex);
    if (!handle || n.regs.erase(reinterpret_cast<uintptr_t>(handle)) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  WaitForDeliveries();
  return TRUE;
}
