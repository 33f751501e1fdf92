// The simulated chip drivers: one class answers the standard OIDs for every chip over the
// driver model; a chip adds its private range by overriding Vendor().
//
// Every set runs inside one ModelUpdate, so a set and what it changes are one transaction;
// a query reads the model's view (ModelView) and sees the association state as of now. Buffers are the caller's:
// each handler checks the length before it touches a byte (OidIo does the checking).
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/device_table.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/model.h"

namespace sim {

// One request and its answer, with the length checks every handler uses.
struct OidIo {
  NDIS_OID oid = 0;
  bool set = false;
  BYTE* buf = nullptr;  // length bytes; read-only for a set
  ULONG len = 0;
  ULONG done = 0;
  ULONG needed = 0;
  ULONGLONG now = 0;
  const SimDevice* device = nullptr;

  // A fixed-size answer: INVALID_LENGTH with bytes needed when it does not fit.
  NDIS_STATUS Answer(const void* data, ULONG n) {
    if (len < n) {
      needed = n;
      return NDIS_STATUS_INVALID_LENGTH;
    }
    if (n) memcpy(buf, data, n);
    done = n;
    return NDIS_STATUS_SUCCESS;
  }
  template <class T>
  NDIS_STATUS AnswerValue(const T& v) {
    return Answer(&v, sizeof v);
  }
  // A list: BUFFER_TOO_SHORT with bytes needed when it does not fit.
  NDIS_STATUS AnswerList(const std::vector<BYTE>& data) {
    if (len < data.size()) {
      needed = (ULONG)data.size();
      return NDIS_STATUS_BUFFER_TOO_SHORT;
    }
    if (!data.empty()) memcpy(buf, data.data(), data.size());
    done = (ULONG)data.size();
    return NDIS_STATUS_SUCCESS;
  }
  // A counter: 8 bytes, or its low half when the caller offers only 4 (as NDIS allows).
  NDIS_STATUS AnswerCounter(ULONGLONG v) {
    if (len >= 8) return AnswerValue(v);
    if (len >= 4) return AnswerValue((DWORD)v);
    needed = 8;
    return NDIS_STATUS_INVALID_LENGTH;
  }
  // Whether a set (or an argument-carrying query) brings at least n bytes.
  bool Has(ULONG n, NDIS_STATUS* status) {
    if (len >= n) {
      done = n;
      return true;
    }
    needed = n;
    *status = NDIS_STATUS_INVALID_LENGTH;
    return false;
  }
  DWORD Dword(ULONG offset = 0) const {
    DWORD v = 0;
    if (offset + 4 <= len) memcpy(&v, buf + offset, 4);
    return v;
  }
};

class CSimDriver : public IOidDriver {
 public:
  explicit CSimDriver(std::string connectionId) : m_id(std::move(connectionId)) {}
  NDIS_STATUS QueryOid(NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten, ULONG* bytesNeeded) override;
  NDIS_STATUS SetOid(NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead, ULONG* bytesNeeded) override;

 protected:
  // A chip's private OIDs: true when the chip handled the request (*status its answer).
  virtual bool Vendor(OidIo& io, AdapterModel& m, NDIS_STATUS* status) { return false; }
  // Whether a query of this OID may change the model (a query that carries a setting); such
  // queries run in the model's transaction like sets, every other query reads a view.
  virtual bool QueryWrites(NDIS_OID oid) const { return false; }

 private:
  NDIS_STATUS Run(OidIo& io);
  std::string m_id;
};

// The standard OIDs (std_oids.cpp); false when the OID is not one of them.
bool StandardOid(OidIo& io, AdapterModel& m, NDIS_STATUS* status);
// NDIS_802_11_BSSID_LIST_EX of the networks in range.
std::vector<BYTE> BuildBssidListEx(const AdapterModel& m, ULONGLONG now);
// Signal strength in percent from dBm (the scale the Windows wireless UI uses).
DWORD SignalPercent(LONG dbm);

// The chips' drivers.
std::shared_ptr<IOidDriver> MakeBroadcomDriver(const std::string& connectionId);
std::shared_ptr<IOidDriver> MakeVendorDriver(const std::string& chip, const std::string& connectionId);

}  // namespace sim
