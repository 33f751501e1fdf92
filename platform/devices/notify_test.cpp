// Device notifications: the records windows and services get, argument checks, and two
// other processes hearing one restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/bus/bus.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/devices/test_device.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/rpc.h"
#include "platform/services/service_table.h"
#include "tests/support/wait.h"

extern char** environ;

namespace {

DEV_BROADCAST_DEVICEINTERFACE_A LanFilter() {
  DEV_BROADCAST_DEVICEINTERFACE_A f = {};
  f.dbcc_size = sizeof(f);
  f.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  sim::GuidFromText(sim::kNdisLanClassGuid, &f.dbcc_classguid);
  return f;
}

struct Received {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<DWORD, std::vector<BYTE>>> events;
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return events.size() >= n; });
  }
};

class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::DeviceAdd(sim::TestAdapterDevice()));
    sim::UiSetDeviceEventSink([this](HWND w, DWORD type, const std::vector<BYTE>& record) {
      if (w != window) return;
      std::lock_guard<std::mutex> lock(got.mutex);
      got.events.emplace_back(type, record);
      got.cv.notify_all();
    });
  }
  void TearDown() override {
    sim::UiSetDeviceEventSink(nullptr);
    sim::BusClose();
  }
  HWND window = reinterpret_cast<HWND>(0x4242);
  Received got;
  sim::CScopedTestMachine machine;
};

TEST_F(NotifyTest, AWindowGetsTheAnsiInterfaceRecord) {
  DEV_BROADCAST_DEVICEINTERFACE_A filter = LanFilter();
  HDEVNOTIFY h = RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  ASSERT_TRUE(got.WaitFor(1));
  EXPECT_EQ(got.events[0].first, static_cast<DWORD>(DBT_DEVICEREMOVECOMPLETE));
  const std::vector<BYTE>& r = got.events[0].second;
  std::string name = sim::DeviceInterfaceName(sim::TestAdapterDevice());
  ASSERT_EQ(r.size(), 28 + name.size() + 1);
  auto* rec = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(r.data());
  EXPECT_EQ(rec->dbcc_size, r.size());
  EXPECT_EQ(rec->dbcc_devicetype, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
  EXPECT_EQ(sim::GuidToText(rec->dbcc_classguid), sim::kNdisLanClassGuid);
  EXPECT_EQ(std::string(rec->dbcc_name), name);
  EXPECT_NE(name.find(sim::TestAdapterDevice().connectionId), std::string::npos);

  // Gone after unregistering: the next event seen is for a second registration only.
  EXPECT_TRUE(UnregisterDeviceNotification(h));
  EXPECT_FALSE(UnregisterDeviceNotification(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  window = reinterpret_cast<HWND>(0x4343);
  ASSERT_NE(RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
  ASSERT_TRUE(sim::DeviceSetPresent("0007", true));
  ASSERT_TRUE(got.WaitFor(2));
  EXPECT_EQ(got.events.size(), 2u);
  EXPECT_EQ(got.events[1].first, static_cast<DWORD>(DBT_DEVICEARRIVAL));
}

TEST_F(NotifyTest, OnWindows9xTheRecordNamesTheDeviceNode) {
  sim::OsFacts f = sim::OsGetFacts();
  f.platformId = 1;
  f.major = 4;
  f.minor = 10;
  sim::OsSetFacts(f);
  DEV_BROADCAST_DEVICEINTERFACE_A filter = LanFilter();
  ASSERT_NE(RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  ASSERT_TRUE(got.WaitFor(1));
  const std::vector<BYTE>& r = got.events[0].second;
  ASSERT_EQ(r.size(), sizeof(DEV_BROADCAST_DEVNODE));
  auto* node = reinterpret_cast<const DEV_BROADCAST_DEVNODE*>(r.data());
  EXPECT_EQ(node->dbcd_devicetype, static_cast<DWORD>(DBT_DEVTYP_DEVNODE));
  EXPECT_EQ(node->dbcd_devnode, 0x1cu);
}

TEST_F(NotifyTest, RegistrationChecksItsArguments) {
  DEV_BROADCAST_DEVICEINTERFACE_A ok = LanFilter();
  DEV_BROADCAST_DEVICEINTERFACE_A shortFilter = ok;
  shortFilter.dbcc_size = 20;
  DEV_BROADCAST_DEVICEINTERFACE_A handleType = ok;
  handleType.dbcc_devicetype = DBT_DEVTYP_HANDLE;
  struct Case {
    HANDLE recipient;
    void* filter;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {window, &shortFilter, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_DATA},
      {window, &handleType, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_DATA},
      {window, nullptr, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER},
      {nullptr, &ok, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER},
      {window, &ok, 0x80, ERROR_INVALID_PARAMETER},
      // No service runs in this process, so no status handle is ours.
      {reinterpret_cast<HANDLE>(0x5C0), &ok, DEVICE_NOTIFY_SERVICE_HANDLE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterDeviceNotificationA(c.recipient, c.filter, c.flags), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream f(path);
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

bool WaitForLines(const std::string& path, size_t n) {
  return wdtest::WaitUntil([&] { return ReadLines(path).size() >= n; }, 20000, 10);
}

TEST_F(NotifyTest, TwoProcessesEachHearARestartInOrder) {
  std::string serviceOut = machine.Root() + "/service.txt";
  std::string windowOut = machine.Root() + "/window.txt";
  std::string ready = machine.Root() + "/window.ready";

  sim::ServiceRecord svc;
  svc.name = "NotifySvc";
  svc.program = DEV_NOTIFY_HELPER;
  ASSERT_TRUE(sim::ServicePut(svc));
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE s = OpenServiceA(scm, "NotifySvc", SERVICE_ALL_ACCESS);
  LPCSTR args[] = {serviceOut.c_str()};
  ASSERT_TRUE(StartServiceA(s, 1, args)) << GetLastError();
  wdtest::WaitUntil([] { return sim::ServiceIsRunning("NotifySvc"); }, 20000, 10);
  ASSERT_TRUE(sim::ServiceIsRunning("NotifySvc"));

  std::string helper = DEV_NOTIFY_HELPER;
  char* argv[] = {&helper[0], const_cast<char*>("window"), &windowOut[0], &ready[0], nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, helper.c_str(), nullptr, nullptr, argv, environ), 0);
  wdtest::WaitUntil([&] { return access(ready.c_str(), F_OK) == 0; }, 20000, 10);
  ASSERT_EQ(access(ready.c_str(), F_OK), 0);

  {
    CScopedVirtualClock clock;  // the restart's delay costs no wall time here
    ASSERT_TRUE(sim::DeviceRestart("0007"));
  }
  std::string name = sim::DeviceInterfaceName(sim::TestAdapterDevice());
  ASSERT_TRUE(WaitForLines(serviceOut, 2));
  ASSERT_TRUE(WaitForLines(windowOut, 2));
  EXPECT_EQ(ReadLines(serviceOut), (std::vector<std::string>{"8004 utf16 " + name, "8000 utf16 " + name}));
  EXPECT_EQ(ReadLines(windowOut), (std::vector<std::string>{"8004 ansi " + name, "8000 ansi " + name}));

  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SERVICE_STATUS st;
  EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  CloseServiceHandle(s);
  CloseServiceHandle(scm);
}

}  // namespace
