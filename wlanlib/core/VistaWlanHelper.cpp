// The WLAN API backend: interface selection, the cached queries, the BSS list, connecting
// and disconnecting. (Ad hoc networks: VistaWlanAdHoc.cpp.)
#include "wlanlib/core/VistaWlanHelper.h"

#ifndef WLANLIB_UTILITY

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/text.h"
#include "platform/wlan/combase.h"

// Starts null, so any caller must test it before dereferencing it.
CVistaWlanHelper* g_pVistaWlan = nullptr;

// IsAcceptedDescription looks for each text as a substring of an interface's ANSI description, so
// a description that merely contains one of them is accepted; the size of 3 must match the
// header's extern declaration.
const char* const kVistaWlanDescriptions[3] = {
    "Reachon(tm) JORV Wireless Notebook Adapter KR740D",
    "Oro Broadcom 802.11a/b/g WLAN",
    "Oro Broadcom 802.11 Wireless PCI Adapter",
};

namespace {

// Closes the client handle however the operation ends.
class CWlanClient {
 public:
  // The version the API negotiates is discarded; on a failed open the handle is forced back to
  // null so the destructor skips closing it and Handle() gives null rather than whatever the call
  // left there.
  CWlanClient() {
    DWORD negotiated = 0;
    m_error = WlanOpenHandle(WLAN_API_VERSION_2_0, nullptr, &negotiated, &m_handle);
    if (m_error != ERROR_SUCCESS) m_handle = nullptr;
  }
  ~CWlanClient() {
    // Only a handle that actually opened is closed, so a failed open needs no cleanup.
    if (m_handle) WlanCloseHandle(m_handle, nullptr);
  }
  // Copying is deleted because two copies would close the same client handle twice.
  CWlanClient(const CWlanClient&) = delete;
  CWlanClient& operator=(const CWlanClient&) = delete;
  HANDLE Handle() const { return m_handle; }
  DWORD Error() const { return m_error; }

 private:
  HANDLE m_handle = nullptr;
  DWORD m_error = 0;
};

// The old block is freed with WlanFreeMemory before the new one is stored, so every cache pointer
// passed here must hold null or memory the WLAN API returned.
template <class T>
void Replace(T** cache, T* fresh) {
  if (*cache) WlanFreeMemory(*cache);
  *cache = fresh;
}
// Replacing with null frees the cache and leaves it null, so a second Release of the same cache
// does nothing.
template <class T>
void Release(T** cache) {
  Replace(cache, static_cast<T*>(nullptr));
}

bool IsAcceptedDescription(const WCHAR* description) {
  // The wide description is bounded to WLAN_MAX_NAME_LENGTH characters and converted to ANSI, then
  // capped at 511 characters before the case-sensitive substring test.
  std::string ansi = WideToAnsi(description, WideLength(description, WLAN_MAX_NAME_LENGTH));
  if (ansi.size() > 511) ansi.resize(511);
  for (const char* accepted : kVistaWlanDescriptions)
    if (ansi.find(accepted) != std::string::npos) return true;
  return false;
}

// The radio is on when one of the interface's PHYs has its hardware switch on and its
// software state agreeing.
DWORD RadioFromPhys(const WLAN_RADIO_STATE& radio) {
  // The PHY count comes from the API's answer, so it is clamped to the array size; a count of 0
  // skips the loop and gives off. Example: PHY 0 with hardware on and software off, PHY 1 with
  // both on returns on at i = 1.
  DWORD phys = std::min<DWORD>(radio.dwNumberOfPhys, WLAN_MAX_PHY_INDEX);
  for (DWORD i = 0; i < phys; ++i) {
    const WLAN_PHY_RADIO_STATE& phy = radio.PhyRadioState[i];
    if (phy.dot11HardwareRadioState == dot11_radio_state_on && phy.dot11SoftwareRadioState == dot11_radio_state_on)
      return dot11_radio_state_on;
  }
  return dot11_radio_state_off;
}

// A pair list holds its count and that many pairs.
bool PairListFits(const void* data, DWORD size) {
  // head is the byte offset of the pair array; an answer shorter than that cannot even hold its
  // own count.
  const DWORD head = offsetof(WLAN_AUTH_CIPHER_PAIR_LIST, pAuthCipherPairList);
  if (size < head) return false;
  DWORD count = static_cast<const WLAN_AUTH_CIPHER_PAIR_LIST*>(data)->dwNumberOfItems;
  // Dividing the room left instead of multiplying the count keeps a huge count from overflowing.
  // Example: a 12-byte answer with count 5 has room for (12 - 4) / 8 = 1 pair, so it is refused.
  return count <= (size - head) / sizeof(DOT11_AUTH_CIPHER_PAIR);
}

// Connection attributes are one fixed struct, so only an exact size passes; the data itself is not
// inspected.
bool ConnectionFits(const void*, DWORD size) { return size == sizeof(WLAN_CONNECTION_ATTRIBUTES); }

}  // namespace

