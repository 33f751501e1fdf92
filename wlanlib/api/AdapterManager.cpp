// The adapter manager's life and its adapters: opening the library, which adapters the
// system accepts, the adapter list and the one open adapter, and device arrivals and
// removals passed on to the observers in the order they were added.
#include "wlanlib/api/AdapterManager.h"

#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/drivers/supplicant/supplicant.h"
#include "platform/os/security.h"
#include "platform/registry/registry.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"
#include "wlanlib/adapter/ScopedRegKey.h"

// Each description is registered as a library filter in Open. IsSupportedAdapter also accepts only
// a list text whose part after the first blank equals one of them exactly.
const char* const kSupportedAdapterDescriptions[3] = {
    "Reachon(tm) JORV Wireless Notebook Adapter KR740D",
    "Oro Broadcom 802.11 Wireless PCI Adapter",
    "Oro Broadcom 802.11a/b/g WLAN",
};
// The constructor copies these into m_pnpPrefixes. An adapter's PnpInstanceID must begin with one
// of them, compared without regard to case.
const char* const kAcceptedPnpPrefixes[2] = {
    "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4",
    "PCI\\VEN_14E4&DEV_4329&SUBSYS_5C20A7E1",
};

namespace {

// Each adapter's connection key sits under this key, at its connection id.
constexpr char kNetworkKey[] = "SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr DWORD kConnectionKeyRetryMs = 200;

// One trace hook serves the whole process and is shared by every manager. SetFlatTrace replaces
// it, and Trace answers FALSE while none is set.
PFN_FLAT_TRACE g_trace = nullptr;
void* g_traceContext = nullptr;

// Chip kinds the manager lists: Intersil, Atheros, Broadcom (Ralink is left out).
bool IsListedChip(DWORD chip) { return chip == 1 || chip == 3 || chip == 5; }

// Where a record keeps the Windows 9x texts GetMstcpBindings fills.
constexpr size_t kBindingsOffset = 789;
// The bindings text runs from byte 789 up to 1301 (512 bytes), and the device id from 1301 up to
// 1560 (259 bytes). CanOpenAdapter and MatchesDevice both use these bounds.
constexpr size_t kDeviceIdOffset = 1301;
constexpr size_t kDeviceIdEnd = 1560;  // the utility's flag word follows

// The text after the first backslash of a device name.
const char* KeyTextOf(const char* deviceName) {
  const char* slash = strchr(deviceName, '\\');
  return slash ? slash + 1 : deviceName;
}

bool SameTextNoCase(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

void CAdapterManager::SetFlatTrace(PFN_FLAT_TRACE trace, void* context) {
  g_trace = trace;
  g_traceContext = context;
}

BOOL CAdapterManager::Trace(const char* name, void* output, DWORD* result) {
  return g_trace ? g_trace(name, output, result, g_traceContext) : FALSE;
}

CString CAdapterManager::LoadText(UINT id, const char* fallback) {
  char text[256] = {};
  if (LoadStringA(m_hInstance, id, text, sizeof(text)) > 0) return CString(text);
  return CString(fallback);
}

void CAdapterManager::ShowMessage(const char* text, const char* caption, UINT type) {
  MessageBoxA(nullptr, text, caption, type);
}

CAdapterManager::CAdapterManager(HINSTANCE instance) : m_hInstance(instance) {
  InitializeCriticalSection(&m_csLibrary);
  // When WLanNop does not answer 1, construction stops here: m_bLibraryOpen is not set, no
  // prefixes are added and Open is never called.
  if (MGR_LIB(WLanNop) != 1) return;
  MGR_LIB(WLanOpen, instance, (DWORD)0);
  m_bLibraryOpen = TRUE;
  // The OS class must be known before CheckAdministrator, which takes Windows 9x as administrator
  // without reading the token.
  m_dwOsKind = MGR_LIB(WLanGetOsClass);
  CheckAdministrator();
  m_defaultProfileName = LoadText(226, "Default");
  // The services' default profile carries the brand as its SSID, which the push empties
  // before it reaches the driver; they have no resources to load the utility's text from.
  if constexpr (kUtilityBuild)
    m_anyNetworkText = LoadText(227, "Any (First available network)");
  else
    m_anyNetworkText = "KORVANE";
  // The prefixes must be in place before Open, whose enumeration checks each adapter against them.
  for (const char* prefix : kAcceptedPnpPrefixes) m_pnpPrefixes.Add(prefix);
  Open(FALSE);
}

CAdapterManager::~CAdapterManager() {
  // The restart worker is waited for first, so it cannot call into the library after the library
  // is closed.
  WaitForRestart();
  if (m_bLibraryOpen) {
    Close(FALSE);
    MGR_LIB(WLanClose);
  }
  FreeScanBuffers();
  DeleteCriticalSection(&m_csLibrary);
}

void CAdapterManager::CheckAdministrator() {
  if (m_dwOsKind == OS_KIND_WIN9X) {
    m_bIsAdmin = TRUE;
    return;
  }
  m_bIsAdmin = FALSE;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token)) return;
  // The group list must fit in 1024 bytes; otherwise GetTokenInformation fails and the process is
  // taken as non-administrator.
  alignas(8) BYTE groups[1024];
  DWORD needed = 0;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (GetTokenInformation(token, TokenGroups, groups, sizeof(groups), &needed) &&
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    const TOKEN_GROUPS* list = (const TOKEN_GROUPS*)groups;
    for (DWORD i = 0; i < list->GroupCount; ++i)
      if (EqualSid(list->Groups[i].Sid, admins)) m_bIsAdmin = TRUE;
    FreeSid(admins);
  }
  CloseHandle(token);
}

