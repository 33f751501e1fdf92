// CWlanLibMain: the one library object per process through which every program reaches
// its wireless adapters.
//
// It is a window object of the class library: its hidden "Hello" window receives
// WM_DEVICECHANGE through its message map. It owns the open CAdapter objects (with their reference counts), the
// accepted adapter descriptions, the device-change callbacks, the profile root of the registry profile store and, in
// the utility, a hidden window for device-change messages. An adapter handle is a 32-bit id from a handle table, never
// the object's address, and never reused within the process, so a stale handle simply yields 5. The object holds no
// lock: callers serialise their library calls.
//
// Members by area (bodies in the file named):
//   WlanLibMain.cpp    construction, profile root, open/close/create, filters, by-handle
//   DeviceEvents.cpp   device-change callbacks and events
//   AdapterEnum.cpp    enumeration over the network adapter class key, driver table
//   OsServices.cpp     OS kind, Windows wireless service and named services
//   ProfileStore.cpp   the registry profile store and the secret codec members
#pragma once

#include <utility>

#include "platform/base/handle_table.h"
#include "platform/base/wintypes.h"
#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/AdapterRecords.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/ResultCodes.h"

// An adapter handle as the flat interface and the request protocol carry it; 0 is none.
typedef DWORD HADAPTER;

// Device event codes passed to the callbacks.
#define WLAN_DEVICE_ARRIVAL 0x8000          // DBT_DEVICEARRIVAL
#define WLAN_DEVICE_REMOVE_COMPLETE 0x8004  // DBT_DEVICEREMOVECOMPLETE

// A device-change callback: (event code, ANSI device name, context). The name points into
// the library object and stays valid until the next event. The result is not looked at.
typedef int (*PFN_DEVICE_CALLBACK)(DWORD event, const char* deviceName, void* context);

struct _fnStruct {
  PFN_DEVICE_CALLBACK pfnCallback;
  void* pContext;
};

// The older service's scan-result walk (wlanlib/packetdriver/ScanResultWalk.h).
struct _SCAN_RESULT_WALK;

class CWlanLibMain;
// The process's library object; null while the library is not open.
extern CWlanLibMain* g_pWlanLibMain;
// The enumeration cursor shared by both enumeration operations and the device-event
// checks (every event walk restarts it).
extern DWORD g_nAdapterEnumIndex;

// Forwarder to the CAdapter operation of the same name: (handle, the operation's own
// arguments). 5 when the handle is not an open adapter, else the operation's result.
#define WLANLIB_FORWARD(Op)                          \
  template <class... Args>                           \
  DWORD Op(HADAPTER handle, Args&&... args) {        \
    CAdapter* adapter = FindAdapter(handle);         \
    if (!adapter) return WLAN_BAD_HANDLE;            \
    return adapter->Op(std::forward<Args>(args)...); \
  }

class CWlanLibMain : public CWnd {
 public:
  // instance: the utility passes its module instance; its build creates the hidden window
  // only when it is nonzero. reserved: stored, not used. The services' build always creates
  // the window. The profile root is set to the default whatever the window does.
  explicit CWlanLibMain(HINSTANCE instance = nullptr, DWORD reserved = 0);
  // Empties the callbacks, closes and deletes every open adapter, destroys the window.
  ~CWlanLibMain() override;
  CWlanLibMain(const CWlanLibMain&) = delete;
  CWlanLibMain& operator=(const CWlanLibMain&) = delete;

  // ---- Profile root -------------------------------------------------------------------

  // Selector 2 (HKLM), root "Software\WlanLib", key root + "\Profile".
  void SetDefaultProfileRoot();
  // Root = the adapter's driver class key path. 5 for an unknown handle (root unchanged),
  // else 0.
  DWORD SetProfileRootFromAdapter(HADAPTER handle);
  const CString& GetProfileRoot() const { return m_strProfileRoot; }
  const CString& GetProfileKey() const { return m_strProfileKey; }
  DWORD GetRegistryRootSelector() const { return m_dwRegistryRoot; }
  // HKEY_CURRENT_USER for selector 1, else HKEY_LOCAL_MACHINE.
  HKEY GetProfileHive() const;

