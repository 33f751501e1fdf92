// The devices table: lookup by every kind of name, and the events a plug, unplug or restart
// announces.
#include "platform/devices/device_table.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/bus/bus.h"
#include "platform/devices/test_device.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/machine.h"
#include "platform/machine/statement_runs.h"
#include "platform/registry/registry.h"
#include "tests/support/seeded_machine.h"

namespace {

struct Events {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<sim::DeviceEvent> seen;
  int sub = 0;
  Events() {
    sub = sim::DeviceSubscribe([this](const sim::DeviceEvent& e) {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back(e);
      cv.notify_all();
    });
  }
  ~Events() { sim::DeviceUnsubscribe(sub); }
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() >= n; });
  }
};

class DeviceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::DeviceAdd(sim::TestAdapterDevice()));
    sim::SimDevice other = sim::TestAdapterDevice();
    other.instanceId = "PCI\\VEN_168C&DEV_001C\\1";
    other.description = "Atheros AR5007 Wireless Network Adapter";
    other.driverKey = std::string(sim::kNetClassGuid) + "\\0011";
    other.connectionId = "{11111111-2222-3333-4444-555555555555}";
    other.chip = "atheros";
    ASSERT_TRUE(sim::DeviceAdd(other));
  }
  ~DeviceTableTest() override { sim::BusClose(); }
  sim::CScopedTestMachine machine;
};

TEST_F(DeviceTableTest, FindsByEveryKindOfName) {
  struct Case {
    const char* name;
    const char* expectIndex;  // nullptr: not found
  } cases[] = {
      {"0007", "0007"},
      {"0011", "0011"},
      {"{6b3f2a51-9c4e-4d8a-b1f7-3e2c5d9a0b74}", "0007"},
      {"pci\\ven_14e4&dev_4329&subsys_f03014e4&rev_01\\4&1a2b3c4d&0&00e1", "0007"},
      {"Atheros AR5007 Wireless Network Adapter", "0011"},
      {"7", nullptr},
      {"0008", nullptr},
      {"", nullptr},
      {"{00000000-0000-0000-0000-000000000000}", nullptr},
  };
  for (const Case& c : cases) {
    sim::SimDevice d;
    bool found = sim::DeviceFind(c.name, &d);
    EXPECT_EQ(found, c.expectIndex != nullptr) << c.name;
    if (found && c.expectIndex) {
      EXPECT_EQ(sim::DeviceClassIndex(d), c.expectIndex) << c.name;
    }
  }
  auto list = sim::DeviceList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].chip, "broadcom");  // insertion order
  EXPECT_EQ(list[1].chip, "atheros");
}

TEST_F(DeviceTableTest, ReplacingKeepsThePlaceInTheList) {
  sim::SimDevice d = sim::TestAdapterDevice();
  d.friendlyName = "Renamed";
  ASSERT_TRUE(sim::DeviceAdd(d));
  auto list = sim::DeviceList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].friendlyName, "Renamed");
  EXPECT_TRUE(sim::DeviceDelete("0011"));
  EXPECT_EQ(sim::DeviceList().size(), 1u);
  EXPECT_FALSE(sim::DeviceDelete("0011"));
}

TEST_F(DeviceTableTest, UnplugAndPlugAnnounceOnceEach) {
  Events events;
  EXPECT_TRUE(sim::DeviceSetPresent("0007", false));
  EXPECT_TRUE(sim::DeviceSetPresent("0007", false));  // already out: nothing to say
  EXPECT_TRUE(sim::DeviceSetPresent("0007", true));
  EXPECT_FALSE(sim::DeviceSetPresent("0099", true));
  EXPECT_TRUE(sim::DeviceSetPresent("0011", false));  // a marker: nothing came in between
  ASSERT_TRUE(events.WaitFor(3));
  EXPECT_EQ(events.seen[2].device.chip, "atheros");
  EXPECT_EQ(events.seen[0].type, sim::kDeviceRemoveComplete);
  EXPECT_FALSE(events.seen[0].device.present);
  EXPECT_EQ(events.seen[1].type, sim::kDeviceArrival);
  EXPECT_EQ(events.seen[1].device.generation, 2u);
  EXPECT_EQ(events.seen[1].device.connectionId, sim::TestAdapterDevice().connectionId);
  sim::SimDevice d;
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.generation, 2u);
}

