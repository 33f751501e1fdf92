// The machine's change stamp: lets a process keep what it read from the machine database
// until anything may have changed.
#pragma once
#include <cstdint>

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

}  // namespace sim
