// Host socket calls for the Winsock layer, the event-selection monitor and the socket-table
// lookup behind the command server's peer check.
//
// The monitor is one thread polling every socket that has events selected and armed; it
// records the Winsock event bits and sets the socket's event. Linux reports readiness by
// level and an unconnected TCP socket polls as hung up, so a socket is polled only for what
// its state can produce, and only while the matching event is armed.
#include "platform/winsock/host_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/sync.h"
#include "platform/winsock/wsaerror.h"

namespace sim {
namespace hostsock {
namespace {

// Winsock bits, repeated here because winsock2.h may not be included beside the host headers.
constexpr long kRead = 1 << 0, kWrite = 1 << 1, kAccept = 1 << 3, kConnect = 1 << 4, kClose = 1 << 5;
constexpr int kReadBit = 0, kWriteBit = 1, kAcceptBit = 3, kConnectBit = 4, kCloseBit = 5;

struct ErrnoMap {
  int host;
  int wsa;
};
const ErrnoMap kErrnoMap[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

int ToWsa(int host) {
  for (const ErrnoMap& m : kErrnoMap)
    if (m.host == host) return m.wsa;
  return WSAEINVAL;
}

int Fail(int* err) {
  *err = ToWsa(errno);
  return -1;
}

int HostFlags(int flags) {
  int out = MSG_NOSIGNAL;  // a closed peer is an error return, never a signal
  if (flags & 0x1) out |= MSG_OOB;
  if (flags & 0x2) out |= MSG_PEEK;
  if (flags & 0x4) out |= MSG_DONTROUTE;
  if (flags & 0x8) out |= MSG_WAITALL;
  return out;
}

struct OptMap {
  Opt opt;
  int level;
  int name;
};
const OptMap kOptMap[] = {
    {Opt::RcvBuf, SOL_SOCKET, SO_RCVBUF},
    {Opt::SndBuf, SOL_SOCKET, SO_SNDBUF},
    {Opt::ReuseAddr, SOL_SOCKET, SO_REUSEADDR},
    {Opt::KeepAlive, SOL_SOCKET, SO_KEEPALIVE},
    {Opt::Linger, SOL_SOCKET, SO_LINGER},
    {Opt::Broadcast, SOL_SOCKET, SO_BROADCAST},
    {Opt::NoDelay, IPPROTO_TCP, TCP_NODELAY},
    {Opt::RcvTimeo, SOL_SOCKET, SO_RCVTIMEO},
    {Opt::SndTimeo, SOL_SOCKET, SO_SNDTIMEO},
    {Opt::Error, SOL_SOCKET, SO_ERROR},
    {Opt::Type, SOL_SOCKET, SO_TYPE},
    {Opt::AcceptConn, SOL_SOCKET, SO_ACCEPTCONN},
    {Opt::IpTtl, IPPROTO_IP, IP_TTL},
    {Opt::IpTos, IPPROTO_IP, IP_TOS},
    {Opt::IpMulticastIf, IPPROTO_IP, IP_MULTICAST_IF},
};
const OptMap* FindOpt(Opt opt) {
  for (const OptMap& m : kOptMap)
    if (m.opt == opt) return &m;
  return nullptr;
}

}  // namespace

int Open(int af, int type, int protocol, int* err) {
  if (af != AF_INET || (type != SOCK_STREAM && type != SOCK_DGRAM)) {
    *err = af != AF_INET ? WSAEAFNOSUPPORT : WSAESOCKTNOSUPPORT;
    return -1;
  }
  int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) return Fail(err);
  if (type == SOCK_STREAM) {
    // Windows lets a listener bind a port that still has connections in TIME_WAIT; Linux does
    // only with SO_REUSEADDR. Without it a restarted server would move to the next port.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  }
  return fd;
}

void Close(int fd) {
  if (fd >= 0) ::close(fd);
}

int Bind(int fd, uint32_t addr, uint16_t port, int* err) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = addr;
  sa.sin_port = port;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) return Fail(err);
  return 0;
}

int Listen(int fd, int backlog, int* err) {
  if (backlog < 1) backlog = 1;
  if (backlog > SOMAXCONN) backlog = SOMAXCONN;
  if (::listen(fd, backlog) != 0) return Fail(err);
  return 0;
}

int Accept(int fd, uint32_t* addr, uint16_t* port, int* err) {
  sockaddr_in sa{};
  socklen_t len = sizeof(sa);
  int c = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
  if (c < 0) return Fail(err);
  *addr = sa.sin_addr.s_addr;
  *port = sa.sin_port;
  return c;
}

int Connect(int fd, uint32_t addr, uint16_t port, bool* inProgress, int* err) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = addr;
  sa.sin_port = port;
  *inProgress = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0) return 0;
  if (errno == EINPROGRESS) {
    *inProgress = true;
    *err = WSAEWOULDBLOCK;  // Winsock's word for a non-blocking connect under way
    return -1;
  }
  return Fail(err);
}

