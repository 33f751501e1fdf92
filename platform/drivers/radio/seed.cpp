// The radio networks seed: .reg syntax, one section per network (see radio.h).
#include <cstdlib>
#include <sstream>

#include "platform/drivers/radio/radio.h"

namespace sim {

namespace {

// Only the exact text "1" turns a flag on; "0", "true", "yes" and an empty value all leave it off.
bool Flag(const std::string& v) { return v == "1"; }

// The whole value must be a decimal number: an empty string is refused, since strtol would report
// 0, and so is any trailing text, so "6" gives 6 but "6a" fails.
bool Number(const std::string& v, long* out) {
  char* end = nullptr;
  long n = strtol(v.c_str(), &end, 10);
  if (v.empty() || *end) return false;
  *out = n;
  return true;
}

}  // namespace

// Networks are appended to *out, which is not cleared first, and field values are not
// range-checked here; RadioAdd and RadioReplaceAll apply the table's rules. current always points
// at the last network pushed, and it is set again right after each push_back, which may move the
// vector's storage. Line numbers in *error count from 1.
bool RadioParseSeed(const std::string& text, std::vector<RadioNetwork>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  RadioNetwork* current = nullptr;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Dropping a trailing carriage return lets files with CRLF line ends parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // "[]" is refused by the size test; anything else between the brackets becomes the SSID as
      // it stands.
      if (line.back() != ']' || line.size() < 3) return fail("a section is [SSID]");
      out->push_back(RadioNetwork());
      current = &out->back();
      current->ssid = line.substr(1, line.size() - 2);
      continue;
    }
    // The name ends at the first quote-equals-quote, so a value may itself contain quotes:
    // "Key"="a"b" gives the key a"b.
    size_t eq = line.find("\"=\"");
    if (!current || line[0] != '"' || eq == std::string::npos || line.back() != '"')
      return fail("expected \"Name\"=\"value\" inside a section");
    // For "Rssi"="-60" (12 characters) eq is 5, so the name is the 4 characters from index 1 and
    // the value is the 12 - 5 - 4 = 3 characters from index 8, "-60".
    std::string name = line.substr(1, eq - 1), value = line.substr(eq + 3, line.size() - eq - 4);
    long n = 0;
    if (name == "BSSID") {
      if (!ParseBssid(value, current->bssid)) return fail("bad BSSID");
    } else if (name == "Channel" && Number(value, &n)) {
      current->channel = (DWORD)n;
    } else if (name == "Rssi" && Number(value, &n)) {
      current->rssi = n;
    } else if (name == "WepIndex" && Number(value, &n)) {
      current->wepIndex = (DWORD)n;
    } else if (name == "Security") {
      if (!ParseNetSecurity(value, &current->security)) return fail("unknown security " + value);
    } else if (name == "Key") {
      current->key = value;
    } else if (name == "Hidden") {
      current->hidden = Flag(value);
    } else if (name == "AdHoc") {
      current->adhoc = Flag(value);
    } else if (name == "HT") {
      current->ht = Flag(value);
    } else if (name == "HT40") {
      current->ht40 = Flag(value);
    } else if (name == "Internet") {
      current->internet = Flag(value);
    } else {
      return fail("unknown value or bad number: " + name);
    }
  }
  return true;
}

}  // namespace sim
