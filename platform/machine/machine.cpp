#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine_check.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace sim {
namespace {

const char kTableChanges[] = "machine_table_changes";

struct CFollowedTable {
  std::string table;
  int column;
  void (*inserted)(int64_t value);
};

struct State {
  std::recursive_mutex mutex;
  std::string root;  // empty: not resolved yet
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*> statements;
  int lockFd = -1;         // <root>/machine.lock, shared (or exclusive during init)
  bool exclusive = false;  // MachineLockExclusive holds it
  std::string lastError;
  // The change stamp (MachineChangeStamp): what it was computed from last time.
  uint64_t txnEnds = 0;      // commits and rollbacks of changes on this connection, and MachineNoteWrite
  int64_t changesAtEnd = 0;  // sqlite3_total_changes64 at the last of them
  uint64_t opens = 0;        // connections opened: a new database is a new view
  int64_t lastVersion = -1;
  uint64_t lastOwn = 0, lastOpens = 0, stamp = 1;
  int scopes = 0;            // open CMachineStampScopes (all on the thread holding the lock)
  bool scopeLooked = false;  // the outermost scope has read the data version
  // What changed the machine other than rows this connection changed (MachineOutsideStamp).
  int64_t expectVersion = -1;     // the pager's data version if only this connection committed since; -1: unknown
  uint64_t outside = 0;           // other processes' commits seen, unknown versions, rows a follower missed
  uint64_t countWrites = 0;       // this connection's row changes of machine_table_changes
  uint64_t schemaStatements = 0;  // prepared here: each counts as a change from outside
  std::set<sqlite3_stmt*> cachedSchemaOnes;  // those of them in `statements`
  std::vector<CFollowedTable> followed;
  // The watched tables' change counts (CTablesStamp), as read at one machine stamp.
  uint64_t undone = 0;                           // rollbacks of changes on this connection, and MachineNoteWrite
  uint64_t countsStamp = 0;                      // the machine stamp they were read at; 0: not read
  uint64_t countsOutside = 0, countsWrites = 0;  // OutsideStamp and countWrites then
  std::map<std::string, int64_t> counts;
  // The tables whose triggers are all there (a table made again after the open, or a
  // database changed by hand, may lack them), looked up again whenever the schema changed:
  // the counts' statement was prepared again then.
  bool watchedKnown = false;
  int countsReprepares = 0;
  std::map<std::string, int> watched;  // table -> how many of its three triggers exist
  // Damage met by a statement: who is told, and whether this connection told already.
  MachineDamageHandler damageHandler = nullptr;
  bool damageNamed = false;
};

State& MachineConnection() {
  static State* s = new State;  // lives until exit: threads may still touch it
  return *s;
}

// The pager's data version moves at every commit of this connection (one step) and whenever
// a read finds the database changed by another: a move this connection's commits do not
// explain is another process's commit.
void NoteVersion(State& s, int64_t version) {
  if (version < 0 || version != s.expectVersion) ++s.outside;
  s.expectVersion = version;
}

int64_t PagerVersion(sqlite3* db) {
  int version = 0;
  return sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK ? (int64_t)(unsigned)version
                                                                                            : -1;
}

// Rows changed since the last end of a transaction belong to the one ending now (every
// statement outside a transaction is one too, and read-only ends run no hook). A rollback
// may take a watched table's count back to a number this process already read other rows
// at: it counts as an undo, which moves every CTablesStamp.
void NoteTransactionEnd(sqlite3* db, bool rollback) {
  State& s = MachineConnection();
  int64_t changes = sqlite3_total_changes64(db);
  bool changedRows = changes != s.changesAtEnd;
  if (!rollback && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) {
    // The write's start may have found another process's commit; its own commit is one step.
    int64_t version = PagerVersion(db);
    NoteVersion(s, version);
    s.expectVersion = version >= 0 ? version + 1 : -1;
  }
  if (rollback) s.expectVersion = -1;
  if (!changedRows) return;
  s.changesAtEnd = changes;
  ++s.txnEnds;
  if (rollback) ++s.undone;
}

// Every row this connection changes, before it changes (also a trigger's, and one a failing
// statement then takes back: counted all the same).
void NoteOwnRowChange(void*, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64, sqlite3_int64) {
  State& s = MachineConnection();
  if (strcmp(schema, "main") != 0) return;
  if (strcmp(table, kTableChanges) == 0) ++s.countWrites;
  if (op != SQLITE_INSERT) return;
  for (const CFollowedTable& f : s.followed) {
    if (f.table != table) continue;
    sqlite3_value* value = nullptr;
    if (sqlite3_preupdate_new(db, f.column, &value) == SQLITE_OK && value)
      f.inserted(sqlite3_value_int64(value));
    else
      ++s.outside;  // a row its follower cannot be told of
  }
}

// A statement that may change the schema (a table made again without its triggers) changes
// nothing a row hook sees: it counts as a change from outside when it is prepared, and a
// cached one (CMachineStmt) again whenever it is taken.
int NoteSchemaStatement(void*, int action, const char* table, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // The schema written as rows (writable_schema) is a schema change too.
      if (table && (!strcmp(table, "sqlite_master") || !strcmp(table, "sqlite_schema")))
        ++MachineConnection().schemaStatements;
      break;
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_PRAGMA:  // settings and reads: no row of the database changes
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: break;
    default: ++MachineConnection().schemaStatements;
  }
  return SQLITE_OK;
}

