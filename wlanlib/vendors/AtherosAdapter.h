// CAtherosAdapter: the adapter class for Atheros drivers (chip kind 3).
//
// Overrides, in the base header's order, the CAdapter operations the Atheros driver needs:
// its private OIDs (AtherosAdapter.cpp), the values it reads from its driver key
// (AtherosRegistry.cpp), and its label lists and regulatory domain names
// (AtherosLabels.cpp).
#pragma once

#include <string>

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/vendors/VendorDriverKey.h"

class CAtherosAdapter : public CAdapter {
 public:
  explicit CAtherosAdapter(DWORD osKind);

  // Dbm to percent on the Atheros signal scale.
  static DWORD SignalPercent(LONG dbm);
  // Protects hex text under the adapter's "CardCfgId" (Blowfish, upper-case hex). false,
  // with out untouched, when no id can be had or the text does not fit.
  bool ProtectKeyText(const char* hex, char* out, size_t outSize);
  // The driver key's "CardCfgId" (37 bytes), made and stored when missing. false when the
  // key does not open, or a new id could not be stored.
  bool GetCardCfgId(char* text);
  // The default of the driver key's "\Ndi\params\<name>" subkey, written only when that
  // subkey exists. 14 when it does not open, else 0.
  DWORD MirrorNdiParam(const char* name, const char* text);
  bool IsOldDriver() const { return m_oldDriver != 0; }

  DWORD GetRadioState(DWORD* state) override;
  DWORD GetSsid(char* buffer, DWORD length) override;
  DWORD GetBssid(BYTE* bssid) override;
  DWORD GetFrequency(DWORD* mhz) override;
  DWORD GetChannel(BYTE* channel) override;
  DWORD GetLinkSpeed(DWORD* speed) override;
  DWORD GetCurrentRateText(char* text, DWORD length) override;
  DWORD GetRateList11a(_LABEL_ENTRY** list) override;
  DWORD GetRateList11b(_LABEL_ENTRY** list) override;
  DWORD GetRateList11g(_LABEL_ENTRY** list) override;
  DWORD GetLinkSpeedText(char* text, DWORD length) override;
  DWORD GetEncryptionStatus(DWORD* status) override;
  DWORD GetPowerSaveList(_LABEL_ENTRY** list) override;
  DWORD GetRssi(LONG* rssi) override;
  DWORD GetStatistics(_TRAFFIC_STATS* stats) override;
  DWORD GetTrafficDeltas(DWORD* deltaA, DWORD* deltaB) override;
  DWORD GetSignalQuality(WORD* quality, WORD* strength) override;
  DWORD SetRadioState(DWORD on) override;
  DWORD StartBssidListScan() override;
  DWORD QueryVendorInfo(void* buffer, DWORD size, DWORD* count) override;
  DWORD GetConnectionState(DWORD* state, DWORD length) override;
  DWORD GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set) override;
  DWORD QueryVendorTable(void* buffer, DWORD size) override;
  DWORD GetWirelessMode(DWORD* mode) override;
  DWORD RestartRadio() override;
  DWORD GetRegulatoryDomain(DWORD* domain) override;
  DWORD GetCountryName(char* text, DWORD size) override;
  DWORD SetCountryCode(DWORD code) override;
  DWORD WriteDriverProfile(_PROFILE_HEAD head) override;
  DWORD WriteDriverWepKeys(_WEP_BLOCK wep) override;
  DWORD WriteDriverAdvanced(_ADVANCED_SEC_BLOCK advanced) override;
  DWORD WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) override;
  DWORD SetAbolt(const char* text) override;
  DWORD WriteDriverSecurity(const _TAG_PROPERTY* profile) override;
  DWORD WriteDriverLeapCredentials(_LEAP_BLOCK leap) override;
  DWORD ReadDriverLeapCredentials(_LEAP_BLOCK* leap) override;
  DWORD GetDefaultSsid(char* buffer, DWORD* length) override;
  DWORD ReadDriverAdvanced(_ADVANCED_BLOCK* advanced) override;
  DWORD GetAbolt(char* buffer, DWORD* length) override;
  DWORD GetSupportedBands(DWORD* bands) override;
  DWORD GetPreambleList(_LABEL_ENTRY** list) override;
  DWORD GetTxPowerList(_LABEL_ENTRY** list) override;
  DWORD GetKeyLengthHexList(_LABEL_ENTRY** list) override;
  DWORD GetKeyLengthCharList(_LABEL_ENTRY** list) override;
  DWORD RunVendorCommand() override;
  DWORD GetProfileOptions(_TAG_PROPERTY profile, DWORD* options15) override;
  DWORD SetVendorData(const void* data, DWORD length) override;
  DWORD ApplyProfile(const _TAG_PROPERTY* profile) override;
  DWORD GetDynamicConfig(DWORD* value) override;
  DWORD SetAntennaSwitch(DWORD value) override;
  DWORD SampleAverageRssi(DWORD unused, LONG threshold, LONG count, DWORD* above, LONG* average) override;
  DWORD GetLinkStatus(_LINK_STATUS* status) override;
  DWORD WriteDriverPassphrase(const char* passphrase) override;
  DWORD QueryOidList(_OID_LIST_ENTRY* head) override;
  DWORD SetOidList(_OID_LIST_ENTRY* head) override;

 protected:
  // Label lists, built once by the constructor (AtherosLabels.cpp).
  void BuildLabelLists();
  // The regulatory domain's name, or "" for a code without one.
  static const char* DomainName(DWORD code);
  // The 288-byte status record of the driver.
  bool QueryStatusRecord(BYTE* record);
  // Registry helpers shared by the writers.
  DWORD WriteDriverValue(const char* name, const char* text);

  _LABEL_ENTRY m_powerSaveList[4];
  _LABEL_ENTRY m_rates11a[9];
  _LABEL_ENTRY m_rates11b[5];
  _LABEL_ENTRY m_rates11g[13];
  _LABEL_ENTRY m_preambleList[3];
  _LABEL_ENTRY m_txPowerList[6];
  _LABEL_ENTRY m_keyLengthHex[4];
  _LABEL_ENTRY m_keyLengthChar[4];
  DWORD m_prevCounterA = 0;
  DWORD m_prevCounterB = 0;
  DWORD m_oldDriver = 0;
  CVendorDriverKey m_driverKey{m_szDriverKeyPath};
};
