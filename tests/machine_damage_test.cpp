// A damaged machine through the real simhost and zmt: every verb says so and nothing writes
// to it, zmt refuses it, a running zmt can still be stopped, and init --force makes a new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"

namespace {

using wdtest::ReadWholeFile;
using wdtest::RunSimhost;
using wdtest::ToolRun;

const char kDamaged[] = "the machine database is damaged: ";

void Truncate(const std::string& path, uintmax_t size) { std::filesystem::resize_file(path, size); }

void FlipByte(const std::string& path, std::streamoff at) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(at);
  char c = 0;
  f.get(c);
  f.seekp(at);
  f.put((char)(c ^ 0x5a));
}

// zmt run on the machine as the service manager would start it; its exit status.
int RunZmt(const std::string& root) {
  std::string cmd = "SIMHOST_ROOT=" + wdtest::ShellQuote(root) + " SIMHOST_SERVICE=KR740DZMT" +
                    " SIMHOST_SERVICE_TOKEN=x timeout 20 " + wdtest::ShellQuote(wdtest::BinaryPath("zmt")) +
                    " >/dev/null 2>" + wdtest::ShellQuote(root + ".zmt");
  int rc = system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class DamagedMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
    // The case that matters most: a fresh machine's data all lives in the log.
    ASSERT_GT(std::filesystem::file_size(db + "-wal"), 32u * 1024) << "the seeded data is not in the log";
  }
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
  std::string db = root + "/machine.db";
};

TEST_F(DamagedMachine, EveryVerbRefusesItNothingWritesToItAndInitForceMakesANewOne) {
  struct Damage {
    const char* what;
    std::function<void(const std::string& db)> apply;
  };
  const Damage damages[] = {
      {"an emptied database", [](const std::string& db) { Truncate(db, 0); }},
      {"the log cut in half",
       [](const std::string& db) { Truncate(db + "-wal", std::filesystem::file_size(db + "-wal") / 2); }},
      {"the log cut inside its header", [](const std::string& db) { Truncate(db + "-wal", 20); }},
      {"the log's header damaged", [](const std::string& db) { FlipByte(db + "-wal", 17); }},
      {"the log's first frame damaged", [](const std::string& db) { FlipByte(db + "-wal", 32 + 24 + 700); }},
      {"the log removed", [](const std::string& db) { std::filesystem::remove(db + "-wal"); }},
  };
  const std::vector<std::vector<std::string>> verbs = {
      {"os", "show"},
      {"os", "set", "5.1"},
      {"admin", "on"},
      {"power", "suspend"},
      {"reg", "query", "HKLM\\SOFTWARE"},
      {"reg", "set", "HKLM\\SOFTWARE\\New", "v", "REG_SZ", "x"},
      {"reg", "export", "HKLM\\SOFTWARE"},
      {"device", "list"},
      {"device", "plug", "0007"},
      {"adapter", "show", "0007"},
      {"net", "list"},
      {"net", "add", "New"},
      {"service", "list"},
      {"service", "status", "KR740DZMT"},
      {"service", "start", "KR740DZMT"},
      {"service", "stop", "KR740DZMT"},
  };
  // Every verb goes through one gate: all of them on the first damage, a reader, a writer
  // and a start on the others.
  const std::vector<std::vector<std::string>> someVerbs = {verbs[4], verbs[5], verbs[14]};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(db);
    std::string before = ReadWholeFile(db), beforeLog = ReadWholeFile(db + "-wal");
    bool logThere = std::filesystem::exists(db + "-wal");
    for (const std::vector<std::string>& words : &d == damages ? verbs : someVerbs) {
      ToolRun r = RunSimhost(root, words);
      EXPECT_EQ(r.status, 1) << words[0] << " " << words[1] << ": " << r.out;
      EXPECT_EQ(r.out, "") << words[0] << " " << words[1];
      EXPECT_NE(r.err.find(kDamaged), std::string::npos) << words[0] << " " << words[1] << ": " << r.err;
    }
    EXPECT_NE(RunZmt(root), 0) << "zmt ran on a damaged machine";
    EXPECT_NE(ReadWholeFile(root + ".zmt").find(kDamaged), std::string::npos) << ReadWholeFile(root + ".zmt");
    EXPECT_TRUE(ReadWholeFile(db) == before) << "the database was written";
    if (logThere)
      EXPECT_TRUE(ReadWholeFile(db + "-wal") == beforeLog) << "the log was written";
    else  // SQLite opens an empty log beside a database it reads
      EXPECT_TRUE(ReadWholeFile(db + "-wal").empty()) << "a log was written";

    ToolRun init = RunSimhost(root, {"init"});
    EXPECT_EQ(init.status, 1) << "a damaged machine is still a machine";
    ASSERT_EQ(RunSimhost(root, {"init", "--force"}).status, 0);
    ToolRun list = RunSimhost(root, {"net", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("Orchard Home"), std::string::npos) << list.out;
  }
}

