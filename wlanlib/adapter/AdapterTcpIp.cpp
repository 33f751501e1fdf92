// CAdapter's TCP/IP settings in the registry, its current address through IP Helper, and
// the Windows 9x protocol-binding lookups.
//
// The IP block carries host-order addresses; the registry keeps dotted texts, lists of
// them as REG_MULTI_SZ and the name servers as one comma-separated REG_SZ. The NT layouts
// (OsKindHasNtLayout) keep the settings twice, under the TCP/IP interface key and under
// the adapter's own service key; Windows 9x keeps them under its NetTrans and MSTCP keys.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <cstdlib>

#include "platform/base/text.h"
#include "platform/machine/change_stamp.h"
#include "platform/net/iphlpapi.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/OsKindRules.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/adapter/TextHelpers.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

const char kInterfacesKey[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
const char kServicesKey[] = "SYSTEM\\CurrentControlSet\\Services\\";
const char kNetTransKey[] = "System\\CurrentControlSet\\Services\\Class\\NetTrans\\";
const char kMstcpKey[] = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";
const DWORD kTextLimit = 260;
const DWORD kNoAddress = 0xFFFFFFFF;  // what the dotted-address parser gives for bad text

std::string Dotted(DWORD hostOrder) {
  char text[16];
  snprintf(text, sizeof(text), "%u.%u.%u.%u", (hostOrder >> 24) & 0xFF, (hostOrder >> 16) & 0xFF,
           (hostOrder >> 8) & 0xFF, hostOrder & 0xFF);
  return text;
}

// Dotted text ("a.b.c.d", each part 0-255, nothing after it) to a host-order address. An
// empty text is no address at all (0), which is what the writer stores for a missing
// gateway; malformed text gives kNoAddress.
DWORD ParseAddress(const char* text) {
  if (!text || !text[0]) return 0;
  DWORD address = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') return kNoAddress;
    if (*p < '0' || *p > '9') return kNoAddress;
    DWORD value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (DWORD)(*p++ - '0');
      if (++digits > 3 || value > 255) return kNoAddress;
    }
    address = (address << 8) | value;
  }
  return *p == 0 ? address : kNoAddress;
}

// One text as REG_MULTI_SZ: the text, its terminator and the list's terminator.
LSTATUS SetMultiString(const CScopedRegKey& key, const char* name, const std::string& text) {
  std::string data = text;
  data.push_back('\0');
  data.push_back('\0');
  if (text.empty()) data.resize(2);  // an empty list is two zero bytes
  return key.Set(name, REG_MULTI_SZ, data.data(), (DWORD)data.size());
}

// The first text of a REG_SZ or REG_MULTI_SZ value, read with the 260-byte limit; empty
// when missing.
std::string FirstText(const CScopedRegKey& key, const char* name) {
  char buffer[kTextLimit] = {0};
  if (!key.QueryText(name, buffer, kTextLimit)) return std::string();
  return buffer;
}

// The whole value with embedded zero bytes turned into commas (DhcpNameServer's lists).
std::string JoinedText(const CScopedRegKey& key, const char* name) {
  char buffer[kTextLimit + 1] = {0};
  DWORD size = kTextLimit;
  if (key.Query(name, buffer, &size) != ERROR_SUCCESS) return std::string();
  while (size > 0 && buffer[size - 1] == 0) --size;
  for (DWORD i = 0; i < size; ++i)
    if (buffer[i] == 0) buffer[i] = ',';
  return std::string(buffer, size);
}

DWORD Field(const std::string& text, int n) {
  char field[kTextLimit] = {0};
  GetCommaField(text.c_str(), field, sizeof(field), n);
  return ParseAddress(field);
}

std::string NameServerText(const _IP_BLOCK& ip) {
  if (ip.dwAutoDns == 1) return std::string();
  if (ip.dwPrimaryDns && ip.dwSecondaryDns) return Dotted(ip.dwPrimaryDns) + "," + Dotted(ip.dwSecondaryDns);
  if (ip.dwPrimaryDns) return Dotted(ip.dwPrimaryDns);
  if (ip.dwSecondaryDns) return Dotted(ip.dwSecondaryDns);
  return std::string();
}

// The DHCP leftovers a static configuration removes; absent values are not a failure.
const char* const kInterfaceDhcpValues[] = {"DhcpDomain",     "DhcpNameServer",     "DhcpIPAddress",
                                            "DhcpSubnetMask", "DhcpDefaultGateway", "DhcpSubnetMaskOpt"};
const char* const kAdapterDhcpValues[] = {"DhcpIPAddress", "DhcpSubnetMask", "DhcpDefaultGateway", "DhcpSubnetMaskOpt"};

}  // namespace

// ---- writing and reading the settings -----------------------------------------------