// A statement's result code: the first damage this connection meets runs the whole check and
// tells the handler (under the machine lock). Every other result costs one comparison.
void NoteResult(State& s, int rc) {
  int primary = rc & 0xFF;
  if ((primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) || !s.damageHandler || s.damageNamed) return;
  s.damageNamed = true;
  std::string why;
  if (MachineCheckIntegrity(&why)) why = sqlite3_errstr(rc);
  s.damageHandler(why);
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

// This process's hold on the machine lock: exclusive when nobody else holds it (*alone: the
// files are still, and nobody can open them while this process looks at them), else shared,
// waiting while an init holds it exclusively. An init of this process already holds it.
bool TakeLock(State& s, bool* alone) {
  if (s.lockFd >= 0) {
    *alone = s.exclusive;
    return true;
  }
  int fd = open(LockPath(s.root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  *alone = flock(fd, LOCK_EX | LOCK_NB) == 0;
  while (!*alone && flock(fd, LOCK_SH) != 0) {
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

// Other processes holding any of the files open, from /proc. The links there are
// canonical paths, so the files are compared in that form too.
std::vector<int> HolderPids(const std::vector<std::string>& files) {
  std::vector<std::string> targets;
  for (const std::string& f : files) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(f, ec);
    targets.push_back(ec ? f : canonical.string());
  }
  std::vector<int> pids;
  std::error_code ec;
  std::string self = std::to_string(getpid());
  for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
    std::string pid = proc.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    std::error_code fdEc;
    for (const auto& fd : std::filesystem::directory_iterator(proc.path() / "fd", fdEc)) {
      std::error_code linkEc;
      std::string link = std::filesystem::read_symlink(fd.path(), linkEc).string();
      if (linkEc || std::find(targets.begin(), targets.end(), link) == targets.end()) continue;
      pids.push_back(atoi(pid.c_str()));
      break;
    }
  }
  return pids;
}

// Other processes holding <root>/machine.lock open: the programs that use the machine.
std::vector<int> LockHolderPids(const std::string& root) { return HolderPids({LockPath(root)}); }

// Any other process holding the database or its side files open, also one that never took
// the lock (an sqlite3 shell on machine.db).
std::vector<int> DatabaseHolderPids(const std::string& root) {
  std::string db = root + "/machine.db";
  return HolderPids({db, db + "-wal", db + "-shm", db + "-journal"});
}

// The processes as "pid N (name)".
std::string DescribePids(const std::vector<int>& pids) {
  std::string out;
  for (int pid : pids) {
    std::string name;
    FILE* f = fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r");
    if (f) {
      char buf[64] = {0};
      if (fgets(buf, sizeof buf, f)) name = buf;
      fclose(f);
      while (!name.empty() && name.back() == '\n') name.pop_back();
    }
    if (!out.empty()) out += ", ";
    out += "pid " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
  }
  return out;
}

// A relative $SIMHOST_ROOT is made absolute once, as --root is: the root is compared with
// the absolute paths /proc shows, and handed to the programs the machine starts.
std::string DefaultRoot() {
  const char* env = getenv("SIMHOST_ROOT");
  if (env && *env) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(env, ec);
    return ec ? std::string(env) : absolute.string();
  }
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/simhost";
}

void CloseDb(State& s) {
  for (auto& kv : s.statements) sqlite3_finalize(kv.second);
  s.statements.clear();
  s.cachedSchemaOnes.clear();
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

void CloseLocked() {
  State& s = MachineConnection();
  CloseDb(s);
  ReleaseLock(s);
}

}  // namespace

std::string MachineRoot() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.root.empty()) s.root = DefaultRoot();
  return s.root;
}

