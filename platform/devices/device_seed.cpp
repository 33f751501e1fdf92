// Devices, driver files and 9x records from the registry (see device_seed.h).
#include "platform/devices/device_seed.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/registry/registry.h"

namespace sim {
namespace {

const char kClassKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
const char kNetworkKey[] = "System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

struct ChipCode {
  const char* code;
  const char* chip;
};
const ChipCode kChips[] = {
    {"BR00", "broadcom"}, {"AS00", "atheros"}, {"RL00", "ralink"}, {"IL00", "intersil"}, {"IL01", "intersil"}};

std::string ReadText(HKEY root, const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return "";
  char buf[512] = {};
  DWORD size = sizeof(buf) - 1, type = 0;
  LSTATUS rc = RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(buf) : "";
}

bool WriteText(HKEY root, const std::string& key, const char* value, const std::string& text, DWORD type = REG_SZ) {
  return SHSetValueA(root, key.c_str(), value, type, text.c_str(), static_cast<DWORD>(text.size() + 1)) ==
         ERROR_SUCCESS;
}

std::vector<std::string> Subkeys(const std::string& key) {
  std::vector<std::string> out;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &h) != ERROR_SUCCESS) return out;
  char name[256];
  for (DWORD i = 0; RegEnumKeyA(h, i, name, sizeof(name)) == ERROR_SUCCESS; ++i) out.push_back(name);
  RegCloseKey(h);
  return out;
}

std::string ChipOfKey(const std::string& driverKey) {
  std::string code = ReadText(HKEY_LOCAL_MACHINE, driverKey, "NetBrisk");
  if (code.empty()) code = ReadText(HKEY_LOCAL_MACHINE, driverKey, "ComponentId");
  for (const ChipCode& c : kChips)
    if (code == c.code) return c.chip;
  return "";
}

