// WlanConnect and WlanDisconnect: from a temporary profile or the caller's parameters to the
// driver model's association.
//
// As on Windows, a connect that is well-formed is accepted at once and succeeds or fails
// later: the adapter associates (driver model), and a wrong key shows as the interface
// falling back to "disconnected" with the reason sim::WlanLastConnectReason reports. A
// document the profile reader refuses fails the call itself with ERROR_BAD_PROFILE.
#include <cstring>

#include "platform/base/securezero.h"
#include "platform/base/text.h"
#include "platform/drivers/radio/radio.h"
#include "platform/wlan/wlan_internal.h"
#include "platform/wlan/wlan_profile.h"

using namespace sim;
using namespace sim::wlan;

namespace {

struct AuthRow {
  DOT11_AUTH_ALGORITHM auth;
  DWORD ndisAuth;
  NetSecurity security;  // with a cipher other than WEP/none
};
const AuthRow kAuthRows[] = {
    {DOT11_AUTH_ALGO_80211_OPEN, Ndis802_11AuthModeOpen, NetSecurity::Open},
    {DOT11_AUTH_ALGO_80211_SHARED_KEY, Ndis802_11AuthModeShared, NetSecurity::Wep},
    {DOT11_AUTH_ALGO_WPA, Ndis802_11AuthModeWPA, NetSecurity::Wpa},
    {DOT11_AUTH_ALGO_WPA_PSK, Ndis802_11AuthModeWPAPSK, NetSecurity::WpaPsk},
    {DOT11_AUTH_ALGO_RSNA, Ndis802_11AuthModeWPA2, NetSecurity::Wpa2},
    {DOT11_AUTH_ALGO_RSNA_PSK, Ndis802_11AuthModeWPA2PSK, NetSecurity::Wpa2Psk},
};
struct CipherRow {
  DOT11_CIPHER_ALGORITHM cipher;
  DWORD ndisEncryption;
};
const CipherRow kCipherRows[] = {
    {DOT11_CIPHER_ALGO_NONE, Ndis802_11EncryptionDisabled},
    {DOT11_CIPHER_ALGO_WEP, Ndis802_11Encryption1Enabled},
    {DOT11_CIPHER_ALGO_TKIP, Ndis802_11Encryption2Enabled},
    {DOT11_CIPHER_ALGO_CCMP, Ndis802_11Encryption3Enabled},
};

// Puts the profile's settings into the model's desired state.
void Apply(const WlanProfileSettings& p, AdapterModel& m) {
  m.infrastructure = p.bssType == dot11_BSS_type_independent ? Ndis802_11IBSS : Ndis802_11Infrastructure;
  for (const AuthRow& r : kAuthRows)
    if (r.auth == p.auth) m.authMode = r.ndisAuth;
  for (const CipherRow& r : kCipherRows)
    if (r.cipher == p.cipher) m.encryption = r.ndisEncryption;
  for (ModelWepKey& k : m.wepKeys) k = ModelWepKey();
  ModelSetPassphrase(m, "", 0);
  m.pskStarted = false;
  if (p.hasKey && p.cipher == DOT11_CIPHER_ALGO_WEP) {
    std::string bytes;
    DecodeWepKeyMaterial(p.keyMaterial, &bytes);
    ModelWepKey& k = m.wepKeys[p.keyIndex];
    k.length = DWORD(bytes.size() < sizeof k.material ? bytes.size() : sizeof k.material);
    memcpy(k.material, bytes.data(), k.length);
    SecureWipe(bytes);
    m.wepTxIndex = DWORD(p.keyIndex);
  } else if (p.hasKey) {
    // The service's own supplicant runs the four-way handshake.
    ModelSetPassphrase(m, p.keyMaterial);
    m.pskStarted = true;
  }
  m.desiredSsid = p.ssid;
  m.ssidSet = true;
}

NetSecurity SecurityAsked(const WlanProfileSettings& p) {
  if (p.cipher == DOT11_CIPHER_ALGO_WEP) return NetSecurity::Wep;
  for (const AuthRow& r : kAuthRows)
    if (r.auth == p.auth) return r.security;
  return NetSecurity::Open;
}

// The reason the attempt will end with, judged as the adapter will judge it.
DWORD FailureReason(const std::string& connectionId, const WlanProfileSettings& p, const AdapterModel& asked) {
  bool adhoc = p.bssType == dot11_BSS_type_independent;
  for (const RadioNetwork& net : ModelNetworksInRange(connectionId)) {
    if (net.ssid != p.ssid || net.adhoc != adhoc) continue;
    if (net.security != SecurityAsked(p)) return WLAN_REASON_CODE_NETWORK_NOT_COMPATIBLE;
    std::string why;
    if (ModelNetworkAccepts(net, asked, &why)) return WLAN_REASON_CODE_SUCCESS;
    return NetSecurityIsPsk(net.security)     ? WLAN_REASON_CODE_MSMSEC_PSK_MISMATCH_SUSPECTED
           : NetSecurityIs8021X(net.security) ? WLAN_REASON_CODE_UNKNOWN
                                              : WLAN_REASON_CODE_KEY_MISMATCH;
  }
  // Creating an ad hoc network needs nobody else in the air.
  return adhoc ? WLAN_REASON_CODE_SUCCESS : WLAN_REASON_CODE_NETWORK_NOT_AVAILABLE;
}

std::string SsidOf(const DOT11_SSID* ssid) {
  return std::string(reinterpret_cast<const char*>(ssid->ucSSID), ssid->uSSIDLength);
}

}  // namespace

