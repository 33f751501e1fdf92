// The service control manager's calls (see winsvc.h).
//
// SC_HANDLEs and SC_LOCKs are ids from handle tables of this process; the services they
// name and the database lock live in the machine database, so every process sees one
// manager. A control for a program service goes over the bus to the service's process and
// waits for its reply, as ControlService waits for the handler on Windows.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/handle_table.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/rpc.h"
#include "platform/services/service_internal.h"

// Implements the manager side of the service calls over rows in the machine database.
// OpenSCManagerA, OpenServiceA and CreateServiceA hand out ids from a per-process handle table
// that carry the rights granted at open, and each later call checks those rights before touching a
// row. Rows change through UpdateRow, so a check and its write share one transaction. A service
// without a program only changes state in its row. A program service is spawned by LaunchProgram,
// which waits for its dispatcher's connected message, and ControlService passes its controls to
// that process through SendControl, which waits for the handler's reply; both waits are released
// by bus callbacks through PendingReplies.
extern char** environ;

namespace {

using sim::svc::Row;

constexpr DWORD kStartTimeoutMs = 30000;    // for the dispatcher to connect
constexpr DWORD kControlTimeoutMs = 30000;  // for the handler to answer
// Wait hint, in milliseconds, reported while a state-only service is pending.
constexpr DWORD kStateOnlyWaitHint = 1000;

// One open handle: the manager when manager is true, otherwise the named service; access holds the
// rights granted at open, which ServiceHandle and the manager calls test.
struct ScObject {
  bool manager = false;
  std::string service;  // services: the name as the table holds it
  DWORD access = 0;
};

CHandleTable<std::shared_ptr<ScObject>>& Handles() {
  static auto* t = new CHandleTable<std::shared_ptr<ScObject>>;
  return *t;
}

// Handle values are the table's 32-bit ids cast to pointers, so zero and anything wider than 32
// bits are rejected before the lookup.
std::shared_ptr<ScObject> Lookup(SC_HANDLE h) {
  std::shared_ptr<ScObject> obj;
  uintptr_t id = reinterpret_cast<uintptr_t>(h);
  if (id == 0 || id > 0xFFFFFFFFu || !Handles().Lookup(static_cast<uint32_t>(id), &obj)) return nullptr;
  return obj;
}

SC_HANDLE Insert(std::shared_ptr<ScObject> obj) {
  return reinterpret_cast<SC_HANDLE>(static_cast<uintptr_t>(Handles().Add(obj)));
}

BOOL Fail(DWORD err) {
  SetLastError(err);
  return FALSE;
}

// True, with last error set, when FaultCheck yields an error for this call and subject; callers
// then fail with it before touching the database.
bool Faulted(const char* call, const std::string& subject) {
  DWORD err = 0;
  if (!FaultCheck(call, subject, &err)) return false;
  SetLastError(err);
  return true;
}

// Generic rights mapped as the manager maps them.
struct GenericMap {
  DWORD read, write, execute, all;
};
const GenericMap kManagerMap = {
    STANDARD_RIGHTS_READ | SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS,
    STANDARD_RIGHTS_WRITE | SC_MANAGER_CREATE_SERVICE | SC_MANAGER_MODIFY_BOOT_CONFIG,
    STANDARD_RIGHTS_EXECUTE | SC_MANAGER_CONNECT | SC_MANAGER_LOCK, SC_MANAGER_ALL_ACCESS};
const GenericMap kServiceMap = {
    STANDARD_RIGHTS_READ | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE |
        SERVICE_ENUMERATE_DEPENDENTS,
    STANDARD_RIGHTS_WRITE | SERVICE_CHANGE_CONFIG,
    STANDARD_RIGHTS_EXECUTE | SERVICE_START | SERVICE_STOP | SERVICE_PAUSE_CONTINUE | SERVICE_USER_DEFINED_CONTROL,
    SERVICE_ALL_ACCESS};
// What a user who is not an administrator may have.
const DWORD kUserManagerRights =
    READ_CONTROL | SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS;
const DWORD kUserServiceRights = READ_CONTROL | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE |
                                 SERVICE_ENUMERATE_DEPENDENTS | SERVICE_USER_DEFINED_CONTROL;

// Clears the generic bits and ORs in the mapped rights; MAXIMUM_ALLOWED maps like GENERIC_ALL
// here. Example: GENERIC_READ | DELETE on a service gives DELETE plus kServiceMap.read.
DWORD MapGeneric(DWORD access, const GenericMap& map) {
  DWORD out = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (access & GENERIC_READ) out |= map.read;
  if (access & GENERIC_WRITE) out |= map.write;
  if (access & GENERIC_EXECUTE) out |= map.execute;
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) out |= map.all;
  return out;
}