void SetMachineRoot(const std::string& root) {
  State& s = MachineConnection();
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

std::recursive_mutex& MachineLock() { return MachineConnection().mutex; }

bool MachineRegisterSchema(const char* ddl) {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  Schemas().push_back(ddl);
  if (s.db) {
    char* err = nullptr;
    sqlite3_exec(s.db, ddl, nullptr, nullptr, &err);
    sqlite3_free(err);
  }
  return true;
}

namespace {

bool Exec(sqlite3* db, const char* sql, std::string* failure) {
  char* err = nullptr;
  bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK;
  if (!ok) *failure = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  return ok;
}

// Opens the database, checks it before anything writes to it, sets it up and runs the
// schema. fresh: there is no database yet (or an empty file in a folder that never held a
// machine): it is made, marked complete unless this process's init marks it when seeded.
sqlite3* OpenChecked(State& s, const std::string& path, bool fresh, bool making, std::string* failure) {
  // Create the file 0600 before SQLite does, whatever the umask.
  mode_t old = umask(077);
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (fresh ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  umask(old);
  if (rc != SQLITE_OK) {
    *failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    return nullptr;
  }
  chmod(path.c_str(), 0600);
  sqlite3_busy_timeout(db, 10000);
  // Closing a connection refused here must not fold (or delete) the log it looked at.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  bool unmarked = false;
  bool sound = fresh ? machinecheck::MarkNewDatabase(db, !making, failure)
                     : (*failure = machinecheck::LookAtContent(db, !making, &unmarked)).empty();
  // A file that is not a database (or is damaged in its first pages) fails here too.
  sound = sound && Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", failure);
  if (sound && unmarked && !machinecheck::MarkNewDatabase(db, true, failure)) sound = false;
  for (size_t i = 0; sound && i < Schemas().size(); ++i) sound = Exec(db, Schemas()[i].c_str(), failure);
  if (!sound) {
    if (failure->empty()) *failure = "cannot set up the database";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // The end of a transaction that changed rows (a commit, or a rollback that undid rows
  // already counted as changed) moves the change stamp; one that changed nothing (a write of
  // what was already stored) leaves it. The hooks run under the machine lock.
  sqlite3_commit_hook(
      db, [](void* c) { return NoteTransactionEnd(static_cast<sqlite3*>(c), false), 0; }, db);
  sqlite3_rollback_hook(
      db, [](void* c) { NoteTransactionEnd(static_cast<sqlite3*>(c), true); }, db);
  sqlite3_preupdate_hook(db, NoteOwnRowChange, nullptr);
  sqlite3_set_authorizer(db, NoteSchemaStatement, nullptr);
  return db;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b;
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

sqlite3* MachineDb() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.db) return s.db;
  std::string root = MachineRoot();
  MakeDir0700(root);
  std::string path = root + "/machine.db";
  for (;;) {
    bool lockExisted = access(LockPath(root).c_str(), F_OK) == 0;
    bool alone = false;
    if (!TakeLock(s, &alone)) {
      s.lastError = std::string("cannot lock ") + LockPath(root) + ": " + strerror(errno);
      return nullptr;
    }
    bool making = s.exclusive;  // this process's init: it makes the machine and marks it once seeded
    machinecheck::Files files = machinecheck::LookAtFiles(root, alone, lockExisted);
    std::string failure = making ? "" : files.damage;
    sqlite3* db = nullptr;
    if (failure.empty())
      db =
          OpenChecked(s, path, files.dbMissing || (files.dbEmpty && (making || !files.holdsMachine)), making, &failure);
    if (!db) {
      s.lastError = failure;
      if (!making) ReleaseLock(s);
      return nullptr;
    }
    if (alone && !making) {
      // Others may come in now. The turn to a shared lock may let an init in first: then
      // the database opened is no longer the machine's, and the open starts again.
      struct stat opened;
      bool known = stat(path.c_str(), &opened) == 0;
      while (flock(s.lockFd, LOCK_SH) != 0 && errno == EINTR) {}
      if (!known || !SameFile(opened, path)) {
        sqlite3_close(db);
        ReleaseLock(s);
        continue;
      }
    }
    s.lastError.clear();
    s.db = db;
    s.changesAtEnd = sqlite3_total_changes64(db);
    s.expectVersion = -1;
    ++s.opens;
    s.watchedKnown = false;  // another database: its triggers are looked for afresh
    s.damageNamed = false;
    return db;
  }
}

namespace {
// The calling thread's CMachineRequestScope: how deep, and when it last looked for other
// processes' commits (never: a default time point).
struct RequestLook {
  int depth = 0;
  std::chrono::steady_clock::time_point at;
  bool looked = false;
};
thread_local RequestLook t_request;
constexpr std::chrono::microseconds kRequestLookFor(1000);

bool RequestLookedLately(std::chrono::steady_clock::time_point now) {
  return t_request.depth && t_request.looked && now - t_request.at < kRequestLookFor;
}

std::chrono::steady_clock::time_point RequestNow() {
  return t_request.depth ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
}

// Whether other processes' commits are to be looked for now (the data version read).
bool LookDue(const State& s, std::chrono::steady_clock::time_point now) {
  return (!s.scopes || !s.scopeLooked) && !RequestLookedLately(now);
}
}  // namespace

namespace {
// The stamp; `readJustNow`: a statement of this thread's just read the database, so the
// pager's version is as of that read.
uint64_t ChangeStamp(bool readJustNow) {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  sqlite3* db = MachineDb();
  if (!db) return ++s.stamp;  // no database: nothing read may be kept
  int64_t version = s.lastVersion;
  auto now = RequestNow();
  if (LookDue(s, now)) {
    version = -1;
    // The pager's data version moves whenever a read finds the database changed, by any
    // connection. After a read, or inside an open transaction (whose snapshot every read
    // sees), it is current; otherwise one statement takes a look.
    bool looked = readJustNow || sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE;
    if (!looked) {
      CMachineStmt st("PRAGMA data_version");
      looked = st.Ok() && sqlite3_step(*st) == SQLITE_ROW;
    }
    if (looked) version = PagerVersion(db);
    NoteVersion(s, version);
    s.scopeLooked = s.scopes > 0 && version >= 0;
    t_request.looked = t_request.depth && version >= 0;
    t_request.at = now;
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
}  // namespace

uint64_t MachineChangeStamp() { return ChangeStamp(false); }

uint64_t MachineChangeStampAfterRead() { return ChangeStamp(true); }

bool MachineStampLookDue() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return LookDue(s, RequestNow());
}

CMachineStampScope::CMachineStampScope() : m_lock(MachineLock()) {
  if (MachineConnection().scopes++ == 0) MachineConnection().scopeLooked = false;
}
CMachineStampScope::~CMachineStampScope() { --MachineConnection().scopes; }

CMachineRequestScope::CMachineRequestScope() {
  if (t_request.depth++ == 0) t_request.looked = false;
}
CMachineRequestScope::~CMachineRequestScope() { --t_request.depth; }

namespace {
// Each part only grows, so the sum moves whenever one does.
uint64_t OutsideStamp(const State& s) { return s.outside + s.schemaStatements + s.undone + s.opens; }
}  // namespace

uint64_t MachineOutsideStamp() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  MachineDb();
  return OutsideStamp(s);
}

void MachineFollowOwnInserts(const char* table, int column, void (*inserted)(int64_t value)) {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.followed.push_back({table, column, inserted});
}

// Both stamps are of the connection the next statement runs on: one still to be opened (a
// machine switched to) counts as opened now.
uint64_t MachineUndoStamp() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  MachineDb();
  return s.undone + s.opens;  // both only grow
}

void MachineNoteWrite() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  ++s.txnEnds;
  ++s.undone;
}

namespace {
const char kTableChangesDdl[] =
    "CREATE TABLE IF NOT EXISTS machine_table_changes(name TEXT PRIMARY KEY, changes INTEGER NOT NULL);";

// The watched tables' counts as of this machine stamp: one read for every CTablesStamp.
// False when they cannot be read (no database): nothing may be kept then.
bool CurrentTableCounts(State& s, uint64_t machineStamp) {
  if (s.countsStamp == machineStamp) return true;
  // The machine moved by rows this connection changed, none of them a count: the counts stand.
  if (s.countsStamp && s.countsOutside == OutsideStamp(s) && s.countsWrites == s.countWrites) {
    s.countsStamp = machineStamp;
    return true;
  }
  s.countsOutside = OutsideStamp(s);
  s.countsWrites = s.countWrites;
  s.counts.clear();
  s.countsStamp = 0;
  int reprepares = 0;
  {
    CMachineStmt st("SELECT name, changes FROM machine_table_changes");
    if (!st.Ok()) return false;
    int rc;
    while ((rc = sqlite3_step(*st)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(*st, 0);
      if (name) s.counts[reinterpret_cast<const char*>(name)] = sqlite3_column_int64(*st, 1);
    }
    if (rc != SQLITE_DONE) return false;
    // SQLite prepares a statement again when the schema changed (here or in another process).
    reprepares = sqlite3_stmt_status(*st, SQLITE_STMTSTATUS_REPREPARE, 0);
  }
  if (!s.watchedKnown || reprepares != s.countsReprepares) {
    s.watched.clear();
    CMachineStmt st("SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'machine_watch_%'");
    if (!st.Ok()) return false;
    int rc;
    while ((rc = sqlite3_step(*st)) == SQLITE_ROW)
      if (const unsigned char* table = sqlite3_column_text(*st, 0)) ++s.watched[reinterpret_cast<const char*>(table)];
    if (rc != SQLITE_DONE) return false;
    s.watchedKnown = true;
    s.countsReprepares = reprepares;
  }
  s.countsStamp = machineStamp;
  return true;
}
}  // namespace

bool MachineWatchTable(const char* table) {
  static const bool kCounts = MachineRegisterSchema(kTableChangesDdl);
  (void)kCounts;
  // Names are this program's own table names, never outside text.
  const char* const kEvents[] = {"INSERT", "UPDATE", "DELETE"};
  for (const char* event : kEvents) {
    std::string ddl = std::string("CREATE TRIGGER IF NOT EXISTS machine_watch_") + table + "_" + event + " AFTER " +
                      event + " ON " + table + " BEGIN INSERT INTO machine_table_changes(name, changes) VALUES('" +
                      table + "', 1) ON CONFLICT(name) DO UPDATE SET changes = changes + 1; END;";
    MachineRegisterSchema(ddl.c_str());
  }
  return true;
}

uint64_t CTablesStamp::Current() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  uint64_t machineStamp = MachineChangeStamp();
  if (machineStamp == m_machineStamp && m_stamp) return m_stamp;
  std::vector<int64_t> counts;
  if (CurrentTableCounts(s, machineStamp)) {
    counts.reserve(m_tables.size() + 2);
    for (const std::string& table : m_tables) {
      auto it = s.counts.find(table);
      counts.push_back(it == s.counts.end() ? 0 : it->second);
      // A table without its triggers changes uncounted: any change of the machine counts.
      auto w = s.watched.find(table);
      if (w == s.watched.end() || w->second < 3) counts.push_back(-(int64_t)machineStamp);
    }
    counts.push_back((int64_t)s.undone);
    counts.push_back((int64_t)s.opens);
    m_machineStamp = machineStamp;
  } else {
    m_machineStamp = 0;  // unread counts match nothing, not even the next unread ones
  }
  if (counts.empty() || counts != m_counts) ++m_stamp;
  m_counts = std::move(counts);
  return m_stamp;
}

void MachineClose() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  CloseLocked();
}

