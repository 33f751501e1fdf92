// CVistaWlanHelper: the services' backend over the Windows WLAN API.
//
// One object per process (`g_pVistaWlan`), made beside the library object. It chooses the
// WLAN interface of the supported adapter and caches what the API reports about it, so the
// services' status functions can answer from the cache; it converts the BSS list into the
// services' `_BSS_ENTRY` records, connects (also with a WLANProfile document built from a
// profile record as a temporary profile), disconnects, and creates or joins ad hoc
// networks. Every operation opens its own API client handle and closes it before it
// returns, and leaves its outcome in the last-error field (0 success). The interface
// selection, the capability and state queries and the BSS list build run under one lock;
// the other operations read the cache without it.
//
// Only the services' builds carry the backend; the utility has none.
#pragma once
#include <cstddef>

#include "platform/base/sync.h"
#include "platform/base/wintypes.h"
#include "platform/wlan/wlanapi.h"
#include "wlanlib/adapter/TagProperty.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/BssEntry.h"
#include "wlanlib/core/WlanProfileXml.h"

#ifndef WLANLIB_UTILITY

// The accepted interface descriptions (substring test on the ANSI description).
extern const char* const kVistaWlanDescriptions[3];

#pragma pack(push, 1)
// Connect request from a client: read from its request block.
struct _VISTA_CONNECT_REQUEST {
  DWORD dwConnectionMode;  // WLAN_CONNECTION_MODE
  WCHAR szProfile[16];     // profile name or text, zero-terminated within the field
  DOT11_SSID ssid;
  BYTE reserved[20];  // not read
  DWORD dwBssType;    // DOT11_BSS_TYPE
  DWORD dwFlags;
};
// Ad hoc request from a client: copied before use.
struct _VISTA_ADHOC_REQUEST {
  char szSsid[32];   // ANSI, zero-terminated
  DWORD dwSecurity;  // VISTA_ADHOC_*
  char szKey[128];   // key or passphrase, ANSI, zero-terminated (empty for open)
  DWORD dwMode;      // VISTA_ADHOC_CREATE or VISTA_ADHOC_JOIN
};
#pragma pack(pop)
WD_RECORD_SIZE(_VISTA_CONNECT_REQUEST, 100);
WD_RECORD_OFFSET(_VISTA_CONNECT_REQUEST, ssid, 36);
WD_RECORD_OFFSET(_VISTA_CONNECT_REQUEST, dwBssType, 92);
WD_RECORD_OFFSET(_VISTA_CONNECT_REQUEST, dwFlags, 96);
WD_RECORD_SIZE(_VISTA_ADHOC_REQUEST, 168);
WD_RECORD_OFFSET(_VISTA_ADHOC_REQUEST, dwSecurity, 32);
WD_RECORD_OFFSET(_VISTA_ADHOC_REQUEST, dwMode, 164);

enum { VISTA_ADHOC_OPEN = 0, VISTA_ADHOC_WEP = 1, VISTA_ADHOC_WPA2PSK = 2 };
enum { VISTA_ADHOC_CREATE = 0, VISTA_ADHOC_JOIN = 1 };

// A COM result as a last error: success 0, a Win32 failure its code, anything else itself.
DWORD HresultToLastError(HRESULT hr);

class CVistaWlanHelper {
 public:
  CVistaWlanHelper();
  ~CVistaWlanHelper();
  CVistaWlanHelper(const CVistaWlanHelper&) = delete;
  CVistaWlanHelper& operator=(const CVistaWlanHelper&) = delete;

  void SelectInterface();
  void QueryCapabilities();
  void QueryState();
  void Scan();
  void ShowDeniedNetworks();
  void RefreshBssList();
  void BuildBssList();
  void Disconnect();
  void Connect(const WLAN_CONNECTION_PARAMETERS* params);
  void ConnectTemporaryProfile();
  void QueryRssi();
  void QueryChannel();
  void StartAdHoc(const _VISTA_ADHOC_REQUEST& request);
  void BuildProfileXml(const _TAG_PROPERTY& record);

  // A client's request block, checked before use: a connect block of at least 100 bytes
  // with a terminated profile text and an SSID of at most 32 bytes, an ad hoc block of at
  // least 168 bytes. A block that fails the check sets ERROR_INVALID_PARAMETER.
  void ConnectFromRequest(const void* block, size_t size);
  void StartAdHocFromRequest(const void* block, size_t size);

  // The cache.
  bool HasInterface() const { return m_interfaceGuid.Data1 != 0; }
  const GUID& InterfaceGuid() const { return m_interfaceGuid; }
  DWORD InterfaceIndex() const { return m_interfaceIndex; }
  DWORD InterfaceCount() const { return m_interfaceCount; }
  DWORD InterfaceState() const { return m_interfaceState; }
  DWORD RadioState() const { return m_radioState; }
  DWORD Channel() const { return m_channel; }
  LONG Rssi() const { return m_rssi; }
  DWORD BackgroundScan() const { return m_backgroundScan; }
  const WLAN_INTERFACE_CAPABILITY* Capability() const { return m_capability; }
  const WLAN_AUTH_CIPHER_PAIR_LIST* InfrastructurePairs() const { return m_infrastructurePairs; }
  const WLAN_AUTH_CIPHER_PAIR_LIST* AdHocPairs() const { return m_adHocPairs; }
  const WLAN_CONNECTION_ATTRIBUTES* ConnectionAttributes() const { return m_connection; }
  // The converted list (header and entries), null before the first successful build.
  const _BSS_LIST_HEAD* BssList() const { return m_bssList; }
  const WCHAR* ProfileXml() const { return m_profileXml; }
  DWORD LastError() const { return m_lastError; }

 private:
  // Runs `body` with a fresh client handle; a failed open is the last error.
  template <class Body>
  void WithClient(Body body);
  // WlanQueryInterface of a fixed-size answer into `out`: 13 for another size.
  DWORD QueryFixed(HANDLE client, WLAN_INTF_OPCODE opcode, void* out, DWORD size);
  template <class T>
  DWORD QueryBlock(HANDLE client, WLAN_INTF_OPCODE opcode, T** cache, bool (*fits)(const void* data, DWORD size));
  void WipeProfileXml();

  GUID m_interfaceGuid;
  WLAN_INTERFACE_INFO_LIST* m_interfaces = nullptr;
  DWORD m_interfaceIndex = 0;
  DWORD m_interfaceCount = 0;
  WLAN_AUTH_CIPHER_PAIR_LIST* m_adHocPairs = nullptr;
  WLAN_AUTH_CIPHER_PAIR_LIST* m_infrastructurePairs = nullptr;
  WLAN_INTERFACE_CAPABILITY* m_capability = nullptr;
  DWORD m_interfaceState = 0;
  DWORD m_radioState = dot11_radio_state_off;
  DWORD m_channel = 0;
  LONG m_rssi = 0;
  DWORD m_backgroundScan = 0;
  WLAN_BSS_LIST* m_rawBssList = nullptr;
  WLAN_CONNECTION_ATTRIBUTES* m_connection = nullptr;
  _BSS_LIST_HEAD* m_bssList = nullptr;
  WCHAR m_profileXml[WLAN_PROFILE_XML_CHARS];
  CRITICAL_SECTION m_lock;
  DWORD m_lastError = 0;
  bool m_comInitialised = false;
};

// The process's backend; null while the library is not open (and always in the utility).
extern CVistaWlanHelper* g_pVistaWlan;

#endif  // !WLANLIB_UTILITY
