// A status refresh of a 50-control dialog (one label's text and one progress bar's
// position changed, then the queue pumped until the repaint is done) against a full
// repaint of the same dialog. Headless by default; with WD_BENCH_DISPLAY set to an X
// display the X11 presenter shows the dialog and its work counts too (process CPU time).
// Goals: the refresh within 0.3 ms of CPU headless and 0.5 ms with the presenter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/run_fixture.h"
#include "platform/machine/machine.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/ui.h"
#include "platform/ui/x11/x11.h"

namespace {

// 20 labels, 10 progress bars, 10 buttons, 5 edits and 5 check boxes, laid out in rows.
std::string FiftyControls() {
  std::string t =
      "DIALOG 500 0 0 420 280\n STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE\n CAPTION \"Status\"\n"
      " FONT 8 \"Arial\"\n";
  int id = 1000;
  auto add = [&](const char* cls, const char* text, int x, int y, int cx, int cy, const char* style) {
    t += " CONTROL " + std::to_string(id++) + " \"" + cls + "\" \"" + text + "\" " + std::to_string(x) + " " +
         std::to_string(y) + " " + std::to_string(cx) + " " + std::to_string(cy) + " " + style + "\n";
  };
  for (int i = 0; i < 20; ++i) add("static", "Signal 54 Mbps", 5 + (i % 2) * 105, 5 + (i / 2) * 12, 100, 10, "SS_LEFT");
  for (int i = 0; i < 10; ++i) add("msctls_progress32", "", 215, 5 + i * 12, 100, 10, "PBS_SMOOTH");
  for (int i = 0; i < 10; ++i) add("button", "Apply", 320 + (i % 2) * 50, 5 + (i / 2) * 16, 45, 14, "BS_PUSHBUTTON");
  for (int i = 0; i < 5; ++i) add("edit", "HomeNet", 5 + i * 82, 130, 78, 12, "ES_AUTOHSCROLL | WS_BORDER");
  for (int i = 0; i < 5; ++i) add("button", "Encrypt", 5 + i * 82, 150, 78, 10, "BS_AUTOCHECKBOX");
  return t + "END\n";
}

struct Fixture {
  sim::CScopedTestMachine machine;
  HWND dlg = nullptr;
  HWND label = nullptr, progress = nullptr;
  bool x11 = false;
  Fixture() {
    InitCommonControls();
    if (const char* d = getenv("WD_BENCH_DISPLAY")) x11 = sim::UiX11Start(d);
    sim::UiResourceSet set;
    sim::UiParseResources(FiftyControls(), ".", &set, nullptr);
    sim::UiRegisterResources((HINSTANCE)0x650000, set);
    dlg = CreateDialogParamA((HINSTANCE)0x650000, MAKEINTRESOURCE(500), nullptr, nullptr, 0);
    label = GetDlgItem(dlg, 1000);
    progress = GetDlgItem(dlg, 1020);
    Pump();
  }
  ~Fixture() {
    DestroyWindow(dlg);
    if (x11) sim::UiX11Stop();
  }
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
};

Fixture& F() { return RunFixture<Fixture>(); }

void BM_StatusRefresh(benchmark::State& state) {
  Fixture& f = F();
  int i = 0;
  for (auto _ : state) {
    ++i;
    SetWindowTextA(f.label, (i & 1) ? "Signal 11 Mbps" : "Signal 54 Mbps");
    SendMessageA(f.progress, PBM_SETPOS, (WPARAM)(i % 100), 0);
    f.Pump();
  }
  state.SetLabel(f.x11 ? "x11" : "headless");
}

void BM_FullRepaint(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    InvalidateRect(f.dlg, nullptr, TRUE);
    f.Pump();
  }
  state.SetLabel(f.x11 ? "x11" : "headless");
}

// Process CPU time, so the presenter's own thread is counted with the drawing.
BENCHMARK(BM_StatusRefresh)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

WD_BENCHMARK_MAIN_REMOVING(Fixture)
