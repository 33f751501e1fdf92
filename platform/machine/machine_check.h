// Telling a damaged machine from a new one before anything writes to it.
//
// SQLite takes what it finds at face value: a zero-length database is a new one (and it
// deletes the log beside it), and a log whose header or frames do not check out is silently
// ignored. On a machine whose data lives in the log, either reads as an empty machine, and
// the first write makes it one for good. So the machine checks its files before SQLite opens
// them, and its content before any schema statement runs:
// - the database file is never empty once a machine was made (it is made whole, under the
//   exclusive machine lock, before anybody else opens it);
// - a log that is there has a sound header;
// - the database holds the table `machine_made`, written into the database file itself when
//   the machine is made, and its one row, written once the machine is complete (by simhost
//   init as its last write, so a log cut anywhere in the seeding loses it).
#pragma once
#include <sqlite3.h>

#include <string>

namespace sim {
namespace machinecheck {

// What the root's files show before SQLite opens them.
struct Files {
  bool dbMissing = false;
  bool dbEmpty = false;       // there, zero bytes
  bool holdsMachine = false;  // the lock file was there before this open, or c/, or a log
  std::string damage;         // "" when the files look sound
};
// alone: no other process has the machine open, so the log is still and can be read whole.
// lockExisted: <root>/machine.lock was there before this process opened it.
Files LookAtFiles(const std::string& root, bool alone, bool lockExisted);

// The content check on a freshly opened connection, before any write: "" when sound, else
// the damage. *unmarked is set for a machine made before the mark existed (it has tables but
// no `machine_made`): the caller marks it. complete: false while this process makes the
// machine (the row is written last).
std::string LookAtContent(sqlite3* db, bool complete, bool* unmarked);

// Writes the mark's table (and its row when complete) into a database being made; it runs
// before the database turns to WAL mode, so it lands in the database file itself.
bool MarkNewDatabase(sqlite3* db, bool complete, std::string* error);
// Writes the row: the machine is complete.
bool MarkComplete(sqlite3* db);

}  // namespace machinecheck
}  // namespace sim
