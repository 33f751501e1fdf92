// The machine's change stamp: lets a process keep what it read from the machine database
// until anything may have changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace sim {

// A number that changes whenever the machine's data may have changed for this process: any
// other process's commit (the pager's data version), any row this connection changed, any end of
// one of its transactions, a new connection. Equal stamps mean what was read in between is
// still what the database holds, so a reader may keep it (the registry's per-handle
// snapshots, the device and radio tables, the driver model's view). Read it under
// MachineLock() together with what it guards.
uint64_t MachineChangeStamp();
// Whether the next MachineChangeStamp() looks for other processes' commits (no look yet in this
// scope or request). The look is a statement of its own unless a read just took it: a reader
// that reads the database anyway takes MachineChangeStampAfterRead() right after its read.
bool MachineStampLookDue();
// MachineChangeStamp() as of the statement this thread just stepped to its end on the machine's
// connection (under the same hold of MachineLock()), at no statement of its own.
uint64_t MachineChangeStampAfterRead();
// Moves whenever rows this process may have read can be gone without any commit showing it: a
// rollback of its own changes (also to a savepoint), a new connection. A reader that keeps
// what it read by finer marks than the stamp (the registry's per-key changes) drops all of it
// when this moves. Read it under MachineLock().
uint64_t MachineUndoStamp();
// Moves the stamp for a change it cannot see (a rollback to a savepoint), and every
// CTablesStamp with it.
void MachineNoteWrite();
// Moves whenever the machine may have changed other than by rows this connection changed
// itself: another process's commit (as of the last look for them), a schema statement
// prepared here, a rollback, a new connection. While it stands, a reader that follows this
// connection's own rows (MachineFollowOwnInserts) knows every change since without reading.
// Read it under MachineLock(), after the stamp it goes with.
uint64_t MachineOutsideStamp();
// Calls `inserted` with the integer in `column` of every row this connection inserts into
// `table`, a trigger's too, as it is inserted (before its statement ends: a row the statement
// then takes back was reported all the same). Call from a static initialiser; `inserted` runs
// under MachineLock() and must not use the connection.
void MachineFollowOwnInserts(const char* table, int column, void (*inserted)(int64_t value));

// Has the database count every row change of the table, whichever process makes it (its
// triggers bump the table's row in machine_table_changes), so that a reader of it alone
// keeps what it read across writes elsewhere (CTablesStamp). Call from a static
// initialiser after the table's own MachineRegisterSchema; returns true.
bool MachineWatchTable(const char* table);

// A stamp over a few watched tables: it moves when a row of one of them may have changed (a
// commit of any process that wrote one, a rollback of this process's, a new connection), and
// stands while other tables change (a registry value written). The change counts are read
// once per machine stamp for all of them, and not again while only this process's own rows
// of other tables changed the machine. Call Current() under MachineLock().
class CTablesStamp {
 public:
  explicit CTablesStamp(std::vector<std::string> tables) : m_tables(std::move(tables)) {}
  uint64_t Current();

 private:
  std::vector<std::string> m_tables;
  uint64_t m_machineStamp = 0;    // the machine stamp the counts were last compared at
  std::vector<int64_t> m_counts;  // the tables' counts then, with the connection's undo and open counts
  uint64_t m_stamp = 0;           // starts at 0, which no Current() returns
};

// One request's view: while it lives (it holds the machine lock), other processes' commits
// are looked for once, at the first stamp taken, and this process's own changes as always.
// A request that reads many things (a profile's values, a driver query's device, state and
// network) then pays for one look instead of one per thing; the next request sees whatever
// was committed meanwhile.
class CMachineStampScope {
 public:
  CMachineStampScope();
  ~CMachineStampScope();
  CMachineStampScope(const CMachineStampScope&) = delete;
  CMachineStampScope& operator=(const CMachineStampScope&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
};

// One request of a server (or one tick of a poll) on this thread, without the machine lock:
// other processes' commits are looked for at the first stamp the request takes (a request
// that reads nothing of the machine pays nothing), and then again only once a millisecond
// has passed, so a handler that waits for another process (a service starting) still sees
// it. What this process changes is seen at once, as always.
class CMachineRequestScope {
 public:
  CMachineRequestScope();
  ~CMachineRequestScope();
  CMachineRequestScope(const CMachineRequestScope&) = delete;
  CMachineRequestScope& operator=(const CMachineRequestScope&) = delete;
};

// Every row the query selects, each turned into a value by `read`, kept in *cache until the
// tables it reads change (*cacheStamp is the stamp of `tables` it was read at). Call under
// MachineLock() and use the rows while holding it. A read that fails part way returns the
// rows it got and keeps nothing: the next call reads again.
template <class Row>
const std::vector<Row>& CachedMachineRows(const std::string& sql, Row (*read)(sqlite3_stmt*), CTablesStamp* tables,
                                          uint64_t* cacheStamp, std::vector<Row>* cache) {
  uint64_t stamp = tables->Current();
  if (stamp == *cacheStamp) return *cache;
  std::vector<Row> out;
  CMachineStmt st(sql.c_str());
  int rc = SQLITE_ERROR;
  if (st.Ok())
    while ((rc = sqlite3_step(*st)) == SQLITE_ROW) out.push_back(read(*st));
  *cache = std::move(out);
  *cacheStamp = rc == SQLITE_DONE ? stamp : 0;  // stamps start at 1: 0 never matches
  return *cache;
}

// Values by key as read from some watched tables: the map is emptied when their stamp
// moves, and when it outgrows `bound` (keys seen once, such as a test's spellings, do not
// pile up). Use under MachineLock(), together with the reads that fill it, which must read
// nothing but those tables.
template <class Key, class Value>
class CStampedMap {
 public:
  CStampedMap(size_t bound, std::vector<std::string> tables) : m_bound(bound), m_tables(std::move(tables)) {}
  std::map<Key, Value>& Current() {
    uint64_t stamp = m_tables.Current();
    if (stamp != m_stamp || m_map.size() > m_bound) {
      m_map.clear();
      m_stamp = stamp;
    }
    return m_map;
  }

 private:
  size_t m_bound;
  CTablesStamp m_tables;
  uint64_t m_stamp = 0;
  std::map<Key, Value> m_map;
};

}  // namespace sim
