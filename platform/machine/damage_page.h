// For tests: damage inside the machine database, where only a statement that reads the page
// meets it (the header, the log and the mark stay sound, so the machine still opens).
#pragma once
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "platform/machine/machine.h"

namespace sim {

// Fills the table's first page in the database file with garbage, the log folded in first so
// that the file holds the page's only copy. Closes this process's connection.
inline bool DamageFirstPageOf(const char* table) {
  auto integer = [](const std::string& sql) -> int64_t {
    CMachineStmt st(sql.c_str());
    return st.Ok() && sqlite3_step(*st) == SQLITE_ROW ? sqlite3_column_int64(*st, 0) : -1;
  };
  int64_t page = integer(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + table + "'");
  int64_t pageSize = integer("PRAGMA page_size");
  if (page <= 1 || pageSize <= 0 || !MachineExec("PRAGMA wal_checkpoint(TRUNCATE)")) return false;
  MachineClose();
  FILE* f = fopen(MachineDbPath().c_str(), "r+b");
  if (!f) return false;
  std::string garbage((size_t)pageSize, '\xA5');
  bool written = fseek(f, (long)((page - 1) * pageSize), SEEK_SET) == 0 &&
                 fwrite(garbage.data(), 1, garbage.size(), f) == garbage.size();
  return fclose(f) == 0 && written;
}

}  // namespace sim
