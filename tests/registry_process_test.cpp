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

TEST(RegistryProcesses, AKilledWriterLosesNoAcknowledgedWrite) {
  sim::CScopedTestMachine machine;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t child = Spawn({"loop", std::to_string(fds[1])}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ASSERT_GT(child, 0);

  // Write alongside the child meanwhile, so the kill lands among competing writers.
  HKEY mine = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Parent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &mine, nullptr),
      ERROR_SUCCESS);
  std::set<DWORD> acknowledged;
  DWORD n = 0;
  while (acknowledged.size() < 400 && read(fds[0], &n, 4) == 4) {
    acknowledged.insert(n);
    ASSERT_EQ(RegSetValueExA(mine, ("p" + std::to_string(n)).c_str(), 0, REG_DWORD, (const BYTE*)&n, 4), ERROR_SUCCESS);
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  EXPECT_EQ(WaitExit(child), 128 + SIGKILL);
  while (read(fds[0], &n, 4) == 4) acknowledged.insert(n);  // reported before it died
  close(fds[0]);
  ASSERT_GE(acknowledged.size(), 400u);

  sim::MachineClose();  // reopen as a newcomer would, recovering the WAL
  {
    sim::CMachineStmt check("PRAGMA integrity_check");
    ASSERT_TRUE(check.Ok());
    ASSERT_EQ(sqlite3_step(*check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(*check, 0)), "ok");
  }
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Crash", 0, KEY_READ, &k), ERROR_SUCCESS);
  for (DWORD v : acknowledged) {
    DWORD data = 0xFFFFFFFF, size = 4;
    ASSERT_EQ(RegQueryValueExA(k, ("v" + std::to_string(v)).c_str(), nullptr, nullptr, (BYTE*)&data, &size),
              ERROR_SUCCESS)
        << "v" << v;
    EXPECT_EQ(data, v);
  }
  RegCloseKey(k);
  RegCloseKey(mine);
}

}  // namespace
