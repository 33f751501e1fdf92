// CCommandServer: the service's single-client TCP server on 127.0.0.1.
//
// One thread runs the whole life of the server; it never starts a replacement of itself:
//
//   created --Start--> listening --accept, peer allowed--> serving --client closes--> listening
//      ^                   |  (the listening socket is closed         (a new listening socket
//      |                   |   while a client is served, so a          on the same port; the
//      +------Stop---------+   second client is refused)               port file is rewritten)
//
//   Start        binds 127.0.0.1 from the given port upward, writes the port file, starts
//                the thread (ThreadMain);
//   AcceptClient waits for a connection; peers that are not loopback or whose socket owner
//                is not root, the service's user or a listed user are closed at once;
//   ServeClient  pushes the arrival of the stored device, then reads requests from the
//                stream, dispatches them and sends each reply whole;
//   Stop         (also from the destructor) wakes the thread and joins it. Once Stop was
//                called the thread never listens again.
//
// Requests, replies and pushes run under the service lock (ServiceLock.h); callers of
// PushDeviceEvent hold it, as the library's device callbacks and the host's stop-time push do.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "platform/winsock/winsock2.h"
#include "service/CommandDispatcher.h"
#include "service/CommandFrame.h"
#include "service/ServerSettings.h"

#define ZMT_FIRST_PORT 26100
#define ZMT_DEVICE_ARRIVAL 0x8000
#define ZMT_DEVICE_REMOVAL 0x8004

class CCommandServer {
 public:
  explicit CCommandServer(const CRequestTable& table);
  ~CCommandServer();

  // 1 on success (or when already started), 0 on failure; nothing listens after a failure.
  BOOL Start(DWORD port);
  // Stops and joins the server thread and closes the sockets. Returns 1.
  BOOL Stop();

  // Records an arrival's name (then waits 500 ms) or clears the stored name on a matching
  // removal, and pushes the event to the connected client. The caller holds the service
  // lock. Its shape is the library's device callback's; returns 1.
  static BOOL PushDeviceEvent(DWORD event, LPCSTR deviceName, void* server);

  // Writes the port into the port file (see WritePortFileTo). Settings are those of Start.
  BOOL WritePortFile(DWORD port);

  // The host stores the engine's current adapter before Start, so the first client hears of
  // it. The caller holds the service lock.
  void SetDeviceName(LPCSTR name);
  std::string DeviceName() const;

  DWORD Port() const { return m_port; }
  BOOL IsStarted() const { return m_started; }
  // Why the last Start failed: the Winsock or system error of the step that failed; 0 after
  // a Start that worked.
  DWORD StartError() const { return m_startError; }
  BOOL IsClientConnected() const { return m_connected.load(); }

  // The library's device-callback registration, supplied by the program that links the
  // library: called with TRUE by the constructor and FALSE by the destructor.
  typedef void (*PFN_DEVICE_CALLBACK_HOOK)(CCommandServer* server, BOOL add);
  static void SetDeviceCallbackHook(PFN_DEVICE_CALLBACK_HOOK hook);

  CCommandServer(const CCommandServer&) = delete;
  CCommandServer& operator=(const CCommandServer&) = delete;

 private:
  static DWORD WINAPI ThreadProc(LPVOID self);
  void ThreadMain();
  BOOL OpenListener();
  SOCKET AcceptClient(WSAEVENT event);
  bool ServeClient(SOCKET client, WSAEVENT event);
  bool ReadRequests(SOCKET client);
  bool PeerAllowed(SOCKET client) const;
  bool SendWhole(SOCKET s, const BYTE* data, size_t length);
  // Waits for the socket event or a wake-up; false when the thread should stop.
  DWORD WaitForEvent(WSAEVENT event);

  char m_szDeviceName[MAX_PATH];  // guarded by the service lock
  HANDLE m_hStopEvent;            // signalled when the thread has ended on a stop request
  HANDLE m_hWakeEvent;            // wakes the thread: Stop, or a push that broke the stream
  WSADATA m_wsaData;
  SOCKET m_socket;  // the listening socket while listening
  SOCKET m_client;  // the connected client; guarded by the service lock
  HANDLE m_hThread;
  DWORD m_dwThreadId;
  DWORD m_port;
  BOOL m_started;
  BOOL m_winsockReady;
  DWORD m_startError;
  std::atomic<BOOL> m_connected;
  std::atomic<bool> m_stopRequested;
  std::atomic<bool> m_clientBroken;  // a reply or push could not be sent whole
  CServerSettings m_settings;
  CCommandDispatcher m_dispatcher;
  CFrameReader m_reader;
  std::vector<BYTE> m_recvBuffer;
};
