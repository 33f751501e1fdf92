#include "platform/machine/machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace sim {
namespace {

struct State {
  std::recursive_mutex mutex;
  std::string root;  // empty: not resolved yet
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*> statements;
};

State& S() {
  static State* s = new State;  // lives until exit: threads may still touch it
  return *s;
}

std::vector<std::string>& Schemas() {
  static auto* v = new std::vector<std::string>;
  return *v;
}

void MakeDir0700(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  chmod(path.c_str(), 0700);
}

std::string DefaultRoot() {
  const char* env = getenv("SIMHOST_ROOT");
  if (env && *env) return env;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/simhost";
}

void CloseLocked() {
  State& s = S();
  for (auto& kv : s.statements) sqlite3_finalize(kv.second);
  s.statements.clear();
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

}  // namespace

std::string MachineRoot() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.root.empty()) s.root = DefaultRoot();
  return s.root;
}

void SetMachineRoot(const std::string& root) {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  CloseLocked();
  s.root = root;
}

std::string MachineDbPath() { return MachineRoot() + "/machine.db"; }

std::string MachineSubdir(const char* name) {
  std::string path = MachineRoot() + "/" + name;
  MakeDir0700(path);
  return path;
}

std::recursive_mutex& MachineLock() { return S().mutex; }

bool MachineRegisterSchema(const char* ddl) {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  Schemas().push_back(ddl);
  if (s.db) {
    char* err = nullptr;
    sqlite3_exec(s.db, ddl, nullptr, nullptr, &err);
    sqlite3_free(err);
  }
  return true;
}

sqlite3* MachineDb() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.db) return s.db;
  std::string root = MachineRoot();
  MakeDir0700(root);
  std::string path = root + "/machine.db";
  // Create the file 0600 before SQLite does, whatever the umask.
  mode_t old = umask(077);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  umask(old);
  if (rc != SQLITE_OK) {
    if (db) sqlite3_close(db);
    return nullptr;
  }
  chmod(path.c_str(), 0600);
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
               nullptr, nullptr);
  for (const std::string& ddl : Schemas()) {
    char* err = nullptr;
    if (sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      fprintf(stderr, "machine: schema failed: %s\n", err ? err : "?");
    }
    sqlite3_free(err);
  }
  s.db = db;
  return db;
}

void MachineClose() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  CloseLocked();
}

bool MachineExec(const char* sql) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  sqlite3* db = MachineDb();
  if (!db) return false;
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

CMachineTxn::CMachineTxn() : m_lock(MachineLock()), m_db(MachineDb()), m_ok(false) {
  if (!m_db) return;
  // BEGIN IMMEDIATE may meet another process's writer; the busy timeout waits for it.
  m_ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

CMachineTxn::~CMachineTxn() {
  if (m_ok && !m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool CMachineTxn::Commit() {
  if (!m_ok || m_done) return false;
  m_done = true;
  if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

CMachineStmt::CMachineStmt(const char* sql) : m_stmt(nullptr) {
  State& s = S();
  s.mutex.lock();  // held for the statement's life; released in the destructor
  sqlite3* db = MachineDb();
  if (!db) return;
  auto it = s.statements.find(sql);
  if (it != s.statements.end()) {
    m_stmt = it->second;
    return;
  }
  if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
    m_stmt = nullptr;
    return;
  }
  s.statements[sql] = m_stmt;
}

CMachineStmt::~CMachineStmt() {
  if (m_stmt) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
  S().mutex.unlock();
}

CScopedTestMachine::CScopedTestMachine() {
  char tmpl[] = "/tmp/simhost-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  m_root = dir ? dir : "/tmp/simhost-test";
  m_previous = MachineRoot();
  SetMachineRoot(m_root);
  setenv("SIMHOST_ROOT", m_root.c_str(), 1);  // children started by the test use it too
}

CScopedTestMachine::~CScopedTestMachine() {
  SetMachineRoot(m_previous);
  setenv("SIMHOST_ROOT", m_previous.c_str(), 1);
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

}  // namespace sim
