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
// other process's commit (SQLite's data_version), any row this connection changed, any end of
// one of its transactions, a new connection. Equal stamps mean what was read in between is
// still what the database holds, so a reader may keep it (the registry's per-handle
// snapshots, the device and radio tables, the driver model's view). Read it under
// MachineLock() together with what it guards.
uint64_t MachineChangeStamp();
// Moves the stamp for a change it cannot see (a rollback to a savepoint).
void MachineNoteWrite();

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

// One request of a server on this thread, without the machine lock: other processes' commits
// are looked for at the first stamp the request takes (a request that reads nothing of the
// machine pays nothing), and then again only once a millisecond has passed, so a handler that
// waits for another process (a service starting) still sees it. What this process changes is
// seen at once, as always.
class CMachineRequestScope {
 public:
  CMachineRequestScope();
  ~CMachineRequestScope();
  CMachineRequestScope(const CMachineRequestScope&) = delete;
  CMachineRequestScope& operator=(const CMachineRequestScope&) = delete;
};

// Every row the query selects, each turned into a value by `read`, kept in *cache until the
// machine changes (*cacheStamp is the stamp it was read at). Call under MachineLock() and use
// the rows while holding it. A read that fails part way returns the rows it got and keeps
// nothing: the next call reads again.
template <class Row>
const std::vector<Row>& CachedMachineRows(const std::string& sql, Row (*read)(sqlite3_stmt*), uint64_t* cacheStamp,
                                          std::vector<Row>* cache) {
  uint64_t stamp = MachineChangeStamp();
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

// Values by key as read at one machine stamp: the map is emptied when the stamp moves, and
// when it outgrows `bound` (keys seen once, such as a test's spellings, do not pile up).
// Use under MachineLock(), together with the reads that fill it.
template <class Key, class Value>
class CStampedMap {
 public:
  explicit CStampedMap(size_t bound) : m_bound(bound) {}
  std::map<Key, Value>& Current() {
    uint64_t stamp = MachineChangeStamp();
    if (stamp != m_stamp || m_map.size() > m_bound) {
      m_map.clear();
      m_stamp = stamp;
    }
    return m_map;
  }

 private:
  size_t m_bound;
  uint64_t m_stamp = 0;
  std::map<Key, Value> m_map;
};

}  // namespace sim
