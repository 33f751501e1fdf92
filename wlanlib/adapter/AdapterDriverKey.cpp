// CAdapter's values under its driver key and the key's "\Profile" subkey, whether Windows'
// wireless service manages the adapter, and the device restart.
//
// Every key is opened for the one operation and closed on every path (CScopedRegKey). The
// "\Profile" subkey is never created here: it belongs to the profile store, and an adapter
// whose key lacks it has no profiles to point at.
#include <cstring>

#include "platform/base/text.h"
#include "platform/devices/ndisguid.h"
#include "platform/devices/setupapi.h"
#include "platform/os/rpc.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

const char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services\\";
// Where Windows' wireless service keeps its per-interface flags; the utility's build reads
// the older service's key.
const char kWlansvcInterfaces[] = "SOFTWARE\\Microsoft\\Wlansvc\\Interfaces\\";
const char kWzcsvcInterfaces[] = "SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\";
const DWORD kWindowsManagesBit = 0x8000;
// The id used when a new UUID cannot be turned into text.
const char kFallbackInstanceId[] = "{9A2B4E60-3D5C-41a7-8E29-7B6D0C5A8F13}";

// Reads any value into the caller's buffer: 16 when it is missing or does not fit.
DWORD QueryInto(const CScopedRegKey& key, const char* name, void* buffer, DWORD* length) {
  if (!buffer || !length) return WLAN_VALUE_NOT_FOUND;
  return key.Query(name, buffer, length) == ERROR_SUCCESS ? WLAN_OK : WLAN_VALUE_NOT_FOUND;
}

CString Upper(const char* text) {
  CString s(text);
  s.MakeUpper();
  return s;
}

}  // namespace

// ---- driver image name -------------------------------------------------------------------

