// The service control manager: the state machine of state-only services, access and lock
// rules, and a real program service started, interrogated and stopped through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/bus/bus.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/services/service_table.h"
#include "platform/services/winsvc.h"
#include "tests/support/wait.h"

namespace {

void PutStateOnly(const char* name, DWORD state, DWORD pendingMs, DWORD type = SERVICE_WIN32_SHARE_PROCESS) {
  sim::ServiceRecord r;
  r.name = name;
  r.displayName = name;
  r.type = type;
  r.startType = SERVICE_AUTO_START;
  r.status = {type, state, state == SERVICE_RUNNING ? DWORD(SERVICE_ACCEPT_STOP) : 0, 0, 0, 0, 0};
  r.pendingMs = pendingMs;
  ASSERT_TRUE(sim::ServicePut(r));
}

DWORD StateOf(const char* name) {
  sim::ServiceRecord r;
  return sim::ServiceGet(name, &r) ? r.status.dwCurrentState : 0;
}

class ScmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PutStateOnly("WZCSVC", SERVICE_RUNNING, 3000);
    PutStateOnly("Quick", SERVICE_STOPPED, 0);
    PutStateOnly("Hangs", SERVICE_RUNNING, sim::kServicePendingForever);
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { CloseServiceHandle(manager); }
  SC_HANDLE Open(const char* name, DWORD access = SERVICE_ALL_ACCESS) { return OpenServiceA(manager, name, access); }

  // The library's stop loop: send STOP, then poll once a second for up to 30 s.
  bool StopAndWait(SC_HANDLE s) {
    uint64_t start = GetTickCount64();
    SERVICE_STATUS st;
    if (!ControlService(s, SERVICE_CONTROL_STOP, &st)) return false;
    while (GetTickCount64() - start <= 30000) {
      if (!QueryServiceStatus(s, &st)) return false;
      if (st.dwCurrentState == SERVICE_STOPPED) return true;
      Sleep(1000);
    }
    return false;
  }

  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  SC_HANDLE manager = nullptr;
};

TEST_F(ScmTest, StateOnlyServicesMoveThroughTheirPendingStates) {
  SC_HANDLE wzc = Open("wzcsvc");  // names match without case
  ASSERT_NE(wzc, nullptr);
  SERVICE_STATUS st;
  ASSERT_TRUE(ControlService(wzc, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_GT(st.dwWaitHint, 0u);
  EXPECT_FALSE(ControlService(wzc, SERVICE_CONTROL_STOP, &st));  // already on its way
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_CANNOT_ACCEPT_CTRL));
  clock.Clock().Advance(1500);
  ASSERT_TRUE(QueryServiceStatus(wzc, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(st.dwCheckPoint, 2u);
  clock.Clock().Advance(1500);
  ASSERT_TRUE(QueryServiceStatus(wzc, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));

  ASSERT_TRUE(StartServiceA(wzc, 0, nullptr));
  EXPECT_EQ(StateOf("WZCSVC"), static_cast<DWORD>(SERVICE_START_PENDING));
  clock.Clock().Advance(3000);
  EXPECT_EQ(StateOf("WZCSVC"), static_cast<DWORD>(SERVICE_RUNNING));
  CloseServiceHandle(wzc);
}

// A wait for a state ends once the record shows it, also when nobody announces the change (a
// state-only service's pending time ends), and fails when the time is up or there is no such
// service.
TEST_F(ScmTest, AWaitForAStateEndsWhenTheRecordShowsItOrTheTimeIsUp) {
  SERVICE_STATUS st;
  for (const char* name : {"WZCSVC", "Hangs"}) {
    SC_HANDLE s = Open(name);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st)) << name;
    CloseServiceHandle(s);
  }
  uint64_t start = GetTickCount64();
  EXPECT_TRUE(sim::ServiceWaitForState("WZCSVC", SERVICE_STOPPED, 30000));
  EXPECT_GE(GetTickCount64() - start, 3000u) << "not before its pending time ended";
  start = GetTickCount64();
  EXPECT_FALSE(sim::ServiceWaitForState("Hangs", SERVICE_STOPPED, 30000));
  EXPECT_GE(GetTickCount64() - start, 30000u);
  EXPECT_FALSE(sim::ServiceWaitForState("Nobody", SERVICE_RUNNING, 30000));
  sim::BusClose();
}