// Grants the mapped rights, or fails with ERROR_ACCESS_DENIED.
bool Grant(DWORD access, const GenericMap& map, DWORD userRights, DWORD* granted) {
  DWORD mapped = MapGeneric(access, map);
  // With MAXIMUM_ALLOWED every other requested bit is replaced: an administrator gets map.all,
  // anyone else exactly userRights.
  if (access & MAXIMUM_ALLOWED) mapped = sim::OsIsAdmin() ? map.all : userRights;
  // For a non-administrator any bit outside userRights denies the whole request. Example:
  // GENERIC_READ on a service maps to READ_CONTROL and query rights, all inside
  // kUserServiceRights, so it is granted; SERVICE_START is not, so it is denied.
  if (!sim::OsIsAdmin() && (mapped & ~userRights)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  *granted = mapped;
  return true;
}

// Resolves a service handle and requires every bit of needed to have been granted; a manager
// handle counts as ERROR_INVALID_HANDLE here.
std::shared_ptr<ScObject> ServiceHandle(SC_HANDLE h, DWORD needed) {
  std::shared_ptr<ScObject> obj = Lookup(h);
  if (!obj || obj->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((obj->access & needed) != needed) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return obj;
}

// Replies from service processes, matched by request id.
struct Replies {
  std::mutex mutex;
  std::map<uint64_t, std::pair<HANDLE, DWORD>> waiting;  // id -> (event, result)
  std::map<std::string, HANDLE> connecting;              // token -> event
  // Bus subscription ids, zero while not subscribed.
  int replySub = 0;
  int connectedSub = 0;
  // The machine root the subscriptions were made for; a different root makes
  // EnsureReplySubscription subscribe again.
  std::string root;
  // Request ids start at 1 and are unique within this process.
  std::atomic<uint64_t> next{1};
};
Replies& PendingReplies() {
  static auto* r = new Replies;
  return *r;
}

// Only replies addressed to this pid are taken. The result is stored before SetEvent, so the woken
// waiter reads it under the same mutex; a reply for a request no longer waiting is dropped.
void OnReply(const sim::BusMessage& m) {
  std::vector<std::string> f = sim::svc::Split(m.data);
  if (f.size() < 3 || f[0] != std::to_string(getpid())) return;
  Replies& rr = PendingReplies();
  std::lock_guard<std::mutex> l(rr.mutex);
  auto it = rr.waiting.find(strtoull(f[1].c_str(), nullptr, 10));
  if (it == rr.waiting.end()) return;
  it->second.second = static_cast<DWORD>(strtoul(f[2].c_str(), nullptr, 10));
  SetEvent(it->second.first);
}

// Matches on the launch token in field 1 alone; a token with no waiting launch is ignored.
void OnConnected(const sim::BusMessage& m) {
  std::vector<std::string> f = sim::svc::Split(m.data);
  if (f.size() < 2) return;
  Replies& rr = PendingReplies();
  std::lock_guard<std::mutex> l(rr.mutex);
  auto it = rr.connecting.find(f[1]);
  if (it != rr.connecting.end()) SetEvent(it->second);
}

// Subscribes this process to the replies of the current machine. Not under PendingReplies().mutex:
// unsubscribing waits for a running handler, and the handlers take that mutex.
void EnsureReplySubscription() {
  // Serializes callers, so two threads cannot both replace the subscriptions.
  static std::mutex subscribing;
  std::lock_guard<std::mutex> once(subscribing);
  Replies& r = PendingReplies();
  std::string root = sim::MachineRoot();
  int oldReply, oldConnected;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // Already subscribed for this machine root: nothing to do.
    if (r.replySub && r.root == root) return;
    oldReply = r.replySub;
    oldConnected = r.connectedSub;
  }
  if (oldReply) sim::BusUnsubscribe(oldReply);
  if (oldConnected) sim::BusUnsubscribe(oldConnected);
  int reply = sim::BusSubscribe(sim::svc::kReplyTopic, OnReply);
  int connected = sim::BusSubscribe(sim::svc::kConnectedTopic, OnConnected);
  std::lock_guard<std::mutex> lock(r.mutex);
  r.replySub = reply;
  r.connectedSub = connected;
  r.root = root;
}

// Returns an empty string on failure, which StartServiceA turns into ERROR_NOT_ENOUGH_MEMORY for
// program services.
std::string NewToken() {
  UUID u;
  RPC_CSTR text = nullptr;
  if (UuidCreate(&u) != RPC_S_OK || UuidToStringA(&u, &text) != RPC_S_OK) return "";
  std::string t(reinterpret_cast<char*>(text));
  RpcStringFreeA(&text);
  return t;
}

// Writes a row under one transaction after settling it; fn changes it and returns an
// error (0 to store).
template <class F>
DWORD UpdateRow(const std::string& name, F fn, Row* out = nullptr) {
  // The row is copied to out even when fn returns an error, which lets ControlService report the
  // current status on failure; when the load fails out is left untouched. A failed Store or Commit
  // becomes ERROR_NOT_ENOUGH_MEMORY.
  sim::CMachineTxn txn;
  if (!txn.Ok()) return ERROR_NOT_ENOUGH_MEMORY;
  Row r;
  if (!sim::svc::LoadSettled(name, &r)) return ERROR_SERVICE_DOES_NOT_EXIST;
  DWORD err = fn(r);
  if (err == 0 && (!sim::svc::Store(r) || !txn.Commit())) err = ERROR_NOT_ENOUGH_MEMORY;
  if (out) *out = r;
  return err;
}

// Launches a program service and waits for its dispatcher. The row is START_PENDING.
BOOL LaunchProgram(const Row& row, const std::string& token) {
  // The event is registered under the token before the spawn, so a dispatcher that connects at
  // once is not missed; forget removes and closes it on each return path.
  EnsureReplySubscription();
  HANDLE connected = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  {
    std::lock_guard<std::mutex> lock(PendingReplies().mutex);
    PendingReplies().connecting[token] = connected;
  }
  auto forget = [&] {
    std::lock_guard<std::mutex> lock(PendingReplies().mutex);
    PendingReplies().connecting.erase(token);
    CloseHandle(connected);
  };

  std::vector<std::string> env;
  // Copies this process's environment without any service-name or SIMHOST_ROOT entry, then appends
  // this machine's root and the service's name and token, which StartServiceCtrlDispatcherA reads.
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.compare(0, strlen(sim::kServiceNameEnv), sim::kServiceNameEnv) == 0 || v.compare(0, 13, "SIMHOST_ROOT=") == 0)
      continue;
    env.push_back(v);
  }
  env.push_back(std::string("SIMHOST_ROOT=") + sim::MachineRoot());
  env.push_back(std::string(sim::kServiceNameEnv) + "=" + row.name);
  env.push_back(std::string(sim::kServiceTokenEnv) + "=" + token);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(&v[0]);
  envp.push_back(nullptr);
  std::string program = row.program;
  // The command line holds only the program path; start arguments reach the service through the
  // row.
  char* argv[] = {&program[0], nullptr};

  // A service has no console: its output goes to a log in the run folder, and it leaves
  // the caller's session so a terminal's signals do not reach it.
  std::string log = sim::MachineSubdir("run") + "/service-" + row.name + ".log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Standard error duplicates the log descriptor, so both streams append to the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);

  // Stops the row with the given exit code only while it still holds this launch's token;
  // otherwise it returns ERROR_SERVICE_NOT_ACTIVE so UpdateRow stores nothing.
  auto stopWith = [&](DWORD exitCode) {
    UpdateRow(row.name, [&](Row& r) {
      if (r.token != token) return DWORD(ERROR_SERVICE_NOT_ACTIVE);  // somebody else's launch now
      r.status.dwCurrentState = SERVICE_STOPPED;
      r.status.dwWin32ExitCode = exitCode;
      r.pid = 0;
      r.token.clear();
      return DWORD(0);
    });
  };
  if (rc != 0) {
    forget();
    stopWith(ERROR_FILE_NOT_FOUND);
    // The row's exit code is ERROR_FILE_NOT_FOUND on any spawn failure, while the caller's error
    // tells ENOENT apart from the rest, which become ERROR_ACCESS_DENIED.
    return Fail(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  }
  std::string start = sim::svc::ProcessStartTime(pid);
  // Records the child's pid unless the dispatcher already stored its own (pid nonzero) or another
  // launch now holds the row.
  UpdateRow(row.name, [&](Row& r) {
    if (r.token == token && r.pid == 0) {
      r.pid = pid;
      r.pidStart = start;
    }
    return DWORD(0);
  });

  // Polls every 100 ms for the connected event and reaps the child with WNOHANG. An exited child,
  // or a 30 s deadline, stops the row with ERROR_SERVICE_REQUEST_TIMEOUT; a child still running at
  // the deadline is killed and reaped first.
  uint64_t deadline = GetTickCount64() + kStartTimeoutMs;
  for (;;) {
    if (WaitForSingleObject(connected, 100) == WAIT_OBJECT_0) break;
    int status = 0;
    bool exited = waitpid(pid, &status, WNOHANG) == pid;
    if (exited || GetTickCount64() >= deadline) {
      if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      forget();
      stopWith(ERROR_SERVICE_REQUEST_TIMEOUT);
      return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
    }
  }
  forget();
  return TRUE;
}

