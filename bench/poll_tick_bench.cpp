// One poll tick of the main dialog (timer 2) with the adapter connected, on the seeded
// machine: the Windows-management read, the status read and the whole refresh of the strip,
// the tray icon and tip and the pages. The figure the poll costs every second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/base/clock.h"
#include "platform/drivers/driver.h"
#include "platform/machine/machine.h"
#include "platform/ui/test/harness.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/simhost_run.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/res/UtilityResources.h"

namespace {

using wdtest::kSeededId;

void BM_PollTickConnected(benchmark::State& state) {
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
    for (auto _ : state) dlg.SendMessage(WM_TIMER, TIMER_POLL, 0);
    dlg.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  sim::SetMachineRoot(machine.Root());
}
BENCHMARK(BM_PollTickConnected)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
