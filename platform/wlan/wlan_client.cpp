// The WLAN API's client side: handles, answer memory, the interface list, interface queries,
// scans and the BSS list.
//
// Nothing is kept past a change of the machine: every call reads the devices table and the
// driver model as they are now, so what the API reports always agrees with NdisUIO and the
// packet driver. Each answer is
// one block sized exactly for its record, so a caller reading a fixed size finds it.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/drivers/radio/radio.h"
#include "platform/machine/change_stamp.h"
#include "platform/os/rpc.h"
#include "platform/wlan/wlan_internal.h"

namespace sim {
namespace wlan {

namespace {

// Kernel object behind each handle from WlanOpenHandle, holding the version the client opened
// with; ClientValid accepts a handle only if it resolves to this type.
class CWlanClient : public CKernelObject {
 public:
  explicit CWlanClient(DWORD v) : version(v) {}
  const DWORD version;
};

// g_blocks holds every block WlanAllocateMemory handed out and WlanFreeMemory has not yet
// released; this lock guards it.
std::mutex g_blocksLock;
std::set<void*> g_blocks;

// One lock guards both maps below, which are keyed by an interface's connection id.
std::mutex g_intentLock;
std::map<std::string, ConnectIntent> g_intents;
std::map<std::string, DWORD> g_reasons;

}  // namespace

// A null handle is refused before any lookup.
bool ClientValid(HANDLE client) { return client && KoLookupAs<CWlanClient>(client) != nullptr; }

// Only the 38-character braced form is accepted, so bare or otherwise formatted GUID text never
// matches an interface.
bool ParseGuid(const std::string& text, GUID* out) { return text.size() == 38 && GuidFromText(text, out); }

std::string GuidText(const GUID& g) { return GuidToText(g); }

namespace {

// Pairs a device with the GUID parsed once from its connection id, so lookups compare GUIDs
// without parsing again.
struct InterfaceRow {
  SimDevice device;
  GUID guid;
};

// The interfaces with their GUIDs as of the devices' stamp (one list, under key 0): a status
// read asks for its interface in every query. Call under MachineLock().
const std::vector<InterfaceRow>& CurrentInterfaces() {
  // The cache is allocated once and never destroyed, so it stays usable to the end of the process;
  // a missing key 0 means the list has not yet been built for the current stamp.
  static auto* cache = new CStampedMap<int, std::vector<InterfaceRow>>(1, {"devices"});
  std::map<int, std::vector<InterfaceRow>>& current = cache->Current();
  auto it = current.find(0);
  if (it != current.end()) return it->second;
  std::vector<InterfaceRow> rows;
  for (const SimDevice& d : DeviceList()) {
    GUID guid;
    // A device counts as an interface only if it is present, has a chip, belongs to the net class
    // and has a connection id that parses as a GUID.
    if (d.present && !d.chip.empty() && AnsiEqualNoCase(d.classGuid, kNetClassGuid) && ParseGuid(d.connectionId, &guid))
      rows.push_back(InterfaceRow{d, guid});
  }
  // The returned reference points into the cache, which is why callers must keep MachineLock held
  // while they walk it.
  return current.emplace(0, std::move(rows)).first->second;
}

}  // namespace

// Devices are copied out, so the caller can use them after the lock is released.
std::vector<SimDevice> Interfaces() {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  std::vector<SimDevice> out;
  for (const InterfaceRow& row : CurrentInterfaces()) out.push_back(row.device);
  return out;
}

// The first row whose GUID matches wins; both out and connectionId are optional.
bool FindInterface(const GUID* guid, SimDevice* out, std::string* connectionId) {
  if (!guid) return false;
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  for (const InterfaceRow& row : CurrentInterfaces())
    if (row.guid == *guid) {
      if (out) *out = row.device;
      if (connectionId) *connectionId = row.device.connectionId;
      return true;
    }
  return false;
}

WLAN_INTERFACE_STATE InterfaceState(const AdapterModel& m) {
  switch (m.state) {
    case AssocState::Associating: return wlan_interface_state_associating;
    case AssocState::Connected:
      // An IBSS association whose BSSID RadioFindByBssid cannot find is reported as a network this
      // adapter formed, not one it joined.
      if (m.infrastructure == Ndis802_11IBSS && !RadioFindByBssid(m.bssid))
        return wlan_interface_state_ad_hoc_network_formed;
      return wlan_interface_state_connected;
    default: return wlan_interface_state_disconnected;
  }
}

// The position in this array is the PHY index reported by the capability, radio-state and BSS
// answers; reordering it changes every index a caller sees.
const DOT11_PHY_TYPE kPhys[] = {dot11_phy_type_dsss, dot11_phy_type_hrdsss, dot11_phy_type_ofdm, dot11_phy_type_erp,
                                dot11_phy_type_ht};
const DWORD kPhyCount = sizeof kPhys / sizeof kPhys[0];

DOT11_PHY_TYPE NetworkPhy(const RadioNetwork& net) {
  // HT takes precedence; otherwise the band decides, so a non-HT network on a 5 GHz channel is
  // OFDM and one on 2.4 GHz is ERP.
  if (net.ht) return dot11_phy_type_ht;
  return RadioIs5GHz(net.channel) ? dot11_phy_type_ofdm : dot11_phy_type_erp;
}

ULONG PhyIndex(DOT11_PHY_TYPE phy) {
  for (DWORD i = 0; i < kPhyCount; ++i)
    if (kPhys[i] == phy) return i;
  // A type not in kPhys falls back to index 0.
  return 0;
}

// Linear between the two limits: -75 dBm gives 2 * 25 = 50.
ULONG LinkQuality(LONG rssi) {
  if (rssi <= -100) return 0;
  if (rssi >= -50) return 100;
  return ULONG(2 * (rssi + 100));
}

// Every answer goes through WlanAllocateMemory, so it arrives zeroed and tracked, and the caller
// can release it with WlanFreeMemory.
void* NewBlock(size_t size) { return WlanAllocateMemory(DWORD(size)); }

// The subject is the GUID text, followed by the opcode when withOpcode is set; opcode 7, for
// example, appends " 0x00000007". The armed error is returned, or 0 when no rule fires.
DWORD Injected(const char* call, const GUID* guid, DWORD opcode, bool withOpcode) {
  if (!FaultRulesActive()) return 0;  // the subject is built only when a test armed a fault
  std::string subject = guid ? GuidText(*guid) : std::string();
  if (withOpcode) {
    char text[16];
    // Sixteen bytes fit the 12 that " 0x" plus eight hex digits plus the terminator need.
    snprintf(text, sizeof text, " 0x%08X", opcode);
    subject += text;
  }
  DWORD error = 0;
  return FaultCheck(call, subject, &error) ? error : 0;
}

bool GetIntent(const std::string& id, ConnectIntent* out) {
  std::lock_guard<std::mutex> lock(g_intentLock);
  auto it = g_intents.find(id);
  if (it == g_intents.end()) return false;
  *out = it->second;
  return true;
}
void SetIntent(const std::string& id, const ConnectIntent& intent) {
  std::lock_guard<std::mutex> lock(g_intentLock);
  g_intents[id] = intent;
}
void SetLastReason(const std::string& id, DWORD reason) {
  std::lock_guard<std::mutex> lock(g_intentLock);
  g_reasons[id] = reason;
}
// An interface with no recorded reason reports success.
DWORD LastReason(const std::string& id) {
  std::lock_guard<std::mutex> lock(g_intentLock);
  auto it = g_reasons.find(id);
  return it == g_reasons.end() ? WLAN_REASON_CODE_SUCCESS : it->second;
}

}  // namespace wlan

// Number of API blocks currently handed out and not yet freed.
size_t WlanOutstandingBlocks() {
  std::lock_guard<std::mutex> lock(wlan::g_blocksLock);
  return wlan::g_blocks.size();
}

}  // namespace sim