long Send(int fd, const void* buf, size_t len, int flags, int* err) {
  ssize_t n = ::send(fd, buf, len, HostFlags(flags));
  if (n < 0) return Fail(err);
  return (long)n;
}

long Recv(int fd, void* buf, size_t len, int flags, int* err) {
  ssize_t n = ::recv(fd, buf, len, HostFlags(flags) & ~MSG_NOSIGNAL);
  if (n < 0) return Fail(err);
  return (long)n;
}

int Shutdown(int fd, int how, int* err) {
  static const int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) {
    *err = WSAEINVAL;
    return -1;
  }
  if (::shutdown(fd, kHow[how]) != 0) return Fail(err);
  return 0;
}

static int NameOf(int fd, bool peer, uint32_t* addr, uint16_t* port, int* err) {
  sockaddr_in sa{};
  socklen_t len = sizeof(sa);
  int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len)
               : ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  if (r != 0) return Fail(err);
  *addr = sa.sin_addr.s_addr;
  *port = sa.sin_port;
  return 0;
}
int PeerName(int fd, uint32_t* addr, uint16_t* port, int* err) { return NameOf(fd, true, addr, port, err); }
int SockName(int fd, uint32_t* addr, uint16_t* port, int* err) { return NameOf(fd, false, addr, port, err); }

int SetOpt(int fd, Opt opt, const void* val, int len, int* err) {
  const OptMap* m = FindOpt(opt);
  if (!m) {
    *err = WSAENOPROTOOPT;
    return -1;
  }
  if (opt == Opt::RcvTimeo || opt == Opt::SndTimeo) {
    // Winsock passes a DWORD of milliseconds, the host a timeval.
    DWORD ms = 0;
    memcpy(&ms, val, sizeof(ms) < (size_t)len ? sizeof(ms) : (size_t)len);
    timeval tv{(time_t)(ms / 1000), (suseconds_t)((ms % 1000) * 1000)};
    if (::setsockopt(fd, m->level, m->name, &tv, sizeof(tv)) != 0) return Fail(err);
    return 0;
  }
  if (opt == Opt::Linger) {
    USHORT w[2] = {0, 0};
    memcpy(w, val, (size_t)len < sizeof(w) ? (size_t)len : sizeof(w));
    struct linger l {
      w[0], w[1]
    };
    if (::setsockopt(fd, m->level, m->name, &l, sizeof(l)) != 0) return Fail(err);
    return 0;
  }
  int v = 0;
  memcpy(&v, val, (size_t)len < sizeof(v) ? (size_t)len : sizeof(v));
  if (opt == Opt::SndBuf && v == 0) {
    // Winsock reads 0 as "send straight from the caller's buffer"; the host has no such
    // mode and its minimum buffer would throttle large replies, so the default stays.
    return 0;
  }
  if (::setsockopt(fd, m->level, m->name, &v, sizeof(v)) != 0) return Fail(err);
  return 0;
}

int GetOpt(int fd, Opt opt, void* val, int* len, int* err) {
  const OptMap* m = FindOpt(opt);
  if (!m || *len < (int)sizeof(int)) {
    *err = m ? WSAEFAULT : WSAENOPROTOOPT;
    return -1;
  }
  int v = 0;
  socklen_t l = sizeof(v);
  if (::getsockopt(fd, m->level, m->name, &v, &l) != 0) return Fail(err);
  if (opt == Opt::Error) v = v ? ToWsa(v) : 0;
  if (opt == Opt::Type) v = v == SOCK_STREAM ? 1 : 2;
  memcpy(val, &v, sizeof(v));
  *len = sizeof(v);
  return 0;
}

int SetNonBlocking(int fd, bool on, int* err) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return Fail(err);
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (::fcntl(fd, F_SETFL, flags) != 0) return Fail(err);
  return 0;
}

