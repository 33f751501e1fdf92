// The command server's thread, its listening and serving loops, the peer check and the
// pushes. The state machine is drawn in CommandServer.h.
#include "service/CommandServer.h"

#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/base/securezero.h"
#include "platform/base/text.h"
#include "platform/machine/change_stamp.h"
#include "service/ServiceLock.h"

namespace {

constexpr DWORD kEventWaitMs = 5000;
constexpr int kBindRetries = 5;             // for errors that are neither "port taken" nor fatal
constexpr int kSendStallLimit = 10;         // seconds without progress before a send gives up
constexpr DWORD kArrivalPushDelayMs = 500;  // lets the client settle before the first push
constexpr int kReceiveBufferSize = kCommandMaxRequest;
constexpr int kSendBufferSize = 0;

CCommandServer::PFN_DEVICE_CALLBACK_HOOK g_deviceCallbackHook = nullptr;

bool NamesOverlap(const char* a, const char* b) {
  if (!*a || !*b) return false;
  return StrStrIA(a, b) != nullptr || StrStrIA(b, a) != nullptr;
}

}  // namespace

void CCommandServer::SetDeviceCallbackHook(PFN_DEVICE_CALLBACK_HOOK hook) { g_deviceCallbackHook = hook; }

CCommandServer::CCommandServer(const CRequestTable& table)
    : m_hStopEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_hWakeEvent(WSA_INVALID_EVENT),
      m_socket(INVALID_SOCKET),
      m_client(INVALID_SOCKET),
      m_hThread(nullptr),
      m_dwThreadId(0),
      m_port(0),
      m_started(FALSE),
      m_winsockReady(FALSE),
      m_startError(0),
      m_connected(FALSE),
      m_stopRequested(false),
      m_clientBroken(false),
      m_dispatcher(table),
      m_recvBuffer(kReceiveBufferSize) {
  m_szDeviceName[0] = 0;
  memset(&m_wsaData, 0, sizeof(m_wsaData));
  m_winsockReady = WSAStartup(MAKEWORD(2, 2), &m_wsaData) == 0;
  // A Winsock event, so that waking the thread also ends its wait on the sockets.
  if (m_winsockReady) m_hWakeEvent = WSACreateEvent();
  m_winsockReady = m_winsockReady && m_hStopEvent && m_hWakeEvent != WSA_INVALID_EVENT;
  if (m_winsockReady && g_deviceCallbackHook) g_deviceCallbackHook(this, TRUE);
}

CCommandServer::~CCommandServer() {
  Stop();
  WritePortFile(0);
  if (m_winsockReady && g_deviceCallbackHook) g_deviceCallbackHook(this, FALSE);
  if (m_hStopEvent) CloseHandle(m_hStopEvent);
  if (m_hWakeEvent != WSA_INVALID_EVENT) WSACloseEvent(m_hWakeEvent);
  if (m_winsockReady) WSACleanup();
}

void CCommandServer::SetDeviceName(LPCSTR name) { SafeCopy(m_szDeviceName, sizeof(m_szDeviceName), name ? name : ""); }

std::string CCommandServer::DeviceName() const {
  CServiceLockGuard lock;
  return m_szDeviceName;
}

BOOL CCommandServer::WritePortFile(DWORD port) { return WritePortFileTo(m_settings, port); }

// ---- starting and stopping ----------------------------------------------------------------
BOOL CCommandServer::Start(DWORD port) {
  if (m_started) return TRUE;
  m_settings = ReadServerSettings();  // also where a failed start's port file goes
  m_startError = 0;
  if (!m_winsockReady) {
    m_startError = WSANOTINITIALISED;
    return FALSE;
  }
  m_port = port;
  if (!OpenListener()) return FALSE;
  m_stopRequested = false;
  WSAResetEvent(m_hWakeEvent);
  ResetEvent(m_hStopEvent);
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_dwThreadId);
  if (!m_hThread) {
    m_startError = GetLastError();
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    return FALSE;
  }
  ResumeThread(m_hThread);
  m_started = TRUE;
  return TRUE;
}

