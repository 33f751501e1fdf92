// The Networks page's list refresh with 64 networks in the scan buffer: parsing, the
// already-listed check, the Settings list feed, the rows added to the list and the sort. The
// page runs headless over the program's resources; the adapter manager's scan calls are
// scripted, so the figure is the page's own work.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/test/harness.h"
#include "utility/app/UtilityGlobals.h"
#include "utility/pages/ScanBufferFixtures.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/tests/ScriptedScans.h"
#include "utility/res/UtilityResources.h"

namespace {

using namespace scanfix;

Bytes SixtyFourNetworks() {
  std::vector<Bytes> entries;
  Bytes out(SCAN_HEADER_SIZE, 0);
  for (unsigned i = 0; i < 64; ++i) {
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
  Put32(out, 8, 64);
  return out;
}

void BM_RefreshNetworkList64(benchmark::State& state) {
  sim::CUiHarness ui;
  sim::UiResourceSet set;
  FillUtilityResources(&set);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x00400000);
  sim::UiRegisterResources(instance, set);
  AfxSetResourceHandle(instance);
  CAdapterManager manager(instance);
  manager.AllocScanBuffers();
  g_pAdapterManager = &manager;
  surveytest::CScriptedScans scans(true);
  scans.buffer = SixtyFourNetworks();

  // The page is a child window: a plain top-level window hosts it.
  HWND host = CreateWindowExA(0, "static", "host", WS_POPUP, 0, 0, 640, 400, nullptr, nullptr, nullptr, nullptr);
  CSiteSurveyPage page;
  if (!page.Create(IDD_NETWORKS_PAGE, CWnd::FromHandle(host))) {
    state.SkipWithError("the page was not created");
    return;
  }
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.NetworkList().DeleteAllItems();
    state.ResumeTiming();
    page.RefreshNetworkList();
    rows = page.NetworkList().GetItemCount();
  }
  state.counters["rows"] = rows;
  page.DestroyWindow();
  DestroyWindow(host);
  g_pAdapterManager = nullptr;
}
BENCHMARK(BM_RefreshNetworkList64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
