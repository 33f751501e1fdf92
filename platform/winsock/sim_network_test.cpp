// Sockets bound to a simulated adapter's address: the simulated network decides where they
// get to, and nothing leaves the host from such an address.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/drivers/test_rig.h"
#include "platform/winsock/winsock2.h"

using namespace sim;

namespace {

sockaddr_in Addr(const char* ip, USHORT port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr(ip);
  a.sin_port = htons(port);
  return a;
}

class SimNetworkTest : public CDriverRig {
 protected:
  void SetUp() override {
    CDriverRig::SetUp();
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  }
  void TearDown() override {
    for (SOCKET s : m_sockets) closesocket(s);
    EXPECT_EQ(0u, WinsockOpenSocketCount());
    WSACleanup();
  }

  // Joins a network of the rig and answers the address the adapter got.
  std::string Join(const char* ssid) {
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetSsid(ssid));
    Wait(kAssociateDelayMs + 1);
    AdapterModel m = Model();
    EXPECT_EQ(AssocState::Connected, m.state) << m.failure;
    return m.ip;
  }
  void SetInternet(const char* ssid, bool on) {
    RadioNetwork n;
    ASSERT_TRUE(RadioFind(ssid, &n));
    n.internet = on;
    ASSERT_TRUE(RadioUpdate(ssid, n));
  }
  SOCKET Tcp() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, s);
    m_sockets.push_back(s);
    return s;
  }
  SOCKET BoundTo(const std::string& ip) {
    SOCKET s = Tcp();
    sockaddr_in a = Addr(ip.c_str(), 0);
    EXPECT_EQ(0, bind(s, (sockaddr*)&a, sizeof a)) << WSAGetLastError();
    return s;
  }
  // connect's result: 0 or the Winsock error.
  int ConnectTo(SOCKET s, const char* ip, USHORT port) {
    sockaddr_in a = Addr(ip, port);
    return connect(s, (sockaddr*)&a, sizeof a) == 0 ? 0 : WSAGetLastError();
  }
  SOCKET Listener(USHORT* port, int backlog = 4) {
    SOCKET l = BoundTo("127.0.0.1");
    EXPECT_EQ(0, listen(l, backlog));
    sockaddr_in a{};
    int len = sizeof a;
    EXPECT_EQ(0, getsockname(l, (sockaddr*)&a, &len));
    *port = ntohs(a.sin_port);
    return l;
  }
  // Connections the listener has waiting (it never blocks).
  int Pending(SOCKET l) {
    WSAPOLLFD p{l, POLLRDNORM, 0};
    return WSAPoll(&p, 1, 200) > 0 && (p.revents & POLLRDNORM) ? 1 : 0;
  }
  int SetInterfaceOption(SOCKET s, const std::string& ip) {
    ULONG a = inet_addr(ip.c_str());
    return setsockopt(s, IPPROTO_IP, IP_HDRINCL, (const char*)&a, sizeof a) == 0 ? 0 : WSAGetLastError();
  }
  std::vector<SOCKET> m_sockets;
};

}  // namespace

TEST_F(SimNetworkTest, PublicPeersAnswerOnlyThroughANetworkThatReachesTheInternet) {
  std::string ip = Join("Harbour Cafe");
  ASSERT_FALSE(ip.empty());

  SOCKET s = BoundTo(ip);
  sockaddr_in name{};
  int len = sizeof name;
  ASSERT_EQ(0, getsockname(s, (sockaddr*)&name, &len));
  EXPECT_EQ(inet_addr(ip.c_str()), name.sin_addr.s_addr);
  EXPECT_NE(0, name.sin_port);
  EXPECT_EQ(0, SetInterfaceOption(s, ip));
  EXPECT_EQ(0, ConnectTo(s, "8.8.4.4", 53));
  len = sizeof name;
  ASSERT_EQ(0, getpeername(s, (sockaddr*)&name, &len));
  EXPECT_EQ(inet_addr("8.8.4.4"), name.sin_addr.s_addr);
  EXPECT_EQ(htons(53), name.sin_port);
  // Nothing here serves the name: the peer hangs up at once.
  char buf[4];
  EXPECT_EQ(0, recv(s, buf, sizeof buf, 0));
  EXPECT_EQ(WSAEISCONN, ConnectTo(s, "8.8.4.4", 53));

  SetInternet("Harbour Cafe", false);
  SOCKET t = BoundTo(ip);
  EXPECT_EQ(0, SetInterfaceOption(t, ip));  // the adapter is still there
  EXPECT_EQ(WSAENETUNREACH, ConnectTo(t, "8.8.4.4", 53));
}