DWORD CAdapter::ReadDriverImageName(char* name) {
  CScopedRegKey key;
  if (m_dwOsKind == OS_KIND_WIN9X) {
    if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
    return key.QueryText("DeviceVxDs", name, MAX_PATH) ? WLAN_OK : WLAN_NO_VALUE;
  }
  CString ndi = CString(m_szDriverKeyPath) + "\\NDI";
  if (key.Open(HKEY_LOCAL_MACHINE, ndi, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char service[MAX_PATH] = {0};
  if (!key.QueryText("Service", service, sizeof(service)) || !service[0]) return WLAN_NO_VALUE;
  CString serviceKey = CString(kServicesKey) + service;
  if (key.Open(HKEY_LOCAL_MACHINE, serviceKey, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.QueryText("ImagePath", name, MAX_PATH) ? WLAN_OK : WLAN_NO_VALUE;
}

// ---- values under the driver key and its "\Profile" -------------------------------------

DWORD CAdapter::GetDriverProfile(char* buffer, DWORD* length) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return QueryInto(key, "Profile", buffer, length);
}

DWORD CAdapter::SetCurrentProfile(const char* name) { return SetProfileValue("CurrentProfile", name); }

DWORD CAdapter::GetCurrentProfile(char* buffer, DWORD* length) {
  return GetProfileValue("CurrentProfile", buffer, length);
}

DWORD CAdapter::SetProfileValue(const char* name, const char* text) {
  if (!name || !text) return WLAN_KEY_NOT_OPENED;
  CScopedRegKey key;
  CString profile = CString(m_szDriverKeyPath) + "\\Profile";
  if (key.Open(HKEY_LOCAL_MACHINE, profile, KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  // The caller's text is measured, not trusted: one too long for a setting is refused, not cut.
  if (strnlen(text, MAX_PATH) >= MAX_PATH) return WLAN_KEY_NOT_OPENED;
  return key.SetString(name, text) == ERROR_SUCCESS ? WLAN_OK : WLAN_KEY_NOT_OPENED;
}

DWORD CAdapter::GetProfileValue(const char* name, void* buffer, DWORD* length) {
  CScopedRegKey key;
  CString profile = CString(m_szDriverKeyPath) + "\\Profile";
  if (key.Open(HKEY_LOCAL_MACHINE, profile, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return QueryInto(key, name, buffer, length);
}

DWORD CAdapter::GetMatchingDeviceId(char* text) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.QueryText("MatchingDeviceId", text, 256) ? WLAN_OK : WLAN_NO_VALUE;
}

// A missing id is made once and stored, so later calls return the same one. A stored id
// that does not fit the caller's buffer is a failure: it must not be replaced by a new one.
DWORD CAdapter::GetNetCfgInstanceId(char* text, DWORD* length) {
  if (!text || !length || *length == 0) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  char stored[MAX_PATH + 1] = {0};
  DWORD size = MAX_PATH;
  LSTATUS rc = key.Query("NetCfgInstanceId", stored, &size);
  if (rc == ERROR_MORE_DATA) return WLAN_FAILED;
  if (rc != ERROR_SUCCESS) {
    UUID uuid;
    RPC_CSTR uuidText = nullptr;
    if (UuidCreate(&uuid) == RPC_S_OK && UuidToStringA(&uuid, &uuidText) == RPC_S_OK && uuidText) {
      SafeCopy(stored, sizeof(stored), (CString("{") + (const char*)uuidText + "}"));
      RpcStringFreeA(&uuidText);
    } else {
      SafeCopy(stored, sizeof(stored), kFallbackInstanceId);
    }
    key.SetString("NetCfgInstanceId", stored);
    size = (DWORD)strlen(stored) + 1;
  }
  stored[MAX_PATH] = 0;
  size_t n = strnlen(stored, MAX_PATH);
  if (n + 1 > *length) return WLAN_FAILED;
  memcpy(text, stored, n + 1);
  *length = (DWORD)(n + 1);
  return WLAN_OK;
}

DWORD CAdapter::QueryWlansvcControl() {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char id[MAX_PATH] = {0};
  if (!key.QueryText("NetCfgInstanceId", id, sizeof(id)) || !id[0]) return WLAN_VALUE_NOT_FOUND;
  CString interfaceKey = CString(kReadsWzcsvcControlFlags ? kWzcsvcInterfaces : kWlansvcInterfaces) + id;
  if (key.Open(HKEY_LOCAL_MACHINE, interfaceKey, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  DWORD flags = 0;
  if (!key.QueryDword("ControlFlags", &flags)) return WLAN_VALUE_NOT_FOUND;
  return (flags & kWindowsManagesBit) ? WLAN_WINDOWS_MANAGES : WLAN_UTILITY_MANAGES;
}

// ---- device restart ---------------------------------------------------------------------

// Finds the present device whose driver key name occurs in the adapter's driver key path
// (both compared in upper case) and asks SetupAPI for a property change, which restarts it
// so new driver values take effect. A failure of either SetupAPI step is reported.
DWORD CAdapter::RestartDevice() {
  // The class is ignored with DIGCF_ALLCLASSES; it is passed as the restart always has.
  HDEVINFO set = SetupDiGetClassDevsA(&GUID_NDIS_LAN_CLASS, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) return WLAN_FAILED;
  CString path = Upper(m_szDriverKeyPath);
  DWORD result = WLAN_FAILED;
  SP_DEVINFO_DATA device;
  memset(&device, 0, sizeof(device));
  device.cbSize = sizeof(device);
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    char driver[200] = {0};
    if (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_DRIVER, nullptr, (PBYTE)driver, sizeof(driver) - 1,
                                           nullptr))
      continue;
    if (!driver[0] || path.Find(Upper(driver)) < 0) continue;
    SP_PROPCHANGE_PARAMS params;
    memset(&params, 0, sizeof(params));
    params.ClassInstallHeader.cbSize = sizeof(params.ClassInstallHeader);
    params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    params.StateChange = DICS_PROPCHANGE;
    params.Scope = DICS_FLAG_GLOBAL;
    params.HwProfile = 0;
    if (SetupDiSetClassInstallParamsA(set, &device, &params.ClassInstallHeader, sizeof(params)) &&
        SetupDiChangeState(set, &device))
      result = WLAN_OK;
    break;
  }
  SetupDiDestroyDeviceInfoList(set);
  return result;
}
