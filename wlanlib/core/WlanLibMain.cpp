// CWlanLibMain: construction, the profile root, opening and closing adapters, filters and
// the members reached by handle that do more than forward.
//
// Handles are ids from m_handles, never pointers: the request protocol carries them as
// 4-byte values, and an id is never reused, so a handle kept by a client after its
// adapter was removed keeps answering 5 instead of naming a newer object.
#include "wlanlib/core/WlanLibMain.h"

#include <cstring>
#include <new>

#include "platform/base/kobject.h"
#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/Rc4.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/packetdriver/ScanResultWalk.h"
#include "wlanlib/vendors/AtherosAdapter.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/IntersilAdapter.h"
#include "wlanlib/vendors/RalinkAdapter.h"

CWlanLibMain* g_pWlanLibMain = nullptr;

namespace {

// The default root; SetDefaultProfileRoot appends "\Profile" to it, so the default key is
// "Software\WlanLib\Profile".
const char kDefaultProfileRoot[] = "Software\\WlanLib";

// Chip kind -> vendor class. Kinds without a row (0 and 2 among them) make no adapter.
struct VendorFactory {
  DWORD chipKind;
  CAdapter* (*make)(DWORD osKind);
};
template <class T>
CAdapter* Make(DWORD osKind) {
  return new (std::nothrow) T(osKind);
}
// CreateAdapter scans every row and keeps the last match, so if a chip kind were listed twice, the
// later row would win.
const VendorFactory kVendorFactories[] = {
    {CHIP_INTERSIL, Make<CIntersilAdapter>},
    {CHIP_ATHEROS, Make<CAtherosAdapter>},
    {CHIP_RALINK, Make<CRalinkAdapter>},
    {CHIP_BROADCOM, Make<CBroadcomAdapter>},
};

}  // namespace

CWlanLibMain::CWlanLibMain(HINSTANCE instance, DWORD reserved)
    : m_pScanWalk(nullptr), m_dwRegistryRoot(2), m_hDevNotify(nullptr), m_hInstance(instance), m_dwReserved(reserved) {
  memset(m_rc4Cache, 0, sizeof(m_rc4Cache));
  memset(m_szLastDeviceName, 0, sizeof(m_szLastDeviceName));
  InitIsWow64Process();
  m_legacy = LegacyScramblerDefaults();
  // The area becomes the process's RC4 schedule cache only when it could be laid out.
  if (Rc4CacheInit(m_rc4Cache, sizeof(m_rc4Cache)) != 0) Rc4SetProcessCache(m_rc4Cache);
  // Only builds with kScanResultWalk allocate the walk; elsewhere m_pScanWalk stays null, and the
  // destructor's delete of null does nothing.
  if constexpr (kScanResultWalk) {
    m_pScanWalk = new _SCAN_RESULT_WALK();
  }
  // The root is set whatever happens to the window: a library without device messages
  // must still find its profiles.
  CreateHiddenWindow(instance);
  SetDefaultProfileRoot();
}

CWlanLibMain::~CWlanLibMain() {
  m_callbacks.RemoveAll();
  while (m_openAdapters.GetSize() > 0) DeleteAdapterAt(m_openAdapters.GetSize() - 1);
  m_filters.RemoveAll();
  DestroyHiddenWindow();
  // The cache area dies with the object: the process must not keep using it.
  if (Rc4ProcessCache() == m_rc4Cache) Rc4SetProcessCache(nullptr);
  delete m_pScanWalk;
}

// ---- profile root ------------------------------------------------------------------------

void CWlanLibMain::SetDefaultProfileRoot() {
  m_dwRegistryRoot = 2;
  m_strProfileRoot = kDefaultProfileRoot;
  m_strProfileKey = m_strProfileRoot + "\\Profile";
}

// The root becomes the adapter's driver class key path: for a path P the key becomes P\Profile,
// and the selector is reset to 2. For an unknown handle, neither the strings nor the selector
// change.
DWORD CWlanLibMain::SetProfileRootFromAdapter(HADAPTER handle) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  m_dwRegistryRoot = 2;
  m_strProfileRoot = adapter->GetDriverKeyPath();
  m_strProfileKey = m_strProfileRoot + "\\Profile";
  return WLAN_OK;
}

