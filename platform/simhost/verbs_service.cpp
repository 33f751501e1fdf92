// simhost's service verbs: service list|status|start|stop|install, and the seeder that
// installs the machine's services: the Windows wireless services running, the NdisUIO
// driver installed and stopped, and KR740DZMT set to run the zmt program built beside
// simhost.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/services/service_table.h"
#include "platform/services/winsvc.h"
#include "platform/simhost/simhost.h"

namespace {

const char kUsage[] =
    "service list | service status NAME | service start NAME | service stop NAME | service install NAME PROGRAM";
constexpr DWORD kWaitMs = 30000;

// The folder simhost was built into, where the service programs are too.
std::string ProgramFolder() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return ".";
  exe[n] = '\0';
  std::string path = exe;
  return path.substr(0, path.rfind('/'));
}

// "zmt" or "kr740dzmt" name a program beside simhost; anything with a slash is a path.
std::string ResolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    char real[PATH_MAX];
    return realpath(program.c_str(), real) ? std::string(real) : program;
  }
  return ProgramFolder() + "/" + program;
}

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

sim::ServiceRecord StateOnly(const char* name, const char* display, DWORD type, DWORD startType, DWORD state,
                             const char* image, DWORD pendingMs) {
  sim::ServiceRecord r;
  r.name = name;
  r.displayName = display;
  r.type = type;
  r.startType = startType;
  r.imagePath = image;
  r.status = {type, state, state == SERVICE_RUNNING ? DWORD(SERVICE_ACCEPT_STOP) : 0, 0, 0, 0, 0};
  r.pendingMs = pendingMs;
  return r;
}

bool SeedServices(std::string* error) {
  const sim::ServiceRecord seeds[] = {
      StateOnly("WZCSVC", "Wireless Zero Configuration", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START,
                SERVICE_RUNNING, "%SystemRoot%\\System32\\svchost.exe -k netsvcs", 2000),
      StateOnly("Debug_Wlansvc", "WLAN AutoConfig", SERVICE_WIN32_SHARE_PROCESS, SERVICE_AUTO_START, SERVICE_RUNNING,
                "%SystemRoot%\\system32\\svchost.exe -k LocalSystemNetworkRestricted", 2000),
      StateOnly("NdisUIO", "NDIS Usermode I/O Protocol", SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_STOPPED,
                "system32\\DRIVERS\\ndisuio.sys", 0),
  };
  for (const sim::ServiceRecord& r : seeds)
    if (!sim::ServicePut(r)) {
      *error = "cannot install the service " + r.name;
      return false;
    }
  sim::ServiceRecord zmt;
  zmt.name = "KR740DZMT";
  zmt.displayName = "KR740DZMT";
  zmt.type = SERVICE_WIN32_OWN_PROCESS;
  zmt.startType = SERVICE_AUTO_START;
  zmt.imagePath = "C:\\Program Files\\KORVANE\\Wavedesk\\zmt.exe";
  zmt.program = ProgramFolder() + "/zmt";
  zmt.status.dwServiceType = zmt.type;
  if (!sim::ServicePut(zmt)) {
    *error = "cannot install the service KR740DZMT";
    return false;
  }
  return true;
}
SIMHOST_SEEDER(SIMHOST_SEED_SERVICES, SeedServices);

bool Find(const std::string& name, sim::ServiceRecord* r) {
  if (sim::ServiceGet(name, r)) return true;
  SimhostFail("no service named \"%s\"", name.c_str());
  return false;
}

// Waits on the machine clock for the service to reach a state; false after 30 s.
bool WaitFor(const std::string& name, DWORD state) { return sim::ServiceWaitForState(name, state, kWaitMs); }

int Start(const std::string& name) {
  sim::ServiceRecord r;
  if (!Find(name, &r)) return SIMHOST_FAILED;
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE s = scm ? OpenServiceA(scm, name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS) : nullptr;
  BOOL ok = s && StartServiceA(s, 0, nullptr);
  DWORD err = GetLastError();
  if (s) CloseServiceHandle(s);
  if (scm) CloseServiceHandle(scm);
  if (!ok) return SimhostFail("cannot start %s: error %u", r.name.c_str(), err);
  if (!WaitFor(name, SERVICE_RUNNING)) return SimhostFail("%s did not report RUNNING within 30 s", r.name.c_str());
  printf("%s is RUNNING\n", r.name.c_str());
  return SIMHOST_OK;
}

