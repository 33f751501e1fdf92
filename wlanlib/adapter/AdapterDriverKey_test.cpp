// Driver-key values, the Windows-managed flag and the device restart, on a private machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/devices/device_table.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

const char kClass[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
const char kDriverKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
const char kId[] = "{6B2C1F0A-93E4-4D7B-A0C5-2F9E8D7C6B5A}";

class CKeyAdapter : public CAdapter {
 public:
  CKeyAdapter() { strcpy(m_szDriverKeyPath, kDriverKey); }
  void SetOsKind(DWORD kind) { m_dwOsKind = kind; }
  void SetPath(const char* path) { strcpy(m_szDriverKeyPath, path); }
};

class DriverKeyTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CKeyAdapter adapter;

  void Import(const std::string& body) {
    std::string error;
    ASSERT_TRUE(sim::RegImportText("REGEDIT4\n\n" + body, &error)) << error;
  }
  std::string ReadString(const char* path, const char* value) {
    char data[512] = {0};
    DWORD size = sizeof(data) - 1;
    if (SHGetValueA(HKEY_LOCAL_MACHINE, path, value, nullptr, data, &size) != ERROR_SUCCESS) return "<missing>";
    return data;
  }
};

TEST_F(DriverKeyTest, CurrentProfileNeedsTheProfileKey) {
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"Profile\"=\"drv\"\n");
  EXPECT_EQ(adapter.SetCurrentProfile("Home"), (DWORD)WLAN_KEY_NOT_OPENED);
  HKEY probe;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kDriverKey) + "\\Profile").c_str(), 0, KEY_READ, &probe),
            ERROR_SUCCESS);  // not created

  char buffer[64];
  DWORD length = sizeof(buffer);
  EXPECT_EQ(adapter.GetCurrentProfile(buffer, &length), (DWORD)WLAN_KEY_NOT_OPENED);
  EXPECT_EQ(adapter.GetDriverProfile(buffer, &length), (DWORD)WLAN_OK);
  EXPECT_STREQ(buffer, "drv");

  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "\\Profile]\n");
  length = sizeof(buffer);
  EXPECT_EQ(adapter.GetCurrentProfile(buffer, &length), (DWORD)WLAN_VALUE_NOT_FOUND);
  EXPECT_EQ(adapter.SetCurrentProfile("Home"), (DWORD)WLAN_OK);
  length = sizeof(buffer);
  EXPECT_EQ(adapter.GetCurrentProfile(buffer, &length), (DWORD)WLAN_OK);
  EXPECT_STREQ(buffer, "Home");
  EXPECT_EQ(length, 5u);  // with its terminator
  length = 3;
  EXPECT_EQ(adapter.GetCurrentProfile(buffer, &length), (DWORD)WLAN_VALUE_NOT_FOUND);  // does not fit

  EXPECT_EQ(adapter.SetProfileValue("ShowConnectDlg", "0"), (DWORD)WLAN_OK);
  length = sizeof(buffer);
  EXPECT_EQ(adapter.GetProfileValue("ShowConnectDlg", buffer, &length), (DWORD)WLAN_OK);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(adapter.GetProfileValue("EnableInternetConnection", buffer, &length), (DWORD)WLAN_VALUE_NOT_FOUND);
}

TEST_F(DriverKeyTest, MissingKeysAndValues) {
  char text[256];
  DWORD length = sizeof(text);
  EXPECT_EQ(adapter.GetDriverProfile(text, &length), (DWORD)WLAN_KEY_NOT_OPENED);
  EXPECT_EQ(adapter.GetMatchingDeviceId(text), (DWORD)WLAN_KEY_NOT_OPENED);
  EXPECT_EQ(adapter.GetNetCfgInstanceId(text, &length), (DWORD)WLAN_KEY_NOT_OPENED);
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_KEY_NOT_OPENED);
  char name[MAX_PATH];
  EXPECT_EQ(adapter.ReadDriverImageName(name), (DWORD)WLAN_KEY_NOT_OPENED);  // no "\NDI"

  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"MatchingDeviceId\"=\"pci\\\\ven_14e4&dev_4329\"\n");
  EXPECT_EQ(adapter.GetMatchingDeviceId(text), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, "pci\\ven_14e4&dev_4329");
  length = sizeof(text);
  EXPECT_EQ(adapter.GetDriverProfile(text, &length), (DWORD)WLAN_VALUE_NOT_FOUND);
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_VALUE_NOT_FOUND);  // no instance id
}