// Any selector other than 1, including the default 2, maps to HKEY_LOCAL_MACHINE.
HKEY CWlanLibMain::GetProfileHive() const { return m_dwRegistryRoot == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// ---- adapters ------------------------------------------------------------------------------

CAdapter* CWlanLibMain::FindAdapter(HADAPTER handle, INT_PTR* position) const {
  CAdapter* adapter = nullptr;
  // Handle 0 is rejected before any lookup. The table gives the object, and the search of
  // m_openAdapters then confirms it is still open and supplies its position.
  if (handle == 0 || !m_handles.Lookup(handle, &adapter)) return nullptr;
  for (INT_PTR i = 0; i < m_openAdapters.GetSize(); ++i) {
    if (m_openAdapters[i] == adapter) {
      if (position) *position = i;
      return adapter;
    }
  }
  return nullptr;
}

CAdapter* CWlanLibMain::FindAdapterByDeviceId(const char* deviceId) const {
  if (!deviceId) return nullptr;
  // The comparison is strcmp, so it is case-sensitive, and the first match in opening order wins.
  for (CAdapter* adapter : m_openAdapters)
    if (strcmp(adapter->GetDeviceId(), deviceId) == 0) return adapter;
  return nullptr;
}

HADAPTER CWlanLibMain::HandleOf(const CAdapter* adapter) const {
  return adapter ? m_handles.Find(const_cast<CAdapter*>(adapter)) : 0;
}

HADAPTER CWlanLibMain::OpenAdapter(_ADAPTERINFO info) {
  // The record may come from a client: every text is cut at its field.
  info.szConnectionId[sizeof(info.szConnectionId) - 1] = 0;
  // A reopen only raises the count; the new record's other fields are ignored and the existing
  // handle is returned.
  if (CAdapter* open = FindAdapterByDeviceId(info.szConnectionId)) {
    ++open->m_nOpenCount;
    return HandleOf(open);
  }
  CAdapter* adapter = nullptr;
  // On failure nothing is added to either container and 0 is returned.
  if (CreateAdapter(&adapter, info) != WLAN_OK) return 0;
  // m_info gets OpenAdapter's copy, where only the connection id was cut; CreateAdapter's cuts
  // applied to its own by-value copy.
  adapter->m_info = info;
  m_openAdapters.Add(adapter);
  HADAPTER handle = m_handles.Add(adapter);
  // The older service build queries the driver version once at open; its result is not kept here.
  if constexpr (kOlderServiceBuild) adapter->GetNdisDriverVersion();
  return handle;
}

DWORD CWlanLibMain::CreateAdapter(CAdapter** out, _ADAPTERINFO info) {
  info.szListText[sizeof(info.szListText) - 1] = 0;
  info.szClassKeyPath[sizeof(info.szClassKeyPath) - 1] = 0;
  info.szConnectionId[sizeof(info.szConnectionId) - 1] = 0;

  const VendorFactory* factory = nullptr;
  for (const VendorFactory& row : kVendorFactories)
    if (row.chipKind == info.dwChipKind) factory = &row;
  if (!factory) return WLAN_NOT_CREATED;

  // The same OS kind feeds both the vendor constructor and the transport name.
  DWORD osKind = GetOsClass();
  CAdapter* adapter = factory->make(osKind);
  if (!adapter) return WLAN_NOT_CREATED;

  CString name = TransportAdapterName(info.szConnectionId, osKind);
  adapter->m_hTransport = AdapterTransport().Open(name);
  // When the transport fails to open, the object is deleted before returning, so *out is left
  // untouched.
  if (adapter->m_hTransport == INVALID_HANDLE_VALUE) {
    delete adapter;
    return WLAN_NOT_CREATED;
  }
  SafeCopy(adapter->m_szDriverKeyPath, sizeof(adapter->m_szDriverKeyPath), info.szClassKeyPath);
  SafeCopy(adapter->m_szDeviceId, sizeof(adapter->m_szDeviceId), info.szConnectionId);
  SafeCopy(adapter->m_szDescription, sizeof(adapter->m_szDescription), info.szListText);
  // The creator holds the first reference; OpenAdapter's reuse path raises it for each further
  // open.
  adapter->m_nOpenCount = 1;
  adapter->m_dwChipKind = info.dwChipKind;
  // This must follow the copy into m_szDriverKeyPath, because the friendly-name match reads that
  // path.
  LoadAdapterFriendlyName(adapter);
  *out = adapter;
  return WLAN_OK;
}

void CWlanLibMain::DeleteAdapterAt(INT_PTR position) {
  CAdapter* adapter = m_openAdapters[position];
  // The transport is closed at most once and then marked invalid.
  if (adapter->m_hTransport != INVALID_HANDLE_VALUE) {
    AdapterTransport().Close(adapter->m_hTransport);
    adapter->m_hTransport = INVALID_HANDLE_VALUE;
  }
  // The handle is found before the object is deleted. Once it is removed from the table,
  // FindAdapter with it fails and the caller gets WLAN_BAD_HANDLE.
  HADAPTER handle = HandleOf(adapter);
  if (handle) m_handles.Remove(handle);
  m_openAdapters.RemoveAt(position);
  delete adapter;
}

DWORD CWlanLibMain::CloseAdapter(HADAPTER handle) {
  INT_PTR position = -1;
  CAdapter* adapter = FindAdapter(handle, &position);
  if (!adapter) return WLAN_BAD_HANDLE;
  // Example: after two opens the count is 2. The first close leaves 1 and keeps the object; the
  // second reaches 0 and deletes it. The position from FindAdapter is still valid because nothing
  // changes in between.
  if (--adapter->m_nOpenCount <= 0) DeleteAdapterAt(position);
  return WLAN_OK;
}

// ---- filters -------------------------------------------------------------------------------

DWORD CWlanLibMain::AddAdapterFilter(const char* description) {
  // Null or empty text gives WLAN_FAILED. A match without case, such as "abc" against a stored
  // "ABC", returns WLAN_OK without adding, which keeps the entries unique.
  if (!description || !*description) return WLAN_FAILED;
  for (INT_PTR i = 0; i < m_filters.GetSize(); ++i)
    if (m_filters[i].CompareNoCase(description) == 0) return WLAN_OK;
  m_filters.Add(description);
  return WLAN_OK;
}

DWORD CWlanLibMain::RemoveAdapterFilter(const char* description) {
  // Null, or a description not present, still returns WLAN_OK. Stopping at the first match is
  // enough, since AddAdapterFilter never stores duplicates.
  if (!description) return WLAN_OK;
  for (INT_PTR i = 0; i < m_filters.GetSize(); ++i) {
    if (m_filters[i].CompareNoCase(description) == 0) {
      m_filters.RemoveAt(i);
      break;
    }
  }
  return WLAN_OK;
}

// ---- by-handle members that do more than forward ----------------------------------------

DWORD CWlanLibMain::SampleAverageRssi(HADAPTER handle, LONG threshold, LONG count, DWORD* above, LONG* average) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  // A fixed first argument of 1 goes ahead of the caller's four.
  return adapter->SampleAverageRssi(1, threshold, count, above, average);
}

DWORD CWlanLibMain::ValidateAdapter(HADAPTER handle) { return FindAdapter(handle) ? WLAN_OK : WLAN_BAD_HANDLE; }

DWORD CWlanLibMain::RestartDevice(HADAPTER handle) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  return adapter->RestartDevice();
}

DWORD CWlanLibMain::HasEnumBinding(HADAPTER handle, const char* binding) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  // The buffer is zeroed and its last byte forced to 0, so HasEnumBinding always gets a text
  // terminated within 256 bytes.
  char deviceId[256] = {};
  adapter->GetMatchingDeviceId(deviceId);
  deviceId[sizeof(deviceId) - 1] = 0;
  return adapter->HasEnumBinding(deviceId, binding);
}

DWORD CWlanLibMain::QueryOid(HADAPTER handle, DWORD oid, void* buffer, DWORD length) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  // The adapter's QueryOid takes (buffer, length, oid), an order different from this member's
  // parameters.
  return adapter->QueryOid(buffer, length, oid);
}
