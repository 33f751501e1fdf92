#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/machine/machine.h"

namespace {
bool g_schema = sim::MachineRegisterSchema("CREATE TABLE IF NOT EXISTS probe(k TEXT PRIMARY KEY, v INTEGER);");
}

TEST(Machine, PrivateRootHasOwnerOnlyPermissions) {
  sim::CScopedTestMachine machine;
  ASSERT_NE(sim::MachineDb(), nullptr);
  struct stat st;
  ASSERT_EQ(stat(machine.Root().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(sim::MachineDbPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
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
