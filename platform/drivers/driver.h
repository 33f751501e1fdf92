// The one entry by which every transport (NdisUIO, the packet-driver library, the WLAN API)
// hands an OID request to an adapter's driver.
//
// A driver is an IOidDriver: Query and Set with NDIS semantics. The buffer is the caller's
// and is `length` bytes long; a driver never reads or writes past it. A query's buffer is
// in/out (some drivers take arguments in it: named variables, record headers). When the
// buffer is too small the driver answers NDIS_STATUS_INVALID_LENGTH (fixed-size data) or
// NDIS_STATUS_BUFFER_TOO_SHORT (lists), with the size it needs in *bytesNeeded and nothing
// written.
//
// Adapters are named by connection id ("{GUID}"); the "\DEVICE\" prefix NdisUIO names carry
// is accepted too. A test can put its own driver (usually a CScriptedOidDriver) in front of a
// connection id; otherwise the request goes to the simulated driver of the device with that
// connection id, chosen by its chip, and refused while the device is unplugged.
#pragma once
#include <memory>
#include <string>

#include "platform/drivers/ndis.h"

namespace sim {

class IOidDriver {
 public:
  virtual ~IOidDriver() = default;
  // *bytesWritten: bytes of the answer on success. *bytesNeeded: on a length failure.
  virtual NDIS_STATUS QueryOid(NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten, ULONG* bytesNeeded) = 0;
  // *bytesRead: bytes the driver took on success.
  virtual NDIS_STATUS SetOid(NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead, ULONG* bytesNeeded) = 0;
};

// The adapter's connection id from a transport name: "\DEVICE\{id}" -> "{id}" (the prefix
// without case); anything else is returned as it is.
std::string DriverAdapterId(const std::string& name);

// Whether requests to this adapter would reach a driver now: a test driver is installed for
// it, or a present device has that connection id. *status (optional) receives the reason
// when not: NDIS_STATUS_ADAPTER_NOT_FOUND (no such adapter) or NDIS_STATUS_ADAPTER_REMOVED
// (unplugged).
bool DriverAdapterAvailable(const std::string& adapter, NDIS_STATUS* status = nullptr);

// One request to an adapter's driver. The out counts may be null; they are zeroed first.
// Fault injection: the call names "DriverQueryOid" / "DriverSetOid" with the subject
// "<connection id> 0x<OID, 8 hex digits>" make a request fail with the rule's error taken as
// the NDIS status.
NDIS_STATUS DriverQueryOid(const std::string& adapter, NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten,
                           ULONG* bytesNeeded);
NDIS_STATUS DriverSetOid(const std::string& adapter, NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead,
                         ULONG* bytesNeeded);

// Whether a test driver stands in front of this adapter (the device table is then not
// consulted: unit tests need no machine).
bool DriverHasTestDriver(const std::string& adapter);

// Puts a driver in front of a connection id for this process (tests); nullptr removes it.
void InstallTestDriver(const std::string& connectionId, std::shared_ptr<IOidDriver> driver);

// RAII form for a test's scope.
class CScopedTestDriver {
 public:
  CScopedTestDriver(const std::string& connectionId, std::shared_ptr<IOidDriver> driver) : m_id(connectionId) {
    InstallTestDriver(m_id, std::move(driver));
  }
  ~CScopedTestDriver() { InstallTestDriver(m_id, nullptr); }
  CScopedTestDriver(const CScopedTestDriver&) = delete;
  CScopedTestDriver& operator=(const CScopedTestDriver&) = delete;

 private:
  std::string m_id;
};

}  // namespace sim
