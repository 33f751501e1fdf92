// The networks table (see radio.h).
//
// SSIDs are stored as blobs: an SSID is 0..32 arbitrary bytes and compares exactly.
#include "platform/drivers/radio/radio.h"

#include <cstdio>
#include <cstring>

#include "platform/drivers/model_internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"

namespace sim {

namespace {

const bool kSchema = MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS radio_networks("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " ssid BLOB NOT NULL UNIQUE, bssid BLOB NOT NULL, channel INTEGER NOT NULL,"
    " rssi INTEGER NOT NULL, noise INTEGER NOT NULL, hidden INTEGER NOT NULL, adhoc INTEGER NOT NULL,"
    " ht INTEGER NOT NULL, ht40 INTEGER NOT NULL, security INTEGER NOT NULL, secret TEXT NOT NULL,"
    " wep_index INTEGER NOT NULL, internet INTEGER NOT NULL DEFAULT 1);");
const bool kWatched = MachineWatchTable("radio_networks");

const char kColumns[] =
    "ssid, bssid, channel, rssi, noise, hidden, adhoc, ht, ht40, security, secret, wep_index, internet";

// A machine seeded before networks had an Internet flag lacks the column: add it once per
// machine and process, so such a machine keeps working (its networks reach the Internet).
void EnsureInternetColumn() {
  static std::string s_checked;  // the database checked last, by path
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  std::string path = MachineDbPath();
  if (path == s_checked || !MachineDb()) return;
  bool found = false;
  {
    CMachineStmt st("PRAGMA table_info(radio_networks)");
    while (st.Ok() && sqlite3_step(*st) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(*st, 1);
      if (name && !strcmp((const char*)name, "internet")) found = true;
    }
  }
  if (found || MachineExec("ALTER TABLE radio_networks ADD COLUMN internet INTEGER NOT NULL DEFAULT 1"))
    s_checked = path;
}

struct SecurityWord {
  NetSecurity security;
  const char* word;
};
const SecurityWord kSecurityWords[] = {
    {NetSecurity::Open, "open"},        {NetSecurity::Wep, "wep"}, {NetSecurity::WpaPsk, "wpa-psk"},
    {NetSecurity::Wpa2Psk, "wpa2-psk"}, {NetSecurity::Wpa, "wpa"}, {NetSecurity::Wpa2, "wpa2"},
};

RadioNetwork ReadRow(sqlite3_stmt* st) {
  RadioNetwork n;
  const char* ssid = (const char*)sqlite3_column_blob(st, 0);
  n.ssid.assign(ssid ? ssid : "", ssid ? sqlite3_column_bytes(st, 0) : 0);
  const void* bssid = sqlite3_column_blob(st, 1);
  if (bssid && sqlite3_column_bytes(st, 1) == 6) memcpy(n.bssid, bssid, 6);
  n.channel = (DWORD)sqlite3_column_int(st, 2);
  n.rssi = sqlite3_column_int(st, 3);
  n.noise = sqlite3_column_int(st, 4);
  n.hidden = sqlite3_column_int(st, 5) != 0;
  n.adhoc = sqlite3_column_int(st, 6) != 0;
  n.ht = sqlite3_column_int(st, 7) != 0;
  n.ht40 = sqlite3_column_int(st, 8) != 0;
  n.security = (NetSecurity)sqlite3_column_int(st, 9);
  n.key = MachineColumnText(st, 10);
  n.wepIndex = (DWORD)sqlite3_column_int(st, 11);
  n.internet = sqlite3_column_int(st, 12) != 0;
  return n;
}

bool IsHex(const std::string& s) {
  for (char c : s)
    if (!isxdigit((unsigned char)c)) return false;
  return true;
}

bool AllZero(const BYTE b[6]) {
  for (int i = 0; i < 6; ++i)
    if (b[i]) return false;
  return true;
}

// A locally administered address derived from the SSID, so seeds are stable.
void DeriveBssid(const std::string& ssid, BYTE out[6]) {
  DWORD h = 2166136261u;
  for (unsigned char c : ssid) h = (h ^ c) * 16777619u;
  out[0] = 0x02;
  out[1] = 0x4B;
  out[2] = (BYTE)(h >> 24);
  out[3] = (BYTE)(h >> 16);
  out[4] = (BYTE)(h >> 8);
  out[5] = (BYTE)h;
}

bool Validate(RadioNetwork* n, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (n->ssid.size() > 32) return fail("an SSID has at most 32 bytes");
  if (n->ssid.empty()) return fail("a network needs an SSID (use --hidden to keep it out of beacons)");
  if (!RadioChannelFrequencyMhz(n->channel)) return fail("unknown channel");
  if (n->rssi > 0 || n->rssi < -110) return fail("RSSI must lie between -110 and 0 dBm");
  if ((int)n->security < 0 || (int)n->security > (int)NetSecurity::Wpa2) return fail("unknown security");
  if (!RadioKeyValid(n->security, n->key)) {
    if (n->security == NetSecurity::Wep) return fail("a WEP key has 5 or 13 characters, or 10 or 26 hex digits");
    if (NetSecurityIsPsk(n->security)) return fail("a passphrase has 8 to 63 characters, or 64 hex digits");
    return fail("this security takes no key");
  }
  if (n->wepIndex < 1 || n->wepIndex > 4) return fail("the WEP key index is 1 to 4");
  if (n->adhoc && n->security != NetSecurity::Open && n->security != NetSecurity::Wep)
    return fail("an ad hoc network is open or WEP");
  if (n->ht40 && !n->ht) n->ht = true;
  if (n->adhoc) n->internet = false;  // no gateway in an ad hoc network
  if (AllZero(n->bssid)) DeriveBssid(n->ssid, n->bssid);
  return true;
}

// Binds the network's fields to ?1..?13 in kColumns' order.
void Bind(sqlite3_stmt* st, const RadioNetwork& n) {
  sqlite3_bind_blob(st, 1, n.ssid.data(), (int)n.ssid.size(), SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, 2, n.bssid, 6, SQLITE_TRANSIENT);
  const int numbers[] = {(int)n.channel, n.rssi, n.noise, n.hidden, n.adhoc, n.ht, n.ht40, (int)n.security};
  for (int i = 0; i < 8; ++i) sqlite3_bind_int(st, 3 + i, numbers[i]);
  sqlite3_bind_text(st, 11, n.key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 12, (int)n.wepIndex);
  sqlite3_bind_int(st, 13, n.internet ? 1 : 0);
}

bool Insert(const RadioNetwork& n) {
  EnsureInternetColumn();
  std::string sql =
      std::string("INSERT INTO radio_networks(") + kColumns + ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)";
  CMachineStmt st(sql.c_str());
  if (!st.Ok()) return false;
  Bind(*st, n);
  return sqlite3_step(*st) == SQLITE_DONE;
}

bool Delete(const std::string& ssid) {
  CMachineStmt st("DELETE FROM radio_networks WHERE ssid = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_blob(*st, 1, ssid.data(), (int)ssid.size(), SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE && sqlite3_changes(MachineDb()) > 0;
}

}  // namespace

const char* NetSecurityWord(NetSecurity s) {
  for (const SecurityWord& w : kSecurityWords)
    if (w.security == s) return w.word;
  return "open";
}

bool ParseNetSecurity(const std::string& word, NetSecurity* out) {
  for (const SecurityWord& w : kSecurityWords)
    if (word == w.word) {
      *out = w.security;
      return true;
    }
  return false;
}

std::vector<BYTE> RadioWepKeyBytes(const std::string& key) {
  if ((key.size() == 10 || key.size() == 26) && IsHex(key)) {
    std::vector<BYTE> out;
    for (size_t i = 0; i < key.size(); i += 2) out.push_back((BYTE)strtoul(key.substr(i, 2).c_str(), nullptr, 16));
    return out;
  }
  return std::vector<BYTE>(key.begin(), key.end());
}

bool RadioKeyValid(NetSecurity security, const std::string& key) {
  switch (security) {
    case NetSecurity::Wep:
      return key.size() == 5 || key.size() == 13 || ((key.size() == 10 || key.size() == 26) && IsHex(key));
    case NetSecurity::WpaPsk:
    case NetSecurity::Wpa2Psk: return (key.size() >= 8 && key.size() <= 63) || (key.size() == 64 && IsHex(key));
    default: return key.empty();
  }
}

namespace {
// The networks as last read, read again only when their table changed (see CTablesStamp).
// Call under MachineLock().
const std::vector<RadioNetwork>& CurrentNetworks() {
  static uint64_t s_stamp = 0;
  static auto* s_list = new std::vector<RadioNetwork>;
  static auto* s_tables = new CTablesStamp({"radio_networks"});
  EnsureInternetColumn();
  return CachedMachineRows(std::string("SELECT ") + kColumns + " FROM radio_networks ORDER BY seq", ReadRow, s_tables,
                           &s_stamp, s_list);
}
}  // namespace

std::vector<RadioNetwork> RadioList() {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  return CurrentNetworks();
}

bool RadioFind(const std::string& ssid, RadioNetwork* out) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  for (const RadioNetwork& n : CurrentNetworks())
    if (n.ssid == ssid) {
      if (out) *out = n;
      return true;
    }
  return false;
}

