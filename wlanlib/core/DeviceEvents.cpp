// Device-change events: turning the system's arrival and removal notifications into calls
// of the registered callbacks, for this system's own adapters only, and deleting the
// object of an adapter that was removed.
//
// Every check walks the shared enumeration from its first entry, so an event restarts the
// cursor of a first/next walk in progress. Callbacks re-enter the library (they open and
// close adapters), so they are called from a copy of the list.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

// The device-interface record: u32 size at byte 0, the name from byte 28 on.
constexpr size_t kNameOffset = 28;
// Windows 9x device-node record: the node number in the u32 at byte 12.
constexpr size_t kDevNodeOffset = 12;
constexpr size_t kMaxName = 259;

DWORD RecordSize(const void* record) {
  DWORD size = 0;
  memcpy(&size, record, sizeof(size));
  return size;
}

// The ANSI device name of a device-interface record, cut at 259 characters. The services
// get it in UTF-16 and keep each unit's low byte; the utility gets it in ANSI. The record's
// own size bounds the read.
std::string DeviceNameOf(const void* record) {
  std::string name;
  if (!record) return name;
  DWORD size = RecordSize(record);
  if (size <= kNameOffset) return name;
  const BYTE* bytes = static_cast<const BYTE*>(record) + kNameOffset;
  size_t available = size - kNameOffset;
  if constexpr (kServicesBuild) {
    for (size_t i = 0; i + 1 < available && name.size() < kMaxName; i += 2) {
      WCHAR unit = (WCHAR)(bytes[i] | (bytes[i + 1] << 8));
      if (unit == 0) break;
      name += (char)(unit & 0xFF);
    }
  } else {
    for (size_t i = 0; i < available && name.size() < kMaxName && bytes[i]; ++i) name += (char)bytes[i];
  }
  return name;
}

// The services compare ids without case, the utility as they are. An empty id matches no
// device (it would otherwise match every name).
bool NameContains(const char* name, const char* id) {
  if (!name || !id || !*id) return false;
  if constexpr (kDeviceNamesNoCase) {
    CString upperName(name), upperId(id);
    upperName.MakeUpper();
    upperId.MakeUpper();
    return upperName.Find(upperId) >= 0;
  } else {
    return strstr(name, id) != nullptr;
  }
}

// Depth-first search under root for the first key whose "\Bindings" subkey has a value
// named binding; its path into *found.
bool FindBindingKey(const CString& path, const char* binding, int depth, CString* found) {
  if (depth > 32) return false;
  HKEY bindings = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path + "\\Bindings", 0, KEY_READ, &bindings) == ERROR_SUCCESS) {
    LSTATUS rc = RegQueryValueExA(bindings, binding, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(bindings);
    if (rc == ERROR_SUCCESS) {
      *found = path;
      return true;
    }
  }
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool hit = false;
  for (DWORD i = 0; !hit; ++i) {
    char name[260] = {};
    DWORD length = sizeof(name);
    if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    name[sizeof(name) - 1] = 0;
    if (AnsiCompareNoCase(name, "Bindings") == 0) continue;
    hit = FindBindingKey(path + "\\" + name, binding, depth + 1, found);
  }
  RegCloseKey(key);
  return hit;
}

}  // namespace

DWORD CWlanLibMain::RegisterDeviceCallback(PFN_DEVICE_CALLBACK callback, void* context) {
  m_callbacks.Add(_fnStruct{callback, context});
  return WLAN_OK;
}

DWORD CWlanLibMain::UnregisterDeviceCallback(PFN_DEVICE_CALLBACK callback) {
  for (INT_PTR i = 0; i < m_callbacks.GetSize(); ++i) {
    if (m_callbacks[i].pfnCallback == callback) {
      m_callbacks.RemoveAt(i);
      break;
    }
  }
  return 1;
}

DWORD CWlanLibMain::OnDeviceChange(DWORD event, const void* record) {
  bool legacy = GetOsClass() == OS_KIND_WIN9X;
  std::string name = legacy ? std::string() : DeviceNameOf(record);
  if (!legacy && !IsOwnAdapterDevice(name.c_str())) return 1;
  if (event != WLAN_DEVICE_ARRIVAL && event != WLAN_DEVICE_REMOVE_COMPLETE) return 1;

  if (legacy) {
    if (!ResolveLegacyDeviceKey(record)) return 0;
  } else {
    SafeCopy(m_szLastDeviceName, sizeof(m_szLastDeviceName), name.c_str());
  }
  // The callbacks re-enter the library and may rewrite the field: remove by this event's
  // own name.
  std::string eventName = m_szLastDeviceName;
  NotifyDeviceCallbacks(event, m_szLastDeviceName);
  if (event == WLAN_DEVICE_REMOVE_COMPLETE) RemoveAdapterByDevice(eventName.c_str());
  return 1;
}

