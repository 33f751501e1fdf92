// GetVersionExA, the module table and WOW64 (see osversion.h).
#include "platform/os/osversion.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/os/os_facts.h"

// Only the two record sizes are accepted, and the fields after szCSDVersion are written only when
// the size is that of the extended record.
BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DWORD err = 0;
  // The size check comes first, so a bad size reports ERROR_INSUFFICIENT_BUFFER even when
  // FaultCheck would fail the call; a reported failure's code becomes the last error.
  if (FaultCheck("GetVersionExA", "", &err)) {
    SetLastError(err);
    return FALSE;
  }
  sim::OsFacts f = sim::OsGetFacts();
  info->dwMajorVersion = f.major;
  info->dwMinorVersion = f.minor;
  // Windows 9x repeats the version in the build number's high word.
  info->dwBuildNumber = f.platformId == VER_PLATFORM_WIN32_WINDOWS
                            ? ((f.major & 0xFF) << 24) | ((f.minor & 0xFF) << 16) | (f.build & 0xFFFF)
                            : f.build;
  info->dwPlatformId = f.platformId;
  SafeCopy(info->szCSDVersion, sizeof(info->szCSDVersion), f.servicePack.c_str());
  if (size == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    unsigned sp = 0;
    // The number follows a 13-character "Service Pack " prefix: "Service Pack 3" gives 3, and any
    // other text gives 0.
    if (f.servicePack.compare(0, 13, "Service Pack ") == 0)
      sp = static_cast<unsigned>(atoi(f.servicePack.c_str() + 13));
    ex->wServicePackMajor = static_cast<WORD>(sp);
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x0100;  // VER_SUITE_SINGLEUSERTS
    ex->wProductType = 1;     // VER_NT_WORKSTATION
    ex->wReserved = 0;
  }
  return TRUE;
}

DWORD GetVersion() {
  sim::OsFacts f = sim::OsGetFacts();
  // The major is in the low byte and the minor in the next one; NT puts the build's low 15 bits in
  // the high word, e.g. 5.1 build 2600 gives 0x0A280105, while 9x sets the top bit instead.
  DWORD v = (f.major & 0xFF) | ((f.minor & 0xFF) << 8);
  if (f.platformId == VER_PLATFORM_WIN32_NT) return v | ((f.build & 0x7FFF) << 16);
  return v | 0x80000000u;
}

namespace {

struct Module {
  std::string name;  // canonical lower-case name without ".dll"
  sim::ModuleExportFn lookup;
};

// Lower-cases the name and drops a trailing ".dll": "KERNEL32.DLL" becomes "kernel32"; a name that
// is just ".dll" stays as it is because the length must exceed 4.
std::string CanonicalModuleName(const char* name) {
  std::string n = name;
  for (char& c : n) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0) n.resize(n.size() - 4);
  return n;
}

// Answers only three names; for any other name it returns null, which GetProcAddress reports as
// ERROR_PROC_NOT_FOUND.
FARPROC Kernel32Export(const char* name) {
  // IsWow64Process arrived with NT 5.1; older systems and Windows 9x do not export it.
  if (strcmp(name, "IsWow64Process") == 0) {
    sim::OsFacts f = sim::OsGetFacts();
    bool has = f.platformId == VER_PLATFORM_WIN32_NT && (f.major > 5 || (f.major == 5 && f.minor >= 1));
    return has ? reinterpret_cast<FARPROC>(&IsWow64Process) : nullptr;
  }
  if (strcmp(name, "Wow64DisableWow64FsRedirection") == 0)
    return reinterpret_cast<FARPROC>(&Wow64DisableWow64FsRedirection);
  if (strcmp(name, "Wow64RevertWow64FsRedirection") == 0)
    return reinterpret_cast<FARPROC>(&Wow64RevertWow64FsRedirection);
  return nullptr;
}

struct Modules {
  std::mutex mutex;
  // Registering a name that is already present replaces its lookup in place, so a handle handed
  // out earlier keeps pointing at the same entry.
  std::map<std::string, Module*> byName;  // entries never freed: their address is the HMODULE
  Modules() { byName["kernel32"] = new Module{"kernel32", &Kernel32Export}; }
};
Modules& LoadedModules() {
  // The table is never deleted, so every module handle it hands out stays valid until the process
  // ends.
  static Modules* m = new Modules;
  return *m;
}