int BecomeHungUpConnection(int fd, int* err) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  int pair[2];
  if (flags < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return Fail(err);
  int r = ::dup3(pair[0], fd, O_CLOEXEC);
  int saved = errno;
  ::close(pair[0]);
  ::close(pair[1]);
  if (r < 0) {
    errno = saved;
    return Fail(err);
  }
  if (::fcntl(fd, F_SETFL, flags) != 0) return Fail(err);
  return 0;
}

int BytesReadable(int fd, unsigned long* count, int* err) {
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) != 0) return Fail(err);
  *count = (unsigned long)n;
  return 0;
}

int Poll(const int* fds, const short* events, short* revents, size_t count, int timeoutMs, int* err) {
  // Winsock's bits: RDNORM 0x100, RDBAND 0x200, PRI 0x400, WRNORM 0x10, WRBAND 0x20,
  // ERR 0x1, HUP 0x2, NVAL 0x4.
  std::vector<pollfd> p(count);
  for (size_t i = 0; i < count; ++i) {
    short e = 0;
    if (events[i] & 0x0100) e |= POLLIN;
    if (events[i] & 0x0200) e |= POLLRDBAND;
    if (events[i] & 0x0400) e |= POLLPRI;
    if (events[i] & 0x0010) e |= POLLOUT;
    if (events[i] & 0x0020) e |= POLLWRBAND;
    p[i] = pollfd{fds[i], e, 0};
  }
  int n = ::poll(p.data(), p.size(), timeoutMs < 0 ? -1 : timeoutMs);
  if (n < 0) return Fail(err);
  for (size_t i = 0; i < count; ++i) {
    short r = 0, h = p[i].revents;
    if (h & POLLIN) r |= 0x0100;
    if (h & POLLRDBAND) r |= 0x0200;
    if (h & POLLPRI) r |= 0x0400;
    if (h & POLLOUT) r |= 0x0010;
    if (h & POLLWRBAND) r |= 0x0020;
    if (h & POLLERR) r |= 0x0001;
    if (h & POLLHUP) r |= 0x0002;
    if (h & POLLNVAL) r |= 0x0004;
    revents[i] = r;
  }
  return n;
}

// ---- the monitor --------------------------------------------------------------------------
namespace {

// What to poll for; 0 means leave the socket out this pass.
short Interest(Entry& e, bool monitor = true) {
  if (e.closed || !e.selected || !e.event || (monitor && e.direct)) return 0;
  long want = e.selected & e.armed;
  switch (e.state) {
    case State::Listening: return (want & kAccept) ? POLLIN : 0;
    case State::Connecting: return (want & kConnect) ? POLLOUT : 0;
    case State::Connected: {
      // Readiness is level-triggered: ask only for what is armed, and nothing for reading
      // once the close was reported (end of stream stays readable for ever).
      short ev = 0;
      if ((want & kRead) && !e.closeReported) ev |= POLLIN;
      if (want & kWrite) ev |= POLLOUT;
      if ((e.selected & kClose) && !e.closeReported && !e.closeDeferred) ev |= POLLRDHUP;
      return ev;
    }
    case State::Idle: return 0;
  }
  return 0;
}

void Record(Entry& e, long bit, int index, int error, long* fresh) {
  e.recorded |= bit;
  e.errors[index] = error;
  e.armed &= ~bit;
  *fresh |= bit;
}

int PendingError(int fd) {
  int v = 0;
  socklen_t l = sizeof(v);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &v, &l) != 0) return WSAENETDOWN;
  return v ? ToWsa(v) : 0;
}

