// simhost's framework: the verb and seeder tables, the command line, and `init`.
//
// Every verb but `init` runs against an existing machine: a verb that opened the database
// of a machine nobody created would create an empty one, and `init` would then refuse it.
#include "platform/simhost/simhost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/services/service_table.h"
#include "platform/simhost/seed_files.h"

namespace {

struct Verb {
  SimhostVerbFn fn;
  std::string usage;
};

std::map<std::string, Verb>& Verbs() {
  static auto* verbs = new std::map<std::string, Verb>;
  return *verbs;
}

std::multimap<int, SimhostSeederFn>& Seeders() {
  static auto* seeders = new std::multimap<int, SimhostSeederFn>;
  return *seeders;
}

const char kInitUsage[] = "init [--force]";

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Removes the database files; the caller holds the machine exclusively, so nobody has them open.
void RemoveMachineDb() {
  std::string unused;
  sim::MachineLockExclusive(&unused);  // closes this process's connection, keeps the lock
  std::string db = sim::MachineDbPath();
  for (const char* suffix : {"", "-wal", "-shm"}) unlink((db + suffix).c_str());
}

// What a machine root holds besides the database; anything else means the folder is somebody's.
bool HoldsOnlyMachineFiles(const std::string& root) {
  static const char* const kOwn[] = {"machine.db", "machine.db-wal", "machine.db-shm", "machine.lock", "run", "c"};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    std::string name = entry.path().filename().string();
    bool own = false;
    for (const char* n : kOwn) own = own || name == n;
    if (!own) return false;
  }
  return true;
}

// Program services the machine's service table shows running, as "NAME (pid N)"; an old
// database too damaged to read has none to report.
std::string RunningProgramServices() {
  std::string out;
  if (!sim::MachineDb()) return out;
  for (const sim::ServiceRecord& r : sim::ServiceList()) {
    if (r.program.empty() || r.pid <= 0 || r.status.dwCurrentState == SERVICE_STOPPED) continue;
    if (!out.empty()) out += ", ";
    out += r.name + " (pid " + std::to_string((int)r.pid) + ")";
  }
  return out;
}

int PrintUsage(const std::string& usage) {
  fprintf(stderr, "usage: simhost %s\n", usage.c_str());
  return SIMHOST_USAGE;
}

std::string VerbList() {
  std::string list = "init";
  for (auto& kv : Verbs()) list += "|" + kv.first;
  return list;
}

int InitVerb(const SimhostArgs& args) {
  bool force = false;
  for (const std::string& a : args) {
    if (a == "--force")
      force = true;
    else
      return PrintUsage(kInitUsage);
  }
  std::string root = sim::MachineRoot();
  bool exists = FileExists(sim::MachineDbPath());
  if (exists && !force) return SimhostFail("a machine already exists at %s (use init --force)", root.c_str());
  if (!exists && !HoldsOnlyMachineFiles(root))
    return SimhostFail("%s is not empty and holds no machine: choose a new or empty folder", root.c_str());
  if (exists) {
    std::string running = RunningProgramServices();
    if (!running.empty()) return SimhostFail("the machine's services run (%s): stop them first", running.c_str());
  }
  // Nobody else may hold the database while it is replaced: a process writing into an
  // unlinked file would lose every write it is told succeeded. Processes opening the machine
  // meanwhile wait for the new one.
  std::string holders;
  if (!sim::MachineLockExclusive(&holders))
    return SimhostFail("the machine at %s is in use by %s", root.c_str(), holders.c_str());
  if (exists) RemoveMachineDb();
  if (!sim::MachineDb()) {
    std::string why = sim::MachineLastError();
    return SimhostFail("cannot create the machine database at %s: %s", root.c_str(), why.c_str());
  }
  std::string error;
  if (!SimhostImportSeed("default.reg", &error)) {
    RemoveMachineDb();
    return SimhostFail("default.reg: %s", error.c_str());
  }
  for (auto& kv : Seeders()) {
    error.clear();
    if (!kv.second(&error)) {
      RemoveMachineDb();
      return SimhostFail("seeding failed: %s", error.empty() ? "unknown reason" : error.c_str());
    }
  }
  sim::MachineUnlockExclusive();
  printf("seeded the machine at %s\n", root.c_str());
  return SIMHOST_OK;
}

}  // namespace

bool SimhostRegisterVerb(const char* name, SimhostVerbFn fn, const char* usage) {
  Verbs()[name] = Verb{fn, usage ? usage : name};
  return true;
}

