// The devices table and its change announcements (see device_table.h).
//
// A change is written and committed before it is announced, so a process that reacts to an
// arrival by asking SetupAPI already finds the device present. Events travel on the bus
// topic "device" as [u32 type][the device's fields, each length-prefixed].
#include "platform/devices/device_table.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_seed.h"
#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"

namespace sim {

const char kNetClassGuid[] = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
const char kNdisLanClassGuid[] = "{AD498944-762F-11D0-8DCB-00C04FC3358C}";

namespace {

const char kTopic[] = "device";

const bool kSchema = MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS devices("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " instance_id TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " class_guid TEXT NOT NULL, description TEXT NOT NULL, friendly_name TEXT NOT NULL,"
    " driver_key TEXT NOT NULL, connection_id TEXT NOT NULL, chip TEXT NOT NULL,"
    " mac BLOB NOT NULL, present INTEGER NOT NULL, generation INTEGER NOT NULL,"
    " devnode INTEGER NOT NULL);");
const bool kWatched = MachineWatchTable("devices");

const char kColumns[] =
    "instance_id, class_guid, description, friendly_name, driver_key, connection_id, chip, mac, present,"
    " generation, devnode";

SimDevice ReadRow(sqlite3_stmt* st) {
  SimDevice d;
  d.instanceId = MachineColumnText(st, 0);
  d.classGuid = MachineColumnText(st, 1);
  d.description = MachineColumnText(st, 2);
  d.friendlyName = MachineColumnText(st, 3);
  d.driverKey = MachineColumnText(st, 4);
  d.connectionId = MachineColumnText(st, 5);
  d.chip = MachineColumnText(st, 6);
  const void* mac = sqlite3_column_blob(st, 7);
  if (mac && sqlite3_column_bytes(st, 7) == 6) memcpy(d.mac, mac, 6);
  d.present = sqlite3_column_int(st, 8) != 0;
  d.generation = static_cast<DWORD>(sqlite3_column_int64(st, 9));
  d.devNode = static_cast<DWORD>(sqlite3_column_int64(st, 10));
  return d;
}

bool Matches(const SimDevice& d, const std::string& name) {
  if (name.empty()) return false;
  return name == DeviceClassIndex(d) || AnsiEqualNoCase(name, d.connectionId) || AnsiEqualNoCase(name, d.instanceId) ||
         name == d.description;
}

// Event encoding.
void PutU32(std::vector<unsigned char>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutText(std::vector<unsigned char>& out, const std::string& s) {
  PutU32(out, static_cast<DWORD>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}
struct Reader {
  const std::vector<unsigned char>& in;
  size_t pos = 0;
  bool ok = true;
  DWORD U32() {
    if (in.size() - pos < 4) {
      ok = false;
      return 0;
    }
    DWORD v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<DWORD>(in[pos + i]) << (8 * i);
    pos += 4;
    return v;
  }
  std::string Str() {
    DWORD n = U32();
    if (!ok || in.size() - pos < n) {
      ok = false;
      return "";
    }
    std::string s(reinterpret_cast<const char*>(in.data() + pos), n);
    pos += n;
    return s;
  }
};

std::vector<unsigned char> Encode(const DeviceEvent& e) {
  std::vector<unsigned char> out;
  const SimDevice& d = e.device;
  PutU32(out, e.type);
  for (const std::string* s :
       {&d.instanceId, &d.classGuid, &d.description, &d.friendlyName, &d.driverKey, &d.connectionId, &d.chip})
    PutText(out, *s);
  out.insert(out.end(), d.mac, d.mac + 6);
  PutU32(out, d.present ? 1 : 0);
  PutU32(out, d.generation);
  PutU32(out, d.devNode);
  return out;
}

bool Decode(const std::vector<unsigned char>& in, DeviceEvent* e) {
  Reader r{in};
  SimDevice& d = e->device;
  e->type = r.U32();
  for (std::string* s :
       {&d.instanceId, &d.classGuid, &d.description, &d.friendlyName, &d.driverKey, &d.connectionId, &d.chip})
    *s = r.Str();
  if (!r.ok || in.size() - r.pos < 6 + 12) return false;
  memcpy(d.mac, in.data() + r.pos, 6);
  r.pos += 6;
  d.present = r.U32() != 0;
  d.generation = r.U32();
  d.devNode = r.U32();
  return r.ok;
}

void Announce(DWORD type, const SimDevice& d) {
  DeviceEvent e;
  e.type = type;
  e.device = d;
  std::vector<unsigned char> payload = Encode(e);
  BusPublish(kTopic, payload.data(), payload.size());
}

// Writes the present flag (and, on arrival, the next generation and the chip whose driver
// loads: the one the driver key names now, when it names one); returns the device as stored
// afterwards. False when no device matches.
bool StorePresent(const std::string& name, bool present, bool force, SimDevice* after, bool* changed) {
  // Read before the transaction: the registry is the machine's too.
  SimDevice named;
  std::string chip = present && DeviceFind(name, &named) ? DeviceChipNamedBy(named.driverKey) : "";
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  SimDevice d;
  bool found = false;
  for (const SimDevice& candidate : DeviceList())
    if (Matches(candidate, name)) {
      d = candidate;
      found = true;
      break;
    }
  if (!found) return false;
  *changed = force || d.present != present;
  if (*changed) {
    d.present = present;
    if (present) d.generation += 1;
    if (!chip.empty()) d.chip = chip;
    CMachineStmt st("UPDATE devices SET present = ?1, generation = ?2, chip = ?3 WHERE instance_id = ?4");
    if (!st.Ok()) return false;
    sqlite3_bind_int(*st, 1, present ? 1 : 0);
    sqlite3_bind_int64(*st, 2, d.generation);
    sqlite3_bind_text(*st, 3, d.chip.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(*st, 4, d.instanceId.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(*st) != SQLITE_DONE) return false;
    if (!txn.Commit()) return false;
  }
  *after = d;
  return true;
}

}  // namespace

namespace {
// Every driver request looks its device up: the table is read again only when it changed
// (another process's commit of it shows at once; a registry write leaves it). Call under
// MachineLock().
const std::vector<SimDevice>& CurrentDevices() {
  static uint64_t s_stamp = 0;
  static auto* s_list = new std::vector<SimDevice>;
  static auto* s_tables = new CTablesStamp({"devices"});
  return CachedMachineRows(std::string("SELECT ") + kColumns + " FROM devices ORDER BY seq", ReadRow, s_tables,
                           &s_stamp, s_list);
}
}  // namespace

std::vector<SimDevice> DeviceList() {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  return CurrentDevices();
}

bool DeviceFind(const std::string& name, SimDevice* out) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  for (const SimDevice& d : CurrentDevices())
    if (Matches(d, name)) {
      if (out) *out = d;
      return true;
    }
  return false;
}

bool DeviceAdd(const SimDevice& d) {
  if (d.instanceId.empty()) return false;
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  // Replacing keeps the device's place in the list.
  CMachineStmt st(
      "INSERT INTO devices(instance_id, class_guid, description, friendly_name, driver_key, connection_id,"
      " chip, mac, present, generation, devnode) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"
      " ON CONFLICT(instance_id) DO UPDATE SET class_guid=?2, description=?3, friendly_name=?4,"
      " driver_key=?5, connection_id=?6, chip=?7, mac=?8, present=?9, generation=?10, devnode=?11");
  if (!st.Ok()) return false;
  const std::string* texts[] = {&d.instanceId, &d.classGuid,    &d.description, &d.friendlyName,
                                &d.driverKey,  &d.connectionId, &d.chip};
  for (int i = 0; i < 7; ++i) sqlite3_bind_text(*st, i + 1, texts[i]->c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_blob(*st, 8, d.mac, 6, SQLITE_TRANSIENT);
  sqlite3_bind_int(*st, 9, d.present ? 1 : 0);
  sqlite3_bind_int64(*st, 10, d.generation);
  sqlite3_bind_int64(*st, 11, d.devNode);
  if (sqlite3_step(*st) != SQLITE_DONE) return false;
  return txn.Commit();
}

bool DeviceDelete(const std::string& name) {
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  SimDevice d;
  if (!DeviceFind(name, &d)) return false;
  CMachineStmt st("DELETE FROM devices WHERE instance_id = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, d.instanceId.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(*st) != SQLITE_DONE) return false;
  return txn.Commit();
}

bool DeviceSetPresent(const std::string& name, bool present) {
  SimDevice d;
  bool changed = false;
  if (!StorePresent(name, present, false, &d, &changed)) return false;
  if (changed) Announce(present ? kDeviceArrival : kDeviceRemoveComplete, d);
  return true;
}

namespace {

// The returns of restarted devices still under way in this process.
std::mutex g_returnsLock;
std::vector<std::thread> g_returns;

// The device comes back when the restart's pause has passed on the machine's clock, or in
// real time at the latest: a virtual clock that nobody moves keeps no device away for good.
void WaitOutTheRestart() {
  const uint64_t due = MachineClock().NowMs() + kDeviceRestartDelayMs;
  const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeviceRestartDelayMs);
  while (MachineClock().NowMs() < due && std::chrono::steady_clock::now() < latest)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool ReturnAfterRestart(const std::string& name, bool onItsOwn) {
  if (onItsOwn)
    WaitOutTheRestart();
  else
    Sleep(kDeviceRestartDelayMs);
  SimDevice d;
  bool changed = false;
  if (!StorePresent(name, true, true, &d, &changed)) return false;
  Announce(kDeviceArrival, d);
  return true;
}

}  // namespace

bool DeviceRestart(const std::string& name, bool waitForReturn) {
  SimDevice d;
  if (!DeviceFind(name, &d) || !d.present) return false;
  bool changed = false;
  if (!StorePresent(name, false, false, &d, &changed)) return false;
  Announce(kDeviceRemoveComplete, d);
  if (waitForReturn) return ReturnAfterRestart(d.instanceId, false);
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(DeviceWaitForReturns); });  // no device stays away
  std::lock_guard<std::mutex> lock(g_returnsLock);
  g_returns.emplace_back([id = d.instanceId] { ReturnAfterRestart(id, true); });
  return true;
}

void DeviceWaitForReturns() {
  std::vector<std::thread> returns;
  {
    std::lock_guard<std::mutex> lock(g_returnsLock);
    returns.swap(g_returns);
  }
  for (std::thread& t : returns) t.join();
}

std::string DeviceClassIndex(const SimDevice& d) {
  size_t slash = d.driverKey.rfind('\\');
  return slash == std::string::npos ? std::string() : d.driverKey.substr(slash + 1);
}

std::string DeviceInterfaceName(const SimDevice& d) {
  std::string id = d.instanceId;
  for (char& c : id)
    if (c == '\\') c = '#';
  return "\\\\?\\" + id + "#{ad498944-762f-11d0-8dcb-00c04fc3358c}\\" + d.connectionId;
}

int DeviceSubscribe(DeviceEventHandler handler) {
  return BusSubscribe(kTopic, [handler](const BusMessage& m) {
    DeviceEvent e;
    if (Decode(m.data, &e)) handler(e);
  });
}

void DeviceUnsubscribe(int subscription) { BusUnsubscribe(subscription); }

}  // namespace sim
