// simhost's radio verbs: net list|add|set|remove, and the seeder that fills the air of the
// default machine from seed/networks.reg.
//
// Keys and passphrases go in, never out: list shows the security kind only.
//
// SSIDs are bytes in the air and Windows-1252 text on the machine; the command line is
// UTF-8. SSIDs and keys are converted on the way in (a character the code page cannot
// hold is a usage error) and SSIDs back on the way out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/drivers/radio/radio.h"
#include "platform/simhost/seed_files.h"
#include "platform/simhost/simhost.h"

namespace {

using sim::RadioNetwork;

const char kUsage[] =
    "net list | net add SSID [--bssid XX:XX:XX:XX:XX:XX] [--channel N] [--rssi DBM] "
    "[--security open|wep|wpa-psk|wpa2-psk|wpa|wpa2] [--key KEY] [--hidden] [--adhoc] [--ht] [--no-internet] | "
    "net set SSID FIELD=VALUE ... | net remove SSID\n"
    "    FIELD: ssid bssid channel rssi security key hidden adhoc ht internet; "
    "hidden, adhoc, ht and internet take yes|no (or 1|0, on|off, true|false)";

// Channels and signal levels as the driver model holds them; anything else is a usage error.
bool ParseChannel(const std::string& text, DWORD* out) {
  long long v = 0;
  if (!SimhostParseNumber(text, 1, 255, &v)) return false;
  *out = (DWORD)v;
  return true;
}

bool ParseRssi(const std::string& text, LONG* out) {
  long long v = 0;
  if (!SimhostParseNumber(text, -110, 0, &v)) return false;
  *out = (LONG)v;
  return true;
}

// An SSID is bytes: control characters and backslashes are shown C-style, and an SSID with
// two blanks in a row (which would read as a column break) or a leading or trailing blank
// is double-quoted, so every column of the list stays parseable.
std::string ShownSsid(const std::string& ssid) {
  bool quote = ssid.find("  ") != std::string::npos || (!ssid.empty() && (ssid.front() == ' ' || ssid.back() == ' '));
  std::string out;
  for (unsigned char c : ssid) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += quote ? "\\\"" : "\""; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out.push_back((char)c);
        }
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

bool ParseFlag(const std::string& text, bool* out) {
  static const char* const kOn[] = {"1", "yes", "on", "true"};
  static const char* const kOff[] = {"0", "no", "off", "false"};
  for (const char* w : kOn)
    if (text == w) return *out = true, true;
  for (const char* w : kOff)
    if (text == w) return *out = false, true;
  return false;
}

// The command line's text in the machine's code page; false (a usage error, reported)
// when the code page cannot hold it.
bool MachineText(const std::string& text, std::string* out) {
  if (SimhostToAnsi(text, out)) return true;
  SimhostUsageError("\"%s\" holds a character Windows-1252 cannot hold", text.c_str());
  return false;
}

// One field, by its option name without dashes; false (a usage error) on a bad value.
bool ApplyField(RadioNetwork* n, const std::string& field, const std::string& shellValue) {
  std::string value;
  if (!MachineText(shellValue, &value)) return false;
  if (field == "bssid") return sim::ParseBssid(value, n->bssid);
  if (field == "channel") return ParseChannel(value, &n->channel);
  if (field == "rssi") return ParseRssi(value, &n->rssi);
  if (field == "security") return sim::ParseNetSecurity(value, &n->security);
  if (field == "key") return n->key = value, true;
  if (field == "hidden") return ParseFlag(value, &n->hidden);
  if (field == "adhoc") return ParseFlag(value, &n->adhoc);
  if (field == "ht") return ParseFlag(value, &n->ht);
  if (field == "internet") return ParseFlag(value, &n->internet);
  if (field == "ssid") return n->ssid = value, true;
  return false;
}

int List() {
  std::vector<RadioNetwork> nets = sim::RadioList();
  size_t width = 4;
  std::vector<std::string> shown;
  for (const RadioNetwork& n : nets) {
    shown.push_back(n.hidden ? std::string("<hidden>") : AnsiToUtf8(ShownSsid(n.ssid)));
    width = std::max(width, shown.back().size());
  }
  printf("%-*s  %-17s  %-7s  %-4s  %-8s  %-5s  %s\n", (int)width, "SSID", "BSSID", "CHANNEL", "RSSI", "SECURITY",
         "MODE", "INTERNET");
  for (size_t i = 0; i < nets.size(); ++i) {
    const RadioNetwork& n = nets[i];
    printf("%-*s  %-17s  %-7u  %-4d  %-8s  %-5s  %s\n", (int)width, shown[i].c_str(),
           sim::RadioBssidText(n.bssid).c_str(), (unsigned)n.channel, (int)n.rssi, sim::NetSecurityWord(n.security),
           n.adhoc ? "adhoc" : "infra", n.internet ? "yes" : "no");
  }
  return SIMHOST_OK;
}

int Add(const SimhostArgs& args) {
  if (args.size() < 2) return SIMHOST_USAGE;
  RadioNetwork n;
  if (!MachineText(args[1], &n.ssid)) return SIMHOST_USAGE;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.compare(0, 2, "--") != 0) return SIMHOST_USAGE;
    std::string field = a.substr(2);
    if (field == "hidden" || field == "adhoc" || field == "ht") {
      ApplyField(&n, field, "1");
      continue;
    }
    if (field == "no-internet") {
      n.internet = false;
      continue;
    }
    if (i + 1 >= args.size() || !ApplyField(&n, field, args[i + 1])) return SIMHOST_USAGE;
    ++i;
  }
  std::string error;
  if (!sim::RadioAdd(n, &error)) return SimhostFail("cannot add network \"%s\": %s", args[1].c_str(), error.c_str());
  return SIMHOST_OK;
}

