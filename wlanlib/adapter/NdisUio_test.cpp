// The NdisUIO transport: how an open reaches a bound handle (service running, stopped,
// missing, not installable), what a request puts on the wire and reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/drivers/ndis.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/services/service_table.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/base/FailureLineCapture.h"

namespace {

// The adapter id the scripted driver is installed under; DeviceName() puts "\DEVICE\" in front of
// it to make the name OpenNdisUioAdapter binds.
const char kId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";

// Each test runs on a scoped simulated machine with a virtual clock, with a scripted OID driver
// answering for kId, and with WOW64 on, so that an install can switch redirection off and go
// ahead.
class NdisUioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = std::make_shared<sim::CScriptedOidDriver>();
    sim::InstallTestDriver(kId, fake);
    // InstallNdisUioService returns 0 when Wow64DisableWow64FsRedirection fails, so the tests that
    // expect an install need WOW64 on; the 32-bit cases turn it off again.
    SetWow64(true);
  }
  // Removes the fake driver, so the next test starts without it.
  void TearDown() override { sim::InstallTestDriver(kId, nullptr); }

  void SetWow64(bool on) {
    sim::OsFacts facts = sim::OsGetFacts();
    facts.wow64 = on;
    ASSERT_TRUE(sim::OsSetFacts(facts));
  }
  // Registers NdisUIO in the given state with no image path, so OpenServiceA finds it and an
  // install never reaches CreateServiceA.
  void PutNdisUio(DWORD state) {
    sim::ServiceRecord r;
    r.name = "NdisUIO";
    r.displayName = NDISUIO_DISPLAY_NAME;
    r.type = SERVICE_KERNEL_DRIVER;
    r.status.dwServiceType = SERVICE_KERNEL_DRIVER;
    r.status.dwCurrentState = state;
    ASSERT_TRUE(sim::ServicePut(r));
  }
  // The service database lock is free again (every path out of the install releases it).
  bool DatabaseUnlocked() {
    // A lock taken here proves that no path left the database locked; it is released at once so
    // later checks are not disturbed.
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager) return false;
    SC_LOCK lock = LockServiceDatabase(manager);
    if (lock) UnlockServiceDatabase(lock);
    CloseServiceHandle(manager);
    return lock != nullptr;
  }
  std::string DeviceName() { return std::string("\\DEVICE\\") + kId; }

  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  std::shared_ptr<sim::CScriptedOidDriver> fake;
};

// The start succeeds on the first try, so the || in OpenNdisUioAdapter never calls the install,
// and the empty image path shows the registration was not rewritten.
TEST_F(NdisUioTest, OpenStartsAStoppedServiceWithoutInstalling) {
  PutNdisUio(SERVICE_STOPPED);
  HANDLE h = OpenNdisUioAdapter(DeviceName().c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_TRUE(sim::ServiceIsRunning("NdisUIO"));
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet("NdisUIO", &r));
  EXPECT_EQ("", r.imagePath) << "an existing registration is left alone";
  EXPECT_TRUE(DatabaseUnlocked());
  CloseHandle(h);
}

// No service is registered: the first start fails, the install creates the service, and the second
// start runs it.
TEST_F(NdisUioTest, OpenInstallsAMissingServiceThenStartsIt) {
  HANDLE h = OpenNdisUioAdapter(DeviceName().c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet("NdisUIO", &r));
  EXPECT_EQ(NDISUIO_DISPLAY_NAME, r.displayName);
  EXPECT_EQ((DWORD)SERVICE_KERNEL_DRIVER, r.type);
  EXPECT_EQ((DWORD)SERVICE_DEMAND_START, r.startType);
  EXPECT_EQ((DWORD)SERVICE_ERROR_NORMAL, r.errorControl);
  EXPECT_EQ("PNP_TDI", r.group);
  char expected[MAX_PATH];
  NdisUioImagePath(expected, sizeof(expected));
  // The path is built the same way the install built it; the suffix check below holds whatever the
  // system folder is.
  EXPECT_EQ(expected, r.imagePath);
  EXPECT_NE(std::string::npos, r.imagePath.find("\\drivers\\NdisUIO.SYS"));
  EXPECT_TRUE(sim::ServiceIsRunning("NdisUIO"));
  EXPECT_TRUE(DatabaseUnlocked());
  CloseHandle(h);
}

