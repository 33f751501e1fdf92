// The adapter manager's read side: the connection state, the status record the main dialog
// refreshes every second, the About page's details with the utility's own version and
// date, the two scan paths and the small queries of the pages. With no adapter open the
// library answers 5 and the outputs stay cleared.
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/net/iphlpapi.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "wlanlib/api/AdapterManager.h"

namespace {

constexpr DWORD kVendorWordOid = 0xFF500000;

// Security name by the authentication mode the driver reports.
struct SECURITY_NAME {
  DWORD mode;
  const char* name;
};
constexpr SECURITY_NAME kSecurityNames[] = {
    {0, "none"}, {1, "WEP"}, {2, "WEP"}, {3, "WPA"}, {4, "WPA-PSK"}, {5, "WPA-PSK"}, {6, "WPA2"}, {7, "WPA2-PSK"},
};

// Driver connection states 1..3 and the codes they give.
constexpr DWORD kStateCodes[] = {CONN_STATE_1, CONN_STATE_2, CONN_STATE_ASSOCIATED};

}  // namespace

DWORD CAdapterManager::GetConnectionState() {
  DWORD radio = 0, state = 0;
  // No adapter open: the radio cannot be read (a null handle never names an adapter).
  if (!m_hAdapter) return CONN_STATE_NO_RADIO_READ;
  if (MGR_LIB(WLanGetRadioState, m_hAdapter, &radio) != WLAN_OK) return CONN_STATE_NO_RADIO_READ;
  if (MGR_LIB(WLanGetConnectionState, m_hAdapter, &state, (DWORD)sizeof(state)) != WLAN_OK)
    return CONN_STATE_NO_STATE_READ;
  if (radio == 0) return CONN_STATE_RADIO_OFF;
  if (state == 0) {
    BYTE mode = 0;
    // A mode that cannot be read counts as infrastructure: only an ad hoc answer says ad hoc.
    if (MGR_LIB(WLanGetNetworkMode, m_hAdapter, &mode) != WLAN_OK) return CONN_STATE_IDLE_INFRA;
    return mode == 1 ? CONN_STATE_IDLE_INFRA : CONN_STATE_IDLE_ADHOC;
  }
  if (state >= 1 && state <= 3) return kStateCodes[state - 1];
  return CONN_STATE_UNKNOWN;
}

_ADAPTER_STATUS* CAdapterManager::GetStatus() {
  CLibraryReadView view(this);
  _ADAPTER_STATUS& s = m_status;
  memset(&s, 0, sizeof(s));
  s.dwConnectionState = GetConnectionState();
  MGR_LIB(WLanReserved128, m_hAdapter);
  DWORD auth = 0xFFFFFFFF;
  if (MGR_LIB(WLanGetAuthMode, m_hAdapter, &auth) == WLAN_OK)
    for (const SECURITY_NAME& row : kSecurityNames)
      if (row.mode == auth) SafeCopy(s.szSecurityName, sizeof(s.szSecurityName), row.name);
  MGR_LIB(WLanGetSsid, m_hAdapter, s.szSsid, (DWORD)sizeof(s.szSsid));
  s.szSsid[sizeof(s.szSsid) - 1] = 0;
  MGR_LIB(WLanGetBssid, m_hAdapter, s.bssid);
  MGR_LIB(WLanGetChannel, m_hAdapter, &s.nChannel);
  MGR_LIB(WLanGetLinkSpeed, m_hAdapter, &s.dwLinkSpeed);
  MGR_LIB(WLanGetLinkSpeedText, m_hAdapter, s.szLinkSpeedText, (DWORD)10);
  MGR_LIB(WLanGetStatistics, m_hAdapter, &s.stats);
  MGR_LIB(WLanGetSignalQuality, m_hAdapter, &s.wLinkQuality, &s.wSignalStrength);
  BYTE mode = 1;
  // Only a successful ad hoc answer makes the status "connected" (state 5).
  if (MGR_LIB(WLanGetNetworkMode, m_hAdapter, &mode) == WLAN_OK) {
    s.dwNetworkMode = mode;
    if (mode == 0) s.dwConnectionState = CONN_STATE_1;
  }
  MGR_LIB(WLanGetWirelessMode, m_hAdapter, &s.dwWirelessMode);
  if (s.dwWirelessMode == 6 || s.dwWirelessMode == 7) MGR_LIB(WLanGetChanspec, m_hAdapter, &s.chanspec);
  MGR_LIB(WLanGetEncryptionStatus, m_hAdapter, &s.dwEncryptionStatus);
  MGR_LIB(WLanQueryOid, m_hAdapter, kVendorWordOid, (void*)&s.dwVendorWord, (DWORD)sizeof(s.dwVendorWord));
  FillIpAddress();
  return &s;
}

void CAdapterManager::FillIpAddress() {
  ULONG size = sizeof(m_adaptersInfo);
  memset(m_adaptersInfo, 0, sizeof(m_adaptersInfo));
  if (GetAdaptersInfo((PIP_ADAPTER_INFO)m_adaptersInfo, &size) != ERROR_SUCCESS) return;
  for (const IP_ADAPTER_INFO* a = (const IP_ADAPTER_INFO*)m_adaptersInfo; a; a = a->Next) {
    if (a->AddressLength < 6 || memcmp(a->Address, m_details.mac, 6) != 0) continue;
    SafeCopy(m_status.szIpAddress, sizeof(m_status.szIpAddress), a->IpAddressList.IpAddress.String,
             sizeof(a->IpAddressList.IpAddress.String));
    SafeCopy(m_status.szGateway, sizeof(m_status.szGateway), a->GatewayList.IpAddress.String,
             sizeof(a->GatewayList.IpAddress.String));
    return;
  }
}

