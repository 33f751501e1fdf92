// SetupAPI enumeration and properties over the devices table, and the property change
// that restarts a device.
#include "platform/devices/setupapi.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/lasterror.h"
#include "platform/bus/bus.h"
#include "platform/devices/devguid.h"
#include "platform/devices/device_table.h"
#include "platform/devices/ndisguid.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/rpc.h"
#include "platform/registry/registry.h"

namespace {

sim::SimDevice MakeDevice(const char* instance, const char* desc, const char* index, const char* classGuid,
                          bool present) {
  sim::SimDevice d;
  d.instanceId = instance;
  d.classGuid = classGuid;
  d.description = desc;
  d.driverKey = std::string(classGuid) + "\\" + index;
  d.connectionId = std::string("{00000000-0000-0000-0000-00000000") + index + "}";
  d.present = present;
  return d;
}

class SetupApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::SimDevice kr =
        MakeDevice("PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1&0&00E1",
                   "Reachon(tm) JORV Wireless Notebook Adapter KR740D", "0007", sim::kNetClassGuid, true);
    kr.friendlyName = "Reachon(tm) JORV Wireless Notebook Adapter KR740D #2";
    ASSERT_TRUE(sim::DeviceAdd(kr));
    ASSERT_TRUE(
        sim::DeviceAdd(MakeDevice("PCI\\VEN_8086&DEV_100E\\3&1", "Wired Ethernet", "0001", sim::kNetClassGuid, false)));
    ASSERT_TRUE(sim::DeviceAdd(MakeDevice("USB\\VID_046D&PID_C52B\\5&2", "USB Receiver", "0003",
                                          "{745A17A0-74D3-11D0-B6FE-00A0C90F57DA}", true)));
  }
  ~SetupApiTest() override { sim::BusClose(); }

  // The descriptions a set lists, in order.
  std::vector<std::string> Descriptions(HDEVINFO set) {
    std::vector<std::string> out;
    SP_DEVINFO_DATA data = {};
    data.cbSize = sizeof(data);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
      char buf[256];
      DWORD type = 0;
      EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyA(set, &data, SPDRP_DEVICEDESC, &type, reinterpret_cast<PBYTE>(buf),
                                                    sizeof(buf), nullptr));
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
      out.push_back(buf);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    return out;
  }

  sim::CScopedTestMachine machine;
};

TEST_F(SetupApiTest, EnumeratesByClassAndPresence) {
  struct Case {
    const GUID* guid;
    DWORD flags;
    std::vector<std::string> expect;
  } cases[] = {
      {&GUID_DEVCLASS_NET, DIGCF_PRESENT, {"Reachon(tm) JORV Wireless Notebook Adapter KR740D"}},
      {&GUID_DEVCLASS_NET, 0, {"Reachon(tm) JORV Wireless Notebook Adapter KR740D", "Wired Ethernet"}},
      {&GUID_NDIS_LAN_CLASS,
       DIGCF_ALLCLASSES | DIGCF_PRESENT,
       {"Reachon(tm) JORV Wireless Notebook Adapter KR740D", "USB Receiver"}},
      {nullptr,
       DIGCF_ALLCLASSES,
       {"Reachon(tm) JORV Wireless Notebook Adapter KR740D", "Wired Ethernet", "USB Receiver"}},
      {&GUID_NDIS_LAN_CLASS, DIGCF_PRESENT, {}},  // no device of the interface class itself
  };
  for (const Case& c : cases) {
    HDEVINFO set = SetupDiGetClassDevsA(c.guid, nullptr, nullptr, c.flags);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Descriptions(set), c.expect) << c.flags;
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  HDEVINFO usb = SetupDiGetClassDevsA(nullptr, "USB", nullptr, DIGCF_ALLCLASSES);
  EXPECT_EQ(Descriptions(usb), std::vector<std::string>{"USB Receiver"});
  SetupDiDestroyDeviceInfoList(usb);
}