bool ProcessRuns(int pid) {
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// zmt runs while its database is emptied: the machine is damaged, yet the service can be
// stopped, and init --force names the command that stops what holds the machine.
TEST_F(DamagedMachine, ARunningServiceCanBeStoppedAndInitForceSaysHow) {
  ToolRun start = RunSimhost(root, {"service", "start", "KR740DZMT"});
  ASSERT_EQ(start.status, 0) << start.err;
  ToolRun status = RunSimhost(root, {"service", "status", "KR740DZMT"});
  size_t at = status.out.find("pid ");
  ASSERT_NE(at, std::string::npos) << status.out;
  int pid = atoi(status.out.c_str() + at + 4);
  ASSERT_GT(pid, 0);

  ToolRun busy = RunSimhost(root, {"init", "--force"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("simhost service stop KR740DZMT"), std::string::npos) << busy.err;

  Truncate(db, 0);
  status = RunSimhost(root, {"service", "status", "KR740DZMT"});
  EXPECT_EQ(status.status, 1);
  EXPECT_NE(status.err.find(kDamaged), std::string::npos) << status.err;
  busy = RunSimhost(root, {"init", "--force"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("pid " + std::to_string(pid) + " (zmt)"), std::string::npos) << busy.err;
  EXPECT_NE(busy.err.find("simhost service stop KR740DZMT"), std::string::npos) << busy.err;

  ToolRun stop = RunSimhost(root, {"service", "stop", "kr740dzmt"});
  EXPECT_EQ(stop.status, 0) << stop.err;
  EXPECT_EQ(stop.out, "KR740DZMT is STOPPED\n");
  EXPECT_FALSE(ProcessRuns(pid));
  if (ProcessRuns(pid)) kill(pid, SIGKILL);

  ASSERT_EQ(RunSimhost(root, {"init", "--force"}).status, 0);
  start = RunSimhost(root, {"service", "start", "KR740DZMT"});
  EXPECT_EQ(start.status, 0) << start.err;
  EXPECT_EQ(RunSimhost(root, {"service", "stop", "KR740DZMT"}).status, 0);
}

// simhost run from the machine's parent folder with the root given as a relative
// $SIMHOST_ROOT, as a script run in that folder would.
ToolRun RunSimhostRelative(const std::string& parent, const std::string& relative, const std::string& words) {
  std::string out = parent + "/relative.out", err = parent + "/relative.err";
  ToolRun r;
  r.status = wdtest::RunShell("cd " + wdtest::ShellQuote(parent) + " && SIMHOST_ROOT=" + wdtest::ShellQuote(relative) +
                              " " + wdtest::ShellQuote(wdtest::BinaryPath("simhost")) + " " + words + " >" +
                              wdtest::ShellQuote(out) + " 2>" + wdtest::ShellQuote(err));
  r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  return r;
}

// The same safety checks with the root given relative to the current folder: the holders
// of a damaged machine are found, so the service can still be stopped and init --force
// names what holds it.
TEST_F(DamagedMachine, ARelativeRootStillFindsWhatHoldsTheMachine) {
  const std::string parent = machine.Root();
  ToolRun start = RunSimhostRelative(parent, "m", "service start KR740DZMT");
  ASSERT_EQ(start.status, 0) << start.err;
  ToolRun status = RunSimhostRelative(parent, "m", "service status KR740DZMT");
  size_t at = status.out.find("pid ");
  ASSERT_NE(at, std::string::npos) << status.out;
  int pid = atoi(status.out.c_str() + at + 4);
  ASSERT_GT(pid, 0);

  Truncate(db, 0);
  ToolRun busy = RunSimhostRelative(parent, "m", "init --force");
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("pid " + std::to_string(pid) + " (zmt)"), std::string::npos) << busy.err;
  EXPECT_NE(busy.err.find("simhost service stop KR740DZMT"), std::string::npos) << busy.err;
  ToolRun stop = RunSimhostRelative(parent, "m", "service stop KR740DZMT");
  EXPECT_EQ(stop.status, 0) << stop.err;
  EXPECT_FALSE(ProcessRuns(pid));
  if (ProcessRuns(pid)) kill(pid, SIGKILL);
  EXPECT_EQ(RunSimhostRelative(parent, "m", "init --force").status, 0);
}

}  // namespace
