// One poll tick of the main dialog (timer 2) with the adapter connected, on the seeded
// machine: the Windows-management read, the status read and the whole refresh of the strip,
// the tray icon and tip and the pages. The figure the poll costs every second.
//
// The same tick after an unrelated SHSetValueA (not timed) beside the warm tick: what a write
// elsewhere in the registry costs the next poll.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "platform/base/clock.h"
#include "platform/drivers/driver.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/ui/test/harness.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/simhost_run.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/res/UtilityResources.h"

namespace {

using wdtest::kSeededId;

// Runs `ticks` on the main dialog of a seeded machine once the adapter has connected.
void WithConnectedDialog(benchmark::State& state, const std::function<void(CMainDlg&)>& ticks) {
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
  if (!wdtest::SeedForUtility(root)) {
    state.SkipWithError("simhost could not seed the machine");
    return;
  }
  sim::SetMachineRoot(root);
  {
    CScopedVirtualClock clock;
    sim::CUiHarness ui;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x00400000);
    sim::UiResourceSet set;
    FillUtilityResources(&set);
    sim::UiRegisterResources(instance, set);
    CUtilityApp app;
    app.m_hInstance = instance;
    app.InitUiFont();
    CMainDlg dlg;
    app.m_pMainWnd = &dlg;
    if (!dlg.CreateHidden()) {
      state.SkipWithError("the main dialog was not created");
      return;
    }
    ui.Advance(20);
    // Join the seeded open network and let the poll see it once.
    NDIS_802_11_SSID ssid = {};
    const char name[] = "Harbour Cafe Guest";
    ssid.SsidLength = sizeof name - 1;
    memcpy(ssid.Ssid, name, ssid.SsidLength);
    sim::DriverSetOid(kSeededId, OID_802_11_SSID, &ssid, sizeof ssid, nullptr, nullptr);
    g_bReapplyProfile = 0;
    ui.Advance(2500 + 2000);
    if (!dlg.Manager().WasConnected()) {
      state.SkipWithError("the adapter did not connect");
      return;
    }
    ticks(dlg);
    dlg.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  sim::SetMachineRoot(machine.Root());
}

void BM_PollTickConnected(benchmark::State& state) {
  WithConnectedDialog(state, [&](CMainDlg& dlg) {
    for (auto _ : state) dlg.SendMessage(WM_TIMER, TIMER_POLL, 0);
  });
}

void BM_PollTickAfterUnrelatedSet(benchmark::State& state) {
  WithConnectedDialog(state, [&](CMainDlg& dlg) {
    DWORD round = 0;
    for (auto _ : state) {
      ++round;
      if (SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench\\Unrelated", "Round", REG_DWORD, &round, 4) != ERROR_SUCCESS)
        return state.SkipWithError("SHSetValueA failed");
      auto start = std::chrono::steady_clock::now();
      dlg.SendMessage(WM_TIMER, TIMER_POLL, 0);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  });
}

BENCHMARK(BM_PollTickConnected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollTickAfterUnrelatedSet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
