// What the utility's tests know of the machine the built simhost seeds, and how they reach
// the built programs: no platform header, so process-level tests can include it alone.
#pragma once
#include <string>

namespace wdtest {

// The seeded adapter: its connection id, class key index and driver key.
constexpr char kSeededId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
constexpr char kSeededIndex[] = "0007";
constexpr char kSeededDriverKey[] =
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
inline std::string BinaryPath(const char* name) { return std::string(WD_BINARY_DIR) + "/bin/" + name; }

}  // namespace wdtest
