// The packet-driver library over the simulated drivers.
//
// An adapter handle is a kernel-object handle naming the bound connection id; requests go
// through sim::DriverQueryOid/DriverSetOid like every other transport's, so the driver's
// length checks guard the caller's buffer. The registry-info walk keeps one position per
// process, as the real library does: two interleaved walks disturb each other.
#include "platform/drivers/w32n/w32n.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/driver.h"
#include "platform/machine/change_stamp.h"

namespace {

thread_local DWORD t_lastError = 0;

DWORD Fail(DWORD error) {
  t_lastError = error;
  return error;
}

class CW32nAdapter : public CKernelObject {
 public:
  explicit CW32nAdapter(std::string id) : connectionId(std::move(id)) {}
  const std::string connectionId;
  std::mutex lock;
  bool loopbackOff = false;
  BYTE ownAddress[6] = {};
};

std::shared_ptr<CW32nAdapter> Adapter(HANDLE handle) { return KoLookupAs<CW32nAdapter>(handle); }

// NDIS outcome -> the Win32 error W32N_GetLastError reports.
struct StatusError {
  NDIS_STATUS status;
  DWORD error;
};
const StatusError kStatusErrors[] = {
    {NDIS_STATUS_SUCCESS, ERROR_SUCCESS},
    {NDIS_STATUS_INVALID_LENGTH, ERROR_INSUFFICIENT_BUFFER},
    {NDIS_STATUS_BUFFER_TOO_SHORT, ERROR_INSUFFICIENT_BUFFER},
    {NDIS_STATUS_NOT_SUPPORTED, ERROR_NOT_SUPPORTED},
    {NDIS_STATUS_INVALID_OID, ERROR_NOT_SUPPORTED},
    {NDIS_STATUS_NOT_RECOGNIZED, ERROR_NOT_SUPPORTED},
    {NDIS_STATUS_INVALID_DATA, ERROR_INVALID_PARAMETER},
    {NDIS_STATUS_ADAPTER_REMOVED, ERROR_DEVICE_NOT_CONNECTED},
    {NDIS_STATUS_ADAPTER_NOT_FOUND, ERROR_DEVICE_NOT_CONNECTED},
    {NDIS_STATUS_ADAPTER_NOT_OPEN, ERROR_INVALID_HANDLE},
};
DWORD ErrorOf(NDIS_STATUS status) {
  for (const StatusError& se : kStatusErrors)
    if (se.status == status) return se.error;
  return ERROR_GEN_FAILURE;
}

// The overlapped area is 20 bytes (or a native OVERLAPPED, whose first 20 bytes match).
HANDLE EventOf(const void* overlapped) {
  if (!overlapped) return nullptr;
  W32N_OVERLAPPED ov;
  memcpy(&ov, overlapped, sizeof ov);
  return reinterpret_cast<HANDLE>(uintptr_t(ov.hEvent));
}
void Complete(void* overlapped, NDIS_STATUS status, DWORD done) {
  if (!overlapped) return;
  DWORD words[2] = {DWORD(status), done};
  memcpy(overlapped, words, sizeof words);
  if (HANDLE event = EventOf(overlapped)) SetEvent(event);
}

std::mutex g_logLock;
std::vector<sim::W32nFrame> g_frames;
std::vector<sim::W32nLoopbackCall> g_loopback;

bool Faulted(const char* call, const std::string& subject, DWORD* error) { return FaultCheck(call, subject, error); }

// The registry-info walk.
std::mutex g_walkLock;
size_t g_walkPosition = 0;

std::vector<sim::SimDevice> ListedAdapters() {
  std::vector<sim::SimDevice> out;
  for (const sim::SimDevice& d : sim::DeviceList())
    if (d.present && AnsiEqualNoCase(d.classGuid, sim::kNetClassGuid)) out.push_back(d);
  return out;
}

DWORD FillRegistryInfo(PW32N_ADAPTER_REGISTRY_INFO info, size_t position) {
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<sim::SimDevice> adapters = ListedAdapters();
  if (position >= adapters.size()) return Fail(ERROR_NO_MORE_ITEMS);
  const sim::SimDevice& d = adapters[position];
  memset(info, 0, sizeof *info);
  std::string list = "[" + std::to_string(StrToIntA(sim::DeviceClassIndex(d).c_str())) + "] " + d.description;
  SafeCopy(info->szInstance, sizeof info->szInstance, d.instanceId.c_str());
  SafeCopy(info->szDescription, sizeof info->szDescription, list.c_str());
  SafeCopy(info->szAdapterName, sizeof info->szAdapterName, d.connectionId.c_str());
  t_lastError = 0;
  return 0;
}

}  // namespace

