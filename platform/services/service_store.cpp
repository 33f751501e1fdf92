// The services table and its settling rules (see service_table.h).
//
// Nothing runs in the background: a state-only service's pending time is compared with
// the machine clock whenever the row is read, and a program service whose process has
// gone is stopped then. That keeps every process's view the same without a daemon.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "platform/services/service_internal.h"

namespace sim {

const char kServiceNameEnv[] = "SIMHOST_SERVICE";
const char kServiceTokenEnv[] = "SIMHOST_SERVICE_TOKEN";

namespace svc {

const char kControlTopic[] = "service-control";
const char kReplyTopic[] = "service-reply";
const char kConnectedTopic[] = "service-connected";
const char kStatusTopic[] = "service-status";

namespace {

constexpr int kStatusLogKept = 1000;  // statuses kept per service
constexpr size_t kRowsKept = 64;      // service rows kept between changes of the table

const bool kSchema = MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS services("
    " name TEXT PRIMARY KEY COLLATE NOCASE, display_name TEXT NOT NULL, type INTEGER NOT NULL,"
    " start_type INTEGER NOT NULL, error_control INTEGER NOT NULL, image_path TEXT NOT NULL,"
    " load_group TEXT NOT NULL, program TEXT NOT NULL, state INTEGER NOT NULL, controls INTEGER NOT NULL,"
    " exit_code INTEGER NOT NULL, specific_exit INTEGER NOT NULL, checkpoint INTEGER NOT NULL,"
    " wait_hint INTEGER NOT NULL, pending_ms INTEGER NOT NULL, pending_since INTEGER NOT NULL,"
    " pending_until INTEGER NOT NULL, pid INTEGER NOT NULL, pid_start TEXT NOT NULL, token TEXT NOT NULL,"
    " start_args TEXT NOT NULL, deleted INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS service_status_log("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL COLLATE NOCASE, type INTEGER, state INTEGER,"
    " controls INTEGER, exit_code INTEGER, specific_exit INTEGER, checkpoint INTEGER, wait_hint INTEGER);"
    "CREATE TABLE IF NOT EXISTS service_lock(id INTEGER PRIMARY KEY CHECK(id = 1), lock_id INTEGER NOT NULL,"
    " owner_pid INTEGER NOT NULL, owner_start TEXT NOT NULL);");

const char kColumns[] =
    "name, display_name, type, start_type, error_control, image_path, load_group, program, state, controls,"
    " exit_code, specific_exit, checkpoint, wait_hint, pending_ms, pending_since, pending_until, pid,"
    " pid_start, token, start_args, deleted";

DWORD ColU(sqlite3_stmt* st, int i) { return static_cast<DWORD>(sqlite3_column_int64(st, i)); }

Row ReadRow(sqlite3_stmt* st) {
  Row r;
  r.name = MachineColumnText(st, 0);
  r.displayName = MachineColumnText(st, 1);
  r.type = ColU(st, 2);
  r.startType = ColU(st, 3);
  r.errorControl = ColU(st, 4);
  r.imagePath = MachineColumnText(st, 5);
  r.group = MachineColumnText(st, 6);
  r.program = MachineColumnText(st, 7);
  r.status.dwServiceType = r.type;
  r.status.dwCurrentState = ColU(st, 8);
  r.status.dwControlsAccepted = ColU(st, 9);
  r.status.dwWin32ExitCode = ColU(st, 10);
  r.status.dwServiceSpecificExitCode = ColU(st, 11);
  r.status.dwCheckPoint = ColU(st, 12);
  r.status.dwWaitHint = ColU(st, 13);
  r.pendingMs = ColU(st, 14);
  r.pendingSince = static_cast<uint64_t>(sqlite3_column_int64(st, 15));
  r.pendingUntil = static_cast<uint64_t>(sqlite3_column_int64(st, 16));
  r.pid = static_cast<pid_t>(sqlite3_column_int64(st, 17));
  r.pidStart = MachineColumnText(st, 18);
  r.token = MachineColumnText(st, 19);
  std::string args = MachineColumnText(st, 20);
  r.startArgs = args.empty() ? std::vector<std::string>() : Split({args.begin(), args.end()});
  r.markedForDelete = sqlite3_column_int(st, 21) != 0;
  return r;
}

const bool kWatched = MachineWatchTable("services");

// A service's row as stored, or none.
struct StoredRow {
  bool found = false;
  Row row;
};

// The row as the table holds it now. A poll asks for the same services every second, and
// a write elsewhere on the machine (a registry value) leaves their rows as they were: they
// are kept, missing ones too, until the table changes. Call under MachineLock().
bool LoadRaw(const std::string& name, Row* row) {
  static auto* rows = new CStampedMap<std::string, StoredRow>(kRowsKept, {"services"});
  std::string key = name;
  for (char& c : key)  // as the table's NOCASE compares names: ASCII letters only
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  std::map<std::string, StoredRow>& kept = rows->Current();
  auto it = kept.find(key);
  if (it == kept.end()) {
    std::string sql = std::string("SELECT ") + kColumns + " FROM services WHERE name = ?1";
    CMachineStmt st(sql.c_str());
    if (!st.Ok()) return false;
    sqlite3_bind_text(*st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    StoredRow read;
    int rc = sqlite3_step(*st);
    if (rc == SQLITE_ROW) {
      read.found = true;
      read.row = ReadRow(*st);
    } else if (rc != SQLITE_DONE) {
      return false;  // a fault is no answer to keep
    }
    it = kept.emplace(key, std::move(read)).first;
  }
  if (!it->second.found) return false;
  *row = it->second.row;
  return true;
}

// Applies what time and process deaths decided since the row was written.
bool Settle(Row* r) {
  bool changed = false;
  DWORD& state = r->status.dwCurrentState;
  if (r->program.empty()) {
    bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    if (pending) {
      uint64_t now = GetTickCount64();
      if (now >= r->pendingUntil) {
        state = state == SERVICE_START_PENDING ? SERVICE_RUNNING : SERVICE_STOPPED;
        r->status.dwCheckPoint = 0;
        r->status.dwWaitHint = 0;
        r->pendingUntil = 0;
        changed = true;
      } else {
        // The check point moves once a second, so a caller polling by it sees progress.
        DWORD cp = static_cast<DWORD>((now - r->pendingSince) / 1000) + 1;
        if (cp != r->status.dwCheckPoint) {
          r->status.dwCheckPoint = cp;
          changed = true;
        }
      }
    }
  } else if (r->pid != 0 && !ProcessAlive(r->pid, r->pidStart)) {
    if (state != SERVICE_STOPPED) {
      state = SERVICE_STOPPED;
      r->status.dwWin32ExitCode = ERROR_PROCESS_ABORTED;
      r->status.dwControlsAccepted = 0;
      r->status.dwCheckPoint = 0;
      r->status.dwWaitHint = 0;
    }
    r->pid = 0;
    r->token.clear();
    changed = true;
  }
  return changed;
}

}  // namespace

uint64_t PendingEnd(uint64_t since, DWORD pendingMs) {
  return pendingMs == kServicePendingForever ? UINT64_MAX : since + pendingMs;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back('\n');
    out += fields[i];
  }
  return out;
}

std::vector<std::string> Split(const std::vector<unsigned char>& data) {
  std::vector<std::string> out(1);
  for (unsigned char c : data) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back().push_back(static_cast<char>(c));
  }
  return out;
}

std::string ProcessStartTime(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');  // the command name may hold spaces and parentheses
  if (close == std::string::npos) return "";
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  char stateChar = 0;
  rest >> stateChar;
  if (stateChar == 'Z' || stateChar == 'X') return "";
  // Field 22 (start time) is the 20th after the state.
  for (int i = 0; i < 19 && rest >> field; ++i) {}
  return field;
}

bool ProcessAlive(pid_t pid, const std::string& startTime) {
  if (pid <= 0) return false;
  int status = 0;
  waitpid(pid, &status, WNOHANG);  // reaps our own children; harmless for others
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::string now = ProcessStartTime(pid);
  return !now.empty() && (startTime.empty() || now == startTime);
}

bool LoadSettled(const std::string& name, Row* row) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  if (!LoadRaw(name, row)) return false;
  bool changed = Settle(row);
  if (row->markedForDelete && row->status.dwCurrentState == SERVICE_STOPPED) {
    CMachineStmt st("DELETE FROM services WHERE name = ?1");
    if (st.Ok()) {
      sqlite3_bind_text(*st, 1, row->name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(*st);
    }
    return false;
  }
  if (changed) Store(*row);
  return true;
}

bool Store(const Row& r) {
  CMachineStmt st(
      "INSERT OR REPLACE INTO services(name, display_name, type, start_type, error_control, image_path,"
      " load_group, program, state, controls, exit_code, specific_exit, checkpoint, wait_hint, pending_ms,"
      " pending_since, pending_until, pid, pid_start, token, start_args, deleted)"
      " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22)");
  if (!st.Ok()) return false;
  const std::string* texts[] = {&r.name, &r.displayName, nullptr, nullptr, nullptr, &r.imagePath, &r.group, &r.program};
  for (int i = 0; i < 8; ++i)
    if (texts[i]) sqlite3_bind_text(*st, i + 1, texts[i]->c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(*st, 3, r.type);
  sqlite3_bind_int64(*st, 4, r.startType);
  sqlite3_bind_int64(*st, 5, r.errorControl);
  const SERVICE_STATUS& s = r.status;
  DWORD numbers[] = {s.dwCurrentState, s.dwControlsAccepted, s.dwWin32ExitCode, s.dwServiceSpecificExitCode,
                     s.dwCheckPoint,   s.dwWaitHint,         r.pendingMs};
  for (int i = 0; i < 7; ++i) sqlite3_bind_int64(*st, 9 + i, numbers[i]);
  sqlite3_bind_int64(*st, 16, static_cast<sqlite3_int64>(r.pendingSince));
  sqlite3_bind_int64(*st, 17, static_cast<sqlite3_int64>(r.pendingUntil));
  sqlite3_bind_int64(*st, 18, r.pid);
  sqlite3_bind_text(*st, 19, r.pidStart.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(*st, 20, r.token.c_str(), -1, SQLITE_TRANSIENT);
  std::string args = Join(r.startArgs);
  sqlite3_bind_text(*st, 21, args.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(*st, 22, r.markedForDelete ? 1 : 0);
  return sqlite3_step(*st) == SQLITE_DONE;
}

void LogStatus(const std::string& name, const SERVICE_STATUS& s) {
  CMachineStmt st(
      "INSERT INTO service_status_log(name, type, state, controls, exit_code, specific_exit, checkpoint,"
      " wait_hint) VALUES(?1,?2,?3,?4,?5,?6,?7,?8)");
  if (!st.Ok()) return;
  sqlite3_bind_text(*st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  DWORD v[] = {s.dwServiceType, s.dwCurrentState, s.dwControlsAccepted, s.dwWin32ExitCode, s.dwServiceSpecificExitCode,
               s.dwCheckPoint,  s.dwWaitHint};
  for (int i = 0; i < 7; ++i) sqlite3_bind_int64(*st, 2 + i, v[i]);
  sqlite3_step(*st);
  // Keep the recent history only: a service restarted for years must not fill the disk.
  CMachineStmt trim(
      "DELETE FROM service_status_log WHERE name = ?1 AND seq <= (SELECT MAX(seq) FROM service_status_log"
      " WHERE name = ?1) - ?2");
  if (!trim.Ok()) return;
  sqlite3_bind_text(*trim, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(*trim, 2, kStatusLogKept);
  sqlite3_step(*trim);
}

bool DatabaseLocked() {
  CMachineStmt st("SELECT owner_pid, owner_start FROM service_lock WHERE id = 1");
  if (!st.Ok() || sqlite3_step(*st) != SQLITE_ROW) return false;
  pid_t pid = static_cast<pid_t>(sqlite3_column_int64(*st, 0));
  std::string start = MachineColumnText(*st, 1);
  return ProcessAlive(pid, start);  // a lock whose owner died is no lock
}

}  // namespace svc

std::vector<ServiceRecord> ServiceList() {
  std::vector<std::string> names;
  {
    CMachineStmt st("SELECT name FROM services ORDER BY name COLLATE NOCASE");
    if (!st.Ok()) return {};
    while (sqlite3_step(*st) == SQLITE_ROW) names.push_back(MachineColumnText(*st, 0));
  }
  std::vector<ServiceRecord> out;
  for (const std::string& n : names) {
    svc::Row r;
    if (svc::LoadSettled(n, &r)) out.push_back(r);
  }
  return out;
}

bool ServiceGet(const std::string& name, ServiceRecord* out) {
  svc::Row r;
  if (!svc::LoadSettled(name, &r)) return false;
  if (out) *out = r;
  return true;
}

bool ServicePut(const ServiceRecord& record) {
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  svc::Row r;
  svc::LoadSettled(record.name, &r);  // keeps the runtime fields of an existing row
  static_cast<ServiceRecord&>(r) = record;
  r.status.dwServiceType = record.type;
  DWORD state = r.status.dwCurrentState;
  if (state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING) {
    r.pendingSince = GetTickCount64();
    r.pendingUntil = svc::PendingEnd(r.pendingSince, r.pendingMs);
  }
  return svc::Store(r) && txn.Commit();
}

bool ServiceSetProgram(const std::string& name, const std::string& program) {
  CMachineTxn txn;
  svc::Row r;
  if (!txn.Ok() || !svc::LoadSettled(name, &r)) return false;
  r.program = program;
  return svc::Store(r) && txn.Commit();
}

bool ServiceSetPendingTime(const std::string& name, DWORD pendingMs) {
  CMachineTxn txn;
  svc::Row r;
  if (!txn.Ok() || !svc::LoadSettled(name, &r)) return false;
  r.pendingMs = pendingMs;
  r.pendingUntil = svc::PendingEnd(r.pendingSince, pendingMs);
  return svc::Store(r) && txn.Commit();
}

bool ServiceIsRunning(const std::string& name) {
  ServiceRecord r;
  return ServiceGet(name, &r) && r.status.dwCurrentState == SERVICE_RUNNING;
}

std::vector<SERVICE_STATUS> ServiceStatusLog(const std::string& name) {
  std::vector<SERVICE_STATUS> out;
  CMachineStmt st(
      "SELECT type, state, controls, exit_code, specific_exit, checkpoint, wait_hint FROM service_status_log"
      " WHERE name = ?1 ORDER BY seq");
  if (!st.Ok()) return out;
  sqlite3_bind_text(*st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(*st) == SQLITE_ROW) {
    SERVICE_STATUS s;
    s.dwServiceType = svc::ColU(*st, 0);
    s.dwCurrentState = svc::ColU(*st, 1);
    s.dwControlsAccepted = svc::ColU(*st, 2);
    s.dwWin32ExitCode = svc::ColU(*st, 3);
    s.dwServiceSpecificExitCode = svc::ColU(*st, 4);
    s.dwCheckPoint = svc::ColU(*st, 5);
    s.dwWaitHint = svc::ColU(*st, 6);
    out.push_back(s);
  }
  return out;
}

namespace {
struct Name {
  DWORD value;
  const char* name;
};
const Name kStates[] = {{SERVICE_STOPPED, "STOPPED"},
                        {SERVICE_START_PENDING, "START_PENDING"},
                        {SERVICE_STOP_PENDING, "STOP_PENDING"},
                        {SERVICE_RUNNING, "RUNNING"},
                        {SERVICE_CONTINUE_PENDING, "CONTINUE_PENDING"},
                        {SERVICE_PAUSE_PENDING, "PAUSE_PENDING"},
                        {SERVICE_PAUSED, "PAUSED"}};
const Name kStartTypes[] = {{SERVICE_BOOT_START, "BOOT_START"},
                            {SERVICE_SYSTEM_START, "SYSTEM_START"},
                            {SERVICE_AUTO_START, "AUTO_START"},
                            {SERVICE_DEMAND_START, "DEMAND_START"},
                            {SERVICE_DISABLED, "DISABLED"}};
template <size_t N>
const char* Lookup(const Name (&table)[N], DWORD v) {
  for (const Name& n : table)
    if (n.value == v) return n.name;
  return "UNKNOWN";
}
}  // namespace

std::string ServiceOfProcess(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string prefix = std::string(kServiceNameEnv) + "=";
  for (std::string entry; std::getline(f, entry, '\0');)
    if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
  return "";
}

bool ProcessRunning(int pid) { return pid > 0 && !svc::ProcessStartTime(pid).empty(); }

const char* ServiceStateName(DWORD state) { return Lookup(kStates, state); }
const char* ServiceStartTypeName(DWORD startType) { return Lookup(kStartTypes, startType); }

}  // namespace sim
