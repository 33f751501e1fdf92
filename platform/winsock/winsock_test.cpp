// Winsock over host sockets: start-up rules, loopback connections, event selection in the
// order Winsock reports events, error codes, and the socket-owner lookup.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/base/faults.h"
#include "platform/winsock/winsock2.h"

namespace {

class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(MAKEWORD(2, 2), data.wVersion);
  }
  void TearDown() override { WSACleanup(); }

  // A listener on 127.0.0.1 with a kernel-chosen port.
  SOCKET Listener(USHORT* port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, s);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, bind(s, (sockaddr*)&a, sizeof(a)));
    EXPECT_EQ(0, listen(s, 1));
    int len = sizeof(a);
    EXPECT_EQ(0, getsockname(s, (sockaddr*)&a, &len));
    *port = ntohs(a.sin_port);
    return s;
  }

  SOCKET Connect(USHORT port) {
    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(port);
    EXPECT_EQ(0, connect(c, (sockaddr*)&a, sizeof(a))) << WSAGetLastError();
    return c;
  }
};

// Event selection answers the same whichever way the owner waits: polling the sockets itself
// (Winsock events only), or through the monitor (a foreign event among them, or a plain
// kernel-object wait).
enum class WaitKind { kDirect, kWithForeignEvent, kKernelObject };

class WinsockEventTest : public WinsockTest, public ::testing::WithParamInterface<WaitKind> {
 protected:
  void SetUp() override {
    WinsockTest::SetUp();
    m_foreign = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    CloseHandle(m_foreign);
    WinsockTest::TearDown();
  }
  // Waits for the event and returns the recorded events.
  long WaitEvents(SOCKET s, WSAEVENT ev, WSANETWORKEVENTS* ne) {
    HANDLE both[2] = {ev, m_foreign};
    switch (GetParam()) {
      case WaitKind::kDirect: EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &ev, FALSE, 10000, FALSE)); break;
      case WaitKind::kWithForeignEvent:
        EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(2, both, FALSE, 10000, FALSE));
        break;
      case WaitKind::kKernelObject: EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ev, 10000)); break;
    }
    EXPECT_EQ(0, WSAEnumNetworkEvents(s, ev, ne));
    return ne->lNetworkEvents;
  }
  // The event is not set within a short wait of the kind under test.
  bool Quiet(WSAEVENT ev) {
    HANDLE both[2] = {ev, m_foreign};
    switch (GetParam()) {
      case WaitKind::kDirect: return WSAWaitForMultipleEvents(1, &ev, FALSE, 50, FALSE) == WSA_WAIT_TIMEOUT;
      case WaitKind::kWithForeignEvent: return WSAWaitForMultipleEvents(2, both, FALSE, 50, FALSE) == WSA_WAIT_TIMEOUT;
      case WaitKind::kKernelObject: return WaitForSingleObject(ev, 50) == WAIT_TIMEOUT;
    }
    return false;
  }
  HANDLE m_foreign = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Waits, WinsockEventTest,
                         ::testing::Values(WaitKind::kDirect, WaitKind::kWithForeignEvent, WaitKind::kKernelObject));

TEST(WinsockStartup, CallsBeforeStartupFailAndCleanupCounts) {
  EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
  EXPECT_EQ(SOCKET_ERROR, WSACleanup());
  WSADATA data;
  EXPECT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
  EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
  EXPECT_EQ(0, WSACleanup());
}

TEST(WinsockAddresses, DottedTextAndByteOrder) {
  struct Case {
    const char* text;
    ULONG hostOrder;
  } cases[] = {{"127.0.0.1", 0x7f000001},  {"0.0.0.0", 0},         {"255.255.255.254", 0xfffffffe},
               {"256.0.0.1", INADDR_NONE}, {"1.2.3", INADDR_NONE}, {"1.2.3.4x", INADDR_NONE}};
  for (const Case& c : cases) {
    ULONG a = inet_addr(c.text);
    EXPECT_EQ(c.hostOrder, a == INADDR_NONE ? INADDR_NONE : ntohl(a)) << c.text;
  }
  in_addr in;
  in.s_addr = inet_addr("10.1.2.3");
  EXPECT_STREQ("10.1.2.3", inet_ntoa(in));
  EXPECT_EQ(0x3412, htons(0x1234));
}

