// The service, device, os, admin and power verbs, run as the built program against a
// private machine: their output formats, their refusals and their exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/simhost_run.h"

namespace {

using wdtest::ToolRun;

class SimhostMachineVerbs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Run({"init"}).status, 0); }
  ToolRun Run(const std::vector<std::string>& words) { return wdtest::RunSimhost(root, words); }
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
};

TEST_F(SimhostMachineVerbs, ListsTheSeededServicesAndDevice) {
  ToolRun r = Run({"service", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Debug_Wlansvc  RUNNING  AUTO_START\n"
            "KR740DZMT  STOPPED  AUTO_START\n"
            "NdisUIO  STOPPED  DEMAND_START\n"
            "WZCSVC  RUNNING  AUTO_START\n");
  r = Run({"device", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0007  {6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}  present  Reachon(tm) JORV Wireless Notebook Adapter "
            "KR740D\n");
  r = Run({"os", "show"});
  EXPECT_EQ(r.out, "version 5.1.2600\nplatform nt\nwow64 no\noskind 4\n");
}

TEST_F(SimhostMachineVerbs, DevicesAndServicesChangeState) {
  EXPECT_EQ(Run({"device", "unplug", "{6b3f2a51-9c4e-4d8a-b1f7-3e2c5d9a0b74}"}).status, 0);
  EXPECT_NE(Run({"device", "list"}).out.find("  absent  "), std::string::npos);
  EXPECT_EQ(Run({"device", "restart", "0007"}).status, 1);  // nothing to restart while unplugged
  EXPECT_EQ(Run({"device", "plug", "Reachon(tm) JORV Wireless Notebook Adapter KR740D"}).status, 0);
  EXPECT_EQ(Run({"device", "restart", "0007"}).status, 0);

  EXPECT_EQ(Run({"service", "stop", "WZCSVC"}).status, 0);
  EXPECT_EQ(Run({"service", "status", "WZCSVC"}).out, "state STOPPED\n");
  ToolRun r = Run({"service", "stop", "WZCSVC"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1062"), std::string::npos) << r.err;
  EXPECT_EQ(Run({"service", "start", "WZCSVC"}).status, 0);
  EXPECT_EQ(Run({"service", "status", "wzcsvc"}).out, "state RUNNING\n");
}

TEST_F(SimhostMachineVerbs, RunsAProgramServiceItInstalled) {
  ASSERT_EQ(Run({"service", "install", "TestSvc", SVC_TEST_SERVICE}).status, 0);
  ToolRun r = Run({"service", "start", "TestSvc"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"service", "status", "TestSvc"});
  EXPECT_EQ(r.out.find("state RUNNING\npid "), 0u) << r.out;
  EXPECT_EQ(r.out.find("pid 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(Run({"service", "stop", "TestSvc"}).status, 0);
  EXPECT_EQ(Run({"service", "status", "TestSvc"}).out, "state STOPPED\npid 0\n");
}

TEST_F(SimhostMachineVerbs, OsAndAdminSettings) {
  ToolRun r = Run({"os", "set", "6.0", "--wow64"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "version 6.0.6002\nplatform nt\nwow64 yes\noskind 5\n");
  r = Run({"os", "set", "4.10", "--9x", "--no-wow64"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "version 4.10.2222\nplatform 9x\nwow64 no\noskind 1\n");
  r = Run({"reg", "query", "HKEY_DYN_DATA\\Config Manager\\Enum\\10", "HardWareKey"});
  EXPECT_NE(r.out.find("NETWORK\\MSTCP\\0007"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(Run({"admin", "off"}).out, "admin off\n");
  EXPECT_EQ(Run({"admin", "on"}).status, 0);
  EXPECT_EQ(Run({"power", "suspend"}).status, 0);
}

TEST_F(SimhostMachineVerbs, RefusalsExitNonZeroWithOneLine) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* errContains;
  } cases[] = {
      {{"service", "start", "NoSuch"}, 1, "no service named \"NoSuch\""},
      {{"service", "status", "NoSuch"}, 1, "no service named"},
      {{"service", "install", "KR740DZMT", "/no/such/program"}, 1, "no program at"},
      {{"device", "plug", "0009"}, 1, "no device named \"0009\""},
      {{"os", "set", "5.1", "--9x"}, 1, "Windows 9x"},
      {{"service"}, 2, "usage: simhost service"},
      {{"service", "pause", "WZCSVC"}, 2, "usage: simhost service"},
      {{"device", "frob", "0007"}, 2, "usage: simhost device"},
      {{"os", "set", "five"}, 2, "usage: simhost os"},
      {{"admin", "maybe"}, 2, "usage: simhost admin"},
      {{"power", "off"}, 2, "usage: simhost power"},
  };
  for (const Case& c : cases) {
    ToolRun r = Run(c.words);
    EXPECT_EQ(r.status, c.status) << c.words[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
