// The Windows-named Winsock calls: a SOCKET table over host descriptors, Winsock's error
// reporting, and event selection through the monitor of host_socket.cpp.
//
// Every call that can fail asks FaultCheck first, with the call's name and, where there is
// one, the address ("127.0.0.1:26100"), so a test can say "bind on 26100 fails with
// WSAEADDRINUSE" or "the 2nd send fails".
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/handle_table.h"
#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/winsock/host_socket.h"
#include "platform/winsock/sim_network.h"
#include "platform/winsock/winsock2.h"

using sim::hostsock::Entry;
using sim::hostsock::Opt;
using sim::hostsock::State;
typedef std::shared_ptr<Entry> EntryPtr;

namespace {

std::atomic<int> g_startups{0};

CHandleTable<EntryPtr>& Sockets() {
  static auto* t = new CHandleTable<EntryPtr>;  // never destroyed: sockets may close at exit
  return *t;
}

int Fail(int error) {
  SetLastError((DWORD)error);
  return SOCKET_ERROR;
}

EntryPtr Find(SOCKET s) {
  EntryPtr e;
  if (s == INVALID_SOCKET || s > 0xFFFFFFFFu || !Sockets().Lookup((uint32_t)s, &e) || !e) return nullptr;
  return e;
}

std::string AddressText(uint32_t addrNet, uint16_t portNet) {
  const BYTE* b = reinterpret_cast<const BYTE*>(&addrNet);
  char buf[32];
  snprintf(buf, sizeof(buf), "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], ntohs(portNet));
  return buf;
}

bool Faulted(const char* call, const std::string& subject) {
  DWORD err = 0;
  if (!FaultCheck(call, subject, &err)) return false;
  SetLastError(err);
  return true;
}

// Reads an IPv4 address from a caller's sockaddr of nameLen bytes.
bool ReadAddress(const sockaddr* name, int nameLen, uint32_t* addr, uint16_t* port) {
  if (!name || nameLen < (int)sizeof(sockaddr_in)) return false;
  const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(name);
  if (in->sin_family != AF_INET) return false;
  *addr = in->sin_addr.s_addr;
  *port = in->sin_port;
  return true;
}

int WriteAddress(uint32_t addr, uint16_t port, sockaddr* name, int* nameLen) {
  if (!name || !nameLen || *nameLen < (int)sizeof(sockaddr_in)) return Fail(WSAEFAULT);
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = port;
  out.sin_addr.s_addr = addr;
  memcpy(name, &out, sizeof(out));
  *nameLen = sizeof(out);
  return 0;
}

struct OptName {
  int level;
  int name;
  Opt opt;
};
const OptName kOpts[] = {
    {SOL_SOCKET, SO_RCVBUF, Opt::RcvBuf},
    {SOL_SOCKET, SO_SNDBUF, Opt::SndBuf},
    {SOL_SOCKET, SO_REUSEADDR, Opt::ReuseAddr},
    {SOL_SOCKET, SO_KEEPALIVE, Opt::KeepAlive},
    {SOL_SOCKET, SO_LINGER, Opt::Linger},
    {SOL_SOCKET, SO_BROADCAST, Opt::Broadcast},
    {SOL_SOCKET, SO_RCVTIMEO, Opt::RcvTimeo},
    {SOL_SOCKET, SO_SNDTIMEO, Opt::SndTimeo},
    {SOL_SOCKET, SO_ERROR, Opt::Error},
    {SOL_SOCKET, SO_TYPE, Opt::Type},
    {SOL_SOCKET, SO_ACCEPTCONN, Opt::AcceptConn},
    {IPPROTO_TCP, TCP_NODELAY, Opt::NoDelay},
    {IPPROTO_IP, IP_TTL, Opt::IpTtl},
    {IPPROTO_IP, IP_TOS, Opt::IpTos},
    {IPPROTO_IP, IP_MULTICAST_IF, Opt::IpMulticastIf},
};
Opt FindOpt(int level, int name) {
  for (const OptName& o : kOpts)
    if (o.level == level && o.name == name) return o.opt;
  return Opt::Unknown;
}

// Re-arms an event that a call consumed and lets the monitor look again.
void Rearm(const EntryPtr& e, long bits) {
  bool changed;
  {
    std::lock_guard<std::mutex> lock(e->m);
    long before = e->armed;
    bool deferred = e->closeDeferred;
    e->armed |= bits & e->selected;
    if (bits & FD_READ) e->closeDeferred = false;
    // Waking the monitor costs a thread switch: only when it has something new to watch.
    changed = e->selected != 0 && !e->direct && (e->armed != before || e->closeDeferred != deferred || bits == 0);
  }
  if (changed) sim::hostsock::MonitorUpdate(e);
}

// The sockets whose selection signals one of the events.
std::vector<EntryPtr> SelectedFor(const WSAEVENT* events, DWORD count) {
  std::vector<EntryPtr> selected;
  for (uint32_t id : Sockets().Ids()) {
    EntryPtr e;
    if (!Sockets().Lookup(id, &e) || !e) continue;
    std::lock_guard<std::mutex> lock(e->m);
    for (DWORD i = 0; i < count; ++i)
      if (e->selected && e->event == events[i]) {
        selected.push_back(e);
        break;
      }
  }
  return selected;
}

SOCKET Insert(EntryPtr e) { return (SOCKET)Sockets().Add(std::move(e)); }

// Moves on whenever a socket's selection, a selected socket or a Winsock event comes or goes:
// a thread's kept wait list (below) is good only while it stands still.
std::atomic<uint64_t> g_selectionChanges{1};
void SelectionChanged() { g_selectionChanges.fetch_add(1); }

// What a thread's direct waits look at, kept from wait to wait: a server waits on the same
// events once a request, and finding their sockets means walking the whole socket table.
struct CDirectWaitList {
  uint64_t builtAt = 0;    // g_selectionChanges when built; 0 never matches
  uint64_t removedAt = 0;  // KoRemovedCount() when built
  DWORD count = 0;
  WSAEVENT events[WSA_MAXIMUM_WAIT_EVENTS];
  std::shared_ptr<CKernelObject> objects[WSA_MAXIMUM_WAIT_EVENTS];
  int wakeFds[WSA_MAXIMUM_WAIT_EVENTS];
  // Every event is open and has a wake descriptor; otherwise the kernel-object wait answers.
  bool direct = false;
  std::vector<EntryPtr> sockets;
};

const CDirectWaitList& DirectWaitListFor(const WSAEVENT* events, DWORD count) {
  thread_local CDirectWaitList list;
  // Read before the build: a change during it makes the next wait build again.
  const uint64_t changes = g_selectionChanges.load();
  const uint64_t removed = KoRemovedCount();
  if (list.builtAt == changes && list.removedAt == removed && list.count == count &&
      std::equal(events, events + count, list.events))
    return list;
  list.builtAt = changes;
  list.removedAt = removed;
  list.count = count;
  std::fill(list.objects, list.objects + WSA_MAXIMUM_WAIT_EVENTS, nullptr);  // lets the last list's events go
  list.direct = true;
  for (DWORD i = 0; i < count; ++i) {
    list.events[i] = events[i];
    list.objects[i] = KoLookup(events[i]);
    list.wakeFds[i] = sim::hostsock::EventWakeFd(events[i]);
    list.direct = list.direct && list.objects[i] && list.objects[i]->IsWaitable() && list.wakeFds[i] >= 0;
  }
  list.sockets = list.direct ? SelectedFor(events, count) : std::vector<EntryPtr>();
  return list;
}

bool SimBound(const EntryPtr& e) {
  std::lock_guard<std::mutex> lock(e->m);
  return e->simAddr != 0;
}

}  // namespace

// ---- start-up -----------------------------------------------------------------------------
int WSAStartup(WORD versionRequested, LPWSADATA data) {
  DWORD err = 0;
  if (FaultCheck("WSAStartup", "", &err)) return (int)err;
  if (LOBYTE(versionRequested) < 1) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  memset(data, 0, sizeof(*data));
  // Winsock answers the lower of the version asked for and its own 2.2.
  WORD mine = MAKEWORD(2, 2);
  bool above = LOBYTE(versionRequested) > 2 || (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) >= 2);
  data->wVersion = above ? mine : versionRequested;
  data->wHighVersion = mine;
  SafeCopy(data->szDescription, sizeof(data->szDescription), "WinSock 2.0");
  SafeCopy(data->szSystemStatus, sizeof(data->szSystemStatus), "Running");
  ++g_startups;
  return 0;
}

