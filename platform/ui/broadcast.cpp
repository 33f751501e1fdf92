// Registered window messages, HWND_BROADCAST across processes, and power events.
//
// Registered message ids are per process here, so a broadcast travels by name: the bus
// carries the message's name and each receiving process maps it to its own id (a process
// that never registered the name has no window waiting for it). A sent broadcast waits for
// an answer from every UI process of this user, each listed by a presence file in the
// private per-user UI folder; a process that does not answer within the timeout is passed
// over, so a hung peer cannot hang the sender. The bus itself drops other users' messages.
#include <signal.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <deque>
#include <functional>
#include <set>
#include <thread>

#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/machine/machine.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_internal.h"

namespace sim {

std::string UiUserDir();

namespace {

const char kTopic[] = "ui.broadcast";
const char kAckTopic[] = "ui.broadcast.ack";
const char kPowerTopic[] = "power";
constexpr UINT kDefaultSendTimeoutMs = 10000;

std::mutex g_regLock;
std::map<std::string, UINT>& ByName() {
  static auto* m = new std::map<std::string, UINT>();
  return *m;
}
std::map<UINT, std::string>& ById() {
  static auto* m = new std::map<UINT, std::string>();
  return *m;
}

std::string Key(const char* name) {
  std::string k = name;
  for (auto& c : k) c = (char)AnsiUpper((unsigned char)c);
  return k;
}

#pragma pack(push, 1)
struct BroadcastWire {
  uint32_t seq;
  int32_t senderPid;
  uint32_t wait;
  uint32_t timeoutMs;
  uint64_t wParam;
  int64_t lParam;
  char name[256];
};
struct AckWire {
  uint32_t seq;
  int32_t senderPid;
  int32_t ackPid;
};
#pragma pack(pop)

std::mutex g_ackLock;
std::condition_variable g_ackCv;
std::map<uint32_t, std::set<int>> g_acks;
std::atomic<uint32_t> g_seq{1};
std::string g_busRoot;
std::mutex g_busLock;

std::string PresenceDir() { return UiUserDir() + "/peers"; }

void DeliverLocal(UINT msg, WPARAM wParam, LPARAM lParam, bool wait, UINT timeoutMs) {
  for (HWND top : UiTopLevels()) {
    if (wait) {
      DWORD_PTR r;
      SendMessageTimeoutA(top, msg, wParam, lParam, SMTO_NORMAL, timeoutMs, &r);
    } else {
      PostMessageA(top, msg, wParam, lParam);
    }
  }
}

// Jobs run one after the other on one worker, in the order they arrived, off the bus
// thread: the windows' threads answer in their own time. Broadcasts and power events have a
// worker each, so a slow power event never holds up a broadcast's answer.
// A worker is never joined, so what it waits on is never destroyed: a condition variable
// destroyed at exit while the worker still waits on it would block the exit for good.
class CInOrder {
 public:
  void Run(std::function<void()> job) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_started) {
      m_started = true;
      std::thread([this] {
        for (;;) {
          std::function<void()> next;
          {
            std::unique_lock<std::mutex> l(m_lock);
            m_cv.wait(l, [this] { return !m_jobs.empty(); });
            next = std::move(m_jobs.front());
            m_jobs.pop_front();
          }
          next();
        }
      }).detach();
    }
    m_jobs.push_back(std::move(job));
    m_cv.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<std::function<void()>> m_jobs;
  bool m_started = false;
};

CInOrder& Broadcasts() {
  static CInOrder* q = new CInOrder;  // lives until exit: its worker does
  return *q;
}
CInOrder& PowerEvents() {
  static CInOrder* q = new CInOrder;
  return *q;
}

void OnBroadcast(const BusMessage& m) {
  if (m.data.size() < sizeof(BroadcastWire)) return;
  BroadcastWire w;
  memcpy(&w, m.data.data(), sizeof(w));
  w.name[sizeof(w.name) - 1] = 0;
  if (w.senderPid == (int32_t)getpid() || (pid_t)w.senderPid != m.senderPid) return;
  UINT id = 0;
  {
    std::lock_guard<std::mutex> lock(g_regLock);
    auto it = ByName().find(Key(w.name));
    if (it != ByName().end()) id = it->second;
  }
  Broadcasts().Run([w, id] {
    if (id) DeliverLocal(id, (WPARAM)w.wParam, (LPARAM)w.lParam, w.wait != 0, w.timeoutMs);
    if (w.wait) {
      AckWire a{w.seq, w.senderPid, (int32_t)getpid()};
      BusPublish(kAckTopic, &a, sizeof(a));
    }
  });
}

void OnAck(const BusMessage& m) {
  if (m.data.size() < sizeof(AckWire)) return;
  AckWire a;
  memcpy(&a, m.data.data(), sizeof(a));
  if (a.senderPid != (int32_t)getpid() || a.ackPid != (int32_t)m.senderPid) return;
  std::lock_guard<std::mutex> lock(g_ackLock);
  auto it = g_acks.find(a.seq);
  if (it != g_acks.end()) it->second.insert(a.ackPid);
  g_ackCv.notify_all();
}

void OnPower(const BusMessage& m) {
  std::string what(m.data.begin(), m.data.end());
  while (!what.empty() && (what.back() == '\0' || what.back() == '\n')) what.pop_back();
  bool suspend = what == "suspend";
  if (!suspend && what != "resume") return;
  // On the power worker, after the events before it: a thread per event piles up when windows
  // answer slowly, and events on threads of their own could overtake each other.
  PowerEvents().Run([suspend] { UiDeliverPowerEvent(suspend); });
}

void RemovePresence() {
  std::string path = PresenceDir() + "/" + std::to_string(getpid());
  unlink(path.c_str());
}

std::vector<int> LivePeers() {
  std::vector<int> peers;
  DIR* d = opendir(PresenceDir().c_str());
  if (!d) return peers;
  while (dirent* e = readdir(d)) {
    int pid = atoi(e->d_name);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(pid, 0) != 0 && errno == ESRCH) {
      unlink((PresenceDir() + "/" + e->d_name).c_str());
      continue;
    }
    peers.push_back(pid);
  }
  closedir(d);
  return peers;
}

}  // namespace

