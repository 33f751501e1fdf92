// Device-change events: which devices count as the library's, the callbacks' order and
// filters, removal deleting the adapter object, the shared cursor, and the road from a
// device table change to a callback as the service's control handler takes it.
//
// The same cases run in the utility's build too (wlanlib/core/CMakeLists.txt), which gets ANSI
// names and compares ids with case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/registry/registry.h"
#include "platform/services/service_table.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/LibTestSupport.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

const char kOwnId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
const char kWiredId[] = "{1F0E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
const char kForeignId[] = "{ABCDEF01-2345-6789-ABCD-EF0123456789}";
const char kOwnDescription[] = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";

struct Call {
  DWORD event;
  std::string name;
  void* context;
};

std::mutex g_callsMutex;
std::vector<Call> g_calls;
HANDLE g_callSeen = nullptr;

int Record(DWORD event, const char* name, void* context) {
  {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.push_back({event, name, context});
  }
  if (g_callSeen) SetEvent(g_callSeen);
  return 0;
}
int Other(DWORD event, const char* name, void* context) { return Record(event, name, context); }

sim::SimDevice Device(const char* id, const char* index, const char* description) {
  sim::SimDevice d;
  d.instanceId = std::string("PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&") + index;
  d.classGuid = sim::kNetClassGuid;
  d.description = description;
  d.driverKey = std::string(sim::kNetClassGuid) + "\\" + index;
  d.connectionId = id;
  d.chip = "broadcom";
  return d;
}

// The record this build's handler gets for an interface name.
std::vector<BYTE> EventRecord(const std::string& name) {
  return kServicesBuild ? sim::DeviceInterfaceRecordW(name) : sim::DeviceInterfaceRecordA(name);
}

class DeviceEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetTestWindows(2, 5, 1));
    ASSERT_TRUE(PutRunningNdisUio());
    std::string cls = "[HKEY_LOCAL_MACHINE\\" + std::string(kNetClassKey);
    std::string text = "REGEDIT4\n\n" + cls + "\\0007]\n\"DriverDesc\"=\"" + kOwnDescription +
                       "\"\n\"NetBrisk\"=\"BR00\"\n\"NetCfgInstanceID\"=\"" + kOwnId + "\"\n\n" + cls +
                       "\\0008]\n\"DriverDesc\"=\"Wired Ethernet Port\"\n\"NetCfgInstanceID\"=\"" + kWiredId + "\"\n";
    std::string error;
    ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
    own = Device(kOwnId, "0007", kOwnDescription);
    ASSERT_TRUE(sim::DeviceAdd(own));
    sim::InstallTestDriver(kOwnId, std::make_shared<sim::CScriptedOidDriver>());
    lib = std::make_unique<CWlanLibMain>();
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.clear();
  }
  void TearDown() override {
    lib.reset();
    sim::InstallTestDriver(kOwnId, nullptr);
  }
  HADAPTER OpenOwn() {
    _ADAPTERINFO info;
    for (DWORD first = 1; lib->EnumAdapter(&info, first) == WLAN_OK; first = 0)
      if (strcmp(info.szConnectionId, kOwnId) == 0) return lib->OpenAdapter(info);
    return 0;
  }
  DWORD Event(DWORD type, const std::string& name) {
    std::vector<BYTE> record = EventRecord(name);
    return lib->OnDeviceChange(type, record.data());
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_calls;
  }
  std::string OwnName() { return sim::DeviceInterfaceName(own); }

  sim::CScopedTestMachine machine;
  CScopedStandInTransport transport;
  sim::SimDevice own;
  std::unique_ptr<CWlanLibMain> lib;
};

TEST_F(DeviceEventTest, CallbacksRunInRegistrationOrderOncePerRegistration) {
  int a, b, c;
  lib->RegisterDeviceCallback(Record, &a);
  lib->RegisterDeviceCallback(Other, &b);
  lib->RegisterDeviceCallback(Record, &c);
  EXPECT_EQ(1u, Event(WLAN_DEVICE_ARRIVAL, OwnName()));
  std::vector<Call> calls = Calls();
  ASSERT_EQ(3u, calls.size());
  void* order[] = {&a, &b, &c};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(order[i], calls[i].context);
    EXPECT_EQ((DWORD)WLAN_DEVICE_ARRIVAL, calls[i].event);
    EXPECT_EQ(OwnName(), calls[i].name);
  }
  EXPECT_EQ(1u, lib->UnregisterDeviceCallback(Record));
  EXPECT_EQ(1u, lib->UnregisterDeviceCallback(nullptr));
  Event(WLAN_DEVICE_ARRIVAL, OwnName());
  calls = Calls();
  ASSERT_EQ(5u, calls.size());
  EXPECT_EQ(&b, calls[3].context);
  EXPECT_EQ(&c, calls[4].context);
}

