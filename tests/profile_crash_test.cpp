// A stored profile is about sixty registry values. Killed with SIGKILL in the middle of
// writing one, a process must leave the old profile or the new one, never a mix: every read
// after the kill gives exactly one of the two records the writer alternates between.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/faults.h"
#include "platform/machine/machine.h"
#include "tests/profile_records.h"
#include "wlanlib/core/ProfileStore.h"

extern char** environ;

namespace {

const std::string kChild = std::string(WD_BINARY_DIR) + "/tests/profile_child";

// Spawns the writer; *fd reads one byte per finished write.
pid_t StartWriter(int* fd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string out = std::to_string(fds[1]);
  char* argv[] = {const_cast<char*>(kChild.c_str()), &out[0], nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, kChild.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  *fd = fds[0];
  return pid;
}

// What each record reads back as, written whole.
void WriteBoth(const CProfileStore& store, _TAG_PROPERTY (&expected)[2]) {
  for (int i = 0; i < 2; ++i) {
    _TAG_PROPERTY r = crashtest::Record(i == 1);
    ASSERT_EQ(store.WriteProfile(crashtest::kName, &r), 0u);
    ASSERT_EQ(store.ReadProfile(crashtest::kName, &expected[i]), 0u);
  }
  ASSERT_NE(memcmp(&expected[0], &expected[1], sizeof expected[0]), 0);
}

TEST(ProfileCrash, AKilledWriterLeavesOneWholeProfile) {
  sim::CScopedTestMachine machine;
  CProfileStore store(HKEY_LOCAL_MACHINE, crashtest::kProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY expected[2];
  ASSERT_NO_FATAL_FAILURE(WriteBoth(store, expected));

  unsigned seed = 7;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int reports = -1;
    pid_t pid = StartWriter(&reports);
    ASSERT_GT(pid, 0);
    // Let it finish a varying number of writes, then kill it during the next one.
    unsigned writes = 1 + (seed = seed * 1103515245u + 12345u) % 12;
    char done = 0;
    for (unsigned i = 0; i < writes; ++i) ASSERT_EQ(read(reports, &done, 1), 1);
    usleep((seed >> 8) % 3000);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(reports);

    sim::MachineClose();  // read as a newcomer, after WAL recovery
    _TAG_PROPERTY read;
    ASSERT_EQ(store.ReadProfile(crashtest::kName, &read), 0u);
    bool first = memcmp(&read, &expected[0], sizeof read) == 0;
    bool second = memcmp(&read, &expected[1], sizeof read) == 0;
    EXPECT_TRUE(first || second) << "the profile reads as a mix of two writes (ESSID \"" << read.Head.szESSID << "\")";
  }
}

// Reads in a tight loop, on a connection of their own and as newcomers, beside writers
// killed at random: a read that answers 0 answers one of the two records written, never a
// key without its values or a record of zeros.
TEST(ProfileCrash, ReadsBesideKilledWritersAnswerOnlyWrittenRecords) {
  sim::CScopedTestMachine machine;
  CProfileStore store(HKEY_LOCAL_MACHINE, crashtest::kProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY expected[2];
  ASSERT_NO_FATAL_FAILURE(WriteBoth(store, expected));
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0}, answered{0}, wrong{0};
  std::string firstWrong;
  std::thread reader([&] {
    for (long n = 0; !stop; ++n) {
      if (n % 16 == 0) sim::MachineClose();  // a newcomer's open and log recovery too
      _TAG_PROPERTY read;
      DWORD rc = store.ReadProfile(crashtest::kName, &read);
      ++reads;
      if (rc != 0) continue;
      ++answered;
      if (memcmp(&read, &expected[0], sizeof read) != 0 && memcmp(&read, &expected[1], sizeof read) != 0 &&
          wrong++ == 0)
        firstWrong = std::string("ESSID \"") + read.Head.szESSID + "\", AuthFun " + std::to_string(read.Sec.dwAuthFun);
    }
  });
  unsigned seed = 11;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < until) {
    int fd = -1;
    pid_t pid = StartWriter(&fd);
    ASSERT_GT(pid, 0);
    unsigned writes = 1 + (seed = seed * 1103515245u + 12345u) % 6;
    char done = 0;
    for (unsigned i = 0; i < writes && read(fd, &done, 1) == 1; ++i) {}
    usleep((seed >> 8) % 2000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    ++rounds;
  }
  stop = true;
  reader.join();
  EXPECT_GT(rounds, 0);
  EXPECT_GT(answered.load(), 0);
  EXPECT_EQ(wrong.load(), 0) << "of " << answered << " answered reads (" << reads << " in all) over " << rounds
                             << " rounds; the first: " << firstWrong;
}

// A read the registry fails is no missing profile: it answers an error, never the defaults
// of a profile that does not exist, and a rename then moves nothing.
TEST(ProfileCrash, AFailedReadAnswersAnErrorNotARecord) {
  sim::CScopedTestMachine machine;
  CProfileStore store(HKEY_LOCAL_MACHINE, crashtest::kProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY written = crashtest::Record(true), read;
  ASSERT_EQ(store.WriteProfile(crashtest::kName, &written), 0u);
  struct Case {
    const char* call;
    const char* subject;
  } cases[] = {{"RegOpenKeyExA", "Profile\\Home"}, {"RegQueryValueExA", "Profile\\Home\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    {
      CScopedFault fault(c.call, c.subject, 0, ERROR_REGISTRY_IO_FAILED);
      EXPECT_NE(store.ReadProfile(crashtest::kName, &read), 0u);
      EXPECT_NE(store.RenameProfile(crashtest::kName, "Moved"), 0u);
    }
    ASSERT_EQ(store.ReadProfile(crashtest::kName, &read), 0u);
    EXPECT_EQ(std::string(read.Head.szESSID), "Bravo network");
  }
}

}  // namespace
