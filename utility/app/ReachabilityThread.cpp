// The Internet reachability thread (see ReachabilityThread.h).
#include "utility/app/ReachabilityThread.h"

#include <cstdlib>
#include <ctime>

#include "platform/base/kobject.h"
#include "platform/base/text.h"
#include "platform/os/os_kind.h"

// Well-known public resolvers of several operators, so that one operator's outage does not
// read as "no Internet".
const char* const kProbeTargets[CReachabilityThread::kTargetCount] = {
    "8.8.8.8",         "8.8.4.4",        "1.1.1.1",        "1.0.0.1",     "9.9.9.9",
    "149.112.112.112", "208.67.222.222", "208.67.220.220", "64.6.64.6",   "64.6.65.6",
    "84.200.69.80",    "84.200.70.40",   "8.26.56.26",     "8.20.247.20", "185.228.168.9",
};

// Stop and cancel are WSA events, manual-reset, while check-now auto-resets; if any creation
// fails, Start refuses to run.
CReachabilityThread::CReachabilityThread(IReachabilityHost* host)
    : m_host(host),
      m_hStop(WSACreateEvent()),
      m_hCheckNow(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_hCancel(WSACreateEvent()),
      m_targets(kProbeTargets, kProbeTargets + kTargetCount) {}

CReachabilityThread::~CReachabilityThread() {
  // The thread must be joined before the handles it waits on are closed.
  Stop();
  WSACloseEvent(m_hStop);
  WSACloseEvent(m_hCancel);
  CloseHandle(m_hCheckNow);
}

BOOL CReachabilityThread::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Refuses a second thread and any start after Stop, because Stop sets m_stopping.
  if (m_hThread || m_stopping || !m_hStop || !m_hCheckNow || !m_hCancel) return FALSE;
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  return m_hThread != nullptr;
}

void CReachabilityThread::Stop() {
  HANDLE thread;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The handle is taken and cleared under the lock so that only one caller joins it; the join
    // happens outside the lock because ProbeCycle takes m_lock itself.
    m_stopping = true;
    thread = m_hThread;
    m_hThread = nullptr;
  }
  WSASetEvent(m_hStop);  // ends the idle wait and a connect in progress
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

// Auto-reset: several requests made before the thread wakes fold into a single cycle.
void CReachabilityThread::RequestCheck() { SetEvent(m_hCheckNow); }

void CReachabilityThread::SetIpText(const std::string& ip) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_ip = ip;
}

std::string CReachabilityThread::GetIpText() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_ip;
}

void CReachabilityThread::CancelProbe() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // A cycle that copied the old generation will drop its result when it compares generations at
    // the end.
    ++m_cancelGeneration;
  }
  WSASetEvent(m_hCancel);
}

void CReachabilityThread::SetTargets(const std::vector<std::string>& targets, USHORT port) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_targets.clear();
  // Fills exactly kTargetCount entries by cycling through the input: three targets give
  // 0,1,2,0,1,...; an empty list leaves none, and every cycle then reports unreachable.
  for (int i = 0; i < kTargetCount && !targets.empty(); ++i) m_targets.push_back(targets[i % targets.size()]);
  m_port = port;
}

DWORD WINAPI CReachabilityThread::ThreadProc(LPVOID self) {
  static_cast<CReachabilityThread*>(self)->Run();
  return 0;
}

void CReachabilityThread::Run() {
  srand((unsigned)time(nullptr));
  const HANDLE waits[2] = {m_hStop, m_hCheckNow};
  for (;;) {
    // Only the stop event ends the loop; a check request or the idle timeout both run a cycle.
    if (WaitForMultipleObjects(2, waits, FALSE, m_idleWaitMs.load()) == WAIT_OBJECT_0) return;
    ProbeCycle();
    ++m_cycles;
  }
}

