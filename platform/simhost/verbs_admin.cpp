// simhost's admin verb: whether the user counts as an administrator (admin on|off).
#include <cstdio>

#include "platform/os/os_facts.h"
#include "platform/simhost/simhost.h"

namespace {

int AdminVerb(const SimhostArgs& args) {
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return SIMHOST_USAGE;
  sim::OsFacts f = sim::OsGetFacts();
  f.admin = args[0] == "on";
  if (!sim::OsSetFacts(f)) return SimhostFail("cannot record the admin setting");
  printf("admin %s\n", f.admin ? "on" : "off");
  return SIMHOST_OK;
}
SIMHOST_VERB("admin", AdminVerb, "admin on|off");

}  // namespace