std::string MachineLastError() {
  State& s = MachineConnection();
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
  std::string result = rc == SQLITE_ROW ? MachineColumnText(st, 0) : sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (rc == SQLITE_ROW && result == "ok") return true;
  *message = result;
  return false;
}

void MachineSetDamageHandler(MachineDamageHandler handler) {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.damageHandler = handler;
}

std::string MachineDamagedLine(const std::string& why) {
  return "the machine database is damaged: " + why + " (simhost init --force makes a new machine)";
}

bool MachineLockExclusive(std::string* holders) {
  State& s = MachineConnection();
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
    *holders = DescribePids(LockHolderPids(root));
    if (holders->empty()) *holders = "another process";
    ReleaseLock(s);
    return false;
  }
  // A process that opened the database without the lock (an sqlite3 shell) would keep
  // writing into a file an init unlinks: it holds the machine as much as a program does.
  std::vector<int> outside = DatabaseHolderPids(root);
  if (!outside.empty()) {
    *holders = DescribePids(outside);
    ReleaseLock(s);
    return false;
  }
  s.exclusive = true;
  return true;
}

bool MachineMarkComplete() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.db && machinecheck::MarkComplete(s.db);
}

std::vector<int> MachineHolders() { return LockHolderPids(MachineRoot()); }

