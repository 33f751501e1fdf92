// GetVersionExA and the WOW64 calls, answered from the machine's OS facts.
//
// IsWow64Process is reached the way 32-bit programs reach it, through GetModuleHandleA
// ("kernel32") and GetProcAddress, and exists only where Windows has it (NT 5.1 and later).
// File-system redirection is per thread, as on Windows; the path mapping reads it.
#pragma once
#include <string>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#pragma pack(push, 1)
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
#pragma pack(pop)
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
typedef OSVERSIONINFOEXA* LPOSVERSIONINFOEXA;
WD_RECORD_SIZE(OSVERSIONINFOA, 148);
WD_RECORD_SIZE(OSVERSIONINFOEXA, 156);
WD_RECORD_OFFSET(OSVERSIONINFOA, dwPlatformId, 16);
WD_RECORD_OFFSET(OSVERSIONINFOA, szCSDVersion, 20);

// Fails with ERROR_INSUFFICIENT_BUFFER unless the size field is 148 or 156.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
DWORD GetVersion();
// The user's language. It is a setting of the machine's user, as on Windows: the "Locale"
// value (eight hex digits, "00000409") under HKCU\Control Panel\International, which
// `simhost reg set` changes; English (United States), 0x0409, when it is missing or
// unreadable. Tests pin it without touching the machine (sim::OsSetUserDefaultLangID).
typedef WORD LANGID;
#define MAKELANGID(primary, sub) ((LANGID)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(lang) ((WORD)(lang)&0x3FF)
#define SUBLANGID(lang) ((WORD)(lang) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
LANGID GetUserDefaultLangID();

// Modules: "kernel32" (any case, with or without ".dll") and whatever other facilities
// register. LoadLibraryA of an unknown name fails with ERROR_MOD_NOT_FOUND.
// void(*)() so callers can cast it to the real signature without a cast-function-type warning.
typedef void(WINAPI* FARPROC)();
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

typedef BOOL(WINAPI* LPFN_ISWOW64PROCESS)(HANDLE process, PBOOL wow64);
BOOL IsWow64Process(HANDLE process, PBOOL wow64);
// Fail with ERROR_INVALID_FUNCTION on a machine without WOW64.
BOOL Wow64DisableWow64FsRedirection(PVOID* oldValue);
BOOL Wow64RevertWow64FsRedirection(PVOID oldValue);

namespace sim {
// A module and its exports, for facilities that stand in for a Windows DLL. An export
// that is null makes GetProcAddress fail as for a missing name.
using ModuleExportFn = FARPROC (*)(const char* exportName);
void OsRegisterModule(const char* name, ModuleExportFn lookup);
// Where LoadLibraryA goes for a name no facility registered (the UI's data-only resource
// bundles): load answers a handle or nullptr (setting the last error); free answers whether
// the handle was one of its own.
using ModuleLoadFn = HMODULE (*)(const char* name);
using ModuleFreeFn = bool (*)(HMODULE module);
void OsSetModuleLoader(ModuleLoadFn load, ModuleFreeFn free);
// A fixed answer for GetUserDefaultLangID in this process; 0 goes back to the setting.
void OsSetUserDefaultLangID(LANGID lang);
// The canonical name ("kernel32") of a module handle; empty when it names none.
std::string OsModuleName(HMODULE module);
// Whether this thread's file-system access is redirected to SysWOW64 (WOW64 machine,
// redirection not switched off).
bool OsFsRedirected();
}  // namespace sim
