// For tests that show a cache at work: how often this process ran a statement.
#pragma once
#include <cstring>
#include <mutex>

#include "platform/machine/machine.h"

namespace sim {

// How many times this process has run the statements whose SQL holds `part`.
inline int MachineStatementRuns(const char* part) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  sqlite3* db = MachineDb();
  int runs = 0;
  for (sqlite3_stmt* st = db ? sqlite3_next_stmt(db, nullptr) : nullptr; st; st = sqlite3_next_stmt(db, st))
    if (strstr(sqlite3_sql(st), part)) runs += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
  return runs;
}

}  // namespace sim
