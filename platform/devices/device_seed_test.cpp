// Devices seeded from the registry: one per adapter of the network class, with its chip,
// its driver file and version, and the records the Windows 9x layout reads.
#include "platform/devices/device_seed.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/machine/machine.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/registry/registry.h"

namespace {

const char kFixture[] = R"(REGEDIT4

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0000]
"DriverDesc"="WAN Miniport"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0007]
"DriverDesc"="Reachon(tm) JORV Wireless Notebook Adapter KR740D"
"NetBrisk"="BR00"
"MatchingDeviceId"="pci\\ven_14e4&dev_4329&subsys_f03014e4"
"NetCfgInstanceId"="{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}"
"DriverVersion"="4.170.25.12"
"DriverDate"="6-5-2008"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0007\Ndi]
"Service"="BCMWL5"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0011]
"DriverDesc"="Atheros AR5007 Wireless Network Adapter"
"ComponentId"="AS00"
"NetCfgInstanceId"="{11111111-2222-3333-4444-555555555555}"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}\Connection]
"PnpInstanceID"="PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\BCMWL5]
"ImagePath"="system32\\DRIVERS\\BCMWL5.SYS"
)";

std::string Value(HKEY root, const std::string& key, const char* name) {
  char buf[260] = {};
  DWORD size = sizeof(buf) - 1;
  if (SHGetValueA(root, key.c_str(), name, nullptr, buf, &size) != ERROR_SUCCESS) return "<missing>";
  return buf;
}

class DeviceSeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim::RegImportText(kFixture, &error)) << error;
    ASSERT_TRUE(sim::DeviceSeedFromRegistry(&error)) << error;
  }
  ~DeviceSeedTest() override { sim::BusClose(); }
  sim::CScopedTestMachine machine;
};

TEST_F(DeviceSeedTest, OneDevicePerInstalledAdapter) {
  std::vector<sim::SimDevice> list = sim::DeviceList();
  ASSERT_EQ(list.size(), 2u);  // 0000 has no connection id: not an adapter of ours
  EXPECT_EQ(list[0].instanceId, "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1");
  EXPECT_EQ(list[0].driverKey, "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007");
  EXPECT_EQ(list[0].chip, "broadcom");
  EXPECT_TRUE(list[0].present);
  EXPECT_EQ(list[1].chip, "atheros");
  EXPECT_EQ(list[1].instanceId, "ROOT\\NET\\0011");  // no connection key: a root-enumerated id
  EXPECT_NE(memcmp(list[0].mac, list[1].mac, 6), 0);
}

TEST_F(DeviceSeedTest, TheDriverFileCarriesTheDriversVersionAndDate) {
  const char* file = "C:\\WINDOWS\\system32\\DRIVERS\\BCMWL5.SYS";
  DWORD size = GetFileVersionInfoSizeA(file, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, block.data()));
  VS_FIXEDFILEINFO* ffi = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&ffi), &len));
  EXPECT_EQ(ffi->dwFileVersionMS, (4u << 16) | 170u);
  EXPECT_EQ(ffi->dwFileVersionLS, (25u << 16) | 12u);

  std::string host;
  ASSERT_TRUE(sim::MapWindowsPath(file, &host));
  struct stat st;
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  time_t mtime = st.st_mtime;
  struct tm t;
  localtime_r(&mtime, &t);
  EXPECT_EQ(t.tm_year + 1900, 2008);
  EXPECT_EQ(t.tm_mon + 1, 6);
  EXPECT_EQ(t.tm_mday, 5);
}

TEST_F(DeviceSeedTest, Windows9xRecordsComeAndTheNtIdCaseReturns) {
  std::string error;
  ASSERT_TRUE(sim::DeviceWriteLegacyRecords(true, &error)) << error;
  const std::string driverKey =
      "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, driverKey, "MatchingDeviceId"), "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4");
  EXPECT_EQ(Value(HKEY_DYN_DATA, "Config Manager\\Enum\\10", "HardWareKey"), "NETWORK\\MSTCP\\0007");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE,
                  "Enum\\PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1\\Bindings", "MSTCP\\0007"),
            "");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, driverKey, "DeviceVxDs"), "BCMWL5.SYS");
  EXPECT_GT(GetFileVersionInfoSizeA("C:\\WINDOWS\\SYSTEM\\BCMWL5.SYS", nullptr), 0u);

  ASSERT_TRUE(sim::DeviceWriteLegacyRecords(false, &error)) << error;
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, driverKey, "MatchingDeviceId"), "pci\\ven_14e4&dev_4329&subsys_f03014e4");
}

}  // namespace