  // ---- Adapters -----------------------------------------------------------------------

  // Opens the adapter of an enumeration record: a second open of the same connection id
  // (exact comparison) raises the reference count and returns the same handle; otherwise
  // the vendor object is created and bound to its transport. 0 when it cannot be made.
  HADAPTER OpenAdapter(_ADAPTERINFO info);
  // Lowers the reference count; at 0 closes the transport and deletes the object. 0, or
  // 5 for an unknown handle.
  DWORD CloseAdapter(HADAPTER handle);
  // Creates the vendor object of the record's chip kind (1, 3, 4, 5) and opens its
  // transport. 0 with *adapter set, or 7 (other chip kinds, transport not opened).
  DWORD CreateAdapter(CAdapter** adapter, _ADAPTERINFO info);
  // Friendly name from the present network devices whose driver text occurs in the
  // adapter's driver key path (the last match wins; an empty driver text matches none).
  void LoadAdapterFriendlyName(CAdapter* adapter);
  // The open adapter of a handle (its position in opening order when asked), or null.
  CAdapter* FindAdapter(HADAPTER handle, INT_PTR* position = nullptr) const;
  // The first open adapter whose device id equals the text exactly, or null.
  CAdapter* FindAdapterByDeviceId(const char* deviceId) const;
  // The handle of an open adapter, 0 when it is not open.
  HADAPTER HandleOf(const CAdapter* adapter) const;
  INT_PTR GetOpenAdapterCount() const { return m_openAdapters.GetSize(); }

  // ---- Adapter filters ----------------------------------------------------------------

  // Appends a description unless present (without case). 1 for an empty text, else 0.
  DWORD AddAdapterFilter(const char* description);
  // Removes the first entry equal without case. 0.
  DWORD RemoveAdapterFilter(const char* description);
  const CStringArray& GetAdapterFilters() const { return m_filters; }

  // ---- Enumeration (AdapterEnum.cpp) --------------------------------------------------

  // Fills *info with the entry at the cursor (entry 0 when first is nonzero); the cursor
  // moves on whatever the outcome. 0, or 3 past the last entry.
  DWORD EnumAdapter(_ADAPTERINFO* info, DWORD first);
  // As EnumAdapter, classifying by the caller's driver table (matching device id, without
  // case); the matching row is copied into the record. 0 or 3.
  DWORD EnumAdapterByDriverTable(_ADAPTERINFO* info, DWORD first, const _DRIVER_TABLE_ENTRY* table, DWORD count);

  // ---- Device events (DeviceEvents.cpp) -----------------------------------------------

  // Appends (callback, context); duplicates allowed. 0.
  DWORD RegisterDeviceCallback(PFN_DEVICE_CALLBACK callback, void* context);
  // Removes the first registration of callback. 1 whether or not one was found.
  DWORD UnregisterDeviceCallback(PFN_DEVICE_CALLBACK callback);
  // One device-change event: event type and its record (DEV_BROADCAST_DEVICEINTERFACE,
  // UTF-16 name in the services, ANSI in the utility; a device-node record on Windows 9x).
  // Arrival and removal of the library's own adapters reach the callbacks; a removal then
  // deletes every open adapter object of the device. 1, or 0 when a Windows 9x event cannot
  // be resolved.
  DWORD OnDeviceChange(DWORD event, const void* record);
  // The steps of OnDeviceChange, public for the service's handler and for tests.
  bool IsOwnAdapterDevice(const char* deviceName);
  DWORD NotifyDeviceCallbacks(DWORD event, const char* deviceName);
  bool MatchAdapterFilter(const char* deviceName);
  CString GetDeviceDescription(const char* deviceName);
  bool GetLegacyDeviceDescription(const char* deviceName, CString* description);
  bool ResolveLegacyDeviceKey(const void* record);
  DWORD RemoveAdapterByDevice(const char* deviceName);
  const char* GetLastDeviceName() const { return m_szLastDeviceName; }

  // ---- OS kind and services (OsServices.cpp); no object state -----------------------