int Stop(const std::string& name) {
  sim::ServiceRecord r;
  if (!Find(name, &r)) return SIMHOST_FAILED;
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE s = scm ? OpenServiceA(scm, name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS) : nullptr;
  SERVICE_STATUS st;
  BOOL ok = s && ControlService(s, SERVICE_CONTROL_STOP, &st);
  DWORD err = GetLastError();
  if (s) CloseServiceHandle(s);
  if (scm) CloseServiceHandle(scm);
  if (!ok) return SimhostFail("cannot stop %s: error %u", r.name.c_str(), err);
  if (!WaitFor(name, SERVICE_STOPPED)) return SimhostFail("%s did not report STOPPED within 30 s", r.name.c_str());
  printf("%s is STOPPED\n", r.name.c_str());
  return SIMHOST_OK;
}

int Install(const std::string& name, const std::string& program) {
  std::string path = ResolveProgram(program);
  if (!Executable(path)) return SimhostFail("no program at %s", path.c_str());
  sim::ServiceRecord r;
  bool exists = sim::ServiceGet(name, &r);
  // A state-only service (the Windows wireless services, the NdisUIO driver) has no process
  // to run; giving it a program would leave it RUNNING with no one behind it.
  if (exists && r.program.empty())
    return SimhostFail("%s is a service of the machine itself and runs no program", r.name.c_str());
  if (exists && r.pid && r.status.dwCurrentState != SERVICE_STOPPED)
    return SimhostFail("%s is running: stop it first", r.name.c_str());
  if (!exists) {
    r.name = name;
    r.displayName = name;
    r.type = SERVICE_WIN32_OWN_PROCESS;
    r.startType = SERVICE_DEMAND_START;
    r.status.dwServiceType = r.type;
  }
  r.program = path;
  if (!sim::ServicePut(r)) return SimhostFail("cannot install %s", name.c_str());
  printf("%s runs %s\n", r.name.c_str(), path.c_str());
  return SIMHOST_OK;
}

int ServiceVerb(const SimhostArgs& args) {
  if (args.size() == 1 && args[0] == "list") {
    for (const sim::ServiceRecord& r : sim::ServiceList())
      printf("%s  %s  %s\n", r.name.c_str(), sim::ServiceStateName(r.status.dwCurrentState),
             sim::ServiceStartTypeName(r.startType));
    return SIMHOST_OK;
  }
  if (args.size() == 2 && args[0] == "status") {
    sim::ServiceRecord r;
    if (!Find(args[1], &r)) return SIMHOST_FAILED;
    printf("state %s\n", sim::ServiceStateName(r.status.dwCurrentState));
    if (!r.program.empty()) printf("pid %d\n", static_cast<int>(r.pid));
    return SIMHOST_OK;
  }
  if (args.size() == 2 && args[0] == "start") return Start(args[1]);
  if (args.size() == 2 && args[0] == "stop") return Stop(args[1]);
  if (args.size() == 3 && args[0] == "install") return Install(args[1], args[2]);
  return SIMHOST_USAGE;
}
SIMHOST_VERB("service", ServiceVerb, kUsage);

// Waits on the host clock (the machine's cannot be read) until every process has ended.
bool WaitForEnd(const std::vector<int>& pids, int ms) {
  for (int waited = 0;; waited += 100) {
    bool any = false;
    for (int pid : pids) any = any || sim::ProcessRunning(pid);
    if (!any) return true;
    if (waited >= ms) return false;
    usleep(100 * 1000);
  }
}

// `service stop NAME` on a damaged machine: the service table cannot be read, but a running
// program service's process holds the machine lock and carries its service's name. It gets
// the stop a terminal would send (its dispatcher stops the service), and is killed when it
// cannot end within 10 s (its status cannot be written to a damaged database).
int ServiceVerbOnDamaged(const SimhostArgs& args) {
  if (args.size() != 2 || args[0] != "stop") return SIMHOST_NOT_ON_DAMAGED;
  std::vector<int> pids;
  std::string name;
  for (int pid : sim::MachineHolders()) {
    std::string runs = sim::ServiceOfProcess(pid);
    if (!AnsiEqualNoCase(runs, args[1])) continue;
    pids.push_back(pid);
    name = runs;
  }
  if (pids.empty()) return SIMHOST_NOT_ON_DAMAGED;
  for (int pid : pids) kill(pid, SIGTERM);
  if (!WaitForEnd(pids, 10000)) {
    for (int pid : pids) kill(pid, SIGKILL);
    if (!WaitForEnd(pids, 20000)) return SimhostFail("%s did not stop within 30 s", name.c_str());
  }
  printf("%s is STOPPED\n", name.c_str());
  return SIMHOST_OK;
}
SIMHOST_VERB_ON_DAMAGED("service", ServiceVerbOnDamaged);

}  // namespace
