// The simulated machine: its root folder and the one SQLite database that holds its state.
//
// Every process that runs on the machine (the utility, the services, simhost, tests)
// opens the same database, so they really share one registry, one service table and one
// adapter. The root is $SIMHOST_ROOT, else ~/.local/state/simhost; it is created 0700 and
// the database file 0600, because it holds every profile's secrets.
//
// Each facility declares its tables with MachineRegisterSchema() from a static
// initialiser; the schema runs once when the database is first opened in a process.
// Writes go through CMachineTxn: one IMMEDIATE transaction, so a process killed mid-write
// loses only the write in flight (WAL mode, synchronous=NORMAL).
#pragma once
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The machine root: --root / SetMachineRoot, else $SIMHOST_ROOT, else the default.
std::string MachineRoot();
// Points this process at another machine (tests, simhost --root). Closes an open database.
void SetMachineRoot(const std::string& root);
// The database file under the root.
std::string MachineDbPath();
// A folder under the root (created 0700 on demand), e.g. "run".
std::string MachineSubdir(const char* name);

// The process's connection, opened on first use; nullptr when the database cannot be opened.
// Access is serialised by MachineLock(): hold it (CMachineTxn does) around any statement.
sqlite3* MachineDb();
std::recursive_mutex& MachineLock();
// Closes the process's connection (tests switching machines; before exit in children).
void MachineClose();
// Why the last MachineDb() failed (SQLite's message), "" when it did not.
std::string MachineLastError();
// SQLite's quick integrity check of the open database; false with SQLite's message.
bool MachineCheckIntegrity(std::string* message);
// Damage inside the database (a page that is not what SQLite wrote) shows only where a
// statement reads it, and the whole check costs a read of every page. A program that names
// such damage registers a handler: the first statement of this process's connection that
// meets it (SQLITE_CORRUPT or SQLITE_NOTADB) runs the check, once, and the handler gets the
// check's message (or SQLite's for the statement, when the check finds nothing). nullptr
// removes it.
typedef void (*MachineDamageHandler)(const std::string& why);
void MachineSetDamageHandler(MachineDamageHandler handler);
// What every program says, on one line, of a machine it finds damaged, with the reason.
std::string MachineDamagedLine(const std::string& why);

// Every process holds a shared lock on <root>/machine.lock while its connection is open
// (taken in MachineDb, released in MachineClose or by the kernel at exit), so a process can
// tell whether anybody else uses the machine. MachineLockExclusive closes this process's
// connection and tries to turn its lock exclusive without waiting: false, with the holders'
// pids and program names in *holders, when another process has the machine open. While it is
// held, other processes opening the machine wait; MachineUnlockExclusive lets them in.
bool MachineLockExclusive(std::string* holders);
void MachineUnlockExclusive();
// The pids of the other processes that have the machine open (they hold its lock).
std::vector<int> MachineHolders();
// Whether the root holds a machine (its database, or a log without it), once an init under
// way in it has finished.
bool MachineExists();

// A machine is refused as damaged (MachineDb fails with "...") when its database is empty,
// its log's header is unsound, or its content lacks the mark every made machine holds (see
// machine_check.h): nothing writes to it then. A database this process creates while it holds
// the machine exclusively (an init) is complete only once MachineMarkComplete() wrote the mark,
// the init's last write: until then other processes refuse it.
bool MachineMarkComplete();

// Adds DDL to run once per process on open ("CREATE TABLE IF NOT EXISTS ...").
// Returns true so it can initialise a static.
bool MachineRegisterSchema(const char* ddl);

// Runs SQL without results; false (and a message on stderr in debug) on failure.
bool MachineExec(const char* sql);

// A result column of the current row as text; empty for NULL.
std::string MachineColumnText(sqlite3_stmt* st, int col);

// One write transaction (BEGIN IMMEDIATE). Rolls back unless Commit() succeeded. Begun
// while this thread already has a transaction open (a registry write's, or an outer one
// that a test or the fuzz build rolls back), it is a savepoint of that transaction.
class CMachineTxn {
 public:
  CMachineTxn();
  ~CMachineTxn();
  bool Ok() const { return m_ok; }
  sqlite3* Db() const { return m_db; }
  bool Commit();

  CMachineTxn(const CMachineTxn&) = delete;
  CMachineTxn& operator=(const CMachineTxn&) = delete;

 private:
  void Undo();

  std::unique_lock<std::recursive_mutex> m_lock;
  sqlite3* m_db;
  bool m_ok;
  bool m_done = false;
  bool m_nested = false;
};

// Several reads as one read transaction: they share one snapshot and one taking of the read
// lock, instead of one each. Begun (deferred) only when the connection has no transaction
// open; ended at scope exit. Only reads may run inside it.
class CMachineReadTxn {
 public:
  CMachineReadTxn();
  ~CMachineReadTxn();

  CMachineReadTxn(const CMachineReadTxn&) = delete;
  CMachineReadTxn& operator=(const CMachineReadTxn&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_begun = false;
};

// A prepared statement cached per SQL text on the process connection; reset on scope exit.
class CMachineStmt {
 public:
  explicit CMachineStmt(const char* sql);
  ~CMachineStmt();
  sqlite3_stmt* operator*() const { return m_stmt; }
  sqlite3_stmt* Get() const { return m_stmt; }
  bool Ok() const { return m_stmt != nullptr; }

  CMachineStmt(const CMachineStmt&) = delete;
  CMachineStmt& operator=(const CMachineStmt&) = delete;

 private:
  sqlite3_stmt* m_stmt;
};

// A private machine for the scope of a test: a fresh root in the system temp folder
// ($TMPDIR, else /tmp), removed afterwards.
class CScopedTestMachine {
 public:
  CScopedTestMachine();
  ~CScopedTestMachine();
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
  std::string m_previous;
};

}  // namespace sim
