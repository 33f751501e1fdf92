// The adapter manager: the one object through which the programs' windows (and the
// services' auto-configuration engine, a build of the same class) reach the wireless
// adapter.
//
// It reaches the library only through the flat interface. It keeps the accepted adapters
// and the one that is open, follows device arrivals and removals and tells its observers,
// holds the profile list and the current profile, applies profiles, and fills the status
// and detail records the windows show. Every library call it makes goes through one lock,
// so the restart worker's single call never overlaps a call of the UI thread.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/base/record.h"
#include "platform/base/sync.h"
#include "platform/mfc/carray.h"
#include "platform/machine/change_stamp.h"
#include "platform/mfc/cstring.h"
#include "platform/os/os_kind.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/base/BuildFlavour.h"

// Event codes the observers receive.
#define ADAPTER_EVENT_ARRIVAL 0x8000
#define ADAPTER_EVENT_REMOVAL 0x8004

// Connection-state codes of GetConnectionState.
enum {
  CONN_STATE_UNKNOWN = 0,        // the driver reported a state other than 0..3
  CONN_STATE_NO_RADIO_READ = 1,  // the radio state cannot be read (also: no adapter open)
  CONN_STATE_NO_STATE_READ = 2,  // the connection state cannot be read
  CONN_STATE_IDLE_INFRA = 3,     // not associated, infrastructure mode
  CONN_STATE_IDLE_ADHOC = 4,     // not associated, ad hoc mode
  CONN_STATE_1 = 5,              // driver state 1 (also every ad hoc status)
  CONN_STATE_2 = 6,              // driver state 2
  CONN_STATE_ASSOCIATED = 7,     // driver state 3
  CONN_STATE_RADIO_OFF = 9,
};

// Sizes of the buffers the manager owns.
#define MGR_VENDOR_SCAN_SIZE 15884
#define MGR_BSSID_LIST_SIZE 13316
#define MGR_ADAPTERS_INFO_SIZE 0x1900

// An observer: called with (adapter list, current index, event code, user data).
typedef CArray<_ADAPTERINFO, const _ADAPTERINFO&> CAdapterInfoArray;
typedef CArray<_TAG_PROPERTY, const _TAG_PROPERTY&> CProfileArray;
typedef void (*PFN_ADAPTER_OBSERVER)(CAdapterInfoArray* list, int currentIndex, DWORD event, void* userData);

struct _funElm {
  PFN_ADAPTER_OBSERVER pfnCallback;
  void* pUserData;
};

// The status record the main dialog refreshes every second, 312 bytes.
struct _ADAPTER_STATUS {
  char szSsid[40];
  BYTE nChannel;
  BYTE bssid[6];
  BYTE pad1;
  DWORD dwLinkSpeed;  // units of 100 bit/s
  char szLinkSpeedText[16];
  char szIpAddress[16];
  char szGateway[16];
  char szSecurityName[64];
  WORD wSignalStrength;  // percent
  WORD wLinkQuality;     // percent
  DWORD dwEncryptionStatus;
  DWORD dwWirelessMode;     // PHY mode 1..7
  DWORD dwNetworkMode;      // low byte: 1 infrastructure, 0 ad hoc
  DWORD dwConnectionState;  // CONN_STATE_*
  DWORD dwVendorWord;       // private OID 0xFF500000
  BYTE pad2[4];
  _TRAFFIC_STATS stats;
  _CHANSPEC_INFO chanspec;  // wireless modes 6 and 7 only
  BYTE pad3[4];
};
WD_RECORD_SIZE(_ADAPTER_STATUS, 312);
WD_RECORD_OFFSET(_ADAPTER_STATUS, nChannel, 40);
WD_RECORD_OFFSET(_ADAPTER_STATUS, bssid, 41);
WD_RECORD_OFFSET(_ADAPTER_STATUS, dwLinkSpeed, 48);
WD_RECORD_OFFSET(_ADAPTER_STATUS, szIpAddress, 68);
WD_RECORD_OFFSET(_ADAPTER_STATUS, szSecurityName, 100);
WD_RECORD_OFFSET(_ADAPTER_STATUS, wSignalStrength, 164);
WD_RECORD_OFFSET(_ADAPTER_STATUS, dwConnectionState, 180);
WD_RECORD_OFFSET(_ADAPTER_STATUS, stats, 192);
WD_RECORD_OFFSET(_ADAPTER_STATUS, chanspec, 288);

