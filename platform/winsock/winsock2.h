// Winsock 2 as the service's command server and the utility's reachability probe call it,
// over the host's BSD sockets.
//
// A socket bound to an address that IP Helper gave a simulated adapter belongs to the
// simulated machine, not the host (sim_network.h): it connects out only while that adapter
// is connected to a network that reaches the Internet, and never from that address on the
// host's network. IP_HDRINCL succeeds on such a socket while its adapter is present (the
// bind already picks the interface) and fails on any other.
//
// SOCKET values are ids from a table of our own (never host descriptors, never reused), so
// a stale SOCKET can never reach a newer connection. Constants keep Windows' values
// (SOL_SOCKET 0xffff, SO_RCVBUF 0x1002, WSAE* 10000+) and are translated at the call.
// Waiting is the WSAEventSelect kind. A Winsock event is an ordinary manual-reset event of
// the kernel-object table; a monitor thread watches the selected sockets and sets it. A
// thread that waits in WSAWaitForMultipleEvents on Winsock events only (and in real time)
// polls their sockets itself instead, and the monitor then leaves those sockets to it until
// a wait of the other kind; so wait on a selected socket's event through
// WSAWaitForMultipleEvents, not WaitForSingleObject, once it has been waited on that way.
//
// select() and fd_set are deliberately absent (WSAPoll serves instead): the host's
// <sys/select.h>, pulled in by the C++ library, owns those names. For the same reason a file that includes
// this header must not include the host's socket headers.
#pragma once
#include "platform/base/sync.h"
#include "platform/base/wintypes.h"
#include "platform/winsock/wsaerror.h"

// ---- start-up -----------------------------------------------------------------------------
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// ---- addresses ----------------------------------------------------------------------------
#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

struct in_addr {
  union {
    struct {
      UCHAR s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      USHORT s_w1, s_w2;
    } S_un_w;
    ULONG S_addr;
  } S_un;
};
#define s_addr S_un.S_addr
typedef in_addr IN_ADDR;

struct sockaddr {
  USHORT sa_family;
  CHAR sa_data[14];
};
typedef sockaddr SOCKADDR;
typedef sockaddr* PSOCKADDR;
typedef sockaddr* LPSOCKADDR;

struct sockaddr_in {
  SHORT sin_family;
  USHORT sin_port;   // network order
  in_addr sin_addr;  // network order
  CHAR sin_zero[8];
};
typedef sockaddr_in SOCKADDR_IN;
typedef sockaddr_in* PSOCKADDR_IN;
typedef sockaddr_in* LPSOCKADDR_IN;
static_assert(sizeof(sockaddr) == 16, "sockaddr is 16 bytes");
static_assert(sizeof(sockaddr_in) == 16, "sockaddr_in is 16 bytes");

#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST ((ULONG)0xffffffff)
#define INADDR_NONE 0xffffffff

USHORT htons(USHORT v);
USHORT ntohs(USHORT v);
ULONG htonl(ULONG v);
ULONG ntohl(ULONG v);
// Dotted text to a network-order address; INADDR_NONE when malformed.
ULONG inet_addr(const char* text);
// Network-order address to dotted text (a per-thread buffer, as Winsock's).
char* inet_ntoa(in_addr address);

// ---- sockets ------------------------------------------------------------------------------
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)
#define SOMAXCONN 0x7fffffff

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr* name, int nameLen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrLen);
int connect(SOCKET s, const sockaddr* name, int nameLen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int shutdown(SOCKET s, int how);
int getpeername(SOCKET s, sockaddr* name, int* nameLen);
int getsockname(SOCKET s, sockaddr* name, int* nameLen);
int setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen);
int getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen);
int ioctlsocket(SOCKET s, long cmd, ULONG* argp);

#define SD_RECEIVE 0x00
#define SD_SEND 0x01
#define SD_BOTH 0x02

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_WAITALL 0x8

#define FIONREAD 0x4004667FL
#define FIONBIO 0x8004667EL

#define SOL_SOCKET 0xffff
#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_EXCLUSIVEADDRUSE ((int)(~SO_REUSEADDR))
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001
// Level IPPROTO_IP, Winsock 2 numbering.
#define IP_OPTIONS 1
#define IP_HDRINCL 2
#define IP_TOS 3
#define IP_TTL 4
#define IP_MULTICAST_IF 9

struct linger {
  USHORT l_onoff;
  USHORT l_linger;
};

// ---- event selection ----------------------------------------------------------------------
typedef HANDLE WSAEVENT;
typedef HANDLE* LPWSAEVENT;
#define WSA_INVALID_EVENT ((WSAEVENT) nullptr)
#define WSA_MAXIMUM_WAIT_EVENTS 64
#define WSA_INFINITE INFINITE
#define WSA_WAIT_EVENT_0 WAIT_OBJECT_0
#define WSA_WAIT_TIMEOUT WAIT_TIMEOUT
#define WSA_WAIT_FAILED WAIT_FAILED
#define WSA_WAIT_IO_COMPLETION 0xC0L

#define FD_READ_BIT 0
#define FD_READ (1 << FD_READ_BIT)
#define FD_WRITE_BIT 1
#define FD_WRITE (1 << FD_WRITE_BIT)
#define FD_OOB_BIT 2
#define FD_OOB (1 << FD_OOB_BIT)
#define FD_ACCEPT_BIT 3
#define FD_ACCEPT (1 << FD_ACCEPT_BIT)
#define FD_CONNECT_BIT 4
#define FD_CONNECT (1 << FD_CONNECT_BIT)
#define FD_CLOSE_BIT 5
#define FD_CLOSE (1 << FD_CLOSE_BIT)
#define FD_MAX_EVENTS 10
#define FD_ALL_EVENTS ((1 << FD_MAX_EVENTS) - 1)

struct WSANETWORKEVENTS {
  long lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];
};
typedef WSANETWORKEVENTS* LPWSANETWORKEVENTS;

WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSASetEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
// Associates the socket with the event for the events in networkEvents (0 cancels) and
// makes the socket non-blocking, as Winsock does.
int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents);
// Reports and clears the socket's recorded events; resets the event when one is given.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents);
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeoutMs, BOOL alertable);

// ---- polling ------------------------------------------------------------------------------
#define POLLRDNORM 0x0100
#define POLLRDBAND 0x0200
#define POLLIN (POLLRDNORM | POLLRDBAND)
#define POLLPRI 0x0400
#define POLLWRNORM 0x0010
#define POLLOUT (POLLWRNORM)
#define POLLWRBAND 0x0020
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004
struct WSAPOLLFD {
  SOCKET fd;
  SHORT events;
  SHORT revents;
};
typedef WSAPOLLFD* LPWSAPOLLFD;
// Waits up to timeoutMs of host time (negative: no limit) for one of the sockets to be ready.
// Returns the number of ready sockets, 0 on time-out, SOCKET_ERROR on failure.
int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeoutMs);

namespace sim {

// The uid owning the peer end of a loopback TCP connection accepted or connected on s, looked
// up in the kernel's socket table by the connection's two ports. False when s is not a
// connected TCP socket, the peer is not on this host or its entry cannot be found.
bool WinsockPeerOwnerUid(SOCKET s, uint32_t* uid);
// The effective uid of this process.
uint32_t WinsockProcessUid();
// A user given by name or as decimal uid text; false when unknown.
bool WinsockLookupUser(const char* nameOrId, uint32_t* uid);
// Sockets in the table (tests check that nothing leaks).
size_t WinsockOpenSocketCount();

}  // namespace sim
