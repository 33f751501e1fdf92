// LoadLibraryA and GetFileVersionInfoA for data-only resource bundles such as
// "UIResource.dll": a resource text (see resources.h) in the program's own folder.
//
// Only a bare file name is taken, and only from the program's folder: no search path, no
// other folder, and the file is parsed, never run, so a dropped-in file cannot bring code.
// Loading the same bundle twice answers the same handle and counts references, as
// LoadLibraryA does; the last FreeLibrary drops it.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/lasterror.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/ui/resources.h"

namespace sim {
namespace {

// Bundles are small texts; anything larger is no bundle of ours.
constexpr off_t kMaxBundleBytes = 16 << 20;

struct CLoaded {
  HINSTANCE handle = nullptr;
  int refs = 0;
};
std::mutex g_lock;
std::map<std::string, CLoaded>& Loaded() {  // by host path
  static auto* m = new std::map<std::string, CLoaded>();
  return *m;
}

// The host path of a bare name in the program's folder; false for anything else.
bool BundlePath(const char* name, std::string* host) {
  std::string n = name;
  if (n.empty() || n.find_first_of("\\/:") != std::string::npos) return false;
  std::string program = ProgramWindowsPath();
  size_t slash = program.rfind('\\');
  if (slash == std::string::npos) return false;
  if (!MapWindowsPath(program.substr(0, slash + 1) + n, host)) return false;
  struct stat st;
  return stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxBundleBytes;
}

HMODULE LoadBundle(const char* name) {
  std::string host;
  if (!BundlePath(name, &host)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  CLoaded& l = Loaded()[host];
  if (!l.handle) l.handle = UiLoadResourceModule(host);  // sets the last error when it fails
  if (!l.handle) {
    Loaded().erase(host);
    return nullptr;
  }
  ++l.refs;
  return (HMODULE)l.handle;
}

bool FreeBundle(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_lock);
  for (auto it = Loaded().begin(); it != Loaded().end(); ++it) {
    if ((HMODULE)it->second.handle != module) continue;
    if (--it->second.refs == 0) {
      UiFreeResourceModule(it->second.handle);
      Loaded().erase(it);
    }
    return true;
  }
  return false;
}

bool BundleVersion(const std::string& hostPath, VersionInfo* info) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || st.st_size > kMaxBundleBytes) return false;
  std::ifstream f(hostPath, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  UiResourceSet set;
  std::string dir = hostPath.substr(0, hostPath.rfind('/') == std::string::npos ? 0 : hostPath.rfind('/'));
  if (!UiParseResources(ss.str(), dir.empty() ? "." : dir, &set, nullptr) || !set.hasVersion) return false;
  info->translations = set.translations;
  return true;
}

}  // namespace

void UiInstallResourceBundles() {
  static std::once_flag once;
  std::call_once(once, [] {
    OsSetModuleLoader(&LoadBundle, &FreeBundle);
    OsSetFileVersionReader(&BundleVersion);
  });
}

}  // namespace sim