  // The running Windows as an OS_KIND; OS_KIND_NT6_0 only in the services' build (the
  // utility's gives OS_KIND_OTHER there).
  static DWORD GetOsClass();
  // "Debug_Wlansvc" on NT 6.0 in the services' build, else "WZCSVC".
  static const char* WirelessServiceName();
  // 25 running, 26 not running or missing, 1 no service manager.
  static DWORD QueryWirelessService();
  // 0 stopped (also already stopped), 1 not (within 30 s of the start).
  static DWORD StopWirelessService();
  // 0 started, 1 not (a running service gives 1).
  static DWORD StartWirelessService();
  static DWORD QueryServiceByName(const char* serviceName);
  static DWORD StopServiceByName(const char* serviceName);
  static DWORD StartServiceByName(const char* serviceName);
  // The names the request protocol may pass to the named-service operations: the
  // system's own services, the wireless service of this OS kind and NdisUIO (compared
  // without case).
  static bool IsAllowedServiceName(const char* serviceName);

  // ---- By-handle forwarders: (handle, the CAdapter operation's arguments) ------------

  WLANLIB_FORWARD(GetChanspec)
  WLANLIB_FORWARD(GetNMode)
  WLANLIB_FORWARD(GetNRate)
  WLANLIB_FORWARD(SetNMode)
  WLANLIB_FORWARD(SetNRate)
  WLANLIB_FORWARD(SetWpaPskMode)
  WLANLIB_FORWARD(GetTxPowerPercent)
  WLANLIB_FORWARD(QueryVendorIoctl)
  WLANLIB_FORWARD(SetInfrastructureMode)
  WLANLIB_FORWARD(GetNetworkMode)
  WLANLIB_FORWARD(GetRadioState)
  WLANLIB_FORWARD(GetSsid)
  WLANLIB_FORWARD(SetVendorSsid)
  WLANLIB_FORWARD(GetBssid)
  WLANLIB_FORWARD(GetChannel)
  WLANLIB_FORWARD(SetChannel)
  WLANLIB_FORWARD(GetFragmentationThreshold)
  WLANLIB_FORWARD(SetFragmentationThreshold)
  WLANLIB_FORWARD(GetRtsThreshold)
  WLANLIB_FORWARD(SetRtsThreshold)
  WLANLIB_FORWARD(GetLinkSpeed)
  WLANLIB_FORWARD(GetCurrentRateText)
  WLANLIB_FORWARD(GetRateList11a)
  WLANLIB_FORWARD(GetRateList11b)
  WLANLIB_FORWARD(GetRateList11g)
  WLANLIB_FORWARD(SetTxRate)
  WLANLIB_FORWARD(GetLinkSpeedText)
  WLANLIB_FORWARD(GetEncryptionStatus)
  WLANLIB_FORWARD(GetPowerMode)
  WLANLIB_FORWARD(SetPowerMode)
  WLANLIB_FORWARD(GetPowerSaveList)
  WLANLIB_FORWARD(GetRssi)
  WLANLIB_FORWARD(GetStatistics)
  WLANLIB_FORWARD(GetTrafficDeltas)
  WLANLIB_FORWARD(GetSignalQuality)
  WLANLIB_FORWARD(SetRadioState)
  WLANLIB_FORWARD(StartScan)
  WLANLIB_FORWARD(StartBssidListScan)
  WLANLIB_FORWARD(GetScanResults)
  WLANLIB_FORWARD(GetBssidList)
  WLANLIB_FORWARD(QueryVendorInfo)
  WLANLIB_FORWARD(GetConnectionState)
  WLANLIB_FORWARD(GetChannelList)
  WLANLIB_FORWARD(QueryVendorTable)
  WLANLIB_FORWARD(GetWirelessMode)
  WLANLIB_FORWARD(RestartRadio)
  WLANLIB_FORWARD(GetDriverPath)
  WLANLIB_FORWARD(GetDriverVersion)
  WLANLIB_FORWARD(GetDriverFileTime)
  WLANLIB_FORWARD(GetDriverDate)
  WLANLIB_FORWARD(GetFirmwareVersion)
  WLANLIB_FORWARD(GetRegulatoryDomain)
  WLANLIB_FORWARD(GetAllowedChannels)
  WLANLIB_FORWARD(GetCountryName)
  WLANLIB_FORWARD(SetCountryCode)
  WLANLIB_FORWARD(GetCountryTable)
  WLANLIB_FORWARD(GetMacAddress)
  WLANLIB_FORWARD(ApplyWepSettings)
  WLANLIB_FORWARD(Connect)
  WLANLIB_FORWARD(ApplyAdvancedSettings)
  WLANLIB_FORWARD(WriteDriverProfile)
  WLANLIB_FORWARD(WriteDriverWepKeys)
  WLANLIB_FORWARD(WriteDriverAdvanced)
  WLANLIB_FORWARD(WriteDriverVendorSettings)
  WLANLIB_FORWARD(SetAbolt)
  WLANLIB_FORWARD(WriteDriverSecurity)
  WLANLIB_FORWARD(SetCurrentProfile)
  WLANLIB_FORWARD(SetTcpIpSettings)
  WLANLIB_FORWARD(GetIpAddress)
  WLANLIB_FORWARD(WriteDriverLeapCredentials)
  WLANLIB_FORWARD(ReadDriverLeapCredentials)
  WLANLIB_FORWARD(GetDriverProfile)
  WLANLIB_FORWARD(GetCurrentProfile)
  WLANLIB_FORWARD(GetDefaultSsid)
  WLANLIB_FORWARD(GetTcpIpSettings)
  WLANLIB_FORWARD(ReadDriverAdvanced)
  WLANLIB_FORWARD(GetAbolt)
  WLANLIB_FORWARD(GetMediaConnectStatus)
  WLANLIB_FORWARD(QueryWlansvcControl)
  WLANLIB_FORWARD(GetSupportedBands)
  WLANLIB_FORWARD(GetPreambleList)
  WLANLIB_FORWARD(GetTxPowerList)
  WLANLIB_FORWARD(GetKeyLengthHexList)
  WLANLIB_FORWARD(GetKeyLengthCharList)
  WLANLIB_FORWARD(RunVendorCommand)
  WLANLIB_FORWARD(GetProfileOptions)
  WLANLIB_FORWARD(SetVendorData)
  WLANLIB_FORWARD(ApplyProfile)
  WLANLIB_FORWARD(GetDynamicConfig)
  WLANLIB_FORWARD(SetAntennaSwitch)
  WLANLIB_FORWARD(GetLinkStatus)
  WLANLIB_FORWARD(WriteDriverPassphrase)
  WLANLIB_FORWARD(QueryOidList)
  WLANLIB_FORWARD(SetOidList)
  WLANLIB_FORWARD(ApplyLeapCredentials)
  WLANLIB_FORWARD(GetVendorCode)
  WLANLIB_FORWARD(SetAuthMode)
  WLANLIB_FORWARD(GetProfileValue)
  WLANLIB_FORWARD(SetProfileValue)
  WLANLIB_FORWARD(GetMstcpBindings)
  WLANLIB_FORWARD(GetNetCfgInstanceId)
  // Packet-driver builds' own operations (wlanlib/packetdriver).
  WLANLIB_FORWARD(SendPacket)
  WLANLIB_FORWARD(ReadPacket)
  WLANLIB_FORWARD(DisableLoopback)
  WLANLIB_FORWARD(GetAuthMode)
  WLANLIB_FORWARD(SetEncryptionStatus)
  WLANLIB_FORWARD(ReloadDefaults)

