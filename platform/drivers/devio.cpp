// Device-name dispatch of CreateFileA and the DeviceIoControl entry.
#include "platform/drivers/devio.h"

#include <string>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/drivers/ndisuio/ndisuio_device.h"

namespace {

// An entry of kDevices: the device's name and the opener that makes its file, which returns null
// and puts the failure in *error.
struct DeviceName {
  const char* name;  // after "\\.\", compared without case
  std::shared_ptr<CDeviceFile> (*open)(DWORD access, DWORD* error);
};
const DeviceName kDevices[] = {
    {"NdisUIO", sim::NdisUioOpen},
};

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile) {
  if (!lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string name(lpFileName);
  // A name shorter than four characters compares unequal, so it fails here with
  // ERROR_NOT_SUPPORTED too.
  if (name.compare(0, 4, "\\\\.\\") != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  name = name.substr(4);
  // The first entry whose name matches without case wins; after the loop only unknown device names
  // remain.
  for (const DeviceName& d : kDevices) {
    if (!AnsiEqualNoCase(name, d.name)) continue;
    // A known device accepts only OPEN_EXISTING; access is passed on to the opener, while share
    // mode and flags are not looked at.
    if (dwCreationDisposition != OPEN_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    // This is the preset error, reported when an opener returns null without setting one.
    DWORD error = ERROR_FILE_NOT_FOUND;
    std::shared_ptr<CDeviceFile> file = d.open(dwDesiredAccess, &error);
    if (!file) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE h = KoInsert(file);
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
  DWORD returned = 0;
  if (lpBytesReturned) *lpBytesReturned = 0;
  std::shared_ptr<CDeviceFile> file = KoLookupAs<CDeviceFile>(hDevice);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Windows requires a count when the call is synchronous.
  if (!lpBytesReturned && !lpOverlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null buffer with a nonzero size is refused; a null buffer of size zero goes through as an
  // empty buffer.
  if ((!lpInBuffer && nInBufferSize) || (!lpOutBuffer && nOutBufferSize)) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  BOOL ok = file->IoControl(dwIoControlCode, lpInBuffer, lpInBuffer ? nInBufferSize : 0, lpOutBuffer,
                            lpOutBuffer ? nOutBufferSize : 0, &returned);
  // A failed call reports zero bytes even if the driver set a count; its last error is left as
  // IoControl set it.
  if (lpBytesReturned) *lpBytesReturned = ok ? returned : 0;
  if (ok) SetLastError(ERROR_SUCCESS);
  return ok;
}
