// OS kind for every Windows the library tells apart, and the Windows wireless service
// (and named services) against the simulated service manager on a virtual clock.
//
// The same cases run in the utility's build too (wlanlib/core/CMakeLists.txt), whose table has no
// NT 6.0 and whose wireless service is always WZCSVC.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/services/service_table.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/LibTestSupport.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

void SetWindows(DWORD platformId, DWORD major, DWORD minor) { ASSERT_TRUE(SetTestWindows(platformId, major, minor)); }

TEST(OsKind, TableForThisBuild) {
  sim::CScopedTestMachine machine;
  struct Case {
    DWORD platformId, major, minor;
    DWORD servicesKind, utilityKind;
    const char* servicesWireless;
  } cases[] = {
      {1, 4, 10, 1, 1, "WZCSVC"},                                                               // Windows 98
      {1, 4, 90, 1, 1, "WZCSVC"},                                                               // Windows Me
      {2, 4, 0, 3, 3, "WZCSVC"},                                                                // NT 4.0
      {2, 5, 0, 2, 2, "WZCSVC"},                                                                // Windows 2000
      {2, 5, 1, 4, 4, "WZCSVC"},                                                                // Windows XP
      {2, 5, 2, 4, 4, "WZCSVC"},                                                                // Server 2003
      {2, 6, 0, 5, 0, "Debug_Wlansvc"},                                                         // Vista
      {2, 6, 1, 4, 4, "WZCSVC"},                                                                // Windows 7: minor 1
      {2, 6, 3, 0, 0, "WZCSVC"},                                                                // minor above 2
      {2, 3, 51, 0, 0, "WZCSVC"},       {2, 7, 0, 0, 0, "WZCSVC"}, {0, 3, 10, 0, 0, "WZCSVC"},  // Win32s
  };
  for (const Case& c : cases) {
    SetWindows(c.platformId, c.major, c.minor);
    DWORD expected = kUtilityBuild ? c.utilityKind : c.servicesKind;
    EXPECT_EQ(expected, CWlanLibMain::GetOsClass()) << c.major << "." << c.minor;
    EXPECT_STREQ(kUtilityBuild ? "WZCSVC" : c.servicesWireless, CWlanLibMain::WirelessServiceName())
        << c.major << "." << c.minor;
  }
}

class WirelessServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWindows(2, 5, 1); }
  void Put(const char* name, DWORD state, DWORD pendingMs, DWORD startType = SERVICE_AUTO_START) {
    sim::ServiceRecord r;
    r.name = name;
    r.displayName = name;
    r.startType = startType;
    r.status.dwCurrentState = state;
    r.status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    r.pendingMs = pendingMs;
    ASSERT_TRUE(sim::ServicePut(r));
  }
  DWORD State(const char* name) {
    sim::ServiceRecord r;
    return sim::ServiceGet(name, &r) ? r.status.dwCurrentState : 0;
  }
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
};

TEST_F(WirelessServiceTest, QueryRunningStoppedAndMissing) {
  EXPECT_EQ((DWORD)WLAN_SERVICE_STOPPED, CWlanLibMain::QueryWirelessService());  // missing
  Put("WZCSVC", SERVICE_RUNNING, 0);
  EXPECT_EQ((DWORD)WLAN_SERVICE_RUNNING, CWlanLibMain::QueryWirelessService());
  Put("WZCSVC", SERVICE_STOPPED, 0);
  EXPECT_EQ((DWORD)WLAN_SERVICE_STOPPED, CWlanLibMain::QueryWirelessService());
}