TEST_F(DeviceTableTest, RestartIsRemovalThenArrivalAfterTheDelay) {
  CScopedVirtualClock clock;
  Events events;
  uint64_t before = GetTickCount64();
  ASSERT_TRUE(sim::DeviceRestart("0007"));
  EXPECT_GE(GetTickCount64() - before, sim::kDeviceRestartDelayMs);
  ASSERT_TRUE(events.WaitFor(2));
  EXPECT_EQ(events.seen[0].type, sim::kDeviceRemoveComplete);
  EXPECT_EQ(events.seen[1].type, sim::kDeviceArrival);
  EXPECT_EQ(events.seen[1].device.generation, 2u);

  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  EXPECT_FALSE(sim::DeviceRestart("0007"));  // nothing to restart
  EXPECT_FALSE(sim::DeviceRestart("nonesuch"));
}

// A restart or a plug loads the driver the driver key names now: a changed "NetBrisk" makes
// the device another chip's, a key that names none keeps the chip it had.
TEST_F(DeviceTableTest, ArrivalLoadsTheChipTheDriverKeyNames) {
  CScopedVirtualClock clock;
  const std::string key = std::string("System\\CurrentControlSet\\Control\\Class\\") + sim::kNetClassGuid + "\\0007";
  auto setCode = [&](const char* value, const char* code) {
    ASSERT_EQ(SHSetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value, REG_SZ, code, (DWORD)strlen(code) + 1),
              ERROR_SUCCESS);
  };
  auto chip = [] {
    sim::SimDevice d;
    return sim::DeviceFind("0007", &d) ? d.chip : "<none>";
  };
  Events events;
  setCode("NetBrisk", "IL00");
  ASSERT_TRUE(sim::DeviceRestart("0007"));
  EXPECT_EQ(chip(), "intersil");
  ASSERT_TRUE(events.WaitFor(2));
  EXPECT_EQ(events.seen[1].device.chip, "intersil");  // the arrival names the new chip

  setCode("NetBrisk", "AS00");
  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  EXPECT_EQ(chip(), "intersil");  // pulled out: nothing loads
  ASSERT_TRUE(sim::DeviceSetPresent("0007", true));
  EXPECT_EQ(chip(), "atheros");

  setCode("NetBrisk", "XX99");  // names no chip: the driver stays
  ASSERT_TRUE(sim::DeviceRestart("0007"));
  EXPECT_EQ(chip(), "atheros");
}

// A restart that does not wait ends with the device away; this process brings it back after
// the delay (real time here: the device stays away 1.5 s after the call, which is what the
// first look relies on).
TEST_F(DeviceTableTest, RestartWithoutWaitingEndsWithTheDeviceAwayAndItComesBack) {
  Events events;
  ASSERT_TRUE(sim::DeviceRestart("0007", false));
  sim::SimDevice d;
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_FALSE(d.present);
  sim::DeviceWaitForReturns();
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.generation, 2u);
  ASSERT_TRUE(events.WaitFor(2));
  EXPECT_EQ(events.seen[0].type, sim::kDeviceRemoveComplete);
  EXPECT_EQ(events.seen[1].type, sim::kDeviceArrival);
}

namespace {
// How many times this process has read the devices table.
int DeviceTableReads() { return sim::MachineStatementRuns("FROM devices ORDER BY seq"); }

}  // namespace

// Every driver request looks its device up: a write of anything else, here or in another
// process, keeps the list this process read, and a change of the devices shows at once.
TEST_F(DeviceTableTest, ListIsReadAgainOnlyWhenTheDevicesChange) {
  ASSERT_TRUE(sim::MachineExec("CREATE TABLE IF NOT EXISTS elsewhere(v INTEGER)"));
  sim::SimDevice d;
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  int reads = DeviceTableReads();
  ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES(1)"));
  ASSERT_TRUE(sim::ExecElsewhere("INSERT INTO elsewhere VALUES(2)"));
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_EQ(reads, DeviceTableReads()) << "an unrelated write made the devices be read again";

  ASSERT_TRUE(sim::ExecElsewhere("UPDATE devices SET description = 'Renamed' WHERE driver_key LIKE '%0007'"));
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_EQ("Renamed", d.description) << "another process's change of a device";
  ASSERT_TRUE(sim::DeviceSetPresent("0007", false));
  ASSERT_TRUE(sim::DeviceFind("0007", &d));
  EXPECT_FALSE(d.present);
}

TEST(DeviceNames, InterfaceNameCarriesTheConnectionId) {
  EXPECT_EQ(sim::DeviceInterfaceName(sim::TestAdapterDevice()),
            std::string("\\\\?\\PCI#VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01#4&1A2B3C4D&0&00E1"
                        "#{ad498944-762f-11d0-8dcb-00c04fc3358c}\\") +
                wdtest::kSeededId);
}

}  // namespace
