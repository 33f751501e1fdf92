// Reading the server's settings and writing the port file.
//
// The port file is written with host calls rather than the Windows file calls because it
// needs two things those cannot say: open without following a link, and a mode of 0640.
#include "service/ServerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <cctype>

#include "platform/base/text.h"
#include "platform/os/paths.h"
#include "platform/registry/registry.h"
#include "platform/winsock/winsock2.h"

namespace {

// Reads a string value of at most 260 bytes; false when missing, of another type or longer.
bool ReadShortString(HKEY key, const char* name, std::string* out) {
  char buf[MAX_PATH + 1] = {};
  DWORD type = 0, size = MAX_PATH;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  *out = std::string(buf, strnlen(buf, size));
  return true;
}

std::vector<uint32_t> ReadAllowedUids() {
  std::vector<uint32_t> uids;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ZMT_SERVICE_PARAMETERS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return uids;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, ZMT_ALLOWED_USERS_VALUE, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_MULTI_SZ || type == REG_SZ) && size > 0 && size <= 65536) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, ZMT_ALLOWED_USERS_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      std::string item;
      for (size_t i = 0; i <= data.size(); ++i) {
        char c = i < data.size() ? data[i] : '\0';
        if (c == '\0' || c == ',' || c == ';' || c == ' ' || c == '\t') {
          uint32_t uid;
          if (!item.empty() && sim::WinsockLookupUser(item.c_str(), &uid)) uids.push_back(uid);
          item.clear();
        } else {
          item.push_back(c);
        }
      }
    }
  }
  RegCloseKey(key);
  return uids;
}

}  // namespace

bool ResolveUtilityFolder(const std::string& utilityPath, std::string* hostFolder) {
  // Only an absolute path with its drive: a relative one would depend on the program's folder.
  const std::string& p = utilityPath;
  if (p.size() < 3 || !isalpha((unsigned char)p[0]) || p[1] != ':' || p[2] != '\\') return false;
  std::string mapped;
  if (!sim::MapWindowsPath(utilityPath, &mapped) || mapped.empty() || mapped[0] != '/') return false;
  // Resolve links once, now; the file itself is then opened without following one.
  char* real = realpath(mapped.c_str(), nullptr);
  if (!real) return false;
  std::string folder = real;
  free(real);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *hostFolder = folder;
  return true;
}

CServerSettings ReadServerSettings() {
  CServerSettings s;
  s.allowedUids = ReadAllowedUids();
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ZMT_PRODUCT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
  std::string utilityPath, folder;
  bool ok = ReadShortString(key, ZMT_UTILITY_PATH_VALUE, &utilityPath) && ResolveUtilityFolder(utilityPath, &folder);
  RegCloseKey(key);
  s.folderState = ok ? PortFolderState::kReady : PortFolderState::kUnusable;
  if (ok) s.portFilePath = folder + "/" + ZMT_PORT_FILE_NAME;
  return s;
}

BOOL WritePortFileTo(const CServerSettings& settings, DWORD port) {
  if (settings.folderState == PortFolderState::kNoProductKey) return TRUE;
  if (settings.folderState == PortFolderState::kUnusable) return FALSE;
  // Written beside the file and renamed over it, so a client reading the port file never
  // finds it empty or half-written (the rename replaces a link there, never follows it).
  std::string temporary = settings.portFilePath + ".new";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0640);
  if (fd < 0) return TRUE;  // as on Windows: a file that cannot be created is skipped
  fchmod(fd, 0640);         // an older file keeps no wider mode
  BYTE bytes[4] = {(BYTE)port, (BYTE)(port >> 8), (BYTE)(port >> 16), (BYTE)(port >> 24)};
  bool whole = write(fd, bytes, sizeof(bytes)) == (ssize_t)sizeof(bytes);
  close(fd);
  if (!whole || rename(temporary.c_str(), settings.portFilePath.c_str()) != 0) unlink(temporary.c_str());
  return TRUE;
}
