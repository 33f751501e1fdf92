#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/change_stamp.h"
#include "platform/machine/damage_page.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/machine.h"
#include "tests/support/wait.h"

namespace {
bool g_schema = sim::MachineRegisterSchema("CREATE TABLE IF NOT EXISTS probe(k TEXT PRIMARY KEY, v INTEGER);");
bool g_watched = sim::MachineWatchTable("probe");
bool g_elsewhere = sim::MachineRegisterSchema("CREATE TABLE IF NOT EXISTS elsewhere(k TEXT PRIMARY KEY, v INTEGER);");

uint64_t ProbeStamp(sim::CTablesStamp& tables) {
  std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
  return tables.Current();
}

}  // namespace

TEST(Machine, PrivateRootHasOwnerOnlyPermissions) {
  sim::CScopedTestMachine machine;
  ASSERT_NE(sim::MachineDb(), nullptr);
  struct stat st;
  ASSERT_EQ(stat(machine.Root().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(sim::MachineDbPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Rows read from the machine may hold NULL where a text is expected; the reader gives an
// empty text for it rather than a null pointer.
TEST(Machine, ColumnTextIsEmptyForNull) {
  sim::CScopedTestMachine machine;
  sim::CMachineStmt st("SELECT 'adapter', NULL, 42");
  ASSERT_TRUE(st.Ok());
  ASSERT_EQ(sqlite3_step(*st), SQLITE_ROW);
  EXPECT_EQ(sim::MachineColumnText(*st, 0), "adapter");
  EXPECT_EQ(sim::MachineColumnText(*st, 1), "");
  EXPECT_EQ(sim::MachineColumnText(*st, 2), "42");
}

TEST(Machine, TransactionCommitsOrRollsBack) {
  sim::CScopedTestMachine machine;
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    sqlite3_exec(txn.Db(), "INSERT INTO probe VALUES('a', 1)", nullptr, nullptr, nullptr);
    ASSERT_TRUE(txn.Commit());
  }
  {
    sim::CMachineTxn txn;
    sqlite3_exec(txn.Db(), "INSERT INTO probe VALUES('b', 2)", nullptr, nullptr, nullptr);
  }  // no commit
  sim::CMachineStmt count("SELECT COUNT(*) FROM probe");
  ASSERT_TRUE(count.Ok());
  ASSERT_EQ(sqlite3_step(*count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(*count, 0), 1);
}

// Inside a transaction this thread holds, a write is a savepoint of it: its commit keeps
// the outer transaction open and its rollback undoes only its own rows.
TEST(Machine, TransactionInsideAnOpenOneIsASavepoint) {
  sim::CScopedTestMachine machine;
  auto count = [] {
    sim::CMachineStmt st("SELECT COUNT(*) FROM probe");
    return st.Ok() && sqlite3_step(*st) == SQLITE_ROW ? sqlite3_column_int(*st, 0) : -1;
  };
  ASSERT_TRUE(sim::MachineExec("BEGIN IMMEDIATE"));
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    sqlite3_exec(txn.Db(), "INSERT INTO probe VALUES('a', 1)", nullptr, nullptr, nullptr);
    ASSERT_TRUE(txn.Commit());
  }
  EXPECT_FALSE(sqlite3_get_autocommit(sim::MachineDb())) << "the outer transaction is still open";
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    sqlite3_exec(txn.Db(), "INSERT INTO probe VALUES('b', 2)", nullptr, nullptr, nullptr);
  }  // no commit
  EXPECT_EQ(count(), 1);
  ASSERT_TRUE(sim::MachineExec("ROLLBACK"));
  EXPECT_EQ(count(), 0);
}

// Reads inside one read transaction share one picture of the machine; once it ends, the next
// read sees what another process committed meanwhile. Inside a write transaction it leaves
// that transaction alone: its own rows are read and it still commits.
TEST(Machine, ReadTransactionSharesOnePictureAndEndsWithItsScope) {
  sim::CScopedTestMachine machine;
  auto valueOf = [](const char* k) {
    sim::CMachineStmt st("SELECT v FROM probe WHERE k = ?1");
    if (!st.Ok()) return -1;
    sqlite3_bind_text(*st, 1, k, -1, SQLITE_STATIC);
    return sqlite3_step(*st) == SQLITE_ROW ? sqlite3_column_int(*st, 0) : 0;
  };
  ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
  {
    sim::CMachineReadTxn read;
    EXPECT_EQ(valueOf("a"), 1);
    ASSERT_TRUE(sim::ExecElsewhere("UPDATE probe SET v = 2 WHERE k = 'a'"));
    EXPECT_EQ(valueOf("a"), 1) << "the picture the first read took";
  }
  EXPECT_TRUE(sqlite3_get_autocommit(sim::MachineDb())) << "nothing left open";
  EXPECT_EQ(valueOf("a"), 2) << "another process's commit, read at once after it";
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    ASSERT_TRUE(sim::MachineExec("UPDATE probe SET v = 3 WHERE k = 'a'"));
    {
      sim::CMachineReadTxn read;
      EXPECT_EQ(valueOf("a"), 3) << "its own transaction's row";
    }
    EXPECT_FALSE(sqlite3_get_autocommit(sim::MachineDb())) << "the write transaction is still open";
    ASSERT_TRUE(txn.Commit());
  }
  EXPECT_EQ(valueOf("a"), 3);
}

// A watched table's stamp moves with every change of its rows, whichever connection commits
// it, and stands while other tables change or a write changes nothing.
TEST(Machine, TablesStampMovesOnlyWithItsTables) {
  sim::CScopedTestMachine machine;
  sim::CTablesStamp probe({"probe"});
  ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
  struct Case {
    const char* sql;
    bool ownConnection;
    bool moves;
  } cases[] = {
      {"INSERT INTO elsewhere VALUES('x', 1)", true, false},
      {"INSERT INTO elsewhere VALUES('y', 1)", false, false},
      {"UPDATE probe SET v = 1 WHERE v <> 1", true, false},
      {"INSERT INTO probe VALUES('a', 1) ON CONFLICT(k) DO UPDATE SET v = 1 WHERE v IS NOT 1", true, false},
      {"INSERT OR IGNORE INTO probe VALUES('a', 5)", false, false},
      {"INSERT INTO probe VALUES('b', 2)", true, true},
      {"UPDATE probe SET v = 3 WHERE k = 'b'", true, true},
      {"DELETE FROM probe WHERE k = 'b'", true, true},
      {"INSERT INTO probe VALUES('c', 4)", false, true},
      {"INSERT INTO probe VALUES('c', 4) ON CONFLICT(k) DO UPDATE SET v = 5", false, true},
      {"DELETE FROM probe", false, true},
  };
  for (const Case& c : cases) {
    uint64_t before = ProbeStamp(probe);
    EXPECT_EQ(before, ProbeStamp(probe));
    ASSERT_TRUE(c.ownConnection ? sim::MachineExec(c.sql) : sim::ExecElsewhere(c.sql)) << c.sql;
    EXPECT_EQ(c.moves, ProbeStamp(probe) != before) << c.sql << (c.ownConnection ? "" : " (another connection)");
  }
}

// A change read inside a transaction that is then rolled back brings the table's count back,
// and the next commit reaches the same count with other rows: the stamp read inside must not
// match the stamp after it.
TEST(Machine, TablesStampOfARolledBackChangeIsNeverSeenAgain) {
  sim::CScopedTestMachine machine;
  sim::CTablesStamp probe({"probe"});
  for (bool savepoint : {false, true}) {
    if (savepoint) {
      ASSERT_TRUE(sim::MachineExec("BEGIN IMMEDIATE"));
    }
    uint64_t inside = 0;
    {
      sim::CMachineTxn txn;
      ASSERT_TRUE(txn.Ok());
      sqlite3_exec(txn.Db(), "INSERT OR REPLACE INTO probe VALUES('a', 1)", nullptr, nullptr, nullptr);
      inside = ProbeStamp(probe);
    }  // rolled back
    {
      sim::CMachineTxn txn;
      sqlite3_exec(txn.Db(), "INSERT OR REPLACE INTO probe VALUES('a', 2)", nullptr, nullptr, nullptr);
      ASSERT_TRUE(txn.Commit());
    }
    EXPECT_NE(inside, ProbeStamp(probe)) << (savepoint ? "a savepoint's rollback" : "a rollback");
    if (savepoint) {
      ASSERT_TRUE(sim::MachineExec("COMMIT"));
    }
  }
}

// A watched table made again after the open has no triggers: its changes go uncounted, so
// its stamp moves with every change of the machine instead, also when this process made it
// again in a transaction that changed rows of another table (a commit like any write).
TEST(Machine, TablesStampOfATableWithoutItsTriggersFollowsTheMachine) {
  const char kMadeAgain[] = "DROP TABLE probe; CREATE TABLE probe(k TEXT PRIMARY KEY, v INTEGER);";
  const char kMadeAgainWithRows[] =
      "BEGIN IMMEDIATE; INSERT INTO elsewhere VALUES('x', 1); DROP TABLE probe;"
      " CREATE TABLE probe(k TEXT PRIMARY KEY, v INTEGER); COMMIT;";
  struct Case {
    const char* label;
    const char* sql;
    bool ownConnection;
  } cases[] = {
      {"made again here", kMadeAgain, true},
      {"made again here beside a row", kMadeAgainWithRows, true},
      {"made again elsewhere", kMadeAgain, false},
  };
  for (const Case& c : cases) {
    sim::CScopedTestMachine machine;
    sim::CTablesStamp probe({"probe"});
    ProbeStamp(probe);  // the triggers were there when first looked for
    ASSERT_TRUE(c.ownConnection ? sim::MachineExec(c.sql) : sim::ExecElsewhere(c.sql)) << c.label;
    uint64_t before = ProbeStamp(probe);
    ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
    EXPECT_NE(before, ProbeStamp(probe)) << c.label;
    before = ProbeStamp(probe);
    ASSERT_TRUE(sim::ExecElsewhere("UPDATE probe SET v = 2"));
    EXPECT_NE(before, ProbeStamp(probe)) << c.label;
  }
}

// The counts are read again only when something but this process's own rows of other tables
// changed the machine. Another process's commit must still move the stamp when this process
// wrote or read before the next stamp: a read or a write's start takes that commit in, and
// the stamp's own look then finds nothing new.
TEST(Machine, TablesStampSeesAnotherCommitBehindThisProcessesOwnWork) {
  sim::CScopedTestMachine machine;
  sim::CTablesStamp probe({"probe"});
  ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
  auto readElsewhereTable = [] {
    sim::CMachineStmt st("SELECT count(*) FROM elsewhere");
    ASSERT_TRUE(st.Ok());
    ASSERT_EQ(sqlite3_step(*st), SQLITE_ROW);
  };
  struct Case {
    const char* label;
    std::function<void()> own;
  } cases[] = {
      {"nothing", [] {}},
      {"a write of another table", [] { ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES('w', 1)")); }},
      {"a write that changes nothing", [] { ASSERT_TRUE(sim::MachineExec("UPDATE elsewhere SET v = v WHERE 0")); }},
      {"a transaction",
       [] {
         sim::CMachineTxn txn;
         ASSERT_TRUE(txn.Ok());
         ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES('t', 1)"));
         ASSERT_TRUE(txn.Commit());
       }},
      {"a read of another table", readElsewhereTable},
      {"a read, then a write",
       [&] {
         readElsewhereTable();
         ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES('r', 1)"));
       }},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Warm: the counts are read, and one own write after them leaves them standing.
    ProbeStamp(probe);
    ASSERT_TRUE(sim::MachineExec(("INSERT INTO elsewhere VALUES('warm" + std::to_string(++round) + "', 1)").c_str()));
    uint64_t before = ProbeStamp(probe);
    ASSERT_TRUE(sim::ExecElsewhere("UPDATE probe SET v = v + 1"));
    c.own();
    EXPECT_NE(before, ProbeStamp(probe)) << c.label;
  }
  // And inside a request that already looked: the write's start is the only sight of it.
  sim::CMachineStampScope scope;
  uint64_t before = ProbeStamp(probe);
  ASSERT_TRUE(sim::ExecElsewhere("UPDATE probe SET v = v + 1"));
  ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES('scope', 1)"));
  EXPECT_NE(before, ProbeStamp(probe)) << "a write inside a request";
}

// What MachineOutsideStamp promises a follower of its own rows: it stands while this process
// changes rows, and moves with anything else that may have changed what the database holds.
TEST(Machine, OutsideStampStandsOnlyForThisProcessesOwnRows) {
  sim::CScopedTestMachine machine;
  auto outside = [] {
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    sim::MachineChangeStamp();  // the look the promise is made at
    return sim::MachineOutsideStamp();
  };
  struct Case {
    const char* label;
    std::function<bool()> change;
    bool moves;
  } cases[] = {
      {"an own write", [] { return sim::MachineExec("INSERT INTO probe VALUES('a', 1)"); }, false},
      {"an own transaction",
       [] {
         sim::CMachineTxn txn;
         return txn.Ok() && sim::MachineExec("UPDATE probe SET v = 2") && txn.Commit();
       },
       false},
      {"another process's commit", [] { return sim::ExecElsewhere("UPDATE probe SET v = 3"); }, true},
      {"a rollback",
       [] {
         sim::CMachineTxn txn;
         return txn.Ok() && sim::MachineExec("UPDATE probe SET v = 4");
       },
       true},
      {"a schema statement", [] { return sim::MachineExec("CREATE INDEX IF NOT EXISTS probe_v ON probe(v)"); }, true},
      {"a new connection",
       [] {
         sim::MachineClose();
         return sim::MachineDb() != nullptr;
       },
       true},
  };
  for (const Case& c : cases) {
    uint64_t before = outside();
    ASSERT_TRUE(c.change()) << c.label;
    EXPECT_EQ(c.moves, outside() != before) << c.label;
  }
}

// Another machine opened by the process starts with counts of its own, which may be the
// same numbers: nothing read from the first machine is kept.
TEST(Machine, TablesStampMovesWithTheMachine) {
  sim::CTablesStamp probe({"probe"});
  uint64_t first = 0;
  {
    sim::CScopedTestMachine machine;
    ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
    first = ProbeStamp(probe);
  }
  sim::CScopedTestMachine machine;
  ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES('a', 1)"));
  EXPECT_NE(first, ProbeStamp(probe));
}

// A request (a server's, a poll tick) looks for other processes' commits once: this process's
// own writes still move the stamp at once, another process's commit is seen by the next
// request's first stamp, and within a long request once a millisecond has passed.
TEST(Machine, RequestScopeLooksOnceAndSeesOwnWritesAtOnce) {
  sim::CScopedTestMachine machine;
  auto stamp = [] {
    std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
    return sim::MachineChangeStamp();
  };
  uint64_t before = 0;
  {
    sim::CMachineRequestScope request;
    before = stamp();
    ASSERT_TRUE(sim::MachineExec("INSERT INTO elsewhere VALUES('own', 1)"));
    uint64_t own = stamp();
    EXPECT_NE(before, own) << "this process's write inside the request";
    ASSERT_TRUE(sim::ExecElsewhere("INSERT INTO elsewhere VALUES('other', 1)"));
    EXPECT_TRUE(wdtest::WaitUntil([&] { return stamp() != own; }, 5000))
        << "another process's commit, once a millisecond of the request has passed";
    before = stamp();
  }
  ASSERT_TRUE(sim::ExecElsewhere("INSERT INTO elsewhere VALUES('between', 1)"));
  sim::CMachineRequestScope next;
  EXPECT_NE(before, stamp()) << "a commit between two requests, at the next one's first stamp";
}

namespace {
std::vector<std::string> g_named;
void NoteNamed(const std::string& why) { g_named.push_back(why); }

int64_t QueryInteger(const char* sql) {
  sim::CMachineStmt st(sql);
  return st.Ok() && sqlite3_step(*st) == SQLITE_ROW ? sqlite3_column_int64(*st, 0) : -1;
}
}  // namespace

// Damage inside the database shows only where a statement reads it: the first statement that
// meets it runs the whole check and tells the handler, once; failures of another kind and
// sound reads tell it nothing.
TEST(Machine, DamageAStatementMeetsIsToldOnce) {
  sim::CScopedTestMachine machine;
  g_named.clear();
  sim::MachineSetDamageHandler(NoteNamed);
  {
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    for (int i = 0; i < 2000; ++i) {
      std::string row = "INSERT INTO probe VALUES('" + std::string(100, 'k') + std::to_string(i) + "', 1)";
      ASSERT_EQ(sqlite3_exec(txn.Db(), row.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_TRUE(txn.Commit());
  }
  EXPECT_EQ(QueryInteger("SELECT sum(v) FROM probe"), 2000);
  EXPECT_FALSE(sim::CMachineStmt("SELECT v FROM no_such_table").Ok());
  EXPECT_TRUE(g_named.empty());

  ASSERT_TRUE(sim::DamageFirstPageOf("probe"));
  ASSERT_NE(sim::MachineDb(), nullptr) << "the files and the mark are sound: " << sim::MachineLastError();
  EXPECT_EQ(QueryInteger("SELECT count(*) FROM elsewhere"), 0) << "a sound table reads";
  EXPECT_TRUE(g_named.empty());
  EXPECT_EQ(QueryInteger("SELECT sum(v) FROM probe"), -1) << "the table is read, not its key's index";
  ASSERT_EQ(g_named.size(), 1u);
  EXPECT_NE(g_named[0].find("btreeInitPage"), std::string::npos) << "the check's message: " << g_named[0];
  EXPECT_FALSE(sim::MachineExec("DELETE FROM probe"));
  EXPECT_EQ(g_named.size(), 1u) << "told once";
  sim::MachineSetDamageHandler(nullptr);
}
