// A second process on the test machine (SIMHOST_ROOT) for registry_process_test:
//   reg_child pong        waits for HKLM\SOFTWARE\Shared "Ping", answers "Pong" = Ping + "!"
//   reg_child loop FD [KEY]  writes HKLM\SOFTWARE\<KEY, default Crash> "vN" = N for
//                         N = 0, 1, ... and reports each N whose write returned success as
//                         4 bytes on FD, until killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/clock.h"
#include "platform/registry/registry.h"
#include "tests/support/wait.h"

namespace {

int Pong() {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
    return 3;
  // Bounded: the parent writes Ping right after starting us.
  std::string ping;
  bool pinged = wdtest::WaitUntil(
      [&] {
        char buf[64];
        DWORD size = sizeof buf - 2;
        if (RegQueryValueExA(k, "Ping", nullptr, nullptr, (BYTE*)buf, &size) != ERROR_SUCCESS || size == 0)
          return false;
        ping = buf;
        return true;
      },
      60000, 5);
  if (!pinged) return 5;
  std::string answer = ping + "!";
  return RegSetValueExA(k, "Pong", 0, REG_SZ, (const BYTE*)answer.c_str(), (DWORD)answer.size() + 1) ? 4 : 0;
}

int Loop(int fd, const char* keyName) {
  HKEY k = nullptr;
  std::string path = std::string("SOFTWARE\\") + keyName;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr)) return 3;
  for (DWORD n = 0; n < 10000000; ++n) {
    char name[16];
    snprintf(name, sizeof name, "v%u", n);
    if (RegSetValueExA(k, name, 0, REG_DWORD, (const BYTE*)&n, 4) != ERROR_SUCCESS) continue;
    if (write(fd, &n, 4) != 4) return 6;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "pong") == 0) return Pong();
  if ((argc == 3 || argc == 4) && strcmp(argv[1], "loop") == 0)
    return Loop(atoi(argv[2]), argc == 4 ? argv[3] : "Crash");
  fprintf(stderr, "usage: reg_child pong | loop FD [KEY]\n");
  return 2;
}
