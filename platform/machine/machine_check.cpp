/*
 * Judges whether a machine root and its database look like a made machine, and writes the mark
 * that says so. LookAtFiles works only from file sizes and a "c" folder, without SQLite, and
 * returns a damage reason or nothing. LookAtContent then queries the open connection's schema and
 * the machine_made table. MarkNewDatabase creates that table, and MarkComplete fills its one row,
 * which LookAtContent demands when asked about a complete machine.
 */
#include "platform/machine/machine_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace sim {
namespace machinecheck {
namespace {

// CHECK (id = 1) allows at most one row; the table's presence and that row are what LookAtContent
// tests.
const char kMarkTable[] = "machine_made";

// -1 when the file is not there.
long long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// Read four bytes as one unsigned word, most significant byte first here and last in LittleEndian.
uint32_t BigEndian(const unsigned char* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t LittleEndian(const unsigned char* p) { return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]; }

// The log's 32-byte header: its magic, format, page size and the checksum over its first 24
// bytes (words in the order the magic's low bit names), as SQLite writes them.
bool SoundLogHeader(const unsigned char* h) {
  uint32_t magic = BigEndian(h);
  // Masking the magic's low bit accepts both word orders.
  if ((magic & ~1u) != 0x377f0682u || BigEndian(h + 4) != 3007000u) return false;
  uint32_t pageSize = BigEndian(h + 8);
  // x & (x - 1) is zero only for powers of two: 4096 & 4095 = 0, but 3000 & 2999 is not.
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return false;
  bool big = magic & 1;
  uint32_t s1 = 0, s2 = 0;
  // Three rounds fold words 0 to 5 (bytes 0 to 23) in pairs, each sum feeding the other; the
  // stored sums at bytes 24 and 28 are read big-endian either way.
  for (int i = 0; i < 24; i += 8) {
    s1 += (big ? BigEndian(h + i) : LittleEndian(h + i)) + s2;
    s2 += (big ? BigEndian(h + i + 4) : LittleEndian(h + i + 4)) + s1;
  }
  return s1 == BigEndian(h + 24) && s2 == BigEndian(h + 28);
}

std::string LogDamage(const std::string& walPath, long long size) {
  if (size <= 0) return "";  // none, or emptied by a checkpoint
  // A log of, say, 20 bytes is too short to hold the 32-byte header.
  if (size < 32) return "its log (machine.db-wal) is cut short";
  unsigned char header[32];
  int fd = open(walPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "its log (machine.db-wal) cannot be read";
  ssize_t n = pread(fd, header, sizeof header, 0);
  close(fd);
  // A short read counts as unreadable.
  if (n != (ssize_t)sizeof header) return "its log (machine.db-wal) cannot be read";
  if (!SoundLogHeader(header)) return "the header of its log (machine.db-wal) is damaged";
  return "";
}

bool Exec(sqlite3* db, const std::string& sql, std::string* error) {
  char* err = nullptr;
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
  // Prefers sqlite3_exec's own message, else the connection's; error may be nullptr here.
  if (!ok && error) *error = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return ok;
}

// One integer from a query; false with SQLite's message.
bool QueryInt(sqlite3* db, const char* sql, long long* out, std::string* error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) *out = sqlite3_column_int64(st, 0);
  // A query that yields no row (SQLITE_DONE) fails too.
  if (rc != SQLITE_ROW) *error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_ROW;
}

}  // namespace

Files LookAtFiles(const std::string& root, bool alone, bool lockExisted) {
  Files f;
  std::string db = root + "/machine.db";
  long long dbSize = FileSize(db), walSize = FileSize(db + "-wal");
  struct stat st;
  f.dbMissing = dbSize < 0;
  f.dbEmpty = dbSize == 0;
  // A root counts as holding a machine if its lock file existed, its log has data, or a "c" folder
  // exists.
  f.holdsMachine = lockExisted || walSize > 0 || (stat((root + "/c").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  // The first matching case wins. A missing database with a 4 KiB log is damage even when alone,
  // but one with no log and no other holder is not. The log's header is read only when alone and
  // the database has content.
  if (f.dbMissing && walSize > 0) {
    f.damage = "machine.db is missing but its log (machine.db-wal) is there";
  } else if (f.dbMissing && !alone) {
    f.damage = "machine.db is missing while other processes have the machine open";
  } else if (f.dbEmpty && (f.holdsMachine || !alone)) {
    f.damage = "machine.db is empty";
  } else if (alone && !f.dbMissing && !f.dbEmpty) {
    f.damage = LogDamage(db + "-wal", walSize);
  }
  return f;
}

std::string LookAtContent(sqlite3* db, bool complete, bool* unmarked) {
  *unmarked = false;
  long long tables = 0, marked = 0;
  std::string error;
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_master", &tables, &error) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'machine_made'", &marked,
                &error))
    return error;
  // No schema entry at all means the data lived only in a log that is gone.
  if (tables == 0) return "it holds no machine: the log that held its data is lost or damaged";
  if (!marked) {
    *unmarked = true;  // made before the mark existed
    return "";
  }
  if (!complete) return "";
  long long rows = 0;
  if (!QueryInt(db, "SELECT count(*) FROM machine_made", &rows, &error)) return error;
  if (rows == 0) return "the machine was never completed, or the end of its log is lost";
  return "";
}

bool MarkNewDatabase(sqlite3* db, bool complete, std::string* error) {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + kMarkTable +
                    "(id INTEGER PRIMARY KEY CHECK (id = 1), made INTEGER NOT NULL);";
  if (!Exec(db, sql, error)) return false;
  // On a failed insert, the comma expression stores SQLite's message and yields false.
  return !complete || MarkComplete(db) || (*error = sqlite3_errmsg(db), false);
}

bool MarkComplete(sqlite3* db) {
  // OR IGNORE keeps the first row and its time, so marking again does no harm.
  return Exec(db, std::string("INSERT OR IGNORE INTO ") + kMarkTable + "(id, made) VALUES(1, strftime('%s', 'now'))",
              nullptr);
}

}  // namespace machinecheck
}  // namespace sim