int WSACleanup() {
  int n = g_startups.load();
  while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {}
  if (n <= 0) return Fail(WSANOTINITIALISED);
  return 0;
}

int WSAGetLastError() { return (int)GetLastError(); }
void WSASetLastError(int error) { SetLastError((DWORD)error); }

// ---- addresses ----------------------------------------------------------------------------
USHORT htons(USHORT v) { return (USHORT)((v >> 8) | (v << 8)); }
USHORT ntohs(USHORT v) { return htons(v); }
ULONG htonl(ULONG v) { return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24); }
ULONG ntohl(ULONG v) { return htonl(v); }

ULONG inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  unsigned parts[4];
  char tail;
  if (sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return INADDR_NONE;
  ULONG hostOrder = 0;
  for (unsigned p : parts) {
    if (p > 255) return INADDR_NONE;
    hostOrder = (hostOrder << 8) | p;
  }
  return htonl(hostOrder);
}

char* inet_ntoa(in_addr address) {
  static thread_local char buf[16];
  snprintf(buf, sizeof(buf), "%u.%u.%u.%u", address.S_un.S_un_b.s_b1, address.S_un.S_un_b.s_b2,
           address.S_un.S_un_b.s_b3, address.S_un.S_un_b.s_b4);
  return buf;
}

// ---- sockets ------------------------------------------------------------------------------
SOCKET socket(int af, int type, int protocol) {
  if (g_startups.load() <= 0) {
    Fail(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  if (Faulted("socket", "")) return INVALID_SOCKET;
  int err = 0;
  int fd = sim::hostsock::Open(af, type, protocol, &err);
  if (fd < 0) {
    Fail(err);
    return INVALID_SOCKET;
  }
  auto e = std::make_shared<Entry>();
  e->fd = fd;
  e->type = type;
  return Insert(std::move(e));
}

int closesocket(SOCKET s) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  Sockets().Remove((uint32_t)s);
  {
    std::lock_guard<std::mutex> lock(e->m);
    e->closed = true;
  }
  SelectionChanged();
  sim::hostsock::MonitorForget(e);
  sim::hostsock::Close(e->fd);
  return 0;
}

int bind(SOCKET s, const sockaddr* name, int nameLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  uint32_t addr;
  uint16_t port;
  if (!ReadAddress(name, nameLen, &addr, &port)) return Fail(WSAEFAULT);
  if (Faulted("bind", AddressText(addr, port))) return SOCKET_ERROR;
  int err = 0;
  if (sim::simnet::Claims(addr)) return sim::simnet::Bind(e, addr, port, &err) != 0 ? Fail(err) : 0;
  if (SimBound(e)) return Fail(WSAEINVAL);
  if (sim::hostsock::Bind(e->fd, addr, port, &err) != 0) return Fail(err);
  return 0;
}

int listen(SOCKET s, int backlog) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (Faulted("listen", "")) return SOCKET_ERROR;
  if (SimBound(e)) return Fail(WSAEOPNOTSUPP);  // nothing on the simulated networks connects in
  int err = 0;
  if (sim::hostsock::Listen(e->fd, backlog, &err) != 0) return Fail(err);
  {
    std::lock_guard<std::mutex> lock(e->m);
    e->state = State::Listening;
  }
  Rearm(e, FD_ACCEPT);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrLen) {
  EntryPtr e = Find(s);
  if (!e) {
    Fail(WSAENOTSOCK);
    return INVALID_SOCKET;
  }
  if (Faulted("accept", "")) return INVALID_SOCKET;
  int err = 0;
  uint32_t peer = 0;
  uint16_t port = 0;
  int fd = sim::hostsock::Accept(e->fd, &peer, &port, &err);
  Rearm(e, FD_ACCEPT);
  if (fd < 0) {
    Fail(err);
    return INVALID_SOCKET;
  }
  auto c = std::make_shared<Entry>();
  c->fd = fd;
  c->type = e->type;
  c->state = State::Connected;
  {
    // The accepted socket takes over the listener's event selection, as in Winsock.
    std::lock_guard<std::mutex> lock(e->m);
    c->event = e->event;
    c->selected = e->selected;
    c->armed = e->selected;
  }
  if (c->selected) sim::hostsock::SetNonBlocking(fd, true, &err);
  if (addr && addrLen) WriteAddress(peer, port, addr, addrLen);
  SOCKET id = Insert(c);
  if (c->selected) {
    SelectionChanged();
    sim::hostsock::MonitorUpdate(c);
  }
  return id;
}

