// simhost's verb table and seeders: how a facility adds its commands and its part of the
// default machine without touching the tool's own files.
//
// A facility writes platform/simhost/verbs_<area>.cpp (compiled into the simhost program, so
// its static registrations always run) with
//
//   static int DeviceVerb(const SimhostArgs& args) { ... return SIMHOST_OK; }
//   SIMHOST_VERB("device", DeviceVerb, "device list | device plug NAME | ...");
//   static bool SeedDevices(std::string* error) { ... }
//   SIMHOST_SEEDER(200, SeedDevices);
//
// A verb gets the words after its name and returns the exit status: SIMHOST_OK (0), SIMHOST_FAILED
// (1, after SimhostFail printed the one-line reason) or SIMHOST_USAGE (2: the framework prints
// "usage: simhost " and the verb's usage line). Nothing that fails may print a success.
// `init` imports seed/default.reg (the registry) and then runs the seeders by ascending order;
// a seeder that fails fails the init, and the half-made machine is removed.
#pragma once
#include <string>
#include <vector>

typedef std::vector<std::string> SimhostArgs;
typedef int (*SimhostVerbFn)(const SimhostArgs& args);
typedef bool (*SimhostSeederFn)(std::string* error);

#define SIMHOST_OK 0
#define SIMHOST_FAILED 1
#define SIMHOST_USAGE 2

// Registration; both return true so they can initialise a static.
bool SimhostRegisterVerb(const char* name, SimhostVerbFn fn, const char* usage);
bool SimhostRegisterSeeder(int order, SimhostSeederFn fn);

#define SIMHOST_CAT2(a, b) a##b
#define SIMHOST_CAT(a, b) SIMHOST_CAT2(a, b)
#define SIMHOST_VERB(name, fn, usage) \
  static const bool SIMHOST_CAT(g_simhostVerb_, __LINE__) = SimhostRegisterVerb(name, fn, usage)
// What a verb can still do on a damaged machine (whose database cannot be read): fn returns
// an exit status, or SIMHOST_NOT_ON_DAMAGED for the words it cannot run then (the framework
// then reports the damage).
#define SIMHOST_NOT_ON_DAMAGED (-1)
bool SimhostRegisterOnDamaged(const char* name, SimhostVerbFn fn);
#define SIMHOST_VERB_ON_DAMAGED(name, fn) \
  static const bool SIMHOST_CAT(g_simhostOnDamaged_, __LINE__) = SimhostRegisterOnDamaged(name, fn)
#define SIMHOST_SEEDER(order, fn) \
  static const bool SIMHOST_CAT(g_simhostSeeder_, __LINE__) = SimhostRegisterSeeder(order, fn)

// Prints "simhost: <reason>" on stderr (printf-style) and returns SIMHOST_FAILED.
int SimhostFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a usage error: returns SIMHOST_USAGE (the framework then prints the usage line).
int SimhostUsageError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Command-line words. A number is decimal (or 0x hex when hexOk), within [min, max]: a value
// out of range is refused, never wrapped. Text goes to the machine as Windows-1252: a word
// holding a character that code page cannot hold is refused rather than stored as "?".
bool SimhostParseNumber(const std::string& text, long long min, long long max, long long* out, bool hexOk = false);
bool SimhostToAnsi(const std::string& utf8, std::string* ansi);

// Seeder orders of the facilities, so they run after what they build on.
#define SIMHOST_SEED_OS 100
#define SIMHOST_SEED_SERVICES 200
#define SIMHOST_SEED_DEVICES 300
#define SIMHOST_SEED_NET 400
#define SIMHOST_SEED_DRIVERS 500
#define SIMHOST_SEED_WLAN 600

// Imports a .reg file of the seed folder (compiled into the program, so init works from any
// folder): "devices.reg" for seed/devices.reg. "%ROOT%" in it becomes the machine root.
// False with *error set when the file is unknown or the import fails.
bool SimhostImportSeed(const char* fileName, std::string* error);

// The whole tool: parses [--root DIR] VERB ..., runs the verb, returns the exit status.
int SimhostMain(int argc, char** argv);