DWORD CAdapter::SetTcpIpSettings(_IP_BLOCK ip) {
  // Only the NT layouts are written; saying "done" for the others would be a lie.
  if (!OsKindHasNtLayout(m_dwOsKind)) return WLAN_FAILED;
  CScopedRegKey iface, adapter;
  if (iface.Open(HKEY_LOCAL_MACHINE, CString(kInterfacesKey) + m_szDeviceId, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_FAILED;
  if (adapter.Open(HKEY_LOCAL_MACHINE, CString(kServicesKey) + m_szDeviceId + "\\Parameters\\Tcpip",
                   KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_FAILED;

  bool ok = true;
  auto check = [&ok](LSTATUS rc) { ok = ok && rc == ERROR_SUCCESS; };
  const bool dhcp = ip.dwAutoDhcp == 1;
  check(iface.SetDword("EnableDHCP", dhcp ? 1 : 0));
  check(adapter.SetDword("EnableDHCP", dhcp ? 1 : 0));
  if (dhcp) {
    check(SetMultiString(iface, "DefaultGateway", ""));
    check(SetMultiString(adapter, "DefaultGateway", ""));
    check(SetMultiString(iface, "DefaultGatewayMetric", ""));
    for (const CScopedRegKey* key : {&iface, &adapter}) {
      check(SetMultiString(*key, "IPAddress", "0.0.0.0"));
      check(SetMultiString(*key, "SubnetMask", "0.0.0.0"));
    }
  } else {
    for (const char* name : kInterfaceDhcpValues) iface.Delete(name);
    for (const char* name : kAdapterDhcpValues) adapter.Delete(name);
    check(SetMultiString(iface, "DefaultGatewayMetric", "1"));
    std::string gateway = ip.dwDefaultGateway ? Dotted(ip.dwDefaultGateway) : std::string();
    for (const CScopedRegKey* key : {&iface, &adapter}) {
      check(SetMultiString(*key, "IPAddress", Dotted(ip.dwIpAddress)));
      check(SetMultiString(*key, "SubnetMask", Dotted(ip.dwSubnetMask)));
      check(SetMultiString(*key, "DefaultGateway", gateway));
    }
  }
  check(iface.SetString("NameServer", NameServerText(ip).c_str()));
  return ok ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetTcpIpSettings(_IP_BLOCK* ip) {
  sim::CMachineStampScope view;  // the key and its values: one look at the machine
  CScopedRegKey key;
  if (OsKindHasNtLayout(m_dwOsKind)) {
    if (key.Open(HKEY_LOCAL_MACHINE, CString(kInterfacesKey) + m_szDeviceId, KEY_READ) != ERROR_SUCCESS)
      return WLAN_KEY_NOT_OPENED;
    DWORD enable = 0;
    ip->dwAutoDhcp = key.QueryDword("EnableDHCP", &enable) && enable == 1 ? 1 : 0;
    std::string servers = FirstText(key, "NameServer");
    if (ip->dwAutoDhcp) {
      ip->dwIpAddress = ParseAddress(FirstText(key, "DhcpIPAddress").c_str());
      ip->dwSubnetMask = ParseAddress(FirstText(key, "DhcpSubnetMask").c_str());
      ip->dwDefaultGateway = ParseAddress(FirstText(key, "DhcpDefaultGateway").c_str());
      char first[kTextLimit] = {0};
      GetCommaField(servers.c_str(), first, sizeof(first), 1);
      if (!first[0]) servers = JoinedText(key, "DhcpNameServer");
    } else {
      ip->dwIpAddress = ParseAddress(FirstText(key, "IPAddress").c_str());
      ip->dwSubnetMask = ParseAddress(FirstText(key, "SubnetMask").c_str());
      ip->dwDefaultGateway = ParseAddress(FirstText(key, "DefaultGateway").c_str());
    }
    ip->dwPrimaryDns = Field(servers, 1);
    ip->dwSecondaryDns = Field(servers, 2);
    return WLAN_OK;
  }

  if (key.Open(HKEY_LOCAL_MACHINE, CString(kNetTransKey) + m_szDeviceId, KEY_READ) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  DWORD address = ParseAddress(FirstText(key, "IPAddress").c_str());
  if (address == 0) {
    ip->dwAutoDhcp = 1;
    ip->dwIpAddress = ip->dwSubnetMask = ip->dwDefaultGateway = 0;
    ip->dwPrimaryDns = ip->dwSecondaryDns = 0;
    return WLAN_OK;
  }
  ip->dwAutoDhcp = 0;
  ip->dwIpAddress = address;
  ip->dwSubnetMask = ParseAddress(FirstText(key, "IPMask").c_str());
  ip->dwDefaultGateway = ParseAddress(FirstText(key, "DefaultGateway").c_str());
  CScopedRegKey mstcp;
  if (mstcp.Open(HKEY_LOCAL_MACHINE, kMstcpKey, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  std::string servers = FirstText(mstcp, "NameServer");
  ip->dwPrimaryDns = Field(servers, 1);
  ip->dwSecondaryDns = Field(servers, 2);
  return WLAN_OK;
}

// ---- current address ------------------------------------------------------------------

// Only a matching adapter entry is a success; the last match wins, as the list is walked
// to its end.
DWORD CAdapter::GetIpAddress(_IP_BLOCK* ip) {
  ULONG size = 1024;
  PIP_ADAPTER_INFO list = (PIP_ADAPTER_INFO)malloc(size);
  if (!list) return WLAN_NO_MEMORY;
  DWORD rc = GetAdaptersInfo(list, &size);
  if (rc == ERROR_BUFFER_OVERFLOW) {
    free(list);
    list = (PIP_ADAPTER_INFO)malloc(size);
    if (!list) return WLAN_NO_MEMORY;
    rc = GetAdaptersInfo(list, &size);
  }
  if (rc != ERROR_SUCCESS) {
    free(list);
    return WLAN_FAILED;
  }
  bool found = false;
  BYTE mac[6];
  if (GetMacAddress(mac) == WLAN_OK) {
    for (PIP_ADAPTER_INFO entry = list; entry; entry = entry->Next) {
      if (entry->AddressLength < sizeof(mac) || memcmp(entry->Address, mac, sizeof(mac)) != 0) continue;
      char text[sizeof(entry->IpAddressList.IpAddress.String) + 1] = {0};
      memcpy(text, entry->IpAddressList.IpAddress.String, sizeof(entry->IpAddressList.IpAddress.String));
      ip->dwIpAddress = ParseAddress(text);
      found = true;
    }
  }
  free(list);
  return found ? WLAN_OK : WLAN_FAILED;
}

// ---- Windows 9x bindings -----------------------------------------------------------

namespace {

// "Enum\PCI", "Enum\USB" or "Enum\PCMCIA" by the device id's first three characters.
const char* EnumRoot(const char* deviceId) {
  if (AnsiCompareNoCase(deviceId, "PCI", 3) == 0) return "Enum\\PCI";
  if (AnsiCompareNoCase(deviceId, "USB", 3) == 0) return "Enum\\USB";
  return "Enum\\PCMCIA";
}

// The names of a key's subkeys, in registry order.
std::vector<std::string> Subkeys(const std::string& path) {
  std::vector<std::string> names;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[MAX_PATH] = {0};
    DWORD length = sizeof(name);
    if (RegEnumKeyExA(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  return names;
}

// Visits the key and its subkeys depth first until visit returns true.
bool WalkDepthFirst(const std::string& path, const std::function<bool(const std::string&)>& visit) {
  if (visit(path)) return true;
  for (const std::string& name : Subkeys(path))
    if (WalkDepthFirst(path + "\\" + name, visit)) return true;
  return false;
}

bool Contains(const std::string& text, const std::string& part) {
  return StrStrIA(text.c_str(), part.c_str()) != nullptr;
}

}  // namespace

DWORD CAdapter::HasEnumBinding(const char* deviceId, const char* binding) {
  if (!deviceId || !binding) return WLAN_FAILED;
  std::string root = EnumRoot(deviceId);
  std::string start;
  for (const std::string& name : Subkeys(root)) {
    if (Contains(root + "\\" + name, deviceId)) {
      start = root + "\\" + name;
      break;
    }
  }
  if (start.empty()) return WLAN_FAILED;
  const char* slash = strchr(binding, '\\');
  std::string valueName = slash ? slash + 1 : binding;
  bool found = WalkDepthFirst(start, [&](const std::string& path) {
    CScopedRegKey bindings;
    if (bindings.Open(HKEY_LOCAL_MACHINE, (path + "\\Bindings").c_str(), KEY_READ) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    return bindings.Query(valueName.c_str(), nullptr, &size) == ERROR_SUCCESS;
  });
  return found ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetMstcpBindings(char* deviceId, DWORD deviceIdSize, char* bindings, DWORD bindingsSize) {
  char id[256] = {0};
  GetMatchingDeviceId(id);
  if (deviceId && deviceIdSize) SafeCopy(deviceId, deviceIdSize, id);
  if (bindings && bindingsSize) bindings[0] = 0;
  std::string root = EnumRoot(id);
  const char* slash = strchr(id, '\\');
  std::string tail = slash ? slash + 1 : "";
  std::string found;
  for (const std::string& name : Subkeys(root)) {
    if (!Contains(name, tail)) continue;
    WalkDepthFirst(root + "\\" + name, [&](const std::string& path) {
      CScopedRegKey key;
      if (key.Open(HKEY_LOCAL_MACHINE, (path + "\\Bindings").c_str(), KEY_READ) != ERROR_SUCCESS) return false;
      // The list of the last key with bindings wins.
      found.clear();
      for (DWORD i = 0;; ++i) {
        char valueName[MAX_PATH] = {0};
        DWORD length = sizeof(valueName);
        if (RegEnumValueA(key.Get(), i, valueName, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (Contains(valueName, "MSTCP")) found += std::string(" ") + valueName;
      }
      return false;
    });
  }
  if (bindings && bindingsSize) SafeCopy(bindings, bindingsSize, found.c_str());
  return WLAN_OK;
}
