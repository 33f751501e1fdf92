// NdisUIO over the scripted driver: binding, the request buffers and the error codes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/services/service_table.h"

using namespace sim;

namespace {
const char kId[] = "{0A0B0C0D-1111-2222-3333-444455556666}";

HANDLE OpenBound(const std::string& name) {
  HANDLE h = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  DWORD n = 0;
  WString wide = AnsiToWide(name);
  if (!DeviceIoControl(h, IOCTL_NDISUIO_BIND_WAIT, nullptr, 0, nullptr, 0, &n, nullptr) ||
      !DeviceIoControl(h, IOCTL_NDISUIO_OPEN_DEVICE, (void*)wide.data(), (DWORD)(wide.size() * 2), nullptr, 0, &n,
                       nullptr)) {
    DWORD e = GetLastError();
    CloseHandle(h);
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

void SetNdisUio(DWORD state) {
  ServiceRecord r;
  r.name = NDISUIO_SERVICE_NAME;
  r.displayName = "NDIS Usermode I/O Protocol Service";
  r.type = SERVICE_KERNEL_DRIVER;
  r.status.dwServiceType = SERVICE_KERNEL_DRIVER;
  r.status.dwCurrentState = state;
  ASSERT_TRUE(ServicePut(r));
}

class NdisUioTest : public ::testing::Test {
 protected:
  CScopedTestMachine machine;
  void SetUp() override {
    SetNdisUio(SERVICE_RUNNING);
    fake = std::make_shared<CScriptedOidDriver>();
    InstallTestDriver(kId, fake);
  }
  void TearDown() override { InstallTestDriver(kId, nullptr); }
  std::shared_ptr<CScriptedOidDriver> fake;
};
}  // namespace

TEST_F(NdisUioTest, QueryCarriesOidHeaderBothWaysAndCountsIt) {
  HANDLE h = OpenBound(std::string("\\DEVICE\\") + kId);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  BYTE mac[6] = {0x00, 0x10, 0x18, 0xAA, 0xBB, 0xCC};
  fake->Reply(OID_802_3_CURRENT_ADDRESS, OidReply::Bytes(std::vector<BYTE>(mac, mac + 6)));
  BYTE buf[10] = {};
  DWORD oid = OID_802_3_CURRENT_ADDRESS, n = 0;
  memcpy(buf, &oid, 4);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, 10, buf, 10, &n, nullptr));
  EXPECT_EQ(10u, n);
  EXPECT_EQ(0, memcmp(buf + 4, mac, 6));
  EXPECT_EQ(0, memcmp(buf, &oid, 4));
  // The driver saw 6 data bytes: the request's own header is not data.
  ASSERT_EQ(1u, fake->Log().size());
  EXPECT_EQ(6u, fake->Log()[0].length);

  // A set sends the data behind the OID and nothing else.
  BYTE set[8] = {};
  DWORD rts = OID_802_11_RTS_THRESHOLD, value = 2347;
  memcpy(set, &rts, 4);
  memcpy(set + 4, &value, 4);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_SET_OID_VALUE, set, 8, set, 8, &n, nullptr));
  auto last = fake->Log().back();
  EXPECT_TRUE(last.set);
  EXPECT_EQ(std::vector<BYTE>(set + 4, set + 8), last.bytes);
  CloseHandle(h);
}

TEST_F(NdisUioTest, ErrorCodesForBadBuffersUnboundClosedAndRefusedRequests) {
  HANDLE unbound = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, unbound);
  BYTE buf[12] = {};
  DWORD oid = OID_GEN_LINK_SPEED, n = 99;
  memcpy(buf, &oid, 4);
  EXPECT_FALSE(DeviceIoControl(unbound, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, 8, buf, 8, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_DEVICE_NOT_CONNECTED, GetLastError());
  EXPECT_EQ(0u, n);

  HANDLE h = OpenBound(std::string("\\DEVICE\\") + kId);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  fake->Reply(OID_GEN_LINK_SPEED, OidReply::Bytes(std::vector<BYTE>(8, 1)));
  struct Case {
    DWORD inLen, outLen;
    DWORD error;
  } cases[] = {
      {3, 12, ERROR_INVALID_PARAMETER},  // no room for the OID
      {8, 3, ERROR_INVALID_PARAMETER},
      {8, 8, ERROR_INSUFFICIENT_BUFFER},  // 4 data bytes, the driver needs 8
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, c.inLen, buf, c.outLen, &n, nullptr));
    EXPECT_EQ(c.error, GetLastError()) << c.inLen << "/" << c.outLen;
  }
  fake->Fail(OID_802_11_SSID, NDIS_STATUS_NOT_SUPPORTED);
  DWORD ssidOid = OID_802_11_SSID;
  BYTE ssid[40] = {};
  memcpy(ssid, &ssidOid, 4);
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_NDISUIO_SET_OID_VALUE, ssid, 40, ssid, 40, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
  EXPECT_FALSE(DeviceIoControl(h, 0x12345, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_INVALID_FUNCTION, GetLastError());

  // A handle binds once.
  WString again = AnsiToWide(std::string("\\DEVICE\\") + kId);
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_NDISUIO_OPEN_DEVICE, (void*)again.data(), (DWORD)again.size() * 2, nullptr, 0,
                               &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_BUSY, GetLastError());

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, 12, buf, 12, &n, nullptr));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
  CloseHandle(unbound);
}

TEST_F(NdisUioTest, DeviceOpensOnlyWhileTheServiceRuns) {
  SetNdisUio(SERVICE_STOPPED);
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  SetNdisUio(SERVICE_RUNNING);
  HANDLE h = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
}

TEST_F(NdisUioTest, OpenRefusesUnknownNamesAndOtherDevices) {
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenBound("\\DEVICE\\{99999999-0000-0000-0000-000000000000}"));
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenBound(kId));  // NdisUIO names carry the \DEVICE\ prefix
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenBound(""));
  EXPECT_EQ(INVALID_HANDLE_VALUE,
            CreateFileA("\\\\.\\NoSuchDevice", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
  HANDLE h = OpenBound(std::string("\\device\\") + kId);  // the prefix without case
  EXPECT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
}