// The About page's detail record, 372 bytes; bytes not named are zero.
#pragma pack(push, 4)
struct _ADAPTER_DETAILS {
  char szDriverVersion[64];
  BYTE mac[6];
  char szUtilityDate[64];     // "%B %d, %Y" of the program file's modification time
  char szUtilityVersion[64];  // "%d.%d.%d.%d" of its file version
  char szRegion[4];           // up to four letters, first letter first; four leave no terminator
  BYTE reserved[154];
  ULONGLONG ullDriverFileTime;
  DWORD linkBssid[2];  // the BSSID field of a _LINK_STATUS and the two bytes after it
};
#pragma pack(pop)
WD_RECORD_SIZE(_ADAPTER_DETAILS, 372);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, mac, 64);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, szUtilityDate, 70);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, szUtilityVersion, 134);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, szRegion, 198);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, ullDriverFileTime, 356);
WD_RECORD_OFFSET(_ADAPTER_DETAILS, linkBssid, 364);

// For tests: sees every flat call the manager makes, by name, in order, with the call's
// first output (its first writable pointer argument, else its first read-only one). Answering TRUE
// stands in for the library: the call is not made and *result is its answer.
typedef BOOL (*PFN_FLAT_TRACE)(const char* name, void* output, DWORD* result, void* context);

class CAdapterManager {
 public:
  // instance: the program's module (strings 226 and 227 come from it).
  explicit CAdapterManager(HINSTANCE instance = nullptr);
  ~CAdapterManager();
  CAdapterManager(const CAdapterManager&) = delete;
  CAdapterManager& operator=(const CAdapterManager&) = delete;

  // ---- opening, adapters and observers ----
  BOOL Open(BOOL bReopen);
  DWORD Close(BOOL bKeepBuffers);
  void AddObserver(PFN_ADAPTER_OBSERVER callback, void* userData);
  int GetAdapterCount() const { return (int)m_adapters.GetSize(); }
  BOOL GetAdapterInfo(_ADAPTERINFO* out, int index) const;
  int GetCurrentIndex() const { return m_nCurrentIndex; }
  DWORD GetOsKind() const { return m_dwOsKind; }
  BOOL IsAdmin() const { return m_bIsAdmin; }
  BOOL WasConnected() const { return m_bWasConnected; }
  void SetWasConnected(BOOL value) { m_bWasConnected = value; }
  // Open exactly while an adapter handle is held.
  BOOL IsOpen() const { return m_hAdapter != 0; }
  HADAPTER GetHandle() const { return m_hAdapter; }
  const _ADAPTERINFO& GetCurrentAdapter() const { return m_current; }
  void SetPreferredAdapterName(const char* name) { m_preferredName = name; }
  const CString& GetPreferredAdapterName() const { return m_preferredName; }

  // No adapter open, index 0, the default profile (band type 6) current; shared with the
  // services' engine.
  void ResetState();
  BOOL SelectAdapter(int index);
  void EnumerateAdapters(CAdapterInfoArray& list);
  BOOL IsSupportedAdapter(const _ADAPTERINFO& record);
  BOOL CanOpenAdapter(_ADAPTERINFO& record);
  void OnAdapterArrival(const char* deviceName, DWORD event);
  void OnAdapterRemoval(const char* deviceName, DWORD event);
  void AddArrivedAdapter(const char* deviceName);
  void RemoveAdapter(const char* deviceName);
  void NotifyObservers(DWORD event);
  void CheckAdministrator();

