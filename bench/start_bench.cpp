// The utility's start as a user meets it: the built wavedesk started headless on a seeded
// machine (its English bundle and help texts installed beside it, no first run due), timed
// from the process start to the first picture of its main window, and its resident memory
// then. Each iteration ends the copy with "wavedesk STOP". Goals: the first picture within
// 150 ms, resident memory within 25 MB (figures for a Release build).
//
// The argument is the number of WPA2-PSK profiles stored under the adapter's driver key
// before the first start (through the tree's profile store, so they are stored as the
// utility stores them). The floor is BM_StartIdleWindowToFirstPicture: bench_idle_window,
// one window with a 1 s timer on the same platform, timed the same way.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_profiles.h"
#include "bench/started_program.h"
#include "platform/machine/machine.h"
#include "tests/support/shell.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/core/ProfileStore.h"

namespace {

using namespace benchrun;
using Clock = std::chrono::steady_clock;

// Stores `count` profiles on the machine at root, then closes this process's connection.
bool StoreProfiles(const std::string& root, int count) {
  if (!count) return true;
  sim::SetMachineRoot(root);
  CProfileStore store(HKEY_LOCAL_MACHINE, kSeededProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY profile = BenchProfile("", "Orchard Home", "orchard-apple-pie");
  bool ok = true;
  for (int i = 0; ok && i < count; ++i) {
    snprintf(profile.Head.szProfileName, sizeof(profile.Head.szProfileName), "Stored%04d", i);
    ok = store.WriteProfile(profile.Head.szProfileName, &profile) == 0;
  }
  ok = ok && store.GetProfileCount() == (DWORD)count;
  sim::MachineClose();
  return ok;
}

bool HasPng(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d))
    if (strstr(e->d_name, ".png")) found = true;
  closedir(d);
  return found;
}

// VmRSS of the process in kB, 0 when unknown.
long ResidentKb(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "VmRSS:", 6) == 0) kb = atol(line + 6);
  fclose(f);
  return kb;
}

// Starts the program once per iteration and times it to its first snapshot. stop ends a
// started copy; false when it did not end.
template <class Stop>
void TimeToFirstPicture(benchmark::State& state, const std::string& program, const std::string& tmpl, Stop stop) {
  double residentMb = 0;
  int runs = 0;
  for (auto _ : state) {
    const std::string shots = tmpl + "/shots" + std::to_string(runs);
    mkdir(shots.c_str(), 0700);
    setenv("UI_SNAPSHOT_DIR", shots.c_str(), 1);
    auto start = Clock::now();
    pid_t pid = Spawn({program});
    if (pid < 0) {
      state.SkipWithError("the program did not start");
      break;
    }
    bool shown = false;
    while (!(shown = HasPng(shots)) && Clock::now() - start < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    residentMb += ResidentKb(pid) / 1024.0;
    ++runs;
    unsetenv("UI_SNAPSHOT_DIR");
    if (!stop(pid)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!shown) {
      state.SkipWithError("the window did not show");
      break;
    }
  }
  if (runs) state.counters["resident_MB"] = residentMb / runs;
}

void BM_StartToFirstPicture(benchmark::State& state) {
  char tmpl[] = "/tmp/wd-start-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string root = std::string(tmpl) + "/m";
  if (!Prepare(root)) {
    state.SkipWithError("simhost could not prepare the machine");
    return;
  }
  if (!StoreProfiles(root, (int)state.range(0))) {
    state.SkipWithError("the profiles were not stored");
    return;
  }
  setenv("SIMHOST_ROOT", root.c_str(), 1);
  setenv("UI_HEADLESS", "1", 1);
  unsetenv("DISPLAY");
  const std::string wavedesk = wdtest::BinaryPath("wavedesk");
  TimeToFirstPicture(state, wavedesk, tmpl, [&](pid_t pid) {
    pid_t stop = Spawn({wavedesk, "STOP"});
    if (stop > 0) WaitExit(stop, 20000);
    return WaitExit(pid, 20000);
  });
  unsetenv("SIMHOST_ROOT");
  unsetenv("UI_HEADLESS");
  wdtest::RunShell("rm -rf " + wdtest::ShellQuote(tmpl));
}
BENCHMARK(BM_StartToFirstPicture)
    ->ArgName("profiles")
    ->Arg(0)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The floor: the one-window program, which runs until it is killed.
void BM_StartIdleWindowToFirstPicture(benchmark::State& state) {
  char tmpl[] = "/tmp/wd-start-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("UI_HEADLESS", "1", 1);
  unsetenv("DISPLAY");
  TimeToFirstPicture(state, std::string(WD_BINARY_DIR) + "/bench/bench_idle_window", tmpl, [](pid_t pid) {
    kill(pid, SIGKILL);
    return WaitExit(pid, 20000);
  });
  unsetenv("UI_HEADLESS");
  wdtest::RunShell("rm -rf " + wdtest::ShellQuote(tmpl));
}
BENCHMARK(BM_StartIdleWindowToFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