TEST_F(WinsockTest, LoopbackConnectionCarriesBytesAndNamesBothEnds) {
  USHORT port;
  SOCKET l = Listener(&port);
  SOCKET c = Connect(port);
  sockaddr_in peer{};
  int len = sizeof(peer);
  SOCKET a = accept(l, (sockaddr*)&peer, &len);
  ASSERT_NE(INVALID_SOCKET, a);
  EXPECT_EQ(htonl(INADDR_LOOPBACK), peer.sin_addr.s_addr);

  EXPECT_EQ(5, send(c, "hello", 5, 0));
  char buf[16] = {};
  EXPECT_EQ(5, recv(a, buf, sizeof(buf), 0));
  EXPECT_STREQ("hello", buf);

  sockaddr_in mine{};
  len = sizeof(mine);
  ASSERT_EQ(0, getsockname(c, (sockaddr*)&mine, &len));
  EXPECT_EQ(mine.sin_port, peer.sin_port);
  uint32_t uid = 0;
  ASSERT_TRUE(sim::WinsockPeerOwnerUid(a, &uid));
  EXPECT_EQ(sim::WinsockProcessUid(), uid);

  EXPECT_EQ(0, closesocket(c));
  EXPECT_EQ(0, recv(a, buf, sizeof(buf), 0));  // orderly close reads as 0 bytes
  closesocket(a);
  closesocket(l);
  // A closed SOCKET is gone for good.
  EXPECT_EQ(SOCKET_ERROR, send(c, "x", 1, 0));
  EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST_F(WinsockTest, TakenPortAndInjectedFaultsReportWinsockCodes) {
  USHORT port;
  SOCKET l = Listener(&port);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  EXPECT_EQ(SOCKET_ERROR, bind(s, (sockaddr*)&a, sizeof(a)));
  EXPECT_EQ(WSAEADDRINUSE, WSAGetLastError());
  {
    CScopedFault f("bind", ("127.0.0.1:" + std::to_string(port + 1)).c_str(), 0, WSAENETDOWN);
    a.sin_port = htons(port + 1);
    EXPECT_EQ(SOCKET_ERROR, bind(s, (sockaddr*)&a, sizeof(a)));
    EXPECT_EQ(WSAENETDOWN, WSAGetLastError());
  }
  EXPECT_EQ(SOCKET_ERROR, bind(s, (sockaddr*)&a, 8));
  EXPECT_EQ(WSAEFAULT, WSAGetLastError());
  EXPECT_EQ(SOCKET_ERROR, setsockopt(s, SOL_SOCKET, 0x7777, "1234", 4));
  EXPECT_EQ(WSAENOPROTOOPT, WSAGetLastError());
  int rcv = 65556;
  EXPECT_EQ(0, setsockopt(s, SOL_SOCKET, SO_RCVBUF, (const char*)&rcv, sizeof(rcv)));
  int zero = 0;
  EXPECT_EQ(0, setsockopt(s, SOL_SOCKET, SO_SNDBUF, (const char*)&zero, sizeof(zero)));
  closesocket(s);
  closesocket(l);
}

TEST_P(WinsockEventTest, EventSelectReportsAcceptReadThenClose) {
  USHORT port;
  SOCKET l = Listener(&port);
  WSAEVENT ev = WSACreateEvent();
  ASSERT_EQ(0, WSAEventSelect(l, ev, FD_ACCEPT | FD_READ | FD_CLOSE));
  // Nothing pending: a non-blocking accept would block, and the wait times out.
  EXPECT_EQ(INVALID_SOCKET, accept(l, nullptr, nullptr));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  EXPECT_TRUE(Quiet(ev));

  SOCKET c = Connect(port);
  WSANETWORKEVENTS ne;
  EXPECT_EQ(FD_ACCEPT, WaitEvents(l, ev, &ne));
  SOCKET a = accept(l, nullptr, nullptr);
  ASSERT_NE(INVALID_SOCKET, a);
  closesocket(l);  // the accepted socket keeps the listener's selection

  // Data and then the close: the data is reported first, the close once it has been read.
  ASSERT_EQ(3, send(c, "abc", 3, 0));
  closesocket(c);
  EXPECT_EQ(FD_READ, WaitEvents(a, ev, &ne) & FD_READ);
  char buf[8];
  EXPECT_EQ(3, recv(a, buf, sizeof(buf), 0));
  long seen = 0;
  while (!(seen & FD_CLOSE)) seen |= WaitEvents(a, ev, &ne);
  EXPECT_EQ(0, ne.iErrorCode[FD_CLOSE_BIT]);
  // Reported once: afterwards nothing more is recorded.
  EXPECT_TRUE(Quiet(ev));
  closesocket(a);
  WSACloseEvent(ev);
}

TEST_P(WinsockEventTest, ReadIsRecordedAgainOnlyAfterRecv) {
  USHORT port;
  SOCKET l = Listener(&port);
  SOCKET c = Connect(port);
  SOCKET a = accept(l, nullptr, nullptr);
  WSAEVENT ev = WSACreateEvent();
  ASSERT_EQ(0, WSAEventSelect(a, ev, FD_READ | FD_CLOSE));
  ASSERT_EQ(4, send(c, "abcd", 4, 0));
  WSANETWORKEVENTS ne;
  EXPECT_EQ(FD_READ, WaitEvents(a, ev, &ne));
  // More data without a recv records nothing new.
  ASSERT_EQ(2, send(c, "ef", 2, 0));
  EXPECT_TRUE(Quiet(ev));
  char buf[2];
  EXPECT_EQ(2, recv(a, buf, sizeof(buf), 0));  // a partial read re-arms: data remains
  EXPECT_EQ(FD_READ, WaitEvents(a, ev, &ne));
  char rest[8];
  EXPECT_EQ(4, recv(a, rest, sizeof(rest), 0));
  EXPECT_EQ(SOCKET_ERROR, recv(a, rest, sizeof(rest), 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  ULONG blocking = 0;
  EXPECT_EQ(SOCKET_ERROR, ioctlsocket(a, FIONBIO, &blocking));
  closesocket(c);
  closesocket(a);
  closesocket(l);
  WSACloseEvent(ev);
  EXPECT_EQ(0u, sim::WinsockOpenSocketCount());
}

// A thread's direct waits keep what they poll from one wait to the next: what changed in
// between must still be seen. A socket this thread already polls for another event moves to
// the event waited on (the monitor leaves such a socket alone), and events are closed.
TEST_F(WinsockTest, DirectWaitsSeeSelectionsAndClosesMadeSinceTheLastWait) {
  USHORT port;
  SOCKET l = Listener(&port);
  SOCKET c1 = Connect(port);
  SOCKET a1 = accept(l, nullptr, nullptr);
  SOCKET c2 = Connect(port);
  SOCKET a2 = accept(l, nullptr, nullptr);
  WSAEVENT ev = WSACreateEvent(), other = WSACreateEvent();
  ASSERT_EQ(0, WSAEventSelect(a1, ev, FD_READ));
  ASSERT_EQ(0, WSAEventSelect(a2, other, FD_READ));
  EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &other, FALSE, 20, FALSE));
  EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &ev, FALSE, 20, FALSE));
  ASSERT_EQ(0, WSAEventSelect(a2, ev, FD_READ));
  ASSERT_EQ(1, send(c2, "x", 1, 0));
  EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &ev, FALSE, 5000, FALSE));
  WSANETWORKEVENTS ne;
  ASSERT_EQ(0, WSAEnumNetworkEvents(a2, ev, &ne));
  EXPECT_EQ(FD_READ, ne.lNetworkEvents);

  // Closed either way, a waited-on event fails the next wait at once.
  for (bool byHandle : {false, true}) {
    WSAEVENT doomed = WSACreateEvent();
    EXPECT_EQ(WSA_WAIT_TIMEOUT, WSAWaitForMultipleEvents(1, &doomed, FALSE, 20, FALSE));
    EXPECT_TRUE(byHandle ? CloseHandle(doomed) : WSACloseEvent(doomed));
    EXPECT_EQ(WSA_WAIT_FAILED, WSAWaitForMultipleEvents(1, &doomed, FALSE, 5000, FALSE)) << byHandle;
    EXPECT_EQ(WSA_INVALID_HANDLE, WSAGetLastError()) << byHandle;
    if (byHandle) WSACloseEvent(doomed);  // lets its wake descriptor go
  }
  for (SOCKET s : {c1, a1, c2, a2, l}) closesocket(s);
  WSACloseEvent(ev);
  WSACloseEvent(other);
}

