// The kinds of Windows the services' library tells apart, the values of its OS-kind call
// (sim::OsKind here, the library's WLanGetOsClass above). They pick the registry and file
// layouts, the wireless-service handling and what applying a profile does.
#pragma once
#include "platform/base/wintypes.h"

enum OS_KIND : DWORD {
  OS_KIND_OTHER = 0,         // a platform or version the library does not know
  OS_KIND_WIN9X = 1,         // Windows 95, 98 and Me
  OS_KIND_NT5_0 = 2,         // Windows 2000
  OS_KIND_NT4 = 3,           // Windows NT 4.0
  OS_KIND_NT_MINOR_1_2 = 4,  // any NT with minor version 1 or 2: XP, Server 2003
  OS_KIND_NT6_0 = 5,         // Windows Vista
};