int Set(const SimhostArgs& args) {
  if (args.size() < 3) return SIMHOST_USAGE;
  RadioNetwork n;
  std::string ssid;
  if (!MachineText(args[1], &ssid)) return SIMHOST_USAGE;
  if (!sim::RadioFind(ssid, &n)) return SimhostFail("no network with SSID \"%s\"", args[1].c_str());
  bool internetAsked = false;
  for (size_t i = 2; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    if (eq == std::string::npos || !ApplyField(&n, args[i].substr(0, eq), args[i].substr(eq + 1))) return SIMHOST_USAGE;
    if (args[i].compare(0, eq, "internet") == 0) internetAsked = n.internet;
  }
  // Making a network ad hoc takes its Internet away; asking for both is a contradiction.
  if (n.adhoc && internetAsked) return SimhostFail("an ad hoc network never reaches the Internet");
  std::string error;
  if (!sim::RadioUpdate(ssid, n, &error))
    return SimhostFail("cannot change network \"%s\": %s", args[1].c_str(), error.c_str());
  return SIMHOST_OK;
}

int NetVerb(const SimhostArgs& args) {
  if (args.empty()) return SIMHOST_USAGE;
  if (args[0] == "list") return args.size() == 1 ? List() : SIMHOST_USAGE;
  if (args[0] == "add") return Add(args);
  if (args[0] == "set") return Set(args);
  if (args[0] == "remove") {
    std::string ssid;
    if (args.size() != 2 || !MachineText(args[1], &ssid)) return SIMHOST_USAGE;
    if (!sim::RadioFind(ssid)) return SimhostFail("no network with SSID \"%s\"", args[1].c_str());
    return sim::RadioRemove(ssid) ? SIMHOST_OK : SimhostFail("cannot remove network \"%s\"", args[1].c_str());
  }
  return SIMHOST_USAGE;
}
SIMHOST_VERB("net", NetVerb, kUsage);

bool SeedNetworks(std::string* error) {
  const char* text = SimhostSeedText("networks.reg");
  if (!text) {
    *error = "the networks seed is missing";
    return false;
  }
  std::vector<RadioNetwork> nets;
  std::string why;
  if (!sim::RadioParseSeed(text, &nets, &why) || !sim::RadioReplaceAll(nets, &why)) {
    *error = "networks.reg: " + why;
    return false;
  }
  return true;
}
SIMHOST_SEEDER(SIMHOST_SEED_DRIVERS, SeedNetworks);

}  // namespace
