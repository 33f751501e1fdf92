// simhost's power verb: tells every running program that the machine suspends or resumes,
// as the "power" bus message the window layer turns into WM_POWERBROADCAST.
#include <cstdio>
#include <string>

#include "platform/bus/bus.h"
#include "platform/simhost/simhost.h"

namespace {

int PowerVerb(const SimhostArgs& args) {
  if (args.size() != 1 || (args[0] != "suspend" && args[0] != "resume")) return SIMHOST_USAGE;
  int reached = sim::BusPublish("power", args[0].data(), args[0].size());
  if (reached < 0) return SimhostFail("cannot reach the machine's programs");
  printf("%s delivered to %d program%s\n", args[0].c_str(), reached, reached == 1 ? "" : "s");
  return SIMHOST_OK;
}
SIMHOST_VERB("power", PowerVerb, "power suspend|resume");

}  // namespace
