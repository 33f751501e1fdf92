// The packet-driver transport's table (see PacketDriverTransport.h).
//
// The adapter library's request block is translated into the packet-driver library's
// record field by field; the record is cleared around the request fields before each
// request, so nothing of an earlier request (its buffer address above all) can leak into
// the next one.
#include "wlanlib/packetdriver/PacketDriverTransport.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/base/winerror.h"
#include "wlanlib/base/FailureLog.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

std::mutex g_lock;
std::map<HANDLE, std::unique_ptr<PACKET_DRIVER_BINDING>> g_bindings;

PACKET_DRIVER_BINDING* Binding(HANDLE adapter) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_bindings.find(adapter);
  return it == g_bindings.end() ? nullptr : it->second.get();
}

HANDLE Open(const char* adapterName) {
  auto binding = std::make_unique<PACKET_DRIVER_BINDING>();
  memset(binding.get(), 0, sizeof(*binding));
  binding->event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!binding->event) return INVALID_HANDLE_VALUE;
  HANDLE adapter = W32N_OpenAdapterA(adapterName);
  if (adapter == INVALID_HANDLE_VALUE) {
    RecordFailure("W32N_OpenAdapterA", W32N_GetLastError(), adapterName);
    CloseHandle(binding->event);
    return INVALID_HANDLE_VALUE;
  }
  // The record keeps the 32-bit layout: the event travels as a 4-byte value.
  binding->overlapped.hEvent = DWORD(uintptr_t(binding->event));
  std::lock_guard<std::mutex> lock(g_lock);
  g_bindings[adapter] = std::move(binding);
  return adapter;
}

void Close(HANDLE adapter) {
  W32N_CloseAdapter(adapter);
  std::unique_ptr<PACKET_DRIVER_BINDING> binding;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_bindings.find(adapter);
    if (it == g_bindings.end()) return;
    binding = std::move(it->second);
    g_bindings.erase(it);
  }
  CloseHandle(binding->event);
}

DWORD Request(_OID_REQUEST* request, HANDLE adapter) {
  if (request->dwMode != OID_REQUEST_QUERY && request->dwMode != OID_REQUEST_SET) return WLAN_BAD_MODE;
  PACKET_DRIVER_BINDING* binding = Binding(adapter);
  if (!binding) return ERROR_INVALID_HANDLE;
  W32N_REQUEST& record = binding->request;
  memset(&record, 0, sizeof(record));
  record.RequestType = request->dwMode == OID_REQUEST_SET ? W32N_REQUEST_SET : W32N_REQUEST_QUERY;
  record.Oid = request->dwOid;
  W32N_SetRequestBuffer(&record, request->pData);
  record.InformationBufferLength = request->dwLength;
  DWORD status = W32N_MakeNdisRequest(adapter, &record, &binding->overlapped, TRUE);
  if (status != 0) RecordFailure("W32N_MakeNdisRequest", status, TransportRequestObject(request->dwOid));
  // The library's count is not trusted past the buffer it was given.
  DWORD done = record.BytesDone < request->dwLength ? record.BytesDone : request->dwLength;
  request->dwBytesDone = request->dwMode == OID_REQUEST_QUERY ? done : 0;
  request->dwBytesNeeded = record.BytesNeeded;
  return status;
}

DWORD ReadAdapterEntry(_ADAPTERINFO* info, BOOL first) {
  // The registry record is the adapter record's first three texts.
  static_assert(sizeof(W32N_ADAPTER_REGISTRY_INFO) == offsetof(_ADAPTERINFO, dwChipKind),
                "the registry record fills the first 780 bytes");
  W32N_ADAPTER_REGISTRY_INFO record;
  memset(&record, 0, sizeof(record));
  DWORD rc = first ? W32N_GetFirstAdapterRegistryInfo(&record) : W32N_GetNextAdapterRegistryInfo(&record);
  if (rc != 0) return rc;
  memcpy(info, &record, sizeof(record));
  info->szListText[sizeof(info->szListText) - 1] = 0;
  info->szClassKeyPath[sizeof(info->szClassKeyPath) - 1] = 0;
  info->szConnectionId[sizeof(info->szConnectionId) - 1] = 0;
  return 0;
}

const char* ClassKeyBase() { return W32N_GetNetCardRegistryPath(); }

const CAdapterTransport kTable = {"packet driver", Open, Close, Request, ReadAdapterEntry, ClassKeyBase};

}  // namespace

const CAdapterTransport& PacketDriverTransport() { return kTable; }

void InstallPacketDriverTransport() { SetPacketDriverTransport(&kTable); }

const PACKET_DRIVER_BINDING* PacketDriverBinding(HANDLE adapter) { return Binding(adapter); }
