// CAdapter: the library's object for one open wireless adapter, and its contract.
//
// The library object (CWlanLibMain) creates one per opened adapter through the vendor
// class of its chip kind, keeps it in its open list, and forwards every by-handle request
// to one of the 102 virtual operations below. The operations are declared in their fixed
// slot order (1-102); each has one comment block: what it does, inputs and outputs, the
// result codes (wlanlib/base/ResultCodes.h), the edge it handles. Vendor classes override
// only what their drivers need, in this order; an operation a vendor does not override
// behaves as written here for every chip. The .cpp files comment only why.
//
// Rules every operation keeps:
// - An out argument is written only after a successful request unless the block says so.
// - Getters return WLAN_FAILED when their query fails or returns no bytes.
// - "stub N": the base class does nothing, touches no argument and returns N.
// - Requests use the object's single request block: operations on one object never
//   overlap (callers serialise library calls).
// - Texts are ANSI; a buffer with a size is never written past that size.
#pragma once

#include <type_traits>

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"
#include "platform/os/os_kind.h"
#include "wlanlib/adapter/AdapterRecords.h"
#include "wlanlib/adapter/TagProperty.h"
#include "wlanlib/base/BuildFlavour.h"

class CWlanLibMain;

// The channel set this build's GetChannelList fills: the utility references the lists, the
// services copy them (request code 99 carries the copy).
typedef std::conditional_t<kUtilityBuild, _CHANNEL_SET_REF, _CHANNEL_SET> CHANNEL_SET_RECORD;

// The driver-version word that request code 158 reports; every adapter construction
// resets it to 0 and nothing in the current service sets it again.
extern DWORD g_dwAdapterDriverVersion;

class CAdapter {
 public:
  CAdapter();
  // Vendor objects are deleted through CAdapter*.
  virtual ~CAdapter();
  CAdapter(const CAdapter&) = delete;
  CAdapter& operator=(const CAdapter&) = delete;

  // ---- 1-8: Broadcom extensions ------------------------------------------------------

  // 1. Chanspec of the current channel (band, width, channel, control channel). Out: *info.
  // Base: stub WLAN_FAILED. Broadcom: WLAN_FAILED when the "chanspec" request fails or is
  // empty.
  virtual DWORD GetChanspec(_CHANSPEC_INFO* info);
  // 2. 802.11n mode (1 on). Out: *mode. Base: stub WLAN_UNSUPPORTED (no 802.11n).
  virtual DWORD GetNMode(DWORD* mode);
  // 3. 802.11n rate. Out: *rate. Base: stub WLAN_UNSUPPORTED.
  virtual DWORD GetNRate(DWORD* rate);
  // 4. Switches 802.11n on (*flag nonzero) or off. In: one-byte flag. Base: stub
  // WLAN_FAILED.
  virtual DWORD SetNMode(const BYTE* flag);
  // 5. Sets the 802.11n rate. In: *rate. Base: stub WLAN_FAILED.
  virtual DWORD SetNRate(const DWORD* rate);
  // 6. Puts the driver into WPA-PSK mode. Base: stub WLAN_FAILED.
  virtual DWORD SetWpaPskMode();
  // 7. Transmit power in percent; the value is not used by any class. Only the result
  // code reaches the caller. Base: stub WLAN_FAILED.
  virtual DWORD GetTxPowerPercent(DWORD value);
  // 8. Raw vendor query into buffer (size bytes). Base: stub WLAN_UNSUPPORTED. Broadcom:
  // WLAN_OK only when the request succeeds with a positive byte count.
  virtual DWORD QueryVendorIoctl(void* buffer, DWORD size);

  // ---- 9-22: driver file, modes, radio, SSID, BSSID, frequency, channel, thresholds --

