// What the library and the utility decide from the OS kind (platform/os/os_kind.h).
#pragma once
#include "platform/base/wintypes.h"
#include "platform/os/os_kind.h"

// NT 5.0 and later keep the NT registry layout and name adapters by "\Device\" paths;
// NT 4.0 and the kinds the library does not know have neither.
inline bool OsKindHasNtLayout(DWORD osKind) {
  return osKind == OS_KIND_NT5_0 || osKind == OS_KIND_NT_MINOR_1_2 || osKind == OS_KIND_NT6_0;
}

// An administrator's Apply on NT 5.0 or NT x.1/x.2 restarts the adapter device, which then
// starts with the values written to its registry; otherwise the profile goes to the running
// driver by OID requests.
inline bool ApplyRestartsDevice(DWORD osKind, BOOL admin) {
  return (osKind == OS_KIND_NT5_0 || osKind == OS_KIND_NT_MINOR_1_2) && admin;
}