using namespace sim;
using namespace sim::wlan;

PVOID WINAPI WlanAllocateMemory(DWORD size) {
  // Blocks are 8-byte aligned (the BSS list holds 64-bit fields) and zeroed.
  void* p = calloc(1, size ? size : 1);
  // Callers that go through NewBlock turn this null into ERROR_NOT_ENOUGH_MEMORY.
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_blocksLock);
  g_blocks.insert(p);
  return p;
}

VOID WINAPI WlanFreeMemory(PVOID memory) {
  if (!memory) return;
  {
    // Only blocks this API handed out are released, each once.
    std::lock_guard<std::mutex> lock(g_blocksLock);
    // A pointer this API never handed out, or one already freed, is ignored here rather than
    // passed to free.
    if (!g_blocks.erase(memory)) return;
  }
  // The memory is freed outside the lock, since only the set needs protecting.
  free(memory);
}

DWORD WINAPI WlanOpenHandle(DWORD version, PVOID reserved, PDWORD negotiated, PHANDLE client) {
  // Argument checks come before the fault check, so an injected error is returned only for a
  // well-formed call.
  if (reserved || !negotiated || !client) return ERROR_INVALID_PARAMETER;
  // The requested version is echoed back as the negotiated one; no other version is accepted.
  if (version != WLAN_API_VERSION_1_0 && version != WLAN_API_VERSION_2_0) return ERROR_NOT_SUPPORTED;
  if (DWORD injected = Injected("WlanOpenHandle", nullptr)) return injected;
  *client = KoInsert(std::make_shared<CWlanClient>(version));
  *negotiated = version;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanCloseHandle(HANDLE client, PVOID reserved) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  // Once removed, the handle fails ClientValid, so later calls with it return
  // ERROR_INVALID_HANDLE.
  KoRemove(client);
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanEnumInterfaces(HANDLE client, PVOID reserved, PWLAN_INTERFACE_INFO_LIST* list) {
  if (reserved || !list) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  if (DWORD injected = Injected("WlanEnumInterfaces", nullptr)) return injected;
  // What the list needs of each kept row (a status read lists the interfaces every time); the
  // model reads below may write, so the kept rows are not walked across them.
  struct Listed {
    GUID guid;
    std::string connectionId;
    std::string description;
  };
  std::vector<Listed> items;
  {
    // The machine lock is held only while the rows are copied; ModelRead below runs without it.
    std::lock_guard<std::recursive_mutex> lock(MachineLock());
    for (const InterfaceRow& row : CurrentInterfaces())
      items.push_back(Listed{row.guid, row.device.connectionId, row.device.description});
  }
  // Room is reserved for at least one entry, so the block is never smaller than the structure; two
  // interfaces, for example, take the header offset plus two entries.
  size_t size = offsetof(WLAN_INTERFACE_INFO_LIST, InterfaceInfo) +
                sizeof(WLAN_INTERFACE_INFO) * (items.empty() ? 1 : items.size());
  auto* out = static_cast<PWLAN_INTERFACE_INFO_LIST>(NewBlock(size));
  if (!out) return ERROR_NOT_ENOUGH_MEMORY;
  out->dwNumberOfItems = DWORD(items.size());
  AdapterModel m;
  for (size_t i = 0; i < items.size(); ++i) {
    WLAN_INTERFACE_INFO& info = out->InterfaceInfo[i];
    info.InterfaceGuid = items[i].guid;
    WString description = AnsiToWide(items[i].description);
    // The description is cut to WLAN_MAX_NAME_LENGTH - 1 characters, so the last WCHAR stays zero
    // from the zeroed block and ends the string.
    size_t n = description.size() < WLAN_MAX_NAME_LENGTH - 1 ? description.size() : WLAN_MAX_NAME_LENGTH - 1;
    memcpy(info.strInterfaceDescription, description.data(), n * sizeof(WCHAR));
    // An interface whose model cannot be read is reported as not ready instead of failing the
    // whole list.
    info.isState = ModelRead(items[i].connectionId, &m) ? InterfaceState(m) : wlan_interface_state_not_ready;
  }
  *list = out;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanGetInterfaceCapability(HANDLE client, const GUID* guid, PVOID reserved,
                                        PWLAN_INTERFACE_CAPABILITY* capability) {
  if (reserved || !guid || !capability) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  // The interface must exist before a fault can fire, so an unknown GUID always gets
  // ERROR_NOT_FOUND.
  if (!FindInterface(guid, nullptr)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanGetInterfaceCapability", guid)) return injected;
  auto* out = static_cast<PWLAN_INTERFACE_CAPABILITY>(NewBlock(sizeof(WLAN_INTERFACE_CAPABILITY)));
  if (!out) return ERROR_NOT_ENOUGH_MEMORY;
  out->interfaceType = wlan_interface_type_native_802_11;
  out->bDot11DSupported = FALSE;
  out->dwMaxDesiredSsidListSize = 1;
  out->dwMaxDesiredBssidListSize = 1;
  out->dwNumberOfSupportedPhys = kPhyCount;
  for (DWORD i = 0; i < kPhyCount; ++i) out->dot11PhyTypes[i] = kPhys[i];
  *capability = out;
  return ERROR_SUCCESS;
}

namespace {

// Copied verbatim into the answer for the infrastructure opcode; kAdhocPairs serves the ad hoc
// opcode.
const DOT11_AUTH_CIPHER_PAIR kInfrastructurePairs[] = {
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_NONE},
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP40},
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP104},
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP},
    {DOT11_AUTH_ALGO_80211_SHARED_KEY, DOT11_CIPHER_ALGO_WEP40},
    {DOT11_AUTH_ALGO_80211_SHARED_KEY, DOT11_CIPHER_ALGO_WEP104},
    {DOT11_AUTH_ALGO_80211_SHARED_KEY, DOT11_CIPHER_ALGO_WEP},
    {DOT11_AUTH_ALGO_WPA, DOT11_CIPHER_ALGO_TKIP},
    {DOT11_AUTH_ALGO_WPA, DOT11_CIPHER_ALGO_CCMP},
    {DOT11_AUTH_ALGO_WPA_PSK, DOT11_CIPHER_ALGO_TKIP},
    {DOT11_AUTH_ALGO_WPA_PSK, DOT11_CIPHER_ALGO_CCMP},
    {DOT11_AUTH_ALGO_RSNA, DOT11_CIPHER_ALGO_TKIP},
    {DOT11_AUTH_ALGO_RSNA, DOT11_CIPHER_ALGO_CCMP},
    {DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_TKIP},
    {DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_CCMP},
};
const DOT11_AUTH_CIPHER_PAIR kAdhocPairs[] = {
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_NONE},   {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP40},
    {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP104}, {DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP},
    {DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_CCMP},
};

