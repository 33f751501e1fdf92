// SetupAPI over the devices table: device information sets, device registry properties
// and the property change that restarts a device.
//
// A set is a snapshot of the devices that matched when it was made, as on Windows; a
// property read answers from the device's current row, and a change on a device that has
// gone since fails with ERROR_NO_SUCH_DEVINST. Restarting a device needs administrator
// rights (ERROR_ACCESS_DENIED otherwise) and blocks until the device is back.
#pragma once
#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

#define SPDRP_DEVICEDESC 0x00000000
#define SPDRP_HARDWAREID 0x00000001
#define SPDRP_COMPATIBLEIDS 0x00000002
#define SPDRP_SERVICE 0x00000004
#define SPDRP_CLASS 0x00000007
#define SPDRP_CLASSGUID 0x00000008
#define SPDRP_DRIVER 0x00000009
#define SPDRP_MFG 0x0000000B
#define SPDRP_FRIENDLYNAME 0x0000000C
#define SPDRP_LOCATION_INFORMATION 0x0000000D
#define SPDRP_PHYSICAL_DEVICE_OBJECT_NAME 0x0000000E
#define SPDRP_MAXIMUM_PROPERTY 0x00000025

typedef UINT DI_FUNCTION;
#define DIF_PROPERTYCHANGE 0x00000012

#define DICS_ENABLE 0x00000001
#define DICS_DISABLE 0x00000002
#define DICS_PROPCHANGE 0x00000003
#define DICS_START 0x00000004
#define DICS_STOP 0x00000005
#define DICS_FLAG_GLOBAL 0x00000001
#define DICS_FLAG_CONFIGSPECIFIC 0x00000002

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
typedef SP_DEVINFO_DATA* PSP_DEVINFO_DATA;
WD_RECORD_OFFSET(SP_DEVINFO_DATA, ClassGuid, 4);
WD_RECORD_OFFSET(SP_DEVINFO_DATA, DevInst, 20);

struct SP_CLASSINSTALL_HEADER {
  DWORD cbSize;
  DI_FUNCTION InstallFunction;
};
typedef SP_CLASSINSTALL_HEADER* PSP_CLASSINSTALL_HEADER;
WD_RECORD_SIZE(SP_CLASSINSTALL_HEADER, 8);

struct SP_PROPCHANGE_PARAMS {
  SP_CLASSINSTALL_HEADER ClassInstallHeader;
  DWORD StateChange;
  DWORD Scope;
  DWORD HwProfile;
};
typedef SP_PROPCHANGE_PARAMS* PSP_PROPCHANGE_PARAMS;
WD_RECORD_SIZE(SP_PROPCHANGE_PARAMS, 20);

// classGuid is ignored with DIGCF_ALLCLASSES; otherwise it is required.
HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
// ERROR_NO_MORE_ITEMS past the last device; data->cbSize must be sizeof(SP_DEVINFO_DATA).
BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA data);
// REG_SZ texts (SPDRP_HARDWAREID: REG_MULTI_SZ). ERROR_INSUFFICIENT_BUFFER with the size
// needed, ERROR_INVALID_DATA for a property the device does not have.
BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, PSP_DEVINFO_DATA data, DWORD property, PDWORD regType,
                                       PBYTE buffer, DWORD size, PDWORD required);
BOOL SetupDiGetDeviceInstanceIdA(HDEVINFO set, PSP_DEVINFO_DATA data, PSTR buffer, DWORD size, PDWORD required);
// data null: parameters for the whole set.
BOOL SetupDiSetClassInstallParamsA(HDEVINFO set, PSP_DEVINFO_DATA data, PSP_CLASSINSTALL_HEADER params, DWORD size);
// Carries out the state change of the class-install parameters last set.
BOOL SetupDiChangeState(HDEVINFO set, PSP_DEVINFO_DATA data);
BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA data);
