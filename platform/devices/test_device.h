// The adapter the default machine installs, as the tests of the device facilities add it
// to a private machine: one description of it instead of one per test.
#pragma once
#include <cstring>
#include <string>

#include "platform/devices/device_table.h"
#include "tests/support/seeded_machine.h"

namespace sim {

inline SimDevice TestAdapterDevice() {
  SimDevice d;
  d.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
  d.classGuid = kNetClassGuid;
  d.description = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  d.friendlyName = d.description;
  d.driverKey = std::string(kNetClassGuid) + "\\0007";
  d.connectionId = wdtest::kSeededId;
  d.chip = "broadcom";
  const BYTE mac[6] = {0x00, 0x1A, 0x73, 0x5C, 0x20, 0x07};
  memcpy(d.mac, mac, 6);
  d.devNode = 0x1c;
  return d;
}

}  // namespace sim