BOOL CCommandServer::Stop() {
  if (!m_started) return TRUE;
  m_stopRequested = true;
  WSASetEvent(m_hWakeEvent);
  // Every wait of the thread is bounded, so joining always ends.
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  if (m_socket != INVALID_SOCKET) {
    shutdown(m_socket, SD_BOTH);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  m_started = FALSE;
  return TRUE;
}

// A TCP socket listening on 127.0.0.1 at the first free port from m_port on, announced in
// the port file.
BOOL CCommandServer::OpenListener() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    m_startError = WSAGetLastError();
    return FALSE;
  }
  int retries = 0;
  for (;;) {
    if (m_port > 65535) {
      m_startError = WSAEINVAL;
      break;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((USHORT)m_port);
    if (bind(s, (sockaddr*)&a, sizeof(a)) == 0) {
      // Listening before the port is announced: a client that reads the file at once
      // finds the server there.
      if (listen(s, 1) != 0) {
        m_startError = WSAGetLastError();
        break;
      }
      if (!WritePortFile(m_port)) {
        m_startError = ERROR_PATH_NOT_FOUND;  // the only refusal: no usable port folder
        break;
      }
      setsockopt(s, SOL_SOCKET, SO_RCVBUF, (const char*)&kReceiveBufferSize, sizeof(int));
      setsockopt(s, SOL_SOCKET, SO_SNDBUF, (const char*)&kSendBufferSize, sizeof(int));
      m_socket = s;
      return TRUE;
    }
    int err = WSAGetLastError();
    m_startError = (DWORD)err;
    if (err == WSAEADDRINUSE || err == WSAEINVAL) {
      if (m_port >= 65535) break;  // the search ends at the last port
      ++m_port;
    } else if (err == WSAENETDOWN || err == WSAENOBUFS || ++retries > kBindRetries) {
      break;
    }
  }
  closesocket(s);
  return FALSE;
}

// ---- the thread ---------------------------------------------------------------------------
DWORD WINAPI CCommandServer::ThreadProc(LPVOID self) {
  static_cast<CCommandServer*>(self)->ThreadMain();
  return 0;
}

DWORD CCommandServer::WaitForEvent(WSAEVENT event) {
  WSAEVENT events[2] = {event, m_hWakeEvent};
  return WSAWaitForMultipleEvents(2, events, FALSE, kEventWaitMs, FALSE);
}