DWORD HresultToLastError(HRESULT hr) {
  // Any non-negative result, S_FALSE included, is success 0.
  if (hr >= 0) return 0;
  // Bits 16 to 28 hold the facility: 0x80070057 has facility 7 and becomes 0x57, while 0x80004005
  // has facility 0 and is returned whole.
  if (((DWORD(hr) >> 16) & 0x1FFF) == 7) return DWORD(hr) & 0xFFFF;  // FACILITY_WIN32
  return DWORD(hr);
}

CVistaWlanHelper::CVistaWlanHelper() {
  // A zeroed GUID makes HasInterface false until SelectInterface finds an accepted adapter.
  memset(&m_interfaceGuid, 0, sizeof(m_interfaceGuid));
  memset(m_profileXml, 0, sizeof(m_profileXml));
  // The lock must exist before any of the locked methods run.
  InitializeCriticalSection(&m_lock);
}

CVistaWlanHelper::~CVistaWlanHelper() {
  // The profile document may still hold a passphrase, so it is wiped before anything else; every
  // cached API block is then freed, COM is uninitialised only if m_comInitialised was set, and the
  // lock goes last.
  WipeProfileXml();
  Release(&m_interfaces);
  Release(&m_adHocPairs);
  Release(&m_infrastructurePairs);
  Release(&m_capability);
  Release(&m_rawBssList);
  Release(&m_connection);
  Release(&m_bssList);
  if (m_comInitialised) CoUninitialize();
  DeleteCriticalSection(&m_lock);
}

template <class Body>
void CVistaWlanHelper::WithClient(Body body) {
  // Each operation opens and closes its own client, so no handle outlives the call; a failed open
  // becomes the last error and body is not run.
  CWlanClient client;
  m_lastError = client.Error();
  if (m_lastError != ERROR_SUCCESS) return;
  m_lastError = body(client.Handle());
}

DWORD CVistaWlanHelper::QueryFixed(HANDLE client, WLAN_INTF_OPCODE opcode, void* out, DWORD size) {
  DWORD got = 0;
  PVOID data = nullptr;
  // Copies into out only an answer whose size is exactly size; a shorter or longer one leaves out
  // untouched and reports ERROR_INVALID_DATA, and the API's block is freed in every case.
  DWORD error = WlanQueryInterface(client, &m_interfaceGuid, opcode, nullptr, &got, &data, nullptr);
  if (error == ERROR_SUCCESS) {
    if (got == size && data)
      memcpy(out, data, size);
    else
      error = ERROR_INVALID_DATA;
  }
  if (data) WlanFreeMemory(data);
  return error;
}

// An answer replaces its cached block only when `fits` accepts its size.
template <class T>
DWORD CVistaWlanHelper::QueryBlock(HANDLE client, WLAN_INTF_OPCODE opcode, T** cache,
                                   bool (*fits)(const void* data, DWORD size)) {
  DWORD got = 0;
  PVOID data = nullptr;
  DWORD error = WlanQueryInterface(client, &m_interfaceGuid, opcode, nullptr, &got, &data, nullptr);
  // A success with no data, or with a size fits refuses, is turned into ERROR_INVALID_DATA.
  if (error == ERROR_SUCCESS && (!data || !fits(data, got))) error = ERROR_INVALID_DATA;
  // On any failure the new block is freed and the old cached block kept, so readers still see the
  // last good answer.
  if (error != ERROR_SUCCESS) {
    if (data) WlanFreeMemory(data);
    return error;
  }
  // The cache takes ownership of the API block, and Replace frees the one it held before.
  Replace(cache, static_cast<T*>(data));
  return ERROR_SUCCESS;
}

