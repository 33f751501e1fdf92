// Reading a WLANProfile XML document (profile schema version 1) as the WLAN service would.
//
// A temporary profile handed to WlanConnect is checked here before anything reaches the
// driver: a document that is not well-formed or not in the profile namespace, a missing
// element, an unknown value, or a key that cannot be right for its kind (WEP 5/13
// characters or 10/26 hex digits, a passphrase of 8 to 63 printable characters, a
// 64-digit hex key) fails with the reason code Windows gives. The key material is a
// secret: nothing here prints it.
#pragma once
#include <string>

#include "platform/base/securezero.h"
#include "platform/base/wintypes.h"
#include "platform/wlan/wlanapi.h"

namespace sim {

#define WLAN_PROFILE_NAMESPACE_V1 "http://www.microsoft.com/networking/WLAN/profile/v1"

struct WlanProfileSettings {
  std::string name;  // UTF-8
  std::string ssid;  // the SSID bytes as sent over the air (1 to 32)
  DOT11_BSS_TYPE bssType = dot11_BSS_type_infrastructure;
  bool nonBroadcast = false;
  bool manual = false;  // connectionMode "manual"
  DOT11_AUTH_ALGORITHM auth = DOT11_AUTH_ALGO_80211_OPEN;
  DOT11_CIPHER_ALGORITHM cipher = DOT11_CIPHER_ALGO_NONE;
  bool oneX = false;
  bool hasKey = false;           // a sharedKey the security kind uses
  bool keyIsNetworkKey = false;  // keyType "networkKey" (WEP key or 64-digit PSK)
  std::string keyMaterial;       // as written in the document (secret)
  int keyIndex = 0;              // WEP key slot, 0 to 3
  ~WlanProfileSettings() { SecureWipe(keyMaterial); }
};

// Parses and validates a document. Returns WLAN_REASON_CODE_SUCCESS and fills *out, or the
// reason the document is refused (*out is then unspecified).
DWORD ParseWlanProfileXml(const std::string& utf8, WlanProfileSettings* out);
DWORD ParseWlanProfileXml(const WCHAR* xml, WlanProfileSettings* out);

// The key bytes a WEP key text stands for: 5 or 13 characters as they are, 10 or 26 hex
// digits decoded. False for any other text.
bool DecodeWepKeyMaterial(const std::string& text, std::string* keyBytes);

}  // namespace sim