int connect(SOCKET s, const sockaddr* name, int nameLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  uint32_t addr;
  uint16_t port;
  if (!ReadAddress(name, nameLen, &addr, &port)) return Fail(WSAEFAULT);
  if (Faulted("connect", AddressText(addr, port))) return SOCKET_ERROR;
  int err = 0;
  bool inProgress = false;
  int r = 0;
  bool viaHost = true;
  if (SimBound(e)) {
    r = sim::simnet::Connect(e, addr, port, &viaHost, &err);
    if (r != 0) return Fail(err);
  }
  if (viaHost) r = sim::hostsock::Connect(e->fd, addr, port, &inProgress, &err);
  {
    std::lock_guard<std::mutex> lock(e->m);
    if (r == 0) {
      e->state = State::Connected;
      e->armed |= e->selected & FD_WRITE;
    } else if (inProgress) {
      e->state = State::Connecting;
      e->armed |= e->selected & FD_CONNECT;
    }
  }
  if (r == 0 || inProgress) Rearm(e, 0);
  if (r != 0) return Fail(err);
  return 0;
}

int send(SOCKET s, const char* buf, int len, int flags) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  if (Faulted("send", "")) return SOCKET_ERROR;
  int err = 0;
  long n = sim::hostsock::Send(e->fd, buf, (size_t)len, flags, &err);
  if (n < 0) {
    if (err == WSAEWOULDBLOCK) Rearm(e, FD_WRITE);
    return Fail(err);
  }
  return (int)n;
}

