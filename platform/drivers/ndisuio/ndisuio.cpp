// The NdisUIO device: per-handle binding to one adapter and the four control codes.
//
// A handle starts unbound. IOCTL_NDISUIO_OPEN_DEVICE binds it to the adapter named in UTF-16
// ("\DEVICE\{connection id}"), remembering the device generation, so that a handle bound
// before an unplug or restart stays dead afterwards, as a real binding would be torn down.
// Query and set requests carry [OID][data] in one buffer; the data part goes to the driver
// through driver.h, which bounds every access by the lengths given here.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "platform/drivers/ndisuio/ndisuio_device.h"
#include "platform/machine/change_stamp.h"
#include "platform/services/service_table.h"

namespace sim {

namespace {

struct StatusError {
  NDIS_STATUS status;
  DWORD error;
};
const StatusError kStatusErrors[] = {
    {NDIS_STATUS_INVALID_LENGTH, ERROR_INSUFFICIENT_BUFFER}, {NDIS_STATUS_BUFFER_TOO_SHORT, ERROR_INSUFFICIENT_BUFFER},
    {NDIS_STATUS_BUFFER_OVERFLOW, ERROR_MORE_DATA},          {NDIS_STATUS_NOT_SUPPORTED, ERROR_NOT_SUPPORTED},
    {NDIS_STATUS_INVALID_OID, ERROR_NOT_SUPPORTED},          {NDIS_STATUS_NOT_RECOGNIZED, ERROR_NOT_SUPPORTED},
    {NDIS_STATUS_INVALID_DATA, ERROR_INVALID_DATA},          {NDIS_STATUS_ADAPTER_REMOVED, ERROR_DEV_NOT_EXIST},
    {NDIS_STATUS_ADAPTER_NOT_FOUND, ERROR_FILE_NOT_FOUND},   {NDIS_STATUS_ADAPTER_NOT_READY, ERROR_NOT_READY},
    {NDIS_STATUS_RESOURCES, ERROR_NOT_ENOUGH_MEMORY},
};

class CNdisUioFile : public CDeviceFile {
 public:
  BOOL IoControl(DWORD code, const void* in, DWORD inLen, void* out, DWORD outLen, DWORD* returned) override {
    *returned = 0;
    switch (code) {
      case IOCTL_NDISUIO_BIND_WAIT: return TRUE;  // bindings complete at once here
      case IOCTL_NDISUIO_OPEN_DEVICE: return Open(in, inLen);
      case IOCTL_NDISUIO_QUERY_OID_VALUE: return Query(in, inLen, out, outLen, returned);
      case IOCTL_NDISUIO_SET_OID_VALUE: return Set(in, inLen);
    }
    return Fail(ERROR_INVALID_FUNCTION);
  }

 private:
  static BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  BOOL Open(const void* in, DWORD inLen) {
    if (!in || inLen == 0 || inLen % 2) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string wide(inLen / 2, u'\0');
    memcpy(&wide[0], in, inLen);
    std::string name = WideToAnsi(wide.c_str(), wide.size());
    std::string id = DriverAdapterId(name);
    // The binding's mutex guards only its two fields and is never held while the machine is
    // read: a request may come with a machine view already held.
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_adapter.empty()) return Fail(ERROR_BUSY);
    }
    NDIS_STATUS why = 0;
    if (id == name || !DriverAdapterAvailable(id, &why))
      return Fail(why == NDIS_STATUS_ADAPTER_REMOVED ? ERROR_DEVICE_NOT_CONNECTED : ERROR_FILE_NOT_FOUND);
    SimDevice device;
    DWORD generation = !DriverHasTestDriver(id) && DeviceFind(id, &device) ? device.generation : 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_adapter.empty()) return Fail(ERROR_BUSY);  // another open came first
    m_generation = generation;
    m_adapter = id;
    return TRUE;
  }

  // The bound adapter, or 0 with the error of an unbound or torn-down binding.
  DWORD Bound(std::string* id) {
    std::string adapter;
    DWORD generation;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      adapter = m_adapter;
      generation = m_generation;
    }
    if (adapter.empty()) return ERROR_DEVICE_NOT_CONNECTED;
    if (generation) {
      SimDevice device;
      if (!DeviceFind(adapter, &device) || !device.present || device.generation != generation)
        return ERROR_DEV_NOT_EXIST;
    }
    *id = adapter;
    return 0;
  }

  BOOL Query(const void* in, DWORD inLen, void* out, DWORD outLen, DWORD* returned) {
    if (!in || !out || inLen < NDISUIO_OID_HEADER_SIZE || outLen < NDISUIO_OID_HEADER_SIZE)
      return Fail(ERROR_INVALID_PARAMETER);
    CMachineStampScope view;  // the binding's check and the query: one look
    std::string id;
    if (DWORD e = Bound(&id)) return Fail(e);
    NDIS_OID oid;
    memcpy(&oid, in, 4);
    // In and out are usually the same buffer: work on a copy of the data part.
    std::vector<BYTE> data(outLen - NDISUIO_OID_HEADER_SIZE, 0);
    size_t carried = inLen - NDISUIO_OID_HEADER_SIZE;
    if (carried > data.size()) carried = data.size();
    if (carried) memcpy(data.data(), (const BYTE*)in + NDISUIO_OID_HEADER_SIZE, carried);
    ULONG written = 0;
    NDIS_STATUS status = DriverQueryOid(id, oid, data.data(), (ULONG)data.size(), &written, nullptr);
    if (status != NDIS_STATUS_SUCCESS) return Fail(NdisUioStatusError(status));
    if (written > data.size()) written = (ULONG)data.size();
    memcpy(out, &oid, 4);
    if (written) memcpy((BYTE*)out + NDISUIO_OID_HEADER_SIZE, data.data(), written);
    *returned = NDISUIO_OID_HEADER_SIZE + written;
    return TRUE;
  }

  BOOL Set(const void* in, DWORD inLen) {
    if (!in || inLen < NDISUIO_OID_HEADER_SIZE) return Fail(ERROR_INVALID_PARAMETER);
    std::string id;
    if (DWORD e = Bound(&id)) return Fail(e);
    NDIS_OID oid;
    memcpy(&oid, in, 4);
    std::vector<BYTE> data((const BYTE*)in + NDISUIO_OID_HEADER_SIZE, (const BYTE*)in + inLen);
    NDIS_STATUS status = DriverSetOid(id, oid, data.data(), (ULONG)data.size(), nullptr, nullptr);
    if (status != NDIS_STATUS_SUCCESS) return Fail(NdisUioStatusError(status));
    return TRUE;
  }

  std::mutex m_mutex;
  std::string m_adapter;  // connection id once bound
  DWORD m_generation = 0;
};

}  // namespace

DWORD NdisUioStatusError(NDIS_STATUS status) {
  for (const StatusError& e : kStatusErrors)
    if (e.status == status) return e.error;
  return ERROR_GEN_FAILURE;
}

bool NdisUioServiceRunning() { return ServiceIsRunning(NDISUIO_SERVICE_NAME); }

std::shared_ptr<CDeviceFile> NdisUioOpen(DWORD access, DWORD* error) {
  if (!NdisUioServiceRunning()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  return std::make_shared<CNdisUioFile>();
}

}  // namespace sim