  // Members of the same family that do more than forward.
  // CAdapter::SampleAverageRssi with 1 ahead of the caller's four arguments.
  DWORD SampleAverageRssi(HADAPTER handle, LONG threshold, LONG count, DWORD* above, LONG* average);
  // 0 when the handle is an open adapter, else 5; nothing else.
  DWORD ValidateAdapter(HADAPTER handle);
  // CAdapter::RestartDevice (SetupAPI property change).
  DWORD RestartDevice(HADAPTER handle);
  // CAdapter::HasEnumBinding for the adapter's matching device id and the binding text.
  DWORD HasEnumBinding(HADAPTER handle, const char* binding);
  // One query of a caller-chosen OID: the bytes the driver returned, 0 when the request
  // failed or returned nothing; 5 for an unknown handle.
  DWORD QueryOid(HADAPTER handle, DWORD oid, void* buffer, DWORD length);
  // 0 when the handle is an open adapter, else 5 (the older service's request 156).
  DWORD CheckAdapterHandle(HADAPTER handle);
  // The older service's walk: one scan entry per call as a one-entry result set (12-byte
  // header and the entry) into buffer (size bytes), *length its bytes; 0 with *length 0
  // after the last entry, and the call after that fetches a new scan. 5 for an unknown
  // handle, else 0. Body in wlanlib/packetdriver.
  DWORD GetNextScanResult(HADAPTER handle, DWORD* length, void* buffer, DWORD size);
  // The utility's "SoftwareVersion" and "SoftwareDate" (64 bytes each, REG_SZ) under the
  // adapter's driver key: 1 when both were written, 0 when not, 5 for an unknown handle.
  // Body in wlanlib/packetdriver.
  DWORD WriteSoftwareInfo(HADAPTER handle, const char* version, const char* date);

