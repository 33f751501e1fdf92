#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  int lockFd = -1;         // <root>/machine.lock, shared (or exclusive during init)
  bool exclusive = false;  // MachineLockExclusive holds it
  std::string lastError;
  // The change stamp (MachineChangeStamp): what it was computed from last time.
  uint64_t txnEnds = 0;  // commits and rollbacks on this connection, and MachineNoteWrite
  uint64_t opens = 0;    // connections opened: a new database is a new view
  int64_t lastVersion = -1;
  uint64_t lastOwn = 0, lastOpens = 0, stamp = 1;
  int scopes = 0;            // open CMachineStampScopes (all on the thread holding the lock)
  bool scopeLooked = false;  // the outermost scope has read data_version
};

State& S() {
  static State* s = new State;  // lives until exit: threads may still touch it
  return *s;
}

std::vector<std::string>& Schemas() {
  static auto* v = new std::vector<std::string>;
  return *v;
}

// Creates the folder 0700 when it is missing; an existing folder keeps its mode (a root of
// --root ~ must never lock the home folder).
void MakeDir0700(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (mkdir(path.c_str(), 0700) == 0) chmod(path.c_str(), 0700);
}

std::string LockPath(const std::string& root) { return root + "/machine.lock"; }

// The shared lock every connection holds; blocks while an init holds it exclusively.
bool TakeSharedLock(State& s) {
  if (s.lockFd >= 0) return true;
  int fd = open(LockPath(s.root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  while (flock(fd, LOCK_SH) != 0) {
    if (errno != EINTR) {
      close(fd);
      return false;
    }
  }
  s.lockFd = fd;
  return true;
}

void ReleaseLock(State& s) {
  if (s.lockFd >= 0) close(s.lockFd);
  s.lockFd = -1;
  s.exclusive = false;
}

// Other processes holding <root>/machine.lock open, as "pid N (name)", from /proc.
std::string LockHolders(const std::string& root) {
  std::string target = LockPath(root), out;
  std::error_code ec;
  std::string self = std::to_string(getpid());
  for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
    std::string pid = proc.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    std::error_code fdEc;
    for (const auto& fd : std::filesystem::directory_iterator(proc.path() / "fd", fdEc)) {
      std::error_code linkEc;
      if (std::filesystem::read_symlink(fd.path(), linkEc).string() != target) continue;
      std::string name;
      FILE* f = fopen((proc.path() / "comm").c_str(), "r");
      if (f) {
        char buf[64] = {0};
        if (fgets(buf, sizeof buf, f)) name = buf;
        fclose(f);
        while (!name.empty() && name.back() == '\n') name.pop_back();
      }
      if (!out.empty()) out += ", ";
      out += "pid " + pid + (name.empty() ? "" : " (" + name + ")");
      break;
    }
  }
  return out;
}

std::string DefaultRoot() {
  const char* env = getenv("SIMHOST_ROOT");
  if (env && *env) return env;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/simhost";
}

void CloseDb(State& s) {
  for (auto& kv : s.statements) sqlite3_finalize(kv.second);
  s.statements.clear();
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

void CloseLocked() {
  State& s = S();
  CloseDb(s);
  ReleaseLock(s);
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
  if (!TakeSharedLock(s)) {
    s.lastError = std::string("cannot lock ") + LockPath(root) + ": " + strerror(errno);
    return nullptr;
  }
  std::string path = root + "/machine.db";
  // Create the file 0600 before SQLite does, whatever the umask.
  mode_t old = umask(077);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  umask(old);
  if (rc != SQLITE_OK) {
    s.lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    return nullptr;
  }
  chmod(path.c_str(), 0600);
  sqlite3_busy_timeout(db, 10000);
  // Every end of a transaction (a commit, or a rollback that undid rows already counted as
  // changed) moves the change stamp; the hooks run under the machine lock.
  sqlite3_commit_hook(
      db, [](void*) { return ++S().txnEnds, 0; }, nullptr);
  sqlite3_rollback_hook(
      db, [](void*) { ++S().txnEnds; }, nullptr);
  // A file that is not a database (or is damaged in its first pages) fails here: the
  // connection is refused, so nobody reads an empty machine from it or writes into it.
  std::string failure;
  char* err = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr, nullptr,
                   &err) != SQLITE_OK)
    failure = err ? err : "cannot set up the database";
  sqlite3_free(err);
  for (size_t i = 0; failure.empty() && i < Schemas().size(); ++i) {
    err = nullptr;
    if (sqlite3_exec(db, Schemas()[i].c_str(), nullptr, nullptr, &err) != SQLITE_OK)
      failure = err ? err : "schema failed";
    sqlite3_free(err);
  }
  if (!failure.empty()) {
    s.lastError = failure;
    sqlite3_close(db);
    return nullptr;
  }
  s.lastError.clear();
  s.db = db;
  ++s.opens;
  return db;
}

uint64_t MachineChangeStamp() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  sqlite3* db = MachineDb();
  if (!db) return ++s.stamp;  // no database: nothing read may be kept
  int64_t version = s.lastVersion;
  if (!s.scopes || !s.scopeLooked) {
    version = -1;
    CMachineStmt st("PRAGMA data_version");
    if (st.Ok() && sqlite3_step(*st) == SQLITE_ROW) version = sqlite3_column_int64(*st, 0);
    s.scopeLooked = s.scopes > 0 && version >= 0;
  }
  uint64_t own = (uint64_t)sqlite3_total_changes64(db) + s.txnEnds;
  if (version < 0 || version != s.lastVersion || own != s.lastOwn || s.opens != s.lastOpens) {
    s.lastVersion = version;
    s.lastOwn = own;
    s.lastOpens = s.opens;
    ++s.stamp;
  }
  return s.stamp;
}

CMachineStampScope::CMachineStampScope() : m_lock(MachineLock()) {
  if (S().scopes++ == 0) S().scopeLooked = false;
}
CMachineStampScope::~CMachineStampScope() { --S().scopes; }

void MachineNoteWrite() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  ++s.txnEnds;
}

void MachineClose() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  CloseLocked();
}

std::string MachineLastError() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.lastError;
}

bool MachineCheckIntegrity(std::string* message) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  sqlite3* db = MachineDb();
  if (!db) {
    *message = MachineLastError();
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) != SQLITE_OK) {
    *message = sqlite3_errmsg(db);
    return false;
  }
  int rc = sqlite3_step(st);
  std::string result = rc == SQLITE_ROW ? (const char*)sqlite3_column_text(st, 0) : sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (rc == SQLITE_ROW && result == "ok") return true;
  *message = result;
  return false;
}

bool MachineLockExclusive(std::string* holders) {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  CloseDb(s);
  std::string root = MachineRoot();
  if (s.lockFd < 0) {
    MakeDir0700(root);
    s.lockFd = open(LockPath(root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (s.lockFd < 0) {
      *holders = std::string("cannot open ") + LockPath(root) + ": " + strerror(errno);
      return false;
    }
  }
  // flock converts this process's shared lock in place; it fails while anyone else shares it.
  if (flock(s.lockFd, LOCK_EX | LOCK_NB) != 0) {
    *holders = LockHolders(root);
    if (holders->empty()) *holders = "another process";
    ReleaseLock(s);
    return false;
  }
  s.exclusive = true;
  return true;
}

void MachineUnlockExclusive() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.exclusive && s.lockFd >= 0) flock(s.lockFd, LOCK_SH);
  s.exclusive = false;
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
