// Machine events reaching windows: power events (from the bus, as `simhost power` sends them)
// and device arrivals/removals as WM_DEVICECHANGE with the ANSI interface record.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bus/bus.h"
#include "platform/machine/machine.h"
#include "platform/ui/input.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/devices/test_device.h"
#include "tests/support/wait.h"

using namespace uitest;

namespace {

TEST(EventsTest, PowerEventsFromTheBusAndARefusedSuspend) {
  sim::CScopedTestMachine machine;
  MsgLog log;
  std::vector<WPARAM> events;
  bool refuse = false;
  log.handler = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_POWERBROADCAST) return false;
    events.push_back(w);
    *r = (refuse && w == PBT_APMQUERYSUSPEND) ? BROADCAST_QUERY_DENY : TRUE;
    return true;
  };
  HWND top = MakeLogged(log, "top", WS_POPUP, nullptr, 0, RECT{0, 0, 10, 10});
  // The third argument is the payload's length: "suspend" is 7 bytes and "resume" is 6.
  ASSERT_GE(sim::BusPublish("power", "suspend", 7), 1);
  // Polls until the query and the suspend have both arrived, pumping messages between checks, so
  // bus delivery can be asynchronous.
  ASSERT_TRUE(wdtest::WaitUntil([&] { return events.size() >= 2; }, 60000, 10, PumpAll));
  EXPECT_EQ(events, (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
  events.clear();
  sim::BusPublish("power", "resume", 6);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return events.size() >= 2; }, 60000, 10, PumpAll));
  EXPECT_EQ(events, (std::vector<WPARAM>{PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND}));
  events.clear();
  // From here the handler answers the suspend query with BROADCAST_QUERY_DENY, so the suspend is
  // refused.
  refuse = true;
  // The events are checked straight after this call with no wait, so they must already have been
  // delivered when it returns.
  sim::UiDeliverPowerEvent(true);
  // A denied query is followed by PBT_APMQUERYSUSPENDFAILED, and no PBT_APMSUSPEND is sent.
  EXPECT_EQ(events, (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED}));
  // Clearing the handler keeps the lambda, which refers to this test's locals, out of the window's
  // teardown.
  log.handler = nullptr;
  DestroyWindow(top);
}

// Events sent faster than a window answers arrive all, each whole and in the order sent.
TEST(EventsTest, PowerEventsInABurstArriveAllAndInOrder) {
  sim::CScopedTestMachine machine;
  MsgLog log;
  std::vector<WPARAM> events;
  log.handler = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_POWERBROADCAST) return false;
    events.push_back(w);
    *r = TRUE;
    return true;
  };
  HWND top = MakeLogged(log, "top", WS_POPUP, nullptr, 0, RECT{0, 0, 10, 10});
  std::vector<WPARAM> expected;
  // Twenty rounds of suspend and resume give 80 expected events, in order query, suspend,
  // resume-automatic, resume-suspend.
  for (int round = 0; round < 20; ++round) {
    ASSERT_GE(sim::BusPublish("power", "suspend", 7), 1);
    ASSERT_GE(sim::BusPublish("power", "resume", 6), 1);
    for (WPARAM w : {PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND})
      expected.push_back(w);
  }
  // EXPECT rather than ASSERT, so that on timeout the comparison below still shows what did
  // arrive.
  EXPECT_TRUE(wdtest::WaitUntil([&] { return events.size() >= expected.size(); }, 60000, 10, PumpAll));
  EXPECT_EQ(events, expected);
  log.handler = nullptr;
  DestroyWindow(top);
}

TEST(EventsTest, DeviceRemovalArrivesAsWmDeviceChangeWithTheAnsiRecord) {
  sim::CScopedTestMachine machine;
  // The adapter is added before any window registers, so its first arrival is not among the
  // notifications counted.
  ASSERT_TRUE(sim::DeviceAdd(sim::TestAdapterDevice()));
  MsgLog log;
  std::vector<std::pair<WPARAM, std::string>> got;
  log.handler = [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m != WM_DEVICECHANGE) return false;
    // lParam points at the ANSI record, so dbcc_name is read as a char string.
    auto* rec = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(l);
    EXPECT_EQ(rec->dbcc_devicetype, (DWORD)DBT_DEVTYP_DEVICEINTERFACE);
    got.push_back({w, std::string(rec->dbcc_name)});
    *r = TRUE;
    return true;
  };
  HWND top = MakeLogged(log, "top", WS_POPUP, nullptr, 0, RECT{0, 0, 10, 10});
  // The filter's class GUID stays zero, because DEVICE_NOTIFY_ALL_INTERFACE_CLASSES asks for every
  // interface class.
  DEV_BROADCAST_DEVICEINTERFACE_A filter{};
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  ASSERT_NE(
      RegisterDeviceNotificationA(top, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES),
      nullptr);
  // Removing the device and then restoring it should give exactly two messages: removal complete
  // first, then arrival.
  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  ASSERT_TRUE(sim::DeviceSetPresent("0007", true));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return got.size() >= 2; }, 60000, 10, PumpAll));
  EXPECT_EQ(got[0].first, (WPARAM)DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(got[1].first, (WPARAM)DBT_DEVICEARRIVAL);
  // The removal record's name must contain the adapter's connection id.
  EXPECT_NE(got[0].second.find(sim::TestAdapterDevice().connectionId), std::string::npos) << got[0].second;
  log.handler = nullptr;
  DestroyWindow(top);
}

}  // namespace