template <size_t N>
void* PairList(const DOT11_AUTH_CIPHER_PAIR (&pairs)[N], DWORD* size) {
  *size = DWORD(offsetof(WLAN_AUTH_CIPHER_PAIR_LIST, pAuthCipherPairList) + sizeof(DOT11_AUTH_CIPHER_PAIR) * N);
  auto* out = static_cast<PWLAN_AUTH_CIPHER_PAIR_LIST>(NewBlock(*size));
  if (!out) return nullptr;
  out->dwNumberOfItems = N;
  memcpy(out->pAuthCipherPairList, pairs, sizeof pairs);
  return out;
}

// Four-byte answer; *size tells the caller how much data came back.
void* Dword(DWORD value, DWORD* size) {
  *size = 4;
  void* out = NewBlock(4);
  if (out) memcpy(out, &value, 4);
  return out;
}

// The security the adapter runs on its association, in the API's terms.
void SecurityOf(const AdapterModel& m, WLAN_SECURITY_ATTRIBUTES* s) {
  struct Row {
    NetSecurity security;
    DOT11_AUTH_ALGORITHM auth;
    DOT11_CIPHER_ALGORITHM cipher;
    bool oneX;
  };
  static const Row kRows[] = {
      {NetSecurity::Open, DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_NONE, false},
      {NetSecurity::Wep, DOT11_AUTH_ALGO_80211_OPEN, DOT11_CIPHER_ALGO_WEP, false},
      {NetSecurity::WpaPsk, DOT11_AUTH_ALGO_WPA_PSK, DOT11_CIPHER_ALGO_TKIP, false},
      {NetSecurity::Wpa2Psk, DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_CCMP, false},
      {NetSecurity::Wpa, DOT11_AUTH_ALGO_WPA, DOT11_CIPHER_ALGO_TKIP, true},
      {NetSecurity::Wpa2, DOT11_AUTH_ALGO_RSNA, DOT11_CIPHER_ALGO_CCMP, true},
  };
  // An unmatched security value leaves the attributes as the zeroed block left them.
  for (const Row& r : kRows)
    if (r.security == m.security) {
      s->bSecurityEnabled = r.security != NetSecurity::Open;
      s->bOneXEnabled = r.oneX;
      s->dot11AuthAlgorithm = r.auth;
      s->dot11CipherAlgorithm = r.cipher;
    }
  // This override must follow the loop, because the loop writes the auth algorithm for WEP as
  // open.
  if (m.security == NetSecurity::Wep && m.authMode == Ndis802_11AuthModeShared)
    s->dot11AuthAlgorithm = DOT11_AUTH_ALGO_80211_SHARED_KEY;
}