// Sends a control to a program service's process and waits for the handler's answer.
DWORD SendControl(const Row& row, DWORD control) {
  // Returns the handler's result, ERROR_SERVICE_REQUEST_TIMEOUT when no reply comes within
  // kControlTimeoutMs, or 0 when the row stops showing this pid and token.
  EnsureReplySubscription();
  Replies& r = PendingReplies();
  uint64_t id = r.next++;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // Registered before publishing, so a fast reply finds it; the stored result stays the timeout
    // until OnReply replaces it.
    r.waiting[id] = {done, ERROR_SERVICE_REQUEST_TIMEOUT};
  }
  // Fields are name, token, control, this pid and request id, the order the dispatcher's bus
  // callback reads.
  std::string payload =
      sim::svc::Join({row.name, row.token, std::to_string(control), std::to_string(getpid()), std::to_string(id)});
  sim::BusPublish(sim::svc::kControlTopic, payload.data(), payload.size());
  uint64_t deadline = GetTickCount64() + kControlTimeoutMs;
  DWORD result = ERROR_SERVICE_REQUEST_TIMEOUT;
  for (;;) {
    if (WaitForSingleObject(done, 100) == WAIT_OBJECT_0) {
      std::lock_guard<std::mutex> lock(r.mutex);
      result = r.waiting[id].second;
      break;
    }
    Row now;
    // Checked every 100 ms. Example: a handler that reports SERVICE_STOPPED clears pid and token
    // in the row, so if its process exits before replying, the wait ends here with 0.
    if (!sim::svc::LoadSettled(row.name, &now) || now.pid != row.pid || now.token != row.token) {
      // The process ended while we waited; what it reported last stands.
      result = 0;
      break;
    }
    if (GetTickCount64() >= deadline) break;
  }
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.waiting.erase(id);
  }
  CloseHandle(done);
  return result;
}