void CCommandServer::ThreadMain() {
  WSAEVENT event = WSACreateEvent();
  while (event != WSA_INVALID_EVENT && !m_stopRequested) {
    if (m_socket == INVALID_SOCKET && !OpenListener()) {
      // Every port taken or the port file refused: try again later.
      WaitForSingleObject(m_hWakeEvent, kEventWaitMs);
      continue;
    }
    if (WSAEventSelect(m_socket, event, FD_ACCEPT | FD_READ | FD_CLOSE) != 0) break;
    SOCKET client = AcceptClient(event);
    if (client == INVALID_SOCKET) break;
    if (!ServeClient(client, event)) break;
  }
  if (m_socket != INVALID_SOCKET) {
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  if (event != WSA_INVALID_EVENT) WSACloseEvent(event);
  if (m_stopRequested) SetEvent(m_hStopEvent);
}

bool CCommandServer::PeerAllowed(SOCKET client) const {
  sockaddr_in peer{};
  int len = sizeof(peer);
  if (getpeername(client, (sockaddr*)&peer, &len) != 0) return false;
  if ((ntohl(peer.sin_addr.s_addr) >> 24) != 127) return false;
  uint32_t uid;
  if (!sim::WinsockPeerOwnerUid(client, &uid)) return false;
  if (uid == 0 || uid == sim::WinsockProcessUid()) return true;
  for (uint32_t allowed : m_settings.allowedUids)
    if (uid == allowed) return true;
  return false;
}

// Waits for a client the peer check allows; INVALID_SOCKET when the thread should end.
SOCKET CCommandServer::AcceptClient(WSAEVENT event) {
  while (!m_stopRequested) {
    DWORD r = WaitForEvent(event);
    if (m_stopRequested) break;
    if (r != WSA_WAIT_EVENT_0) continue;
    WSANETWORKEVENTS ne;
    if (WSAEnumNetworkEvents(m_socket, event, &ne) != 0) break;
    if (!(ne.lNetworkEvents & FD_ACCEPT) || ne.iErrorCode[FD_ACCEPT_BIT] == WSAENETDOWN) continue;
    SOCKET client = accept(m_socket, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    if (!PeerAllowed(client)) {
      closesocket(client);
      continue;
    }
    // One client at a time: nothing listens while it is served.
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    return client;
  }
  return INVALID_SOCKET;
}

// Serves one client until it leaves or the server stops; false when the thread should end.
bool CCommandServer::ServeClient(SOCKET client, WSAEVENT event) {
  m_reader.Reset();
  m_clientBroken = false;
  {
    CServiceLockGuard lock;
    m_client = client;
    m_connected = TRUE;
    if (m_szDeviceName[0]) {
      char name[MAX_PATH];
      SafeCopy(name, sizeof(name), m_szDeviceName);
      PushDeviceEvent(ZMT_DEVICE_ARRIVAL, name, this);
    }
  }
  bool open = true, keepRunning = true;
  while (open && !m_stopRequested && !m_clientBroken) {
    DWORD r = WaitForEvent(event);
    if (r != WSA_WAIT_EVENT_0) continue;
    WSANETWORKEVENTS ne;
    if (WSAEnumNetworkEvents(client, event, &ne) != 0) {
      keepRunning = false;
      break;
    }
    if (ne.lNetworkEvents & FD_CLOSE) {
      // The requests that came before the close are still answered.
      while (ReadRequests(client)) {}
      open = false;
    } else if (ne.lNetworkEvents & FD_READ) {
      open = ReadRequests(client);
    }
  }
  {
    // Cleared before the close, under the lock, so no push is sent on a closed socket.
    CServiceLockGuard lock;
    m_connected = FALSE;
    closesocket(client);
    m_client = INVALID_SOCKET;
  }
  m_reader.Reset();
  // A broken push woke us; a stop request keeps the event set for the loops above.
  if (!m_stopRequested) WSAResetEvent(m_hWakeEvent);
  return keepRunning;
}

// Reads what has arrived and answers every whole request in it; false once the client has
// closed (a receive of 0 bytes or a failed one).
bool CCommandServer::ReadRequests(SOCKET client) {
  for (;;) {
    int n = recv(client, (char*)m_recvBuffer.data(), (int)m_recvBuffer.size(), 0);
    if (n == 0) return false;
    if (n < 0) return WSAGetLastError() == WSAEWOULDBLOCK;
    bool more = n == (int)m_recvBuffer.size();  // a short read took all there was
    m_reader.Append(m_recvBuffer.data(), (size_t)n);
    SecureZeroMemory(m_recvBuffer.data(), (size_t)n);  // requests carry secrets
    const BYTE* frame;
    size_t length;
    while (m_reader.Next(&frame, &length)) {
      CServiceLockGuard lock;
      sim::CMachineRequestScope request;  // one look for other processes' commits, if it reads the machine
      const BYTE* reply;
      size_t replyLength = m_dispatcher.Dispatch(frame, length, &reply);
      m_reader.WipeConsumed();
      bool sent = !replyLength || SendWhole(client, reply, replyLength);
      m_dispatcher.WipeReply(replyLength);
      if (!sent) return false;
    }
    // Whatever arrives later is reported again: the receive re-armed FD_READ.
    if (!more) return true;
  }
}

// Sends every byte, waiting while the peer's window is full; false when the socket failed or
// made no progress for kSendStallLimit seconds, which leaves the stream cut mid-frame.
bool CCommandServer::SendWhole(SOCKET s, const BYTE* data, size_t length) {
  int stalls = 0;
  while (length > 0) {
    int n = send(s, (const char*)data, (int)length, 0);
    if (n > 0) {
      data += n;
      length -= (size_t)n;
      stalls = 0;
      continue;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (++stalls > kSendStallLimit) return false;
    WSAPOLLFD p{s, POLLWRNORM, 0};
    WSAPoll(&p, 1, 1000);
  }
  return true;
}

// ---- pushes -------------------------------------------------------------------------------
BOOL CCommandServer::PushDeviceEvent(DWORD event, LPCSTR deviceName, void* context) {
  CCommandServer* self = static_cast<CCommandServer*>(context);
  if (!self) return TRUE;
  const char* name = deviceName ? deviceName : "";
  if (event == ZMT_DEVICE_ARRIVAL) {
    self->SetDeviceName(name);
    Sleep(kArrivalPushDelayMs);
  } else if (event == ZMT_DEVICE_REMOVAL) {
    // The stored name may be the bare connection id or the library's longer device name.
    if (NamesOverlap(self->m_szDeviceName, name)) self->m_szDeviceName[0] = 0;
  } else {
    return TRUE;
  }
  if (!self->m_connected) return TRUE;
  std::vector<BYTE> frame = BuildPushFrame(event, name);
  if (!self->SendWhole(self->m_client, frame.data(), frame.size())) {
    // The stream is cut mid-frame: the server thread drops this client.
    self->m_clientBroken = true;
    WSASetEvent(self->m_hWakeEvent);
  }
  return TRUE;
}
