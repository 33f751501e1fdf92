// RegSetValueExA / RegQueryValueExA against the same work done with raw SQLite prepared
// statements on the same machine database, in one run. The goal is the registry within 3x
// of raw SQLite: the gap is the handle table, name folding, the fault check and the
// per-call transaction.
//
// A read after an unrelated change (a value of another key written by this process, 0, or by
// another connection as another process writes it, 1; not timed) beside a point SELECT after
// the same change: what a write elsewhere costs the next read of a value it did not touch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "bench/run_fixture.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace {

const char kName[] = "WPAPassPhrase";
const char kFold[] = "WPAPASSPHRASE";
const char kData[] = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// One private machine for the whole run, with a key and a raw table shaped like the
// registry's value table.
struct Fixture {
  sim::CScopedTestMachine machine;
  HKEY key = nullptr;
  HKEY unrelated = nullptr;
  sqlite3_stmt* rawSet = nullptr;
  sqlite3_stmt* rawGet = nullptr;
  sqlite3* other = nullptr;  // another process's connection
  sqlite3_stmt* otherSet = nullptr;
  DWORD changes = 0;

  Fixture() {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench\\Profile\\Home", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench\\Profile\\Work", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &unrelated, nullptr);
    RegSetValueExA(unrelated, "Counter", 0, REG_DWORD, (const BYTE*)&changes, 4);
    sqlite3_open(sim::MachineDbPath().c_str(), &other);
    sqlite3_busy_timeout(other, 5000);
    sqlite3_prepare_v2(other, "UPDATE reg_value SET data=?1 WHERE fold=x'434F554E544552'", -1, &otherSet,
                       nullptr);  // "COUNTER"
    sqlite3* db = sim::MachineDb();
    sqlite3_exec(db,
                 "CREATE TABLE raw_value(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
                 " name BLOB NOT NULL, fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
                 " UNIQUE(key, fold))",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO raw_value(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                       "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data",
                       -1, &rawSet, nullptr);
    sqlite3_prepare_v2(db, "SELECT type, data FROM raw_value WHERE key=?1 AND fold=?2", -1, &rawGet, nullptr);
    SetRaw();
  }
  ~Fixture() {
    sqlite3_finalize(rawSet);
    sqlite3_finalize(rawGet);
    sqlite3_finalize(otherSet);
    sqlite3_close(other);
    RegCloseKey(key);
    RegCloseKey(unrelated);
  }
  bool SetRaw() {
    sqlite3_bind_int64(rawSet, 1, 1);
    sqlite3_bind_blob(rawSet, 2, kName, sizeof kName - 1, SQLITE_STATIC);
    sqlite3_bind_blob(rawSet, 3, kFold, sizeof kFold - 1, SQLITE_STATIC);
    sqlite3_bind_int64(rawSet, 4, REG_SZ);
    sqlite3_bind_blob(rawSet, 5, kData, sizeof kData, SQLITE_STATIC);
    bool ok = sqlite3_step(rawSet) == SQLITE_DONE;
    sqlite3_reset(rawSet);
    return ok;
  }
  // A new number in the other key's value: by this process (byOther 0) or another connection.
  bool ChangeUnrelated(int64_t byOther) {
    ++changes;
    if (!byOther) return RegSetValueExA(unrelated, "Counter", 0, REG_DWORD, (const BYTE*)&changes, 4) == ERROR_SUCCESS;
    sqlite3_bind_blob(otherSet, 1, &changes, 4, SQLITE_STATIC);
    bool ok = sqlite3_step(otherSet) == SQLITE_DONE && sqlite3_changes(other) == 1;
    sqlite3_reset(otherSet);
    return ok;
  }
};

Fixture& F() { return RunFixture<Fixture>(); }

void BM_RegSetValueExA(benchmark::State& state) {
  HKEY key = F().key;
  for (auto _ : state) {
    LONG rc = RegSetValueExA(key, kName, 0, REG_SZ, (const BYTE*)kData, sizeof kData);
    if (rc != ERROR_SUCCESS) state.SkipWithError("RegSetValueExA failed");
  }
}

void BM_RawSqliteSet(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state)
    if (!f.SetRaw()) state.SkipWithError("raw set failed");
}

