// simhost's framework: the verb and seeder tables, the command line, and `init`.
//
// Every verb but `init` runs against an existing machine: a verb that opened the database
// of a machine nobody created would create an empty one, and `init` would then refuse it.
#include "platform/simhost/simhost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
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

void RemoveMachineDb() {
  sim::MachineClose();
  std::string db = sim::MachineDbPath();
  for (const char* suffix : {"", "-wal", "-shm"}) unlink((db + suffix).c_str());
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
  if (FileExists(sim::MachineDbPath())) {
    if (!force) return SimhostFail("a machine already exists at %s (use init --force)", root.c_str());
    RemoveMachineDb();
  }
  if (!sim::MachineDb()) return SimhostFail("cannot create the machine database at %s", root.c_str());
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

int SimhostFail(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // One line: a reason never spills onto a second line that a script could misread.
  for (char* p = buf; *p; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  fprintf(stderr, "simhost: %s\n", buf);
  return SIMHOST_FAILED;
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
  SimhostArgs args(argv + i, argv + argc);
  if (name == "init") return InitVerb(args);
  auto it = Verbs().find(name);
  if (it == Verbs().end()) {
    fprintf(stderr, "simhost: unknown verb \"%s\"\n", name.c_str());
    return PrintUsage(usage);
  }
  if (!FileExists(sim::MachineDbPath()))
    return SimhostFail("no machine at %s (run simhost init)", sim::MachineRoot().c_str());
  if (!sim::MachineDb()) return SimhostFail("cannot open the machine database at %s", sim::MachineRoot().c_str());
  int rc = it->second.fn(args);
  if (rc == SIMHOST_USAGE) PrintUsage(it->second.usage);
  fflush(stdout);
  return rc;
}
