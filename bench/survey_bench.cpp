// The Networks page's survey: parsing a full 15884-byte scan buffer (the adapter manager's
// buffer filled with secured networks announcing both an RSN and a WPA element, as the
// radio answers in a crowded place).
#include <benchmark/benchmark.h>

#include <cstring>

#include "utility/pages/ScanBufferFixtures.h"
#include "utility/pages/ScanBufferParser.h"

namespace {

using namespace scanfix;

// 15884 bytes of entries, each a distinct BSSID; the count names exactly the whole ones.
Bytes FullBuffer() {
  Bytes out(SCAN_HEADER_SIZE, 0);
  unsigned count = 0;
  for (;;) {
    Network n;
    n.ssid = "Network-" + std::to_string(count);
    n.capability = 0x0011;
    n.bssid[4] = (BYTE)(count >> 8);
    n.bssid[5] = (BYTE)count;
    n.elements = Concat({Rsn({2}), Wpa({2})});
    Bytes e = Entry(n);
    if (out.size() + e.size() > 15884) break;
    out.insert(out.end(), e.begin(), e.end());
    ++count;
  }
  out.resize(15884, 0);
  Put32(out, 8, count);
  return out;
}

void BM_ParseFullScanBuffer(benchmark::State& state) {
  Bytes buffer = FullBuffer();
  size_t rows = 0;
  for (auto _ : state) {
    _SURVEY_RESULT r = ParseScanBuffer(buffer.data(), buffer.size());
    rows = (size_t)r.rows.GetSize();
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = (double)rows;
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buffer.size());
}
BENCHMARK(BM_ParseFullScanBuffer);

}  // namespace

BENCHMARK_MAIN();