void CVistaWlanHelper::SelectInterface() {
  CCriticalSectionLock lock(&m_lock);
  WithClient([this](HANDLE client) -> DWORD {
    WLAN_INTERFACE_INFO_LIST* list = nullptr;
    DWORD error = WlanEnumInterfaces(client, nullptr, &list);
    if (error != ERROR_SUCCESS) {
      if (list) WlanFreeMemory(list);
      return error;
    }
    // The whole list and its count are cached even when no description matches; the GUID, index
    // and state chosen earlier then stay as they were.
    Replace(&m_interfaces, list);
    m_interfaceCount = list->dwNumberOfItems;
    // Every match is taken, so the last matching interface is the one kept.
    for (DWORD i = 0; i < m_interfaceCount; ++i) {
      const WLAN_INTERFACE_INFO& item = list->InterfaceInfo[i];
      if (!IsAcceptedDescription(item.strInterfaceDescription)) continue;
      m_interfaceIndex = i;
      m_interfaceGuid = item.InterfaceGuid;
      // This state stays cached until QueryState reads it again.
      m_interfaceState = item.isState;
    }
    return ERROR_SUCCESS;
  });
}

void CVistaWlanHelper::QueryCapabilities() {
  CCriticalSectionLock lock(&m_lock);
  WithClient([this](HANDLE client) -> DWORD {
    WLAN_INTERFACE_CAPABILITY* capability = nullptr;
    DWORD error = WlanGetInterfaceCapability(client, &m_interfaceGuid, nullptr, &capability);
    if (error != ERROR_SUCCESS) {
      if (capability) WlanFreeMemory(capability);
      return error;
    }
    // Capability is replaced before the pair lists are read, so a failed pair query still leaves
    // the new capability cached; a failed infrastructure query skips the ad hoc one.
    Replace(&m_capability, capability);
    error = QueryBlock(client, wlan_intf_opcode_supported_infrastructure_auth_cipher_pairs, &m_infrastructurePairs,
                       PairListFits);
    if (error != ERROR_SUCCESS) return error;
    return QueryBlock(client, wlan_intf_opcode_supported_adhoc_auth_cipher_pairs, &m_adHocPairs, PairListFits);
  });
}

void CVistaWlanHelper::QueryState() {
  CCriticalSectionLock lock(&m_lock);
  WithClient([this](HANDLE client) -> DWORD {
    // Interface state and the background-scan flag are four-byte answers; a failure in either
    // returns before radio and connection are read.
    DWORD error = QueryFixed(client, wlan_intf_opcode_interface_state, &m_interfaceState, 4);
    if (error != ERROR_SUCCESS) return error;
    error = QueryFixed(client, wlan_intf_opcode_background_scan_enabled, &m_backgroundScan, 4);
    if (error != ERROR_SUCCESS) return error;

    WLAN_RADIO_STATE radio;
    error = QueryFixed(client, wlan_intf_opcode_radio_state, &radio, sizeof(radio));
    if (error == ERROR_SUCCESS) {
      // In any state other than not ready or disconnected the radio counts as on without looking
      // at the PHYs; only in those two states does RadioFromPhys decide.
      const bool active =
          m_interfaceState != wlan_interface_state_not_ready && m_interfaceState != wlan_interface_state_disconnected;
      m_radioState = active ? DWORD(dot11_radio_state_on) : RadioFromPhys(radio);
    } else if (error != ERROR_NOT_SUPPORTED) {
      return error;
    }

    error = QueryBlock(client, wlan_intf_opcode_current_connection, &m_connection, ConnectionFits);
    // Not connected: the last connection's attributes stay cached.
    if (error == ERROR_INVALID_STATE) return ERROR_SUCCESS;
    return error;
  });
}

void CVistaWlanHelper::Scan() {
  // Only asks for a scan on the selected interface; BuildBssList reads the results.
  WithClient([this](HANDLE client) { return WlanScan(client, &m_interfaceGuid, nullptr, nullptr, nullptr); });
}

void CVistaWlanHelper::ShowDeniedNetworks() {
  // This sets a service-wide autoconfig parameter that is not tied to the selected interface.
  WithClient([](HANDLE client) {
    BOOL show = TRUE;
    return WlanSetAutoConfigParameter(client, wlan_autoconf_opcode_show_denied_networks, sizeof(show), &show, nullptr);
  });
}

void CVistaWlanHelper::RefreshBssList() { BuildBssList(); }

void CVistaWlanHelper::BuildBssList() {
  CCriticalSectionLock lock(&m_lock);
  // Runs under the lock before the list query, whose result then overwrites this call's last
  // error.
  ShowDeniedNetworks();
  WithClient([this](HANDLE client) -> DWORD {
    WLAN_BSS_LIST* raw = nullptr;
    DWORD error = WlanGetNetworkBssList(client, &m_interfaceGuid, nullptr, dot11_BSS_type_any, FALSE, nullptr, &raw);
    if (error != ERROR_SUCCESS) {
      if (raw) WlanFreeMemory(raw);
      return error;
    }
    // The raw list is cached before conversion and kept even when conversion fails.
    Replace(&m_rawBssList, raw);
    _BSS_LIST_HEAD* converted = ConvertBssList(raw);
    // A failed conversion keeps the previous converted list.
    if (!converted) return ERROR_NOT_ENOUGH_MEMORY;
    Replace(&m_bssList, converted);
    return ERROR_SUCCESS;
  });
}

