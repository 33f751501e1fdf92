// Windows path mapping and the system folders (see paths.h).
#include "platform/os/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/osversion.h"

namespace {

const char kProgramFolder[] = "C:\\Program Files\\KORVANE\\Wavedesk";

// IsDeviceName compares only the part before the first dot, with trailing spaces removed, so
// "nul.txt" and "CON .log" are refused as well; "COM10" is not in the list.
const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",   "COM2",   "COM3",   "COM4", "COM5",
                                    "COM6", "COM7", "COM8", "COM9", "LPT1",   "LPT2",   "LPT3",   "LPT4", "LPT5",
                                    "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$", "CONIN$", "CONOUT$"};

// Folders under system32 that WOW64 does not redirect.
const char* const kRedirectionExempt[] = {"catroot", "catroot2", "logfiles", "spool", "driverstore"};

bool IsDeviceName(const std::string& component) {
  std::string stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* d : kDeviceNames)
    if (AnsiEqualNoCase(stem, d)) return true;
  return false;
}

// Only control characters and <>:"|?* are refused; the drive's own colon is never tested because
// MapWindowsPath scans from the third character on.
bool BadCharacter(unsigned char c) { return c < 32 || strchr("<>:\"|?*", c) != nullptr; }

// The existing entry of dir that matches name without case, else name itself.
std::string ResolveCase(const std::string& dir, const std::string& name) {
  // An exact match is tried first to avoid reading the directory; when several entries differ only
  // in case, the first one readdir returns wins.
  struct stat st;
  if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d))
    if (AnsiEqualNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  closedir(d);
  return found;
}

// Returns the length without the terminator on success; when the buffer is null or too small it
// writes nothing and returns the size needed, e.g. "C:\WINDOWS" with size 10 returns 11.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT size) {
  UINT len = static_cast<UINT>(text.size());
  if (!buffer || size <= len) return len + 1;  // the size needed, terminator included
  memcpy(buffer, text.c_str(), len + 1);
  return len;
}

// Always answers false, so callers can return its result directly.
bool Refuse(DWORD* error, DWORD code) {
  if (error) *error = code;
  return false;
}

}  // namespace

std::string sim::WindowsDirectory() { return "C:\\WINDOWS"; }
std::string sim::SystemDirectory() { return OsIs9x() ? "C:\\WINDOWS\\SYSTEM" : "C:\\WINDOWS\\system32"; }

std::string sim::ProgramWindowsPath() {
  char exe[4096];
  // readlink does not add a terminator, so one byte is kept free for it; on failure the name
  // "program" is used.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  std::string base = "program";
  if (n > 0) {
    exe[n] = '\0';
    const char* slash = strrchr(exe, '/');
    base = slash ? slash + 1 : exe;
  }
  return std::string(kProgramFolder) + "\\" + base + ".exe";
}

bool sim::MapWindowsPath(const std::string& path, std::string* hostPath, DWORD* error) {
  if (path.empty()) return Refuse(error, ERROR_PATH_NOT_FOUND);
  // \\server\share, \\.\device and \\?\ forms all leave the file system of drive letters.
  if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))
    return Refuse(error, ERROR_BAD_PATHNAME);

  std::string full;
  bool hasDrive = path.size() >= 2 && path[1] == ':' && isalpha(static_cast<unsigned char>(path[0]));
  if (hasDrive) {
    if (path.size() > 2 && path[2] != '\\' && path[2] != '/')
      return Refuse(error, ERROR_BAD_PATHNAME);  // "C:file": relative to a drive's own folder
    full = path;
  } else if (path[0] == '\\' || path[0] == '/') {
    full = "C:" + path;
  } else {
    std::string program = ProgramWindowsPath();
    // A relative path is appended to the program's folder, keeping the folder's trailing
    // backslash, so "data\x.ini" lands beside the executable.
    full = program.substr(0, program.rfind('\\') + 1) + path;
  }

  // The drive letter is lower-cased, so "D:\x" and "d:\x" both map under <root>/d.
  char drive = static_cast<char>(AnsiLower(static_cast<unsigned char>(full[0])));
  std::vector<std::string> parts;
  std::string part;
  // The index runs one past the end, and that position acts as a separator so the last component
  // is handled; empty and "." components are dropped, so "C:\a\.\\b\" yields a and b, and "C:"
  // alone maps to the drive folder.
  for (size_t i = 2; i <= full.size(); ++i) {
    char c = i < full.size() ? full[i] : '\\';
    if (c == '\\' || c == '/') {
      // ".." is refused rather than resolved, so no path can climb above the drive folder.
      if (part == "..") return Refuse(error, ERROR_BAD_PATHNAME);
      if (!part.empty() && part != ".") {
        if (IsDeviceName(part)) return Refuse(error, ERROR_INVALID_NAME);
        parts.push_back(part);
      }
      part.clear();
    } else {
      if (BadCharacter(static_cast<unsigned char>(c))) return Refuse(error, ERROR_INVALID_NAME);
      part.push_back(c);
    }
  }

  // Only C:, only WINDOWS\system32 (in any case) and only while this thread is redirected:
  // C:\Windows\System32\foo.dll becomes WINDOWS\SysWOW64\foo.dll, while catroot, spool and the
  // other exempt folders keep system32.
  if (drive == 'c' && parts.size() >= 2 && AnsiEqualNoCase(parts[0], "WINDOWS") &&
      AnsiEqualNoCase(parts[1], "system32") && OsFsRedirected()) {
    bool exempt = parts.size() >= 3 && std::any_of(std::begin(kRedirectionExempt), std::end(kRedirectionExempt),
                                                   [&](const char* e) { return AnsiEqualNoCase(parts[2], e); });
    if (parts.size() >= 4 && AnsiEqualNoCase(parts[2], "drivers") && AnsiEqualNoCase(parts[3], "etc")) exempt = true;
    if (!exempt) parts[1] = "SysWOW64";
  }

  // Components are resolved one at a time against the host path built so far, so case matching and
  // the link check apply at every level; a component that does not exist yet fails lstat and is
  // kept as written.
  std::string host = MachineRoot() + "/" + drive;
  for (const std::string& p : parts) {
    std::string name = ResolveCase(host, p);
    struct stat st;
    if (lstat((host + "/" + name).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return Refuse(error, ERROR_BAD_PATHNAME);  // a link could lead out of the root
    host += "/" + name;
  }
  *hostPath = host;
  return true;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return CopyOut(sim::WindowsDirectory(), buffer, size); }

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return CopyOut(sim::SystemDirectory(), buffer, size); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path;
  // A null module gives the program's path; any other module gives the system folder plus its
  // canonical name, e.g. C:\WINDOWS\system32\kernel32.dll (C:\WINDOWS\SYSTEM on 9x).
  if (!module) {
    path = sim::ProgramWindowsPath();
  } else {
    std::string name = sim::OsModuleName(module);
    if (name.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = sim::SystemDirectory() + "\\" + name + ".dll";
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // On truncation the call returns size itself; on success it returns the length and clears the
  // last error.
  if (path.size() >= size) {
    memcpy(buffer, path.c_str(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  SetLastError(0);
  return static_cast<DWORD>(path.size());
}
