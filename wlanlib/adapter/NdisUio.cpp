// The NdisUIO transport (see NdisUio.h).
#include "wlanlib/adapter/NdisUio.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"

PFN_IS_WOW64_PROCESS g_pfnIsWow64Process = nullptr;

// pending: the platform's NdisUIO device and service manager are not in the tree yet.
HANDLE OpenNdisUioAdapter(const char*) { return INVALID_HANDLE_VALUE; }
DWORD NdisUioRequest(_OID_REQUEST* request, HANDLE) {
  if (request->dwMode > OID_REQUEST_SET) return 50;
  return ERROR_INVALID_HANDLE;
}
HANDLE OpenNdisUioDevice() { return INVALID_HANDLE_VALUE; }
int StartNdisUioService() { return 0; }
int InstallNdisUioService(const char*) { return 0; }
void NdisUioImagePath(char* path, DWORD size) {
  if (path && size) path[0] = 0;
}
void InitIsWow64Process() {}