// Service rows are kept between reads: whatever another process changes, adds or deletes is
// read at once, as is this process's own change inside its transaction and the row it rolled
// back to.
TEST_F(ScmTest, AServiceRowIsReadAsTheTableHoldsIt) {
  ASSERT_EQ(DWORD(SERVICE_RUNNING), StateOf("WZCSVC"));
  ASSERT_EQ(DWORD(SERVICE_STOPPED), StateOf("Quick"));
  ASSERT_EQ(DWORD(0), StateOf("Later")) << "no such service yet";
  struct Case {
    const char* why;
    const char* elsewhere;
    const char* name;
    DWORD state;  // 0: no such service
  } cases[] = {
      {"a state another process wrote", "UPDATE services SET state = 1 WHERE name = 'WZCSVC'", "WZCSVC",
       SERVICE_STOPPED},
      {"the same row by another spelling", "", "wzcsvc", SERVICE_STOPPED},
      {"a row another process deleted", "DELETE FROM services WHERE name = 'Quick'", "Quick", 0},
      {"a row another process added (by renaming one)", "UPDATE services SET name = 'Later' WHERE name = 'Hangs'",
       "Later", SERVICE_RUNNING},
      {"the name it left", "", "Hangs", 0},
  };
  for (const Case& c : cases) {
    if (*c.elsewhere) {
      ASSERT_TRUE(sim::ExecElsewhere(c.elsewhere)) << c.why;
    }
    EXPECT_EQ(c.state, StateOf(c.name)) << c.why;
  }
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    PutStateOnly("WZCSVC", SERVICE_RUNNING, 0);
    EXPECT_EQ(DWORD(SERVICE_RUNNING), StateOf("WZCSVC")) << "its own change inside the transaction";
  }
  EXPECT_EQ(DWORD(SERVICE_STOPPED), StateOf("WZCSVC")) << "the stored row once the change was rolled back";
}

