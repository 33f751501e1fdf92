// Shared by the WLAN API's files: client handles, the interface list, answer blocks, and how
// the driver model's state reads as the API's states.
#pragma once
#include <string>
#include <vector>

#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/wlan/wlan_script.h"
#include "platform/wlan/wlanapi.h"

namespace sim {
namespace wlan {

// Whether hClientHandle came from WlanOpenHandle and is still open.
bool ClientValid(HANDLE client);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" <-> GUID.
bool ParseGuid(const std::string& text, GUID* out);
std::string GuidText(const GUID& guid);

// The WLAN interfaces: present wireless adapters, in the devices table's order.
std::vector<SimDevice> Interfaces();
// The interface with this GUID; false when none is present. *out (when given) is its
// device, *connectionId (when given) its connection id alone.
bool FindInterface(const GUID* guid, SimDevice* out, std::string* connectionId = nullptr);

// The API's interface state for a model state.
WLAN_INTERFACE_STATE InterfaceState(const AdapterModel& m);
inline bool IsConnectedState(WLAN_INTERFACE_STATE s) {
  return s == wlan_interface_state_connected || s == wlan_interface_state_ad_hoc_network_formed;
}

// The PHYs every simulated interface reports, in PHY-index order, and the index and type
// a network is heard on.
extern const DOT11_PHY_TYPE kPhys[];
extern const DWORD kPhyCount;
DOT11_PHY_TYPE NetworkPhy(const RadioNetwork& net);
ULONG PhyIndex(DOT11_PHY_TYPE phy);

// Link quality 0..100 from an RSSI (-100 dBm or less: 0, -50 dBm or more: 100).
ULONG LinkQuality(LONG rssi);

// An answer block from WlanAllocateMemory, zeroed, holding `size` bytes.
void* NewBlock(size_t size);

// What a connect asked for, kept per interface for this process: the connection attributes
// report the mode and profile name, and the reason a failed attempt gives.
struct ConnectIntent {
  WLAN_CONNECTION_MODE mode = wlan_connection_mode_invalid;
  std::u16string profileName;
  std::string ssid;
  DOT11_AUTH_ALGORITHM auth = DOT11_AUTH_ALGO_80211_OPEN;
  DOT11_CIPHER_ALGORITHM cipher = DOT11_CIPHER_ALGO_NONE;
  bool oneX = false;
  DWORD failureReason = WLAN_REASON_CODE_SUCCESS;  // what the attempt ends with if it fails
};
bool GetIntent(const std::string& connectionId, ConnectIntent* out);
void SetIntent(const std::string& connectionId, const ConnectIntent& intent);
void SetLastReason(const std::string& connectionId, DWORD reason);
DWORD LastReason(const std::string& connectionId);

// A fault rule's error for this call (0 when none fires); the subject is the interface
// GUID, then the opcode for the queries.
DWORD Injected(const char* call, const GUID* guid, DWORD opcode = 0, bool withOpcode = false);

// The test scripts (wlan_script.h): false when none is set.
bool ScriptedBssList(std::vector<ScriptedBss>* out);
bool ScriptedQuery(WLAN_INTF_OPCODE opcode, DWORD* error, std::vector<BYTE>* answer);

}  // namespace wlan
}  // namespace sim