Module* FindModule(LPCSTR name) {
  if (!name) return nullptr;
  Modules& m = LoadedModules();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.byName.find(CanonicalModuleName(name));
  return it == m.byName.end() ? nullptr : it->second;
}

// Compares addresses only and never reads through h, so a null handle or a handle from the loader
// just yields null.
Module* FromHandle(HMODULE h) {
  Modules& m = LoadedModules();
  std::lock_guard<std::mutex> lock(m.mutex);
  for (auto& kv : m.byName)
    if (reinterpret_cast<HMODULE>(kv.second) == h) return kv.second;
  return nullptr;
}

// Each thread starts with redirection on; OsFsRedirected also requires the machine to be WOW64.
thread_local bool t_redirectionOff = false;

// Atomic so the loader can be installed while other threads call LoadLibraryA and FreeLibrary;
// each call reads the pointer once into a local.
std::atomic<sim::ModuleLoadFn> g_load{nullptr};
std::atomic<sim::ModuleFreeFn> g_free{nullptr};

}  // namespace

void sim::OsRegisterModule(const char* name, ModuleExportFn lookup) {
  Modules& m = LoadedModules();
  std::lock_guard<std::mutex> lock(m.mutex);
  std::string key = CanonicalModuleName(name);
  auto it = m.byName.find(key);
  if (it != m.byName.end())
    it->second->lookup = lookup;
  else
    m.byName[key] = new Module{key, lookup};
}

void sim::OsSetModuleLoader(ModuleLoadFn load, ModuleFreeFn free) {
  g_load = load;
  g_free = free;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  Module* mod = FindModule(name);
  if (!mod) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(mod);
}

HMODULE LoadLibraryA(LPCSTR name) {
  DWORD err = 0;
  if (FaultCheck("LoadLibraryA", name ? name : "", &err)) {
    SetLastError(err);
    return nullptr;
  }
  // A registered name returns its existing handle without consulting the loader; no reference
  // count is kept.
  if (FindModule(name)) return GetModuleHandleA(name);
  // Set before the loader runs, so a loader that answers null without setting its own error leaves
  // ERROR_MOD_NOT_FOUND.
  SetLastError(ERROR_MOD_NOT_FOUND);
  sim::ModuleLoadFn load = g_load;
  return (load && name) ? load(name) : nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  sim::ModuleFreeFn release = g_free;
  // A registered handle always succeeds and stays loaded; any other handle succeeds only if the
  // free callback claims it, and otherwise the call fails with ERROR_INVALID_HANDLE.
  if (!FromHandle(module) && !(release && module && release(module))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  Module* mod = FromHandle(module);
  if (!mod) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A null name, or a module registered with a null lookup, fails the same way as an unknown
  // export.
  FARPROC fn = (name && mod->lookup) ? mod->lookup(name) : nullptr;
  if (!fn) SetLastError(ERROR_PROC_NOT_FOUND);
  return fn;
}

// The process handle is not examined; the answer is the machine's wow64 fact.
BOOL IsWow64Process(HANDLE process, PBOOL wow64) {
  if (!wow64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wow64 = sim::OsGetFacts().wow64 ? TRUE : FALSE;
  return TRUE;
}

BOOL Wow64DisableWow64FsRedirection(PVOID* oldValue) {
  DWORD err = 0;
  if (!sim::OsGetFacts().wow64) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (FaultCheck("Wow64DisableWow64FsRedirection", "", &err)) {
    SetLastError(err);
    return FALSE;
  }
  // The old value records the earlier state as 0 or 1, so nested pairs unwind correctly: a second
  // disable stores 1, and reverting with that 1 keeps redirection off.
  if (oldValue) *oldValue = reinterpret_cast<PVOID>(static_cast<uintptr_t>(t_redirectionOff ? 1 : 0));
  t_redirectionOff = true;
  return TRUE;
}

BOOL Wow64RevertWow64FsRedirection(PVOID oldValue) {
  if (!sim::OsGetFacts().wow64) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  // Any non-zero value restores the off state.
  t_redirectionOff = reinterpret_cast<uintptr_t>(oldValue) != 0;
  return TRUE;
}

std::string sim::OsModuleName(HMODULE module) {
  Module* mod = FromHandle(module);
  return mod ? mod->name : std::string();
}

bool sim::OsFsRedirected() { return !t_redirectionOff && OsGetFacts().wow64; }