TEST_F(ScmTest, ErrorsOfTheStateMachine) {
  struct Case {
    const char* service;
    DWORD startState;  // 0: leave as seeded
    int action;        // 0 start, 1 stop, 2 interrogate
    DWORD error;       // 0: succeeds
  } cases[] = {
      {"Quick", 0, 0, 0},
      {"Quick", SERVICE_RUNNING, 0, ERROR_SERVICE_ALREADY_RUNNING},
      {"Quick", SERVICE_START_PENDING, 0, ERROR_SERVICE_ALREADY_RUNNING},
      {"Quick", SERVICE_STOPPED, 1, ERROR_SERVICE_NOT_ACTIVE},
      {"Quick", SERVICE_STOPPED, 2, ERROR_SERVICE_NOT_ACTIVE},
      {"Quick", SERVICE_RUNNING, 2, 0},
      {"Quick", SERVICE_RUNNING, 1, 0},
      {"Quick", SERVICE_STOP_PENDING, 1, ERROR_SERVICE_CANNOT_ACCEPT_CTRL},
  };
  for (const Case& c : cases) {
    if (c.startState) PutStateOnly(c.service, c.startState, sim::kServicePendingForever);
    if (c.startState != SERVICE_START_PENDING && c.startState != SERVICE_STOP_PENDING)
      sim::ServiceSetPendingTime(c.service, 0);
    SC_HANDLE s = Open(c.service);
    ASSERT_NE(s, nullptr);
    SERVICE_STATUS st;
    BOOL ok = c.action == 0   ? StartServiceA(s, 0, nullptr)
              : c.action == 1 ? ControlService(s, SERVICE_CONTROL_STOP, &st)
                              : ControlService(s, SERVICE_CONTROL_INTERROGATE, &st);
    EXPECT_EQ(ok != FALSE, c.error == 0) << c.startState << " " << c.action;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.startState << " " << c.action;
    }
    CloseServiceHandle(s);
  }
  EXPECT_EQ(Open("NoSuchService"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST_F(ScmTest, AStopThatHangsGivesUpAfterThirtySeconds) {
  SC_HANDLE s = Open("Hangs");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(StopAndWait(s));
  EXPECT_EQ(StateOf("Hangs"), static_cast<DWORD>(SERVICE_STOP_PENDING));
  CloseServiceHandle(s);

  s = Open("WZCSVC");
  EXPECT_TRUE(StopAndWait(s));  // 3 s of pending time
  CloseServiceHandle(s);
}

TEST_F(ScmTest, HandlesCanDoOnlyWhatTheyWereOpenedFor) {
  SC_HANDLE q = Open("WZCSVC", SERVICE_QUERY_STATUS);
  SERVICE_STATUS st;
  EXPECT_TRUE(QueryServiceStatus(q, &st));
  EXPECT_FALSE(ControlService(q, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(StartServiceA(q, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseServiceHandle(q);
  EXPECT_FALSE(CloseServiceHandle(q));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  SC_HANDLE exec = Open("WZCSVC", GENERIC_EXECUTE);  // start and stop, but not query
  EXPECT_FALSE(QueryServiceStatus(exec, &st));
  EXPECT_TRUE(ControlService(exec, SERVICE_CONTROL_STOP, &st));
  CloseServiceHandle(exec);

  sim::OsFacts f = sim::OsGetFacts();
  f.admin = false;
  sim::OsSetFacts(f);
  EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SC_HANDLE user = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(OpenServiceA(user, "WZCSVC", SERVICE_STOP), nullptr);
  SC_HANDLE read = OpenServiceA(user, "WZCSVC", SERVICE_QUERY_STATUS);
  EXPECT_NE(read, nullptr);
  CloseServiceHandle(read);
  CloseServiceHandle(user);
}

TEST_F(ScmTest, CreateChangeLockAndDelete) {
  const char* image = "C:\\WINDOWS\\system32\\drivers\\NdisUIO.SYS";
  SC_HANDLE s =
      CreateServiceA(manager, "NdisUIO", "NDIS Usermode I/O Protocol Service", GENERIC_EXECUTE, SERVICE_KERNEL_DRIVER,
                     SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image, "PNP_TDI", nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet("NdisUIO", &r));
  EXPECT_EQ(r.imagePath, image);
  EXPECT_EQ(r.group, "PNP_TDI");
  EXPECT_EQ(r.type, static_cast<DWORD>(SERVICE_KERNEL_DRIVER));
  EXPECT_EQ(r.status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(CreateServiceA(manager, "ndisuio", "x", GENERIC_EXECUTE, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                           SERVICE_ERROR_NORMAL, image, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));
  EXPECT_TRUE(StartServiceA(s, 0, nullptr));
  EXPECT_TRUE(sim::ServiceIsRunning("NdisUIO"));
  CloseServiceHandle(s);

  s = Open("WZCSVC", SERVICE_CHANGE_CONFIG | SERVICE_START);
  ASSERT_TRUE(ChangeServiceConfigA(s, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(sim::ServiceGet("WZCSVC", &r));
  EXPECT_EQ(r.startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(r.type, static_cast<DWORD>(SERVICE_WIN32_SHARE_PROCESS));
  PutStateOnly("WZCSVC", SERVICE_STOPPED, 0);
  ChangeServiceConfigA(s, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
  EXPECT_FALSE(StartServiceA(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DISABLED));
  CloseServiceHandle(s);

  SC_LOCK lock = LockServiceDatabase(manager);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(LockServiceDatabase(manager), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DATABASE_LOCKED));
  s = Open("Quick");
  EXPECT_FALSE(StartServiceA(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DATABASE_LOCKED));
  EXPECT_TRUE(UnlockServiceDatabase(lock));
  EXPECT_FALSE(UnlockServiceDatabase(lock));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SERVICE_LOCK));
  EXPECT_TRUE(StartServiceA(s, 0, nullptr));

  EXPECT_TRUE(DeleteService(s));  // running: goes when it stops
  EXPECT_TRUE(sim::ServiceGet("Quick", nullptr));
  SERVICE_STATUS st;
  EXPECT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_FALSE(sim::ServiceGet("Quick", nullptr));
  CloseServiceHandle(s);
}

// A real program under the manager. Real time: the program is another process.
class ProgramServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ServiceRecord r;
    r.name = "TestSvc";
    r.displayName = "Test service";
    r.type = SERVICE_WIN32_OWN_PROCESS;
    r.program = SVC_TEST_SERVICE;
    ASSERT_TRUE(sim::ServicePut(r));
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    service = OpenServiceA(manager, "TestSvc", SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr);
  }
  void TearDown() override {
    SERVICE_STATUS st;
    if (QueryServiceStatus(service, &st) && st.dwCurrentState != SERVICE_STOPPED) {
      sim::ServiceRecord r;
      if (sim::ServiceGet("TestSvc", &r) && r.pid) kill(r.pid, SIGKILL);
    }
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    sim::BusClose();
  }
  bool WaitForState(DWORD state) {
    return wdtest::WaitUntil(
        [&] {
          SERVICE_STATUS st;
          return QueryServiceStatus(service, &st) && st.dwCurrentState == state;
        },
        20000, 10);
  }
  sim::CScopedTestMachine machine;
  SC_HANDLE manager = nullptr;
  SC_HANDLE service = nullptr;
};

TEST_F(ProgramServiceTest, StartsRunsAndStopsThroughTheManager) {
  ASSERT_TRUE(StartServiceA(service, 0, nullptr)) << GetLastError();
  ASSERT_TRUE(sim::ServiceWaitForState("testsvc", SERVICE_RUNNING, 20000));  // as announced, any case
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet("TestSvc", &r));
  EXPECT_GT(r.pid, 0);
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));

  SERVICE_STATUS st;
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_INTERROGATE, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));

  std::vector<DWORD> states;
  for (const SERVICE_STATUS& s : sim::ServiceStatusLog("TestSvc")) states.push_back(s.dwCurrentState);
  EXPECT_EQ(states, (std::vector<DWORD>{SERVICE_START_PENDING, SERVICE_RUNNING, SERVICE_RUNNING, SERVICE_STOP_PENDING,
                                        SERVICE_STOPPED}));
  int status = 0;
  EXPECT_EQ(waitpid(r.pid, &status, 0), r.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
}

TEST_F(ProgramServiceTest, SigtermIsAStopAndADeadProcessIsStopped) {
  ASSERT_TRUE(StartServiceA(service, 0, nullptr)) << GetLastError();
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
  sim::ServiceRecord r;
  ASSERT_TRUE(sim::ServiceGet("TestSvc", &r));
  kill(r.pid, SIGTERM);
  ASSERT_TRUE(WaitForState(SERVICE_STOPPED));
  EXPECT_EQ(sim::ServiceStatusLog("TestSvc").back().dwWin32ExitCode, 0u);
  waitpid(r.pid, nullptr, 0);

  ASSERT_TRUE(StartServiceA(service, 0, nullptr)) << GetLastError();
  ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
  ASSERT_TRUE(sim::ServiceGet("TestSvc", &r));
  kill(r.pid, SIGKILL);
  waitpid(r.pid, nullptr, 0);
  ASSERT_TRUE(WaitForState(SERVICE_STOPPED));
  SERVICE_STATUS st;
  QueryServiceStatus(service, &st);
  EXPECT_EQ(st.dwWin32ExitCode, static_cast<DWORD>(ERROR_PROCESS_ABORTED));
}

TEST_F(ProgramServiceTest, OutsideTheManagerTheDispatcherFails) {
  std::string cmd = std::string(SVC_TEST_SERVICE) + " > " + machine.Root() + "/out.txt";
  int rc = system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 3);
  FILE* f = fopen((machine.Root() + "/out.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[64] = {};
  fgets(line, sizeof(line), f);
  fclose(f);
  EXPECT_STREQ(line, "dispatcher failed 1063\n");

  // A forged launch (variables set, token not the manager's) is refused the same way.
  cmd = std::string("SIMHOST_SERVICE=TestSvc SIMHOST_SERVICE_TOKEN=forged ") + SVC_TEST_SERVICE + " > /dev/null";
  rc = system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 3);
}

TEST_F(ProgramServiceTest, AProgramThatCannotBeLaunchedFails) {
  ASSERT_TRUE(sim::ServiceSetProgram("TestSvc", machine.Root() + "/no-such-program"));
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  SERVICE_STATUS st;
  ASSERT_TRUE(QueryServiceStatus(service, &st));
  EXPECT_EQ(st.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
}

}  // namespace