  // 9. Reads the driver file's time and version text into the object (redirection off under
  // WOW64). In: file name relative to the Windows folder; out: *fileTime (may be null).
  // WLAN_OK when the file has a version block, WLAN_FAILED when it has none or redirection
  // could not be switched off; the date text and time are set whenever the file exists.
  virtual DWORD ReadDriverFileInfo(const char* fileName, ULONGLONG* fileTime);
  // 10. Sets infrastructure (mode 1) or ad hoc (anything else). WLAN_SET_FAILED when the set
  // fails.
  virtual DWORD SetInfrastructureMode(BYTE mode);
  // 11. Desired BSS type. Out: *mode 1 infrastructure, 0 ad hoc. WLAN_FAILED on failure.
  virtual DWORD GetNetworkMode(BYTE* mode);
  // 12. Radio on (1) or off (0). Out: *state. Base: stub WLAN_FAILED.
  virtual DWORD GetRadioState(DWORD* state);
  // 13. Desired SSID into buffer (length bytes): zeroed over length, then the name's
  // bytes up to length; not terminated when the name fills it. WLAN_FAILED on failure.
  virtual DWORD GetSsid(char* buffer, DWORD length);
  // 14. Sets the SSID through the vendor network-name OID. In: text of at most 32
  // characters. WLAN_SSID_NOT_SET for a longer text (nothing sent) or a failed set.
  virtual DWORD SetVendorSsid(const char* ssid);
  // 15. BSSID of the association. Out: bssid[6]. WLAN_FAILED on failure.
  virtual DWORD GetBssid(BYTE* bssid);
  // 16. Current frequency in MHz (a kHz value above 1,000,000 is divided by 1000).
  // Out: *mhz. WLAN_FAILED on failure. Used by GetChannel through the virtual table.
  virtual DWORD GetFrequency(DWORD* mhz);
  // 17. Current channel from GetFrequency. Out: *channel (one byte). WLAN_FAILED when the
  // frequency cannot be read (nothing written).
  virtual DWORD GetChannel(BYTE* channel);
  // 18. Sets the channel (query the configuration, set it back with the channel's
  // frequency and beacon period 100). WLAN_FAILED when either request fails.
  virtual DWORD SetChannel(DWORD channel);
  // 19. Fragmentation threshold. Out: *value. WLAN_FAILED on failure.
  virtual DWORD GetFragmentationThreshold(DWORD* value);
  // 20. Sets the fragmentation threshold. WLAN_FAILED on failure.
  virtual DWORD SetFragmentationThreshold(DWORD value);
  // 21. RTS threshold. Out: *value. WLAN_FAILED on failure.
  virtual DWORD GetRtsThreshold(DWORD* value);
  // 22. Sets the RTS threshold. WLAN_FAILED on failure.
  virtual DWORD SetRtsThreshold(DWORD value);

  // ---- 23-37: rates, encryption, power, RSSI, statistics, signal --------------------

  // 23. Link speed in units of 100 bit/s. Out: *speed. Base: stub WLAN_FAILED.
  virtual DWORD GetLinkSpeed(DWORD* speed);
  // 24. Current rate as text ("54 Mbps"...). Out: text (length bytes). Base: stub
  // WLAN_FAILED.
  virtual DWORD GetCurrentRateText(char* text, DWORD length);
  // 25. 802.11a rate labels. Out: *list, owned by the object. Base: stub WLAN_FAILED.
  virtual DWORD GetRateList11a(_LABEL_ENTRY** list);
  // 26. 802.11b rate labels. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetRateList11b(_LABEL_ENTRY** list);
  // 27. 802.11g rate labels. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetRateList11g(_LABEL_ENTRY** list);
  // 28. Sets the transmit rate by label value. Base: stub WLAN_FAILED.
  virtual DWORD SetTxRate(DWORD rateIndex);
  // 29. Link speed as text. Out: text (length bytes). Base: stub WLAN_OK (text untouched).
  virtual DWORD GetLinkSpeedText(char* text, DWORD length);
  // 30. Encryption status in the system's code (NDIS 0 -> 1, 1 -> 0, 2-7 unchanged; any
  // other value leaves *status untouched). WLAN_OK after a successful query, else
  // WLAN_FAILED.
  virtual DWORD GetEncryptionStatus(DWORD* status);
  // 31. Power mode. Out: *mode. WLAN_FAILED on failure.
  virtual DWORD GetPowerMode(DWORD* mode);
  // 32. Sets the power mode. WLAN_FAILED on failure.
  virtual DWORD SetPowerMode(DWORD mode);
  // 33. Power-save labels. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetPowerSaveList(_LABEL_ENTRY** list);
  // 34. Signal strength. Out: *rssi; on failure *rssi = 0 and WLAN_FAILED.
  virtual DWORD GetRssi(LONG* rssi);
  // 35. Twelve traffic counters. Out: *stats. WLAN_OK.
  virtual DWORD GetStatistics(_TRAFFIC_STATS* stats);
  // 36. Growth of two vendor traffic counters since the last call. Out: two words.
  // Base: stub WLAN_FAILED.
  virtual DWORD GetTrafficDeltas(DWORD* deltaA, DWORD* deltaB);
  // 37. Link quality and signal strength in percent (utility only; the services ask the
  // WLAN API). Out: two 16-bit words. Base: stub WLAN_FAILED.
  virtual DWORD GetSignalQuality(WORD* quality, WORD* strength);

