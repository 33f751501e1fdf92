// The route from a simulated adapter's address (see routes.h).
#include "platform/drivers/routes.h"

#include <cstdio>

#include "platform/drivers/model.h"
#include "platform/net/iphlpapi.h"

namespace sim {

namespace {

bool InSimulatedRanges(const std::string& ip) {
  unsigned a, b, c, d;
  char extra;
  if (sscanf(ip.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4) return false;
  return (a == 192 && b == 168) || (a == 169 && b == 254);
}

// The adapter holding the address, as the address table says (it may lag behind the model).
bool Holder(const std::string& ip, std::string* connectionId) { return NetFindAdapterByAddress(ip, connectionId); }

}  // namespace

bool RouteIsSimulatedAddress(const std::string& ip) { return InSimulatedRanges(ip) || Holder(ip, nullptr); }

SimRoute RouteFrom(const std::string& ip, std::string* connectionId) {
  std::string id;
  if (!Holder(ip, &id)) return SimRoute::NoAdapter;
  AdapterModel m;
  // Reading the model settles the association first: a removed device or a network gone
  // from the air loses its address here.
  if (!ModelRead(id, &m) || m.state != AssocState::Connected || m.ip != ip) return SimRoute::NoAdapter;
  if (connectionId) *connectionId = id;
  RadioNetwork n;
  if (m.ownNetwork || !RadioFindByBssid(m.bssid, &n) || n.adhoc || !n.internet) return SimRoute::LocalOnly;
  return SimRoute::Internet;
}

}  // namespace sim
