// Sockets bound to a simulated adapter's address: what bind, connect, getsockname and the
// interface option do with them. winsock.cpp routes such sockets here.
//
// Such an address is the simulated machine's, not the host's, so the host socket is never
// bound to it and never connects out from it. A connect asks the simulated network for the
// route: a public peer answers (and hangs up, as nothing here serves it) only while the
// adapter is connected to a network that reaches the Internet; a loopback peer stands in
// for a public one in tests, under the same rule, over a real loopback connection.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/winsock/host_socket.h"

namespace sim {
namespace simnet {

// Whether binding this address (network order) belongs to the simulated machine. Loopback
// and the wildcard address never do, and are answered without touching the machine.
bool Claims(uint32_t addr);
// Binds the entry to such an address; WSAEADDRNOTAVAIL when no present adapter holds it.
int Bind(const std::shared_ptr<hostsock::Entry>& e, uint32_t addr, uint16_t port, int* err);
// Connects a bound entry. *viaHost asks the caller to make the (loopback) host connection;
// otherwise the result is final: 0, or -1 with *err.
int Connect(const std::shared_ptr<hostsock::Entry>& e, uint32_t addr, uint16_t port, bool* viaHost, int* err);
// Whether a present adapter still holds the entry's address (the interface a socket option
// selects). False for an entry not bound to a simulated address.
bool AdapterPresent(const std::shared_ptr<hostsock::Entry>& e);

}  // namespace simnet
}  // namespace sim