bool IsPending(DWORD state) {
  return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
         state == SERVICE_PAUSE_PENDING;
}

// Gives the right a control needs on the handle, or 0 for an unknown control, which ControlService
// rejects with ERROR_INVALID_PARAMETER. Codes 128 through 255 are user-defined;
// SERVICE_CONTROL_SHUTDOWN, for one, falls to the default and yields 0.
DWORD NeededRight(DWORD control) {
  switch (control) {
    case SERVICE_CONTROL_STOP: return SERVICE_STOP;
    case SERVICE_CONTROL_PAUSE:
    case SERVICE_CONTROL_CONTINUE:
    case SERVICE_CONTROL_PARAMCHANGE: return SERVICE_PAUSE_CONTINUE;
    case SERVICE_CONTROL_INTERROGATE: return SERVICE_INTERROGATE;
    default: return control >= 128 && control <= 255 ? SERVICE_USER_DEFINED_CONTROL : 0;
  }
}

// Moves a state-only service into a pending state (or straight through it).
void BeginPending(Row& r, DWORD pendingState, DWORD finalState) {
  uint64_t now = GetTickCount64();
  // With pendingMs zero the service jumps straight to finalState with checkpoint and hint cleared.
  // Otherwise it stays in pendingState with checkpoint 1, from now until the time PendingEnd
  // computes.
  if (r.pendingMs == 0) {
    r.status.dwCurrentState = finalState;
    r.status.dwCheckPoint = 0;
    r.status.dwWaitHint = 0;
    r.pendingUntil = 0;
    return;
  }
  r.status.dwCurrentState = pendingState;
  r.status.dwCheckPoint = 1;
  r.status.dwWaitHint = kStateOnlyWaitHint;
  r.pendingSince = now;
  r.pendingUntil = sim::svc::PendingEnd(now, r.pendingMs);
}

}  // namespace

SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR database, DWORD access) {
  // SC_MANAGER_CONNECT is always added to the request, so even an access of 0 is checked as a
  // connect, which any user may have.
  if (Faulted("OpenSCManagerA", "")) return nullptr;
  if (machine && *machine) {
    SetLastError(ERROR_INVALID_NAME);  // only the local machine exists here
    return nullptr;
  }
  // A null or empty database name means the active database.
  if (database && *database && strcmp(database, SERVICES_ACTIVE_DATABASEA) != 0) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (!sim::MachineDb()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto obj = std::make_shared<ScObject>();
  obj->manager = true;
  if (!Grant(access | SC_MANAGER_CONNECT, kManagerMap, kUserManagerRights, &obj->access)) return nullptr;
  return Insert(obj);
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD access) {
  std::shared_ptr<ScObject> m = Lookup(manager);
  if (!m || !m->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (Faulted("OpenServiceA", name)) return nullptr;
  Row r;
  // The handle takes the row's own name, not the caller's string, so later calls look up the
  // table's spelling.
  if (!sim::svc::LoadSettled(name, &r)) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  auto obj = std::make_shared<ScObject>();
  obj->service = r.name;
  if (!Grant(access, kServiceMap, kUserServiceRights, &obj->access)) return nullptr;
  return Insert(obj);
}

SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR displayName, DWORD access, DWORD type, DWORD startType,
                         DWORD errorControl, LPCSTR binaryPath, LPCSTR loadOrderGroup, LPDWORD tagId,
                         LPCSTR dependencies, LPCSTR account, LPCSTR password) {
  std::shared_ptr<ScObject> m = Lookup(manager);
  if (!m || !m->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!(m->access & SC_MANAGER_CREATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Names must be 1 to 256 characters with no slash or backslash.
  if (!name || !*name || strlen(name) > 256 || strchr(name, '/') || strchr(name, '\\')) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  bool driver = (type & SERVICE_DRIVER) != 0;
  bool win32 = (type & SERVICE_WIN32) != 0;
  // Exactly one of the driver and Win32 type bits must be set, and a binary path given. Start and
  // error values are bounded by SERVICE_DISABLED and SERVICE_ERROR_CRITICAL, and a Win32 service
  // may not use boot or system start, the values below SERVICE_AUTO_START.
  if (driver == win32 || startType > SERVICE_DISABLED || errorControl > SERVICE_ERROR_CRITICAL ||
      (!driver && startType < SERVICE_AUTO_START) || !binaryPath || !*binaryPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Faulted("CreateServiceA", name)) return nullptr;
  sim::CMachineTxn txn;
  if (!txn.Ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Row existing;
  // The existence check and the Store share one transaction; a name still marked for delete
  // reports that state instead of ERROR_SERVICE_EXISTS.
  if (sim::svc::LoadSettled(name, &existing)) {
    SetLastError(existing.markedForDelete ? ERROR_SERVICE_MARKED_FOR_DELETE : ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  auto obj = std::make_shared<ScObject>();
  // Rights are granted before anything is stored, so a denied request creates no service.
  if (!Grant(access, kServiceMap, kUserServiceRights, &obj->access)) return nullptr;
  Row r;
  r.name = name;
  r.displayName = displayName ? displayName : name;
  r.type = type;
  r.startType = startType;
  r.errorControl = errorControl;
  r.imagePath = binaryPath;
  r.group = loadOrderGroup ? loadOrderGroup : "";
  // A new service starts stopped with its own type and every other status field zero.
  r.status = {type, SERVICE_STOPPED, 0, 0, 0, 0, 0};
  if (!sim::svc::Store(r) || !txn.Commit()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // No tag is assigned; *tagId is set to 0.
  if (tagId) *tagId = 0;
  obj->service = r.name;
  return Insert(obj);
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  std::shared_ptr<ScObject> obj = Lookup(handle);
  if (!obj) return Fail(ERROR_INVALID_HANDLE);
  // Calls that already looked the object up keep their shared_ptr copy; only the id stops
  // resolving.
  Handles().Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
  // A stopped service's row is deleted at once; any other is marked, and a second delete reports
  // ERROR_SERVICE_MARKED_FOR_DELETE.
  std::shared_ptr<ScObject> obj = ServiceHandle(service, DELETE);
  if (!obj) return FALSE;
  sim::CMachineTxn txn;
  Row r;
  if (!txn.Ok() || !sim::svc::LoadSettled(obj->service, &r)) return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
  if (r.markedForDelete) return Fail(ERROR_SERVICE_MARKED_FOR_DELETE);
  if (r.status.dwCurrentState == SERVICE_STOPPED) {
    sim::CMachineStmt st("DELETE FROM services WHERE name = ?1");
    sqlite3_bind_text(*st, 1, r.name.c_str(), -1, SQLITE_TRANSIENT);
    if (!st.Ok() || sqlite3_step(*st) != SQLITE_DONE) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    r.markedForDelete = true;  // goes when it stops
    if (!sim::svc::Store(r)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return txn.Commit() ? TRUE : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status) {
  std::shared_ptr<ScObject> obj = ServiceHandle(service, SERVICE_QUERY_STATUS);
  if (!obj) return FALSE;
  if (!status) return Fail(ERROR_INVALID_PARAMETER);
  if (Faulted("QueryServiceStatus", obj->service)) return FALSE;
  Row r;
  if (!sim::svc::LoadSettled(obj->service, &r)) return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
  *status = r.status;
  return TRUE;
}

BOOL StartServiceA(SC_HANDLE service, DWORD argc, LPCSTR* argv) {
  std::shared_ptr<ScObject> obj = ServiceHandle(service, SERVICE_START);
  if (!obj) return FALSE;
  if (Faulted("StartServiceA", obj->service)) return FALSE;
  // Made before the transaction; a state-only service never uses it.
  std::string token = NewToken();
  Row row;
  DWORD err = UpdateRow(
      obj->service,
      [&](Row& r) -> DWORD {
        if (r.markedForDelete) return ERROR_SERVICE_MARKED_FOR_DELETE;
        if (r.startType == SERVICE_DISABLED) return ERROR_SERVICE_DISABLED;
        if (sim::svc::DatabaseLocked()) return ERROR_SERVICE_DATABASE_LOCKED;
        if (r.status.dwCurrentState != SERVICE_STOPPED) return ERROR_SERVICE_ALREADY_RUNNING;
        r.status.dwWin32ExitCode = 0;
        r.status.dwServiceSpecificExitCode = 0;
        r.status.dwControlsAccepted = 0;
        if (r.program.empty()) {
          BeginPending(r, SERVICE_START_PENDING, SERVICE_RUNNING);
          // A running state-only service accepts only STOP; one still START_PENDING accepts
          // nothing.
          r.status.dwControlsAccepted = r.status.dwCurrentState == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
          return 0;
        }
        if (token.empty()) return ERROR_NOT_ENOUGH_MEMORY;
        r.status.dwCurrentState = SERVICE_START_PENDING;
        r.status.dwCheckPoint = 0;
        // A program service stays START_PENDING with this 2000 ms hint until its dispatcher
        // reports.
        r.status.dwWaitHint = 2000;
        r.token = token;
        r.pid = 0;
        r.pidStart.clear();
        r.startArgs.clear();
        // A null argv means no arguments whatever argc says; a null entry becomes an empty string.
        for (DWORD i = 0; i < argc && argv; ++i) r.startArgs.push_back(argv[i] ? argv[i] : "");
        return 0;
      },
      &row);
  if (err) return Fail(err);
  if (row.program.empty()) return TRUE;
  // Runs after the row is committed, so LaunchProgram's own row updates happen in later
  // transactions.
  return LaunchProgram(row, token);
}

BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status) {
  // The right is checked before any state, so an unknown control fails with
  // ERROR_INVALID_PARAMETER even on a stopped service.
  DWORD right = NeededRight(control);
  if (right == 0) return Fail(ERROR_INVALID_PARAMETER);
  std::shared_ptr<ScObject> obj = ServiceHandle(service, right);
  if (!obj) return FALSE;
  if (Faulted("ControlService", obj->service)) return FALSE;
  Row row;
  DWORD err = UpdateRow(
      obj->service,
      [&](Row& r) -> DWORD {
        DWORD state = r.status.dwCurrentState;
        if (state == SERVICE_STOPPED) return ERROR_SERVICE_NOT_ACTIVE;
        if (IsPending(state)) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        // A program service's row is left unchanged here; its process reports any new state itself
        // through SetServiceStatus.
        if (!r.program.empty()) return 0;  // the process decides
        if (control == SERVICE_CONTROL_INTERROGATE) return 0;
        if (control != SERVICE_CONTROL_STOP) return ERROR_INVALID_SERVICE_CONTROL;
        BeginPending(r, SERVICE_STOP_PENDING, SERVICE_STOPPED);
        r.status.dwControlsAccepted = 0;
        return 0;
      },
      &row);
  if (err) {
    // On a state error the caller still gets the current status; when the row is gone there is
    // none to give.
    if (status && err != ERROR_SERVICE_DOES_NOT_EXIST) *status = row.status;
    return Fail(err);
  }
  if (!row.program.empty()) {
    if (control != SERVICE_CONTROL_INTERROGATE) {
      // Example: SERVICE_CONTROL_PAUSE needs SERVICE_ACCEPT_PAUSE_CONTINUE, while a user-defined
      // control such as 200 maps to 0, needs no bit and always goes to the process; INTERROGATE
      // skips the check.
      DWORD acceptBit = control == SERVICE_CONTROL_STOP          ? SERVICE_ACCEPT_STOP
                        : control == SERVICE_CONTROL_PARAMCHANGE ? SERVICE_ACCEPT_PARAMCHANGE
                        : control < 128                          ? SERVICE_ACCEPT_PAUSE_CONTINUE
                                                                 : 0;
      if (acceptBit && !(row.status.dwControlsAccepted & acceptBit)) {
        if (status) *status = row.status;
        return Fail(ERROR_INVALID_SERVICE_CONTROL);
      }
    }
    DWORD result = SendControl(row, control);
    Row now;
    // Re-read after the handler answers, so the status returned is whatever the service reported
    // during the control.
    if (sim::svc::LoadSettled(obj->service, &now)) row = now;
    if (result) {
      if (status) *status = row.status;
      return Fail(result);
    }
  }
  if (status) *status = row.status;
  return TRUE;
}

BOOL ChangeServiceConfigA(SC_HANDLE service, DWORD type, DWORD startType, DWORD errorControl, LPCSTR binaryPath,
                          LPCSTR loadOrderGroup, LPDWORD tagId, LPCSTR dependencies, LPCSTR account, LPCSTR password,
                          LPCSTR displayName) {
  std::shared_ptr<ScObject> obj = ServiceHandle(service, SERVICE_CHANGE_CONFIG);
  if (!obj) return FALSE;
  // SERVICE_NO_CHANGE leaves a numeric field as it is, and a null string leaves a text field as it
  // is.
  if ((startType != SERVICE_NO_CHANGE && startType > SERVICE_DISABLED) ||
      (errorControl != SERVICE_NO_CHANGE && errorControl > SERVICE_ERROR_CRITICAL))
    return Fail(ERROR_INVALID_PARAMETER);
  if (Faulted("ChangeServiceConfigA", obj->service)) return FALSE;
  DWORD err = UpdateRow(obj->service, [&](Row& r) -> DWORD {
    if (r.markedForDelete) return ERROR_SERVICE_MARKED_FOR_DELETE;
    // A type change also updates the service type in the reported status.
    if (type != SERVICE_NO_CHANGE) r.type = r.status.dwServiceType = type;
    if (startType != SERVICE_NO_CHANGE) r.startType = startType;
    if (errorControl != SERVICE_NO_CHANGE) r.errorControl = errorControl;
    if (binaryPath) r.imagePath = binaryPath;
    if (loadOrderGroup) r.group = loadOrderGroup;
    if (displayName) r.displayName = displayName;
    return 0;
  });
  if (tagId) *tagId = 0;
  return err ? Fail(err) : TRUE;
}

// The lock is a single row with id 1 holding this process's counter value, pid and start time; the
// locked check and the insert share one transaction. The returned SC_LOCK is the counter value,
// which starts at 1.
SC_LOCK LockServiceDatabase(SC_HANDLE manager) {
  std::shared_ptr<ScObject> m = Lookup(manager);
  if (!m || !m->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!(m->access & SC_MANAGER_LOCK)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (Faulted("LockServiceDatabase", "")) return nullptr;
  sim::CMachineTxn txn;
  if (!txn.Ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (sim::svc::DatabaseLocked()) {
    SetLastError(ERROR_SERVICE_DATABASE_LOCKED);
    return nullptr;
  }
  static std::atomic<uint32_t> next{1};
  uint32_t id = next++;
  sim::CMachineStmt st("INSERT OR REPLACE INTO service_lock(id, lock_id, owner_pid, owner_start) VALUES(1,?1,?2,?3)");
  sqlite3_bind_int64(*st, 1, id);
  sqlite3_bind_int64(*st, 2, getpid());
  std::string start = sim::svc::ProcessStartTime(getpid());
  sqlite3_bind_text(*st, 3, start.c_str(), -1, SQLITE_TRANSIENT);
  if (!st.Ok() || sqlite3_step(*st) != SQLITE_DONE || !txn.Commit()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<SC_LOCK>(static_cast<uintptr_t>(id));
}

// Deletes the lock row only if both the lock id and this pid match; when nothing is deleted it
// fails with ERROR_INVALID_SERVICE_LOCK, and the transaction is not committed.
BOOL UnlockServiceDatabase(SC_LOCK lock) {
  uintptr_t id = reinterpret_cast<uintptr_t>(lock);
  sim::CMachineTxn txn;
  if (!txn.Ok()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  sim::CMachineStmt st("DELETE FROM service_lock WHERE id = 1 AND lock_id = ?1 AND owner_pid = ?2");
  sqlite3_bind_int64(*st, 1, static_cast<sqlite3_int64>(id));
  sqlite3_bind_int64(*st, 2, getpid());
  if (!st.Ok() || sqlite3_step(*st) != SQLITE_DONE) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (sqlite3_changes(sim::MachineDb()) == 0) return Fail(ERROR_INVALID_SERVICE_LOCK);
  return txn.Commit() ? TRUE : Fail(ERROR_NOT_ENOUGH_MEMORY);
}