  // ---- 38-48: radio, scans, results, connection state, channels, vendor queries -----

  // 38. Radio on (1) or off. Base: stub WLAN_FAILED.
  virtual DWORD SetRadioState(DWORD on);
  // 39. Vendor scan. Base: stub WLAN_OK.
  virtual DWORD StartScan();
  // 40. Standard BSSID-list scan (one byte of data). WLAN_FAILED when the set fails.
  virtual DWORD StartBssidListScan();
  // 41. Vendor scan results into buffer (size bytes). Base: stub WLAN_FAILED.
  virtual DWORD GetScanResults(void* buffer, DWORD size);
  // 42. Standard BSS list into buffer (length bytes). WLAN_FAILED on failure.
  virtual DWORD GetBssidList(void* buffer, DWORD length);
  // 43. Vendor information into buffer (size bytes). Out: *count bytes returned.
  // Base: stub WLAN_FAILED.
  virtual DWORD QueryVendorInfo(void* buffer, DWORD size, DWORD* count);
  // 44. Connection state code (0 disconnected, 3 connected, 255 unknown ...). Out:
  // *state, a buffer of length bytes (4). Base: stub WLAN_FAILED.
  virtual DWORD GetConnectionState(DWORD* state, DWORD length);
  // 45. Channel set of a country (two letters as first * 256 + second). Out: *set, in this
  // build's form. WLAN_FAILED when the country or its domain is not in the tables (*set
  // untouched for an unknown country).
  virtual DWORD GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set);
  // 46. Vendor table query into buffer (size bytes). Base: stub WLAN_FAILED.
  virtual DWORD QueryVendorTable(void* buffer, DWORD size);
  // 47. Wireless mode code (1 a, 3 b, 4 g, 6/7 802.11n ...). Out: *mode. Base: stub
  // WLAN_FAILED.
  virtual DWORD GetWirelessMode(DWORD* mode);
  // 48. Restarts the radio. Base: stub WLAN_FAILED.
  virtual DWORD RestartRadio();

  // ---- 49-59: driver file texts, firmware, regulatory domain, country, MAC ----------

  // 49. Full path of the driver file. Out: path (260 bytes). WLAN_FAILED when the image name
  // cannot be read; else WLAN_OK.
  virtual DWORD GetDriverPath(char* path);
  // 50. Driver version "%d.%d.%d.%d". Out: text, at most length bytes (not terminated
  // when it fills them). WLAN_FAILED when the image name cannot be read.
  virtual DWORD GetDriverVersion(char* text, DWORD length);
  // 51. Driver file time, seconds since 1970. Out: *fileTime. WLAN_FAILED when the file has
  // no version block or the image name cannot be read.
  virtual DWORD GetDriverFileTime(ULONGLONG* fileTime);
  // 52. Driver date "%d %b %Y %H:%M:%S" (local time). Out as GetDriverVersion.
  virtual DWORD GetDriverDate(char* text, DWORD length);
  // 53. Firmware version text. Out: text (length bytes). Base: stub WLAN_FAILED.
  virtual DWORD GetFirmwareVersion(char* text, DWORD length);
  // 54. Regulatory domain code. Out: *domain. Base: stub WLAN_FAILED.
  virtual DWORD GetRegulatoryDomain(DWORD* domain);
  // 55. Channels the driver allows. Out: *channels (248 bytes). Base: stub WLAN_FAILED.
  virtual DWORD GetAllowedChannels(_ALLOWED_CHANNELS* channels);
  // 56. Country name. Out: text (size bytes). Base: stub WLAN_FAILED.
  virtual DWORD GetCountryName(char* text, DWORD size);
  // 57. Sets the country (two letters as first * 256 + second). Base: stub WLAN_FAILED.
  virtual DWORD SetCountryCode(DWORD code);
  // 58. The object's country table (99 rows; a vendor may refill it). Out: *table,
  // valid while the object lives. WLAN_OK.
  virtual DWORD GetCountryTable(CCountryTable** table);
  // 59. Current MAC address. Out: mac[6]. WLAN_FAILED on failure.
  virtual DWORD GetMacAddress(BYTE* mac);

  // ---- 60-62: WEP, connect, advanced -----------------------------------------------

  // 60. Adds the WEP keys and sets the WEP status from the WEP block. WLAN_OK, or
  // WLAN_WEP_NOT_SET when a key or the status cannot be set.
  virtual DWORD ApplyWepSettings(_WEP_BLOCK wep);
  // 61. Connects from the profile head (SSID, mode, ad hoc channel, thresholds).
  // WLAN_SSID_NOT_SET for an SSID over 32 characters or a failed SSID set; WLAN_SET_FAILED
  // for a failed mode set.
  virtual DWORD Connect(_PROFILE_HEAD head);
  // 62. Applies the advanced block by OID requests. Base: stub WLAN_FAILED.
  virtual DWORD ApplyAdvancedSettings(_ADVANCED_BLOCK advanced);

  // ---- 63-79: driver-registry values, TCP/IP, LEAP, default SSID -------------------

  // 63. Writes the profile head into the driver key. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverProfile(_PROFILE_HEAD head);
  // 64. Writes the WEP keys (protected) into the driver key. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverWepKeys(_WEP_BLOCK wep);
  // 65. Writes the advanced block with the security-use word into the driver key.
  // Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverAdvanced(_ADVANCED_SEC_BLOCK advanced);
  // 66. Writes the vendor's own values of the advanced block. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverVendorSettings(_ADVANCED_BLOCK advanced);
  // 67. Writes the "Abolt" driver value. Base: stub WLAN_FAILED.
  virtual DWORD SetAbolt(const char* text);
  // 68. Writes a whole profile's security values into the driver key. Base: stub
  // WLAN_FAILED.
  virtual DWORD WriteDriverSecurity(const _TAG_PROPERTY* profile);
  // 69. Records the profile name as "CurrentProfile" under the driver key's "\Profile" (the
  // key is not created). WLAN_KEY_NOT_OPENED when the key does not open or the value is not
  // set.
  virtual DWORD SetCurrentProfile(const char* name);
  // 70. Writes the IP block into the TCP/IP keys (NT layouts only). WLAN_FAILED when a key
  // does not open or a value is not written, and for the other OS kinds, which it does not
  // write.
  virtual DWORD SetTcpIpSettings(_IP_BLOCK ip);
  // 71. Current IPv4 address through IP Helper, by the adapter's MAC. Out: only
  // ip->dwIpAddress, when an entry matches. WLAN_OK when one matched; WLAN_NO_MEMORY no
  // memory; WLAN_FAILED when IP Helper fails or no entry matches.
  virtual DWORD GetIpAddress(_IP_BLOCK* ip);
  // 72. Writes the LEAP values into the driver key. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverLeapCredentials(_LEAP_BLOCK leap);
  // 73. Reads the LEAP values from the driver key. Out: *leap. Base: stub WLAN_FAILED.
  virtual DWORD ReadDriverLeapCredentials(_LEAP_BLOCK* leap);
  // 74. The driver key's "Profile" value. In/out: buffer, *length (bytes).
  // WLAN_KEY_NOT_OPENED key not opened, WLAN_VALUE_NOT_FOUND value missing.
  virtual DWORD GetDriverProfile(char* buffer, DWORD* length);
  // 75. "CurrentProfile" under the driver key's "\Profile". In/out as 74.
  // WLAN_KEY_NOT_OPENED, WLAN_VALUE_NOT_FOUND.
  virtual DWORD GetCurrentProfile(char* buffer, DWORD* length);
  // 76. The driver's default SSID. In/out as 74. Base: stub WLAN_FAILED.
  virtual DWORD GetDefaultSsid(char* buffer, DWORD* length);
  // 77. Reads the TCP/IP settings. Out: DHCP flag, address, mask, gateway, both name servers
  // (the DNS flag and the last word are left as they were). WLAN_KEY_NOT_OPENED when a key
  // does not open.
  virtual DWORD GetTcpIpSettings(_IP_BLOCK* ip);
  // 78. Reads the advanced values back from the driver key. Out: *advanced (only the
  // words the vendor keeps). Base: stub WLAN_FAILED.
  virtual DWORD ReadDriverAdvanced(_ADVANCED_BLOCK* advanced);
  // 79. The "Abolt" driver value. In/out: buffer, *length. Base: stub WLAN_FAILED.
  virtual DWORD GetAbolt(char* buffer, DWORD* length);

  // ---- 80-102: media state, Windows management, lists, whole profile, OID lists -----

  // 80. Media connect status (0 connected, 1 disconnected). Out: *status. WLAN_FAILED on
  // failure.
  virtual DWORD GetMediaConnectStatus(DWORD* status);
  // 81. Whether Windows' wireless service manages the adapter ("ControlFlags" bit
  // 0x8000 of its interface key): WLAN_WINDOWS_MANAGES yes, WLAN_UTILITY_MANAGES no,
  // WLAN_KEY_NOT_OPENED key not opened, WLAN_VALUE_NOT_FOUND value missing.
  virtual DWORD QueryWlansvcControl();
  // 82. Supported band bits. Out: *bands. Base: stub WLAN_FAILED.
  virtual DWORD GetSupportedBands(DWORD* bands);
  // 83. Preamble labels. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetPreambleList(_LABEL_ENTRY** list);
  // 84. Transmit-power labels. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetTxPowerList(_LABEL_ENTRY** list);
  // 85. WEP key lengths in hex digits. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetKeyLengthHexList(_LABEL_ENTRY** list);
  // 86. WEP key lengths in characters. Out: *list. Base: stub WLAN_FAILED.
  virtual DWORD GetKeyLengthCharList(_LABEL_ENTRY** list);
  // 87. No effect in any class (request code 118). Base: stub WLAN_FAILED.
  virtual DWORD RunVendorCommand();
  // 88. No effect in any class (request code 107). Out: 15 words. Base: stub WLAN_FAILED.
  virtual DWORD GetProfileOptions(_TAG_PROPERTY profile, DWORD* options15);
  // 89. No effect in any class (request code 106). Base: stub WLAN_FAILED.
  virtual DWORD SetVendorData(const void* data, DWORD length);
  // 90. Applies a whole profile record to the driver. Base: stub WLAN_FAILED.
  virtual DWORD ApplyProfile(const _TAG_PROPERTY* profile);
  // 91. The driver's dynamic configuration word. Out: *value. Base: stub WLAN_FAILED.
  virtual DWORD GetDynamicConfig(DWORD* value);
  // 92. Antenna switch 0, 1 or 2. Base: stub WLAN_FAILED.
  virtual DWORD SetAntennaSwitch(DWORD value);
  // 93. Averages count RSSI samples. In: unused word (the library passes 1), threshold,
  // count (at least 1). Out: *above 1 when the average exceeds the threshold, *average.
  // Base: stub WLAN_FAILED.
  virtual DWORD SampleAverageRssi(DWORD unused, LONG threshold, LONG count, DWORD* above, LONG* average);
  // 94. SSID, BSSID, channel, speeds, mode, band, counters and quality in one record.
  // Out: *status. Base: stub WLAN_FAILED.
  virtual DWORD GetLinkStatus(_LINK_STATUS* status);
  // 95. Writes the WPA passphrase (a secret) into the driver key; null switches WPA
  // off. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverPassphrase(const char* passphrase);
  // 96. Performs a query for every node of the list; a node whose query fails or
  // returns no bytes gets OID_LIST_FAILED; later nodes are still performed. WLAN_OK.
  virtual DWORD QueryOidList(_OID_LIST_ENTRY* head);
  // 97. Performs a set for every node; failed nodes get OID_LIST_FAILED. WLAN_OK.
  virtual DWORD SetOidList(_OID_LIST_ENTRY* head);
  // 98. Sends the driver key's LEAP values to the driver. Base: stub WLAN_OK.
  virtual DWORD ApplyLeapCredentials();
  // 99. WPA mode values into the driver key; no caller in the system. Base: stub
  // WLAN_FAILED.
  virtual DWORD WriteDriverWpaMode(const _TAG_PROPERTY* security);
  // 100. Second form of 99; no caller in the system. Base: stub WLAN_FAILED.
  virtual DWORD WriteDriverWpaModeAlt(const _TAG_PROPERTY* security);
  // 101. The vendor code text the adapter was enumerated with. Out: text (size bytes,
  // terminated). WLAN_OK. No caller in the system.
  virtual DWORD GetVendorCode(char* text, DWORD size);
  // 102. Authentication kind (0 open, 1 shared, 3, 4 kept) through the standard
  // authentication-algorithm OID. WLAN_SET_FAILED for another kind (nothing sent) or a
  // failed set.
  virtual DWORD SetAuthMode(DWORD kind);

  // ---- Members reached by handle but not virtual ------------------------------------

  // One query of a caller-chosen OID. Returns the bytes the driver wrote, 0 on failure.
  DWORD QueryOid(void* buffer, DWORD length, DWORD oid);
  // Reads the driver's NDIS version (OID_GEN_DRIVER_VERSION, 2 bytes) into
  // g_dwAdapterDriverVersion; left as it was when the query fails. The older service calls
  // it for every newly opened adapter.
  void GetNdisDriverVersion();

  // ---- Packet-driver builds' own operations (bodies in wlanlib/packetdriver) --------

  // Sends the frame of a packet record (u32 at 0 the packet-driver library's own word, u32
  // at 4 the frame length, 20-byte overlapped area at 8, frame from 28); size is the
  // record's capacity. WLAN_OK when the send was accepted without error, 2 when refused,
  // WLAN_FAILED when the record is under 28 bytes or its frame does not fit inside it
  // (nothing sent).
  DWORD SendPacket(void* record, DWORD size);
  // Asks for one frame into the record's data area (bytes 28 to size). The packet-driver
  // library's result as it is; WLAN_FAILED for a record under 28 bytes.
  DWORD ReadPacket(void* record, DWORD size);
  // Keeps the adapter's own frames (by its MAC address) from coming back to reads. WLAN_OK
  // when the library accepted it, WLAN_FAILED when not or when the MAC could not be read.
  DWORD DisableLoopback();
  // Authentication mode. Utility: OID_802_11_AUTHENTICATION_MODE, a value 0..7 written as it
  // is. Services: the vendor OID 0x0E010185 (16 bytes, mode at byte 12) mapped 1->0, 2->1,
  // 3->3, 4->4, 6->5. Another value leaves *mode untouched. WLAN_FAILED when the query fails
  // or returns no bytes, else WLAN_OK.
  DWORD GetAuthMode(DWORD* mode);
  // OID_802_11_ENCRYPTION_STATUS with 0 and 8 sent as 1, 1 as 0, others as they are.
  // WLAN_SET_FAILED when the set fails, else WLAN_OK.
  DWORD SetEncryptionStatus(DWORD status);
  // OID_802_11_RELOAD_DEFAULTS with the value 0. WLAN_SET_FAILED when the set fails, else
  // WLAN_OK.
  DWORD ReloadDefaults();
  // Restarts the device (SetupAPI property change) so new driver values take effect.
  // WLAN_OK when the device was found, WLAN_FAILED otherwise.
  DWORD RestartDevice();
  // Any value under the driver key's "\Profile". In/out: buffer, *length.
  // WLAN_KEY_NOT_OPENED, WLAN_VALUE_NOT_FOUND.
  DWORD GetProfileValue(const char* name, void* buffer, DWORD* length);
  // Any REG_SZ value under the driver key's "\Profile" (not created). WLAN_KEY_NOT_OPENED on
  // any failure.
  DWORD SetProfileValue(const char* name, const char* text);
  // The driver key's "MatchingDeviceId". Out: text (256 bytes). WLAN_KEY_NOT_OPENED,
  // WLAN_NO_VALUE.
  DWORD GetMatchingDeviceId(char* text);
  // The driver key's "NetCfgInstanceId", made and stored when missing. In/out: text,
  // *length. WLAN_KEY_NOT_OPENED when the driver key does not open.
  DWORD GetNetCfgInstanceId(char* text, DWORD* length);
  // The driver file's image name from the registry. Out: name (260). WLAN_KEY_NOT_OPENED,
  // WLAN_NO_VALUE.
  DWORD ReadDriverImageName(char* name);
  // Windows 9x: WLAN_OK when a device key of the adapter has the binding,
  // WLAN_FAILED when not.
  DWORD HasEnumBinding(const char* deviceId, const char* binding);
  // Windows 9x: matching device id and the MSTCP bindings text. Out: both (sizes in
  // bytes). WLAN_OK.
  DWORD GetMstcpBindings(char* deviceId, DWORD deviceIdSize, char* bindings, DWORD bindingsSize);
  // Country table: rows loaded by the constructor; lookups over it.
  void LoadCountryTable();
  DWORD FindDomainByCountry(DWORD countryCode, DWORD* domain);
  // Either form of a domain's channel set: flags all 1; 1 (the rest zero) for an
  // unknown domain.
  DWORD GetChannelSet(DWORD domain, _CHANNEL_SET* set);
  DWORD GetChannelSet(DWORD domain, _CHANNEL_SET_REF* set);

  // ---- Identity (set by the library object when it opens the adapter) --------------

  const char* GetDescription() const { return m_szDescription; }
  const char* GetDeviceId() const { return m_szDeviceId; }
  const char* GetDriverKeyPath() const { return m_szDriverKeyPath; }
  const char* GetFriendlyName() const { return m_szFriendlyName; }
  DWORD GetChipKind() const { return m_dwChipKind; }
  DWORD GetOsKind() const { return m_dwOsKind; }
  LONG GetOpenCount() const { return m_nOpenCount; }
  HANDLE GetTransportHandle() const { return m_hTransport; }
  const _ADAPTERINFO& GetAdapterInfo() const { return m_info; }

 protected:
  friend class CWlanLibMain;

  // One OID request on the adapter's transport: fills the request block (bytes done and
  // needed cleared) and returns the transport's code (0 success).
  DWORD Request(DWORD mode, DWORD oid, void* data, DWORD length);
  // A query that counts as done only when the transport succeeded and wrote bytes.
  bool QueryInfo(DWORD oid, void* data, DWORD length, DWORD* bytesDone = nullptr);
  // A set that counts as done when the transport succeeded.
  bool SetInfo(DWORD oid, const void* data, DWORD length);
  // A 32-bit OID word: *out is written only when the query succeeded; WLAN_OK or
  // WLAN_FAILED.
  DWORD QueryWordOid(DWORD oid, DWORD* out);
  // Sets a 32-bit OID word; WLAN_OK or WLAN_FAILED.
  DWORD SetWordOid(DWORD oid, DWORD value);

  _OID_REQUEST m_request;         // the one request block
  CCountryTable m_countryTable;   // 99 rows after construction
  DWORD m_dwOsKind;               // an OS_KIND: it picks the registry and file layouts
  HANDLE m_hTransport;            // bound transport handle, INVALID_HANDLE_VALUE if none
  char m_szDescription[260];      // the list text of the adapter's record
  char m_szDriverImageName[260];  // empty until first needed
  char m_szDeviceId[260];         // connection id (NetCfgInstanceId)
  char m_szDriverKeyPath[260];    // driver key under HKLM
  char m_szFriendlyName[260];
  DWORD m_dwChipKind;             // CHIP_*
  LONG m_nOpenCount;              // references held through the library object
  ULONGLONG m_ullDriverFileTime;  // seconds since 1970
  CString m_strDriverVersion;     // "%d.%d.%d.%d"
  CString m_strDriverDate;        // "%d %b %Y %H:%M:%S", local time
  _ADAPTERINFO m_info;            // the whole record the adapter was opened with
};
