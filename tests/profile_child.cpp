// A second process for profile_crash_test: writes the profile "Home" under the test's
// profile key again and again, alternating two different records, until it is killed.
//   profile_child FD   reports each finished write as one byte on FD
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/registry/registry.h"
#include "tests/profile_records.h"
#include "wlanlib/core/ProfileStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: profile_child FD\n");
    return 2;
  }
  int fd = atoi(argv[1]);
  CProfileStore store(HKEY_LOCAL_MACHINE, crashtest::kProfileKey, LegacyScramblerDefaults());
  const _TAG_PROPERTY records[2] = {crashtest::Record(false), crashtest::Record(true)};
  for (unsigned n = 0;; ++n) {
    if (store.WriteProfile(crashtest::kName, &records[n % 2]) != 0) return 3;
    char done = 1;
    if (write(fd, &done, 1) != 1) return 4;
  }
}
