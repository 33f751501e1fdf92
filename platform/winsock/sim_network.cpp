// Sockets bound to a simulated adapter's address (see sim_network.h).
//
// The machine is asked outside the entry's lock: the route lookup reads the database, and
// the monitor thread takes the entry's lock on every pass.
#include "platform/winsock/sim_network.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/drivers/routes.h"
#include "platform/winsock/wsaerror.h"

namespace sim {
namespace simnet {

namespace {

std::string Dotted(uint32_t addrNet) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&addrNet);
  char buf[16];
  snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return buf;
}

bool IsLoopback(uint32_t addrNet) { return (reinterpret_cast<const unsigned char*>(&addrNet))[0] == 127; }

uint16_t NextEphemeralPortNet() {
  static std::atomic<unsigned> s_next{0};
  unsigned port = 49152 + s_next.fetch_add(1) % 16384;
  return (uint16_t)(((port & 0xFF) << 8) | (port >> 8));
}

uint32_t BoundAddress(const std::shared_ptr<hostsock::Entry>& e) {
  std::lock_guard<std::mutex> lock(e->m);
  return e->simAddr;
}

int Refuse(int code, int* err) {
  *err = code;
  return -1;
}

}  // namespace

bool Claims(uint32_t addr) {
  if (addr == 0 || IsLoopback(addr) || addr == 0xFFFFFFFFu) return false;
  return RouteIsSimulatedAddress(Dotted(addr));
}

int Bind(const std::shared_ptr<hostsock::Entry>& e, uint32_t addr, uint16_t port, int* err) {
  if (RouteFrom(Dotted(addr)) == SimRoute::NoAdapter) return Refuse(WSAEADDRNOTAVAIL, err);
  std::lock_guard<std::mutex> lock(e->m);
  if (e->simAddr) return Refuse(WSAEINVAL, err);  // bound once, as Winsock allows
  e->simAddr = addr;
  e->simPort = port ? port : NextEphemeralPortNet();
  return 0;
}

int Connect(const std::shared_ptr<hostsock::Entry>& e, uint32_t addr, uint16_t port, bool* viaHost, int* err) {
  *viaHost = false;
  {
    std::lock_guard<std::mutex> lock(e->m);
    if (e->simConnected) return Refuse(WSAEISCONN, err);
  }
  SimRoute route = RouteFrom(Dotted(BoundAddress(e)));
  if (route == SimRoute::NoAdapter) return Refuse(WSAEADDRNOTAVAIL, err);  // the address went with the link
  if (route != SimRoute::Internet) return Refuse(WSAENETUNREACH, err);
  if (IsLoopback(addr)) {
    *viaHost = true;
    return 0;
  }
  if (hostsock::BecomeHungUpConnection(e->fd, err) != 0) return -1;
  std::lock_guard<std::mutex> lock(e->m);
  e->simConnected = true;
  e->simPeer = addr;
  e->simPeerPort = port;
  return 0;
}

bool AdapterPresent(const std::shared_ptr<hostsock::Entry>& e) {
  uint32_t addr = BoundAddress(e);
  return addr && RouteFrom(Dotted(addr)) != SimRoute::NoAdapter;
}

}  // namespace simnet
}  // namespace sim
