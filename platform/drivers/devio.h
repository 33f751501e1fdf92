// CreateFileA and DeviceIoControl for device names ("\\.\NAME"), the way user-mode code
// reaches kernel drivers.
//
// Only device names are served here: each known device has an opener in devio.cpp's table
// that makes a CDeviceFile; its handle comes from the kernel-object table, so CloseHandle
// closes it. An unknown device name fails with ERROR_FILE_NOT_FOUND; ordinary file paths are
// not served by this layer and fail with ERROR_NOT_SUPPORTED.
#pragma once
#include <memory>

#include "platform/base/kobject.h"
#include "platform/base/wintypes.h"

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_ALL 0x10000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_OVERLAPPED 0x40000000

// An open device. IoControl follows DeviceIoControl's contract: FALSE with SetLastError on
// failure; *returned (never null here) is the byte count written to out.
class CDeviceFile : public CKernelObject {
 public:
  virtual BOOL IoControl(DWORD code, const void* in, DWORD inLen, void* out, DWORD outLen, DWORD* returned) = 0;
};

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile);
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);
