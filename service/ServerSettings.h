// What the command server reads from the registry when it starts: where the port file goes
// and which users besides root and the service's own may connect.
//
// The port file's folder is the product key's "UtilityPath", read once at start. It must
// name an existing absolute directory (a Windows path is mapped onto the machine's disks);
// anything else is refused rather than written through, because the file is written with
// the service's rights.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

#define ZMT_PRODUCT_KEY "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D"
#define ZMT_UTILITY_PATH_VALUE "UtilityPath"
#define ZMT_PORT_FILE_NAME "ZMTPort.inf"
// The service's own key, out of reach of the clients' registry request.
#define ZMT_SERVICE_PARAMETERS_KEY "SYSTEM\\CurrentControlSet\\Services\\KR740DZMT\\Parameters"
// REG_MULTI_SZ or REG_SZ: user names or decimal uids (separated by NULs, commas or blanks).
#define ZMT_ALLOWED_USERS_VALUE "AllowedClientUsers"

enum class PortFolderState {
  kNoProductKey,  // nothing is announced, the server still listens
  kUnusable,      // the value is missing, too long or names no usable folder: no start
  kReady,
};

struct CServerSettings {
  PortFolderState folderState = PortFolderState::kNoProductKey;
  std::string portFilePath;           // host path of the port file when ready
  std::vector<uint32_t> allowedUids;  // besides root and the service's own user
};

// Reads both settings from the registry.
CServerSettings ReadServerSettings();

// Maps the "UtilityPath" text to a host directory; false when it names none that exists.
bool ResolveUtilityFolder(const std::string& utilityPath, std::string* hostFolder);

// Writes the port as 4 little-endian bytes, mode 0640, never through a symbolic link.
// Returns 1 when written or when there is nothing to announce (no product key, or the file
// cannot be created), 0 when the folder setting is unusable.
BOOL WritePortFileTo(const CServerSettings& settings, DWORD port);