DWORD W32N_GetFirstAdapterRegistryInfo(PW32N_ADAPTER_REGISTRY_INFO info) {
  std::lock_guard<std::mutex> lock(g_walkLock);
  g_walkPosition = 0;
  DWORD result = FillRegistryInfo(info, g_walkPosition);
  if (result == 0) ++g_walkPosition;
  return result;
}

DWORD W32N_GetNextAdapterRegistryInfo(PW32N_ADAPTER_REGISTRY_INFO info) {
  std::lock_guard<std::mutex> lock(g_walkLock);
  DWORD result = FillRegistryInfo(info, g_walkPosition);
  if (result == 0) ++g_walkPosition;
  return result;
}

LPCSTR W32N_GetNetCardRegistryPath() {
  t_lastError = 0;
  return "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
}

HANDLE W32N_OpenAdapterA(LPCSTR adapterName) {
  if (!adapterName || !*adapterName) {
    Fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string id = sim::DriverAdapterId(adapterName);
  DWORD injected = 0;
  if (FaultCheck("W32N_OpenAdapterA", id, &injected)) {
    Fail(injected);
    return INVALID_HANDLE_VALUE;
  }
  NDIS_STATUS why = NDIS_STATUS_SUCCESS;
  if (!sim::DriverAdapterAvailable(id, &why)) {
    Fail(why == NDIS_STATUS_ADAPTER_REMOVED ? ERROR_DEVICE_NOT_CONNECTED : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Bind under the id the devices table spells, so later lookups need no case folding.
  sim::SimDevice device;
  if (sim::DeviceFind(id, &device) && AnsiEqualNoCase(device.connectionId, id)) id = device.connectionId;
  HANDLE handle = KoInsert(std::make_shared<CW32nAdapter>(id));
  t_lastError = 0;
  return handle;
}

void W32N_CloseAdapter(HANDLE adapter) {
  if (!Adapter(adapter)) {
    Fail(ERROR_INVALID_HANDLE);
    return;
  }
  KoRemove(adapter);
  t_lastError = 0;
}

DWORD W32N_MakeNdisRequest(HANDLE adapter, PW32N_REQUEST request, LPVOID overlapped, BOOL wait) {
  std::shared_ptr<CW32nAdapter> a = Adapter(adapter);
  if (!a) {
    Fail(ERROR_INVALID_HANDLE);
    return DWORD(NDIS_STATUS_ADAPTER_NOT_OPEN);
  }
  if (!request || request->RequestType > W32N_REQUEST_SET) {
    Fail(ERROR_INVALID_PARAMETER);
    return DWORD(NDIS_STATUS_INVALID_DATA);
  }
  void* buffer = W32N_RequestBuffer(request);
  ULONG length = request->InformationBufferLength;
  if (!buffer && length) {
    Fail(ERROR_INVALID_PARAMETER);
    return DWORD(NDIS_STATUS_INVALID_DATA);
  }
  if (HANDLE event = EventOf(overlapped)) ResetEvent(event);
  request->BytesDone = 0;
  request->BytesNeeded = 0;

  ULONG done = 0, needed = 0;
  NDIS_STATUS status;
  {
    // One request record per adapter: requests on one handle never overlap. The machine
    // first, then the handle: a caller may already hold a machine view (a status read), and
    // the two are always taken in this order.
    sim::CMachineStampScope view;
    std::lock_guard<std::mutex> lock(a->lock);
    status = request->RequestType == W32N_REQUEST_SET
                 ? sim::DriverSetOid(a->connectionId, request->Oid, buffer, length, &done, &needed)
                 : sim::DriverQueryOid(a->connectionId, request->Oid, buffer, length, &done, &needed);
  }
  request->BytesDone = done;
  request->BytesNeeded = needed;
  Complete(overlapped, status, done);
  t_lastError = ErrorOf(status);
  return DWORD(status);
}

BOOL W32N_PacketSend(HANDLE adapter, const void* frame, DWORD length, LPVOID packet, LPVOID overlapped) {
  std::shared_ptr<CW32nAdapter> a = Adapter(adapter);
  if (!a) return Fail(ERROR_INVALID_HANDLE), FALSE;
  if (!frame || length < 14 || length > 1514) return Fail(ERROR_INVALID_PARAMETER), FALSE;
  NDIS_STATUS why = NDIS_STATUS_SUCCESS;
  if (!sim::DriverAdapterAvailable(a->connectionId, &why)) return Fail(ErrorOf(why)), FALSE;
  DWORD injected = 0;
  if (Faulted("W32N_PacketSend", a->connectionId, &injected)) return Fail(injected), FALSE;
  // The simulated medium takes the frame and delivers it nowhere.
  {
    std::lock_guard<std::mutex> lock(g_logLock);
    const BYTE* bytes = static_cast<const BYTE*>(frame);
    g_frames.push_back({a->connectionId, std::vector<BYTE>(bytes, bytes + length)});
  }
  Complete(overlapped, NDIS_STATUS_SUCCESS, length);
  t_lastError = 0;
  return TRUE;
}

BOOL W32N_PacketRead(HANDLE adapter, LPVOID buffer, LPVOID packet, LPVOID overlapped, BOOL wait) {
  std::shared_ptr<CW32nAdapter> a = Adapter(adapter);
  if (!a) return Fail(ERROR_INVALID_HANDLE), FALSE;
  NDIS_STATUS why = NDIS_STATUS_SUCCESS;
  if (!sim::DriverAdapterAvailable(a->connectionId, &why)) return Fail(ErrorOf(why)), FALSE;
  if (HANDLE event = EventOf(overlapped)) ResetEvent(event);
  return Fail(ERROR_IO_PENDING), FALSE;
}

BOOL W32N_DisableLoopback(HANDLE adapter, DWORD addressOffset, DWORD addressLength, const BYTE* address) {
  std::shared_ptr<CW32nAdapter> a = Adapter(adapter);
  if (!a) return Fail(ERROR_INVALID_HANDLE), FALSE;
  if (!address || addressLength != 6 || addressOffset > 1514 - 6) return Fail(ERROR_INVALID_PARAMETER), FALSE;
  DWORD injected = 0;
  if (Faulted("W32N_DisableLoopback", a->connectionId, &injected)) return Fail(injected), FALSE;
  {
    std::lock_guard<std::mutex> lock(g_logLock);
    sim::W32nLoopbackCall call;
    call.adapter = a->connectionId;
    call.addressOffset = addressOffset;
    call.addressLength = addressLength;
    memcpy(call.address, address, 6);
    g_loopback.push_back(call);
  }
  std::lock_guard<std::mutex> lock(a->lock);
  a->loopbackOff = true;
  memcpy(a->ownAddress, address, 6);
  t_lastError = 0;
  return TRUE;
}

DWORD W32N_GetLastError() {
  DWORD injected = 0;
  if (FaultCheck("W32N_GetLastError", "", &injected)) return injected;
  return t_lastError;
}

std::vector<sim::W32nFrame> sim::W32nSentFrames() {
  std::lock_guard<std::mutex> lock(g_logLock);
  return g_frames;
}

std::vector<sim::W32nLoopbackCall> sim::W32nLoopbackCalls() {
  std::lock_guard<std::mutex> lock(g_logLock);
  return g_loopback;
}

void sim::W32nClearLogs() {
  std::lock_guard<std::mutex> lock(g_logLock);
  g_frames.clear();
  g_loopback.clear();
}
