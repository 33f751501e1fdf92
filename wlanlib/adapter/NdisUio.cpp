// The NdisUIO transport (see NdisUio.h): open, bind, one request at a time, and starting
// or installing the NdisUIO service when the device is missing.
//
// The driver's reply is not trusted: the byte count it reports is clamped to the data the
// caller gave, so a short reply can never turn into a huge "bytes done".
#include "wlanlib/adapter/NdisUio.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/services/winsvc.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/FailureLog.h"

PFN_IS_WOW64_PROCESS g_pfnIsWow64Process = nullptr;

namespace {

// Another process may hold the service database lock for a long time; give up after
// about ten seconds rather than hang the service's start.
constexpr int kLockAttempts = 100;
constexpr DWORD kLockRetryMs = 100;

constexpr size_t kMaxNameChars = 255;

}  // namespace

void InitIsWow64Process() {
  HMODULE kernel = GetModuleHandleA("kernel32");
  g_pfnIsWow64Process = kernel ? (PFN_IS_WOW64_PROCESS)GetProcAddress(kernel, "IsWow64Process") : nullptr;
}

void NdisUioImagePath(char* path, DWORD size) {
  if (!path || !size) return;
  char system[MAX_PATH] = {};
  UINT length = GetSystemDirectoryA(system, sizeof(system));
  if (length == 0 || length >= sizeof(system)) system[0] = 0;
  snprintf(path, size, "%s\\drivers\\%s%s", system, NDISUIO_SERVICE_NAME, ".SYS");
}

HANDLE OpenNdisUioDevice() {
  return CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

int StartNdisUioService() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return 0;
  SC_HANDLE service = OpenServiceA(manager, NDISUIO_SERVICE_NAME, SERVICE_ALL_ACCESS);
  int started = 0;
  if (service) {
    started = StartServiceA(service, 0, nullptr) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
  return started;
}

int InstallNdisUioService(const char* imagePath) {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return 0;
  SC_LOCK lock = nullptr;
  for (int attempt = 0; attempt < kLockAttempts && !lock; ++attempt) {
    lock = LockServiceDatabase(manager);
    if (!lock) Sleep(kLockRetryMs);
  }
  if (!lock) {
    CloseServiceHandle(manager);
    return 0;
  }
  // Installed only where redirection can be switched off (not on a 32-bit Windows): the
  // image path must name the native system folder.
  PVOID redirection = nullptr;
  if (!Wow64DisableWow64FsRedirection(&redirection)) {
    UnlockServiceDatabase(lock);
    CloseServiceHandle(manager);
    return 0;
  }
  DWORD createError = ERROR_SUCCESS;
  SC_HANDLE service = OpenServiceA(manager, NDISUIO_SERVICE_NAME, GENERIC_EXECUTE);
  if (!service) {
    service = CreateServiceA(manager, NDISUIO_SERVICE_NAME, NDISUIO_DISPLAY_NAME, GENERIC_EXECUTE,
                             SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, imagePath, "PNP_TDI",
                             nullptr, nullptr, nullptr, nullptr);
    if (!service) createError = GetLastError();
  }
  Wow64RevertWow64FsRedirection(redirection);
  UnlockServiceDatabase(lock);
  int installed = 0;
  if (service) {
    CloseServiceHandle(service);
    installed = 1;
  } else {
    installed = createError == ERROR_SERVICE_EXISTS ? 1 : 0;
  }
  CloseServiceHandle(manager);
  return installed;
}

HANDLE OpenNdisUioAdapter(const char* adapterName) {
  char imagePath[MAX_PATH];
  NdisUioImagePath(imagePath, sizeof(imagePath));

  HANDLE device = OpenNdisUioDevice();
  if (device == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (StartNdisUioService() || (InstallNdisUioService(imagePath) && StartNdisUioService())) {
      device = OpenNdisUioDevice();
      error = GetLastError();
    }
    if (device == INVALID_HANDLE_VALUE) {
      RecordFailure("CreateFileA", error, NDISUIO_DEVICE_NAME);
      return INVALID_HANDLE_VALUE;
    }
  }
  DWORD returned = 0;
  if (!DeviceIoControl(device, IOCTL_NDISUIO_BIND_WAIT, nullptr, 0, nullptr, 0, &returned, nullptr)) {
    RecordFailure("IOCTL_NDISUIO_BIND_WAIT", GetLastError(), NDISUIO_DEVICE_NAME);
    CloseHandle(device);
    return INVALID_HANDLE_VALUE;
  }
  // The name is widened unit by unit, as NdisUIO expects it.
  WCHAR wide[kMaxNameChars + 1] = {};
  size_t length = 0;
  if (adapterName)
    for (; length < kMaxNameChars && adapterName[length]; ++length)
      wide[length] = (WCHAR)(unsigned char)adapterName[length];
  wide[length] = 0;
  if (!DeviceIoControl(device, IOCTL_NDISUIO_OPEN_DEVICE, wide, (DWORD)(length * sizeof(WCHAR)), nullptr, 0, &returned,
                       nullptr)) {
    RecordFailure("IOCTL_NDISUIO_OPEN_DEVICE", GetLastError(), adapterName);
    CloseHandle(device);
    return INVALID_HANDLE_VALUE;
  }
  return device;
}

DWORD NdisUioRequest(_OID_REQUEST* request, HANDLE handle) {
  if (request->dwMode != OID_REQUEST_QUERY && request->dwMode != OID_REQUEST_SET) return 50;
  DWORD length = request->pData ? request->dwLength : 0;
  std::vector<BYTE> buffer(length + NDISUIO_OID_HEADER_SIZE, 0);
  memcpy(buffer.data(), &request->dwOid, sizeof(DWORD));
  if (length) memcpy(buffer.data() + NDISUIO_OID_HEADER_SIZE, request->pData, length);

  DWORD code = request->dwMode == OID_REQUEST_QUERY ? IOCTL_NDISUIO_QUERY_OID_VALUE : IOCTL_NDISUIO_SET_OID_VALUE;
  DWORD returned = 0;
  if (!DeviceIoControl(handle, code, buffer.data(), (DWORD)buffer.size(), buffer.data(), (DWORD)buffer.size(),
                       &returned, nullptr)) {
    DWORD error = GetLastError();
    RecordFailure(
        request->dwMode == OID_REQUEST_QUERY ? "IOCTL_NDISUIO_QUERY_OID_VALUE" : "IOCTL_NDISUIO_SET_OID_VALUE", error,
        TransportRequestObject(request->dwOid));
    return error;
  }
  if (request->dwMode == OID_REQUEST_QUERY) {
    if (length) memcpy(request->pData, buffer.data() + NDISUIO_OID_HEADER_SIZE, length);
    DWORD done = returned > NDISUIO_OID_HEADER_SIZE ? returned - NDISUIO_OID_HEADER_SIZE : 0;
    request->dwBytesDone = done < length ? done : length;
  }
  return 0;
}
