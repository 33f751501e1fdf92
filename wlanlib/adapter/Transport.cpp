// The flavour's choice of adapter transport, and the transport's adapter name.
//
// Kept in one place so the build difference (NdisUIO in the current service, the
// packet-driver library elsewhere) is one `if constexpr`.
#include "wlanlib/adapter/Transport.h"

#include <atomic>
#include <cstdio>

#include "platform/base/kobject.h"
#include "platform/base/winerror.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/OsKindRules.h"
#include "wlanlib/base/BuildFlavour.h"

namespace {

HANDLE NdisUioOpen(const char* name) { return OpenNdisUioAdapter(name); }
void HandleClose(HANDLE handle) { CloseHandle(handle); }

// Before the packet-driver library hands its table over, no adapter can be opened.
HANDLE AbsentOpen(const char*) { return INVALID_HANDLE_VALUE; }
void AbsentClose(HANDLE) {}
DWORD AbsentRequest(_OID_REQUEST*, HANDLE) { return ERROR_INVALID_HANDLE; }
DWORD AbsentReadEntry(_ADAPTERINFO*, BOOL) { return ERROR_NO_MORE_ITEMS; }
const CAdapterTransport kAbsentOps = {"none", AbsentOpen, AbsentClose, AbsentRequest, AbsentReadEntry, nullptr};

std::atomic<const CAdapterTransport*> g_packetDriverTransport{&kAbsentOps};

}  // namespace

const CAdapterTransport& AdapterTransport() {
  if constexpr (kNdisUioTransport) {
    static const CAdapterTransport ndisUio = {"NdisUIO", NdisUioOpen, HandleClose, NdisUioRequest, nullptr, nullptr};
    return ndisUio;
  } else {
    return *g_packetDriverTransport.load();
  }
}

void SetPacketDriverTransport(const CAdapterTransport* transport) {
  g_packetDriverTransport.store(transport ? transport : &kAbsentOps);
}

CString TransportAdapterName(const char* connectionId, DWORD osKind) {
  bool nt = OsKindHasNtLayout(osKind);
  if constexpr (kNdisUioTransport) {
    return nt ? CString("\\DEVICE\\") + connectionId : CString();
  } else {
    return nt ? CString("\\Device\\") + connectionId : CString(connectionId);
  }
}

CString TransportRequestObject(DWORD oid) {
  char name[16];
  snprintf(name, sizeof(name), "OID 0x%08X", (unsigned)oid);
  return CString(name);
}