// Turns one poll result into recorded events; returns the bits newly recorded.
long Handle(Entry& e, short rev) {
  long fresh = 0;
  long want = e.selected & e.armed;
  if (e.state == State::Listening) {
    if ((rev & (POLLIN | POLLERR)) && (want & kAccept)) Record(e, kAccept, kAcceptBit, 0, &fresh);
    return fresh;
  }
  if (e.state == State::Connecting) {
    if (rev & (POLLOUT | POLLERR | POLLHUP)) {
      int error = PendingError(e.fd);
      Record(e, kConnect, kConnectBit, error, &fresh);
      if (!error) {
        e.state = State::Connected;
        e.armed |= kWrite;
      }
    }
    return fresh;
  }
  if (e.state != State::Connected) return 0;
  // POLLIN without a hang-up, with the hang-up asked for, is data (a read between the poll
  // and now only makes the event spurious, which Winsock allows). Otherwise peek rather than
  // count: the owner may read meanwhile, and only a peek of 0 bytes means the end.
  bool plainData = (rev & POLLIN) && !(rev & (POLLRDHUP | POLLHUP | POLLERR)) && (e.selected & kClose) &&
                   !e.closeReported && !e.closeDeferred;
  char byte;
  ssize_t peeked = plainData ? 1 : ::recv(e.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  bool readable = peeked > 0;
  bool ended = peeked == 0;
  if ((rev & POLLIN) && readable && (want & kRead)) Record(e, kRead, kReadBit, 0, &fresh);
  if ((rev & POLLOUT) && (want & kWrite)) Record(e, kWrite, kWriteBit, 0, &fresh);
  bool hangup = (rev & (POLLRDHUP | POLLHUP | POLLERR)) || ((rev & POLLIN) && ended);
  if (hangup && !e.closeReported) {
    if (readable) {
      e.closeDeferred = true;  // the reads come first, as Winsock orders them
    } else {
      int error = PendingError(e.fd);
      if (e.selected & kClose)
        Record(e, kClose, kCloseBit, error == WSAECONNRESET ? WSAECONNRESET : error ? WSAECONNABORTED : 0, &fresh);
      e.closeReported = true;
    }
  }
  return fresh;
}

// Wake descriptors of Winsock events: an event set from another thread must also end a
// direct wait, which sleeps in poll() rather than on the kernel-object table.
std::mutex g_wakeMutex;
std::map<HANDLE, int>& WakeFds() {
  static auto* m = new std::map<HANDLE, int>;
  return *m;
}

class CMonitor {
 public:
  static CMonitor& Get() {
    static CMonitor* m = new CMonitor;  // never destroyed: the thread runs until exit
    return *m;
  }

  void Update(const std::shared_ptr<Entry>& e) {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool listed = false;
    for (auto& x : m_entries) listed = listed || x == e;
    if (!listed) m_entries.push_back(e);
    Wake();
  }

  void Forget(const std::shared_ptr<Entry>& e) {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool listed = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i] == e) {
        m_entries.erase(m_entries.begin() + (long)i);
        listed = true;
        break;
      }
    }
    if (!listed) return;
    // Wait for a fresh snapshot: the poll in flight may still hold the descriptor.
    uint64_t pass = m_pass;
    Wake();
    m_cv.wait(lock, [&] { return m_pass > pass; });
  }

 private:
  CMonitor() {
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread([this] { Run(); }).detach();
  }

  void Wake() {
    uint64_t one = 1;
    ssize_t n = ::write(m_wake, &one, sizeof(one));
    (void)n;
  }

  void Run() {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Entry>> polled;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        fds.assign(1, pollfd{m_wake, POLLIN, 0});
        polled.clear();
        for (auto& e : m_entries) {
          std::lock_guard<std::mutex> el(e->m);
          short ev = Interest(*e);
          if (!ev) continue;
          fds.push_back(pollfd{e->fd, ev, 0});
          polled.push_back(e);
        }
        ++m_pass;
      }
      m_cv.notify_all();
      int n = ::poll(fds.data(), fds.size(), -1);
      if (n < 0) continue;
      if (fds[0].revents) {
        uint64_t v;
        while (::read(m_wake, &v, sizeof(v)) > 0) {}
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        Entry& e = *polled[i - 1];
        HANDLE toSet = nullptr;
        {
          std::lock_guard<std::mutex> el(e.m);
          if (e.closed) continue;
          if (Handle(e, fds[i].revents)) toSet = e.event;
        }
        if (toSet) {
          SetEvent(toSet);
          EventWakeSignal(toSet);
        }
      }
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::shared_ptr<Entry>> m_entries;
  uint64_t m_pass = 0;
  int m_wake = -1;
};

}  // namespace

void MonitorUpdate(const std::shared_ptr<Entry>& entry) { CMonitor::Get().Update(entry); }
void MonitorForget(const std::shared_ptr<Entry>& entry) { CMonitor::Get().Forget(entry); }

void EventWakeRegister(HANDLE event) {
  int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return;  // the event still works, through the slower wait
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  WakeFds()[event] = fd;
}

void EventWakeUnregister(HANDLE event) {
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  auto it = WakeFds().find(event);
  if (it == WakeFds().end()) return;
  ::close(it->second);
  WakeFds().erase(it);
}

void EventWakeSignal(HANDLE event) {
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  auto it = WakeFds().find(event);
  if (it == WakeFds().end()) return;
  uint64_t one = 1;
  ssize_t n = ::write(it->second, &one, sizeof(one));
  (void)n;
}