void UiConnectDeviceEvents();

// Subscribes this process to broadcasts and power events on the current machine.
void UiEnsureBus() {
  UiConnectDeviceEvents();
  std::lock_guard<std::mutex> lock(g_busLock);
  std::string root = MachineRoot();
  if (g_busRoot == root) return;
  if (g_busRoot.empty()) {
    BusSubscribe(kTopic, OnBroadcast);
    BusSubscribe(kAckTopic, OnAck);
    BusSubscribe(kPowerTopic, OnPower);
    atexit(RemovePresence);
  }
  g_busRoot = root;
  std::string dir = PresenceDir();
  mkdir(dir.c_str(), 0700);
  std::string path = dir + "/" + std::to_string(getpid());
  FILE* f = fopen(path.c_str(), "w");
  if (f) fclose(f);
}

bool UiRegisteredName(UINT msg, std::string* name) {
  std::lock_guard<std::mutex> lock(g_regLock);
  auto it = ById().find(msg);
  if (it == ById().end()) return false;
  if (name) *name = it->second;
  return true;
}

void UiBroadcastRemote(UINT msg, WPARAM wParam, LPARAM lParam, bool wait, UINT timeoutMs) {
  std::string name;
  if (!UiRegisteredName(msg, &name) || name.size() >= sizeof(BroadcastWire::name)) return;
  UiEnsureBus();
  if (timeoutMs == INFINITE || timeoutMs == 0) timeoutMs = kDefaultSendTimeoutMs;
  BroadcastWire w{};
  w.seq = g_seq.fetch_add(1);
  w.senderPid = (int32_t)getpid();
  w.wait = wait ? 1 : 0;
  w.timeoutMs = timeoutMs;
  w.wParam = (uint64_t)wParam;
  w.lParam = (int64_t)lParam;
  SafeCopy(w.name, sizeof(w.name), name.c_str());
  std::vector<int> peers = wait ? LivePeers() : std::vector<int>();
  if (wait) {
    std::lock_guard<std::mutex> lock(g_ackLock);
    g_acks[w.seq];
  }
  BusPublish(kTopic, &w, sizeof(w));
  if (!wait) return;
  std::unique_lock<std::mutex> lock(g_ackLock);
  // Done when every peer answered or is gone (a copy told to exit may end before it answers).
  auto done = [&] {
    auto& got = g_acks[w.seq];
    for (int p : peers)
      if (!got.count(p) && !(kill(p, 0) != 0 && errno == ESRCH)) return false;
    return true;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_ackCv.wait_for(lock, std::chrono::milliseconds(50));
  g_acks.erase(w.seq);
}

void UiDeliverPowerEvent(bool suspend) {
  auto sendAll = [](WPARAM event) {
    bool denied = false;
    for (HWND top : UiTopLevels()) {
      DWORD_PTR r = 0;
      // A window whose thread pumps no messages (a service's hidden window) is passed over
      // at once after its first timeout, not waited for at every event.
      if (SendMessageTimeoutA(top, WM_POWERBROADCAST, event, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kDefaultSendTimeoutMs,
                              &r) &&
          (LRESULT)r == BROADCAST_QUERY_DENY)
        denied = true;
    }
    return denied;
  };
  if (suspend) {
    if (sendAll(PBT_APMQUERYSUSPEND))
      sendAll(PBT_APMQUERYSUSPENDFAILED);
    else
      sendAll(PBT_APMSUSPEND);
  } else {
    sendAll(PBT_APMRESUMEAUTOMATIC);
    sendAll(PBT_APMRESUMESUSPEND);
  }
}

}  // namespace sim

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  using namespace sim;
  std::lock_guard<std::mutex> lock(g_regLock);
  std::string key = Key(name);
  auto it = ByName().find(key);
  if (it != ByName().end()) return it->second;
  UINT id = (UINT)(0xC000 + ByName().size());
  if (id > 0xFFFF) return 0;
  ByName()[key] = id;
  ById()[id] = name;
  return id;
}