  // ---- Registry profile store and secret codec (ProfileStore.cpp) -------------------

  DWORD GetProfileCount();
  DWORD GetProfileName(DWORD index, char* name, DWORD* length);
  DWORD RenameProfile(const char* oldName, const char* newName);
  DWORD DeleteProfile(const char* name);
  DWORD DeleteAllProfiles();
  DWORD ReadProfile(const char* name, _TAG_PROPERTY* profile);
  DWORD WriteProfile(const char* name, const _TAG_PROPERTY* profile);
  DWORD SetProfilePriority(const void* data, DWORD size);
  DWORD DeleteProfilePriority();
  DWORD SetPreferredNetType(DWORD value);
  DWORD GetPreferredNetType(DWORD* value);
  DWORD GetProfilePriority(void* buffer, DWORD* length);

  // The legacy scrambler's texts (key 6 bytes, initial vector 12) and alphabet.
  const LEGACY_SCRAMBLER_SETTINGS& GetLegacyScrambler() const { return m_legacy; }

  // The older service's scan-result walk (unused in the other builds).
  _SCAN_RESULT_WALK& ScanResultWalk() { return *m_pScanWalk; }

  // The hidden window (null when none was made).
  HWND GetHiddenWindow() const { return m_hWnd; }

  // Commands go to the class library's handling unchanged.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // WM_DEVICECHANGE: OnDeviceChange with the event type and its record.
  LRESULT OnDeviceChangeMessage(WPARAM event, LPARAM record);
  DECLARE_MESSAGE_MAP()

 private:
  // Creates the hidden "Hello" window and, in the utility, registers it for device-interface
  // notifications. False when the utility's registration failed.
  bool CreateHiddenWindow(HINSTANCE instance);
  void DestroyHiddenWindow();
  // The utility's registration of the window for device-interface notifications; false
  // (after telling the user) when it failed. The services register in their host.
  bool RegisterForDeviceEvents();
  void UnregisterFromDeviceEvents();
  // Closes the transport, deletes the object, forgets its handle and position.
  void DeleteAdapterAt(INT_PTR position);

  CArray<_fnStruct> m_callbacks;       // registration order
  CString m_strProfileKey;             // root + "\Profile"
  CString m_strProfileRoot;            // "Software\WlanLib" or a driver class key path
  CStringArray m_filters;              // accepted descriptions, unique without case
  _SCAN_RESULT_WALK* m_pScanWalk;      // older service build only
  BYTE m_rc4Cache[4000];               // the process's RC4 key-schedule cache area
  CArray<CAdapter*> m_openAdapters;    // opening order
  CHandleTable<CAdapter*> m_handles;   // adapter handles: ids from 1, never reused
  char m_szLastDeviceName[260];        // name passed to the callbacks
  LEGACY_SCRAMBLER_SETTINGS m_legacy;  // legacy scrambler texts
  DWORD m_dwRegistryRoot;              // 1 HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE
  HDEVNOTIFY m_hDevNotify;
  HINSTANCE m_hInstance;
  DWORD m_dwReserved;
};
