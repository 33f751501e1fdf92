// GetAdaptersInfo and the adapters' addresses (see iphlpapi.h).
//
// The list is laid out in the caller's buffer as Windows does: the records one after the
// other, each Next pointing at the following one. The size needed is computed first, so nothing is written to a buffer
// that is too small.
#include "platform/net/iphlpapi.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/registry/registry.h"

namespace {

const bool kSchema = sim::MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS net_addresses(connection_id TEXT PRIMARY KEY COLLATE NOCASE,"
    " ip TEXT NOT NULL, mask TEXT NOT NULL, gateway TEXT NOT NULL);");
const bool kWatched = sim::MachineWatchTable("net_addresses");

void SetText(char* field, size_t size, const std::string& text) { SafeCopy(field, size, text.c_str()); }

void FillAddr(IP_ADDR_STRING* a, const std::string& ip, const std::string& mask) {
  memset(a, 0, sizeof(*a));
  SetText(a->IpAddress.String, sizeof(a->IpAddress.String), ip);
  SetText(a->IpMask.String, sizeof(a->IpMask.String), mask);
}

bool ValidDotted(const std::string& s) {
  unsigned a, b, c, d;
  char extra;
  return s.size() < 16 && sscanf(s.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4 && a < 256 && b < 256 &&
         c < 256 && d < 256;
}

UINT DhcpEnabled(const std::string& connectionId) {
  std::string key = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + connectionId;
  DWORD value = 1, size = sizeof(value), type = 0;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return 1;
  if (RegQueryValueExA(h, "EnableDHCP", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 1;
  RegCloseKey(h);
  return value != 0;
}

}  // namespace

bool sim::NetSetAdapterAddress(const std::string& connectionId, const std::string& ip, const std::string& gateway,
                               const std::string& mask) {
  if (connectionId.empty() || !ValidDotted(ip) || !ValidDotted(mask) || (!gateway.empty() && !ValidDotted(gateway)))
    return false;
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  CMachineStmt st("INSERT OR REPLACE INTO net_addresses(connection_id, ip, mask, gateway) VALUES(?1,?2,?3,?4)");
  if (!st.Ok()) return false;
  const std::string* v[] = {&connectionId, &ip, &mask, &gateway};
  for (int i = 0; i < 4; ++i) sqlite3_bind_text(*st, i + 1, v[i]->c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE && txn.Commit();
}

bool sim::NetClearAdapterAddress(const std::string& connectionId) {
  CMachineTxn txn;
  if (!txn.Ok()) return false;
  CMachineStmt st("DELETE FROM net_addresses WHERE connection_id = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(*st) == SQLITE_DONE && txn.Commit();
}

namespace {

// One adapter's address as read at one stamp of the table: whether it has one, and what.
struct ReadAddress {
  bool found = false;
  std::string ip, gateway, mask;
};

bool SelectAddress(const std::string& connectionId, ReadAddress* out) {
  sim::CMachineStmt st("SELECT ip, gateway, mask FROM net_addresses WHERE connection_id = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, connectionId.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(*st);
  if (rc == SQLITE_ROW) {
    out->found = true;
    out->ip = sim::MachineColumnText(*st, 0);
    out->gateway = sim::MachineColumnText(*st, 1);
    out->mask = sim::MachineColumnText(*st, 2);
  }
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

}  // namespace

bool sim::NetGetAdapterAddress(const std::string& connectionId, std::string* ip, std::string* gateway,
                               std::string* mask) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  // Every poll of the adapter list asks again, mostly while nothing was assigned or cleared.
  static auto* s_read = new CStampedMap<std::string, ReadAddress>(16, {"net_addresses"});
  std::map<std::string, ReadAddress>& current = s_read->Current();
  auto it = current.find(connectionId);
  if (it == current.end()) {
    ReadAddress read;
    if (!SelectAddress(connectionId, &read)) return false;  // a failed read is not kept
    it = current.emplace(connectionId, std::move(read)).first;
  }
  const ReadAddress& a = it->second;
  if (!a.found) return false;
  if (ip) *ip = a.ip;
  if (gateway) *gateway = a.gateway;
  if (mask) *mask = a.mask;
  return true;
}

bool sim::NetFindAdapterByAddress(const std::string& ip, std::string* connectionId) {
  CMachineStmt st("SELECT connection_id FROM net_addresses WHERE ip = ?1");
  if (!st.Ok()) return false;
  sqlite3_bind_text(*st, 1, ip.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(*st) != SQLITE_ROW) return false;
  if (connectionId) *connectionId = sim::MachineColumnText(*st, 0);
  return true;
}

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  sim::CMachineStampScope view;  // the devices, their keys and addresses: one look
  if (!size) return ERROR_INVALID_PARAMETER;
  DWORD err = 0;
  if (FaultCheck("GetAdaptersInfo", "", &err)) return err;
  std::vector<sim::SimDevice> adapters;
  for (const sim::SimDevice& d : sim::DeviceList())
    if (d.present && AnsiEqualNoCase(d.classGuid, sim::kNetClassGuid)) adapters.push_back(d);
  if (adapters.empty()) return ERROR_NO_DATA;
  ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (!info || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  UINT type = sim::OsGetFacts().major >= 6 ? IF_TYPE_IEEE80211 : MIB_IF_TYPE_ETHERNET;
  memset(info, 0, needed);
  for (size_t i = 0; i < adapters.size(); ++i) {
    const sim::SimDevice& d = adapters[i];
    IP_ADAPTER_INFO* a = &info[i];
    a->Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
    a->Index = a->ComboIndex = static_cast<DWORD>(i + 2);  // 1 is the loopback interface
    SetText(a->AdapterName, sizeof(a->AdapterName), d.connectionId);
    SetText(a->Description, sizeof(a->Description), d.description);
    a->AddressLength = 6;
    memcpy(a->Address, d.mac, 6);
    a->Type = type;
    a->DhcpEnabled = DhcpEnabled(d.connectionId);
    std::string ip = "0.0.0.0", mask = "0.0.0.0", gateway = "0.0.0.0";
    if (sim::NetGetAdapterAddress(d.connectionId, &ip, &gateway, &mask) && gateway.empty()) gateway = "0.0.0.0";
    FillAddr(&a->IpAddressList, ip, mask);
    FillAddr(&a->GatewayList, gateway, "255.255.255.255");
    FillAddr(&a->DhcpServer, a->DhcpEnabled && ip != "0.0.0.0" ? gateway : "", "");
    FillAddr(&a->PrimaryWinsServer, "", "");
    FillAddr(&a->SecondaryWinsServer, "", "");
  }
  *size = needed;
  return ERROR_SUCCESS;
}