TEST_F(DeviceEventTest, OtherEventsAndOtherDevicesCallNobody) {
  lib->RegisterDeviceCallback(Record, nullptr);
  EXPECT_EQ(1u, Event(DBT_DEVICEREMOVEPENDING, OwnName()));
  EXPECT_EQ(1u, Event(DBT_DEVICEQUERYREMOVE, OwnName()));
  sim::SimDevice foreign = Device(kForeignId, "0009", "Some Other Adapter");
  EXPECT_EQ(1u, Event(WLAN_DEVICE_ARRIVAL, sim::DeviceInterfaceName(foreign)));
  EXPECT_EQ(1u, lib->OnDeviceChange(WLAN_DEVICE_ARRIVAL, nullptr));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DeviceEventTest, FiltersPickDevicesByDescription) {
  lib->AddAdapterFilter(kOwnDescription);
  lib->RegisterDeviceCallback(Record, nullptr);
  sim::SimDevice wired = Device(kWiredId, "0008", "Wired Ethernet Port");
  Event(WLAN_DEVICE_ARRIVAL, sim::DeviceInterfaceName(wired));
  EXPECT_TRUE(Calls().empty()) << "an enumerated adapter whose description matches no filter";
  Event(WLAN_DEVICE_ARRIVAL, OwnName());
  EXPECT_EQ(1u, Calls().size());
}

TEST_F(DeviceEventTest, RemovalDeletesTheObjectWhateverItsCount) {
  HADAPTER h = OpenOwn();
  ASSERT_NE(0u, h);
  ASSERT_EQ(h, OpenOwn());
  lib->RegisterDeviceCallback(Record, nullptr);
  EXPECT_EQ(1u, Event(WLAN_DEVICE_REMOVE_COMPLETE, OwnName()));
  ASSERT_EQ(1u, Calls().size());
  EXPECT_EQ((DWORD)WLAN_DEVICE_REMOVE_COMPLETE, Calls()[0].event);
  EXPECT_EQ(nullptr, lib->FindAdapter(h));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->CloseAdapter(h));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->GetRadioState(h, nullptr));

  // With a filter the description misses, nobody hears of it, but the object still goes.
  h = OpenOwn();
  ASSERT_NE(0u, h);
  lib->AddAdapterFilter("Some Other Product");
  Event(WLAN_DEVICE_REMOVE_COMPLETE, OwnName());
  EXPECT_EQ(1u, Calls().size());
  EXPECT_EQ(nullptr, lib->FindAdapter(h));
}

TEST_F(DeviceEventTest, IdCaseCountsOnlyInTheUtility) {
  HADAPTER h = OpenOwn();
  ASSERT_NE(0u, h);
  lib->RegisterDeviceCallback(Record, nullptr);
  std::string lower = OwnName();
  for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
  Event(WLAN_DEVICE_REMOVE_COMPLETE, lower);
  EXPECT_EQ(kServicesBuild ? 1u : 0u, Calls().size());
  EXPECT_EQ(kServicesBuild, lib->FindAdapter(h) == nullptr);
}

TEST_F(DeviceEventTest, AnEventRestartsTheSharedCursor) {
  _ADAPTERINFO info;
  ASSERT_EQ((DWORD)WLAN_OK, lib->EnumAdapter(&info, 1));  // entry 0007; the cursor is at 1
  sim::SimDevice wired = Device(kWiredId, "0008", "Wired Ethernet Port");
  Event(WLAN_DEVICE_ARRIVAL, sim::DeviceInterfaceName(wired));
  // The event's walk found the wired adapter at entry 1 and left the cursor behind it.
  EXPECT_EQ(2u, g_nAdapterEnumIndex);
  EXPECT_EQ((DWORD)WLAN_NO_ADAPTER, lib->EnumAdapter(&info, 0));
}

// A callback that re-enters the library: it unregisters itself and registers another; the
// event still reaches exactly the callbacks registered when it arrived.
CWlanLibMain* g_reentered = nullptr;
int Reentering(DWORD event, const char* name, void* context) {
  g_reentered->UnregisterDeviceCallback(Reentering);
  g_reentered->RegisterDeviceCallback(Other, nullptr);
  return Record(event, name, context);
}

TEST_F(DeviceEventTest, CallbacksMayChangeTheListWhileAnEventRuns) {
  g_reentered = lib.get();
  int first, second;
  lib->RegisterDeviceCallback(Reentering, &first);
  lib->RegisterDeviceCallback(Record, &second);
  Event(WLAN_DEVICE_ARRIVAL, OwnName());
  std::vector<Call> calls = Calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(&first, calls[0].context);
  EXPECT_EQ(&second, calls[1].context);
  Event(WLAN_DEVICE_ARRIVAL, OwnName());
  EXPECT_EQ(4u, Calls().size()) << "Record and the newly registered Other";
}

