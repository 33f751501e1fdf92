// Device notifications: RegisterDeviceNotificationA and the DEV_BROADCAST_* records its
// recipients get.
//
// Every process hears the machine's device arrivals and removals on the bus (see
// device_table.h) and hands each to the registrations it holds: a window gets the ANSI
// record through the UI's sink (which posts WM_DEVICECHANGE to the window's thread), a
// service gets the UTF-16 record at its handler as SERVICE_CONTROL_DEVICEEVENT. A network
// adapter exposes the NDIS LAN interface class; its interface name carries the adapter's
// connection id. On a Windows 9x machine the record is a DEV_BROADCAST_DEVNODE naming the
// adapter's TCP/IP device node instead.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002
#define DBT_DEVICEREMOVEPENDING 0x8003
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVICETYPESPECIFIC 0x8005
#define DBT_DEVNODES_CHANGED 0x0007

#define DBT_DEVTYP_OEM 0x00000000
#define DBT_DEVTYP_DEVNODE 0x00000001
#define DBT_DEVTYP_VOLUME 0x00000002
#define DBT_DEVTYP_PORT 0x00000003
#define DBT_DEVTYP_NET 0x00000004
#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005
#define DBT_DEVTYP_HANDLE 0x00000006

#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
#define DEVICE_NOTIFY_SERVICE_HANDLE 0x00000001
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
typedef DEV_BROADCAST_HDR* PDEV_BROADCAST_HDR;
WD_RECORD_SIZE(DEV_BROADCAST_HDR, 12);

struct DEV_BROADCAST_DEVICEINTERFACE_A {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  char dbcc_name[1];
};
typedef DEV_BROADCAST_DEVICEINTERFACE_A* PDEV_BROADCAST_DEVICEINTERFACE_A;
WD_RECORD_SIZE(DEV_BROADCAST_DEVICEINTERFACE_A, 32);
WD_RECORD_OFFSET(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_classguid, 12);
WD_RECORD_OFFSET(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name, 28);

struct DEV_BROADCAST_DEVICEINTERFACE_W {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  WCHAR dbcc_name[1];
};
typedef DEV_BROADCAST_DEVICEINTERFACE_W* PDEV_BROADCAST_DEVICEINTERFACE_W;
WD_RECORD_SIZE(DEV_BROADCAST_DEVICEINTERFACE_W, 32);
WD_RECORD_OFFSET(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name, 28);

struct DEV_BROADCAST_DEVNODE {
  DWORD dbcd_size;
  DWORD dbcd_devicetype;
  DWORD dbcd_reserved;
  DWORD dbcd_devnode;
};
WD_RECORD_SIZE(DEV_BROADCAST_DEVNODE, 16);
WD_RECORD_OFFSET(DEV_BROADCAST_DEVNODE, dbcd_devnode, 12);

// recipient: a window, or with DEVICE_NOTIFY_SERVICE_HANDLE this process's service status
// handle. The filter must be a DEV_BROADCAST_DEVICEINTERFACE of at least 32 bytes
// (ERROR_INVALID_DATA otherwise); its class is ignored with DEVICE_NOTIFY_ALL_INTERFACE_CLASSES.
HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

namespace sim {
// Where a window's device events go: the UI posts WM_DEVICECHANGE (wParam = event type,
// lParam = the record) to the window's thread. The record is this call's copy; keep it
// alive until the message is handled. Runs on the bus receiver thread; null drops them.
// Once it returns (as once UnregisterDeviceNotification returns) no delivery to the old
// sink is still running.
using DeviceEventSink = std::function<void(HWND window, DWORD eventType, const std::vector<BYTE>& record)>;
void UiSetDeviceEventSink(DeviceEventSink sink);

// The records as delivered, for the UI's tests and the library's.
std::vector<BYTE> DeviceInterfaceRecordA(const std::string& name);
std::vector<BYTE> DeviceInterfaceRecordW(const std::string& name);
std::vector<BYTE> DeviceNodeRecord(DWORD devNode);
}  // namespace sim
