// The OID entry of every transport: test drivers first, then the simulated chip drivers.
#include "platform/drivers/driver.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/base/faults.h"
#include "platform/base/text.h"
#include "platform/drivers/chips.h"
#include "platform/machine/change_stamp.h"

namespace sim {

namespace {

// The lock and the map are function-local statics, so they exist whenever the first test installs
// a driver or a request looks one up.
std::mutex& TestMutex() {
  static std::mutex m;
  return m;
}
// Keyed by the upper-cased connection id: GUID text compares without case.
std::map<std::string, std::shared_ptr<IOidDriver>>& TestDrivers() {
  static std::map<std::string, std::shared_ptr<IOidDriver>> m;
  return m;
}

// CharUpperA upper-cases the buffer in place; an empty id is returned untouched.
std::string Upper(std::string s) {
  if (!s.empty()) CharUpperA(&s[0]);
  return s;
}

// How many test drivers are installed: a request looks them up only when there are any.
std::atomic<size_t> g_testDriverCount{0};

std::shared_ptr<IOidDriver> TestDriverFor(const std::string& id) {
  // The acquire load pairs with the release store in InstallTestDriver: with nothing installed, a
  // request takes no lock and does no lookup.
  if (g_testDriverCount.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard<std::mutex> lock(TestMutex());
  auto it = TestDrivers().find(Upper(id));
  return it == TestDrivers().end() ? nullptr : it->second;
}

// A test driver is looked up before the empty-id check, so one installed under an empty id still
// answers; the chip lookup sets *status itself.
std::shared_ptr<IOidDriver> Resolve(const std::string& adapter, NDIS_STATUS* status) {
  std::string id = DriverAdapterId(adapter);
  *status = NDIS_STATUS_SUCCESS;
  if (auto test = TestDriverFor(id)) return test;
  if (id.empty()) {
    *status = NDIS_STATUS_ADAPTER_NOT_FOUND;
    return nullptr;
  }
  return ChipDriverFor(id, status);
}

// On a match the fault rule's error becomes the NDIS status; the subject is the bare connection
// id, a space, then the OID as 0x plus eight hex digits.
bool Faulted(const char* call, const std::string& adapter, NDIS_OID oid, NDIS_STATUS* status) {
  if (!FaultRulesActive()) return false;  // the subject is built only when a test armed a fault
  char subject[300];
  snprintf(subject, sizeof(subject), "%s 0x%08X", DriverAdapterId(adapter).c_str(), (unsigned)oid);
  DWORD err = 0;
  if (!FaultCheck(call, subject, &err)) return false;
  *status = (NDIS_STATUS)err;
  return true;
}

}  // namespace

std::string DriverAdapterId(const std::string& name) {
  static const char kPrefix[] = "\\DEVICE\\";
  const size_t n = sizeof(kPrefix) - 1;
  // "\Device\{id}" gives "{id}"; a name that is only the prefix gives an empty id, which Resolve
  // refuses unless a test driver holds that key.
  if (name.size() >= n && AnsiCompareNoCase(name.c_str(), kPrefix, n) == 0) return name.substr(n);
  return name;
}

bool DriverAdapterAvailable(const std::string& adapter, NDIS_STATUS* status) {
  NDIS_STATUS s;
  bool ok = Resolve(adapter, &s) != nullptr;
  if (status) *status = ok ? NDIS_STATUS_SUCCESS : s;
  return ok;
}

NDIS_STATUS DriverQueryOid(const std::string& adapter, NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten,
                           ULONG* bytesNeeded) {
  CMachineStampScope view;  // the device, the driver state and the networks: one look
  ULONG done = 0, needed = 0;
  NDIS_STATUS status;
  // The fault check comes before Resolve, so a faulted request never reaches a driver, and it
  // fails even for an unknown adapter.
  if (!Faulted("DriverQueryOid", adapter, oid, &status)) {
    if (auto driver = Resolve(adapter, &status))
      status = driver->QueryOid(oid, buffer, buffer ? length : 0, &done, &needed);
  }
  // Only the written count is cleared on failure; needed is kept so a length failure still tells
  // the caller the size it needs.
  if (status != NDIS_STATUS_SUCCESS) done = 0;
  if (bytesWritten) *bytesWritten = done;
  if (bytesNeeded) *bytesNeeded = needed;
  return status;
}

NDIS_STATUS DriverSetOid(const std::string& adapter, NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead,
                         ULONG* bytesNeeded) {
  ULONG done = 0, needed = 0;
  NDIS_STATUS status;
  if (!Faulted("DriverSetOid", adapter, oid, &status)) {
    if (auto driver = Resolve(adapter, &status))
      status = driver->SetOid(oid, buffer, buffer ? length : 0, &done, &needed);
  }
  if (status != NDIS_STATUS_SUCCESS) done = 0;
  if (bytesRead) *bytesRead = done;
  if (bytesNeeded) *bytesNeeded = needed;
  return status;
}

bool DriverHasTestDriver(const std::string& adapter) { return TestDriverFor(DriverAdapterId(adapter)) != nullptr; }

void InstallTestDriver(const std::string& connectionId, std::shared_ptr<IOidDriver> driver) {
  std::lock_guard<std::mutex> lock(TestMutex());
  // The key is made the same way as a lookup's: prefix stripped, then upper-cased.
  std::string key = Upper(DriverAdapterId(connectionId));
  if (driver)
    TestDrivers()[key] = std::move(driver);
  else
    TestDrivers().erase(key);
  // The count is stored under the mutex after every change, so it always equals the map's size
  // when the lock is released.
  g_testDriverCount.store(TestDrivers().size(), std::memory_order_release);
}

}  // namespace sim