// The owner reads while the monitor looks: data it took from under the monitor's nose must
// never read as the end of the stream. Request and reply in lock step make the next request
// arrive just as the owner's trailing read runs.
TEST_P(WinsockEventTest, CloseIsReportedOnlyAtTheRealEndWhileTheOwnerKeepsReading) {
  USHORT port;
  SOCKET l = Listener(&port);
  SOCKET c = Connect(port);
  SOCKET a = accept(l, nullptr, nullptr);
  WSAEVENT ev = WSACreateEvent();
  ASSERT_EQ(0, WSAEventSelect(a, ev, FD_READ | FD_CLOSE));
  const int kRounds = 3000;
  std::thread client([&] {
    char reply[10];
    for (int i = 0; i < kRounds; ++i) {
      send(c, "0123456789", 10, 0);
      for (int got = 0; got < 10;) {
        int n = recv(c, reply + got, 10 - got, 0);
        if (n <= 0) return;
        got += n;
      }
    }
    closesocket(c);
  });
  long total = 0;
  bool closed = false;
  while (!closed) {
    WSANETWORKEVENTS ne;
    WaitEvents(a, ev, &ne);
    char buf[64];
    int n;
    while ((n = recv(a, buf, sizeof(buf), 0)) > 0) {
      for (long k = total / 10; k < (total + n) / 10; ++k) send(a, "abcdefghij", 10, 0);
      total += n;
    }
    if (ne.lNetworkEvents & FD_CLOSE) {
      EXPECT_EQ(0, n) << "close reported with the stream still open after " << total << " bytes";
      closed = true;
    }
  }
  closesocket(a);  // ends the client if the close came early
  client.join();
  EXPECT_EQ(10L * kRounds, total);
  closesocket(l);
  WSACloseEvent(ev);
}

}  // namespace
