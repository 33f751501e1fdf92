// One poll tick of the main dialog (timer 2) with the adapter connected, on the seeded
// machine: the Windows-management read, the status read and the whole refresh of the strip,
// the tray icon and tip and the pages. The figure the poll costs every second.
//
// The same tick after an unrelated SHSetValueA (not timed) beside the warm tick: what a write
// elsewhere in the registry costs the next poll.
//
// The re-apply of the applied profile by driver requests while the adapter stays
// disconnected (every third tick then), beside its floor: the Broadcom driver taken down and
// brought up again, the two requests of it that change what the driver holds. The re-apply
// runs on each chip (its argument: 0 Broadcom, 1 Atheros, 2 Intersil).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "platform/base/clock.h"
#include "platform/drivers/broadcom.h"
#include "platform/drivers/driver.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/ui/test/harness.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/res/UtilityResources.h"

namespace {

using wdtest::kSeededId;

// Runs `ticks` on the main dialog of a seeded machine, once the adapter has connected when
// `connect` is set, else once polling has started on the disconnected adapter; `chip` names
// the driver the adapter loads ("NetBrisk"), empty for the seeded one.
void WithDialog(benchmark::State& state, bool connect, const std::function<void(CMainDlg&)>& ticks,
                const char* chip = "") {
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
  if (!wdtest::SeedForUtility(root)) {
    state.SkipWithError("simhost could not seed the machine");
    return;
  }
  if (*chip && (wdtest::Simhost(root, "reg set " + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " NetBrisk REG_SZ " +
                                          chip) != 0 ||
                wdtest::Simhost(root, std::string("device restart ") + wdtest::kSeededIndex) != 0)) {
    state.SkipWithError("simhost could not change the chip");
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
    if (connect) {
      // Join the seeded open network and let the poll see it once.
      NDIS_802_11_SSID ssid = {};
      const char name[] = "Harbour Cafe Guest";
      ssid.SsidLength = sizeof name - 1;
      memcpy(ssid.Ssid, name, ssid.SsidLength);
      sim::DriverSetOid(kSeededId, OID_802_11_SSID, &ssid, sizeof ssid, nullptr, nullptr);
      g_bReapplyProfile = 0;
    }
    ui.Advance(2500 + 2000);
    if (connect && !dlg.Manager().WasConnected()) {
      state.SkipWithError("the adapter did not connect");
      return;
    }
    if (!connect && dlg.Manager().WasConnected()) {
      state.SkipWithError("the adapter connected");
      return;
    }
    ticks(dlg);
    dlg.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  sim::SetMachineRoot(machine.Root());
}

void WithConnectedDialog(benchmark::State& state, const std::function<void(CMainDlg&)>& ticks) {
  WithDialog(state, true, ticks);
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

// The tick that re-applies, as the poll makes it (its reads look for other processes' commits
// as the tick's do); the re-apply's own waits pass on the virtual clock: the figure is the work.
void BM_ReapplyWhileDisconnected(benchmark::State& state) {
  const char* const kChips[] = {"", "AS00", "IL00"};
  WithDialog(
      state, false,
      [&](CMainDlg& dlg) {
        for (auto _ : state) {
          g_dwPollTicks = 0;
          dlg.SendMessage(WM_TIMER, TIMER_POLL, 0);
        }
      },
      kChips[state.range(0)]);
}

void BM_DriverDownUp(benchmark::State& state) {
  WithDialog(state, false, [&](CMainDlg&) {
    for (auto _ : state) {
      if (sim::DriverSetOid(kSeededId, BRCM_IOCTL_OID_BASE + BRCM_IOCTL_DOWN, nullptr, 0, nullptr, nullptr) !=
              NDIS_STATUS_SUCCESS ||
          sim::DriverSetOid(kSeededId, BRCM_IOCTL_OID_BASE + BRCM_IOCTL_UP, nullptr, 0, nullptr, nullptr) !=
              NDIS_STATUS_SUCCESS)
        return state.SkipWithError("the driver did not go down and up");
    }
  });
}

BENCHMARK(BM_PollTickConnected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollTickAfterUnrelatedSet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_ReapplyWhileDisconnected)->ArgName("chip")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverDownUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