// Each buffer is allocated only when absent, so repeated calls keep the existing one. The vendor
// scan buffer exists only in the utility build.
void CAdapterManager::AllocScanBuffers() {
  if (!m_pBssidList) m_pBssidList = new BYTE[MGR_BSSID_LIST_SIZE]();
  if constexpr (kUtilityBuild) {
    if (!m_pVendorScan) m_pVendorScan = new BYTE[MGR_VENDOR_SCAN_SIZE]();
  }
}

void CAdapterManager::FreeScanBuffers() {
  delete[] m_pBssidList;
  delete[] m_pVendorScan;
  m_pBssidList = nullptr;
  m_pVendorScan = nullptr;
}

BOOL CAdapterManager::Open(BOOL bReopen) {
  Close(bReopen);
  if (!bReopen) AllocScanBuffers();
  for (const char* description : kSupportedAdapterDescriptions) MGR_LIB(WLanAddAdapterFilter, description);
  // A failed callback registration is reported only in the utility build and does not stop Open,
  // which still returns TRUE.
  if (MGR_LIB(WLanRegisterDeviceCallback, AdapterChangeCallback, (void*)this) != WLAN_OK) {
    if constexpr (kUtilityBuild) ShowMessage(LoadText(102, "Fail to initialize DEVICECHANGE mechanism"), "", MB_OK);
  }
  ResetState();
  // ResetState has just zeroed the index and handle. SelectAdapter(0) then opens the first
  // accepted adapter, or the preferred one when a name is pending.
  EnumerateAdapters(m_adapters);
  SelectAdapter(0);
  MGR_LIB(WLanReadDriverAdvanced, m_hAdapter, &m_advanced);
  LoadLeapSettings();
  LoadChannelList(GetRegionCode());
  return TRUE;
}

void CAdapterManager::ResetState() {
  m_hAdapter = 0;
  m_nCurrentIndex = 0;
  InitDefaultProfile(&m_currentProfile, 6);
}

// This also clears the observers, so they must be added again after every Open. The result is the
// library's answer to closing the handle.
DWORD CAdapterManager::Close(BOOL bKeepBuffers) {
  m_adapters.RemoveAll();
  m_profiles.RemoveAll();
  m_observers.RemoveAll();
  MGR_LIB(WLanUnregisterDeviceCallback, AdapterChangeCallback);
  if (!bKeepBuffers) FreeScanBuffers();
  MGR_LIB(CloseSupplicantAdapter);
  DWORD result = MGR_LIB(WLanCloseAdapter, m_hAdapter);
  m_hAdapter = 0;
  return result;
}

void CAdapterManager::AddObserver(PFN_ADAPTER_OBSERVER callback, void* userData) {
  m_observers.Add(_funElm{callback, userData});
}

BOOL CAdapterManager::GetAdapterInfo(_ADAPTERINFO* out, int index) const {
  if (index < 0 || index >= GetAdapterCount()) return FALSE;
  *out = m_adapters[index];
  return TRUE;
}

// If the first read fails, the list stays empty. The chip test runs first and the open test last,
// because on Windows 9x the open test also writes the bindings into the record that is added. The
// record is zeroed between reads so no text lingers.
void CAdapterManager::EnumerateAdapters(CAdapterInfoArray& list) {
  list.RemoveAll();
  _ADAPTERINFO record;
  memset(&record, 0, sizeof(record));
  if (MGR_LIB(WLanGetFirstAdapter, &record) != WLAN_OK) {
    if constexpr (kUtilityBuild) ShowMessage("WLanGetFirstAdapter failed!", "", MB_OK);
    return;
  }
  do {
    if (IsListedChip(record.dwChipKind) && IsSupportedAdapter(record) && CanOpenAdapter(record)) list.Add(record);
    memset(&record, 0, sizeof(record));
  } while (MGR_LIB(WLanGetNextAdapter, &record) == WLAN_OK);
}