bool CWlanLibMain::IsOwnAdapterDevice(const char* deviceName) {
  _ADAPTERINFO info;
  for (DWORD first = 1; EnumAdapter(&info, first) == WLAN_OK; first = 0)
    if (NameContains(deviceName, info.szConnectionId)) return true;
  for (CAdapter* adapter : m_openAdapters)
    if (NameContains(deviceName, adapter->GetDeviceId())) return true;
  return false;
}

DWORD CWlanLibMain::NotifyDeviceCallbacks(DWORD event, const char* deviceName) {
  if (!MatchAdapterFilter(deviceName)) return 0;
  std::vector<_fnStruct> callbacks(m_callbacks.begin(), m_callbacks.end());
  for (const _fnStruct& entry : callbacks)
    if (entry.pfnCallback) entry.pfnCallback(event, deviceName, entry.pContext);
  return 1;
}

bool CWlanLibMain::MatchAdapterFilter(const char* deviceName) {
  if (m_filters.GetSize() == 0) return true;
  CString description;
  if (GetOsClass() == OS_KIND_WIN9X) {
    GetLegacyDeviceDescription(deviceName, &description);
  } else {
    description = GetDeviceDescription(deviceName);
  }
  if (description.IsEmpty()) return false;
  for (INT_PTR i = 0; i < m_filters.GetSize(); ++i)
    if (description.Find(m_filters[i]) >= 0) return true;
  return false;
}

CString CWlanLibMain::GetDeviceDescription(const char* deviceName) {
  CString description;
  _ADAPTERINFO info;
  for (DWORD first = 1; EnumAdapter(&info, first) == WLAN_OK; first = 0) {
    if (NameContains(deviceName, info.szConnectionId)) {
      description = info.szListText;
      break;
    }
  }
  for (CAdapter* adapter : m_openAdapters) {
    if (!NameContains(deviceName, adapter->GetDeviceId())) continue;
    description = adapter->GetDescription();
    int close = description.Find(']');
    if (close >= 0) {
      int skip = close + 1;
      if (description.GetAt(skip) == ' ') ++skip;
      description = description.Mid(skip);
    }
    break;
  }
  return description;
}

bool CWlanLibMain::ResolveLegacyDeviceKey(const void* record) {
  if (!record || RecordSize(record) < kDevNodeOffset + sizeof(DWORD)) return false;
  DWORD devNode = 0;
  memcpy(&devNode, static_cast<const BYTE*>(record) + kDevNodeOffset, sizeof(devNode));
  char path[64];
  snprintf(path, sizeof(path), "Config Manager\\Enum\\%x", devNode);
  CScopedRegKey key;
  if (key.Open(HKEY_DYN_DATA, path, KEY_READ) != ERROR_SUCCESS) return false;
  char value[256] = {};
  if (!key.QueryText("HardWareKey", value, sizeof(value))) return false;
  key.Close();
  SafeCopy(m_szLastDeviceName, sizeof(m_szLastDeviceName), value);
  CString test(value);
  if constexpr (kDeviceNamesNoCase) test.MakeUpper();
  return test.Find("NETWORK\\MSTCP\\") >= 0;
}

bool CWlanLibMain::GetLegacyDeviceDescription(const char* deviceName, CString* description) {
  description->Empty();
  const char* slash = deviceName ? strchr(deviceName, '\\') : nullptr;
  const char* binding = slash ? slash + 1 : (deviceName ? deviceName : "");
  static const char* const kRoots[] = {"Enum\\PCI", "Enum\\PCMCIA", "Enum\\USB"};
  CString deviceKey;
  bool found = false;
  for (const char* root : kRoots) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, root, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    for (DWORD i = 0; !found; ++i) {
      char name[260] = {};
      DWORD length = sizeof(name);
      if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      name[sizeof(name) - 1] = 0;
      found = FindBindingKey(CString(root) + "\\" + name, binding, 0, &deviceKey);
    }
    RegCloseKey(key);
    if (found) break;
  }
  if (!found) return false;
  _ADAPTERINFO info;
  for (DWORD first = 1; EnumAdapter(&info, first) == WLAN_OK; first = 0) {
    char matching[261] = {};
    if (ReadMatchingDeviceId(info.szClassKeyPath, matching, sizeof(matching)) != WLAN_OK) continue;
    if (matching[0] && deviceKey.Find(matching) >= 0) {
      *description += " ";
      *description += info.szListText;
    }
  }
  return true;
}

DWORD CWlanLibMain::RemoveAdapterByDevice(const char* deviceName) {
  // Every object of the device goes, not only the first: a leftover would keep answering
  // for hardware that is gone.
  for (INT_PTR i = m_openAdapters.GetSize() - 1; i >= 0; --i)
    if (NameContains(deviceName, m_openAdapters[i]->GetDeviceId())) DeleteAdapterAt(i);
  return 1;
}