void CVistaWlanHelper::Disconnect() {
  WithClient([this](HANDLE client) { return WlanDisconnect(client, &m_interfaceGuid, nullptr); });
}

void CVistaWlanHelper::Connect(const WLAN_CONNECTION_PARAMETERS* params) {
  // The connect's result overwrites the disconnect's in m_lastError.
  Disconnect();
  WithClient([this, params](HANDLE client) { return WlanConnect(client, &m_interfaceGuid, params, nullptr); });
}

void CVistaWlanHelper::ConnectTemporaryProfile() {
  Disconnect();
  // Zero-initialised, so there is no SSID pointer and no flags; the profile document names the
  // network.
  WLAN_CONNECTION_PARAMETERS params = {};
  params.wlanConnectionMode = wlan_connection_mode_temporary_profile;
  params.strProfile = m_profileXml;
  params.dot11BssType = dot11_BSS_type_infrastructure;
  // The parameters point at m_profileXml, so the wipe must come after Connect returns.
  Connect(&params);
  // The document holds the passphrase: it is not kept once used.
  WipeProfileXml();
}

void CVistaWlanHelper::ConnectFromRequest(const void* block, size_t size) {
  _VISTA_CONNECT_REQUEST request;
  if (!block || size < sizeof(request)) {
    m_lastError = ERROR_INVALID_PARAMETER;
    return;
  }
  // Copied into a local struct, so the client's block need not be aligned and is read only once.
  memcpy(&request, block, sizeof(request));
  // units is the profile field's length in WCHARs; a WideLength equal to units means no terminator
  // inside the field.
  const size_t units = sizeof(request.szProfile) / sizeof(WCHAR);
  // The mode and BSS type words become enumerations: a value outside them is refused
  // here, as the WLAN API refuses it, before it is ever held in one.
  if (WideLength(request.szProfile, units) >= units || request.ssid.uSSIDLength > DOT11_SSID_MAX_LENGTH ||
      request.dwConnectionMode > wlan_connection_mode_invalid || request.dwBssType < dot11_BSS_type_infrastructure ||
      request.dwBssType > dot11_BSS_type_any) {
    m_lastError = ERROR_INVALID_PARAMETER;
    return;
  }
  WLAN_CONNECTION_PARAMETERS params = {};
  params.wlanConnectionMode = WLAN_CONNECTION_MODE(request.dwConnectionMode);
  params.strProfile = request.szProfile;
  // The parameters point into the local copy, which lives until Connect returns.
  params.pDot11Ssid = &request.ssid;
  params.dot11BssType = DOT11_BSS_TYPE(request.dwBssType);
  params.dwFlags = request.dwFlags;
  Connect(&params);
}

void CVistaWlanHelper::StartAdHocFromRequest(const void* block, size_t size) {
  _VISTA_ADHOC_REQUEST request;
  if (!block || size < sizeof(request)) {
    m_lastError = ERROR_INVALID_PARAMETER;
    return;
  }
  // The request, key included, is copied into this frame before use.
  memcpy(&request, block, sizeof(request));
  StartAdHoc(request);
  memset(&request, 0, sizeof(request));  // the key
}

void CVistaWlanHelper::QueryRssi() {
  // RSSI and channel are four-byte answers, read without the lock.
  WithClient([this](HANDLE client) { return QueryFixed(client, wlan_intf_opcode_rssi, &m_rssi, 4); });
}

void CVistaWlanHelper::QueryChannel() {
  WithClient([this](HANDLE client) { return QueryFixed(client, wlan_intf_opcode_channel_number, &m_channel, 4); });
}

// Overwrites whatever document the buffer held before.
void CVistaWlanHelper::BuildProfileXml(const _TAG_PROPERTY& record) { BuildWlanProfileXml(record, m_profileXml); }

void CVistaWlanHelper::WipeProfileXml() {
  // The pointer is volatile so the zeroing stores are not dropped as dead writes.
  volatile WCHAR* p = m_profileXml;
  for (size_t i = 0; i < WLAN_PROFILE_XML_CHARS; ++i) p[i] = 0;
}

#endif  // !WLANLIB_UTILITY