bool MachineExists() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  std::string root = MachineRoot(), db = root + "/machine.db";
  // An init holds the lock exclusively while it replaces the database: wait for it. A root
  // without a lock file has never been opened, so no init is under way in it.
  int fd = s.lockFd >= 0 ? -1 : open(LockPath(root).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0)
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
  bool exists = access(db.c_str(), F_OK) == 0 || access((db + "-wal").c_str(), F_OK) == 0;
  if (fd >= 0) close(fd);
  return exists;
}

void MachineUnlockExclusive() {
  State& s = MachineConnection();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.exclusive && s.lockFd >= 0) flock(s.lockFd, LOCK_SH);
  s.exclusive = false;
}

std::string MachineColumnText(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  return text ? reinterpret_cast<const char*>(text) : "";
}

bool MachineExec(const char* sql) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  sqlite3* db = MachineDb();
  if (!db) return false;
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  sqlite3_free(err);
  NoteResult(MachineConnection(), rc);
  return rc == SQLITE_OK;
}

CMachineTxn::CMachineTxn() : m_lock(MachineLock()), m_db(MachineDb()), m_ok(false) {
  if (!m_db) return;
  // With the lock held, an open transaction on the connection is this thread's own.
  m_nested = !sqlite3_get_autocommit(m_db);
  // BEGIN IMMEDIATE may meet another process's writer; the busy timeout waits for it.
  m_ok = sqlite3_exec(m_db, m_nested ? "SAVEPOINT machine_txn" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) ==
         SQLITE_OK;
  // Its start read the database: another process's commit found there is counted now, before
  // this transaction's own rows make the stamp move.
  if (m_ok && !m_nested) NoteVersion(MachineConnection(), PagerVersion(m_db));
}

