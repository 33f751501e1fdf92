// Round trips of the command server against a bare loopback echo server that speaks the
// same framing, in one run: the difference is what the event loop, the dispatcher, the
// request table and the service lock cost on top of the transport.
//
// The service's handlers are plugged in elsewhere; here code 3 answers the version text and
// code 91 a 2868-byte profile record, as their handlers will, so reply sizes are realistic.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/machine/machine.h"
#include "service/CommandServer.h"
#include "service/tests/CommandClient.h"

namespace {

DWORD VersionStandIn(CRequestCall& call) {
  call.OutText(1, "5.01.1.00");
  return 0;
}
DWORD ReadProfileStandIn(CRequestCall& call) {
  memset(call.Out(1, 2868), 0x11, 2868);
  return 0;
}

const CRequestTable& BenchTable() {
  static CRequestTable t = [] {
    CRequestTable rows = ZmtRequestTable();
    rows[3].pfnHandler = VersionStandIn;
    rows[91].pfnHandler = ReadProfileStandIn;
    return rows;
  }();
  return t;
}

// Blocking accept, then every whole frame is sent straight back.
class CBareEchoServer {
 public:
  CBareEchoServer() {
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, (sockaddr*)&a, sizeof(a));
    listen(m_listen, 1);
    int len = sizeof(a);
    getsockname(m_listen, (sockaddr*)&a, &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
  }
  ~CBareEchoServer() {
    m_thread.join();
    closesocket(m_listen);
  }
  DWORD Port() const { return m_port; }

 private:
  void Run() {
    SOCKET c = accept(m_listen, nullptr, nullptr);
    int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof(one));
    CFrameReader reader;
    std::vector<BYTE> buf(kCommandMaxRequest);
    for (;;) {
      int n = recv(c, (char*)buf.data(), (int)buf.size(), 0);
      if (n <= 0) break;
      reader.Append(buf.data(), (size_t)n);
      const BYTE* f;
      size_t len;
      while (reader.Next(&f, &len)) send(c, (const char*)f, (int)len, 0);
    }
    closesocket(c);
  }
  SOCKET m_listen;
  DWORD m_port = 0;
  std::thread m_thread;
};

void RoundTrips(benchmark::State& state, CCommandClient& client, DWORD code, std::vector<std::string> blocks) {
  CReceivedFrame reply;
  for (auto _ : state) {
    if (!client.Call(code, blocks, &reply)) {
      state.SkipWithError("no reply");
      break;
    }
    benchmark::DoNotOptimize(reply.raw.data());
  }
}

void BM_BareEcho(benchmark::State& state) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  {
    CBareEchoServer echo;
    CCommandClient client;
    client.Connect(echo.Port());
    // The same bytes come back as the server's code 3 reply would carry.
    RoundTrips(state, client, 3, {WordBlock(0), std::string("5.01.1.00", 10)});
  }
  WSACleanup();
}

void BM_Server(benchmark::State& state, DWORD code, std::vector<std::string> blocks) {
  sim::CScopedTestMachine machine;  // no product key: the server listens and writes no port file
  CCommandServer server(BenchTable());
  if (!server.Start(ZMT_FIRST_PORT)) {
    state.SkipWithError("server did not start");
    return;
  }
  CCommandClient client;
  client.Connect(server.Port());
  RoundTrips(state, client, code, blocks);
}

void BM_ServerCode3(benchmark::State& state) { BM_Server(state, 3, {}); }
void BM_ServerCode91(benchmark::State& state) { BM_Server(state, 91, {std::string("Default", 8)}); }

BENCHMARK(BM_BareEcho)->UseRealTime();
BENCHMARK(BM_ServerCode3)->UseRealTime();
BENCHMARK(BM_ServerCode91)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