BOOL CAdapterManager::IsSupportedAdapter(const _ADAPTERINFO& record) {
  // The buffer is one byte larger than the field, so the copy is terminated even when the field is
  // full.
  char listText[sizeof(record.szListText) + 1];
  SafeCopy(listText, sizeof(listText), record.szListText, sizeof(record.szListText));
  const char* blank = strchr(listText, ' ');
  if (!blank) return FALSE;
  const char* description = blank + 1;
  bool known = false;
  for (const char* supported : kSupportedAdapterDescriptions)
    if (strcmp(description, supported) == 0) known = true;
  if (!known) return FALSE;
  if (m_dwOsKind == OS_KIND_WIN9X) return TRUE;

  char connectionId[sizeof(record.szConnectionId) + 1];
  SafeCopy(connectionId, sizeof(connectionId), record.szConnectionId, sizeof(record.szConnectionId));
  CString path;
  path.Format("%s\\%s\\Connection", kNetworkKey, connectionId);
  // A device that has just arrived may not have its connection key yet.
  CScopedRegKey key;
  // With kConnectionKeyTries set to N, the key is tried N times, with at most N - 1 pauses of 200
  // ms between tries. If the last try fails, the adapter is refused.
  for (int attempt = 0; key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS; ++attempt) {
    if (attempt + 1 >= kConnectionKeyTries) return FALSE;
    Sleep(kConnectionKeyRetryMs);
  }
  char pnpId[260] = {};
  if (!key.QueryText("PnpInstanceID", pnpId, sizeof(pnpId))) return FALSE;
  for (INT_PTR i = 0; i < m_pnpPrefixes.GetSize(); ++i) {
    const CString& prefix = m_pnpPrefixes[i];
    // Only the prefix's length is compared, so an id with any suffix after a listed prefix
    // matches.
    if (AnsiCompareNoCase(pnpId, prefix, (size_t)prefix.GetLength()) == 0) return TRUE;
  }
  return FALSE;
}

// The adapter is opened and closed at once. On Windows 9x the handle is first used to fill the
// record's bindings and device id at their fixed offsets, which is why record is not const.
BOOL CAdapterManager::CanOpenAdapter(_ADAPTERINFO& record) {
  HADAPTER handle = MGR_LIB(WLanOpenAdapter, record);
  if (handle && m_dwOsKind == OS_KIND_WIN9X) {
    char* base = (char*)&record;
    MGR_LIB(WLanGetMstcpBindings, handle, base + kDeviceIdOffset, (DWORD)(kDeviceIdEnd - kDeviceIdOffset),
            base + kBindingsOffset, (DWORD)(kDeviceIdOffset - kBindingsOffset));
  }
  if (!handle) return FALSE;
  MGR_LIB(WLanCloseAdapter, handle);
  return TRUE;
}

BOOL CAdapterManager::SelectAdapter(int index) {
  CLibraryLock lock(this);  // the restart worker may be using the preferred name
  if (m_hAdapter) {
    MGR_LIB(WLanCloseAdapter, m_hAdapter);
    m_hAdapter = 0;
  }
  m_bWasConnected = FALSE;
  // The index stays -1 until an adapter has actually opened, so every failed path below leaves it
  // at -1.
  m_nCurrentIndex = -1;
  // A pending preferred name overrides index: if the name matches entry 2, SelectAdapter(0) opens
  // entry 2. The name is dropped only once it matches; otherwise it stays for a later arrival.
  if (!m_preferredName.IsEmpty()) {
    index = -1;
    for (int i = 0; i < GetAdapterCount(); ++i)
      if (SameTextNoCase(m_adapters[i].szListText, m_preferredName)) {
        index = i;
        break;
      }
    if (index < 0) return FALSE;
    m_preferredName.Empty();
  }
  if (index < 0 || index >= GetAdapterCount()) return FALSE;
  m_current = m_adapters[index];
  m_hAdapter = MGR_LIB(WLanOpenAdapter, m_current);
  if (!m_hAdapter) return FALSE;  // nothing open: no open flag over a null handle
  m_nCurrentIndex = index;
  MGR_LIB(WLanReadDriverAdvanced, m_hAdapter, &m_advanced);
  LoadChannelList(GetRegionCode());
  // The IP lookup of the status finds the adapter by this MAC address.
  memset(m_details.mac, 0, sizeof(m_details.mac));
  MGR_LIB(WLanGetMacAddress, m_hAdapter, m_details.mac);
  return TRUE;
}

