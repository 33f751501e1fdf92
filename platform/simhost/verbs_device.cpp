// simhost's device verbs: device list|plug|unplug|restart, and the seeder that builds the
// devices table from the registry default.reg installed (plus the adapter's TCP/IP and
// wireless-service settings from seed/devices.reg).
#include <cstdio>
#include <string>

#include "platform/devices/device_seed.h"
#include "platform/devices/device_table.h"
#include "platform/os/os_facts.h"
#include "platform/simhost/simhost.h"

namespace {

const char kUsage[] = "device list | device plug NAME | device unplug NAME | device restart NAME";

// The import runs first so that the adapter's TCP/IP and wireless settings are already in the
// registry when the table is built from it. Any failing step leaves its message in *error and
// stops the rest. Only on a 9x platform are legacy records then written; on NT seeding ends after
// the table.
bool SeedDevices(std::string* error) {
  if (!SimhostImportSeed("devices.reg", error)) return false;
  if (!sim::DeviceSeedFromRegistry(error)) return false;
  return !sim::OsIs9x() || sim::DeviceWriteLegacyRecords(true, error);
}
SIMHOST_SEEDER(SIMHOST_SEED_DEVICES, SeedDevices);

// Find reports the failure itself, so callers return SIMHOST_FAILED without printing a second
// message.
bool Find(const std::string& name, sim::SimDevice* d) {
  if (sim::DeviceFind(name, d)) return true;
  SimhostFail("no device named \"%s\" (give its index, connection id or description)", name.c_str());
  return false;
}

int DeviceVerb(const SimhostArgs& args) {
  // list takes no further word; "device list x" falls through and, having two words, fails as an
  // unknown action.
  if (args.size() == 1 && args[0] == "list") {
    for (const sim::SimDevice& d : sim::DeviceList())
      printf("%s  %s  %s  %s\n", sim::DeviceClassIndex(d).c_str(), d.connectionId.c_str(),
             d.present ? "present" : "absent", d.description.c_str());
    return SIMHOST_OK;
  }
  if (args.size() != 2) return SIMHOST_USAGE;
  const std::string& action = args[0];
  if (action != "plug" && action != "unplug" && action != "restart") return SIMHOST_USAGE;
  sim::SimDevice d;
  if (!Find(args[1], &d)) return SIMHOST_FAILED;
  // The class index names the device in every message below, whatever name the user typed.
  std::string index = sim::DeviceClassIndex(d);
  // Only restart requires a present device; plug and unplug call DeviceSetPresent whatever the
  // current state, so plugging a present device succeeds again.
  if (action == "restart") {
    if (!d.present) return SimhostFail("device %s is not plugged in", index.c_str());
    if (!sim::DeviceRestart(d.instanceId)) return SimhostFail("device %s did not restart", index.c_str());
    printf("device %s restarted\n", index.c_str());
    return SIMHOST_OK;
  }
  bool plug = action == "plug";
  if (!sim::DeviceSetPresent(d.instanceId, plug)) return SimhostFail("cannot change device %s", index.c_str());
  printf("device %s %s\n", index.c_str(), plug ? "present" : "absent");
  return SIMHOST_OK;
}
SIMHOST_VERB("device", DeviceVerb, kUsage);

}  // namespace