bool RadioFindByBssid(const BYTE bssid[6], RadioNetwork* out) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  for (const RadioNetwork& n : CurrentNetworks())
    if (!memcmp(n.bssid, bssid, 6)) {
      if (out) *out = n;
      return true;
    }
  return false;
}

bool RadioAdd(const RadioNetwork& network, std::string* error) {
  RadioNetwork n = network;
  if (!Validate(&n, error)) return false;
  CModelTxn txn;
  if (!txn.Ok()) return false;
  if (RadioFind(n.ssid)) {
    if (error) *error = "a network with this SSID exists";
    return false;
  }
  if (RadioFindByBssid(n.bssid)) {
    if (error) *error = "a network with this BSSID exists";
    return false;
  }
  return Insert(n) && txn.Commit();
}

bool RadioUpdate(const std::string& ssid, const RadioNetwork& network, std::string* error) {
  RadioNetwork n = network;
  if (!Validate(&n, error)) return false;
  EnsureInternetColumn();
  CModelTxn txn;
  if (!txn.Ok()) return false;
  if (!RadioFind(ssid)) {
    if (error) *error = "no such network";
    return false;
  }
  // The driver model keys networks by BSSID: two networks never share one.
  RadioNetwork holder;
  if (RadioFindByBssid(n.bssid, &holder) && holder.ssid != ssid) {
    if (error) *error = "a network with this BSSID exists";
    return false;
  }
  // Keeps the row's place: update in place rather than delete and insert.
  std::string sql =
      "UPDATE radio_networks SET ssid=?1, bssid=?2, channel=?3, rssi=?4, noise=?5, hidden=?6,"
      " adhoc=?7, ht=?8, ht40=?9, security=?10, secret=?11, wep_index=?12, internet=?13 WHERE ssid=?14";
  CMachineStmt st(sql.c_str());
  if (!st.Ok()) return false;
  Bind(*st, n);
  sqlite3_bind_blob(*st, 14, ssid.data(), (int)ssid.size(), SQLITE_TRANSIENT);
  if (sqlite3_step(*st) != SQLITE_DONE) {
    if (error) *error = "a network with this SSID exists";
    return false;
  }
  if (sqlite3_changes(MachineDb()) == 0) {
    if (error) *error = "no such network";
    return false;
  }
  return txn.Commit();
}

