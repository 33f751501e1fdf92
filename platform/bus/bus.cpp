// The process bus over Unix datagram sockets (see bus.h).
//
// A datagram is [topic length: 2 bytes little-endian][topic][payload]. Credentials travel
// as SCM_CREDENTIALS, which the kernel checks against the sending process, so a receiver
// can trust the pid and uid it reads. The receiver thread waits on the socket and on a
// wake pipe, so BusClose can stop it without a message.
#include "platform/bus/bus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/machine/machine.h"

namespace sim {
namespace {

constexpr int kSendTimeoutMs = 1000;

struct Subscription {
  std::string topic;
  BusHandler handler;
};

struct BusState {
  std::mutex mutex;
  // Held by the receiver while it runs handlers, so BusUnsubscribe can wait them out.
  std::mutex dispatching;
  std::map<int, Subscription> subs;
  int nextId = 1;
  int fd = -1;
  int wake[2] = {-1, -1};
  std::string path;  // our socket file
  std::string root;  // the machine root the socket was opened under
  std::thread* receiver = nullptr;
  std::thread::id receiverId;
};

BusState& ProcessBus() {
  // Leaked on purpose: the receiver thread may still run while statics are destroyed.
  static BusState* s = new BusState;
  return *s;
}

// A forked child has none of its parent's threads; start it with a clean bus.
void AfterForkChild() {
  BusState& s = ProcessBus();
  new (&s.mutex) std::mutex;
  new (&s.dispatching) std::mutex;
  if (s.fd >= 0) close(s.fd);
  if (s.wake[0] >= 0) close(s.wake[0]);
  if (s.wake[1] >= 0) close(s.wake[1]);
  s.fd = -1;
  s.wake[0] = s.wake[1] = -1;
  s.path.clear();
  s.root.clear();
  s.receiver = nullptr;  // the parent's thread object; not ours to join
  s.subs.clear();
}

void InstallForkHandler() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, AfterForkChild); });
}

bool MakeAddress(const std::string& path, sockaddr_un* addr, socklen_t* len) {
  if (path.size() >= sizeof(addr->sun_path)) return false;
  memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

void Dispatch(const BusMessage& message) {
  BusState& s = ProcessBus();
  std::lock_guard<std::mutex> running(s.dispatching);
  std::vector<BusHandler> handlers;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& entry : s.subs)
      if (entry.second.topic == message.topic) handlers.push_back(entry.second.handler);
  }
  for (auto& handler : handlers) handler(message);
}

// Parses one datagram; false when it is malformed or from another user.
bool Decode(const unsigned char* buf, size_t n, msghdr* msg, BusMessage* out) {
  const ucred* cred = nullptr;
  for (cmsghdr* c = CMSG_FIRSTHDR(msg); c; c = CMSG_NXTHDR(msg, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred)))
      cred = reinterpret_cast<const ucred*>(CMSG_DATA(c));
  if (!cred || cred->uid != geteuid()) return false;
  if (n < 2) return false;
  size_t topicLen = buf[0] | (static_cast<size_t>(buf[1]) << 8);
  if (topicLen > n - 2) return false;
  out->topic.assign(reinterpret_cast<const char*>(buf + 2), topicLen);
  out->data.assign(buf + 2 + topicLen, buf + n);
  out->senderPid = cred->pid;
  out->senderUid = cred->uid;
  return true;
}

void ReceiverLoop(int fd, int wakeFd) {
  std::vector<unsigned char> buf(kBusMaxData + 512);
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      continue;
    }
    iovec iov = {buf.data(), buf.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + 64];
    msghdr msg = {};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
    if (n < 0) continue;
    if (msg.msg_flags & MSG_TRUNC) continue;
    BusMessage message;
    if (Decode(buf.data(), static_cast<size_t>(n), &msg, &message)) Dispatch(message);
  }
}

// Stops the receiver and removes our socket. Called with the mutex held.
void CloseLocked(BusState& s, std::unique_lock<std::mutex>& lock) {
  if (s.fd < 0) return;
  std::thread* receiver = s.receiver;
  s.receiver = nullptr;
  if (s.wake[1] >= 0) {
    char c = 1;
    ssize_t w = write(s.wake[1], &c, 1);
    (void)w;
  }
  if (receiver) {
    bool self = std::this_thread::get_id() == s.receiverId;
    lock.unlock();
    if (self)
      receiver->detach();
    else
      receiver->join();
    delete receiver;
    lock.lock();
  }
  unlink(s.path.c_str());
  close(s.fd);
  close(s.wake[0]);
  close(s.wake[1]);
  s.fd = -1;
  s.wake[0] = s.wake[1] = -1;
  s.path.clear();
  s.root.clear();
}

