// The hidden "Hello" window: WM_DEVICECHANGE reaches the library object through it, and in
// the utility's build a real device change arrives there through its own registration.
//
// The same cases run in the utility's build too (wlanlib/core/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/winuser.h"
#include "tests/support/wait.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/LibTestSupport.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

const char kOwnId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(0x00400000);

std::vector<DWORD> g_events;
int Record(DWORD event, const char*, void*) {
  g_events.push_back(event);
  return 0;
}

class HiddenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetTestWindows(2, 5, 1));
    ASSERT_TRUE(PutRunningNdisUio());
    std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kNetClassKey) +
                       "\\0007]\n\"DriverDesc\"=\"Oro Broadcom 802.11a/b/g WLAN\"\n"
                       "\"NetBrisk\"=\"BR00\"\n\"NetCfgInstanceID\"=\"" +
                       kOwnId + "\"\n";
    std::string error;
    ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
    device.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
    device.classGuid = sim::kNetClassGuid;
    device.description = "Oro Broadcom 802.11a/b/g WLAN";
    device.driverKey = std::string(sim::kNetClassGuid) + "\\0007";
    device.connectionId = kOwnId;
    ASSERT_TRUE(sim::DeviceAdd(device));
    sim::InstallTestDriver(kOwnId, std::make_shared<sim::CScriptedOidDriver>());
    sim::UiSetMessageBoxResponder([](const sim::UiMessageBoxRecord& box) { return IDOK; });
    sim::UiClearMessageBoxes();
    g_events.clear();
  }
  void TearDown() override {
    sim::InstallTestDriver(kOwnId, nullptr);
    sim::UiSetMessageBoxResponder(nullptr);
  }
  HADAPTER OpenOwn(CWlanLibMain& lib) {
    _ADAPTERINFO info;
    return lib.EnumAdapter(&info, 1) == WLAN_OK ? lib.OpenAdapter(info) : 0;
  }

  sim::CScopedTestMachine machine;
  CScopedStandInTransport transport;
  sim::SimDevice device;
};

TEST_F(HiddenWindowTest, DeviceChangeMessagesReachTheLibrary) {
  CWlanLibMain lib(kInstance);
  HWND hwnd = lib.GetHiddenWindow();
  ASSERT_NE(nullptr, hwnd);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  char caption[16] = {};
  GetWindowTextA(hwnd, caption, sizeof(caption));
  EXPECT_STREQ("Hello", caption);
  // Only a child window carries the control id; the utility's is a top-level window.
  if constexpr (kServicesBuild) {
    EXPECT_EQ(1235, GetDlgCtrlID(hwnd));
  }

  HADAPTER h = OpenOwn(lib);
  ASSERT_NE(0u, h);
  lib.RegisterDeviceCallback(Record, nullptr);
  std::string name = sim::DeviceInterfaceName(device);
  std::vector<BYTE> record = kServicesBuild ? sim::DeviceInterfaceRecordW(name) : sim::DeviceInterfaceRecordA(name);
  SendMessageA(hwnd, WM_DEVICECHANGE, WLAN_DEVICE_REMOVE_COMPLETE, (LPARAM)record.data());
  ASSERT_EQ(1u, g_events.size());
  EXPECT_EQ((DWORD)WLAN_DEVICE_REMOVE_COMPLETE, g_events[0]);
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib.ValidateAdapter(h));
}

// The utility's window is registered for device interfaces: unplugging the device posts the
// removal to this thread's queue, and the callback runs when the message is dispatched.
TEST_F(HiddenWindowTest, UnplugArrivesAtTheUtilitysWindow) {
  if constexpr (!kWindowReceivesDeviceEvents) GTEST_SKIP() << "the services' handler passes events on";
  CWlanLibMain lib(kInstance);
  ASSERT_NE(nullptr, lib.GetHiddenWindow());
  HADAPTER h = OpenOwn(lib);
  ASSERT_NE(0u, h);
  lib.RegisterDeviceCallback(Record, nullptr);
  ASSERT_TRUE(sim::DeviceSetPresent(kOwnId, false));
  // Wait for the posted message; the bound only keeps a broken delivery from hanging.
  wdtest::WaitUntil([] { return !g_events.empty(); }, 60000, 10,
                    [] {
                      MSG msg;
                      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
                    });
  ASSERT_EQ(1u, g_events.size());
  EXPECT_EQ((DWORD)WLAN_DEVICE_REMOVE_COMPLETE, g_events[0]);
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib.ValidateAdapter(h));
}

TEST_F(HiddenWindowTest, TheProfileRootIsSetWhateverTheWindowDoes) {
  {
    CWlanLibMain noInstance;  // the utility makes no window without its instance
    EXPECT_EQ(kUtilityBuild, noInstance.GetHiddenWindow() == nullptr);
    EXPECT_EQ("Software\\WlanLib\\Profile", noInstance.GetProfileKey());
  }
  CScopedFault refused("RegisterDeviceNotificationA", "", 0, ERROR_INVALID_DATA);
  CWlanLibMain lib(kInstance);
  EXPECT_EQ("Software\\WlanLib\\Profile", lib.GetProfileKey());
  std::vector<sim::UiMessageBoxRecord> boxes = sim::UiMessageBoxes();
  if constexpr (kUtilityBuild) {
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("\nFail to Register Device for WM_DEVICECHANGE", boxes[0].text);
  } else {
    EXPECT_TRUE(boxes.empty()) << "the services register in their host";
  }
}

}  // namespace

namespace {

// The service makes the library object on one thread and deletes it on another; the
// window it cannot destroy from there must not take the object's messages afterwards.
TEST_F(HiddenWindowTest, ObjectMadeOnOneThreadIsDeletedOnAnother) {
  std::unique_ptr<CWlanLibMain> lib;
  std::thread maker([&] { lib = std::make_unique<CWlanLibMain>(kInstance); });
  maker.join();
  HWND hwnd = lib->GetHiddenWindow();
  HADAPTER h = OpenOwn(*lib);
  ASSERT_NE(0u, h);
  lib->RegisterDeviceCallback(Record, nullptr);
  lib.reset();
  if (hwnd && IsWindow(hwnd)) {
    std::vector<BYTE> record = sim::DeviceInterfaceRecordW(sim::DeviceInterfaceName(device));
    SendMessageA(hwnd, WM_DEVICECHANGE, WLAN_DEVICE_REMOVE_COMPLETE, (LPARAM)record.data());
  }
  EXPECT_TRUE(g_events.empty());
}

}  // namespace