TEST_F(DriverKeyTest, DriverImageNameByLayout) {
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"DeviceVxDs\"=\"bcmwl5.vxd\"\n\n" +
         "[HKEY_LOCAL_MACHINE\\" + kDriverKey + "\\Ndi]\n\"Service\"=\"BCM43XX\"\n\n");
  char name[MAX_PATH];
  EXPECT_EQ(adapter.ReadDriverImageName(name), (DWORD)WLAN_KEY_NOT_OPENED);  // no service key yet
  Import("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BCM43XX]\n\"Type\"=dword:00000001\n");
  EXPECT_EQ(adapter.ReadDriverImageName(name), (DWORD)WLAN_NO_VALUE);
  Import(
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BCM43XX]\n"
      "\"ImagePath\"=\"system32\\\\DRIVERS\\\\bcmwl5.sys\"\n");
  EXPECT_EQ(adapter.ReadDriverImageName(name), (DWORD)WLAN_OK);
  EXPECT_STREQ(name, "system32\\DRIVERS\\bcmwl5.sys");
  adapter.SetOsKind(1);
  EXPECT_EQ(adapter.ReadDriverImageName(name), (DWORD)WLAN_OK);
  EXPECT_STREQ(name, "bcmwl5.vxd");
}

TEST_F(DriverKeyTest, InstanceIdIsMadeOnceAndKept) {
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n");
  char first[64], second[64];
  DWORD length = sizeof(first);
  ASSERT_EQ(adapter.GetNetCfgInstanceId(first, &length), (DWORD)WLAN_OK);
  EXPECT_EQ(strlen(first), 38u);
  EXPECT_EQ(first[0], '{');
  EXPECT_EQ(first[37], '}');
  EXPECT_EQ(ReadString(kDriverKey, "NetCfgInstanceId"), first);
  length = sizeof(second);
  ASSERT_EQ(adapter.GetNetCfgInstanceId(second, &length), (DWORD)WLAN_OK);
  EXPECT_STREQ(first, second);
  length = 10;  // too small: a failure, and the stored id stays
  EXPECT_EQ(adapter.GetNetCfgInstanceId(second, &length), (DWORD)WLAN_FAILED);
  EXPECT_EQ(ReadString(kDriverKey, "NetCfgInstanceId"), first);
}

TEST_F(DriverKeyTest, WindowsManagedFlag) {
  const char* interfaces = kReadsWzcsvcControlFlags ? "SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\"
                                                    : "SOFTWARE\\Microsoft\\Wlansvc\\Interfaces\\";
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"NetCfgInstanceId\"=\"" + kId + "\"\n");
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_KEY_NOT_OPENED);
  std::string key = std::string("[HKEY_LOCAL_MACHINE\\") + interfaces + kId + "]\n";
  Import(key);
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_VALUE_NOT_FOUND);
  struct Case {
    const char* flags;
    DWORD rc;
  } cases[] = {
      {"00008000", WLAN_WINDOWS_MANAGES}, {"00007fff", WLAN_UTILITY_MANAGES}, {"0001c000", WLAN_WINDOWS_MANAGES}};
  for (const Case& c : cases) {
    Import(key + "\"ControlFlags\"=dword:" + c.flags + "\n");
    EXPECT_EQ(adapter.QueryWlansvcControl(), c.rc) << c.flags;
  }
}

TEST_F(DriverKeyTest, RestartFindsTheDeviceByItsDriverKey) {
  sim::SimDevice device;
  device.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
  device.classGuid = sim::kNetClassGuid;
  device.description = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  device.driverKey = "{4d36e972-e325-11ce-bfc1-08002be10318}\\0007";  // case differs from the path
  device.connectionId = kId;
  device.chip = "broadcom";
  ASSERT_TRUE(sim::DeviceAdd(device));
  EXPECT_EQ(adapter.RestartDevice(), (DWORD)WLAN_OK);
  EXPECT_STREQ(adapter.GetDriverKeyPath(), kDriverKey);  // the stored path is left as it was
  {
    CScopedFault fault("SetupDiChangeState", "", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(adapter.RestartDevice(), (DWORD)WLAN_FAILED);
  }
  {
    CScopedFault fault("SetupDiGetClassDevsA", "", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(adapter.RestartDevice(), (DWORD)WLAN_FAILED);
  }
  CKeyAdapter other;
  other.SetPath((std::string(kClass) + "\\0008").c_str());
  EXPECT_EQ(other.RestartDevice(), (DWORD)WLAN_FAILED);  // no device has that driver key
}

}  // namespace