TEST_F(WirelessServiceTest, StopWaitsForStoppedAndGivesUpAfterThirtySeconds) {
  Put("WZCSVC", SERVICE_STOPPED, 0);
  DWORD start = GetTickCount();
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StopWirelessService());
  EXPECT_EQ(start, GetTickCount()) << "an already stopped service is not waited for";

  Put("WZCSVC", SERVICE_RUNNING, 3000);
  start = GetTickCount();
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StopWirelessService());
  EXPECT_EQ((DWORD)SERVICE_STOPPED, State("WZCSVC"));
  EXPECT_GE(GetTickCount() - start, 3000u);

  Put("WZCSVC", SERVICE_RUNNING, sim::kServicePendingForever);
  start = GetTickCount();
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StopWirelessService());
  DWORD waited = GetTickCount() - start;
  EXPECT_GT(waited, 30000u);
  EXPECT_LE(waited, 32000u);

  // Found already stopping: the same limit, counted from the call.
  Put("WZCSVC", SERVICE_STOP_PENDING, sim::kServicePendingForever);
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StopWirelessService());
}

TEST_F(WirelessServiceTest, StartRunsAStoppedServiceAndRefusesARunningOne) {
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StartWirelessService());  // missing
  Put("WZCSVC", SERVICE_STOPPED, 0);
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StartWirelessService());
  EXPECT_EQ((DWORD)WLAN_SERVICE_RUNNING, CWlanLibMain::QueryWirelessService());
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StartWirelessService());
}

TEST_F(WirelessServiceTest, VistaStopLeavesTheServiceOnDemandInTheServices) {
  SetWindows(2, 6, 0);
  const char* name = kUtilityBuild ? "WZCSVC" : "Debug_Wlansvc";
  Put(name, SERVICE_RUNNING, 0, SERVICE_AUTO_START);
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StopWirelessService());
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet(name, &r));
  EXPECT_EQ((DWORD)SERVICE_STOPPED, r.status.dwCurrentState);
  EXPECT_EQ(kUtilityBuild ? (DWORD)SERVICE_AUTO_START : (DWORD)SERVICE_DEMAND_START, r.startType);
}

TEST_F(WirelessServiceTest, NamedOperationsServeOnlyTheSystemsOwnServices) {
  Put("WZCSVC", SERVICE_RUNNING, 2000);
  Put("NdisUIO", SERVICE_RUNNING, 0);
  Put("Debug_Wlansvc", SERVICE_RUNNING, 0);
  Put("Spooler", SERVICE_RUNNING, 0);
  EXPECT_EQ((DWORD)WLAN_SERVICE_RUNNING, CWlanLibMain::QueryServiceByName("wzcsvc"));
  DWORD start = GetTickCount();
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StopServiceByName("WZCSVC"));
  EXPECT_GE(GetTickCount() - start, 2000u);
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StartServiceByName("WZCSVC"));
  EXPECT_EQ((DWORD)WLAN_SERVICE_RUNNING, CWlanLibMain::QueryServiceByName("NdisUIO"));
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StopServiceByName("ndisuio"));
  EXPECT_EQ((DWORD)WLAN_OK, CWlanLibMain::StartServiceByName("NdisUIO"));

  // Vista's wireless service is not this OS kind's, and other services are no concern.
  for (const char* name : {"Debug_Wlansvc", "Spooler"}) {
    EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::QueryServiceByName(name)) << name;
    EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StopServiceByName(name)) << name;
    EXPECT_EQ((DWORD)SERVICE_RUNNING, State(name)) << name;
  }
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StartServiceByName(nullptr));
  if constexpr (!kUtilityBuild) {
    SetWindows(2, 6, 0);
    EXPECT_EQ((DWORD)WLAN_SERVICE_RUNNING, CWlanLibMain::QueryServiceByName("debug_wlansvc"));
    EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::QueryServiceByName("WZCSVC"));
  }
}

TEST_F(WirelessServiceTest, NamedStopHonoursTheLimitWhateverTheWaitHint) {
  Put("WZCSVC", SERVICE_RUNNING, sim::kServicePendingForever);
  DWORD start = GetTickCount();
  EXPECT_EQ((DWORD)WLAN_FAILED, CWlanLibMain::StopServiceByName("WZCSVC"));
  DWORD waited = GetTickCount() - start;
  EXPECT_GT(waited, 30000u);
  EXPECT_LE(waited, 41000u);
}

}  // namespace
