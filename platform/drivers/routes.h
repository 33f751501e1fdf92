// Where traffic from an address of a simulated adapter can go: the answer the platform's
// sockets ask for before they carry a connection from such an address.
//
// No machine here reaches the Internet, and a simulated adapter's address is not the host's:
// a connection from it is never made on the host's network. Instead the simulated network
// decides: it gets through only while the adapter holding the address is connected to a
// network with the Internet flag (an ad hoc network never has it).
#pragma once
#include <string>

namespace sim {

enum class SimRoute {
  NoAdapter = 0,  // no present adapter holds the address now
  LocalOnly = 1,  // the adapter is connected, but its network reaches no further
  Internet = 2,   // the adapter's network reaches the Internet
};

// Whether an address is one of the simulated machine's: held by an adapter now, or in the
// ranges the simulated networks hand out (192.168.0.0/16 by DHCP, 169.254.0.0/16 link-local
// in ad hoc networks). The host's network never sees such an address.
bool RouteIsSimulatedAddress(const std::string& ip);

// The route from an address now (a pending association is resolved first); *connectionId
// receives the adapter holding it, when one does.
SimRoute RouteFrom(const std::string& ip, std::string* connectionId = nullptr);

}  // namespace sim