// Opens (or reopens, after the machine root changed) this process's socket.
bool EnsureOpenLocked(BusState& s, std::unique_lock<std::mutex>& lock) {
  std::string root = MachineRoot();
  if (s.fd >= 0 && s.root == root) return true;
  CloseLocked(s, lock);
  std::string dir = BusDir();
  std::string path = dir + "/" + std::to_string(getpid()) + ".sock";
  sockaddr_un addr;
  socklen_t len;
  if (!MakeAddress(path, &addr, &len)) return false;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
  unlink(path.c_str());  // a stale socket left by an earlier process with our pid
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    close(fd);
    return false;
  }
  chmod(path.c_str(), 0600);
  if (pipe2(s.wake, O_CLOEXEC) != 0) {
    unlink(path.c_str());
    close(fd);
    return false;
  }
  s.fd = fd;
  s.path = path;
  s.root = root;
  s.receiver = new std::thread(ReceiverLoop, fd, s.wake[0]);
  s.receiverId = s.receiver->get_id();
  return true;
}

void UnlinkAtExit() {
  BusState& s = ProcessBus();
  if (!s.path.empty()) unlink(s.path.c_str());
}

}  // namespace

std::string BusDir() {
  std::string dir = MachineSubdir("run") + "/bus";
  mkdir(dir.c_str(), 0700);
  return dir;
}

int BusSubscribe(const std::string& topic, BusHandler handler) {
  InstallForkHandler();
  static bool atexitInstalled = (atexit(UnlinkAtExit), true);
  (void)atexitInstalled;
  BusState& s = ProcessBus();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!EnsureOpenLocked(s, lock)) return 0;
  int id = s.nextId++;
  s.subs[id] = Subscription{topic, std::move(handler)};
  return id;
}

void BusUnsubscribe(int subscription) {
  BusState& s = ProcessBus();
  bool onReceiver;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.subs.erase(subscription);
    onReceiver = s.receiver && std::this_thread::get_id() == s.receiverId;
  }
  // A handler may be running with its copy of the list: let it finish, so the caller can
  // free what the handler uses. (From inside a handler there is nothing to wait for.)
  if (!onReceiver) {
    std::lock_guard<std::mutex> wait(s.dispatching);
  }
}

void BusClose() {
  BusState& s = ProcessBus();
  std::unique_lock<std::mutex> lock(s.mutex);
  CloseLocked(s, lock);
}

int BusPublish(const std::string& topic, const void* data, size_t len) {
  if (topic.size() > 0xFFFF || len > kBusMaxData || (len && !data)) return -1;
  {
    // Our own subscribers must hear this machine's messages even after a root switch.
    BusState& s = ProcessBus();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.subs.empty()) EnsureOpenLocked(s, lock);
  }
  std::string dir = BusDir();
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  std::vector<unsigned char> frame(2 + topic.size() + len);
  frame[0] = static_cast<unsigned char>(topic.size() & 0xFF);
  frame[1] = static_cast<unsigned char>(topic.size() >> 8);
  memcpy(frame.data() + 2, topic.data(), topic.size());
  if (len) memcpy(frame.data() + 2 + topic.size(), data, len);

  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    closedir(d);
    return -1;
  }
  timeval tv = {kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));

  int reached = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
    std::string path = dir + "/" + name;
    sockaddr_un addr;
    socklen_t alen;
    if (!MakeAddress(path, &addr, &alen)) continue;
    iovec iov = {frame.data(), frame.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    msghdr msg = {};
    msg.msg_name = &addr;
    msg.msg_namelen = alen;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_CREDENTIALS;
    c->cmsg_len = CMSG_LEN(sizeof(ucred));
    ucred cred = {getpid(), geteuid(), getegid()};
    memcpy(CMSG_DATA(c), &cred, sizeof(cred));
    ssize_t n;
    do {
      n = sendmsg(fd, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) {
      ++reached;
    } else if (errno == ECONNREFUSED) {
      unlink(path.c_str());  // nobody listens there any more
    }
  }
  close(fd);
  closedir(d);
  return reached;
}

}  // namespace sim