// "4.170.25.12" and "6-5-2008" (month-day-year, as INF files date drivers).
bool WriteDriverFile(const std::string& windowsPath, const std::string& version, const std::string& date,
                     std::string* error) {
  std::string host;
  if (!MapWindowsPath(windowsPath, &host)) {
    *error = "cannot place the driver file " + windowsPath;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(host.substr(0, host.rfind('/')), ec);
  std::ofstream(host, std::ios::trunc) << "simulated driver image\n";
  if (!version.empty()) {
    VersionInfo info;
    unsigned v[4] = {0, 0, 0, 0};
    sscanf(version.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < 4; ++i) info.file[i] = info.product[i] = static_cast<WORD>(v[i]);
    info.fileType = VFT_DRV;
    info.fileSubtype = VFT2_DRV_NETWORK;
    info.translations = {0x04B00409};
    info.strings = {{"040904B0\\FileVersion", version}, {"040904B0\\ProductVersion", version}};
    if (!WriteVersionInfo(windowsPath, info)) {
      *error = "cannot write the version block of " + windowsPath;
      return false;
    }
  }
  int month = 0, day = 0, year = 0;
  if (sscanf(date.c_str(), "%d-%d-%d", &month, &day, &year) == 3) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    struct utimbuf times = {mktime(&t), mktime(&t)};
    utime(host.c_str(), &times);
  }
  return true;
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
  return s;
}
std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool DeviceSeedFromRegistry(std::string* error) {
  std::vector<std::string> indexes = Subkeys(kClassKey);
  DWORD ordinal = 0;
  for (const std::string& index : indexes) {
    std::string driverKey = std::string(kClassKey) + "\\" + index;
    std::string id = ReadText(HKEY_LOCAL_MACHINE, driverKey, "NetCfgInstanceId");
    if (id.empty()) continue;
    SimDevice d;
    d.connectionId = id;
    d.classGuid = kNetClassGuid;
    d.description = ReadText(HKEY_LOCAL_MACHINE, driverKey, "DriverDesc");
    d.friendlyName = d.description;
    d.driverKey = std::string(kNetClassGuid) + "\\" + index;
    d.chip = ChipOfKey(driverKey);
    d.instanceId = ReadText(HKEY_LOCAL_MACHINE, std::string(kNetworkKey) + "\\" + id + "\\Connection", "PnpInstanceID");
    if (d.instanceId.empty()) d.instanceId = "ROOT\\NET\\" + index;
    // A fixed, locally administered-looking address per adapter, so runs are repeatable.
    const BYTE mac[6] = {
        0x00, 0x1A, 0x73, 0x5C, static_cast<BYTE>(0x20 + ordinal), static_cast<BYTE>(atoi(index.c_str()))};
    memcpy(d.mac, mac, 6);
    d.devNode = 0x10 + ordinal;
    ++ordinal;
    if (!DeviceAdd(d)) {
      *error = "cannot add the device " + index;
      return false;
    }

    std::string service = ReadText(HKEY_LOCAL_MACHINE, driverKey + "\\Ndi", "Service");
    std::string image =
        service.empty() ? ""
                        : ReadText(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\" + service, "ImagePath");
    if (!image.empty() &&
        !WriteDriverFile(WindowsDirectory() + "\\" + image, ReadText(HKEY_LOCAL_MACHINE, driverKey, "DriverVersion"),
                         ReadText(HKEY_LOCAL_MACHINE, driverKey, "DriverDate"), error))
      return false;
  }
  return true;
}

std::string DeviceChipNamedBy(const std::string& driverKey) {
  if (driverKey.empty()) return "";
  return ChipOfKey("System\\CurrentControlSet\\Control\\Class\\" + driverKey);
}

bool DeviceWriteLegacyRecords(bool win9x, std::string* error) {
  for (const SimDevice& d : DeviceList()) {
    std::string index = DeviceClassIndex(d);
    std::string driverKey = std::string(kClassKey) + "\\" + index;
    std::string matching = ReadText(HKEY_LOCAL_MACHINE, driverKey, "MatchingDeviceId");
    if (!matching.empty() && !WriteText(HKEY_LOCAL_MACHINE, driverKey, "MatchingDeviceId",
                                        win9x ? UpperAscii(matching) : LowerAscii(matching))) {
      *error = "cannot write MatchingDeviceId of " + index;
      return false;
    }
    if (!win9x) continue;

    // The TCP/IP binding's device node, and the bus device that holds the binding.
    char node[32];
    snprintf(node, sizeof(node), "%x", d.devNode);
    std::string binding = "MSTCP\\" + index;
    bool ok =
        WriteText(HKEY_DYN_DATA, std::string("Config Manager\\Enum\\") + node, "HardWareKey", "NETWORK\\" + binding);
    std::string enumKey = "Enum\\" + d.instanceId;
    ok = ok && WriteText(HKEY_LOCAL_MACHINE, enumKey, "DeviceDesc", d.description) &&
         WriteText(HKEY_LOCAL_MACHINE, enumKey, "Class", "Net") &&
         WriteText(HKEY_LOCAL_MACHINE, enumKey, "Driver", "Net\\" + index) &&
         WriteText(HKEY_LOCAL_MACHINE, enumKey + "\\Bindings", binding.c_str(), "");
    std::string netTrans = "System\\CurrentControlSet\\Services\\Class\\NetTrans\\" + d.connectionId;
    ok = ok && WriteText(HKEY_LOCAL_MACHINE, netTrans, "IPAddress", "0.0.0.0") &&
         WriteText(HKEY_LOCAL_MACHINE, netTrans, "IPMask", "0.0.0.0") &&
         WriteText(HKEY_LOCAL_MACHINE, netTrans, "DefaultGateway", "") &&
         WriteText(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\MSTCP", "NameServer", "");

    // 9x names the driver file in the driver key itself and keeps it in WINDOWS\SYSTEM.
    std::string service = ReadText(HKEY_LOCAL_MACHINE, driverKey + "\\Ndi", "Service");
    std::string image =
        service.empty() ? ""
                        : ReadText(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\" + service, "ImagePath");
    if (ok && !image.empty()) {
      std::string file = image.substr(image.rfind('\\') + 1);
      ok = WriteText(HKEY_LOCAL_MACHINE, driverKey, "DeviceVxDs", file) &&
           WriteDriverFile(WindowsDirectory() + "\\SYSTEM\\" + file,
                           ReadText(HKEY_LOCAL_MACHINE, driverKey, "DriverVersion"),
                           ReadText(HKEY_LOCAL_MACHINE, driverKey, "DriverDate"), error);
    }
    if (!ok) {
      if (error->empty()) *error = "cannot write the Windows 9x records of " + index;
      return false;
    }
  }
  return true;
}

}  // namespace sim