void* ConnectionAttributes(const std::string& connectionId, const AdapterModel& m, WLAN_INTERFACE_STATE state,
                           DWORD* size) {
  *size = sizeof(WLAN_CONNECTION_ATTRIBUTES);
  auto* a = static_cast<PWLAN_CONNECTION_ATTRIBUTES>(NewBlock(*size));
  if (!a) return nullptr;
  a->isState = state;
  ConnectIntent intent;
  // The intent is used only if it names the network now associated, so an intent left from another
  // network never supplies a profile name or mode.
  if (GetIntent(connectionId, &intent) && intent.ssid == m.ssid) {
    a->wlanConnectionMode = intent.mode;
    // The profile name is cut to leave a zero WCHAR as its terminator.
    size_t n =
        intent.profileName.size() < WLAN_MAX_NAME_LENGTH - 1 ? intent.profileName.size() : WLAN_MAX_NAME_LENGTH - 1;
    memcpy(a->strProfileName, intent.profileName.data(), n * sizeof(WCHAR));
  } else {
    // Connected by the adapter's own driver requests, not through this API.
    a->wlanConnectionMode = wlan_connection_mode_invalid;
  }
  WLAN_ASSOCIATION_ATTRIBUTES& assoc = a->wlanAssociationAttributes;
  // The SSID is clipped to DOT11_SSID_MAX_LENGTH bytes, and the length field records what was
  // copied.
  size_t len = m.ssid.size() < DOT11_SSID_MAX_LENGTH ? m.ssid.size() : DOT11_SSID_MAX_LENGTH;
  assoc.dot11Ssid.uSSIDLength = ULONG(len);
  memcpy(assoc.dot11Ssid.ucSSID, m.ssid.data(), len);
  assoc.dot11BssType = m.infrastructure == Ndis802_11IBSS ? dot11_BSS_type_independent : dot11_BSS_type_infrastructure;
  memcpy(assoc.dot11Bssid, m.bssid, 6);
  // Only channel and ht are filled in, which is all NetworkPhy reads, so the PHY is derived the
  // same way as for scanned networks.
  RadioNetwork net;
  net.channel = m.channel;
  net.ht = m.ht;
  assoc.dot11PhyType = NetworkPhy(net);
  assoc.uDot11PhyIndex = PhyIndex(assoc.dot11PhyType);
  assoc.wlanSignalQuality = LinkQuality(m.rssi);
  // For example, a linkSpeed of 540000 gives 54000 kbit/s.
  assoc.ulRxRate = m.linkSpeed / 10;  // 100 bit/s -> kbit/s
  assoc.ulTxRate = m.linkSpeed / 10;
  SecurityOf(m, &a->wlanSecurityAttributes);
  return a;
}

}  // namespace

