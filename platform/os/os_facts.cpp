// The machine's OS facts, one row per fact in the os_facts table (see os_facts.h).
#include "platform/os/os_facts.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "platform/os/acl.h"

namespace sim {
namespace {
// Every program that asks the machine about itself also honours the registry's descriptors.
const bool g_registrySecurity = (OsInstallRegistrySecurity(), true);

// Runs during static initialisation and registers the table's schema before any fact is read or
// written.
const bool kSchema =
    MachineRegisterSchema("CREATE TABLE IF NOT EXISTS os_facts(name TEXT PRIMARY KEY, value TEXT NOT NULL);");
// Asks the machine to watch os_facts. Facts compares a CTablesStamp on this table to decide
// whether to read again.
const bool kWatched = MachineWatchTable("os_facts");

struct KnownVersion {
  DWORD major, minor;
  bool win9x;
  DWORD build;
  const char* servicePack;
};
// Matched on major, minor and the 9x flag together, since 4.0 appears twice.
const KnownVersion kKnown[] = {
    {4, 0, true, 950, ""},
    {4, 10, true, 2222, " A "},
    {4, 90, true, 3000, " "},
    {4, 0, false, 1381, "Service Pack 6"},
    {5, 0, false, 2195, "Service Pack 4"},
    {5, 1, false, 2600, "Service Pack 3"},
    {5, 2, false, 3790, "Service Pack 2"},
    {6, 0, false, 6002, "Service Pack 2"},
    {6, 1, false, 7601, "Service Pack 1"},
    {6, 2, false, 9200, ""},
};

// Every fact in one read, kept until the table changes: programs ask for the facts on every
// access check (each registry open, each service call), and registry writes go on meanwhile.
const std::map<std::string, std::string>& Facts() {
  // Heap objects that are never destroyed, so they stay usable during static destruction.
  static auto* facts = new std::map<std::string, std::string>;
  static auto* factsStamp = new CTablesStamp({"os_facts"});
  static uint64_t s_stamp = 0;
  // The machine lock is recursive, so OsGetFacts can hold it while calling here.
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  uint64_t stamp = factsStamp->Current();
  // With an unchanged stamp the cached map is returned without a query.
  if (stamp == s_stamp) return *facts;
  facts->clear();
  CMachineStmt st("SELECT name, value FROM os_facts");
  if (!st.Ok()) return *facts;  // no stamp kept: read again next time
  int rc;
  while ((rc = sqlite3_step(*st)) == SQLITE_ROW) {
    const unsigned char* n = sqlite3_column_text(*st, 0);
    const unsigned char* v = sqlite3_column_text(*st, 1);
    if (n && v) (*facts)[reinterpret_cast<const char*>(n)] = reinterpret_cast<const char*>(v);
  }
  // The stamp is kept only when the read reached the end. A step error leaves a partial map, which
  // is read again on the next call.
  if (rc == SQLITE_DONE) s_stamp = stamp;
  return *facts;
}

std::string Get(const std::map<std::string, std::string>& facts, const char* name, const std::string& fallback) {
  auto it = facts.find(name);
  return it == facts.end() ? fallback : it->second;
}

DWORD GetNumber(const std::map<std::string, std::string>& facts, const char* name, DWORD fallback) {
  std::string v = Get(facts, name, "");
  // Parsed in base 10, so a non-numeric stored text gives 0, not the fallback. Only a missing or
  // empty value falls back.
  return v.empty() ? fallback : static_cast<DWORD>(strtoul(v.c_str(), nullptr, 10));
}

bool Put(const char* name, const std::string& value) {
  CMachineStmt st("INSERT OR REPLACE INTO os_facts(name, value) VALUES(?1, ?2)");
  if (!st.Ok()) return false;
  // SQLITE_STATIC requires name to outlive the statement; every caller here passes a literal. The
  // value is bound with SQLITE_TRANSIENT, so SQLite takes its own copy.
  sqlite3_bind_text(*st, 1, name, -1, SQLITE_STATIC);
  sqlite3_bind_text(*st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE;
}

}  // namespace

OsFacts OsGetFacts() {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  const std::map<std::string, std::string>& facts = Facts();
  OsFacts f;
  // Each missing fact keeps the OsFacts default, e.g. 5.1 build 2600.
  f.major = GetNumber(facts, "major", f.major);
  f.minor = GetNumber(facts, "minor", f.minor);
  f.build = GetNumber(facts, "build", f.build);
  f.platformId = GetNumber(facts, "platform", f.platformId);
  f.servicePack = Get(facts, "servicepack", f.servicePack);
  f.wow64 = GetNumber(facts, "wow64", f.wow64) != 0;
  f.admin = GetNumber(facts, "admin", f.admin) != 0;
  return f;
}

bool OsSetFacts(const OsFacts& f) {
  // All seven rows go into one transaction, and Commit is reached only if every Put succeeded.
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  bool ok = Put("major", std::to_string(f.major)) && Put("minor", std::to_string(f.minor)) &&
            Put("build", std::to_string(f.build)) && Put("platform", std::to_string(f.platformId)) &&
            Put("servicepack", f.servicePack) && Put("wow64", f.wow64 ? "1" : "0") && Put("admin", f.admin ? "1" : "0");
  return ok && txn.Commit();
}

void OsDefaultBuild(DWORD major, DWORD minor, bool win9x, DWORD* build, std::string* servicePack) {
  // An unknown combination such as 6.3 gets build 0 and an empty service pack.
  for (const KnownVersion& k : kKnown)
    if (k.major == major && k.minor == minor && k.win9x == win9x) {
      *build = k.build;
      *servicePack = k.servicePack;
      return;
    }
  *build = 0;
  servicePack->clear();
}

OS_KIND OsKind(const OsFacts& f) {
  if (f.platformId == 1) return OS_KIND_WIN9X;
  if (f.platformId != 2) return OS_KIND_OTHER;
  // Minor 1 or 2 decides this kind whatever the major: 5.1, 5.2, 6.1 and 6.2 all give
  // OS_KIND_NT_MINOR_1_2. Minor 0 goes on to the major.
  if (f.minor == 1 || f.minor == 2) return OS_KIND_NT_MINOR_1_2;
  if (f.minor != 0) return OS_KIND_OTHER;
  switch (f.major) {
    case 4: return OS_KIND_NT4;
    case 5: return OS_KIND_NT5_0;
    case 6: return OS_KIND_NT6_0;
    default: return OS_KIND_OTHER;
  }
}

}  // namespace sim
