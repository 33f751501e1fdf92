// Starting the service: from StartServiceA to the port file holding a port, for the built
// zmt and kr740dzmt and for a program service that does nothing but report RUNNING and
// write the file (the floor: process launch and the service manager's handshake). The
// resident memory of each right after its start is reported as a counter, with the median
// start (on a shared machine one slow start moves the mean). All run on one private machine
// seeded by simhost with the adapter and NdisUIO, as a real start finds it.
//
// `simhost service start` and `stop` of the program service that does nothing: how long after
// the service's record shows RUNNING (STOPPED), watched from here every 0.1 ms, the command
// returns. The record's change is the floor; the figure is the time past it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/services/service_table.h"
#include "platform/services/winsvc.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "tests/support/wait.h"

namespace {

const char kService[] = "KR740DZMT";

struct StartFixture {
  std::string root;
  bool ok = false;

  int Simhost(const std::string& words) { return wdtest::Simhost(root, words); }
  std::string PortFile() const { return root + "/c/Program Files/KORVANE/Wavedesk/ZMTPort.inf"; }
  unsigned ReadPort() const {
    std::ifstream in(PortFile(), std::ios::binary);
    unsigned port = 0;
    if (!in.read(reinterpret_cast<char*>(&port), 4)) return 0;
    return port;
  }

  StartFixture() {
    char dir[] = "/tmp/wd-start-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    root = std::string(dir) + "/m";
    if (Simhost("init") || Simhost("service start NdisUIO")) return;
    sim::SetMachineRoot(root);
    ok = true;
  }
  ~StartFixture() {
    if (root.empty()) return;
    Simhost("service stop KR740DZMT");
    sim::MachineClose();
    wdtest::RunShell("rm -rf " + wdtest::ShellQuote(root.substr(0, root.size() - 2)));
  }
};

StartFixture& Fixture() {
  static StartFixture* f = new StartFixture;  // removed at exit by Cleanup
  return *f;
}

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
  return 0;
}

bool WaitForState(SC_HANDLE service, DWORD state) {
  return wdtest::WaitUntil(
      [&] {
        SERVICE_STATUS status;
        return QueryServiceStatus(service, &status) && status.dwCurrentState == state;
      },
      20000, 1);
}

void BM_StartService(benchmark::State& state, const std::string& program) {
  StartFixture& f = Fixture();
  if (!f.ok) return state.SkipWithError("the machine could not be seeded");
  if (!sim::ServiceSetProgram(kService, program)) return state.SkipWithError("install failed");
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE service = manager ? OpenServiceA(manager, kService, SERVICE_ALL_ACCESS) : nullptr;
  if (!service) return state.SkipWithError("no service");
  long rssKb = 0;
  std::vector<double> startsMs;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!StartServiceA(service, 0, nullptr)) {
      state.SkipWithError("StartServiceA failed");
      break;
    }
    bool announced = false;
    for (int i = 0; i < 50000 && !announced; ++i) {
      announced = f.ReadPort() != 0;
      if (!announced) usleep(100);
    }
    auto t1 = std::chrono::steady_clock::now();
    if (!announced) {
      state.SkipWithError("no port announced");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    startsMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    Sleep(50);  // the service's start settles (its threads are up) before memory is read
    sim::ServiceRecord record;
    if (sim::ServiceGet(kService, &record) && record.pid) rssKb = ResidentKb(record.pid);
    SERVICE_STATUS status;
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    if (!WaitForState(service, SERVICE_STOPPED)) {
      state.SkipWithError("the service did not stop");
      break;
    }
  }
  state.counters["rss_kb"] = (double)rssKb;
  if (!startsMs.empty()) {
    std::nth_element(startsMs.begin(), startsMs.begin() + startsMs.size() / 2, startsMs.end());
    state.counters["median_ms"] = startsMs[startsMs.size() / 2];
  }
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
}

// Runs `simhost service VERB KR740DZMT`, watching the record meanwhile: the time from the
// record first showing `state` to the command's end, or a negative number when it failed.
double SimhostReturnsAfter(const StartFixture& f, const char* verb, DWORD state) {
  std::string simhost = std::string(WD_BINARY_DIR) + "/bin/simhost";
  std::vector<std::string> words = {simhost, "--root", f.root, "service", verb, kService};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, simhost.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  std::chrono::steady_clock::time_point reached;
  bool seen = false;
  int status = 0;
  for (;;) {
    if (!seen) {
      sim::ServiceRecord record;
      seen = sim::ServiceGet(kService, &record) && record.status.dwCurrentState == state;
      if (seen) reached = std::chrono::steady_clock::now();
    }
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    usleep(100);
  }
  auto end = std::chrono::steady_clock::now();
  if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - reached).count();
}

void BM_SimhostReturns(benchmark::State& state, const char* verb, DWORD reached, const char* before) {
  StartFixture& f = Fixture();
  if (!f.ok) return state.SkipWithError("the machine could not be seeded");
  if (!sim::ServiceSetProgram(kService, std::string(WD_BINARY_DIR) + "/bench/bench_idle_service"))
    return state.SkipWithError("install failed");
  std::vector<double> lagsMs;
  for (auto _ : state) {
    if (f.Simhost(std::string("service ") + before + " " + kService) > 1) return state.SkipWithError("no setup");
    double lag = SimhostReturnsAfter(f, verb, reached);
    if (lag < 0) return state.SkipWithError("the command failed");
    state.SetIterationTime(lag);
    lagsMs.push_back(lag * 1000);
  }
  f.Simhost(std::string("service stop ") + kService);
  if (!lagsMs.empty()) {
    std::nth_element(lagsMs.begin(), lagsMs.begin() + lagsMs.size() / 2, lagsMs.end());
    state.counters["median_ms"] = lagsMs[lagsMs.size() / 2];
  }
}

void BM_SimhostStartReturns(benchmark::State& state) { BM_SimhostReturns(state, "start", SERVICE_RUNNING, "stop"); }
void BM_SimhostStopReturns(benchmark::State& state) { BM_SimhostReturns(state, "stop", SERVICE_STOPPED, "start"); }

void BM_StartIdleService(benchmark::State& state) {
  BM_StartService(state, std::string(WD_BINARY_DIR) + "/bench/bench_idle_service");
}
void BM_StartZmt(benchmark::State& state) { BM_StartService(state, std::string(WD_BINARY_DIR) + "/bin/zmt"); }
void BM_StartKr740dzmt(benchmark::State& state) {
  BM_StartService(state, std::string(WD_BINARY_DIR) + "/bin/kr740dzmt");
}

BENCHMARK(BM_SimhostStartReturns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SimhostStopReturns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartIdleService)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartZmt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartKr740dzmt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete &Fixture();
  return 0;
}
