// Runs the built simhost program against a private machine, as a script would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/simhost_run.h"

namespace {

using wdtest::RunSimhost;
using wdtest::ToolRun;

const char kProduct[] = "HKLM\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";

class SimhostTool : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
};

TEST_F(SimhostTool, InitSeedsTheProductKeyAndItsFolder) {
  ToolRun r = RunSimhost(root, {"init"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunSimhost(root, {"reg", "query", kProduct, "UtilityPath"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter "
                               "KR740D\n    UtilityPath    REG_SZ    C:\\Program Files\\KORVANE\\Wavedesk\n"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/c/Program Files/KORVANE/Wavedesk"));

  r = RunSimhost(root, {"init"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(RunSimhost(root, {"init", "--force"}).status, 0);
}

TEST_F(SimhostTool, RegistryVerbsRoundTripInTheQueryLayout) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  const char* key = "HKCU\\Software\\Example";
  const std::vector<std::vector<std::string>> sets = {
      {"Name", "REG_SZ", "some text"},  {"Count", "REG_DWORD", "0x2a"},         {"Dec", "REG_DWORD", "4294967295"},
      {"Blob", "REG_BINARY", "0a0B0c"}, {"Path", "REG_EXPAND_SZ", "%ROOT%\\x"}, {"List", "REG_MULTI_SZ", "a b\\0c"},
      {"None", "REG_MULTI_SZ", ""},
  };
  for (const auto& s : sets) {
    ToolRun r = RunSimhost(root, {"reg", "set", key, s[0], s[1], s[2]});
    ASSERT_EQ(r.status, 0) << s[0] << ": " << r.err;
    EXPECT_EQ(r.out, "");
  }
  ASSERT_EQ(RunSimhost(root, {"reg", "set", "HKCU\\Software\\Example\\Sub", "", "REG_SZ", "d"}).status, 0);
  ToolRun r = RunSimhost(root, {"reg", "query", "hkcu\\software\\example"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "HKEY_CURRENT_USER\\software\\example\n"
            "    Name    REG_SZ    some text\n"
            "    Count    REG_DWORD    0x2a\n"
            "    Dec    REG_DWORD    0xffffffff\n"
            "    Blob    REG_BINARY    0A0B0C\n"
            "    Path    REG_EXPAND_SZ    %ROOT%\\x\n"
            "    List    REG_MULTI_SZ    a b\\0c\n"
            "    None    REG_MULTI_SZ    \n"
            "\n"
            "HKEY_CURRENT_USER\\software\\example\\Sub\n");
  r = RunSimhost(root, {"reg", "query", "HKCU\\Software\\Example\\Sub", "(Default)"});
  EXPECT_EQ(r.out, "HKEY_CURRENT_USER\\Software\\Example\\Sub\n    (Default)    REG_SZ    d\n");

  // Export, delete, import back.
  r = RunSimhost(root, {"reg", "export", key});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string file = machine.Root() + "/example.reg";
  std::ofstream(file) << r.out;
  EXPECT_EQ(RunSimhost(root, {"reg", "delete", key, "count"}).status, 0);
  EXPECT_EQ(RunSimhost(root, {"reg", "query", key, "Count"}).status, 1);
  EXPECT_EQ(RunSimhost(root, {"reg", "delete", key}).status, 0);
  EXPECT_EQ(RunSimhost(root, {"reg", "query", key}).status, 1);
  ASSERT_EQ(RunSimhost(root, {"reg", "import", file}).status, 0);
  r = RunSimhost(root, {"reg", "query", key, "Count"});
  EXPECT_EQ(r.out, "HKEY_CURRENT_USER\\Software\\Example\n    Count    REG_DWORD    0x2a\n");
}

struct ErrorCase {
  std::vector<std::string> words;
  int status;
  const char* says;  // in the one stderr line
};

// Runs the case: the status it names, nothing on stdout, its words on stderr.
ToolRun ExpectRefused(const std::string& root, const ErrorCase& c) {
  std::string shown;
  for (const std::string& w : c.words) shown += w + " ";
  SCOPED_TRACE(shown);
  ToolRun r = RunSimhost(root, c.words);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  return r;
}

TEST_F(SimhostTool, FailuresExitNonZeroWithOneLineAndNoSuccessOutput) {
  const char* key = "HKLM\\SOFTWARE\\E";
  // Before init, every verb but init refuses.
  ToolRun before = RunSimhost(root, {"reg", "query", "HKLM"});
  EXPECT_EQ(before.status, 1);
  EXPECT_NE(before.err.find("simhost init"), std::string::npos);
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  const ErrorCase cases[] = {
      {{}, 2, "usage: simhost"},
      {{"frobnicate"}, 2, "unknown verb"},
      {{"init", "--forse"}, 2, "usage: simhost init"},
      {{"reg"}, 2, "usage: simhost reg"},
      {{"reg", "query"}, 2, "usage: simhost reg"},
      {{"reg", "rename", key}, 2, "usage: simhost reg"},
      {{"reg", "query", "HKXX\\SOFTWARE"}, 1, "bad key"},
      {{"reg", "query", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"reg", "query", "HKLM\\SOFTWARE\\..\\x"}, 1, "bad key or value name"},
      {{"reg", "query", "HKLM\\SOFTWARE", "Missing"}, 1, "no value"},
      {{"reg", "set", key, "v", "REG_WORD", "1"}, 1, "unknown type"},
      {{"reg", "set", key, "v", "REG_DWORD", "12x"}, 1, "REG_DWORD"},
      {{"reg", "set", key, "v", "REG_DWORD", "-1"}, 1, "REG_DWORD"},
      {{"reg", "set", key, "v", "REG_DWORD", "0x100000000"}, 1, "32 bits"},
      {{"reg", "set", key, "v", "REG_BINARY", "abc"}, 1, "REG_BINARY"},
      {{"reg", "set", "HKLM\\SOFTWARE\\a\\\\b", "v", "REG_SZ", "x"}, 1, "bad key or value name"},
      {{"reg", "delete", "HKLM"}, 1, "root"},
      {{"reg", "delete", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"reg", "import", "/nonexistent/file.reg"}, 1, "cannot read"},
      {{"reg", "export", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"--root"}, 2, "usage: simhost"},
  };
  for (const ErrorCase& c : cases) {
    ToolRun r = ExpectRefused(root, c);
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // None of the refused sets wrote anything.
  EXPECT_EQ(RunSimhost(root, {"reg", "query", key}).status, 1);

  std::string bad = machine.Root() + "/bad.reg";
  std::ofstream(bad) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\E]\n\"v\"=dword:xyz\n";
  ToolRun r = RunSimhost(root, {"reg", "import", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_EQ(RunSimhost(root, {"reg", "query", key}).status, 1);
}

// What the machine cannot hold faithfully is refused, never stored changed: text outside
// Windows-1252, numbers out of range, a second network on one BSSID, a program for a service
// the machine itself runs, a file the importer would read for ever.
TEST_F(SimhostTool, RefusesWhatItCannotStoreFaithfully) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  const char* key = "HKLM\\SOFTWARE\\E";
  std::string sparse = machine.Root() + "/huge.reg";
  {
    std::ofstream(sparse) << "REGEDIT4\n";
    std::filesystem::resize_file(sparse, (65ull << 20));
  }
  std::string tooDeep = "HKLM\\SOFTWARE";  // 513 levels below the root, over 1,024 characters shown
  for (int i = 1; i < 513; ++i) tooDeep += "\\level";
  const ErrorCase cases[] = {
      {{"reg", "set", tooDeep, "v", "REG_SZ", "x"}, 1, "key deeper than 512 levels"},
      {{"reg", "set", "HKLM\\SOFTWARE\\\xE6\x97\xA5\xE6\x9C\xAC", "v", "REG_SZ", "x"}, 2, "Windows-1252"},
      {{"reg", "set", key, "\xE4\xB8\xAD\xE5\x9B\xBD", "REG_SZ", "x"}, 2, "Windows-1252"},
      {{"reg", "set", key, "v", "REG_SZ", "\xE4\xB8\xAD"}, 2, "Windows-1252"},
      {{"reg", "set", key, "v", "REG_MULTI_SZ", "a\\0\xE4\xB8\xAD"}, 2, "Windows-1252"},
      {{"net", "add", "\xE4\xB8\xAD\xE5\x9B\xBD"}, 2, "Windows-1252"},
      {{"net", "add", "X", "--key", "\xE4\xB8\xAD-passphrase"}, 2, "Windows-1252"},
      {{"net", "set", "Orchard Home", "ssid=\xE4\xB8\xAD"}, 2, "Windows-1252"},
      {{"net", "add", "X", "--channel", "4294967302"}, 2, "usage: simhost net"},
      {{"net", "add", "X", "--channel", "0"}, 2, "usage: simhost net"},
      {{"net", "add", "X", "--rssi", "-4294967346"}, 2, "usage: simhost net"},
      {{"net", "set", "Orchard Home", "channel=-1"}, 2, "usage: simhost net"},
      {{"os", "set", "4294967297.1"}, 2, "usage: simhost os"},
      {{"os", "set", "5.4294967297"}, 2, "usage: simhost os"},
      {{"reg", "import", "/dev/zero"}, 1, "not a regular file"},
      {{"reg", "import", machine.Root()}, 1, "not a regular file"},
      {{"reg", "import", sparse}, 1, "larger than 64 MB"},
      {{"service", "install", "WZCSVC", "/bin/true"}, 1, "runs no program"},
      {{"service", "install", "NdisUIO", "/bin/true"}, 1, "runs no program"},
  };
  for (const ErrorCase& c : cases) ExpectRefused(root, c);
  EXPECT_EQ(RunSimhost(root, {"reg", "query", key}).status, 1) << "a refused set wrote something";
  EXPECT_EQ(RunSimhost(root, {"net", "list"}).out.find("\nX "), std::string::npos);
  ToolRun status = RunSimhost(root, {"service", "status", "WZCSVC"});
  EXPECT_EQ(status.out, "state RUNNING\n");

  // BSSIDs are unique, on add and on set.
  ASSERT_EQ(RunSimhost(root, {"net", "add", "One", "--bssid", "02:11:22:33:44:55"}).status, 0);
  ToolRun dup = RunSimhost(root, {"net", "add", "Two", "--bssid", "02:11:22:33:44:55"});
  EXPECT_EQ(dup.status, 1);
  EXPECT_NE(dup.err.find("BSSID"), std::string::npos) << dup.err;
  ASSERT_EQ(RunSimhost(root, {"net", "add", "Two", "--bssid", "02:11:22:33:44:66"}).status, 0);
  EXPECT_EQ(RunSimhost(root, {"net", "set", "Two", "bssid=02:11:22:33:44:55"}).status, 1);
  EXPECT_EQ(RunSimhost(root, {"net", "set", "One", "bssid=02:11:22:33:44:55", "channel=11"}).status, 0);
}

TEST_F(SimhostTool, ListsKeepTheirColumnsAndEveryItem) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  ASSERT_EQ(RunSimhost(root, {"net", "add", "Two  blanks", "--channel", "3"}).status, 0);
  ASSERT_EQ(RunSimhost(root, {"net", "add", std::string("Line\nbreak\x01"), "--channel", "4"}).status, 0);
  ToolRun list = RunSimhost(root, {"net", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\"Two  blanks\"  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Line\\nbreak\\x01  "), std::string::npos) << list.out;
  for (size_t at = 0, end; (end = list.out.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_NE(list.out.compare(at, 4, "brea"), 0) << "an SSID broke a line";

  const char* key = "HKLM\\SOFTWARE\\M";
  ASSERT_EQ(RunSimhost(root, {"reg", "set", key, "items", "REG_MULTI_SZ", "a\\0\\0b"}).status, 0);
  ToolRun q = RunSimhost(root, {"reg", "query", key, "items"});
  EXPECT_NE(q.out.find("REG_MULTI_SZ    a\\0\\0b\n"), std::string::npos) << q.out;
}

TEST_F(SimhostTool, HelpIsNotAnError) {
  for (const char* word : {"--help", "help"}) {
    ToolRun r = RunSimhost(root, {word});
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_NE(r.out.find("usage: simhost"), std::string::npos) << word;
    EXPECT_NE(r.out.find("net list"), std::string::npos) << word;
  }
}

TEST_F(SimhostTool, ADamagedDatabaseIsReportedAndInitForceRepairsIt) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  {
    std::ofstream db(root + "/machine.db", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 64 * 1024; ++i) db.put((char)((i * 2654435761u) >> 13));
  }
  for (const char* f : {"/machine.db-wal", "/machine.db-shm"}) std::filesystem::remove(root + f);
  for (std::vector<std::string> words :
       {std::vector<std::string>{"service", "list"}, {"net", "list"}, {"reg", "query", "HKLM"}}) {
    ToolRun r = RunSimhost(root, words);
    EXPECT_EQ(r.status, 1) << words[0];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("the machine database is damaged: "), std::string::npos) << r.err;
  }
  ASSERT_EQ(RunSimhost(root, {"init", "--force"}).status, 0);
  EXPECT_EQ(RunSimhost(root, {"net", "list"}).status, 0);
}

TEST_F(SimhostTool, InitNeverTakesOverSomebodysFolder) {
  std::string home = machine.Root() + "/home";
  std::filesystem::create_directories(home);
  chmod(home.c_str(), 0755);
  std::ofstream(home + "/notes.txt") << "mine\n";
  ToolRun r = RunSimhost(home, {"init"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not empty"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(home + "/machine.db"));
  struct stat st;
  ASSERT_EQ(stat(home.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // An empty existing folder is taken as it is; a new one is made 0700.
  std::string empty = machine.Root() + "/empty";
  std::filesystem::create_directories(empty);
  chmod(empty.c_str(), 0750);
  ASSERT_EQ(RunSimhost(empty, {"init"}).status, 0);
  ASSERT_EQ(stat(empty.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  ASSERT_EQ(stat(root.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A process with the machine open keeps it: init --force refuses and names it, and the
// process's writes all stay.
TEST_F(SimhostTool, InitForceRefusesWhileAnotherProcessHoldsTheMachine) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  sim::SetMachineRoot(root);
  ASSERT_NE(sim::MachineDb(), nullptr);
  ASSERT_TRUE(sim::MachineExec("CREATE TABLE IF NOT EXISTS probe(x); INSERT INTO probe VALUES(1);"));
  ToolRun r = RunSimhost(root, {"init", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("in use by pid " + std::to_string(getpid())), std::string::npos) << r.err;
  ASSERT_TRUE(sim::MachineExec("INSERT INTO probe VALUES(2);"));
  sim::MachineClose();
  ASSERT_EQ(RunSimhost(root, {"init", "--force"}).status, 0) << "free once nobody holds it";
  sim::SetMachineRoot(machine.Root());
}

// A process outside the machine's programs, started by a shell command in its own group:
// it has its files open once its first line of output came. Ended with its group.
class COutsideHolder {
 public:
  explicit COutsideHolder(const std::string& command) {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      setpgid(0, 0);
      dup2(fds[1], 1);
      close(fds[0]);
      execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    m_out = fdopen(fds[0], "r");
  }
  ~COutsideHolder() {
    if (m_pid > 0) {
      kill(-m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out) fclose(m_out);
  }
  // Its first line (blocking until the shell printed it or ended).
  std::string FirstLine() {
    char line[256] = {0};
    return m_out && fgets(line, sizeof(line), m_out) ? line : "";
  }

 private:
  pid_t m_pid = -1;
  FILE* m_out = nullptr;
};

// A process that opened the database without the machine's lock (an sqlite3 shell, or any
// program holding one of its files) keeps the machine: init --force refuses, names it and
// removes nothing, so what that process writes is not lost in an unlinked file.
TEST_F(SimhostTool, InitForceNeverRemovesADatabaseAnOutsideProcessHolds) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  const std::string db = root + "/machine.db";
  struct Holder {
    const char* program;
    std::string command;
  };
  const Holder holders[] = {
      {"sqlite3", "(echo 'SELECT count(*) > 0 FROM sqlite_master;'; exec sleep 60) | exec sqlite3 " + db},
      {"sleep", "exec 3<" + db + "; echo open; exec sleep 60"},
  };
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.program);
    struct stat before;
    ASSERT_EQ(stat(db.c_str(), &before), 0);
    {
      COutsideHolder holder(h.command);
      ASSERT_NE(holder.FirstLine(), "") << "the holder did not start";
      ToolRun r = RunSimhost(root, {"init", "--force"});
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(std::string("in use by pid ")), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(std::string("(") + h.program + ")"), std::string::npos) << r.err;
      struct stat after;
      ASSERT_EQ(stat(db.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the database was replaced under its holder";
      EXPECT_EQ(RunSimhost(root, {"net", "list"}).status, 0) << "the machine still works";
    }
    EXPECT_EQ(RunSimhost(root, {"init", "--force"}).status, 0) << "free once the holder has gone";
  }
}

// A verb run while an init replaces the machine waits for the new machine: the init holds
// the machine lock exclusively from the removal of the old database to the end of the seeding.
TEST_F(SimhostTool, AVerbBesideAnInitWaitsForTheNewMachine) {
  ASSERT_EQ(RunSimhost(root, {"init"}).status, 0);
  std::string saved = machine.Root() + "/saved";
  std::filesystem::create_directories(saved);
  int lock = open((root + "/machine.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);  // as an init does, between removing and remaking
  for (const char* f : {"machine.db", "machine.db-wal", "machine.db-shm"})
    if (std::filesystem::exists(root + "/" + f)) std::filesystem::rename(root + "/" + f, saved + "/" + f);
  std::atomic<bool> finished{false};
  ToolRun writer;
  std::thread t([&] {
    writer = RunSimhost(root, {"reg", "set", "HKLM\\SOFTWARE\\Beside", "v", "REG_DWORD", "7"}, root + "-writer");
    finished = true;
  });
  usleep(500 * 1000);  // time for a writer that does not wait to finish
  EXPECT_FALSE(finished) << "the writer did not wait for the init: " << writer.err;
  for (const char* f : {"machine.db", "machine.db-wal", "machine.db-shm"})
    if (std::filesystem::exists(saved + "/" + f)) std::filesystem::rename(saved + "/" + f, root + "/" + f);
  close(lock);
  t.join();
  EXPECT_EQ(writer.status, 0) << writer.err;
  EXPECT_EQ(RunSimhost(root, {"reg", "query", "HKLM\\SOFTWARE\\Beside", "v"}).status, 0);

  // And beside real inits: writers never find no machine, nor a damaged one.
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  std::vector<std::string> failures(4);
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) {
        ToolRun r = RunSimhost(
            root, {"reg", "set", "HKLM\\SOFTWARE\\Beside", "w" + std::to_string(w), "REG_DWORD", std::to_string(i)},
            root + "-w" + std::to_string(w));
        if (r.status != 0 && failures[w].empty()) failures[w] = r.err;
        usleep(100 * 1000);  // room for an init to find the machine free
      }
    });
  int inits = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (inits < 3 && std::chrono::steady_clock::now() < until)
    if (RunSimhost(root, {"init", "--force"}, root + "-init").status == 0) ++inits;
  stop = true;
  for (std::thread& t : writers) t.join();
  // On a loaded host the writers may leave no moment free: then no init ran beside them.
  for (const std::string& f : failures) EXPECT_EQ(f, "") << inits << " inits ran beside the writers";
}

}  // namespace
