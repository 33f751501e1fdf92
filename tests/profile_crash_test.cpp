// A stored profile is about sixty registry values. Killed with SIGKILL in the middle of
// writing one, a process must leave the old profile or the new one, never a mix: every read
// after the kill gives exactly one of the two records the writer alternates between.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "tests/profile_records.h"
#include "wlanlib/core/ProfileStore.h"

extern char** environ;

namespace {

const std::string kChild = std::string(WD_BINARY_DIR) + "/tests/profile_child";

TEST(ProfileCrash, AKilledWriterLeavesOneWholeProfile) {
  sim::CScopedTestMachine machine;
  CProfileStore store(HKEY_LOCAL_MACHINE, crashtest::kProfileKey, LegacyScramblerDefaults());
  // What each record reads back as, written whole.
  _TAG_PROPERTY expected[2];
  for (int i = 0; i < 2; ++i) {
    _TAG_PROPERTY r = crashtest::Record(i == 1);
    ASSERT_EQ(store.WriteProfile(crashtest::kName, &r), 0u);
    ASSERT_EQ(store.ReadProfile(crashtest::kName, &expected[i]), 0u);
  }
  ASSERT_NE(memcmp(&expected[0], &expected[1], sizeof expected[0]), 0);

  unsigned seed = 7;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>(kChild.c_str()), &fd[0], nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, kChild.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Let it finish a varying number of writes, then kill it during the next one.
    unsigned writes = 1 + (seed = seed * 1103515245u + 12345u) % 12;
    char done = 0;
    for (unsigned i = 0; i < writes; ++i) ASSERT_EQ(read(fds[0], &done, 1), 1);
    usleep((seed >> 8) % 3000);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(fds[0]);

    sim::MachineClose();  // read as a newcomer, after WAL recovery
    _TAG_PROPERTY read;
    ASSERT_EQ(store.ReadProfile(crashtest::kName, &read), 0u);
    bool first = memcmp(&read, &expected[0], sizeof read) == 0;
    bool second = memcmp(&read, &expected[1], sizeof read) == 0;
    EXPECT_TRUE(first || second) << "the profile reads as a mix of two writes (ESSID \"" << read.Head.szESSID << "\")";
  }
}

}  // namespace