DWORD WINAPI WlanQueryInterface(HANDLE client, const GUID* guid, WLAN_INTF_OPCODE opcode, PVOID reserved,
                                PDWORD dataSize, PVOID* data, WLAN_OPCODE_VALUE_TYPE* valueType) {
  if (reserved || !guid || !dataSize || !data) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  std::string connectionId;
  if (!FindInterface(guid, nullptr, &connectionId)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanQueryInterface", guid, DWORD(opcode), true)) return injected;
  DWORD scriptedError = 0;
  std::vector<BYTE> scripted;
  // A scripted answer replaces the model entirely for this opcode, whether it is an error or a
  // payload.
  if (ScriptedQuery(opcode, &scriptedError, &scripted)) {
    if (scriptedError) return scriptedError;
    // An empty scripted payload still gets a one-byte block from WlanAllocateMemory, while
    // dataSize reports 0.
    void* block = NewBlock(scripted.size());
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    if (!scripted.empty()) memcpy(block, scripted.data(), scripted.size());
    *dataSize = DWORD(scripted.size());
    *data = block;
    if (valueType) *valueType = wlan_opcode_value_type_query_only;
    return ERROR_SUCCESS;
  }
  AdapterModel m;
  if (!ModelRead(connectionId, &m)) return ERROR_NOT_FOUND;
  WLAN_INTERFACE_STATE state = InterfaceState(m);
  // Whether a state counts as connected is decided by IsConnectedState; the opcodes below that
  // need a connection return ERROR_INVALID_STATE without it.
  bool connected = IsConnectedState(state);

  void* out = nullptr;
  DWORD size = 0;
  WLAN_OPCODE_VALUE_TYPE type = wlan_opcode_value_type_query_only;
  switch (opcode) {
    case wlan_intf_opcode_autoconf_enabled:
    case wlan_intf_opcode_background_scan_enabled:
      out = Dword(TRUE, &size);
      type = wlan_opcode_value_type_set_by_user;
      break;
    case wlan_intf_opcode_media_streaming_mode:
      out = Dword(FALSE, &size);
      type = wlan_opcode_value_type_set_by_user;
      break;
    case wlan_intf_opcode_radio_state: {
      size = sizeof(WLAN_RADIO_STATE);
      auto* radio = static_cast<PWLAN_RADIO_STATE>(NewBlock(size));
      if (radio) {
        // Each PHY index gets one entry; the software state follows the model's radioOn.
        radio->dwNumberOfPhys = kPhyCount;
        for (DWORD i = 0; i < kPhyCount; ++i) {
          radio->PhyRadioState[i].dwPhyIndex = i;
          radio->PhyRadioState[i].dot11SoftwareRadioState = m.radioOn ? dot11_radio_state_on : dot11_radio_state_off;
          radio->PhyRadioState[i].dot11HardwareRadioState = dot11_radio_state_on;  // no hardware switch
        }
      }
      out = radio;
      break;
    }
    case wlan_intf_opcode_bss_type:
      out =
          Dword(m.infrastructure == Ndis802_11IBSS ? dot11_BSS_type_independent : dot11_BSS_type_infrastructure, &size);
      type = wlan_opcode_value_type_set_by_user;
      break;
    case wlan_intf_opcode_interface_state: out = Dword(state, &size); break;
    case wlan_intf_opcode_current_connection:
      if (!connected) return ERROR_INVALID_STATE;
      out = ConnectionAttributes(connectionId, m, state, &size);
      break;
    case wlan_intf_opcode_channel_number:
      if (!connected) return ERROR_INVALID_STATE;
      out = Dword(m.channel, &size);
      break;
    case wlan_intf_opcode_rssi:
      if (!connected) return ERROR_INVALID_STATE;
      // A negative RSSI keeps its bit pattern, so a caller reading it as LONG gets the value back:
      // -60 is stored as 0xFFFFFFC4.
      out = Dword(DWORD(m.rssi), &size);
      break;
    case wlan_intf_opcode_supported_infrastructure_auth_cipher_pairs:
      out = PairList(kInfrastructurePairs, &size);
      break;
    case wlan_intf_opcode_supported_adhoc_auth_cipher_pairs: out = PairList(kAdhocPairs, &size); break;
    case wlan_intf_opcode_current_operation_mode:
      out = Dword(1, &size);  // DOT11_OPERATION_MODE_EXTENSIBLE_STATION
      break;
    case wlan_intf_opcode_supported_country_or_region_string_list:
    case wlan_intf_opcode_statistics: return ERROR_NOT_SUPPORTED;
    // Unknown opcodes are rejected as invalid, unlike the two recognised but unsupported ones
    // above.
    default: return ERROR_INVALID_PARAMETER;
  }
  // This catches a failed allocation in any branch above.
  if (!out) return ERROR_NOT_ENOUGH_MEMORY;
  *dataSize = size;
  *data = out;
  if (valueType) *valueType = type;
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanScan(HANDLE client, const GUID* guid, const DOT11_SSID* ssid, const WLAN_RAW_DATA* ie,
                      PVOID reserved) {
  if (reserved || !guid) return ERROR_INVALID_PARAMETER;
  // An SSID longer than DOT11_SSID_MAX_LENGTH is rejected before the handle is checked.
  if (ssid && ssid->uSSIDLength > DOT11_SSID_MAX_LENGTH) return ERROR_INVALID_PARAMETER;
  if (ie && ie->dwDataSize > 240) return ERROR_INVALID_PARAMETER;  // one vendor element at most
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  SimDevice dev;
  if (!FindInterface(guid, &dev)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanScan", guid)) return injected;
  // The scan is only recorded on the model; the call returns success once that is done.
  ModelNoteScan(dev.connectionId);
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanSetAutoConfigParameter(HANDLE client, WLAN_AUTOCONF_OPCODE opcode, DWORD dataSize, const PVOID data,
                                        PVOID reserved) {
  if (reserved || !data) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  if (DWORD injected = Injected("WlanSetAutoConfigParameter", nullptr)) return injected;
  switch (opcode) {
    case wlan_autoconf_opcode_show_denied_networks:
    case wlan_autoconf_opcode_allow_explicit_creds:
    case wlan_autoconf_opcode_block_period:
    case wlan_autoconf_opcode_allow_virtual_station_extensibility:
      // Accepted and without effect: the simulated service denies no network and asks for
      // no credentials.
      return dataSize == 4 ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    case wlan_autoconf_opcode_power_setting:
    case wlan_autoconf_opcode_only_use_gp_profiles_for_allowed_networks: return ERROR_ACCESS_DENIED;  // read-only
    default: return ERROR_INVALID_PARAMETER;
  }
}

DWORD WINAPI WlanGetNetworkBssList(HANDLE client, const GUID* guid, const DOT11_SSID* ssid, DOT11_BSS_TYPE bssType,
                                   BOOL securityEnabled, PVOID reserved, PWLAN_BSS_LIST* list) {
  if (reserved || !guid || !list) return ERROR_INVALID_PARAMETER;
  // The BSS type must lie between infrastructure and any.
  if (bssType < dot11_BSS_type_infrastructure || bssType > dot11_BSS_type_any) return ERROR_INVALID_PARAMETER;
  if (ssid && ssid->uSSIDLength > DOT11_SSID_MAX_LENGTH) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  SimDevice dev;
  if (!FindInterface(guid, &dev)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanGetNetworkBssList", guid)) return injected;

  std::vector<ScriptedBss> air;
  // A scripted list replaces the networks the model reports in range for this adapter.
  bool scripted = ScriptedBssList(&air);
  if (!scripted)
    for (const RadioNetwork& net : ModelNetworksInRange(dev.connectionId)) air.push_back({net, {}});
  std::vector<ScriptedBss> heard;
  for (const ScriptedBss& b : air) {
    const RadioNetwork& net = b.net;
    DOT11_BSS_TYPE type = net.adhoc ? dot11_BSS_type_independent : dot11_BSS_type_infrastructure;
    if (bssType != dot11_BSS_type_any && type != bssType) continue;
    if (ssid) {
      // The SSID must match byte for byte; the security filter applies only when an SSID and a
      // specific BSS type were both given.
      if (net.ssid != std::string(reinterpret_cast<const char*>(ssid->ucSSID), ssid->uSSIDLength)) continue;
      if (bssType != dot11_BSS_type_any && bool(securityEnabled) != (net.security != NetSecurity::Open)) continue;
    }
    heard.push_back({net, scripted ? b.ies : RadioBuildIEs(net)});
  }

  // The entry array comes first and the IEs follow it back to back, in entry order.
  size_t entries = offsetof(WLAN_BSS_LIST, wlanBssEntries) + sizeof(WLAN_BSS_ENTRY) * heard.size();
  size_t total = entries;
  for (const ScriptedBss& h : heard) total += h.ies.size();
  // At least one full WLAN_BSS_LIST is allocated even with no entries, while dwTotalSize reports
  // only the laid-out size.
  BYTE* block = static_cast<BYTE*>(NewBlock(total > sizeof(WLAN_BSS_LIST) ? total : sizeof(WLAN_BSS_LIST)));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  auto* out = reinterpret_cast<PWLAN_BSS_LIST>(block);
  out->dwTotalSize = DWORD(total);
  out->dwNumberOfItems = DWORD(heard.size());
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  size_t ieAt = entries;
  for (size_t i = 0; i < heard.size(); ++i) {
    const RadioNetwork& net = heard[i].net;
    WLAN_BSS_ENTRY& e = out->wlanBssEntries[i];
    // A hidden network keeps a zero-length SSID from the zeroed block.
    if (!net.hidden) {
      e.dot11Ssid.uSSIDLength = ULONG(net.ssid.size() < 32 ? net.ssid.size() : 32);
      memcpy(e.dot11Ssid.ucSSID, net.ssid.data(), e.dot11Ssid.uSSIDLength);
    }
    e.dot11BssPhyType = NetworkPhy(net);
    e.uPhyId = PhyIndex(e.dot11BssPhyType);
    memcpy(e.dot11Bssid, net.bssid, 6);
    e.dot11BssType = net.adhoc ? dot11_BSS_type_independent : dot11_BSS_type_infrastructure;
    e.lRssi = net.rssi;
    e.uLinkQuality = LinkQuality(net.rssi);
    e.bInRegDomain = TRUE;
    e.usBeaconPeriod = 100;
    e.ullTimestamp = GetTickCount64() * 1000;  // the BSS's clock, in microseconds
    // Both FILETIME halves are joined into one 64-bit count.
    e.ullHostTimestamp = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    e.usCapabilityInformation = RadioCapability(net);
    e.ulChCenterFrequency = RadioChannelFrequencyMhz(net.channel) * 1000;
    std::vector<BYTE> rates = RadioRates(net);
    size_t count = rates.size() < DOT11_RATE_SET_MAX_LENGTH ? rates.size() : DOT11_RATE_SET_MAX_LENGTH;
    for (size_t r = 0; r < count; ++r)
      e.wlanRateSet.usRateSet[r] = USHORT((rates[r] & 0x7F) | ((rates[r] & 0x80) ? 0x8000 : 0));
    // The length is in bytes, two for each rate.
    e.wlanRateSet.uRateSetLength = ULONG(count * sizeof(USHORT));
    size_t entryAt = offsetof(WLAN_BSS_LIST, wlanBssEntries) + sizeof(WLAN_BSS_ENTRY) * i;
    // Each offset is measured from the entry's own start. With two entries of size s after header
    // offset o, entry 1 at o+s and its IEs at o+2s+len0, the offset is s+len0.
    e.ulIeOffset = ULONG(ieAt - entryAt);
    e.ulIeSize = ULONG(heard[i].ies.size());
    if (!heard[i].ies.empty()) memcpy(block + ieAt, heard[i].ies.data(), heard[i].ies.size());
    ieAt += heard[i].ies.size();
  }
  *list = out;
  return ERROR_SUCCESS;
}

DWORD sim::WlanLastConnectReason(const GUID& guid) {
  SimDevice dev;
  // If the interface is gone, its GUID text is used as the key instead.
  std::string id = FindInterface(&guid, &dev) ? dev.connectionId : GuidText(guid);
  DWORD refused = LastReason(id);  // a connect refused at once (a bad profile)
  if (refused != WLAN_REASON_CODE_SUCCESS) return refused;
  // An attempt that was accepted fails only once the adapter has given up on it.
  ConnectIntent intent;
  AdapterModel m;
  // A recorded failure is reported only while the model shows the adapter disconnected.
  if (GetIntent(id, &intent) && intent.failureReason != WLAN_REASON_CODE_SUCCESS && ModelRead(id, &m) &&
      m.state == AssocState::Disconnected)
    return intent.failureReason;
  return WLAN_REASON_CODE_SUCCESS;
}
