// Round trips of the real service against a bare loopback echo server that speaks the same
// framing, in one run: the difference is what the event loop, the dispatcher, the service
// lock and the handler's own work cost on top of the transport.
//
// The service is the built `zmt`, started by the simulated service manager on a private
// machine seeded by simhost, with a stored WPA2-PSK profile: code 3 (the version), code 91
// (read that profile: its values through the registry) and code 20 (the radio state: a
// driver request). The whole run is pinned to one core, and so are the programs it starts.
//
// The same echo served by a child process is the floor of any service: what crossing into
// another process and back costs on its own.
//
// The profile list as a client walks it (code 78, then code 93 until it fails) at 10, 100
// and 1000 stored profiles, beside as many bare echoes: the walk should grow with the list,
// no faster.
//
// Code 91 after an unrelated write (code 92 storing another profile, not timed) beside code 91
// warm: what a write elsewhere in the registry costs the next read of a profile it did not touch.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/clock.h"
#include "platform/winsock/winsock2.h"
#include "service/CommandFrame.h"
#include "service/testing/ServiceTesting.h"

namespace {

using servicetest::Bytes;
using servicetest::InstallService;
using servicetest::OpenSeededAdapter;
using servicetest::OrchardProfile;
using servicetest::SeedMachine;
using servicetest::Simhost;
using servicetest::WaitForPort;
using wdtest::ShellQuote;

// Blocking accept, then every whole frame is sent straight back.
void ServeEcho(SOCKET listener) {
  SOCKET c = accept(listener, nullptr, nullptr);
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

SOCKET EchoListener(DWORD* port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, (sockaddr*)&a, sizeof(a));
  listen(s, 1);
  int len = sizeof(a);
  getsockname(s, (sockaddr*)&a, &len);
  *port = ntohs(a.sin_port);
  return s;
}

// The echo on a thread of this process.
class CBareEchoServer {
 public:
  CBareEchoServer() : m_listen(EchoListener(&m_port)), m_thread([this] { ServeEcho(m_listen); }) {}
  ~CBareEchoServer() {
    m_thread.join();
    closesocket(m_listen);
  }
  DWORD Port() const { return m_port; }

 private:
  DWORD m_port = 0;
  SOCKET m_listen;
  std::thread m_thread;
};

// The echo in a child process: a round trip then crosses into another process and back,
// as every request to the service does.
class CChildEchoServer {
 public:
  CChildEchoServer() {
    SOCKET listener = EchoListener(&m_port);
    m_pid = fork();
    if (m_pid == 0) {
      ServeEcho(listener);
      _exit(0);
    }
    closesocket(listener);
  }
  ~CChildEchoServer() {
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  DWORD Port() const { return m_pid > 0 ? m_port : 0; }

 private:
  DWORD m_port = 0;
  pid_t m_pid = -1;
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

void BM_BareEchoOtherProcess(benchmark::State& state) {
  CCommandClient client;
  {
    CChildEchoServer echo;
    if (!client.Connect(echo.Port())) return state.SkipWithError("the child echo did not start");
    RoundTrips(state, client, 3, {WordBlock(0), std::string("5.01.1.00", 10)});
    client.Close();  // ends the child
  }
}

// n round trips of the bare echo per iteration: the floor of a walk of n requests.
void BM_BareEchoTimes(benchmark::State& state) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  {
    CBareEchoServer echo;
    CCommandClient client;
    client.Connect(echo.Port());
    const std::vector<std::string> blocks = {WordBlock(0), WordBlock(8), std::string("Bench000", 8)};
    CReceivedFrame reply;
    for (auto _ : state)
      for (int64_t i = 0; i < state.range(0); ++i)
        if (!client.Call(93, blocks, &reply)) return state.SkipWithError("no reply");
  }
  WSACleanup();
}

// A private machine with the seeded adapter, NdisUIO and zmt running, and a client that has
// opened the adapter and stored a WPA2-PSK profile.
struct ZmtFixture {
  std::string root;
  CCommandClient client;
  std::string handle;
  bool ok = false;

