// The machine's change stamp: lets a process keep what it read from the machine database
// until anything may have changed.
#pragma once
#include <cstdint>
#include <mutex>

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

}  // namespace sim