  // ---- profiles and applying them ----
  void InitDefaultProfile(_TAG_PROPERTY* profile, int bandType);
  void ClearProfiles(int bandType);
  int FindProfile(const char* name) const;
  BOOL GetProfile(const char* name, _TAG_PROPERTY* out) const;
  void RemoveProfile(const char* name);
  BOOL PutProfile(const _TAG_PROPERTY& profile, BOOL bReplace);
  _TAG_PROPERTY* GetCurrentProfile() { return &m_currentProfile; }
  CProfileArray* GetProfileList() { return &m_profiles; }
  void LoadCurrentProfile();
  BOOL LoadProfiles();
  BOOL SaveProfiles();
  BOOL ApplyProfile(const _TAG_PROPERTY& profile);
  void ApplyProfileRecord(_TAG_PROPERTY& profile);
  void ApplyViaDriver(_TAG_PROPERTY& profile);
  void ApplyWpaPsk(const _TAG_PROPERTY& profile);
  static void SetAdHocBandFlags(_TAG_PROPERTY& profile);
  void ClearAnyNetworkEssid(_TAG_PROPERTY& profile) const;
  // Fits a stored profile to the region's channel lists (band bits, ad hoc band, channels).
  void FitProfileToRegion(_TAG_PROPERTY& profile) const;
  void RestartAdapterAsync();
  // True from RestartAdapterAsync until the worker's call has returned.
  BOOL IsRestartPending() const;
  // The last restart's library result (WLAN_OK when none ran yet).
  DWORD GetRestartResult() const;
  // Waits for a running restart worker to end (power suspend, shutdown, tests).
  void WaitForRestart();
  void SetInternetNotification(BOOL on);
  BOOL IsInternetNotificationOn();
  BOOL IsControlUtilSet();
  void SetControlUtil();
  void SetWzcEnabled(BOOL on);
  DWORD GetWzcState();

  // ---- status, details, scans and queries ----
  _ADAPTER_STATUS* GetStatus();
  DWORD GetConnectionState();
  _ADAPTER_DETAILS* GetAdapterDetails();
  BOOL GetUtilityVersion(char* version, char* date);
  DWORD WriteUtilityVersion();
  BOOL StartVendorScan();
  BOOL StartBssidListScan();
  BYTE* GetVendorScanResults();
  BYTE* GetBssidList();
  void AllocScanBuffers();
  DWORD LoadChannelList(DWORD region);
  DWORD LoadAdvancedValues();
  DWORD ReadAdvancedValues(_ADVANCED_BLOCK* out);
  DWORD GetRegionCode() const { return m_advanced.dwCountryCode; }
  DWORD LoadLeapSettings();
  const _LEAP_BLOCK& GetLeapSettings() const { return m_leap; }
  const _ADVANCED_BLOCK& GetAdvancedValues() const { return m_advanced; }
  // The region's channel set; in the utility the lists are referenced (list3[i] reads the
  // same in both forms).
  const CHANNEL_SET_RECORD& GetChannelSet() const { return m_channels; }
  DWORD ReadAbolt(char* out, DWORD* size);
  DWORD QueryRateSet(void* buffer, DWORD size);
  DWORD QueryTxPowerPercent();

  const CString& GetDefaultProfileName() const { return m_defaultProfileName; }
  const CString& GetAnyNetworkText() const { return m_anyNetworkText; }

  static void SetFlatTrace(PFN_FLAT_TRACE trace, void* context);

  // Every flat call of the manager: traced for tests, serialised with the restart worker.
  template <class Fn, class... Args>
  auto Lib(const char* name, Fn fn, Args&&... args) {
    using R = decltype(fn(std::forward<Args>(args)...));
    CLibraryLock lock(this);
    DWORD stood = 0;
    if (Trace(name, OutputOf(args...), &stood)) return (R)stood;
    return fn(std::forward<Args>(args)...);
  }

