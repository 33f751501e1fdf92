// The host side of the Winsock layer: BSD socket calls, the event-selection monitor and the
// kernel socket-table lookup, in plain types only.
//
// winsock.cpp sees the Windows-named calls and may not see the host's socket headers (the
// names clash); this interface is the seam between the two. Errors come back as WSAE* codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/wintypes.h"

namespace sim {
namespace hostsock {

// Socket options both sides agree on, translated from Windows' level/name pairs.
enum class Opt {
  RcvBuf,
  SndBuf,
  ReuseAddr,
  KeepAlive,
  Linger,
  Broadcast,
  NoDelay,
  RcvTimeo,
  SndTimeo,
  Error,
  Type,
  AcceptConn,
  IpTtl,
  IpTos,
  IpMulticastIf,
  Unknown
};

// What the monitor knows of a socket. Guarded by m.
enum class State { Idle, Connecting, Connected, Listening };
struct Entry {
  std::mutex m;
  int fd = -1;
  int type = 0;
  bool closed = false;
  State state = State::Idle;
  // Event selection (Winsock event semantics): an event is recorded once, then re-armed by
  // the call that consumes it (recv for FD_READ, accept for FD_ACCEPT, a blocked send for
  // FD_WRITE).
  HANDLE event = nullptr;
  long selected = 0;
  long armed = 0;
  long recorded = 0;
  int errors[10] = {};
  bool closeReported = false;
  bool closeDeferred = false;
  // Its owner waits on it through WSAWaitForMultipleEvents and polls it itself, so the
  // monitor leaves it alone: two pollers would mean two wake-ups for every arriving byte.
  bool direct = false;  // peer closed but unread data remains: report after the reads
  // Bound to an address of a simulated adapter (network order; 0: not). The host socket is
  // never bound to it; connect asks the simulated network instead (sim_network.cpp).
  uint32_t simAddr = 0;
  uint16_t simPort = 0;
  // Connected through the simulated network to a peer that is not on the host.
  bool simConnected = false;
  uint32_t simPeer = 0;
  uint16_t simPeerPort = 0;
};

int Open(int af, int type, int protocol, int* err);
void Close(int fd);
int Bind(int fd, uint32_t addr, uint16_t port, int* err);  // both in network order
int Listen(int fd, int backlog, int* err);
int Accept(int fd, uint32_t* addr, uint16_t* port, int* err);
int Connect(int fd, uint32_t addr, uint16_t port, bool* inProgress, int* err);
long Send(int fd, const void* buf, size_t len, int flags, int* err);  // flags: Windows MSG_*
long Recv(int fd, void* buf, size_t len, int flags, int* err);
int Shutdown(int fd, int how, int* err);  // how: SD_*
int PeerName(int fd, uint32_t* addr, uint16_t* port, int* err);
int SockName(int fd, uint32_t* addr, uint16_t* port, int* err);
int SetOpt(int fd, Opt opt, const void* val, int len, int* err);
int GetOpt(int fd, Opt opt, void* val, int* len, int* err);
int SetNonBlocking(int fd, bool on, int* err);
// Turns fd, keeping its number and blocking mode, into a connected stream whose peer has
// already closed: reads see the end, writes fail. What a server that hangs up at once looks
// like, for connections the simulated network carries.
int BecomeHungUpConnection(int fd, int* err);
int BytesReadable(int fd, unsigned long* count, int* err);
// Polls descriptors; events and revents in Winsock's POLL* bits. Returns as poll().
int Poll(const int* fds, const short* events, short* revents, size_t count, int timeoutMs, int* err);

// Starts watching (or stops, when nothing is selected) the entry's socket.
void MonitorUpdate(const std::shared_ptr<Entry>& entry);
// Forgets the entry; when it returns the monitor no longer polls its descriptor, so the
// caller may close it.
void MonitorForget(const std::shared_ptr<Entry>& entry);

// Winsock events that a thread can wait on together with sockets: each has a wake
// descriptor that setting the event also signals.
void EventWakeRegister(HANDLE event);
void EventWakeUnregister(HANDLE event);
void EventWakeSignal(HANDLE event);
// The event's wake descriptor, -1 when it has none. Only for DirectWait: the descriptor is
// closed with the event.
int EventWakeFd(HANDLE event);
// Waits in the calling thread, up to timeoutMs, on the entries' sockets (for what the
// monitor would watch) and on the events' wake descriptors (wakeFds[i] is events[i]'s, as
// EventWakeFd gave it); records what is ready and sets the entries' events. The caller then
// looks at the events.
void DirectWait(const std::vector<std::shared_ptr<Entry>>& entries, const HANDLE* events, const int* wakeFds,
                size_t count, int timeoutMs);

bool PeerOwnerUid(int fd, uint32_t* uid);
uint32_t ProcessUid();
bool LookupUser(const char* nameOrId, uint32_t* uid);

}  // namespace hostsock
}  // namespace sim