TEST_F(NdisUioTest, NothingIsInstalledWhereRedirectionCannotBeSwitchedOff) {
  SetWow64(false);  // a 32-bit Windows
  // The redirection switch fails, so the install returns 0 before it opens or creates the service,
  // and the open gives up.
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter(DeviceName().c_str()));
  EXPECT_FALSE(sim::ServiceGet("NdisUIO", nullptr));
  EXPECT_TRUE(DatabaseUnlocked());
}

TEST_F(NdisUioTest, InstallEdges) {
  char path[MAX_PATH];
  NdisUioImagePath(path, sizeof(path));
  {
    // Another process keeps the database locked: the install gives up, lock untouched.
    CScopedFault locked("LockServiceDatabase", "", 0, ERROR_SERVICE_DATABASE_LOCKED);
    // Every lock attempt fails, so after kLockAttempts the install returns 0 without creating
    // anything, as the check after this block shows.
    EXPECT_EQ(0, InstallNdisUioService(path));
  }
  EXPECT_FALSE(sim::ServiceGet("NdisUIO", nullptr));
  {
    // Registered, but not to be opened for GENERIC_EXECUTE: creating says it exists.
    PutNdisUio(SERVICE_STOPPED);
    CScopedFault denied("OpenServiceA", "NdisUIO", 1, ERROR_ACCESS_DENIED);
    // OpenServiceA fails, so CreateServiceA runs and fails with ERROR_SERVICE_EXISTS, which counts
    // as installed.
    EXPECT_EQ(1, InstallNdisUioService(path));
  }
  EXPECT_TRUE(DatabaseUnlocked());
}

TEST_F(NdisUioTest, BindFailuresGiveNoHandle) {
  PutNdisUio(SERVICE_RUNNING);
  // An unknown adapter fails IOCTL_NDISUIO_OPEN_DEVICE; the empty name sends a zero-length name.
  // In both cases the device handle is closed and no handle is returned.
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter("\\DEVICE\\{00000000-0000-0000-0000-000000000000}"));
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter(""));
}