 private:
  friend DWORD WINAPI RestartAdapterThread(LPVOID manager);
  struct CLibraryLock {
    explicit CLibraryLock(CAdapterManager* m) : cs(&m->m_csLibrary) { EnterCriticalSection(cs); }
    ~CLibraryLock() { LeaveCriticalSection(cs); }
    CRITICAL_SECTION* cs;
  };
  // A read of many calls (the status, who manages the adapter) sees the machine once: the
  // library lock first, then one machine view, the order the restart worker takes them in
  // (its device restart writes the machine under the library lock), so the two never wait
  // on each other.
  struct CLibraryReadView {
    explicit CLibraryReadView(CAdapterManager* m) : lock(m) {}
    CLibraryLock lock;
    sim::CMachineStampScope view;
  };
  static BOOL Trace(const char* name, void* output, DWORD* result);
  // A call's first output: its first writable data pointer, or else its first read-only one.
  template <class... A>
  static void* OutputOf(A&... a) {
    void* writable = nullptr;
    void* readOnly = nullptr;
    (Consider(a, &writable, &readOnly), ...);
    return writable ? writable : readOnly;
  }
  template <class A>
  static void Consider(A& a, void** writable, void** readOnly) {
    using T = std::decay_t<A>;
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>) {
      void** slot = std::is_const_v<std::remove_pointer_t<T>> ? readOnly : writable;
      if (!*slot) *slot = const_cast<void*>(static_cast<const void*>(a));
    }
  }
  BOOL MatchesDevice(const _ADAPTERINFO& record, const char* deviceName, const char* keyText) const;
  void FreeScanBuffers();
  void ShowMessage(const char* text, const char* caption, UINT type);
  CString LoadText(UINT id, const char* fallback);
  void FillIpAddress();

  HINSTANCE m_hInstance = nullptr;
  HADAPTER m_hAdapter = 0;
  char m_szModulePath[260] = {};
  _ADAPTER_DETAILS m_details = {};
  CString m_preferredName;
  _ADAPTERINFO m_current = {};
  BOOL m_bWasConnected = FALSE;
  int m_nCurrentIndex = -1;
  CAdapterInfoArray m_adapters;
  _TAG_PROPERTY m_currentProfile = {};
  CProfileArray m_profiles;
  _ADVANCED_BLOCK m_advanced = {};
  _LEAP_BLOCK m_leap = {};
  CArray<_funElm, const _funElm&> m_observers;
  BYTE* m_pBssidList = nullptr;
  BYTE* m_pVendorScan = nullptr;
  _ADAPTER_STATUS m_status = {};
  alignas(8) BYTE m_adaptersInfo[MGR_ADAPTERS_INFO_SIZE] = {};
  DWORD m_dwOsKind = OS_KIND_OTHER;
  // GetWzcState's last answer, for the adapter and the machine stamp it was read at.
  struct {
    uint64_t stamp = 0;
    HADAPTER adapter = 0;
    DWORD state = 0;
  } m_wzcAnswer;
  BOOL m_bIsAdmin = FALSE;
  CStringArray m_pnpPrefixes;
  char m_szUtilityVersion[64] = {};
  char m_szUtilityDate[64] = {};
  CString m_defaultProfileName;
  CString m_anyNetworkText;  // string 227 in the utility; the default SSID text "KORVANE" in the services
  CHANNEL_SET_RECORD m_channels = {};
  BOOL m_bLibraryOpen = FALSE;

  CRITICAL_SECTION m_csLibrary;
  HANDLE m_hRestartThread = nullptr;
  volatile LONG m_bRestartPending = 0;
  volatile LONG m_dwRestartResult = 0;
  HADAPTER m_hRestartAdapter = 0;
};

DWORD WINAPI RestartAdapterThread(LPVOID manager);
int AdapterChangeCallback(DWORD event, const char* deviceName, void* manager);

// The utility's permission to re-apply the current profile (cleared when the supplicant
// cannot be bound); the main dialog reads it.
extern BOOL g_bReapplyProfile;

// A flat call made through Lib under its own name: MGR_LIB(WLanGetSsid, h, buf, 40).
#define MGR_LIB(Name, ...) Lib(#Name, Name, ##__VA_ARGS__)

// The supported adapter descriptions and the accepted PnP id prefixes, in order.
extern const char* const kSupportedAdapterDescriptions[3];
extern const char* const kAcceptedPnpPrefixes[2];
// How many times, 200 ms apart, a fresh device's connection key is looked for.
constexpr int kConnectionKeyTries = 15;
