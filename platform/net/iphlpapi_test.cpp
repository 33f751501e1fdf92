// GetAdaptersInfo over the devices table and the addresses the driver assigns.
#include "platform/net/iphlpapi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/devices/test_device.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/machine.h"
#include "platform/machine/statement_runs.h"
#include "platform/registry/registry.h"
#include "tests/support/seeded_machine.h"

namespace {

const BYTE kMac[6] = {0x00, 0x1A, 0x73, 0x5C, 0x20, 0x07};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim::DeviceAdd(sim::TestAdapterDevice())); }
  ~NetTest() override { sim::BusClose(); }

  // The library's way: 1024 bytes, then once more with the size named.
  DWORD Fetch(std::vector<BYTE>* buf) {
    buf->assign(1024, 0);
    ULONG size = static_cast<ULONG>(buf->size());
    DWORD rc = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf->data()), &size);
    if (rc == ERROR_BUFFER_OVERFLOW) {
      buf->assign(size, 0);
      rc = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf->data()), &size);
    }
    return rc;
  }
  sim::CScopedTestMachine machine;
};

TEST_F(NetTest, ListsPresentAdaptersWithTheirAddress) {
  std::vector<BYTE> buf;
  ASSERT_EQ(Fetch(&buf), static_cast<DWORD>(ERROR_SUCCESS));
  auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buf.data());
  EXPECT_STREQ(a->AdapterName, wdtest::kSeededId);
  EXPECT_STREQ(a->Description, "Reachon(tm) JORV Wireless Notebook Adapter KR740D");
  EXPECT_EQ(a->AddressLength, 6u);
  EXPECT_EQ(memcmp(a->Address, kMac, 6), 0);
  EXPECT_STREQ(a->IpAddressList.IpAddress.String, "0.0.0.0");
  EXPECT_EQ(a->Next, nullptr);

  ASSERT_TRUE(sim::NetSetAdapterAddress("{6b3f2a51-9c4e-4d8a-b1f7-3e2c5d9a0b74}", "192.168.1.23", "192.168.1.1"));
  ASSERT_EQ(Fetch(&buf), static_cast<DWORD>(ERROR_SUCCESS));
  a = reinterpret_cast<IP_ADAPTER_INFO*>(buf.data());
  EXPECT_STREQ(a->IpAddressList.IpAddress.String, "192.168.1.23");
  EXPECT_STREQ(a->IpAddressList.IpMask.String, "255.255.255.0");
  EXPECT_STREQ(a->GatewayList.IpAddress.String, "192.168.1.1");

  ASSERT_TRUE(sim::NetClearAdapterAddress(wdtest::kSeededId));
  ASSERT_EQ(Fetch(&buf), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_STREQ(reinterpret_cast<IP_ADAPTER_INFO*>(buf.data())->IpAddressList.IpAddress.String, "0.0.0.0");

  EXPECT_FALSE(sim::NetSetAdapterAddress("{x}", "300.1.1.1", ""));
  EXPECT_FALSE(sim::NetSetAdapterAddress("{x}", "1.2.3.4", "gateway"));
}

// Polls of the list read the addresses once while none is assigned or cleared, and an
// address another process assigns or clears shows in the next list.
TEST_F(NetTest, AddressesAreReadAgainOnlyWhenTheyChange) {
  auto shownIp = [&] {
    std::vector<BYTE> buf;
    EXPECT_EQ(Fetch(&buf), static_cast<DWORD>(ERROR_SUCCESS));
    return std::string(reinterpret_cast<IP_ADAPTER_INFO*>(buf.data())->IpAddressList.IpAddress.String);
  };
  ASSERT_TRUE(sim::NetSetAdapterAddress(wdtest::kSeededId, "192.168.1.23", "192.168.1.1"));
  EXPECT_EQ(shownIp(), "192.168.1.23");
  const int reads = sim::MachineStatementRuns("FROM net_addresses WHERE connection_id");
  DWORD n = 7;
  ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", "Counter", REG_DWORD, &n, 4));
  EXPECT_EQ(shownIp(), "192.168.1.23");
  EXPECT_EQ(shownIp(), "192.168.1.23");
  EXPECT_EQ(reads, sim::MachineStatementRuns("FROM net_addresses WHERE connection_id")) << "read again";

  ASSERT_TRUE(sim::ExecElsewhere("UPDATE net_addresses SET ip = '192.168.1.24'"));
  EXPECT_EQ(shownIp(), "192.168.1.24");
  ASSERT_TRUE(sim::ExecElsewhere("DELETE FROM net_addresses"));
  EXPECT_EQ(shownIp(), "0.0.0.0");
  ASSERT_TRUE(sim::NetSetAdapterAddress(wdtest::kSeededId, "192.168.1.25", "192.168.1.1"));
  EXPECT_EQ(shownIp(), "192.168.1.25");
}

TEST_F(NetTest, SizesAndAbsentAdapters) {
  ULONG size = 16;
  BYTE small[16];
  memset(small, 0xAB, sizeof(small));
  EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(small), &size),
            static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, sizeof(IP_ADAPTER_INFO));
  EXPECT_EQ(small[0], 0xAB);  // nothing written
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  sim::SimDevice second;
  ASSERT_TRUE(sim::DeviceFind("0007", &second));
  second.instanceId += "X";
  second.connectionId = "{11111111-2222-3333-4444-555555555555}";
  second.driverKey = std::string(sim::kNetClassGuid) + "\\0008";
  ASSERT_TRUE(sim::DeviceAdd(second));
  std::vector<BYTE> buf;
  ASSERT_EQ(Fetch(&buf), static_cast<DWORD>(ERROR_SUCCESS));
  auto* a = reinterpret_cast<IP_ADAPTER_INFO*>(buf.data());
  ASSERT_NE(a->Next, nullptr);
  EXPECT_STREQ(a->Next->AdapterName, "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(a->Next->Next, nullptr);

  sim::DeviceSetPresent("0007", false);
  sim::DeviceSetPresent("0008", false);
  size = static_cast<ULONG>(buf.size());
  EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buf.data()), &size), static_cast<DWORD>(ERROR_NO_DATA));
}

}  // namespace
