// The codes the services answer through the WLAN API backend (the rows marked for it), and
// the registry request, whose key must be one of the system's own.
#include <cstring>

#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "service/handlers/LibraryHandlers.h"
#include "wlanlib/api/FlatVista.h"

namespace handlers {

DWORD HandleBssCount(CRequestCall& c) {
  DWORD count = 0;
  DWORD result = WLanVistaGetBssCount(&count);
  c.OutDword(1, count);
  return result;
}
DWORD HandleVistaConnect(CRequestCall& c) { return WLanVistaConnect(c.In(1), c.InLength(1)); }
DWORD HandleConnectTemporaryProfile(CRequestCall&) { return WLanVistaConnectTemporaryProfile(); }
DWORD HandleStartAdHoc(CRequestCall& c) { return WLanVistaStartAdHoc(c.In(1), c.InLength(1)); }
DWORD HandleDisconnect(CRequestCall&) { return WLanVistaDisconnect(); }
DWORD HandleBuildProfileXml(CRequestCall& c) {
  CWipedRecord<_TAG_PROPERTY> profile(InRecord<_TAG_PROPERTY>(c, 1));
  return WLanVistaBuildProfileXml(&profile.value);
}

DWORD HandleBssidList(CRequestCall& c) {
#ifdef WLANLIB_ZMT
  if (g_bUseVistaWlan) {
    DWORD size = c.Size(1);
    BYTE* out = c.Out(1, size);
    memset(out, 0, size);
    DWORD written = 0;
    return WLanVistaCopyBssList(out, size, &written);
  }
#endif
  return HandleSizedBuffer<WLanGetBssidList>(c);
}

// ---- code 155 ---------------------------------------------------------------------------

namespace {

#pragma pack(push, 1)
struct _REGISTRY_REQUEST {
  char szKeyPath[260];
  char szValueName[260];
  BYTE data[260];
  DWORD dwType;
  DWORD dwSize;
  DWORD dwOperation;
};
#pragma pack(pop)
WD_RECORD_SIZE(_REGISTRY_REQUEST, 792);
WD_RECORD_OFFSET(_REGISTRY_REQUEST, szValueName, 260);
WD_RECORD_OFFSET(_REGISTRY_REQUEST, data, 520);
WD_RECORD_OFFSET(_REGISTRY_REQUEST, dwType, 780);
WD_RECORD_OFFSET(_REGISTRY_REQUEST, dwSize, 784);
WD_RECORD_OFFSET(_REGISTRY_REQUEST, dwOperation, 788);

enum { kRegistryNothing = 0, kRegistrySetValue = 1, kRegistryDeleteKey = 2 };
constexpr char kProductKey[] = "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";

// A key path's components; false for an empty one (a doubled, leading or trailing "\\").
bool SplitKeyPath(const std::string& path, std::vector<std::string>* parts) {
  parts->clear();
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty()) return false;
    parts->push_back(part);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// At or under `root`, component by component and without case.
bool IsAtOrUnder(const std::vector<std::string>& key, const std::string& root) {
  std::vector<std::string> rootParts;
  if (!SplitKeyPath(root, &rootParts) || rootParts.size() > key.size()) return false;
  for (size_t i = 0; i < rootParts.size(); ++i)
    if (lstrcmpiA(key[i].c_str(), rootParts[i].c_str()) != 0) return false;
  return true;
}

// The product key itself, not a key under it.
bool IsProductKey(const std::string& path) {
  std::vector<std::string> key, product;
  return SplitKeyPath(path, &key) && SplitKeyPath(kProductKey, &product) && key.size() == product.size() &&
         IsAtOrUnder(key, kProductKey);
}

bool IsOwnKey(CWlanLibMain& lib, const std::string& path) {
  std::vector<std::string> key;
  if (!SplitKeyPath(path, &key)) return false;
  if (IsAtOrUnder(key, kProductKey)) return true;
  // The profile root: "Software\WlanLib" until code 111 moves it to a driver key.
  if (lib.GetRegistryRootSelector() != 1 && IsAtOrUnder(key, lib.GetProfileRoot().GetString())) return true;
  DWORD savedCursor = g_nAdapterEnumIndex;  // the engine shares the cursor
  bool own = false;
  _ADAPTERINFO info;
  for (DWORD first = 1; !own && lib.EnumAdapter(&info, first) == WLAN_OK; first = 0) {
    char driverKey[sizeof(info.szClassKeyPath) + 1];
    SafeCopy(driverKey, sizeof(driverKey), info.szClassKeyPath, sizeof(info.szClassKeyPath));
    own = *driverKey && IsAtOrUnder(key, driverKey);
  }
  g_nAdapterEnumIndex = savedCursor;
  return own;
}

DWORD RegistryRequest(CWlanLibMain& lib, CRequestCall& c) {
  _REGISTRY_REQUEST request = InRecord<_REGISTRY_REQUEST>(c, 0);
  char path[sizeof(request.szKeyPath) + 1], value[sizeof(request.szValueName) + 1];
  SafeCopy(path, sizeof(path), request.szKeyPath, sizeof(request.szKeyPath));
  SafeCopy(value, sizeof(value), request.szValueName, sizeof(request.szValueName));
  if (!IsOwnKey(lib, path)) return WLAN_FAILED;
  // The port file's folder ("UtilityPath" under the product key) is read at every listen; a
  // client never moves it, neither by writing it nor by deleting the key that holds it.
  if (request.dwOperation == kRegistrySetValue && lstrcmpiA(value, "UtilityPath") == 0) return WLAN_FAILED;
  if (request.dwOperation == kRegistryDeleteKey && IsProductKey(path)) return WLAN_FAILED;
  if (request.dwSize > sizeof(request.data) || request.dwOperation > kRegistryDeleteKey) return WLAN_FAILED;

  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return WLAN_FAILED;
  LSTATUS status = ERROR_SUCCESS;
  if (request.dwOperation == kRegistrySetValue)
    status = RegSetValueExA(key, value, 0, request.dwType, request.data, request.dwSize);
  RegCloseKey(key);
  if (request.dwOperation == kRegistryDeleteKey) status = RegDeleteKeyExA(HKEY_LOCAL_MACHINE, path, 0, 0);
  return status == ERROR_SUCCESS ? (DWORD)WLAN_OK : (DWORD)WLAN_FAILED;
}

}  // namespace

DWORD HandleRegistryRequest(CRequestCall& c) {
  return WithLibrary([&](CWlanLibMain& lib) { return RegistryRequest(lib, c); });
}

}  // namespace handlers
