// NdisUIO, the NDIS user-mode I/O protocol driver, as the service reaches it:
// CreateFileA("\\\\.\\NdisUIO") opens the device while the "NdisUIO" service runs; each
// handle is bound to one adapter with IOCTL_NDISUIO_OPEN_DEVICE and then carries OID queries
// and sets to that adapter's driver (driver.h).
//
// Errors as GetLastError reports them:
//   CreateFileA while the service is not running ..... ERROR_FILE_NOT_FOUND
//   OPEN_DEVICE: no such adapter / not "\DEVICE\..." .. ERROR_FILE_NOT_FOUND
//   OPEN_DEVICE: adapter unplugged .................... ERROR_DEVICE_NOT_CONNECTED
//   OPEN_DEVICE on a handle already bound ............. ERROR_BUSY
//   QUERY/SET on an unbound handle .................... ERROR_DEVICE_NOT_CONNECTED
//   QUERY/SET after the bound device left or restarted  ERROR_DEV_NOT_EXIST
//   QUERY/SET with a buffer shorter than the OID ...... ERROR_INVALID_PARAMETER
//   QUERY/SET refused by the driver ................... NdisUioStatusError(status)
//   any call on a closed handle ....................... ERROR_INVALID_HANDLE
// A query answers 4 + the driver's byte count; the data never goes past the out buffer.
#pragma once
#include "platform/base/wintypes.h"
#include "platform/drivers/devio.h"
#include "platform/drivers/ndis.h"

#define IOCTL_NDISUIO_OPEN_DEVICE 0x0012C800
#define IOCTL_NDISUIO_QUERY_OID_VALUE 0x0012C804
#define IOCTL_NDISUIO_SET_OID_VALUE 0x0012C814
#define IOCTL_NDISUIO_BIND_WAIT 0x0012C810

#define NDISUIO_DEVICE_NAME "\\\\.\\NdisUIO"
#define NDISUIO_SERVICE_NAME "NdisUIO"

// The query and set request buffers: the OID, then the data (same buffer in and out).
struct NDISUIO_QUERY_OID {
  NDIS_OID Oid;
  UCHAR Data[sizeof(ULONG)];
};
struct NDISUIO_SET_OID {
  NDIS_OID Oid;
  UCHAR Data[sizeof(ULONG)];
};
WD_RECORD_OFFSET(NDISUIO_QUERY_OID, Data, 4);
WD_RECORD_OFFSET(NDISUIO_SET_OID, Data, 4);
#define NDISUIO_OID_HEADER_SIZE 4

namespace sim {
// The Win32 error a failed NDIS status becomes at the DeviceIoControl boundary.
DWORD NdisUioStatusError(NDIS_STATUS status);
}  // namespace sim