// The callback always answers 1. A null manager or name, or an event other than arrival or
// removal, is ignored.
int AdapterChangeCallback(DWORD event, const char* deviceName, void* manager) {
  CAdapterManager* self = (CAdapterManager*)manager;
  if (!self || !deviceName) return 1;
  if (event == ADAPTER_EVENT_ARRIVAL)
    self->OnAdapterArrival(deviceName, event);
  else if (event == ADAPTER_EVENT_REMOVAL)
    self->OnAdapterRemoval(deviceName, event);
  return 1;
}

// Both handlers hold the library lock: a device event that a restart causes waits until the
// worker's call has returned, and the library removes the adapter object only after this.
void CAdapterManager::OnAdapterArrival(const char* deviceName, DWORD event) {
  CLibraryLock lock(this);
  AddArrivedAdapter(deviceName);
  // An arrival opens an adapter only when none is open; it never replaces the current one.
  if (!IsOpen()) SelectAdapter(0);
  NotifyObservers(event);
}

BOOL CAdapterManager::MatchesDevice(const _ADAPTERINFO& record, const char* deviceName, const char* keyText) const {
  // On Windows 9x the key text is sought inside the record's bindings text, and an empty key text
  // never matches.
  if (m_dwOsKind == OS_KIND_WIN9X) {
    char bindings[kDeviceIdOffset - kBindingsOffset + 1];
    SafeCopy(bindings, sizeof(bindings), (const char*)&record + kBindingsOffset, kDeviceIdOffset - kBindingsOffset);
    return *keyText && strstr(bindings, keyText) != nullptr;
  }
  char connectionId[sizeof(record.szConnectionId) + 1];
  SafeCopy(connectionId, sizeof(connectionId), record.szConnectionId, sizeof(record.szConnectionId));
  // An empty id is refused, since an empty substring would match every device name.
  if (!*connectionId) return FALSE;
  if constexpr (kDeviceNamesNoCase) {
    return StrStrIA(deviceName, connectionId) != nullptr;
  }
  return strstr(deviceName, connectionId) != nullptr;
}

void CAdapterManager::AddArrivedAdapter(const char* deviceName) {
  const char* keyText = KeyTextOf(deviceName);
  // The whole list is enumerated again, which opens each accepted adapter. At most one adapter is
  // added per arrival: the first match whose connection id is not already listed.
  CAdapterInfoArray fresh;
  EnumerateAdapters(fresh);
  for (INT_PTR i = 0; i < fresh.GetSize(); ++i) {
    if (!MatchesDevice(fresh[i], deviceName, keyText)) continue;
    bool listed = false;
    for (int j = 0; j < GetAdapterCount(); ++j)
      if (SameTextNoCase(m_adapters[j].szConnectionId, fresh[i].szConnectionId)) listed = true;
    if (!listed) {
      m_adapters.Add(fresh[i]);
      return;
    }
  }
}

void CAdapterManager::OnAdapterRemoval(const char* deviceName, DWORD event) {
  CLibraryLock lock(this);
  RemoveAdapter(deviceName);
  // On Windows 9x the library's answer of 0 marks the open adapter as the removed one. Elsewhere
  // m_current is matched, because that copy outlives the entry removed above.
  bool current;
  if (m_dwOsKind == OS_KIND_WIN9X)
    current = MGR_LIB(WLanHasEnumBinding, m_hAdapter, deviceName) == 0;
  else
    current = MatchesDevice(m_current, deviceName, KeyTextOf(deviceName));
  if (current) SelectAdapter(0);
  // Removals reach the observers only in the utility build, while arrivals reach them in every
  // build.
  if constexpr (kUtilityBuild) NotifyObservers(event);
}

void CAdapterManager::RemoveAdapter(const char* deviceName) {
  const char* keyText = KeyTextOf(deviceName);
  for (int i = 0; i < GetAdapterCount(); ++i)
    if (MatchesDevice(m_adapters[i], deviceName, keyText)) {
      m_adapters.RemoveAt(i);
      return;
    }
}

void CAdapterManager::NotifyObservers(DWORD event) {
  // An observer may add another; call those that were there when the event came.
  CArray<_funElm, const _funElm&> observers;
  observers.Append(m_observers);
  for (INT_PTR i = 0; i < observers.GetSize(); ++i)
    if (observers[i].pfnCallback) observers[i].pfnCallback(&m_adapters, m_nCurrentIndex, event, observers[i].pUserData);
}
