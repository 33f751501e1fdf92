// simhost's `adapter show NAME`: the driver's view of an adapter, one "field: value" a line.
#include <cstdio>

#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/simhost/simhost.h"

namespace {

int AdapterVerb(const SimhostArgs& args) {
  if (args.size() != 2 || args[0] != "show") return SIMHOST_USAGE;
  sim::SimDevice device;
  if (!sim::DeviceFind(args[1], &device) || device.connectionId.empty())
    return SimhostFail("no adapter \"%s\"", args[1].c_str());
  sim::AdapterModel m;
  if (!sim::ModelRead(device.connectionId, &m)) return SimhostFail("cannot read adapter \"%s\"", args[1].c_str());
  fputs(AnsiToUtf8(sim::ModelDescribe(m)).c_str(), stdout);  // the SSID is Windows-1252
  return SIMHOST_OK;
}
SIMHOST_VERB("adapter", AdapterVerb, "adapter show NAME");

}  // namespace