_ADAPTER_DETAILS* CAdapterManager::GetAdapterDetails() {
  _ADAPTER_DETAILS& d = m_details;
  memset(&d, 0, sizeof(d));
  // The driver's region code is a country ("US") or a regulatory domain ("FCC", "ETSI"):
  // up to four letters, the first in the highest byte used. All four are kept, or a domain
  // would read as its last two letters.
  DWORD region = GetRegionCode();
  size_t letters = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = (char)((region >> shift) & 0xFF);
    if (c || letters) d.szRegion[letters++] = c;
  }
  MGR_LIB(WLanGetDriverVersion, m_hAdapter, d.szDriverVersion, (DWORD)sizeof(d.szDriverVersion));
  d.szDriverVersion[sizeof(d.szDriverVersion) - 1] = 0;
  MGR_LIB(WLanGetDriverFileTime, m_hAdapter, &d.ullDriverFileTime);
  GetUtilityVersion(d.szUtilityVersion, d.szUtilityDate);
  MGR_LIB(WLanGetMacAddress, m_hAdapter, d.mac);
  _LINK_STATUS link;
  memset(&link, 0, sizeof(link));
  MGR_LIB(WLanGetLinkStatus, m_hAdapter, &link);
  memcpy(d.linkBssid, link.bssid, sizeof(d.linkBssid));
  return &d;
}

BOOL CAdapterManager::GetUtilityVersion(char* version, char* date) {
  if (!IsOpen()) return TRUE;
  memset(m_szModulePath, 0, sizeof(m_szModulePath));
  GetModuleFileNameA(nullptr, m_szModulePath, sizeof(m_szModulePath) - 1);
  std::string host;
  struct stat st;
  if (sim::MapWindowsPath(m_szModulePath, &host) && stat(host.c_str(), &st) == 0) {
    time_t when = st.st_mtime;
    struct tm local;
    if (localtime_r(&when, &local)) strftime(date, 64, "%B %d, %Y", &local);
  }
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(m_szModulePath, &handle);
  if (!size) return TRUE;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (GetFileVersionInfoA(m_szModulePath, handle, size, block.data()) &&
      VerQueryValueA(block.data(), "\\", (LPVOID*)&fixed, &length) && fixed && length >= sizeof(*fixed))
    snprintf(version, 64, "%d.%d.%d.%d", (int)HIWORD(fixed->dwFileVersionMS), (int)LOWORD(fixed->dwFileVersionMS),
             (int)HIWORD(fixed->dwFileVersionLS), (int)LOWORD(fixed->dwFileVersionLS));
  return TRUE;
}

DWORD CAdapterManager::WriteUtilityVersion() {
  GetUtilityVersion(m_szUtilityVersion, m_szUtilityDate);
#ifdef WLANLIB_UTILITY  // only the utility's family has the function
  return MGR_LIB(WLanWriteSoftwareInfo, m_hAdapter, (const char*)m_szUtilityVersion, (const char*)m_szUtilityDate);
#else
  return WLAN_FAILED;
#endif
}

BOOL CAdapterManager::StartVendorScan() {
  MGR_LIB(WLanStartScan, m_hAdapter);
  return TRUE;
}

BOOL CAdapterManager::StartBssidListScan() {
  MGR_LIB(WLanStartBssidListScan, m_hAdapter);
  return TRUE;
}

BYTE* CAdapterManager::GetVendorScanResults() {
  if (!m_pVendorScan) return nullptr;
  memset(m_pVendorScan, 0, MGR_VENDOR_SCAN_SIZE);
  if (MGR_LIB(WLanGetScanResults, m_hAdapter, (void*)m_pVendorScan, (DWORD)MGR_VENDOR_SCAN_SIZE) != WLAN_OK)
    return nullptr;
  return m_pVendorScan;
}

BYTE* CAdapterManager::GetBssidList() {
  if (!m_pBssidList) return nullptr;
  memset(m_pBssidList, 0, MGR_BSSID_LIST_SIZE);
  MGR_LIB(WLanGetBssidList, m_hAdapter, (void*)m_pBssidList, (DWORD)MGR_BSSID_LIST_SIZE);
  return m_pBssidList;
}

DWORD CAdapterManager::LoadChannelList(DWORD region) {
  return MGR_LIB(WLanGetChannelList, m_hAdapter, region, &m_channels) == WLAN_OK ? 0 : 1;
}

DWORD CAdapterManager::LoadAdvancedValues() { return MGR_LIB(WLanReadDriverAdvanced, m_hAdapter, &m_advanced); }

DWORD CAdapterManager::ReadAdvancedValues(_ADVANCED_BLOCK* out) {
  return MGR_LIB(WLanReadDriverAdvanced, m_hAdapter, out);
}

DWORD CAdapterManager::LoadLeapSettings() {
  // The three words the driver read fills only partly.
  memset(&m_leap, 0, 3 * sizeof(DWORD));
  return MGR_LIB(WLanReadDriverLeapCredentials, m_hAdapter, &m_leap);
}

DWORD CAdapterManager::ReadAbolt(char* out, DWORD* size) { return MGR_LIB(WLanGetAbolt, m_hAdapter, out, size); }

DWORD CAdapterManager::QueryRateSet(void* buffer, DWORD size) {
  return MGR_LIB(WLanQueryVendorIoctl, m_hAdapter, buffer, size);
}

DWORD CAdapterManager::QueryTxPowerPercent() { return MGR_LIB(WLanGetTxPowerPercent, m_hAdapter, (DWORD)9); }
