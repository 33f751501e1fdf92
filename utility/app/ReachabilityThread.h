// The Internet reachability thread: probes, from the adapter's own address, TCP port 53 of
// public name servers, and reports the change from not reachable to reachable.
//
// Three threads touch its state: the UI thread (status refresh, ResetIpState, the tray
// command), this thread, and the notice threads. The flags are atomics; the IP text is
// copied under a lock; the probe socket is created, used and closed by this thread alone.
// Cancelling a probe (CancelProbe) only signals: the connect waits on the socket's event
// beside a cancel event and the stop event, so a cancel or a stop ends it at once and the
// socket is closed exactly once, by its own thread. Stop joins the thread, so the owner can
// be destroyed (and Winsock cleaned up) afterwards.
//
//   idle --check-now event, or 60 s--> cycle: skip (a wizard open, check off, no address:
//     reachable 0) | socket, bind to the address, interface option on NT 5.0 and NT x.1/x.2,
//     two attempts at random targets --first success--> reachable 1 (a change: OnBecameReachable)
//     | both failed --> reachable 0 --> idle ...    stop event (any time) --> thread ends
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/sync.h"
#include "platform/winsock/winsock2.h"

// What the thread needs from its owner (the main dialog). Called on the reachability thread.
class IReachabilityHost {
 public:
  virtual ~IReachabilityHost() = default;
  // The setup wizard or the connection wizard is open: probes wait until it closes.
  virtual BOOL IsWizardOpen() = 0;
  // The OS kind of the adapter manager (2 and 4 set the interface option).
  virtual int GetOsKind() = 0;
  // The probes became successful: the owner posts the label, the sound and the notice to
  // its UI thread. The reachable flag is already set.
  virtual void OnBecameReachable() = 0;
};

class CReachabilityThread {
 public:
  static constexpr int kTargetCount = 15;
  static constexpr USHORT kProbePort = 53;
  static constexpr DWORD kIdleWaitMs = 60000;
  // A connect nobody answers counts as failed after this, as a blocking connect would.
  static constexpr DWORD kConnectTimeoutMs = 21000;

  explicit CReachabilityThread(IReachabilityHost* host);
  ~CReachabilityThread();  // stops and joins
  CReachabilityThread(const CReachabilityThread&) = delete;
  CReachabilityThread& operator=(const CReachabilityThread&) = delete;

  // Starts the thread (once); FALSE when it could not be started.
  BOOL Start();
  // Ends the thread: ends a connect in progress and the idle wait, then joins. Idempotent.
  void Stop();
  // The stop event, set by Stop: the notice threads cut their waits on it.
  HANDLE StopEvent() const { return m_hStop; }

  // Asks for a probe cycle now (the check-now event).
  void RequestCheck();
  HANDLE CheckNowEvent() const { return m_hCheckNow; }
  // The adapter's address as dotted text ("0.0.0.0" when none).
  void SetIpText(const std::string& ip);
  std::string GetIpText() const;
  // Ends a probe in progress (without touching its socket) and drops its result.
  void CancelProbe();

  LONG IsReachable() const { return m_reachable.load(); }
  void SetReachable(LONG on) { m_reachable.store(on ? 1 : 0); }
  LONG IsCheckEnabled() const { return m_checkEnabled.load(); }
  void SetCheckEnabled(LONG on) { m_checkEnabled.store(on ? 1 : 0); }

  // The fifteen targets, dotted, and their port (tests point them at loopback listeners).
  void SetTargets(const std::vector<std::string>& targets, USHORT port);
  // How long the thread waits between cycles when nobody asks (tests: INFINITE, so that a
  // virtual clock moves only by what the test and the notice do).
  void SetIdleWaitMs(DWORD ms) { m_idleWaitMs.store(ms); }
  // Finished probe cycles, and probe sockets whose close failed (each is closed once).
  LONG CycleCount() const { return m_cycles.load(); }
  LONG CloseFailures() const { return m_closeFailures.load(); }

 private:
  static DWORD WINAPI ThreadProc(LPVOID self);
  void Run();
  void ProbeCycle();
  // One connect attempt: TRUE when it connected. Waits on the socket, the cancel and the stop.
  BOOL Attempt(SOCKET s, WSAEVENT connected, const std::string& target, USHORT port);
  void CloseProbe(SOCKET s);

  IReachabilityHost* m_host;
  HANDLE m_hThread = nullptr;
  WSAEVENT m_hStop;    // manual reset: once set, stays set
  HANDLE m_hCheckNow;  // auto reset
  WSAEVENT m_hCancel;  // manual reset: set by CancelProbe, reset when a cycle starts
  std::atomic<LONG> m_reachable{0};
  std::atomic<LONG> m_checkEnabled{0};
  std::atomic<DWORD> m_idleWaitMs{kIdleWaitMs};
  std::atomic<LONG> m_cycles{0};
  std::atomic<LONG> m_closeFailures{0};

  mutable std::mutex m_lock;  // guards the fields below
  std::string m_ip = "0.0.0.0";
  std::vector<std::string> m_targets;
  USHORT m_port = kProbePort;
  // Raised by every CancelProbe: a cycle that began under an older value drops its result.
  unsigned m_cancelGeneration = 0;
  bool m_stopping = false;
};

// The public name servers the probes connect to.
extern const char* const kProbeTargets[CReachabilityThread::kTargetCount];
