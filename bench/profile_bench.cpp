// Writing and reading one whole WPA2-PSK profile through the registry profile store: every
// value of the record, the passphrase and the WEP keys through the key codecs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/bench_profiles.h"
#include "bench/run_fixture.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/core/ProfileStore.h"

namespace {

struct Fixture {
  sim::CScopedTestMachine machine;
  CProfileStore store{HKEY_LOCAL_MACHINE, benchrun::kSeededProfileKey, LegacyScramblerDefaults()};
  _TAG_PROPERTY profile = benchrun::BenchProfile("Home", "HomeNet-WPA2", "correct horse battery staple");

  Fixture() { profile.Adv.Block.dwCountryCode = 0x5553; }
};

Fixture& F() { return RunFixture<Fixture>(); }

void BM_WriteProfile(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    if (f.store.WriteProfile("Home", &f.profile) != WLAN_OK) state.SkipWithError("WriteProfile failed");
  }
}
BENCHMARK(BM_WriteProfile);

void BM_ReadProfile(benchmark::State& state) {
  Fixture& f = F();
  f.store.WriteProfile("Home", &f.profile);
  _TAG_PROPERTY read;
  for (auto _ : state) {
    f.store.ReadProfile("Home", &read);
    benchmark::DoNotOptimize(read);
  }
  if (strcmp(read.Sec.szWpaPassphrase, f.profile.Sec.szWpaPassphrase) != 0) state.SkipWithError("round trip");
}
BENCHMARK(BM_ReadProfile);

// The first read after any change to the machine (here an unrelated value written outside
// the timing): nothing read before may be kept, so the key is walked and its values listed.
void BM_ReadProfileAfterAChange(benchmark::State& state) {
  Fixture& f = F();
  f.store.WriteProfile("Home", &f.profile);
  _TAG_PROPERTY read;
  DWORD n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", "Counter", REG_DWORD, &n, sizeof(n));
    state.ResumeTiming();
    f.store.ReadProfile("Home", &read);
    benchmark::DoNotOptimize(read);
  }
  if (strcmp(read.Sec.szWpaPassphrase, f.profile.Sec.szWpaPassphrase) != 0) state.SkipWithError("round trip");
}
BENCHMARK(BM_ReadProfileAfterAChange);

// The read after another profile was written whole (not timed): what code 92 of one profile
// costs code 91 of another, without the service around it.
void BM_ReadProfileAfterAnotherIsWritten(benchmark::State& state) {
  Fixture& f = F();
  f.store.WriteProfile("Home", &f.profile);
  _TAG_PROPERTY other = f.profile, read;
  for (auto _ : state) {
    other.Head.dwRTSThreshold = 2000 + (other.Head.dwRTSThreshold + 1) % 300;
    if (f.store.WriteProfile("Elsewhere", &other) != WLAN_OK) return state.SkipWithError("WriteProfile failed");
    auto start = std::chrono::steady_clock::now();
    f.store.ReadProfile("Home", &read);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(read);
  }
  if (strcmp(read.Sec.szWpaPassphrase, f.profile.Sec.szWpaPassphrase) != 0) state.SkipWithError("round trip");
}
BENCHMARK(BM_ReadProfileAfterAnotherIsWritten)->UseManualTime()->Iterations(2000);

void BM_WriteThenReadProfile(benchmark::State& state) {
  Fixture& f = F();
  _TAG_PROPERTY read;
  for (auto _ : state) {
    f.store.WriteProfile("Home", &f.profile);
    f.store.ReadProfile("Home", &read);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_WriteThenReadProfile);

}  // namespace

WD_BENCHMARK_MAIN_REMOVING(Fixture)