DWORD WINAPI WlanConnect(HANDLE client, const GUID* guid, const WLAN_CONNECTION_PARAMETERS* params, PVOID reserved) {
  if (reserved || !guid || !params) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  if (params->pDot11Ssid && params->pDot11Ssid->uSSIDLength > DOT11_SSID_MAX_LENGTH) return ERROR_INVALID_PARAMETER;
  if (params->dot11BssType != dot11_BSS_type_infrastructure && params->dot11BssType != dot11_BSS_type_independent)
    return ERROR_INVALID_PARAMETER;
  SimDevice dev;
  if (!FindInterface(guid, &dev)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanConnect", guid)) return injected;

  WlanProfileSettings p;
  ConnectIntent intent;
  intent.mode = params->wlanConnectionMode;
  switch (params->wlanConnectionMode) {
    case wlan_connection_mode_temporary_profile: {
      if (!params->strProfile) return ERROR_INVALID_PARAMETER;
      DWORD reason = ParseWlanProfileXml(params->strProfile, &p);
      SetLastReason(dev.connectionId, reason);
      if (reason != WLAN_REASON_CODE_SUCCESS) return ERROR_BAD_PROFILE;
      // The BSS type and an SSID given beside a profile must agree with it.
      if (p.bssType != params->dot11BssType) return ERROR_INVALID_PARAMETER;
      if (params->pDot11Ssid && SsidOf(params->pDot11Ssid) != p.ssid) return ERROR_INVALID_PARAMETER;
      intent.profileName = AnsiToWide(Utf8ToAnsi(p.name));
      break;
    }
    case wlan_connection_mode_discovery_unsecure:
      if (!params->pDot11Ssid || params->pDot11Ssid->uSSIDLength == 0) return ERROR_INVALID_PARAMETER;
      p.ssid = SsidOf(params->pDot11Ssid);
      p.bssType = params->dot11BssType;
      SetLastReason(dev.connectionId, WLAN_REASON_CODE_SUCCESS);
      break;
    case wlan_connection_mode_profile:
    case wlan_connection_mode_discovery_secure:
      // No profiles are stored on this machine's WLAN service.
      if (!params->strProfile && params->wlanConnectionMode == wlan_connection_mode_profile)
        return ERROR_INVALID_PARAMETER;
      SetLastReason(dev.connectionId, WLAN_REASON_CODE_PROFILE_MISSING);
      return ERROR_NOT_FOUND;
    default: return ERROR_INVALID_PARAMETER;
  }
  intent.ssid = p.ssid;
  intent.auth = p.auth;
  intent.cipher = p.cipher;
  intent.oneX = p.oneX;

  bool known = ModelUpdate(dev.connectionId, [&](AdapterModel& m) {
    if (m.state != AssocState::Disconnected) ModelDisassociate(m, "a new connection was asked for");
    Apply(p, m);
    intent.failureReason = FailureReason(dev.connectionId, p, m);
    ModelBeginAssociation(m);
  });
  if (!known) return ERROR_NOT_FOUND;
  SetIntent(dev.connectionId, intent);
  return ERROR_SUCCESS;
}

DWORD WINAPI WlanDisconnect(HANDLE client, const GUID* guid, PVOID reserved) {
  if (reserved || !guid) return ERROR_INVALID_PARAMETER;
  if (!ClientValid(client)) return ERROR_INVALID_HANDLE;
  SimDevice dev;
  if (!FindInterface(guid, &dev)) return ERROR_NOT_FOUND;
  if (DWORD injected = Injected("WlanDisconnect", guid)) return injected;
  bool known = ModelUpdate(dev.connectionId, [](AdapterModel& m) {
    if (m.state != AssocState::Disconnected) ModelDisassociate(m, "disconnected through the WLAN API");
    m.ssidSet = false;
    m.desiredSsid.clear();
    m.pskStarted = false;
  });
  if (!known) return ERROR_NOT_FOUND;
  ConnectIntent intent;
  if (GetIntent(dev.connectionId, &intent)) {
    intent.failureReason = WLAN_REASON_CODE_SUCCESS;  // ended on purpose, not a failure
    SetIntent(dev.connectionId, intent);
  }
  SetLastReason(dev.connectionId, WLAN_REASON_CODE_SUCCESS);
  return ERROR_SUCCESS;
}