// Unplugging the device reaches the callback through the device table's announcement, as
// the service's control handler passes it on; a device that is not the library's does not.
// The unplug comes from another process, as `simhost device unplug` makes it.
TEST_F(DeviceEventTest, UnplugReachesTheCallbackAndTheHandleGoes) {
  std::string simhost = wdtest::BinaryPath("simhost");
  ASSERT_EQ(0, access(simhost.c_str(), X_OK)) << simhost << " (built before this test)";
  sim::SimDevice foreign = Device(kForeignId, "0009", "Some Other Adapter");
  ASSERT_TRUE(sim::DeviceAdd(foreign));
  HADAPTER h = OpenOwn();
  ASSERT_NE(0u, h);
  lib->AddAdapterFilter(kOwnDescription);
  lib->RegisterDeviceCallback(Record, nullptr);
  g_callSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::mutex libMutex;  // the handler and this thread take turns with the library
  int subscription = sim::DeviceSubscribe([&](const sim::DeviceEvent& e) {
    std::vector<BYTE> record = EventRecord(sim::DeviceInterfaceName(e.device));
    std::lock_guard<std::mutex> lock(libMutex);
    lib->OnDeviceChange(e.type, record.data());
  });
  for (const char* id : {kForeignId, kOwnId}) {
    ASSERT_EQ(0, wdtest::Simhost(sim::MachineRoot(), "device unplug " + wdtest::ShellQuote(id))) << id;
  }
  // The bound only keeps a lost announcement from hanging the test.
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(g_callSeen, 20000));
  sim::DeviceUnsubscribe(subscription);
  CloseHandle(g_callSeen);
  g_callSeen = nullptr;

  std::lock_guard<std::mutex> lock(libMutex);
  std::vector<Call> calls = Calls();
  ASSERT_EQ(1u, calls.size()) << "only the library's own device";
  EXPECT_EQ((DWORD)WLAN_DEVICE_REMOVE_COMPLETE, calls[0].event);
  EXPECT_NE(std::string::npos, calls[0].name.find(kOwnId));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->ValidateAdapter(h));
}

}  // namespace

namespace {

// Windows 9x: the event names a device node; its "HardWareKey" names the TCP/IP binding,
// whose device key under Enum\PCI gives the description through the adapters' matching ids.
TEST_F(DeviceEventTest, LegacyDeviceNodesResolveThroughTheirBindings) {
  ASSERT_TRUE(SetTestWindows(1, 4, 10));
  std::string cls = "[HKEY_LOCAL_MACHINE\\" + std::string(kNetClassKey);
  std::string text = "REGEDIT4\n\n" + cls +
                     "\\0007]\n\"MatchingDeviceId\"=\"PCI\\\\VEN_14E4&DEV_4329\"\n\n"
                     "[HKEY_DYN_DATA\\Config Manager\\Enum\\c29a3f40]\n\"HardWareKey\"=\"NETWORK\\\\MSTCP\\\\0001\"\n\n"
                     "[HKEY_DYN_DATA\\Config Manager\\Enum\\c29a3f44]\n\"HardWareKey\"=\"PCI\\\\VEN_8086\\\\0000\"\n\n"
                     "[HKEY_LOCAL_MACHINE\\Enum\\PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4\\00E1\\Bindings]\n"
                     "\"MSTCP\\\\0001\"=\"\"\n";
  std::string error;
  ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
  lib->AddAdapterFilter(kOwnDescription);
  lib->RegisterDeviceCallback(Record, nullptr);

  std::vector<BYTE> node = sim::DeviceNodeRecord(0xc29a3f40);
  EXPECT_EQ(1u, lib->OnDeviceChange(WLAN_DEVICE_ARRIVAL, node.data()));
  std::vector<Call> calls = Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("NETWORK\\MSTCP\\0001", calls[0].name);

  CString description;
  ASSERT_TRUE(lib->GetLegacyDeviceDescription("NETWORK\\MSTCP\\0001", &description));
  EXPECT_EQ(CString(" [7] ") + kOwnDescription, description);

  // A node that is no TCP/IP binding, and one that does not exist, are dropped with 0.
  std::vector<BYTE> other = sim::DeviceNodeRecord(0xc29a3f44);
  EXPECT_EQ(0u, lib->OnDeviceChange(WLAN_DEVICE_ARRIVAL, other.data()));
  std::vector<BYTE> missing = sim::DeviceNodeRecord(0x1234);
  EXPECT_EQ(0u, lib->OnDeviceChange(WLAN_DEVICE_REMOVE_COMPLETE, missing.data()));
  EXPECT_EQ(1u, Calls().size());
}

}  // namespace