int EventWakeFd(HANDLE event) {
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  auto it = WakeFds().find(event);
  return it == WakeFds().end() ? -1 : it->second;
}

void DirectWait(const std::vector<std::shared_ptr<Entry>>& entries, const HANDLE* events, const int* wakeFds,
                size_t count, int timeoutMs) {
  // Kept from wait to wait: a serving thread waits once a request.
  thread_local std::vector<pollfd> fds;
  thread_local std::vector<Entry*> polled;
  fds.clear();
  polled.clear();
  for (size_t i = 0; i < count; ++i) fds.push_back(pollfd{wakeFds[i], POLLIN, 0});
  for (const auto& e : entries) {
    std::lock_guard<std::mutex> el(e->m);
    short ev = Interest(*e, false);
    if (!ev) continue;
    e->direct = true;
    fds.push_back(pollfd{e->fd, ev, 0});
    polled.push_back(e.get());
  }
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  bool woken = false;
  for (size_t i = 0; i < count; ++i) woken = woken || fds[i].revents;
  if (woken) {
    // Drained under the lock, and only while the descriptor is still the event's: one
    // closed meanwhile may already be another file's.
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    for (size_t i = 0; i < count; ++i) {
      if (!fds[i].revents) continue;
      auto it = WakeFds().find(events[i]);
      uint64_t v;
      if (it != WakeFds().end() && it->second == wakeFds[i])
        while (::read(wakeFds[i], &v, sizeof(v)) > 0) {}
    }
  }
  for (size_t i = count; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    Entry& e = *polled[i - count];
    HANDLE toSet = nullptr;
    {
      std::lock_guard<std::mutex> el(e.m);
      if (e.closed) continue;
      if (Handle(e, fds[i].revents)) toSet = e.event;
    }
    if (toSet) SetEvent(toSet);
  }
}

// ---- socket owners ------------------------------------------------------------------------
namespace {

// Finds the uid of the row whose local end is `local` and remote end `remote` (both
// "ADDR:PORT" as the table prints them) in one of the kernel's TCP tables.
bool FindOwner(const char* table, const std::string& local, const std::string& remote, uint32_t* uid) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    char sl[16], loc[64], rem[64], st[8], queues[40], timer[40], retr[16];
    unsigned long owner = 0;
    if (sscanf(line.c_str(), "%15s %63s %63s %7s %39s %39s %15s %lu", sl, loc, rem, st, queues, timer, retr, &owner) !=
        8)
      continue;
    if (strcasecmp(loc, local.c_str()) == 0 && strcasecmp(rem, remote.c_str()) == 0) {
      *uid = (uint32_t)owner;
      return true;
    }
  }
  return false;
}

std::string Row4(uint32_t addrNet, uint16_t portNet) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%08X:%04X", addrNet, ntohs(portNet));  // the table prints raw words
  return buf;
}

std::string Row6Mapped(uint32_t addrNet, uint16_t portNet) {
  char buf[64];
  snprintf(buf, sizeof(buf), "0000000000000000FFFF0000%08X:%04X", addrNet, ntohs(portNet));
  return buf;
}

}  // namespace

bool PeerOwnerUid(int fd, uint32_t* uid) {
  int err = 0;
  uint32_t myAddr, peerAddr;
  uint16_t myPort, peerPort;
  if (SockName(fd, &myAddr, &myPort, &err) != 0 || PeerName(fd, &peerAddr, &peerPort, &err) != 0) return false;
  // The peer's own row has the peer's end as local and ours as remote.
  if (FindOwner("/proc/net/tcp", Row4(peerAddr, peerPort), Row4(myAddr, myPort), uid)) return true;
  return FindOwner("/proc/net/tcp6", Row6Mapped(peerAddr, peerPort), Row6Mapped(myAddr, myPort), uid);
}

uint32_t ProcessUid() { return (uint32_t)::geteuid(); }

bool LookupUser(const char* nameOrId, uint32_t* uid) {
  if (!nameOrId || !*nameOrId) return false;
  char* end = nullptr;
  unsigned long v = strtoul(nameOrId, &end, 10);
  if (end && *end == 0 && v <= 0xFFFFFFFEul) {
    *uid = (uint32_t)v;
    return true;
  }
  std::vector<char> buf(16384);
  passwd pw{}, *result = nullptr;
  if (getpwnam_r(nameOrId, &pw, buf.data(), buf.size(), &result) != 0 || !result) return false;
  *uid = (uint32_t)result->pw_uid;
  return true;
}

}  // namespace hostsock
}  // namespace sim
