// The registry across processes: two live processes see each other's writes, and a writer
// killed with SIGKILL leaves a sound database holding every write it was told succeeded.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

extern char** environ;

namespace {

const std::string kChild = std::string(WD_BINARY_DIR) + "/tests/reg_child";

pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions = nullptr) {
  args.insert(args.begin(), kChild);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, kChild.c_str(), actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RegistryProcesses, TwoLiveProcessesSeeEachOthersWrites) {
  sim::CScopedTestMachine machine;
  HKEY k = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
      ERROR_SUCCESS);
  pid_t child = Spawn({"pong"});
  ASSERT_GT(child, 0);
  // Written after the child has started: it must see it through its own connection.
  const char ping[] = "hello";
  ASSERT_EQ(RegSetValueExA(k, "Ping", 0, REG_SZ, (const BYTE*)ping, sizeof ping), ERROR_SUCCESS);
  ASSERT_EQ(WaitExit(child), 0);
  char buf[64];
  DWORD size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "Pong", nullptr, nullptr, (BYTE*)buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "hello!");
  RegCloseKey(k);
}

void ExpectSoundDatabase() {
  sim::MachineClose();  // reopen as a newcomer would, recovering the WAL
  sim::CMachineStmt check("PRAGMA integrity_check");
  ASSERT_TRUE(check.Ok());
  ASSERT_EQ(sqlite3_step(*check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(*check, 0)), "ok");
}

// A writer started on a pipe; the pipe carries each value it was told was written.
struct Writer {
  pid_t pid = -1;
  int fd = -1;
  std::string key;
  std::set<DWORD> acknowledged;
};

Writer StartWriter(const std::string& key) {
  Writer w;
  w.key = key;
  int fds[2];
  if (pipe(fds) != 0) return w;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  w.pid = Spawn({"loop", std::to_string(fds[1]), key}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  w.fd = fds[0];
  return w;
}

void ExpectEveryAcknowledgedWrite(const Writer& w) {
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + w.key).c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  for (DWORD v : w.acknowledged) {
    DWORD data = 0xFFFFFFFF, size = 4;
    ASSERT_EQ(RegQueryValueExA(k, ("v" + std::to_string(v)).c_str(), nullptr, nullptr, (BYTE*)&data, &size),
              ERROR_SUCCESS)
        << w.key << " v" << v;
    EXPECT_EQ(data, v);
  }
  RegCloseKey(k);
}

// Rounds of two writers killed with SIGKILL at varying points while this process reads and
// writes beside them: after each, the database is sound and holds every acknowledged write.
TEST(RegistryProcesses, KilledWritersLoseNoAcknowledgedWrite) {
  sim::CScopedTestMachine machine;
  HKEY mine = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &mine, nullptr),
      ERROR_SUCCESS);
  unsigned seed = 20261215;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writers[2] = {StartWriter("CrashA" + std::to_string(round)), StartWriter("CrashB" + std::to_string(round))};
    ASSERT_GT(writers[0].pid, 0);
    ASSERT_GT(writers[1].pid, 0);
    // The kill lands after a varying number of acknowledged writes of each writer.
    size_t wanted[2] = {1 + (seed = seed * 1103515245u + 12345u) % 150, 1 + (seed = seed * 1103515245u + 12345u) % 150};
    for (bool more = true; more;) {
      more = false;
      for (int i = 0; i < 2; ++i) {
        if (writers[i].acknowledged.size() >= wanted[i]) continue;
        DWORD n = 0;
        if (read(writers[i].fd, &n, 4) != 4) continue;
        writers[i].acknowledged.insert(n);
        more = true;
        // The reader beside them: reads back a value just acknowledged, and writes its own.
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + writers[i].key).c_str(), 0, KEY_READ, &k) == 0) {
          DWORD data = 0, size = 4;
          EXPECT_EQ(RegQueryValueExA(k, ("v" + std::to_string(n)).c_str(), nullptr, nullptr, (BYTE*)&data, &size), 0);
          RegCloseKey(k);
        }
        ASSERT_EQ(RegSetValueExA(mine, ("p" + std::to_string(n)).c_str(), 0, REG_DWORD, (const BYTE*)&n, 4), 0);
      }
    }
    for (Writer& w : writers) {
      ASSERT_EQ(kill(w.pid, SIGKILL), 0);
      EXPECT_EQ(WaitExit(w.pid), 128 + SIGKILL);
      DWORD n = 0;
      while (read(w.fd, &n, 4) == 4) w.acknowledged.insert(n);  // reported before it died
      close(w.fd);
    }
    ExpectSoundDatabase();
    for (const Writer& w : writers) ExpectEveryAcknowledgedWrite(w);
  }
  RegCloseKey(mine);
}

}  // namespace