TEST_F(SetupApiTest, PropertiesAnswerWithSizesAndMissingOnes) {
  HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof(data);
  ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
  EXPECT_EQ(data.ClassGuid, GUID_DEVCLASS_NET);

  char buf[256];
  DWORD needed = 0;
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyA(set, &data, SPDRP_DRIVER, nullptr, reinterpret_cast<PBYTE>(buf),
                                                sizeof(buf), &needed));
  EXPECT_STREQ(buf, "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007");
  EXPECT_EQ(needed, strlen(buf) + 1);
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyA(set, &data, SPDRP_FRIENDLYNAME, nullptr, reinterpret_cast<PBYTE>(buf),
                                                sizeof(buf), nullptr));
  EXPECT_STREQ(buf, "Reachon(tm) JORV Wireless Notebook Adapter KR740D #2");

  // Too small: nothing written past the buffer, the size needed reported.
  char small[8];
  memset(small, 'x', sizeof(small));
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(set, &data, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<PBYTE>(small),
                                                 sizeof(small), &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, sizeof("Reachon(tm) JORV Wireless Notebook Adapter KR740D"));
  EXPECT_EQ(small[0], 'x');

  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(set, &data, SPDRP_MFG, nullptr, reinterpret_cast<PBYTE>(buf),
                                                 sizeof(buf), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));

  SP_DEVINFO_DATA bad = data;
  bad.cbSize = 12;
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyA(set, &bad, SPDRP_DRIVER, nullptr, reinterpret_cast<PBYTE>(buf),
                                                 sizeof(buf), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  SetupDiDestroyDeviceInfoList(set);
}

// The device restart the library asks for: class-install parameters, then the change.
BOOL RestartFirst(HDEVINFO set, bool withParams) {
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof(data);
  if (!SetupDiEnumDeviceInfo(set, 0, &data)) return FALSE;
  if (withParams) {
    SP_PROPCHANGE_PARAMS p = {};
    p.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    p.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    p.StateChange = DICS_PROPCHANGE;
    p.Scope = DICS_FLAG_GLOBAL;
    if (!SetupDiSetClassInstallParamsA(set, &data, &p.ClassInstallHeader, sizeof(p))) return FALSE;
  }
  return SetupDiChangeState(set, &data);
}

TEST_F(SetupApiTest, PropertyChangeRestartsTheDevice) {
  CScopedVirtualClock clock;
  std::mutex m;
  std::condition_variable cv;
  std::vector<DWORD> events;
  int sub = sim::DeviceSubscribe([&](const sim::DeviceEvent& e) {
    std::lock_guard<std::mutex> lock(m);
    events.push_back(e.type);
    cv.notify_all();
  });

  HDEVINFO set = SetupDiGetClassDevsA(&GUID_NDIS_LAN_CLASS, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  EXPECT_FALSE(RestartFirst(set, false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_CLASSINSTALL_PARAMS));
  ASSERT_TRUE(RestartFirst(set, true));
  // The call ends with the device removed; it comes back on its own after the restart's pause.
  sim::DeviceWaitForReturns();
  sim::SimDevice d;
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.generation, 2u);
  {
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<DWORD>{sim::kDeviceRemoveComplete, sim::kDeviceArrival}));
  }

  sim::OsFacts f = sim::OsGetFacts();
  f.admin = false;
  sim::OsSetFacts(f);
  EXPECT_FALSE(RestartFirst(set, true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  f.admin = true;
  sim::OsSetFacts(f);

  // Pulled out after the set was made: the change fails and nothing is announced.
  sim::DeviceSetPresent("0007", false);
  EXPECT_FALSE(RestartFirst(set, true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_DEVINST));
  sim::DeviceUnsubscribe(sub);
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, FailuresAreReported) {
  {
    CScopedFault fault("SetupDiGetClassDevsA", "", 1, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  }
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof(data);
  EXPECT_FALSE(SetupDiEnumDeviceInfo(reinterpret_cast<HDEVINFO>(static_cast<uintptr_t>(12345)), 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetupDiEnumDeviceInfo(INVALID_HANDLE_VALUE, 0, &data));
}

}  // namespace
