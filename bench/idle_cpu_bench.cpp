// Idle CPU: the built wavedesk left alone on a seeded machine once its start-up is over (the
// start-up survey, the first poll ticks, the connection and its Internet check), and the CPU
// time all its threads use (their run time in /proc/PID/task/*/schedstat) per second of
// idling, beside the floor: bench_idle_window, one window with a 1 s timer on the same
// platform. The time column is that CPU time per second (ms of CPU per s); goal 1 ms per s.
//
//   floor         the one-window program
//   disconnected  the seeded machine: the applied profile names no network, so the poll
//                 re-applies it every third tick
//   connected     a stored open profile for "Harbour Cafe Guest" is the current one, which
//                 wavedesk applies at start and so joins
//
// Each iteration is one window of idling of the process started for the run. Headless
// unless DISPLAY is set (then on that display: start a window manager there). WD_IDLE_PROGRAM
// names another wavedesk to measure (an earlier build, to compare in the same run).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_profiles.h"
#include "bench/started_program.h"
#include "platform/machine/machine.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/core/ProfileStore.h"

namespace {

using namespace benchrun;

enum { kFloor = 0, kDisconnected = 1, kConnected = 2 };
constexpr int kWindowSeconds = 4;

// Nanoseconds every thread of the process has run.
long long RunNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(tasks.c_str());
  if (!d) return -1;
  long long total = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    FILE* f = fopen((tasks + "/" + e->d_name + "/schedstat").c_str(), "r");
    if (!f) continue;
    long long ns = 0;
    if (fscanf(f, "%lld", &ns) == 1) total += ns;
    fclose(f);
  }
  closedir(d);
  return total;
}

// The open network's profile, stored as the utility stores it, made the current one.
bool StoreOpenProfile(const std::string& root) {
  sim::SetMachineRoot(root);
  CProfileStore store(HKEY_LOCAL_MACHINE, kSeededProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY profile = BenchProfile("Harbour", "Harbour Cafe Guest");
  bool ok = store.WriteProfile(profile.Head.szProfileName, &profile) == 0;
  sim::MachineClose();
  return ok &&
         wdtest::Simhost(root, "reg set " + wdtest::ShellQuote(std::string(wdtest::kSeededDriverKey) + "\\Profile") +
                                   " CurrentProfile REG_SZ Harbour") == 0;
}

bool AdapterConnected(const std::string& root) {
  std::string shown = wdtest::SimhostOutput(root, std::string("adapter show ") + wdtest::kSeededIndex);
  return ("\n" + shown).find("\nstate: connected") != std::string::npos;
}

std::string Program(int kind) {
  if (kind == kFloor) return std::string(WD_BINARY_DIR) + "/bench/bench_idle_window";
  const char* other = getenv("WD_IDLE_PROGRAM");
  return other && *other ? other : wdtest::BinaryPath("wavedesk");
}

void BM_IdleCpu(benchmark::State& state) {
  const int kind = (int)state.range(0);
  char tmpl[] = "/tmp/wd-idle-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string root = std::string(tmpl) + "/m";
  if (!Prepare(root) || (kind == kConnected && !StoreOpenProfile(root))) {
    state.SkipWithError("simhost could not prepare the machine");
    wdtest::RunShell("rm -rf " + wdtest::ShellQuote(tmpl));
    return;
  }
  setenv("SIMHOST_ROOT", root.c_str(), 1);
  const char* display = getenv("DISPLAY");
  const bool headless = !display || !*display;
  if (headless) setenv("UI_HEADLESS", "1", 1);
  const std::string program = Program(kind);
  pid_t pid = Spawn({program}, true);
  // Start-up: the survey ends at 6 s; a connection's address and its Internet check and
  // notice take some 25 s more.
  std::this_thread::sleep_for(std::chrono::seconds(kind == kConnected ? 35 : 10));
  if (pid < 0 || waitpid(pid, nullptr, WNOHANG) != 0) {
    state.SkipWithError("the program did not start or did not stay");
  } else if (kind == kConnected && !AdapterConnected(root)) {
    state.SkipWithError("the adapter did not connect");
  } else {
    std::vector<double> perSecond;
    for (auto _ : state) {
      long long before = RunNs(pid);
      auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(kWindowSeconds));
      long long after = RunNs(pid);
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      double cpu = (after - before) / 1e9 / wall;  // CPU seconds per second
      state.SetIterationTime(cpu);
      perSecond.push_back(cpu * 1000);
    }
    std::sort(perSecond.begin(), perSecond.end());
    if (!perSecond.empty()) {
      state.counters["min_ms_per_s"] = perSecond.front();
      state.counters["median_ms_per_s"] = perSecond[perSecond.size() / 2];
      state.counters["max_ms_per_s"] = perSecond.back();
    }
  }
  state.SetLabel(headless ? "headless" : "display");
  if (kind != kFloor) {
    pid_t stop = Spawn({program, "STOP"});
    if (stop > 0) WaitExit(stop, 20000);
  }
  if (pid > 0) {
    if (kind == kFloor || !WaitExit(pid, 20000)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  unsetenv("SIMHOST_ROOT");
  if (headless) unsetenv("UI_HEADLESS");
  wdtest::RunShell("rm -rf " + wdtest::ShellQuote(tmpl));
}
BENCHMARK(BM_IdleCpu)
    ->ArgName("floor0_disconnected1_connected2")
    ->Arg(kFloor)
    ->Arg(kDisconnected)
    ->Arg(kConnected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
