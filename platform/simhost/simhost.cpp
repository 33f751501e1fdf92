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
#include <vector>

#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/services/service_table.h"
#include "platform/simhost/seed_files.h"

namespace {

struct Verb {
  SimhostVerbFn fn;
  std::string usage;
  SimhostVerbFn onDamaged = nullptr;  // what it can still do on a damaged machine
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

// Removes the database files; the caller holds the machine exclusively, so nobody has them
// open. False, removing nothing, when a process came to hold them meanwhile.
bool RemoveMachineDb(std::string* holders) {
  if (!sim::MachineLockExclusive(holders)) return false;  // closes this process's connection
  std::string db = sim::MachineDbPath();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((db + suffix).c_str());
  return true;
}

// What a machine root holds besides the database; anything else means the folder is somebody's.
bool HoldsOnlyMachineFiles(const std::string& root) {
  static const char* const kOwn[] = {
      "machine.db", "machine.db-wal", "machine.db-shm", "machine.db-journal", "machine.lock", "run", "c"};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    std::string name = entry.path().filename().string();
    bool own = false;
    for (const char* n : kOwn) own = own || name == n;
    if (!own) return false;
  }
  return true;
}

// The commands that stop these services, for a refusal to name.
std::string StopCommands(const std::vector<std::string>& services) {
  std::string out;
  for (const std::string& name : services) out += (out.empty() ? "" : "; ") + ("simhost service stop " + name);
  return out;
}

// Program services the machine's service table shows running, as "NAME (pid N)", and their
// names; a database too damaged to read has none to report (its holders still block the init).
std::string RunningProgramServices(std::vector<std::string>* names) {
  std::string out;
  if (!sim::MachineDb()) return out;
  for (const sim::ServiceRecord& r : sim::ServiceList()) {
    if (r.program.empty() || r.pid <= 0 || r.status.dwCurrentState == SERVICE_STOPPED) continue;
    if (!out.empty()) out += ", ";
    out += r.name + " (pid " + std::to_string((int)r.pid) + ")";
    names->push_back(r.name);
  }
  return out;
}

// Why the machine cannot be taken: the processes holding it, and for those that are program
// services the commands that stop them.
int RefuseForHolders(const std::string& root, const std::string& holders) {
  std::vector<std::string> services;
  for (int pid : sim::MachineHolders()) {
    std::string name = sim::ServiceOfProcess(pid);
    if (!name.empty()) services.push_back(name);
  }
  if (services.empty()) return SimhostFail("the machine at %s is in use by %s", root.c_str(), holders.c_str());
  return SimhostFail("the machine at %s is in use by %s: stop it first (%s)", root.c_str(), holders.c_str(),
                     StopCommands(services).c_str());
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
  bool exists = FileExists(sim::MachineDbPath()) || FileExists(sim::MachineDbPath() + "-wal");
  if (exists && !force) return SimhostFail("a machine already exists at %s (use init --force)", root.c_str());
  if (!exists && !HoldsOnlyMachineFiles(root))
    return SimhostFail("%s is not empty and holds no machine: choose a new or empty folder", root.c_str());
  if (exists) {
    std::vector<std::string> names;
    std::string running = RunningProgramServices(&names);
    if (!running.empty())
      return SimhostFail("the machine's services run (%s): stop them first (%s)", running.c_str(),
                         StopCommands(names).c_str());
  }
  // Nobody else may hold the database while it is replaced: a process writing into an
  // unlinked file would lose every write it is told succeeded. Processes opening the machine
  // meanwhile wait for the new one.
  std::string holders;
  if (!sim::MachineLockExclusive(&holders)) return RefuseForHolders(root, holders);
  if (exists && !RemoveMachineDb(&holders)) return RefuseForHolders(root, holders);
  if (!sim::MachineDb()) {
    std::string why = sim::MachineLastError();
    return SimhostFail("cannot create the machine database at %s: %s", root.c_str(), why.c_str());
  }
  std::string error;
  if (!SimhostImportSeed("default.reg", &error)) {
    RemoveMachineDb(&holders);
    return SimhostFail("default.reg: %s", error.c_str());
  }
  for (auto& kv : Seeders()) {
    error.clear();
    if (!kv.second(&error)) {
      RemoveMachineDb(&holders);
      return SimhostFail("seeding failed: %s", error.empty() ? "unknown reason" : error.c_str());
    }
  }
  // The mark is the last write: a machine whose seeding did not all reach the disk lacks it.
  if (!sim::MachineMarkComplete()) {
    RemoveMachineDb(&holders);
    return SimhostFail("cannot complete the machine at %s", root.c_str());
  }
  sim::MachineUnlockExclusive();
  printf("seeded the machine at %s\n", root.c_str());
  return SIMHOST_OK;
}

}  // namespace

bool SimhostRegisterVerb(const char* name, SimhostVerbFn fn, const char* usage) {
  Verb& verb = Verbs()[name];
  verb.fn = fn;
  verb.usage = usage ? usage : name;
  return true;
}

bool SimhostRegisterOnDamaged(const char* name, SimhostVerbFn fn) {
  Verbs()[name].onDamaged = fn;
  return true;
}

bool SimhostRegisterSeeder(int order, SimhostSeederFn fn) {
  Seeders().emplace(order, fn);
  return true;
}

namespace {

// One line, whole however long the names in it: a reason never spills onto a second line
// that a script could misread, and never loses its end to a buffer.
int Report(int status, const char* format, va_list ap) {
  va_list measure;
  va_copy(measure, ap);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string line(length > 0 ? (size_t)length : 0, '\0');
  if (length > 0) vsnprintf(&line[0], line.size() + 1, format, ap);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  fprintf(stderr, "simhost: %s\n", line.c_str());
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
  // Waits for an init under way, so a verb run beside it finds the new machine.
  if (!sim::MachineExists()) return SimhostFail("no machine at %s (run simhost init)", sim::MachineRoot().c_str());
  std::string damage;
  if (!sim::MachineCheckIntegrity(&damage)) {
    int rc = it->second.onDamaged ? it->second.onDamaged(args) : SIMHOST_NOT_ON_DAMAGED;
    if (rc != SIMHOST_NOT_ON_DAMAGED) return rc;
    return SimhostFail("%s", sim::MachineDamagedLine(damage).c_str());
  }
  int rc = it->second.fn(args);
  if (rc == SIMHOST_USAGE) PrintUsage(it->second.usage);
  fflush(stdout);
  return rc;
}
