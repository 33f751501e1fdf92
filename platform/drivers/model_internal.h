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
