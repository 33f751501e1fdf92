// Seeding the machine's devices from its registry, and the driver files and Windows 9x
// records that go with them.
//
// The registry is the record of what is installed (the network class key, the connection
// keys, the driver services); the devices table is built from it so the two cannot
// disagree: one device per class subkey with a NetCfgInstanceId.
#pragma once
#include <string>

namespace sim {

// Adds a device for every adapter in the network class key, writes its driver file (with
// a version block from the driver's "DriverVersion" and a date from "DriverDate").
bool DeviceSeedFromRegistry(std::string* error);
// The records the Windows 9x layout reads: HKEY_DYN_DATA "Config Manager\Enum", the
// "Enum\PCI" device keys with their TCP/IP bindings, the NetTrans and MSTCP keys, the
// driver's "DeviceVxDs", and the upper-case MatchingDeviceId 9x keeps (lower case on NT).
bool DeviceWriteLegacyRecords(bool win9x, std::string* error);
// The chip whose driver a device's driver key names ("{class}\0007"): its "NetBrisk", else
// its "ComponentId" ("BR00" broadcom, "AS00" atheros, "RL00" ralink, "IL00" or "IL01"
// intersil); "" when the key names none of them.
std::string DeviceChipNamedBy(const std::string& driverKey);

}  // namespace sim