bool SimhostRegisterSeeder(int order, SimhostSeederFn fn) {
  Seeders().emplace(order, fn);
  return true;
}

namespace {

// One line: a reason never spills onto a second line that a script could misread.
int Report(int status, const char* format, va_list ap) {
  char buf[1024];
  vsnprintf(buf, sizeof buf, format, ap);
  for (char* p = buf; *p; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  fprintf(stderr, "simhost: %s\n", buf);
  return status;
}

}  // namespace

int SimhostFail(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Report(SIMHOST_FAILED, format, ap);
  va_end(ap);
  return rc;
}

int SimhostUsageError(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int rc = Report(SIMHOST_USAGE, format, ap);
  va_end(ap);
  return rc;
}

bool SimhostParseNumber(const std::string& text, long long min, long long max, long long* out, bool hexOk) {
  const char* s = text.c_str();
  bool negative = *s == '-';
  const char* digits = negative ? s + 1 : s;
  bool hex = hexOk && !negative && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (hex) digits += 2;
  const char* set = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (!*digits || strspn(digits, set) != strlen(digits)) return false;
  errno = 0;
  char* end = nullptr;
  long long v;
  if (negative) {
    v = strtoll(s, &end, 10);
  } else {
    unsigned long long u = strtoull(s, &end, hex ? 16 : 10);
    if (u > (unsigned long long)LLONG_MAX) return false;
    v = (long long)u;
  }
  if (errno == ERANGE || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

bool SimhostToAnsi(const std::string& utf8, std::string* ansi) {
  std::string converted = Utf8ToAnsi(utf8);
  // A character the code page cannot hold comes back as "?": the round trip shows it.
  if (AnsiToUtf8(converted) != utf8) return false;
  *ansi = converted;
  return true;
}

bool SimhostImportSeed(const char* fileName, std::string* error) {
  const char* text = SimhostSeedText(fileName);
  if (!text) {
    if (error) *error = std::string("no seed file ") + fileName;
    return false;
  }
  std::string seed = text;
  // The root goes into quoted .reg strings (ANSI, like the rest of the seed): escape what
  // would end or change them.
  std::string root;
  for (char c : Utf8ToAnsi(sim::MachineRoot())) {
    if (c == '\\' || c == '"') root.push_back('\\');
    root.push_back(c);
  }
  for (size_t at = seed.find("%ROOT%"); at != std::string::npos; at = seed.find("%ROOT%", at + root.size()))
    seed.replace(at, 6, root);
  return sim::RegImportText(seed, error);
}

int SimhostMain(int argc, char** argv) {
  std::string usage = "[--root DIR] " + VerbList() + " ...";
  int i = 1;
  if (i < argc && strcmp(argv[i], "--root") == 0) {
    if (i + 1 >= argc || !*argv[i + 1]) return PrintUsage(usage);
    std::error_code ec;
    std::string root = std::filesystem::absolute(argv[i + 1], ec).string();
    if (ec) return SimhostFail("bad root %s", argv[i + 1]);
    sim::SetMachineRoot(root);
    setenv("SIMHOST_ROOT", root.c_str(), 1);  // programs simhost starts run on the same machine
    i += 2;
  }
  if (i >= argc) return PrintUsage(usage);
  std::string name = argv[i++];
  if (name == "--help" || name == "help" || name == "-h") {
    printf("usage: simhost %s\n", usage.c_str());
    printf("  init [--force]\n");
    for (auto& kv : Verbs()) printf("  %s\n", kv.second.usage.c_str());
    return SIMHOST_OK;
  }
  SimhostArgs args(argv + i, argv + argc);
  if (name == "init") return InitVerb(args);
  auto it = Verbs().find(name);
  if (it == Verbs().end()) {
    fprintf(stderr, "simhost: unknown verb \"%s\"\n", name.c_str());
    return PrintUsage(usage);
  }
  if (!FileExists(sim::MachineDbPath()))
    return SimhostFail("no machine at %s (run simhost init)", sim::MachineRoot().c_str());
  std::string damage;
  if (!sim::MachineCheckIntegrity(&damage))
    return SimhostFail("the machine database is damaged: %s (simhost init --force makes a new machine)",
                       damage.c_str());
  int rc = it->second.fn(args);
  if (rc == SIMHOST_USAGE) PrintUsage(it->second.usage);
  fflush(stdout);
  return rc;
}
