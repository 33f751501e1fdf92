// Named mutexes over lock files, for the utility's one-running-copy test.
//
// A name is a file in the private per-user UI folder (<root>/run/ui-<uid>, 0700, refused
// when another user owns it). Holding the name is holding an exclusive flock on that file:
// the kernel drops it when the process ends, however it ends, so a crashed copy never
// blocks the next start. Taking the lock is the create-or-detect step, so of two copies
// started at the same moment exactly one gets it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/machine/machine.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

class CNamedMutex : public CKernelObject {
 public:
  explicit CNamedMutex(int fd) : m_fd(fd) {}
  ~CNamedMutex() override {
    if (m_fd >= 0) close(m_fd);  // releases the lock
  }

 private:
  int m_fd;
};

std::mutex g_lock;
// Names this process holds; handles to a name share one object.
std::map<std::string, std::weak_ptr<CNamedMutex>>& Held() {
  static auto* held = new std::map<std::string, std::weak_ptr<CNamedMutex>>();
  return *held;
}

// Mutex names may hold any character; the file name is a hash of the exact bytes (names
// are case-sensitive, as on Windows).
std::string LockPath(const char* name) {
  uint64_t h = 1469598103934665603ULL;
  for (const unsigned char* p = (const unsigned char*)name; *p; ++p) {
    h ^= *p;
    h *= 1099511628211ULL;
  }
  char file[40];
  snprintf(file, sizeof(file), "/mutex-%016llx", (unsigned long long)h);
  return UiUserDir() + file;
}

HANDLE Existing(const char* name) {
  auto it = Held().find(name);
  if (it == Held().end()) return nullptr;
  auto obj = it->second.lock();
  return obj ? KoInsert(obj) : nullptr;
}

}  // namespace

std::string UiUserDir() {
  std::string dir = MachineSubdir("run") + "/ui-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return dir;
  struct stat st;
  if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077))
    chmod(dir.c_str(), 0700);
  return dir;
}

namespace {
bool UserDirTrusted(const std::string& dir) {
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077);
}
}  // namespace

}  // namespace sim

using namespace sim;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (!name) return CreateMutexInProcess(initialOwner);
  std::lock_guard<std::mutex> lock(g_lock);
  if (HANDLE h = Existing(name)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
  }
  std::string path = LockPath(name);
  if (!UserDirTrusted(UiUserDir())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    // Another process holds the name: a handle that refers to it, as Windows gives.
    SetLastError(ERROR_ALREADY_EXISTS);
    return KoInsert(std::make_shared<CNamedMutex>(-1));
  }
  auto obj = std::make_shared<CNamedMutex>(fd);
  Held()[name] = obj;
  SetLastError(ERROR_SUCCESS);
  return KoInsert(obj);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  if (HANDLE h = Existing(name)) return h;
  std::string path = LockPath(name);
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);  // also drops the lock when we took it only to look
  if (!held) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return KoInsert(std::make_shared<CNamedMutex>(-1));
}
