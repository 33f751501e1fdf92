// Pieces of the driver model shared inside platform/drivers only.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/machine/machine.h"

namespace sim {

// A write transaction that joins the caller's when one is open on this connection (the
// machine's transactions do not nest): the drivers' state changes from inside a driver
// request, a registry walk or a test's own transaction.
class CModelTxn {
 public:
  CModelTxn() : m_lock(MachineLock()) {
    sqlite3* db = MachineDb();
    m_joined = db && !sqlite3_get_autocommit(db);
    if (!m_joined) m_txn.reset(new CMachineTxn());
  }
  bool Ok() const { return m_joined || m_txn->Ok(); }
  bool Commit() { return m_joined || m_txn->Commit(); }

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_joined = false;
  std::unique_ptr<CMachineTxn> m_txn;
};

// The adapter's state as of now without a transaction, when reading changes nothing: the
// stored row (kept in-process until the machine's change stamp moves) with the counters and
// RSSI of now. False when the row is missing or a pending change must be stored first (an
// association to resolve, a new arrival, a lost network): the caller takes the write path.
// *device (when given) is the adapter's device, *now the machine time the view is for.
bool ModelView(const std::string& connectionId, AdapterModel* out, SimDevice* device, ULONGLONG* now);
// Whether two states would be stored alike (debug checks of read-only requests).
bool ModelSameState(const AdapterModel& a, const AdapterModel& b);

// A new arrival of the device (plug or restart): the driver forgets what it was told by
// OID requests, takes its defaults, then reads its registry parameters and acts on them.
void ModelBringUp(AdapterModel& m, const SimDevice& device, ULONGLONG now);
// Hands the adapter's address (or its loss) to the IP Helper facility once the model's
// transaction is committed (ModelFlushAddresses, called by ModelUpdate).
void ModelPublishAddress(const AdapterModel& m);
void ModelFlushAddresses(bool publish);
// The reported RSSI now: the network's, with a small deterministic wobble.
LONG ModelRssiNow(const AdapterModel& m, ULONGLONG now);
// Drops every vendor variable of the adapter (inside a caller's transaction).
void ModelClearVars(const std::string& connectionId);

}  // namespace sim
