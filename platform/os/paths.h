// Windows paths on the simulated machine: the system folders, the program's own file, and
// the mapping of a Windows path onto a host path under the machine root.
//
// Drive X: is the folder <root>/<x>. Names match existing entries without case, as on
// Windows, and keep their case when they are new. The mapping refuses whatever could leave
// the root or name something that is not a file: "..", UNC and device paths, reserved
// device names (CON, NUL, COM1...), characters Windows forbids, and existing symbolic
// links. Under WOW64 with redirection on, C:\WINDOWS\system32 maps to SysWOW64.
#pragma once
#include <string>

#include "platform/base/wintypes.h"

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
// The program's file (module null or the program's), or a system module's. Truncates to
// size - 1 characters plus the terminator and fails with ERROR_INSUFFICIENT_BUFFER then.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

namespace sim {
// False with *error (ERROR_INVALID_NAME, ERROR_BAD_PATHNAME, ERROR_PATH_NOT_FOUND) when the
// path is refused. Relative paths are taken from the program's folder.
bool MapWindowsPath(const std::string& windowsPath, std::string* hostPath, DWORD* error = nullptr);
// "C:\WINDOWS", "C:\WINDOWS\system32" (9x: "C:\WINDOWS\SYSTEM").
std::string WindowsDirectory();
std::string SystemDirectory();
// The program's Windows path: "C:\Program Files\KORVANE\Wavedesk\<program>.exe".
std::string ProgramWindowsPath();
}  // namespace sim