void BM_RegQueryValueExA(benchmark::State& state) {
  HKEY key = F().key;
  RegSetValueExA(key, kName, 0, REG_SZ, (const BYTE*)kData, sizeof kData);
  char buf[128];
  for (auto _ : state) {
    DWORD type = 0, size = sizeof buf;
    LONG rc = RegQueryValueExA(key, kName, nullptr, &type, (BYTE*)buf, &size);
    if (rc != ERROR_SUCCESS) state.SkipWithError("RegQueryValueExA failed");
    benchmark::DoNotOptimize(buf);
  }
}

void BM_RawSqliteQuery(benchmark::State& state) {
  sqlite3_stmt* s = F().rawGet;
  char buf[128];
  for (auto _ : state) {
    sqlite3_bind_int64(s, 1, 1);
    sqlite3_bind_blob(s, 2, kFold, sizeof kFold - 1, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("raw query failed");
    int n = sqlite3_column_bytes(s, 1);
    memcpy(buf, sqlite3_column_blob(s, 1), n < (int)sizeof buf ? n : sizeof buf);
    benchmark::DoNotOptimize(buf);
    sqlite3_reset(s);
  }
}

// A whole walk of a key with n values, RegEnumValueA index by index, as the profile store
// and `reg export` walk keys: it must cost O(n) in all, so the time per value stays flat
// from 50 to 3000 values.
void BM_RegEnumValueWalk(benchmark::State& state) {
  const int n = (int)state.range(0);
  std::string path = "SOFTWARE\\Bench\\Walk" + std::to_string(n);
  HKEY walk = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &walk, nullptr);
  for (int i = 0; i < n; ++i) {
    std::string name = "value" + std::to_string(i);
    RegSetValueExA(walk, name.c_str(), 0, REG_SZ, (const BYTE*)kData, sizeof kData);
  }
  char name[64];
  BYTE data[128];
  for (auto _ : state) {
    int seen = 0;
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name, cb = sizeof data, type = 0;
      if (RegEnumValueA(walk, i, name, &cch, nullptr, &type, data, &cb) != ERROR_SUCCESS) break;
      ++seen;
    }
    if (seen != n) state.SkipWithError("the walk missed values");
  }
  state.SetItemsProcessed(state.iterations() * n);
  RegCloseKey(walk);
}

}  // namespace

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RegQueryValueExAAfterUnrelatedChange(benchmark::State& state) {
  Fixture& f = F();
  RegSetValueExA(f.key, kName, 0, REG_SZ, (const BYTE*)kData, sizeof kData);
  char buf[128];
  for (auto _ : state) {
    if (!f.ChangeUnrelated(state.range(0))) return state.SkipWithError("the unrelated change failed");
    auto start = std::chrono::steady_clock::now();
    DWORD type = 0, size = sizeof buf;
    LONG rc = RegQueryValueExA(f.key, kName, nullptr, &type, (BYTE*)buf, &size);
    state.SetIterationTime(SecondsSince(start));
    if (rc != ERROR_SUCCESS) return state.SkipWithError("RegQueryValueExA failed");
    benchmark::DoNotOptimize(buf);
  }
}

void BM_RawSqliteQueryAfterUnrelatedChange(benchmark::State& state) {
  Fixture& f = F();
  sqlite3_stmt* s = f.rawGet;
  char buf[128];
  for (auto _ : state) {
    if (!f.ChangeUnrelated(state.range(0))) return state.SkipWithError("the unrelated change failed");
    auto start = std::chrono::steady_clock::now();
    sqlite3_bind_int64(s, 1, 1);
    sqlite3_bind_blob(s, 2, kFold, sizeof kFold - 1, SQLITE_STATIC);
    int rc = sqlite3_step(s);
    int n = sqlite3_column_bytes(s, 1);
    memcpy(buf, sqlite3_column_blob(s, 1), n < (int)sizeof buf ? n : sizeof buf);
    sqlite3_reset(s);
    state.SetIterationTime(SecondsSince(start));
    if (rc != SQLITE_ROW) return state.SkipWithError("raw query failed");
    benchmark::DoNotOptimize(buf);
  }
}

BENCHMARK(BM_RegEnumValueWalk)->Arg(50)->Arg(1000)->Arg(3000);
BENCHMARK(BM_RegSetValueExA);
BENCHMARK(BM_RawSqliteSet);
BENCHMARK(BM_RegQueryValueExA);
BENCHMARK(BM_RawSqliteQuery);
// A fixed count: each iteration's untimed write syncs the log, which the timing would not see.
BENCHMARK(BM_RegQueryValueExAAfterUnrelatedChange)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_RawSqliteQueryAfterUnrelatedChange)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2000);
WD_BENCHMARK_MAIN_REMOVING(Fixture)
