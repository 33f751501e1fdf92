// simhost's OS verb: os show | os set MAJOR.MINOR [--9x] [--wow64|--no-wow64], and the
// seeder that records the default facts (Windows 5.1 build 2600, NT, no WOW64, an
// administrator) and places the programs' files with their version blocks in the
// program folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/devices/device_seed.h"
#include "platform/os/os_facts.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/simhost/simhost.h"

namespace {

const char kUsage[] = "os show | os set MAJOR.MINOR [--9x] [--wow64|--no-wow64]";

// The programs' own files, so their version and date can be read as on Windows.
const char* const kPrograms[] = {"Wavedesk.exe", "zmt.exe", "kr740dzmt.exe"};
const WORD kProgramVersion[4] = {2, 1, 0, 7};

bool SeedOs(std::string* error) {
  if (!sim::OsSetFacts(sim::OsFacts())) {
    *error = "cannot record the OS facts";
    return false;
  }
  std::string program = sim::ProgramWindowsPath();
  // Cutting at the last backslash keeps the program's folder. With no backslash, rfind gives npos
  // and the whole path is kept as the folder.
  std::string folder = program.substr(0, program.rfind('\\'));
  for (const char* name : kPrograms) {
    std::string windowsPath = folder + "\\" + name;
    std::string host;
    if (!sim::MapWindowsPath(windowsPath, &host)) {
      *error = "cannot place " + windowsPath;
      return false;
    }
    std::error_code ec;
    // ofstream does not create folders, so the host folder is made first; errors go into ec
    // instead of being thrown.
    std::filesystem::create_directories(host.substr(0, host.rfind('/')), ec);
    // Truncating means a reseed overwrites any earlier image.
    std::ofstream(host, std::ios::trunc) << "simulated program image\n";
    sim::VersionInfo info;
    for (int i = 0; i < 4; ++i) info.file[i] = info.product[i] = kProgramVersion[i];
    // The translation entry and the 040904B0 prefix of the string keys name the same language and
    // code page, and they must agree.
    info.translations = {0x04B00409};
    info.strings = {{"040904B0\\FileVersion", "2.1.0.7"}, {"040904B0\\CompanyName", "KORVANE"}};
    if (!sim::WriteVersionInfo(windowsPath, info)) {
      *error = "cannot write the version block of " + windowsPath;
      return false;
    }
  }
  return true;
}
SIMHOST_SEEDER(SIMHOST_SEED_OS, SeedOs);

int Show() {
  sim::OsFacts f = sim::OsGetFacts();
  printf("version %u.%u.%u\n", f.major, f.minor, f.build);
  // Only platformId 1 prints as 9x; any other value prints as nt.
  printf("platform %s\n", f.platformId == 1 ? "9x" : "nt");
  printf("wow64 %s\n", f.wow64 ? "yes" : "no");
  printf("oskind %u\n", sim::OsKind(f));
  return SIMHOST_OK;
}

// args has at least two words here, because OsVerb only calls Set when that holds.
int Set(const SimhostArgs& args) {
  // MAJOR.MINOR, each 0..255: sscanf's %u would wrap 4294967297 to 1.
  const std::string& version = args[1];
  // Without a dot, as in "5", the command is a usage error.
  size_t dot = version.find('.');
  long long major = 0, minor = 0;
  if (dot == std::string::npos || !SimhostParseNumber(version.substr(0, dot), 0, 255, &major) ||
      !SimhostParseNumber(version.substr(dot + 1), 0, 255, &minor))
    return SIMHOST_USAGE;
  // Starting from the recorded facts keeps wow64 unless a flag changes it. The platform, however,
  // is reset by every set: without --9x it becomes NT.
  sim::OsFacts f = sim::OsGetFacts();
  bool win9x = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--9x")
      win9x = true;
    else if (args[i] == "--wow64")
      f.wow64 = true;
    else if (args[i] == "--no-wow64")
      f.wow64 = false;
    else
      return SIMHOST_USAGE;
  }
  // "os set 4.10 --9x" passes; "os set 5.1 --9x" fails.
  if (win9x && major != 4)
    return SimhostFail("Windows 9x versions are 4.x (4.0, 4.10, 4.90), not %lld.%lld", major, minor);
  // wow64 may come from the recorded facts, so a machine with WOW64 on needs --no-wow64 to switch
  // to 9x.
  if (win9x && f.wow64) return SimhostFail("Windows 9x has no WOW64");
  // Read before platformId is overwritten below.
  bool was9x = f.platformId == 1;
  f.major = (DWORD)major;
  f.minor = (DWORD)minor;
  f.platformId = win9x ? 1 : 2;
  // Build and service pack are derived anew from the version, never kept from the old facts.
  sim::OsDefaultBuild(major, minor, win9x, &f.build, &f.servicePack);
  if (!sim::OsSetFacts(f)) return SimhostFail("cannot record the OS facts");
  std::string error;
  // Legacy records are rewritten only when the platform family changes. If this fails, the new
  // facts are already recorded.
  if (win9x != was9x && !sim::DeviceWriteLegacyRecords(win9x, &error)) return SimhostFail("%s", error.c_str());
  return Show();
}

int OsVerb(const SimhostArgs& args) {
  if (args.size() == 1 && args[0] == "show") return Show();
  // "set" with no version is a usage error.
  if (args.size() >= 2 && args[0] == "set") return Set(args);
  return SIMHOST_USAGE;
}
SIMHOST_VERB("os", OsVerb, kUsage);

}  // namespace
