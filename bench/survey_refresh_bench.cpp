// The Networks page's list refresh at three sizes of scan buffer: parsing, the already-listed
// check, the Settings page's SSID list feed, the rows added to the list and the sort. The
// pages are the main dialog's own (so the feed reaches the Settings page's SSID combo), on
// a seeded machine; the adapter manager's scan calls are scripted, so the figure is the
// pages' work. Each iteration is a refresh of a fresh survey: the list and the SSID combo
// are emptied first (untimed). The floor is a refresh of a buffer of one network.
// Goal: 90 rows within 1 ms.
//
// The main dialog runs on the real clock and is never pumped: a virtual clock would let any
// thread's long timed wait move time on (the reachability thread waits a minute at a time),
// and the survey's timer, the poll and the start-up timers would run in the middle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/machine/machine.h"
#include "platform/ui/test/harness.h"
#include "tests/support/simhost_run.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/pages/ScanBufferFixtures.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/tests/ScriptedScans.h"
#include "utility/res/UtilityResources.h"

namespace {

using namespace scanfix;

// count networks; every third secured by WPA2-PSK, every third by WPA and WPA2 together.
Bytes Networks(unsigned count) {
  Bytes out(SCAN_HEADER_SIZE, 0);
  for (unsigned i = 0; i < count; ++i) {
    Network n;
    n.ssid = "Network " + std::to_string(i);
    n.bssid[4] = (BYTE)(i >> 8);
    n.bssid[5] = (BYTE)i;
    n.capability = i % 3 ? 0x0011 : 0x0001;
    if (i % 3 == 1) n.elements = Rsn({2});
    if (i % 3 == 2) n.elements = Concat({Rsn({1}), Wpa({2})});
    n.channel = 1 + i % 11;
    n.rssi = -40 - (int)(i % 50);
    Bytes e = Entry(n);
    out.insert(out.end(), e.begin(), e.end());
  }
  Put32(out, 8, count);
  return out;
}

// The main dialog, made once for the whole run on its own machine.
struct CPages {
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  CUtilityApp app;
  std::unique_ptr<CMainDlg> dlg;
  bool ok = false;

  CPages() {
    std::string root = machine.Root() + "/m";
    if (!wdtest::SeedForUtility(root)) return;
    sim::SetMachineRoot(root);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x00400000);
    sim::UiResourceSet set;
    FillUtilityResources(&set);
    sim::UiRegisterResources(instance, set);
    app.m_hInstance = instance;
    app.InitUiFont();
    dlg.reset(new CMainDlg);
    app.m_pMainWnd = dlg.get();
    ok = dlg->CreateHidden() && dlg->m_pNetworksPage && dlg->m_pSettingsPage;
    // The start-up survey's and the poll's timers stay unrun: nothing pumps.
    if (ok) dlg->m_pNetworksPage->StopScanTimer();
  }
  ~CPages() {
    if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
    app.m_pMainWnd = nullptr;
    dlg.reset();
    sim::SetMachineRoot(machine.Root());
  }
};

CPages& Pages() {
  static CPages* pages = new CPages;  // lives to the end of the process, like the program's
  return *pages;
}

void BM_RefreshNetworkList(benchmark::State& state) {
  CPages& pages = Pages();
  if (!pages.ok) {
    state.SkipWithError("the main dialog was not created");
    return;
  }
  CSiteSurveyPage& page = *pages.dlg->m_pNetworksPage;
  CComboBox& ssids = pages.dlg->m_pSettingsPage->SsidCombo();
  surveytest::CScriptedScans scans;
  scans.buffer = Networks((unsigned)state.range(0));
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.NetworkList().DeleteAllItems();
    ssids.ResetContent();
    state.ResumeTiming();
    page.RefreshNetworkList();
    rows = page.NetworkList().GetItemCount();
  }
  state.counters["rows"] = rows;
  state.counters["us_per_row"] =
      benchmark::Counter((double)rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefreshNetworkList)->ArgName("networks")->Arg(1)->Arg(30)->Arg(60)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
