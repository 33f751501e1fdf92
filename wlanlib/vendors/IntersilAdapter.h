// CIntersilAdapter: the adapter class for Intersil drivers (chip kind 1).
//
// Overrides, in the base header's order, the CAdapter operations that Intersil's private
// OIDs (0xFF01xxxx-0xFF03xxxx) and driver registry values need; everything else is
// CAdapter's. Two settings, the radio switch and the country, travel in query requests.
#pragma once

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/KeyCodecs.h"

// The two fixed texts under which the driver's "DefaultKeys" copy is scrambled a second
// time. The driver format needs some pair; these are the system's own, and stored values
// depend on them, so they stay as they are.
struct INTERSIL_SETTINGS {
  BYTE defaultKeysKey[LEGACY_KEY_BYTES] = {'w', 'd', '-', 'i', 'k', '2'};
  BYTE defaultKeysIv[LEGACY_IV_BYTES] = {'w', 'd', '-', 'i', 'n', 't', 'e', 'r', 's', 'i', 'l', '2'};
};
INTERSIL_SETTINGS& IntersilSettings();

class CIntersilAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CIntersilAdapter(DWORD osKind);

  // Channel to frequency in kHz, and the driver-key frequency back to a channel.
  static DWORD ChannelKhz(DWORD channel);
  static DWORD KhzChannel(DWORD khz);

  DWORD GetRadioState(DWORD* state) override;
  DWORD GetBssid(BYTE* bssid) override;
  DWORD SetChannel(DWORD channel) override;
  DWORD GetLinkSpeed(DWORD* speed) override;
  DWORD GetCurrentRateText(char* text, DWORD length) override;
  DWORD SetTxRate(DWORD rateIndex) override;
  DWORD GetLinkSpeedText(char* text, DWORD length) override;
  DWORD SetPowerMode(DWORD mode) override;
  DWORD GetPowerSaveList(_LABEL_ENTRY** list) override;
  DWORD GetTrafficDeltas(DWORD* deltaA, DWORD* deltaB) override;
  DWORD GetSignalQuality(WORD* quality, WORD* strength) override;
  DWORD SetRadioState(DWORD on) override;
  DWORD GetConnectionState(DWORD* state, DWORD length) override;
  DWORD GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set) override;
  DWORD GetWirelessMode(DWORD* mode) override;
  DWORD RestartRadio() override;
  DWORD GetFirmwareVersion(char* text, DWORD length) override;
  DWORD GetAllowedChannels(_ALLOWED_CHANNELS* channels) override;
  DWORD GetCountryName(char* text, DWORD size) override;
  DWORD SetCountryCode(DWORD code) override;
  DWORD GetCountryTable(CCountryTable** table) override;
  DWORD ApplyWepSettings(_WEP_BLOCK wep) override;
  DWORD Connect(_PROFILE_HEAD head) override;
  DWORD ApplyAdvancedSettings(_ADVANCED_BLOCK advanced) override;
  DWORD WriteDriverProfile(_PROFILE_HEAD head) override;
  DWORD WriteDriverWepKeys(_WEP_BLOCK wep) override;
  DWORD WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) override;
  DWORD WriteDriverLeapCredentials(_LEAP_BLOCK leap) override;
  DWORD ReadDriverLeapCredentials(_LEAP_BLOCK* leap) override;
  DWORD GetDefaultSsid(char* buffer, DWORD* length) override;
  DWORD ReadDriverAdvanced(_ADVANCED_BLOCK* advanced) override;
  DWORD GetSupportedBands(DWORD* bands) override;
  DWORD GetPreambleList(_LABEL_ENTRY** list) override;
  DWORD GetTxPowerList(_LABEL_ENTRY** list) override;
  DWORD GetKeyLengthHexList(_LABEL_ENTRY** list) override;
  DWORD GetKeyLengthCharList(_LABEL_ENTRY** list) override;
  DWORD ApplyProfile(const _TAG_PROPERTY* profile) override;

 private:
  _LABEL_ENTRY m_powerSaveList[6];
  _LABEL_ENTRY m_keyLengthHex[3];
  _LABEL_ENTRY m_keyLengthChar[3];
  BYTE m_macAndSeed[18] = {0};  // MAC address, then the driver's 12-byte key seed
  // Traffic sums as last read by GetTrafficDeltas; per adapter, so adapters do not mix.
  DWORD m_prevSumA = 0;
  DWORD m_prevSumB = 0;
};