int recv(SOCKET s, char* buf, int len, int flags) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  if (Faulted("recv", "")) return SOCKET_ERROR;
  int err = 0;
  long n = sim::hostsock::Recv(e->fd, buf, (size_t)len, flags, &err);
  if (!(flags & MSG_PEEK)) Rearm(e, FD_READ);
  if (n < 0) return Fail(err);
  return (int)n;
}

int shutdown(SOCKET s, int how) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  int err = 0;
  if (sim::hostsock::Shutdown(e->fd, how, &err) != 0) return Fail(err);
  return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* nameLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  uint32_t addr;
  uint16_t port;
  {
    std::lock_guard<std::mutex> lock(e->m);
    if (e->simConnected) return WriteAddress(e->simPeer, e->simPeerPort, name, nameLen);
  }
  int err = 0;
  if (sim::hostsock::PeerName(e->fd, &addr, &port, &err) != 0) return Fail(err);
  return WriteAddress(addr, port, name, nameLen);
}

int getsockname(SOCKET s, sockaddr* name, int* nameLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  uint32_t addr;
  uint16_t port;
  {
    std::lock_guard<std::mutex> lock(e->m);
    if (e->simAddr) return WriteAddress(e->simAddr, e->simPort, name, nameLen);
  }
  int err = 0;
  if (sim::hostsock::SockName(e->fd, &addr, &port, &err) != 0) return Fail(err);
  return WriteAddress(addr, port, name, nameLen);
}

int setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (!optVal || optLen <= 0) return Fail(WSAEFAULT);
  if (Faulted("setsockopt", "")) return SOCKET_ERROR;
  if (level == IPPROTO_IP && optName == IP_HDRINCL) {
    // Callers that name the interface to leave by, under this option number, get what they
    // rely on from the bind: a socket bound to a present adapter's address already leaves
    // through that adapter. Elsewhere the option is for raw sockets, which this layer lacks.
    if (!SimBound(e)) return Fail(WSAENOPROTOOPT);
    return sim::simnet::AdapterPresent(e) ? 0 : Fail(WSAEADDRNOTAVAIL);
  }
  Opt opt = FindOpt(level, optName);
  if (opt == Opt::Unknown) return Fail(WSAENOPROTOOPT);
  int err = 0;
  if (sim::hostsock::SetOpt(e->fd, opt, optVal, optLen, &err) != 0) return Fail(err);
  return 0;
}

int getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (!optVal || !optLen) return Fail(WSAEFAULT);
  Opt opt = FindOpt(level, optName);
  if (opt == Opt::Unknown) return Fail(WSAENOPROTOOPT);
  int err = 0;
  if (sim::hostsock::GetOpt(e->fd, opt, optVal, optLen, &err) != 0) return Fail(err);
  return 0;
}

int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (!argp) return Fail(WSAEFAULT);
  int err = 0;
  if (cmd == (long)FIONBIO) {
    bool selected;
    {
      std::lock_guard<std::mutex> lock(e->m);
      selected = e->selected != 0;
    }
    // An event-selected socket stays non-blocking until the selection is cancelled.
    if (!*argp && selected) return Fail(WSAEINVAL);
    if (sim::hostsock::SetNonBlocking(e->fd, *argp != 0, &err) != 0) return Fail(err);
    return 0;
  }
  if (cmd == (long)FIONREAD) {
    unsigned long n = 0;
    if (sim::hostsock::BytesReadable(e->fd, &n, &err) != 0) return Fail(err);
    *argp = (ULONG)n;
    return 0;
  }
  return Fail(WSAEINVAL);
}

// ---- event selection ----------------------------------------------------------------------
WSAEVENT WSACreateEvent() {
  HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!h) {
    SetLastError(WSAENOBUFS);
    return WSA_INVALID_EVENT;
  }
  sim::hostsock::EventWakeRegister(h);
  SelectionChanged();
  return h;
}
BOOL WSACloseEvent(WSAEVENT event) {
  sim::hostsock::EventWakeUnregister(event);
  SelectionChanged();
  return CloseHandle(event);
}
BOOL WSASetEvent(WSAEVENT event) {
  BOOL ok = SetEvent(event);
  if (ok) sim::hostsock::EventWakeSignal(event);
  return ok;
}
BOOL WSAResetEvent(WSAEVENT event) { return ResetEvent(event); }

int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (networkEvents && !KoLookup(event)) return Fail(WSAEINVAL);
  if (Faulted("WSAEventSelect", "")) return SOCKET_ERROR;
  int err = 0;
  if (networkEvents && sim::hostsock::SetNonBlocking(e->fd, true, &err) != 0) return Fail(err);
  {
    std::lock_guard<std::mutex> lock(e->m);
    e->event = networkEvents ? event : nullptr;
    e->selected = networkEvents & FD_ALL_EVENTS;
    e->armed = e->selected;
    e->recorded = 0;
    memset(e->errors, 0, sizeof(e->errors));
  }
  SelectionChanged();
  sim::hostsock::MonitorUpdate(e);
  return 0;
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents) {
  EntryPtr e = Find(s);
  if (!e) return Fail(WSAENOTSOCK);
  if (!networkEvents) return Fail(WSAEFAULT);
  if (Faulted("WSAEnumNetworkEvents", "")) return SOCKET_ERROR;
  std::lock_guard<std::mutex> lock(e->m);
  networkEvents->lNetworkEvents = e->recorded;
  memcpy(networkEvents->iErrorCode, e->errors, sizeof(networkEvents->iErrorCode));
  e->recorded = 0;
  memset(e->errors, 0, sizeof(e->errors));
  // Reset under the entry lock: a bit the monitor records afterwards sets the event again.
  if (event) ResetEvent(event);
  return 0;
}

