// Named mutexes (one running copy) and registered-message broadcasts across processes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/machine/machine.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/ui/winuser.h"
#include "tests/support/wait.h"

extern char** environ;

namespace {

const std::string kProbe = std::string(WD_BINARY_DIR) + "/tests/ui_probe";

pid_t Spawn(std::vector<std::string> args) {
  args.insert(args.begin(), kProbe);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, kProbe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

std::string Read(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool WaitFile(const std::string& path) {
  return wdtest::WaitUntil([&] { return access(path.c_str(), F_OK) == 0; }, 60000, 10);
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

int Reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceTest, CreateDetectsAnExistingNameAndTheFolderIsPrivate) {
  sim::CScopedTestMachine machine;
  const char* name = "Reachon(tm) Test Adapter";
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  HANDLE a = CreateMutexA(nullptr, TRUE, name);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE b = CreateMutexA(nullptr, TRUE, name);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  HANDLE c = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "reachon(tm) test adapter"), nullptr);  // names keep their case
  struct stat st;
  ASSERT_EQ(stat((machine.Root() + "/run/ui-" + std::to_string(getuid())).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name), nullptr);  // the last handle released it
}

TEST(InstanceTest, OfTwoCopiesStartedTogetherExactlyOneIsFirst) {
  sim::CScopedTestMachine machine;
  std::string go = machine.Root() + "/go", r1 = machine.Root() + "/r1", r2 = machine.Root() + "/r2";
  pid_t p1 = Spawn({"mutex", "Race name", go, r1});
  pid_t p2 = Spawn({"mutex", "Race name", go, r2});
  ASSERT_GT(p1, 0);
  ASSERT_GT(p2, 0);
  Touch(go);
  // Each probe makes its file before it writes its word in it: the wait is for both words.
  std::string a, b;
  auto word = [](const std::string& s) { return s == "first" || s == "second"; };
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] {
        a = Read(r1);
        b = Read(r2);
        return word(a) && word(b);
      },
      60000, 10));
  EXPECT_TRUE((a == "first" && b == "second") || (a == "second" && b == "first")) << a << " / " << b;
  // While they hold it, this process sees it taken too.
  HANDLE h = CreateMutexA(nullptr, TRUE, "Race name");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  Touch(go + ".done");
  EXPECT_EQ(Reap(p1), 0);
  EXPECT_EQ(Reap(p2), 0);
  // Both gone: the name is free again, whatever way they ended.
  h = CreateMutexA(nullptr, TRUE, "Race name");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(h);
}

TEST(BroadcastTest, RegisteredMessageReachesTheOtherProcessAndSendWaitsForIt) {
  sim::CScopedTestMachine machine;
  std::string ready = machine.Root() + "/ready", log = machine.Root() + "/log";
  pid_t peer = Spawn({"peer", "KR740D-Test-Message", ready, log});
  ASSERT_GT(peer, 0);
  ASSERT_TRUE(WaitFile(ready));
  UINT msg = RegisterWindowMessageA("kr740d-test-message");  // names compare without case
  EXPECT_GE(msg, 0xC000u);
  uitest::MsgLog local;
  HWND mine = uitest::MakeLogged(local, "mine", WS_POPUP, nullptr, 0, RECT{0, 0, 5, 5});
  local.Take();
  PostMessageA(HWND_BROADCAST, msg, 3, 0);
  SendMessageA(HWND_BROADCAST, msg, 2, 2);  // returns once the peer has handled it
  EXPECT_NE(Read(log).find("2/2\n"), std::string::npos);
  EXPECT_EQ(
      local.Take(), "mine:0x" + [&] {
        char b[8];
        snprintf(b, sizeof(b), "%04X", msg);
        return std::string(b);
      }());  // the sent one at once; the posted one waits in the queue
  uitest::PumpAll();
  EXPECT_EQ(Reap(peer), 0);
  // The posted one arrived too, before the peer's loop ended (which of the two came first
  // depends on when the post was fetched).
  std::string all = Read(log);
  EXPECT_TRUE(all == "2/2\n3/0\n" || all == "3/0\n2/2\n") << all;
  DestroyWindow(mine);
}

}  // namespace