void CReachabilityThread::ProbeCycle() {
  std::string ip;
  std::vector<std::string> targets;
  USHORT port;
  unsigned generation;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    ip = m_ip;
    targets = m_targets;
    port = m_port;
    generation = m_cancelGeneration;
    // A cancel from before this cycle concerned an older probe.
    WSAResetEvent(m_hCancel);
  }
  // Any unmet precondition reports unreachable without calling the host.
  if (m_host->IsWizardOpen() || !m_checkEnabled.load() || ip.empty() || AnsiEqualNoCase(ip, "0.0.0.0") ||
      targets.size() != kTargetCount) {
    m_reachable.store(0);
    return;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Nothing was learnt, so the stored flag stays as it was.
  if (s == INVALID_SOCKET) return;  // nothing learnt: the flag stays

  sockaddr_in local{};
  local.sin_family = AF_INET;
  // The adapter's address becomes the probe's source address.
  local.sin_addr.s_addr = inet_addr(ip.c_str());
  BOOL ok = bind(s, (const sockaddr*)&local, sizeof local) == 0;
  int osKind = m_host->GetOsKind();
  if (ok && (osKind == OS_KIND_NT_MINOR_1_2 || osKind == OS_KIND_NT5_0)) {
    ULONG address = local.sin_addr.s_addr;
    ok = setsockopt(s, IPPROTO_IP, IP_HDRINCL, (const char*)&address, sizeof address) == 0;
  }
  BOOL reached = FALSE;
  WSAEVENT connected = ok ? WSACreateEvent() : WSA_INVALID_EVENT;
  // WSAEventSelect makes the socket non-blocking, so connect reports WSAEWOULDBLOCK while the
  // handshake is pending.
  if (connected != WSA_INVALID_EVENT && WSAEventSelect(s, connected, FD_CONNECT) == 0) {
    // The two picks may be the same server: then it is simply tried twice.
    const std::string& first = targets[rand() % kTargetCount];
    const std::string& second = targets[rand() % kTargetCount];
    reached = Attempt(s, connected, first, port) || Attempt(s, connected, second, port);
  }
  CloseProbe(s);
  if (connected != WSA_INVALID_EVENT) WSACloseEvent(connected);

  BOOL changed = FALSE;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Cancelled meanwhile (the address went or changed): the result is stale.
    if (generation != m_cancelGeneration || m_stopping) return;
    // The host is told only on a change from 0 to 1; a result that stays reachable posts nothing.
    if (reached)
      changed = m_reachable.exchange(1) == 0;
    else
      m_reachable.store(0);
  }
  if (changed) m_host->OnBecameReachable();
}

BOOL CReachabilityThread::Attempt(SOCKET s, WSAEVENT connected, const std::string& target, USHORT port) {
  const WSAEVENT waits[3] = {connected, m_hCancel, m_hStop};
  // Cancel and stop are checked with a zero wait: if either is already set, no connect is started.
  if (WSAWaitForMultipleEvents(2, waits + 1, FALSE, 0, FALSE) != WSA_WAIT_TIMEOUT) return FALSE;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = inet_addr(target.c_str());
  peer.sin_port = htons(port);
  if (connect(s, (const sockaddr*)&peer, sizeof peer) == 0) return TRUE;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return FALSE;
  // Only the connect event signalled first counts; a cancel, a stop or the timeout each give
  // FALSE.
  if (WSAWaitForMultipleEvents(3, waits, FALSE, kConnectTimeoutMs, FALSE) != WSA_WAIT_EVENT_0) return FALSE;
  WSANETWORKEVENTS events{};
  if (WSAEnumNetworkEvents(s, connected, &events) != 0) return FALSE;
  // A nonzero FD_CONNECT error code means the connection was refused or could not be reached.
  return (events.lNetworkEvents & FD_CONNECT) && events.iErrorCode[FD_CONNECT_BIT] == 0;
}

void CReachabilityThread::CloseProbe(SOCKET s) {
  // A failed close is only counted.
  if (closesocket(s) != 0) ++m_closeFailures;
}
