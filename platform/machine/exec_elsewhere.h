// For tests: SQL run on a connection of its own, which the machine sees as another
// process's commit.
#pragma once
#include <sqlite3.h>

#include "platform/machine/machine.h"

namespace sim {

inline bool ExecElsewhere(const char* sql) {
  sqlite3* other = nullptr;
  bool ok = sqlite3_open(MachineDbPath().c_str(), &other) == SQLITE_OK;
  sqlite3_busy_timeout(other, 5000);
  ok = ok && sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(other);
  return ok;
}

}  // namespace sim
