// One OID query through each transport the programs use (NdisUIO's DeviceIoControl and the
// packet-driver library) against a point SELECT of SQLite on the same machine database, in
// one run. The adapter is connected, so the query sees the live state the status refresh
// reads every second. A set is measured beside them: a set of what the driver already holds
// (the utility's periodic profile re-apply) stores nothing and moves no change stamp, which
// the run counts.
//
// "After a change": an unrelated registry value is written before each query, outside the
// timing, so nothing the process read before may be kept by the machine stamp alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/run_fixture.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "platform/drivers/radio/radio.h"
#include "platform/drivers/w32n/w32n.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/services/service_table.h"
#include "tests/support/seeded_machine.h"

namespace {

struct Fixture {
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  HANDLE uio = INVALID_HANDLE_VALUE;
  HANDLE w32n = INVALID_HANDLE_VALUE;
  sqlite3_stmt* point = nullptr;
  bool ok = false;

  Fixture() {
    sim::ServiceRecord r;
    r.name = NDISUIO_SERVICE_NAME;
    r.displayName = "NDIS Usermode I/O Protocol Service";
    r.type = SERVICE_KERNEL_DRIVER;
    r.status.dwServiceType = SERVICE_KERNEL_DRIVER;
    r.status.dwCurrentState = SERVICE_RUNNING;
    sim::ServicePut(r);

    sim::SimDevice d;
    d.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
    d.classGuid = sim::kNetClassGuid;
    d.description = "Bench 802.11a/b/g WLAN";
    d.driverKey = std::string(sim::kNetClassGuid) + "\\0007";
    d.connectionId = wdtest::kSeededId;
    d.chip = "broadcom";
    const BYTE mac[6] = {0x00, 0x90, 0x4C, 0x12, 0x34, 0x56};
    memcpy(d.mac, mac, 6);
    sim::DeviceAdd(d);
    sim::RadioNetwork n;
    n.ssid = "Harbour Cafe";
    n.channel = 1;
    n.rssi = -48;
    std::string err;
    sim::RadioReplaceAll({n}, &err);

    NDIS_802_11_SSID ssid = {};
    ssid.SsidLength = (ULONG)n.ssid.size();
    memcpy(ssid.Ssid, n.ssid.data(), n.ssid.size());
    sim::DriverSetOid(wdtest::kSeededId, OID_802_11_SSID, &ssid, sizeof ssid, nullptr, nullptr);
    clock.Clock().Advance(2000);

    uio = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    std::u16string wide = AnsiToWide(std::string("\\DEVICE\\") + wdtest::kSeededId);
    DWORD got = 0;
    DeviceIoControl(uio, IOCTL_NDISUIO_OPEN_DEVICE, (void*)wide.data(), (DWORD)(wide.size() * 2), nullptr, 0, &got,
                    nullptr);
    w32n = W32N_OpenAdapterA(wdtest::kSeededId);

    sqlite3* db = sim::MachineDb();
    sqlite3_exec(db,
                 "CREATE TABLE bench_point(id INTEGER PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO bench_point VALUES(1, -48);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "SELECT value FROM bench_point WHERE id=?1", -1, &point, nullptr);
    LONG rssi = 0;
    ok = uio != INVALID_HANDLE_VALUE && w32n != INVALID_HANDLE_VALUE && point &&
         sim::DriverQueryOid(wdtest::kSeededId, OID_802_11_RSSI, &rssi, 4, nullptr, nullptr) == NDIS_STATUS_SUCCESS &&
         rssi > -60;
  }
};

Fixture& F() { return RunFixture<Fixture>(); }

void BM_SqlitePointSelect(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    sqlite3_bind_int64(f.point, 1, 1);
    if (sqlite3_step(f.point) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(sqlite3_column_int64(f.point, 0));
    sqlite3_reset(f.point);
  }
}
BENCHMARK(BM_SqlitePointSelect);

void BM_NdisUioQueryRssi(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("no connected adapter");
  BYTE buf[NDISUIO_OID_HEADER_SIZE + 4];
  for (auto _ : state) {
    NDIS_OID oid = OID_802_11_RSSI;
    memcpy(buf, &oid, 4);
    DWORD got = 0;
    if (!DeviceIoControl(f.uio, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, sizeof buf, buf, sizeof buf, &got, nullptr))
      state.SkipWithError("query failed");
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_NdisUioQueryRssi);

void BM_W32nQueryRssi(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("no connected adapter");
  LONG rssi = 0;
  W32N_REQUEST req;
  for (auto _ : state) {
    memset(&req, 0, sizeof req);
    req.RequestType = W32N_REQUEST_QUERY;
    req.Oid = OID_802_11_RSSI;
    W32N_SetRequestBuffer(&req, &rssi);
    req.InformationBufferLength = 4;
    if (W32N_MakeNdisRequest(f.w32n, &req, nullptr, TRUE) != 0) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(rssi);
  }
}
BENCHMARK(BM_W32nQueryRssi);

// An unrelated write, outside the timing. The write costs far more than what is timed, so
// these run a fixed number of times rather than until the timed part adds up.
constexpr int kAfterAChangeRuns = 2000;
void ChangeTheMachine(benchmark::State& state) {
  static DWORD n = 0;
  state.PauseTiming();
  ++n;
  SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", "Counter", REG_DWORD, &n, sizeof(n));
  state.ResumeTiming();
}

void BM_SqlitePointSelectAfterAChange(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    ChangeTheMachine(state);
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    sqlite3_bind_int64(f.point, 1, 1);
    if (sqlite3_step(f.point) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(sqlite3_column_int64(f.point, 0));
    sqlite3_reset(f.point);
  }
}
BENCHMARK(BM_SqlitePointSelectAfterAChange)->Iterations(kAfterAChangeRuns);

void BM_NdisUioQueryRssiAfterAChange(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("no connected adapter");
  BYTE buf[NDISUIO_OID_HEADER_SIZE + 4];
  for (auto _ : state) {
    ChangeTheMachine(state);
    NDIS_OID oid = OID_802_11_RSSI;
    memcpy(buf, &oid, 4);
    DWORD got = 0;
    if (!DeviceIoControl(f.uio, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, sizeof buf, buf, sizeof buf, &got, nullptr))
      state.SkipWithError("query failed");
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_NdisUioQueryRssiAfterAChange)->Iterations(kAfterAChangeRuns);

void BM_W32nQueryRssiAfterAChange(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("no connected adapter");
  LONG rssi = 0;
  W32N_REQUEST req;
  for (auto _ : state) {
    ChangeTheMachine(state);
    memset(&req, 0, sizeof req);
    req.RequestType = W32N_REQUEST_QUERY;
    req.Oid = OID_802_11_RSSI;
    W32N_SetRequestBuffer(&req, &rssi);
    req.InformationBufferLength = 4;
    if (W32N_MakeNdisRequest(f.w32n, &req, nullptr, TRUE) != 0) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(rssi);
  }
}
BENCHMARK(BM_W32nQueryRssiAfterAChange)->Iterations(kAfterAChangeRuns);

// The RTS threshold set to the value it already has; stamp_moves counts the sets that moved
// the machine's change stamp.
void BM_NdisUioSetRts(benchmark::State& state) {
  Fixture& f = F();
  if (!f.ok) return state.SkipWithError("no connected adapter");
  BYTE buf[NDISUIO_OID_HEADER_SIZE + 4];
  int64_t moves = 0;
  uint64_t stamp = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    stamp = sim::MachineChangeStamp();
  }
  for (auto _ : state) {
    NDIS_OID oid = OID_802_11_RTS_THRESHOLD;
    DWORD rts = 2347;
    memcpy(buf, &oid, 4);
    memcpy(buf + 4, &rts, 4);
    DWORD got = 0;
    if (!DeviceIoControl(f.uio, IOCTL_NDISUIO_SET_OID_VALUE, buf, sizeof buf, nullptr, 0, &got, nullptr))
      state.SkipWithError("set failed");
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    uint64_t now = sim::MachineChangeStamp();  // one look per set, inside the timing
    if (now != stamp) ++moves;
    stamp = now;
  }
  state.counters["stamp_moves"] = benchmark::Counter((double)moves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NdisUioSetRts);

}  // namespace

WD_BENCHMARK_MAIN_REMOVING(Fixture)