CMachineTxn::~CMachineTxn() {
  if (m_ok && !m_done) Undo();
}

void CMachineTxn::Undo() {
  if (!m_nested) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  sqlite3_exec(m_db, "ROLLBACK TO machine_txn; RELEASE machine_txn", nullptr, nullptr, nullptr);
  MachineNoteWrite();  // a savepoint's rollback runs no rollback hook
}

bool CMachineTxn::Commit() {
  if (!m_ok || m_done) return false;
  m_done = true;
  int rc = sqlite3_exec(m_db, m_nested ? "RELEASE machine_txn" : "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  NoteResult(MachineConnection(), rc);
  Undo();
  return false;
}

// A read-only transaction's end runs neither the commit nor the rollback hook, so a read
// transaction never moves the change stamp.
CMachineReadTxn::CMachineReadTxn() : m_lock(MachineLock()) {
  sqlite3* db = MachineDb();
  if (!db || !sqlite3_get_autocommit(db)) return;
  CMachineStmt begin("BEGIN");
  m_begun = begin.Ok() && sqlite3_step(*begin) == SQLITE_DONE;
}

CMachineReadTxn::~CMachineReadTxn() {
  if (!m_begun) return;
  CMachineStmt commit("COMMIT");
  if (commit.Ok() && sqlite3_step(*commit) == SQLITE_DONE) return;
  sqlite3_exec(MachineDb(), "ROLLBACK", nullptr, nullptr, nullptr);  // a read-only one: nothing is undone
}

CMachineStmt::CMachineStmt(const char* sql) : m_stmt(nullptr) {
  State& s = MachineConnection();
  s.mutex.lock();  // held for the statement's life; released in the destructor
  sqlite3* db = MachineDb();
  if (!db) return;
  auto it = s.statements.find(sql);
  if (it != s.statements.end()) {
    m_stmt = it->second;
    if (!s.cachedSchemaOnes.empty() && s.cachedSchemaOnes.count(m_stmt)) ++s.schemaStatements;
    return;
  }
  uint64_t schemaStatements = s.schemaStatements;
  int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
  if (rc != SQLITE_OK) {
    m_stmt = nullptr;
    NoteResult(s, rc);
    return;
  }
  s.statements[sql] = m_stmt;
  if (s.schemaStatements != schemaStatements) s.cachedSchemaOnes.insert(m_stmt);
}

CMachineStmt::~CMachineStmt() {
  if (m_stmt) {
    int rc = sqlite3_reset(m_stmt);  // the last step's result
    sqlite3_clear_bindings(m_stmt);
    NoteResult(MachineConnection(), rc);
  }
  MachineConnection().mutex.unlock();
}

CScopedTestMachine::CScopedTestMachine() {
  std::error_code ec;
  std::string temp = std::filesystem::temp_directory_path(ec).string();  // $TMPDIR, else /tmp
  if (ec || temp.empty()) temp = "/tmp";
  std::string tmpl = temp + "/simhost-test-XXXXXX";
  char* dir = mkdtemp(&tmpl[0]);
  m_root = dir ? dir : temp + "/simhost-test";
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