TEST_F(SimNetworkTest, LoopbackListenersStandInForPublicServersUnderTheSameRule) {
  USHORT port;
  SOCKET l = Listener(&port);
  std::string ip = Join("Harbour Cafe");

  SetInternet("Harbour Cafe", false);
  EXPECT_EQ(WSAENETUNREACH, ConnectTo(BoundTo(ip), "127.0.0.1", port));
  EXPECT_EQ(0, Pending(l));

  SetInternet("Harbour Cafe", true);
  SOCKET s = BoundTo(ip);
  EXPECT_EQ(0, ConnectTo(s, "127.0.0.1", port));
  sockaddr_in peer{};
  int len = sizeof peer;
  SOCKET a = accept(l, (sockaddr*)&peer, &len);
  ASSERT_NE(INVALID_SOCKET, a);
  m_sockets.push_back(a);
  // The host connection comes from loopback, never from the adapter's address.
  EXPECT_EQ(htonl(INADDR_LOOPBACK), peer.sin_addr.s_addr);
  EXPECT_EQ(2, send(s, "ok", 2, 0));
  char buf[4] = {};
  EXPECT_EQ(2, recv(a, buf, sizeof buf, 0));
}

TEST_F(SimNetworkTest, AnAddressNoPresentAdapterHoldsCannotBeUsed) {
  // In the simulated ranges but held by nobody: refused, and never tried on the host.
  for (const char* ip : {"192.168.77.77", "169.254.3.4"}) {
    SOCKET s = Tcp();
    sockaddr_in a = Addr(ip, 0);
    EXPECT_EQ(SOCKET_ERROR, bind(s, (sockaddr*)&a, sizeof a)) << ip;
    EXPECT_EQ(WSAEADDRNOTAVAIL, WSAGetLastError()) << ip;
  }
  // The option needs a socket bound to an adapter.
  EXPECT_EQ(WSAENOPROTOOPT, SetInterfaceOption(Tcp(), "127.0.0.1"));
  EXPECT_EQ(WSAENOPROTOOPT, SetInterfaceOption(BoundTo("127.0.0.1"), "127.0.0.1"));

  std::string ip = Join("Harbour Cafe");
  SOCKET s = BoundTo(ip);
  EXPECT_EQ(WSAEOPNOTSUPP, listen(s, 1) == 0 ? 0 : WSAGetLastError());
  ASSERT_TRUE(DeviceSetPresent(kRigId, false));
  EXPECT_EQ(WSAEADDRNOTAVAIL, SetInterfaceOption(s, ip));
  EXPECT_EQ(WSAEADDRNOTAVAIL, ConnectTo(s, "8.8.8.8", 53));
}

TEST_F(SimNetworkTest, AnAdHocNetworkReachesNoFurtherThanItself) {
  RadioNetwork n = TestNetwork("Picnic", 0, NetSecurity::Open, "", 10, -60);
  n.adhoc = true;
  ASSERT_TRUE(RadioAdd(n));
  ASSERT_TRUE(RadioFind("Picnic", &n));
  EXPECT_FALSE(n.internet);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_INFRASTRUCTURE_MODE, Ndis802_11IBSS));
  std::string ip = Join("Picnic");
  EXPECT_EQ(0u, ip.find("169.254."));
  EXPECT_EQ(WSAENETUNREACH, ConnectTo(BoundTo(ip), "8.8.8.8", 53));
}

// The probe's way of connecting: event-selected, so that it can wait on its own cancel event
// beside the socket's. An answered connect reports FD_CONNECT; one the peer never answers
// stays pending until the caller gives up.
TEST_F(SimNetworkTest, AnEventSelectedConnectReportsOrStaysPending) {
  USHORT port, busyPort;
  SOCKET l = Listener(&port);
  SOCKET busy = Listener(&busyPort, 1);
  // Fill the busy listener's queue: later connection requests go unanswered.
  for (int i = 0; i < 3; ++i) {
    SOCKET f = Tcp();
    ULONG on = 1;
    ioctlsocket(f, FIONBIO, &on);
    ConnectTo(f, "127.0.0.1", busyPort);
  }
  std::string ip = Join("Harbour Cafe");
  // Real time from here: on a virtual clock an unsatisfied wait ends after a short real moment,
  // which a loaded machine may need for the loopback answer.
  SetMachineClock(nullptr);
  struct Case {
    USHORT port;
    bool answered;
  } cases[] = {{port, true}, {busyPort, false}};
  for (const Case& c : cases) {
    SOCKET s = BoundTo(ip);
    WSAEVENT ev = WSACreateEvent();
    ASSERT_EQ(0, WSAEventSelect(s, ev, FD_CONNECT));
    EXPECT_EQ(WSAEWOULDBLOCK, ConnectTo(s, "127.0.0.1", c.port));
    DWORD r = WSAWaitForMultipleEvents(1, &ev, FALSE, c.answered ? 10000 : 300, FALSE);
    if (c.answered) {
      ASSERT_EQ(WSA_WAIT_EVENT_0, r);
      WSANETWORKEVENTS ne{};
      ASSERT_EQ(0, WSAEnumNetworkEvents(s, ev, &ne));
      EXPECT_EQ(FD_CONNECT, ne.lNetworkEvents & FD_CONNECT);
      EXPECT_EQ(0, ne.iErrorCode[FD_CONNECT_BIT]);
    } else {
      EXPECT_EQ(WSA_WAIT_TIMEOUT, r);
    }
    WSACloseEvent(ev);
  }
  (void)l;
  (void)busy;
}
