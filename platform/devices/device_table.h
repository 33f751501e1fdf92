// The machine's devices: which network adapters exist, whether they are plugged in, and the
// arrival and removal events every process hears when that changes.
//
// One row per device in the machine database, so simhost, the programs and the simulated
// drivers agree on what is present. A device's `generation` grows at every arrival (a plug
// or a restart), which lets a driver tell a restarted device from the one it knew. Changes
// are announced on the process bus; SetupAPI, the device notifications and the drivers
// build on this table and know nothing of each other.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace sim {

// The network adapter device class and the NDIS LAN device-interface class.
extern const char kNetClassGuid[];      // "{4D36E972-E325-11CE-BFC1-08002BE10318}"
extern const char kNdisLanClassGuid[];  // "{AD498944-762F-11D0-8DCB-00C04FC3358C}"

struct SimDevice {
  std::string instanceId;    // "PCI\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\4&..."
  std::string classGuid;     // kNetClassGuid for adapters
  std::string description;   // SPDRP_DEVICEDESC
  std::string friendlyName;  // SPDRP_FRIENDLYNAME, may be empty
  std::string driverKey;     // "{4D36E972-E325-11CE-BFC1-08002BE10318}\0007" (SPDRP_DRIVER)
  std::string connectionId;  // "{GUID}", the class key's NetCfgInstanceId, as stored there
  std::string chip;          // "broadcom", "atheros", "ralink", "intersil", or empty
  BYTE mac[6] = {};
  bool present = true;
  DWORD generation = 1;  // grows at every arrival
  DWORD devNode = 0;     // the Windows 9x device-node number of its TCP/IP binding
};

// Every device, in the order they were added.
std::vector<SimDevice> DeviceList();
// Finds a device by class-key index ("0007"), connection id, instance id or description
// (the ids without case). False when none matches.
bool DeviceFind(const std::string& name, SimDevice* out = nullptr);
// Adds a device, or replaces the one with the same instance id (no events).
bool DeviceAdd(const SimDevice& device);
// Removes a device from the machine altogether (no events).
bool DeviceDelete(const std::string& name);

// Plugs in or pulls out a device, announcing arrival (generation + 1) or removal. A device
// already in the asked state stays as it is and nothing is announced. False when no such
// device exists. An arrival loads the driver of the chip the driver key names
// (DeviceChipNamedBy), so a changed "NetBrisk" takes effect as on a driver reload.
bool DeviceSetPresent(const std::string& name, bool present);
// Restarts a present device: removal now, then after kDeviceRestartDelayMs of machine time
// an arrival with the next generation. waitForReturn: the call ends after the arrival (the
// simhost verb); otherwise it ends after the removal and a thread of this process brings
// the device back, as a restarted device's interface comes back once its driver has started
// again (a property change through SetupAPI). False when no such device exists or it is not
// present.
bool DeviceRestart(const std::string& name, bool waitForReturn = true);
// Waits until every restarted device this process still has to bring back is back; also
// run when the process exits.
void DeviceWaitForReturns();
constexpr DWORD kDeviceRestartDelayMs = 1500;

// The class-key index of a device ("0007"), from its driver key.
std::string DeviceClassIndex(const SimDevice& device);
// The name of the device's NDIS LAN interface, as device-interface events carry it:
// "\\?\<instance id, '\' as '#'>#{ad498944-762f-11d0-8dcb-00c04fc3358c}\<connection id>".
std::string DeviceInterfaceName(const SimDevice& device);

// An announced change, as every process on the machine receives it.
constexpr DWORD kDeviceArrival = 0x8000;         // DBT_DEVICEARRIVAL
constexpr DWORD kDeviceRemoveComplete = 0x8004;  // DBT_DEVICEREMOVECOMPLETE
struct DeviceEvent {
  DWORD type = 0;  // kDeviceArrival or kDeviceRemoveComplete
  SimDevice device;
};
using DeviceEventHandler = std::function<void(const DeviceEvent&)>;
// Handlers run on the bus receiver thread, in the order the events were announced.
int DeviceSubscribe(DeviceEventHandler handler);
void DeviceUnsubscribe(int subscription);

}  // namespace sim