bool RadioRemove(const std::string& ssid) {
  CModelTxn txn;
  if (!txn.Ok()) return false;
  return Delete(ssid) && txn.Commit();
}

bool RadioReplaceAll(const std::vector<RadioNetwork>& networks, std::string* error) {
  std::vector<RadioNetwork> checked;
  for (RadioNetwork n : networks) {
    if (!Validate(&n, error)) return false;
    checked.push_back(n);
  }
  CModelTxn txn;
  if (!txn.Ok() || !MachineExec("DELETE FROM radio_networks")) return false;
  for (const RadioNetwork& n : checked)
    if (!Insert(n)) {
      if (error) *error = "duplicate SSID " + n.ssid;
      return false;
    }
  return txn.Commit();
}

DWORD RadioChannelFrequencyMhz(DWORD channel) {
  if (channel >= 1 && channel <= 13) return 2407 + 5 * channel;
  if (channel == 14) return 2484;
  if (channel >= 36 && channel <= 165) return 5000 + 5 * channel;
  return 0;
}

DWORD RadioFrequencyChannel(DWORD mhz) {
  if (mhz == 2484) return 14;
  if (mhz >= 2412 && mhz <= 2472 && (mhz - 2407) % 5 == 0) return (mhz - 2407) / 5;
  if (mhz >= 5180 && mhz <= 5825 && mhz % 5 == 0) return (mhz - 5000) / 5;
  return 0;
}

std::string RadioBssidText(const BYTE b[6]) {
  char text[18];
  snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

bool ParseBssid(const std::string& text, BYTE out[6]) {
  if (text.size() != 17) return false;
  for (int i = 0; i < 6; ++i) {
    std::string two = text.substr(i * 3, 2);
    if (!IsHex(two) || (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-')) return false;
    out[i] = (BYTE)strtoul(two.c_str(), nullptr, 16);
  }
  return true;
}

}  // namespace sim