// With real time and only Winsock events to wait for, the caller polls the sockets selected
// for those events itself, so a request wakes the thread that serves it directly instead of
// passing through the monitor; otherwise (virtual time, foreign handles, wait-all) the wait
// goes to the kernel-object table.
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeoutMs, BOOL) {
  if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || !events) {
    SetLastError(WSA_INVALID_PARAMETER);
    return WSA_WAIT_FAILED;
  }
  if (!waitAll && timeoutMs != 0 && !MachineClock().IsVirtual() && DirectWaitListFor(events, count).direct) {
    const uint64_t start = MachineClock().NowMs();
    for (;;) {
      // Selections and events may change while this thread waits.
      const CDirectWaitList& list = DirectWaitListFor(events, count);
      if (!list.direct) break;  // an event was closed meanwhile: the kernel-object wait says so
      DWORD r = KoWaitAnyNow(list.objects, count);
      if (r != WAIT_TIMEOUT) return r;
      uint64_t elapsed = MachineClock().NowMs() - start;
      if (timeoutMs != WSA_INFINITE && elapsed >= timeoutMs) return WSA_WAIT_TIMEOUT;
      // The clock is real here: the host waits the remaining time itself.
      uint64_t slice = timeoutMs == WSA_INFINITE ? 60000 : timeoutMs - elapsed;
      sim::hostsock::DirectWait(list.sockets, events, list.wakeFds, count, (int)slice);
    }
  }
  // The monitor watches these events' sockets again while this kind of wait is in use.
  for (const EntryPtr& e : SelectedFor(events, count)) {
    bool was;
    {
      std::lock_guard<std::mutex> lock(e->m);
      was = e->direct;
      e->direct = false;
    }
    if (was) sim::hostsock::MonitorUpdate(e);
  }
  DWORD r = WaitForMultipleObjects(count, events, waitAll, timeoutMs);
  if (r == WAIT_FAILED) SetLastError(WSA_INVALID_HANDLE);
  return r;
}

int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeoutMs) {
  if (!fds || count == 0) return Fail(WSAEINVAL);
  std::vector<int> hostFds(count);
  std::vector<short> events(count), revents(count);
  for (ULONG i = 0; i < count; ++i) {
    EntryPtr e = Find(fds[i].fd);
    hostFds[i] = e ? e->fd : -1;  // an unknown socket is skipped and reported invalid
    events[i] = fds[i].events;
  }
  int err = 0;
  int n = sim::hostsock::Poll(hostFds.data(), events.data(), revents.data(), count, timeoutMs, &err);
  if (n < 0) return Fail(err);
  for (ULONG i = 0; i < count; ++i) {
    fds[i].revents = hostFds[i] < 0 ? (SHORT)POLLNVAL : revents[i];
    if (hostFds[i] < 0) ++n;
  }
  return n;
}

namespace sim {

bool WinsockPeerOwnerUid(SOCKET s, uint32_t* uid) {
  EntryPtr e = Find(s);
  return e && uid && hostsock::PeerOwnerUid(e->fd, uid);
}
uint32_t WinsockProcessUid() { return hostsock::ProcessUid(); }
bool WinsockLookupUser(const char* nameOrId, uint32_t* uid) { return uid && hostsock::LookupUser(nameOrId, uid); }
size_t WinsockOpenSocketCount() { return Sockets().Count(); }

}  // namespace sim
