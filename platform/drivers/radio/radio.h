// The radio environment: the networks within reach of every adapter of the machine.
//
// One table in the machine database, so simhost, the drivers of every process and the WLAN
// API see the same air. A network is what an access point (or an ad hoc peer) announces: SSID
// (possibly not broadcast), BSSID, channel, signal, rates, 802.11n capability and security,
// plus the secret a station must know to join it. The information elements a beacon carries
// are generated from these fields (RadioBuildIEs), byte-correct, so parsers see real data.
#pragma once
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace sim {

// The words are simhost's --security words.
enum class NetSecurity { Open = 0, Wep = 1, WpaPsk = 2, Wpa2Psk = 3, Wpa = 4, Wpa2 = 5 };
const char* NetSecurityWord(NetSecurity s);
bool ParseNetSecurity(const std::string& word, NetSecurity* out);
inline bool NetSecurityIsPsk(NetSecurity s) { return s == NetSecurity::WpaPsk || s == NetSecurity::Wpa2Psk; }
inline bool NetSecurityIs8021X(NetSecurity s) { return s == NetSecurity::Wpa || s == NetSecurity::Wpa2; }

struct RadioNetwork {
  std::string ssid;  // 0..32 bytes
  BYTE bssid[6] = {};
  DWORD channel = 6;    // 1..14 on 2.4 GHz, 36.. on 5 GHz
  LONG rssi = -55;      // dBm
  LONG noise = -92;     // dBm
  bool hidden = false;  // the SSID is not broadcast (beacons carry an empty SSID)
  bool adhoc = false;
  bool ht = false;    // 802.11n
  bool ht40 = false;  // 40 MHz, upper secondary channel
  NetSecurity security = NetSecurity::Open;
  // The WEP key (5 or 13 characters, or 10 or 26 hex digits) or the WPA passphrase (8..63
  // characters, or 64 hex digits). Never printed.
  std::string key;
  DWORD wepIndex = 1;  // 1..4, the key slot the network transmits with
  // Whether a station connected to it reaches the Internet (a probe to a public address
  // gets through). An ad hoc network never does: storing one clears the flag.
  bool internet = true;
};

// The network's WEP key as bytes (hex digits decoded when the text is 10 or 26 of them).
std::vector<BYTE> RadioWepKeyBytes(const std::string& key);
// Whether a key suits the security kind (WEP lengths, passphrase 8..63 or 64 hex digits).
bool RadioKeyValid(NetSecurity security, const std::string& key);

// The table. SSIDs and BSSIDs are unique (SSIDs compared exactly). Add fills a BSSID when it is all zero
// and refuses a duplicate SSID or an invalid field (*error says which).
std::vector<RadioNetwork> RadioList();
bool RadioFind(const std::string& ssid, RadioNetwork* out = nullptr);
bool RadioFindByBssid(const BYTE bssid[6], RadioNetwork* out = nullptr);
bool RadioAdd(const RadioNetwork& network, std::string* error = nullptr);
bool RadioUpdate(const std::string& ssid, const RadioNetwork& network, std::string* error = nullptr);
bool RadioRemove(const std::string& ssid);
// Replaces the whole table (seeding).
bool RadioReplaceAll(const std::vector<RadioNetwork>& networks, std::string* error = nullptr);

// Channel <-> centre frequency in MHz (0 for an unknown channel / frequency).
DWORD RadioChannelFrequencyMhz(DWORD channel);
DWORD RadioFrequencyChannel(DWORD mhz);
inline bool RadioIs5GHz(DWORD channel) { return channel > 14; }

// Supported rates in 500 kbit/s units, bit 7 marking the basic rates, as beacons list them.
std::vector<BYTE> RadioRates(const RadioNetwork& network);
// The beacon's capability field (ESS/IBSS, privacy, short preamble and slot).
WORD RadioCapability(const RadioNetwork& network);
// The variable information elements of the network's beacon: SSID, rates, DS parameter,
// IBSS parameter (ad hoc), ERP and extended rates (2.4 GHz OFDM), HT capabilities and
// operation (802.11n), RSN (WPA2), vendor WPA (WPA).
std::vector<BYTE> RadioBuildIEs(const RadioNetwork& network);
// The link speed an associated station reports, in units of 100 bit/s.
DWORD RadioLinkSpeed(const RadioNetwork& network);

// "XX:XX:XX:XX:XX:XX" <-> bytes.
std::string RadioBssidText(const BYTE bssid[6]);
bool ParseBssid(const std::string& text, BYTE out[6]);

}  // namespace sim

namespace sim {
// Reads networks from seed text in .reg syntax: one "[SSID]" section per network with
// "BSSID", "Channel", "Rssi", "Security", "Key", "WepIndex" and the flags "Hidden", "AdHoc",
// "HT", "HT40" ("1" = on) and "Internet" ("0" = the network reaches no further than itself). False with *error naming
// the line of the first fault.
bool RadioParseSeed(const std::string& text, std::vector<RadioNetwork>* out, std::string* error);
}  // namespace sim
