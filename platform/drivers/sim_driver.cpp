// The request path of every simulated chip driver and the choice of driver by chip.
#include "platform/drivers/sim_driver.h"

#include <cassert>

#include "platform/base/clock.h"
#include "platform/drivers/chips.h"
#include "platform/drivers/model_internal.h"
#include "platform/machine/change_stamp.h"

namespace sim {

namespace {

// A query's copy of the model's view. One per thread is kept and assigned into, so its
// strings keep their storage from one query to the next; a query made while another is
// answered on the same thread gets a fresh one.
struct ViewCopy {
  AdapterModel model;
  SimDevice device;
  bool inUse = false;
};

class CViewCopyLease {
 public:
  CViewCopyLease() : m_copy(Kept().inUse ? m_fresh : Kept()) { m_copy.inUse = true; }
  ~CViewCopyLease() { m_copy.inUse = false; }
  CViewCopyLease(const CViewCopyLease&) = delete;
  CViewCopyLease& operator=(const CViewCopyLease&) = delete;
  ViewCopy& operator*() { return m_copy; }

 private:
  static ViewCopy& Kept() {
    thread_local ViewCopy kept;
    return kept;
  }
  ViewCopy m_fresh;
  ViewCopy& m_copy;
};

}  // namespace

NDIS_STATUS CSimDriver::Run(OidIo& io) {
  // A query that changes nothing answers from the model's view, without a transaction.
  if (!io.set && !QueryWrites(io.oid)) {
    CViewCopyLease lease;
    AdapterModel& m = (*lease).model;
    SimDevice& device = (*lease).device;
    if (ModelView(m_id, &m, &device, &io.now)) {
      if (!device.present) return NDIS_STATUS_ADAPTER_REMOVED;
      io.device = &device;
      NDIS_STATUS status = NDIS_STATUS_NOT_SUPPORTED;
#ifndef NDEBUG
      const AdapterModel before = m;
#endif
      if (!Vendor(io, m, &status) && !StandardOid(io, m, &status)) status = NDIS_STATUS_NOT_SUPPORTED;
      io.device = nullptr;
      assert(ModelSameState(before, m) && "a query that changes the driver state must say so in QueryWrites");
      return status;
    }
  }
  NDIS_STATUS status = NDIS_STATUS_ADAPTER_REMOVED;
  bool present = true;
  bool ok = ModelUpdate(m_id, [&](AdapterModel& m) {
    SimDevice device;
    if (!DeviceFind(m_id, &device) || !device.present) {
      present = false;
      return;
    }
    io.device = &device;
    io.now = GetTickCount64();
    if (!Vendor(io, m, &status) && !StandardOid(io, m, &status)) status = NDIS_STATUS_NOT_SUPPORTED;
    io.device = nullptr;
  });
  if (!ok || !present) return NDIS_STATUS_ADAPTER_REMOVED;
  return status;
}

NDIS_STATUS CSimDriver::QueryOid(NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten, ULONG* bytesNeeded) {
  OidIo io;
  io.oid = oid;
  io.buf = (BYTE*)buffer;
  io.len = buffer ? length : 0;
  NDIS_STATUS status = Run(io);
  *bytesWritten = status == NDIS_STATUS_SUCCESS ? (io.done > io.len ? io.len : io.done) : 0;
  *bytesNeeded = io.needed;
  return status;
}

NDIS_STATUS CSimDriver::SetOid(NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead, ULONG* bytesNeeded) {
  // Handlers get a private copy: a set never writes into the caller's buffer.
  std::vector<BYTE> copy(buffer ? (const BYTE*)buffer : nullptr, buffer ? (const BYTE*)buffer + length : nullptr);
  OidIo io;
  io.oid = oid;
  io.set = true;
  io.buf = copy.data();
  io.len = (ULONG)copy.size();
  NDIS_STATUS status = Run(io);
  *bytesRead = status == NDIS_STATUS_SUCCESS ? (io.done > io.len ? io.len : io.done) : 0;
  *bytesNeeded = io.needed;
  return status;
}

namespace {

std::shared_ptr<IOidDriver> LookUpChipDriver(const std::string& connectionId, NDIS_STATUS* status) {
  SimDevice device;
  if (!DeviceFind(connectionId, &device) || device.connectionId.empty()) {
    *status = NDIS_STATUS_ADAPTER_NOT_FOUND;
    return nullptr;
  }
  if (!device.present) {
    *status = NDIS_STATUS_ADAPTER_REMOVED;
    return nullptr;
  }
  *status = NDIS_STATUS_SUCCESS;
  if (device.chip == "broadcom") return MakeBroadcomDriver(device.connectionId);
  return MakeVendorDriver(device.chip, device.connectionId);
}

// A name's driver (or why there is none) as of one stamp of the devices. The drivers keep no state
// of their own, so one object serves every request until the devices may have changed.
struct ChosenDriver {
  NDIS_STATUS status;
  std::shared_ptr<IOidDriver> driver;
};

}  // namespace

std::shared_ptr<IOidDriver> ChipDriverFor(const std::string& connectionId, NDIS_STATUS* status) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  static auto* s_chosen = new CStampedMap<std::string, ChosenDriver>(16, {"devices"});
  std::map<std::string, ChosenDriver>& current = s_chosen->Current();
  auto it = current.find(connectionId);
  if (it == current.end()) {
    ChosenDriver chosen;
    chosen.driver = LookUpChipDriver(connectionId, &chosen.status);
    it = current.emplace(connectionId, std::move(chosen)).first;
  }
  *status = it->second.status;
  return it->second.driver;
}

}  // namespace sim
