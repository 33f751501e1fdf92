// What the simulated machine says about itself: its Windows version and platform, whether
// it is a 64-bit Windows running the 32-bit programs under WOW64, and whether the user
// counts as an administrator.
//
// The facts live in the machine database so simhost can change them for every process
// (`simhost os set`, `simhost admin on|off`); each query reads the current row, because
// programs classify the OS once at start and tests switch it between cases.
#pragma once
#include <string>

#include "platform/base/wintypes.h"
#include "platform/os/os_kind.h"

namespace sim {

struct OsFacts {
  DWORD major = 5;
  DWORD minor = 1;
  DWORD build = 2600;
  DWORD platformId = 2;  // VER_PLATFORM_WIN32_NT; 1 for Windows 9x
  std::string servicePack = "Service Pack 3";
  bool wow64 = false;  // a 64-bit Windows: the programs run under WOW64
  bool admin = true;   // the user is in BUILTIN\Administrators
};

OsFacts OsGetFacts();
bool OsSetFacts(const OsFacts& facts);
// The build number and service-pack text Windows reports for a version (e.g. 5.1: 2600).
void OsDefaultBuild(DWORD major, DWORD minor, bool win9x, DWORD* build, std::string* servicePack);
// The classification the services' library makes of these facts.
OS_KIND OsKind(const OsFacts& facts);
inline bool OsIs9x() { return OsGetFacts().platformId == 1; }
inline bool OsIsAdmin() { return OsGetFacts().admin; }

}  // namespace sim