TEST_F(NdisUioTest, LongNamesAreBoundWithTheirFirst255Characters) {
  PutNdisUio(SERVICE_RUNNING);
  // 247 'A's after the 8-character "\DEVICE\" make exactly 255 characters. The 45 'Z's beyond them
  // are cut off by the kMaxNameChars cap, so the name still matches this driver.
  std::string id(255 - 8, 'A');
  auto longFake = std::make_shared<sim::CScriptedOidDriver>();
  sim::CScopedTestDriver installed(id, longFake);
  std::string name = "\\DEVICE\\" + id + std::string(300 - 255, 'Z');
  HANDLE h = OpenNdisUioAdapter(name.c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
}

TEST_F(NdisUioTest, RequestsCarryTheOidHeaderAndCountOnlyData) {
  PutNdisUio(SERVICE_RUNNING);
  HANDLE h = OpenNdisUioAdapter(DeviceName().c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  const BYTE mac[6] = {0x00, 0x90, 0x4C, 0x11, 0x22, 0x33};
  fake->Reply(OID_802_3_CURRENT_ADDRESS, sim::OidReply::Bytes(std::vector<BYTE>(mac, mac + 6)));

  BYTE out[6] = {};
  // dwBytesDone starts at 99 to show that a query overwrites it: returned minus the header,
  // clamped to the 6 bytes given, is 6.
  _OID_REQUEST q = {OID_REQUEST_QUERY, OID_802_3_CURRENT_ADDRESS, out, sizeof(out), 99, 0};
  ASSERT_EQ(0u, NdisUioRequest(&q, h));
  EXPECT_EQ(6u, q.dwBytesDone);
  EXPECT_EQ(0, memcmp(out, mac, 6));
  ASSERT_EQ(1u, fake->Log().size());
  // The driver logs 6 bytes: the OID header is the transport's own, not part of the data.
  EXPECT_EQ(6u, fake->Log()[0].length);

  DWORD rts = 2347;
  _OID_REQUEST s = {OID_REQUEST_SET, OID_802_11_RTS_THRESHOLD, &rts, sizeof(rts), 77, 0};
  ASSERT_EQ(0u, NdisUioRequest(&s, h));
  // NdisUioRequest writes dwBytesDone only for queries.
  EXPECT_EQ(77u, s.dwBytesDone) << "a set leaves bytes done alone";
  EXPECT_EQ(std::vector<BYTE>((BYTE*)&rts, (BYTE*)&rts + 4), fake->Log().back().bytes);

  // A refused request answers the system error; a bad mode sends nothing.
  fake->Fail(OID_802_11_BSSID, NDIS_STATUS_NOT_SUPPORTED);
  BYTE bssid[6];
  _OID_REQUEST f = {OID_REQUEST_QUERY, OID_802_11_BSSID, bssid, sizeof(bssid), 0, 0};
  // A failed DeviceIoControl returns GetLastError's code.
  EXPECT_NE(0u, NdisUioRequest(&f, h));
  size_t sent = fake->Log().size();
  _OID_REQUEST bad = {2, OID_802_11_BSSID, bssid, sizeof(bssid), 0, 0};
  // Mode 2 is neither query nor set, so 50 comes back before any buffer is built, and the driver's
  // log does not grow.
  EXPECT_EQ(50u, NdisUioRequest(&bad, h));
  EXPECT_EQ(sent, fake->Log().size());
  CloseHandle(h);
}

// Each failing step of an open and a refused request leave one line naming the device, the
// adapter or the OID; a request's data (here a WEP key) never reaches the log.
TEST_F(NdisUioTest, FailuresAreLoggedByNameNeverByData) {
  CFailureLineCapture capture;
  SetWow64(false);  // no NdisUIO, and none can be installed
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter(DeviceName().c_str()));
  PutNdisUio(SERVICE_RUNNING);
  const char unknown[] = "\\DEVICE\\{00000000-0000-0000-0000-000000000000}";
  // Each failure here happens twice, yet the expected text has one line per step, so a repeat of
  // the same failure adds no line.
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter(unknown));
  EXPECT_EQ(INVALID_HANDLE_VALUE, OpenNdisUioAdapter(unknown));

  HANDLE h = OpenNdisUioAdapter(DeviceName().c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  fake->Fail(OID_802_11_ADD_WEP, NDIS_STATUS_NOT_SUPPORTED);
  char key[] = "MARKER-wep-key";
  // The key is passed as data only; a failed request logs the object TransportRequestObject makes
  // from the OID.
  _OID_REQUEST set = {OID_REQUEST_SET, OID_802_11_ADD_WEP, key, sizeof(key), 0, 0};
  for (int attempt = 0; attempt < 2; ++attempt) EXPECT_NE(0u, NdisUioRequest(&set, h));
  CloseHandle(h);

  // Error 2 comes from the missing device and from the unknown adapter; the set's line names its
  // OID, not its bytes.
  EXPECT_EQ(capture.Text(),
            "first failure: CreateFileA error 2 on \\\\.\\NdisUIO\n"
            "first failure: IOCTL_NDISUIO_OPEN_DEVICE error 2 on " +
                std::string(unknown) +
                "\n"
                "first failure: IOCTL_NDISUIO_SET_OID_VALUE error 50 on OID 0x0D010113\n");
  EXPECT_EQ(capture.Text().find("MARKER"), std::string::npos);
}

}  // namespace