  ZmtFixture() {
    char dir[] = "/tmp/wd-command-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    root = std::string(dir) + "/m";
    if (!SeedMachine(root) || !InstallService(root, "zmt") || Simhost(root, "service start KR740DZMT")) return;
    DWORD port = WaitForPort(root);
    if (!port || !client.Connect(port) || !OpenSeededAdapter(client, &handle)) return;
    CReceivedFrame reply;
    ok = client.Call(92, {std::string("Orchard", 8), Bytes(OrchardProfile())}, &reply) && reply.Result() == 0;
    client.Pushes().clear();
  }
  ~ZmtFixture() {
    if (!root.empty()) Simhost(root, "service stop KR740DZMT");
    if (!root.empty()) system(("rm -rf " + ShellQuote(root.substr(0, root.size() - 2))).c_str());
  }
};

ZmtFixture* g_zmt = nullptr;  // made by the first benchmark that needs it, stopped at exit
ZmtFixture& Zmt() {
  if (!g_zmt) g_zmt = new ZmtFixture;
  return *g_zmt;
}

void BM_Zmt(benchmark::State& state, DWORD code, bool withHandle, std::vector<std::string> blocks) {
  ZmtFixture& f = Zmt();
  if (!f.ok) return state.SkipWithError("zmt did not start on the seeded machine");
  if (withHandle) blocks.insert(blocks.begin(), f.handle);
  CReceivedFrame reply;
  if (!f.client.Call(code, blocks, &reply) || reply.Result() != 0) return state.SkipWithError("request failed");
  RoundTrips(state, f.client, code, blocks);
  f.client.Pushes().clear();
}

// Stores profiles until the store holds `count` (code 77 counts them).
bool StoreProfiles(CCommandClient& client, DWORD count) {
  CReceivedFrame reply;
  if (!client.Call(77, {}, &reply)) return false;
  _TAG_PROPERTY profile = OrchardProfile();
  for (DWORD stored = reply.Result(); stored < count; ++stored) {
    snprintf(profile.Head.szProfileName, sizeof(profile.Head.szProfileName), "Bench%04u", (unsigned)stored);
    std::string name(profile.Head.szProfileName, strlen(profile.Head.szProfileName) + 1);
    if (!client.Call(92, {name, Bytes(profile)}, &reply) || reply.Result() != 0) return false;
  }
  return client.Call(77, {}, &reply) && reply.Result() == count;
}

void BM_ZmtListProfiles(benchmark::State& state) {
  ZmtFixture& f = Zmt();
  if (!f.ok) return state.SkipWithError("zmt did not start on the seeded machine");
  const DWORD count = (DWORD)state.range(0);
  if (!StoreProfiles(f.client, count)) return state.SkipWithError("the profiles were not stored");
  const std::vector<std::string> first = {WordBlock(260)};
  const std::vector<std::string> next = {WordBlock(0), WordBlock(260)};
  CReceivedFrame reply;
  for (auto _ : state) {
    DWORD listed = 0;
    bool more = f.client.Call(78, first, &reply) && reply.Result() == 0;
    while (more) {
      ++listed;
      more = f.client.Call(93, next, &reply) && reply.Result() == 0;
    }
    if (listed != count) return state.SkipWithError("the walk did not list every profile");
  }
  f.client.Pushes().clear();
}

// Each timed code 91 follows a code 92 that stores another profile with a new threshold.
void BM_ZmtCode91AfterUnrelatedWrite(benchmark::State& state) {
  ZmtFixture& f = Zmt();
  if (!f.ok) return state.SkipWithError("zmt did not start on the seeded machine");
  _TAG_PROPERTY other = OrchardProfile();
  strcpy(other.Head.szProfileName, "Elsewhere");
  const std::vector<std::string> read = {std::string("Orchard", 8)};
  CReceivedFrame reply;
  DWORD round = 0;
  for (auto _ : state) {
    other.Head.dwRTSThreshold = 2000 + (++round % 300);
    if (!f.client.Call(92, {std::string("Elsewhere", 10), Bytes(other)}, &reply) || reply.Result() != 0)
      return state.SkipWithError("the other profile was not stored");
    auto start = std::chrono::steady_clock::now();
    if (!f.client.Call(91, read, &reply) || reply.Result() != 0) return state.SkipWithError("code 91 failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(reply.raw.data());
  }
  f.client.Pushes().clear();
}

void BM_ZmtCode3(benchmark::State& state) { BM_Zmt(state, 3, false, {}); }
void BM_ZmtCode91(benchmark::State& state) { BM_Zmt(state, 91, false, {std::string("Orchard", 8)}); }
void BM_ZmtCode20(benchmark::State& state) { BM_Zmt(state, 20, true, {}); }

BENCHMARK(BM_BareEcho)->UseRealTime();
// Before the service starts: the child is forked while this process has no other threads.
BENCHMARK(BM_BareEchoOtherProcess)->UseRealTime();
BENCHMARK(BM_ZmtCode3)->UseRealTime();
BENCHMARK(BM_ZmtCode91)->UseRealTime();
BENCHMARK(BM_ZmtCode20)->UseRealTime();
BENCHMARK(BM_ZmtCode91AfterUnrelatedWrite)->UseManualTime()->Iterations(1000);  // untimed writes: a fixed count
// After the single requests: the walk stores its profiles in the same service.
BENCHMARK(BM_BareEchoTimes)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZmtListProfiles)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Client, echo server and the service on one core, so each pair is compared alike.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  sched_setaffinity(0, sizeof(one), &one);
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  delete g_zmt;  // stops the service
  return 0;
}
