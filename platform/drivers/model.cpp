// The driver model's storage and its association state machine (see model.h).
//
// A row holds the serialised AdapterModel as "name=value" lines (one table of fields below,
// so adding a field is one line); values that may hold any byte are hex. Reads go through
// the same transaction as writes because resolving a pending association changes the row,
// and the address it hands out must be published exactly once.
#include "platform/drivers/model.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model_internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"
#include "platform/registry/registry.h"

namespace sim {

namespace {

const bool kSchema = MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS drv_adapters(connection_id TEXT PRIMARY KEY COLLATE NOCASE,"
    " data TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS drv_vars(connection_id TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL,"
    " value BLOB NOT NULL, PRIMARY KEY(connection_id, name));");
const bool kWatchedAdapters = MachineWatchTable("drv_adapters");
const bool kWatchedVars = MachineWatchTable("drv_vars");

// Traffic while connected, per 1000 s of machine time, in the order of counterBase.
ULONGLONG* Counter(AdapterModel& m, int i) {
  ULONGLONG* const c[10] = {&m.txBytes,  &m.rxBytes,     &m.txFrames,    &m.rxFrames,    &m.txErrors,
                            &m.rxErrors, &m.rxMulticast, &m.rxBroadcast, &m.txMulticast, &m.txBroadcast};
  return c[i];
}
const ULONGLONG kRatePerKs[10] = {5200000, 21000000, 14000, 31000, 0, 0, 1000, 2000, 333, 200};

std::string Hex(const void* data, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  const BYTE* b = (const BYTE*)data;
  for (size_t i = 0; i < n; ++i) {
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}
std::string Unhex(const std::string& s) {
  std::string out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out += (char)strtoul(s.substr(i, 2).c_str(), nullptr, 16);
  return out;
}

struct Field {
  const char* name;
  std::string (*get)(const AdapterModel&);
  void (*set)(AdapterModel&, const std::string&);
};

// The field table and its row macros, one field per row.
// clang-format off
#define WD_NUM(f) \
  {#f, [](const AdapterModel& m) { return std::to_string((long long)m.f); }, \
   [](AdapterModel& m, const std::string& v) { m.f = (decltype(m.f))strtoll(v.c_str(), nullptr, 10); }}
#define WD_UNUM(f) \
  {#f, [](const AdapterModel& m) { return std::to_string((unsigned long long)m.f); }, \
   [](AdapterModel& m, const std::string& v) { m.f = (decltype(m.f))strtoull(v.c_str(), nullptr, 10); }}
#define WD_STR(f) \
  {#f, [](const AdapterModel& m) { return Hex(m.f.data(), m.f.size()); }, \
   [](AdapterModel& m, const std::string& v) { m.f = Unhex(v); }}
#define WD_BYTES(f) \
  {#f, [](const AdapterModel& m) { return Hex(m.f, sizeof m.f); }, \
   [](AdapterModel& m, const std::string& v) { \
     std::string b = Unhex(v); \
     memcpy(m.f, b.data(), b.size() < sizeof m.f ? b.size() : sizeof m.f); \
   }}
#define WD_KEY(i) \
  {"wepKey" #i, [](const AdapterModel& m) { return std::to_string(m.wepKeys[i].length) + ":" + Hex(m.wepKeys[i].material, 32); }, \
   [](AdapterModel& m, const std::string& v) { \
     size_t colon = v.find(':'); \
     m.wepKeys[i].length = (DWORD)strtoul(v.c_str(), nullptr, 10); \
     if (m.wepKeys[i].length > 32) m.wepKeys[i].length = 32; \
     std::string b = colon == std::string::npos ? "" : Unhex(v.substr(colon + 1)); \
     memcpy(m.wepKeys[i].material, b.data(), b.size() < 32 ? b.size() : 32); \
   }}

#define WD_COUNTER(i) \
  {"counter" #i, [](const AdapterModel& m) { return std::to_string(m.counterBase[i]); }, \
   [](AdapterModel& m, const std::string& v) { m.counterBase[i] = strtoull(v.c_str(), nullptr, 10); }}

const Field kFields[] = {
    WD_UNUM(generation), WD_NUM(radioOn), WD_NUM(driverUp), WD_UNUM(infrastructure), WD_NUM(ssidSet),
    WD_STR(desiredSsid), WD_UNUM(adhocChannel), WD_UNUM(authMode), WD_UNUM(encryption), WD_KEY(0), WD_KEY(1),
    WD_KEY(2), WD_KEY(3), WD_UNUM(wepTxIndex), WD_STR(pskDigest), WD_NUM(pskStarted), WD_NUM(pskEitherVersion),
    WD_UNUM(fragThreshold), WD_UNUM(rtsThreshold), WD_UNUM(powerMode), WD_UNUM(txPowerLevel), WD_STR(country),
    WD_NUM(state), WD_UNUM(stateSinceMs), WD_BYTES(bssid), WD_STR(ssid), WD_UNUM(channel), WD_NUM(rssi),
    WD_UNUM(linkSpeed), WD_NUM(ht), WD_NUM(ht40), WD_NUM(security), WD_NUM(ownNetwork), WD_STR(failure), WD_STR(ip), WD_STR(gateway),
    WD_COUNTER(0), WD_COUNTER(1), WD_COUNTER(2), WD_COUNTER(3), WD_COUNTER(4), WD_COUNTER(5), WD_COUNTER(6),
    WD_COUNTER(7), WD_COUNTER(8), WD_COUNTER(9), WD_UNUM(countersAtMs), WD_UNUM(lastScanMs),
};
// clang-format on

std::string Serialise(const AdapterModel& m) {
  std::string out;
  out.reserve(1024);
  for (const Field& f : kFields) {
    out += f.name;
    out += '=';
    out += f.get(m);
    out += '\n';
  }
  return out;
}

// Lines of an unknown name are skipped and a missing name keeps its default, so rows written
// by another build read as far as they go.
void Deserialise(const std::string& text, AdapterModel* m) {
  static const auto* byName = [] {
    auto* names = new std::map<std::string, const Field*, std::less<>>;
    for (const Field& f : kFields) (*names)[f.name] = &f;
    return names;
  }();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t eq = text.find('=', at);
    if (eq < end) {
      auto it = byName->find(std::string_view(text).substr(at, eq - at));
      if (it != byName->end()) it->second->set(*m, text.substr(eq + 1, end - eq - 1));
    }
    at = end + 1;
  }
}

// A row's text and the state parsed from it, per adapter: a row read again after the machine
// changed (any write anywhere moves the stamp) is parsed only when its own text changed.
// Call under MachineLock().
struct ParsedRow {
  std::string text;
  AdapterModel model;
};
std::map<std::string, ParsedRow>& ParsedRows() {
  static auto* rows = new std::map<std::string, ParsedRow>;  // one per adapter, kept until exit
  return *rows;
}

// The stored row of the adapter; *text (when given) the text it was read from.
bool Load(const std::string& id, AdapterModel* m, std::string* text = nullptr) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  CMachineStmt st("SELECT data FROM drv_adapters WHERE connection_id = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(*st) != SQLITE_ROW) return false;
  const char* t = (const char*)sqlite3_column_text(*st, 0);
  size_t n = (size_t)sqlite3_column_bytes(*st, 0);
  ParsedRow& row = ParsedRows()[id];
  if (!t || row.text.size() != n || row.text.compare(0, n, t, n) != 0) {
    row.text.assign(t ? t : "", t ? n : 0);
    row.model = AdapterModel();
    Deserialise(row.text, &row.model);
  }
  std::string connectionId = m->connectionId;
  *m = row.model;
  m->connectionId = connectionId;
  if (text) *text = row.text;
  return true;
}

// Stores the state's text unless it is `unchanged`: a write of what the row already holds
// changes no row, so it moves no change stamp.
bool Store(const std::string& connectionId, const std::string& data, const std::string* unchanged = nullptr) {
  if (unchanged && data == *unchanged) return true;
  CMachineStmt st(
      "INSERT INTO drv_adapters(connection_id, data) VALUES(?1, ?2)"
      " ON CONFLICT(connection_id) DO UPDATE SET data = ?2");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(*st, 2, data.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE;
}

ULONGLONG Elapsed(ULONGLONG since, ULONGLONG now) { return now > since ? now - since : 0; }

// The counters as of now, from the stored base.
void ViewCounters(AdapterModel& m, ULONGLONG now) {
  ULONGLONG ms = m.state == AssocState::Connected ? Elapsed(m.countersAtMs, now) : 0;
  for (int i = 0; i < 10; ++i) *Counter(m, i) = m.counterBase[i] + ms * kRatePerKs[i] / 1000000;
}

// Makes the counters as of now the new base (at every change of state).
void FoldCounters(AdapterModel& m, ULONGLONG now) {
  ViewCounters(m, now);
  for (int i = 0; i < 10; ++i) m.counterBase[i] = *Counter(m, i);
  m.countersAtMs = now;
}

std::string AddressFor(const RadioNetwork& net, const BYTE mac[6], std::string* gateway) {
  char ip[32];
  if (net.adhoc) {  // no DHCP server in an ad hoc network: a link-local address
    snprintf(ip, sizeof ip, "169.254.%u.%u", mac[4], mac[5] ? mac[5] : 1);
    gateway->clear();
    return ip;
  }
  unsigned subnet = 1 + net.bssid[5] % 250;
  snprintf(ip, sizeof ip, "192.168.%u.%u", subnet, 100 + mac[5] % 100);
  char gw[32];
  snprintf(gw, sizeof gw, "192.168.%u.1", subnet);
  *gateway = gw;
  return ip;
}

void Connect(AdapterModel& m, const RadioNetwork& net, const SimDevice& device, ULONGLONG now) {
  m.state = AssocState::Connected;
  m.stateSinceMs = now;
  memcpy(m.bssid, net.bssid, 6);
  m.ssid = net.ssid;
  m.channel = net.channel;
  m.rssi = net.rssi;
  m.linkSpeed = RadioLinkSpeed(net);
  m.ht = net.ht;
  m.ht40 = net.ht40;
  m.security = net.security;
  m.ownNetwork = false;
  m.failure.clear();
  FoldCounters(m, now);
  m.ip = AddressFor(net, device.mac, &m.gateway);
  ModelPublishAddress(m);
}

// An ad hoc station that finds no peer starts its own network, as drivers do.
void StartOwnIbss(AdapterModel& m, const SimDevice& device, ULONGLONG now) {
  RadioNetwork own;
  own.ssid = m.desiredSsid;
  own.adhoc = true;
  own.channel = RadioChannelFrequencyMhz(m.adhocChannel) ? m.adhocChannel : 1;
  own.rssi = -40;
  own.security = m.encryption == Ndis802_11WEPEnabled ? NetSecurity::Wep : NetSecurity::Open;
  own.bssid[0] = 0x02;  // locally administered, from the station's own address
  memcpy(own.bssid + 1, device.mac + 1, 5);
  Connect(m, own, device, now);
  m.ownNetwork = true;
}

// Whether the network of a connection (not one this station started) still carries it: in
// the air under the same SSID and accepting the settings; *rssi its RSSI then. Depends only
// on what is stored, so a view keeps the answer while the machine stamp stands.
bool NetworkHolds(const AdapterModel& m, LONG* rssi) {
  RadioNetwork n;
  if (!m.radioOn || !m.driverUp || !RadioFindByBssid(m.bssid, &n) || n.ssid != m.ssid ||
      !ModelNetworkAccepts(n, m, nullptr))
    return false;
  *rssi = n.rssi;
  return true;
}

// Whether Resolve would change the stored state now; when not, *rssi is the network's
// current RSSI for a connected adapter (the one change Resolve makes without a transition).
// `holds` and `networkRssi` are NetworkHolds' answer for the connection.
bool Pending(const AdapterModel& m, const SimDevice& device, ULONGLONG now, bool holds, LONG networkRssi, LONG* rssi) {
  *rssi = m.rssi;
  if (!device.present) return m.state != AssocState::Disconnected;
  if (m.generation != device.generation) return true;
  if (m.state == AssocState::Associating) return Elapsed(m.stateSinceMs, now) >= kAssociateDelayMs;
  if (m.state != AssocState::Connected || m.ownNetwork) return false;
  if (!holds) return true;
  *rssi = networkRssi;
  return false;
}

bool Resolve(AdapterModel& m, const SimDevice& device, ULONGLONG now) {
  bool changed = false;
  if (!device.present) {
    if (m.state != AssocState::Disconnected) {
      ModelDisassociate(m, "the device was removed");
      changed = true;
    }
    return changed;
  }
  if (m.generation != device.generation) {
    ModelBringUp(m, device, now);  // a new arrival: the driver starts afresh from its registry values
    changed = true;
  }
  if (m.state == AssocState::Associating && Elapsed(m.stateSinceMs, now) >= kAssociateDelayMs) {
    changed = true;
    std::string why = "no network with this SSID is in range";
    const RadioNetwork* best = nullptr;
    std::vector<RadioNetwork> nets = (m.radioOn && m.driverUp) ? RadioList() : std::vector<RadioNetwork>();
    for (const RadioNetwork& n : nets) {
      if (n.ssid != m.desiredSsid) continue;
      std::string reason;
      if (!ModelNetworkAccepts(n, m, &reason)) {
        why = reason;
        continue;
      }
      if (!best || n.rssi > best->rssi) best = &n;
    }
    if (best)
      Connect(m, *best, device, now);
    else if (m.infrastructure == Ndis802_11IBSS && m.radioOn && m.driverUp && why.find("in range") != std::string::npos)
      StartOwnIbss(m, device, now);
    else
      ModelDisassociate(m, why.c_str());
  } else if (m.state == AssocState::Connected && !m.ownNetwork) {
    RadioNetwork n;
    std::string why;
    if (!m.radioOn || !m.driverUp)
      why = "the radio is off";
    else if (!RadioFindByBssid(m.bssid, &n) || n.ssid != m.ssid)
      why = "the network left the air";
    else if (!ModelNetworkAccepts(n, m, &why))
      ;
    else
      m.rssi = n.rssi;
    if (!why.empty()) {
      ModelDisassociate(m, why.c_str());
      changed = true;
    }
  }
  return changed;
}

}  // namespace

const char* AssocStateWord(AssocState s) {
  static const char* const kWords[] = {"disconnected", "associating", "connected"};
  return kWords[(int)s <= 2 && (int)s >= 0 ? (int)s : 0];
}

void ModelBeginAssociation(AdapterModel& m) {
  ULONGLONG now = GetTickCount64();
  if (m.state == AssocState::Connected) ModelDisassociate(m, "a new association was asked for");
  if (!m.ssidSet || m.desiredSsid.empty()) return;
  m.state = AssocState::Associating;
  m.stateSinceMs = now;
  m.failure.clear();
}

void ModelDisassociate(AdapterModel& m, const char* reason) {
  // An adapter that is already disconnected keeps its times: nothing changed, so a profile
  // applied again to an idle adapter stores nothing.
  if (m.state != AssocState::Disconnected) {
    ULONGLONG now = GetTickCount64();
    FoldCounters(m, now);
    m.stateSinceMs = now;
  }
  bool hadAddress = !m.ip.empty();
  m.state = AssocState::Disconnected;
  memset(m.bssid, 0, sizeof m.bssid);
  m.ssid.clear();
  m.rssi = -100;
  m.linkSpeed = 0;
  m.ht = m.ht40 = false;
  m.ownNetwork = false;
  m.ip.clear();
  m.gateway.clear();
  if (reason) m.failure = reason;
  if (hadAddress) ModelPublishAddress(m);
}

bool ModelNetworkAccepts(const RadioNetwork& n, const AdapterModel& m, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (m.infrastructure == Ndis802_11IBSS && !n.adhoc) return refuse("the network is not an ad hoc network");
  if (m.infrastructure == Ndis802_11Infrastructure && n.adhoc) return refuse("the network is an ad hoc network");
  const DWORD auth = m.authMode;
  switch (n.security) {
    case NetSecurity::Open:
      if (m.encryption == Ndis802_11WEPEnabled || m.encryption == Ndis802_11Encryption2Enabled ||
          m.encryption == Ndis802_11Encryption3Enabled)
        return refuse("the network is open but encryption is on");
      if (auth != Ndis802_11AuthModeOpen && auth != Ndis802_11AuthModeAutoSwitch)
        return refuse("the network is open but another authentication was asked for");
      return true;
    case NetSecurity::Wep: {
      if (m.encryption != Ndis802_11WEPEnabled) return refuse("the network needs WEP");
      if (auth > Ndis802_11AuthModeAutoSwitch) return refuse("the network needs open or shared-key authentication");
      std::vector<BYTE> key = RadioWepKeyBytes(n.key);
      const ModelWepKey& mine = m.wepKeys[(n.wepIndex - 1) & 3];
      if (m.wepTxIndex != n.wepIndex - 1 || mine.length != key.size() || memcmp(mine.material, key.data(), key.size()))
        return refuse("the WEP key does not match");
      return true;
    }
    case NetSecurity::WpaPsk:
    case NetSecurity::Wpa2Psk: {
      bool wpa2 = n.security == NetSecurity::Wpa2Psk;
      DWORD want = wpa2 ? Ndis802_11AuthModeWPA2PSK : Ndis802_11AuthModeWPAPSK;
      if (auth != want && !m.pskEitherVersion)
        return refuse(wpa2 ? "the network needs WPA2-PSK" : "the network needs WPA-PSK");
      if (!m.pskStarted) return refuse("no key handshake was started");
      if (!ModelPassphraseIs(m, n.key)) return refuse("the 4-way handshake failed: wrong passphrase");
      return true;
    }
    case NetSecurity::Wpa:
    case NetSecurity::Wpa2: return refuse("802.1X authentication did not complete");
  }
  return refuse("unknown security");
}

namespace {

// What a change makes of the adapter's state, worked out on the view of its stored row.
struct ViewedChange {
  AdapterModel model;  // the state after the change
  std::string base;    // the stored text it was worked out from
};
bool ChangeOnView(const std::string& connectionId, const std::function<void(AdapterModel&)>& fn, ViewedChange* out);
void KeepStoredRow(const std::string& connectionId, const std::string& text);

}  // namespace

// A change is first worked out on the view of the stored row, without a write transaction:
// one that leaves the row as it is (a profile applied again) ends there. Otherwise the
// transaction stores what was worked out, unless the row changed meanwhile: then fn runs
// again on what is stored now.
bool ModelUpdate(const std::string& connectionId, const std::function<void(AdapterModel&)>& fn) {
  std::string id = connectionId;
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  ViewedChange viewed;
  bool onView = fn && ChangeOnView(id, fn, &viewed);
  if (onView && Serialise(viewed.model) == viewed.base) {
    ModelFlushAddresses(true);
    return true;
  }
  CModelTxn txn;
  if (!txn.Ok()) return false;
  SimDevice device;
  if (!DeviceFind(id, &device) || device.connectionId.empty()) return false;
  ULONGLONG now = GetTickCount64();
  AdapterModel m;
  m.connectionId = device.connectionId;
  std::string stored;
  bool fresh = !Load(device.connectionId, &m, &stored);
  m.connectionId = device.connectionId;
  if (onView && !fresh && stored == viewed.base) {
    m = std::move(viewed.model);
  } else {
    if (fresh) m.generation = 0;  // brought up below
    Resolve(m, device, now);
    ViewCounters(m, now);
    if (fn) {
      fn(m);
      Resolve(m, device, now);  // the device's state is rechecked after any change
      ViewCounters(m, now);
    }
  }
  std::string data = Serialise(m);
  bool ok = Store(m.connectionId, data, fresh ? nullptr : &stored);
  if (ok) KeepStoredRow(id, data);
  ok = ok && txn.Commit();
  ModelFlushAddresses(ok);  // a rolled-back change publishes nothing
  return ok;
}

namespace {

// What a view reads of the machine for one adapter name, as of one stamp of the tables it
// comes from: the device, the stored row and whether its network still carries a connection.
// Requests come many to a stamp (a status read is a few dozen, and a registry write between
// them leaves it), and none of this changes in between.
struct StoredRow {
  SimDevice device;
  AdapterModel model;
  std::string text;    // the stored text the model was read from
  bool holds = false;  // NetworkHolds, for a connection to a network this station did not start
  LONG networkRssi = 0;
};

CStampedMap<std::string, StoredRow>& StoredRows() {
  static auto* rows = new CStampedMap<std::string, StoredRow>(16, {"devices", "drv_adapters", "radio_networks"});
  return *rows;
}

// Fills in what the view keeps beside the row, from the row's model.
const StoredRow* KeepRow(std::map<std::string, StoredRow>& current, const std::string& connectionId, StoredRow row) {
  row.model.connectionId = row.device.connectionId;
  const AdapterModel& m = row.model;
  row.holds = m.state == AssocState::Connected && !m.ownNetwork && NetworkHolds(m, &row.networkRssi);
  return &(current[connectionId] = std::move(row));
}

// The row for this name (as the request spelt it) as of the stamp; null when there is no
// such adapter or no stored state yet. Call under MachineLock().
const StoredRow* CurrentRow(const std::string& connectionId) {
  std::map<std::string, StoredRow>& current = StoredRows().Current();
  auto it = current.find(connectionId);
  if (it != current.end()) return &it->second;
  CRegReadView view;  // the device, the row and the air in one read of the machine
  StoredRow row;
  if (!DeviceFind(connectionId, &row.device) || row.device.connectionId.empty() ||
      !Load(row.device.connectionId, &row.model, &row.text))
    return nullptr;  // no row yet: the write path creates it
  return KeepRow(current, connectionId, std::move(row));
}

// The row this process just stored, kept as the view of the stamp its commit will leave: taken
// inside the write transaction, which no other process's commit can come between, so the
// tables' counts read now are those the commit leaves, and a later commit elsewhere (or a
// rollback of this one) moves the stamp as before. The next request then reads no row.
void KeepStoredRow(const std::string& connectionId, const std::string& text) {
  StoredRow row;
  if (!DeviceFind(connectionId, &row.device) || row.device.connectionId.empty()) return;
  row.text = text;
  Deserialise(text, &row.model);  // as a read of the row parses it
  ParsedRow& parsed = ParsedRows()[row.device.connectionId];
  parsed.text = text;
  parsed.model = row.model;
  KeepRow(StoredRows().Current(), connectionId, std::move(row));
}

// The change as ModelUpdate would make it now, from the view (the stored row with nothing
// pending, as ModelView gives it); false when there is no such view.
bool ChangeOnView(const std::string& connectionId, const std::function<void(AdapterModel&)>& fn, ViewedChange* out) {
  const StoredRow* row = CurrentRow(connectionId);
  if (!row) return false;
  ULONGLONG now = GetTickCount64();
  LONG rssi = 0;
  if (Pending(row->model, row->device, now, row->holds, row->networkRssi, &rssi)) return false;
  // Copies: fn may write the machine, which empties the views.
  SimDevice device = row->device;
  out->base = row->text;
  AdapterModel& m = out->model;
  m = row->model;
  m.rssi = rssi;
  ViewCounters(m, now);
  fn(m);
  Resolve(m, device, now);
  ViewCounters(m, now);
  return true;
}

}  // namespace

bool ModelView(const std::string& connectionId, AdapterModel* out, SimDevice* device, ULONGLONG* now) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  const StoredRow* row = CurrentRow(connectionId);
  if (!row) return false;
  *now = GetTickCount64();
  LONG rssi = 0;
  if (Pending(row->model, row->device, *now, row->holds, row->networkRssi, &rssi)) return false;
  if (device) *device = row->device;
  *out = row->model;
  out->rssi = rssi;
  ViewCounters(*out, *now);
  return true;
}

bool ModelSameState(const AdapterModel& a, const AdapterModel& b) { return Serialise(a) == Serialise(b); }

bool ModelRead(const std::string& connectionId, AdapterModel* out) {
  ULONGLONG now = 0;
  AdapterModel view;
  if (ModelView(connectionId, out ? out : &view, nullptr, &now)) return true;
  AdapterModel copy;
  bool ok = ModelUpdate(connectionId, [&](AdapterModel& m) { copy = m; });
  if (ok && out) *out = copy;
  return ok;
}

std::vector<RadioNetwork> ModelNetworksInRange(const std::string& connectionId) {
  AdapterModel m;
  if (!ModelRead(connectionId, &m) || !m.radioOn || !m.driverUp) return {};
  return RadioList();
}

bool ModelNoteScan(const std::string& connectionId) {
  return ModelUpdate(connectionId, [](AdapterModel& m) { m.lastScanMs = GetTickCount64() | 1; });
}

void ModelResetAll() {
  CModelTxn txn;
  if (!txn.Ok()) return;
  MachineExec("DELETE FROM drv_adapters");
  MachineExec("DELETE FROM drv_vars");
  txn.Commit();
}

namespace {

// One variable as read at one machine stamp: whether it is stored, and its value.
struct ReadVar {
  bool found = false;
  std::vector<BYTE> value;
};

bool SelectVar(const std::string& connectionId, const std::string& name, ReadVar* out) {
  CMachineStmt st("SELECT value FROM drv_vars WHERE connection_id = ?1 AND name = ?2");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(*st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(*st);
  if (rc == SQLITE_ROW) {
    const BYTE* b = (const BYTE*)sqlite3_column_blob(*st, 0);
    int n = sqlite3_column_bytes(*st, 0);
    out->found = true;
    out->value.assign(b, b + (b ? n : 0));
  }
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

}  // namespace

bool ModelGetVar(const std::string& connectionId, const std::string& name, std::vector<BYTE>* value) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  // A status read asks for the same variables several times: each is read once per stamp.
  static auto* s_read = new CStampedMap<std::pair<std::string, std::string>, ReadVar>(256, {"drv_vars"});
  std::map<std::pair<std::string, std::string>, ReadVar>& current = s_read->Current();
  auto key = std::make_pair(connectionId, name);
  auto it = current.find(key);
  if (it == current.end()) {
    ReadVar read;
    if (!SelectVar(connectionId, name, &read)) return false;  // a failed read is not kept
    it = current.emplace(std::move(key), std::move(read)).first;
  }
  if (it->second.found && value) *value = it->second.value;
  return it->second.found;
}

bool ModelSetVar(const std::string& connectionId, const std::string& name, const std::vector<BYTE>& value) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  // A set of what the driver already holds writes nothing, and so opens no write transaction
  // (a profile applied again sets every variable it set before).
  std::vector<BYTE> held;
  if (ModelGetVar(connectionId, name, &held) && held == value) return true;
  CModelTxn txn;
  if (!txn.Ok()) return false;
  CMachineStmt st(
      "INSERT INTO drv_vars(connection_id, name, value) VALUES(?1, ?2, ?3)"
      " ON CONFLICT(connection_id, name) DO UPDATE SET value = ?3 WHERE value IS NOT ?3");  // same value: no change
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(*st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_blob(*st, 3, value.data(), (int)value.size(), SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE && txn.Commit();
}

void ModelClearVars(const std::string& connectionId) {
  CMachineStmt st("DELETE FROM drv_vars WHERE connection_id = ?1");
  if (!st.Ok()) return;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(*st);
}

LONG ModelRssiNow(const AdapterModel& m, ULONGLONG now) {
  // A small deterministic wobble of -2..+2 dB that changes every two seconds.
  DWORD slot = (DWORD)(now / 2000) * 2654435761u;
  return m.rssi + (LONG)((slot >> 28) % 5) - 2;
}

std::string ModelDescribe(const AdapterModel& m) {
  char line[160];
  std::string out;
  auto add = [&](const char* field, const std::string& value) { out += std::string(field) + ": " + value + "\n"; };
  bool connected = m.state == AssocState::Connected;
  add("state", AssocStateWord(m.state));
  add("ssid", connected ? m.ssid : (m.ssidSet ? m.desiredSsid : ""));
  add("bssid", connected ? RadioBssidText(m.bssid) : "");
  snprintf(line, sizeof line, "%u", (unsigned)(connected ? m.channel : m.adhocChannel));
  add("channel", line);
  snprintf(line, sizeof line, "%d", (int)(connected ? ModelRssiNow(m, GetTickCount64()) : -100));
  add("rssi", line);
  snprintf(line, sizeof line, "%.1f Mbps", m.linkSpeed / 10000.0);
  add("linkspeed", connected ? line : "0");
  add("ip", m.ip);
  add("radio", m.radioOn ? "on" : "off");
  add("txbytes", std::to_string(m.txBytes));
  add("rxbytes", std::to_string(m.rxBytes));
  return out;
}

}  // namespace sim
