// CRalinkAdapter: the adapter class for Ralink drivers (chip kind 4).
//
// The driver's private OIDs come in pairs: a query OID 0x0D7101xx and its set OID, the
// query OID plus 0x00800000. Its driver-key values share names and helpers with the
// Atheros driver's (CVendorDriverKey).
#pragma once

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/vendors/VendorDriverKey.h"

class CRalinkAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CRalinkAdapter(DWORD osKind);

  // Dbm to percent on the Ralink scale (integer part).
  static DWORD RssiToPercent(LONG dbm);
  bool ProtectKeyText(const char* hex, char* out, size_t outSize) {
    return m_driverKey.ProtectKeyText(hex, out, outSize);
  }
  bool GetCardCfgId(char* text) { return m_driverKey.GetCardCfgId(text); }
  DWORD MirrorNdiParam(const char* name, const char* text) { return m_driverKey.MirrorNdiParam(name, text); }

  DWORD GetRadioState(DWORD* state) override;
  DWORD GetCurrentRateText(char* text, DWORD length) override;
  DWORD GetLinkSpeedText(char* text, DWORD length) override;
  DWORD GetStatistics(_TRAFFIC_STATS* stats) override;
  DWORD GetSignalQuality(WORD* quality, WORD* strength) override;
  DWORD SetRadioState(DWORD on) override;
  DWORD GetConnectionState(DWORD* state, DWORD length) override;
  DWORD GetCountryName(char* text, DWORD size) override;
  DWORD Connect(_PROFILE_HEAD head) override;
  DWORD WriteDriverProfile(_PROFILE_HEAD head) override;
  DWORD WriteDriverWepKeys(_WEP_BLOCK wep) override;
  DWORD WriteDriverAdvanced(_ADVANCED_SEC_BLOCK advanced) override;
  DWORD WriteDriverSecurity(const _TAG_PROPERTY* profile) override;
  DWORD GetKeyLengthHexList(_LABEL_ENTRY** list) override;
  DWORD GetKeyLengthCharList(_LABEL_ENTRY** list) override;
  DWORD QueryOidList(_OID_LIST_ENTRY* head) override;
  DWORD SetOidList(_OID_LIST_ENTRY* head) override;
  DWORD ApplyLeapCredentials() override;

 private:
  DWORD m_lastXmitOk = 0;
  DWORD m_lastRcvOk = 0;
  _LABEL_ENTRY m_keyLengthHex[3];
  _LABEL_ENTRY m_keyLengthChar[3];
  CVendorDriverKey m_driverKey{m_szDriverKeyPath};
};
