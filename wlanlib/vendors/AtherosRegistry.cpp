// CAtherosAdapter's values under the driver key, which the driver reads when the device
// starts (the adapter manager restarts it after writing them).
//
// Key material is never stored in the clear: WEP keys, the WPA passphrase and the LEAP
// password go in as Blowfish-protected hex text keyed by the adapter's own "CardCfgId".
// When that id cannot be had or kept, the secret is not written at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/text.h"
#include "platform/os/rpc.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/core/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"

namespace {

const DWORD kCardCfgIdSize = 37;
const DWORD kOidLinkCountry = 0x0D010327;
const DWORD kCountryIsrael = ('I' << 8) | 'L';
const DWORD kCountryUs = ('U' << 8) | 'S';

// A value-to-text map row; the read map is its own table where the two differ.
struct TextRow {
  DWORD value;
  const char* text;
};
template <size_t N>
const char* TextOf(const TextRow (&rows)[N], DWORD value, const char* other) {
  for (const TextRow& r : rows)
    if (r.value == value) return r.text;
  return other;
}
template <size_t N>
DWORD ValueOf(const TextRow (&rows)[N], const char* text, DWORD other) {
  for (const TextRow& r : rows)
    if (strcmp(r.text, text) == 0) return r.value;
  return other;
}

const TextRow kEncryptionAlg[] = {{0, "0"}, {1, "1"}};                      // other "2" / 2
const TextRow kScanTypeWrite[] = {{0, "1"}, {1, "0"}};                      // other "2" / 2
const TextRow kSleepModeWrite[] = {{0, "0"}, {2, "1"}};                     // other "2"
const TextRow kSleepModeRead[] = {{0, "0"}, {2, "1"}};                      // other 1
const TextRow kRate11gWrite[] = {{0, "9"}, {1, "0"}, {2, "1"}, {3, "2"}, {4, "4"},  {5, "5"},
                                 {6, "3"}, {7, "6"}, {8, "7"}, {9, "8"}, {11, "10"}};  // other "11"
const TextRow kRate11gRead[] = {{1, "0"}, {2, "1"}, {3, "2"}, {6, "3"}, {4, "4"},  {5, "5"},
                                {7, "6"}, {8, "7"}, {9, "8"}, {0, "9"}, {11, "10"}};   // other 12
const TextRow kKeyLength[] = {{0, "5"}, {1, "13"}, {2, "16"}};

// Ad hoc frequency in MHz of a channel, and back.
DWORD ChannelMhz(DWORD channel) {
  if (channel == 0) return 0;
  if (channel <= 13) return 2407 + 5 * channel;
  if (channel == 14) return 2484;
  return 5000 + 5 * channel;
}
DWORD MhzChannel(DWORD mhz) {
  if (mhz == 0) return 0;
  if (mhz >= 5001) return (mhz - 5000) / 5;
  if (mhz == 2484) return 14;
  if (mhz > 2484) return 0;
  return mhz < 2412 ? 0 : (mhz - 2412) / 5 + 1;
}

std::string Decimal(DWORD value) {
  char text[16];
  snprintf(text, sizeof(text), "%u", (unsigned)value);
  return text;
}

// Reads a REG_SZ of at most limit bytes into text (terminated); false when missing.
bool ReadText(const CScopedRegKey& key, const char* name, char* text, DWORD limit) {
  memset(text, 0, limit + 1);
  DWORD got = limit;
  if (key.Query(name, text, &got) != ERROR_SUCCESS) return false;
  text[limit] = 0;
  return true;
}

// A missing or empty value reads as its tabled default text.
std::string ReadOr(const CScopedRegKey& key, const char* name, const char* missing, DWORD limit = 260) {
  char text[261];
  if (!ReadText(key, name, text, limit) || !text[0]) return missing;
  return text;
}

// Hex text of a text's own character codes, bounded by its field.
std::string HexOfText(const char* text, size_t field) {
  size_t n = strnlen(text, field);
  std::string out(2 * n + 1, 0);
  HexEncodeUpper((const BYTE*)text, n, &out[0], out.size());
  out.resize(2 * n);
  return out;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverValue(const char* name, const char* text) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  return key.SetString(name, text) == ERROR_SUCCESS ? WLAN_OK : WLAN_NO_VALUE;
}

DWORD CAtherosAdapter::MirrorNdiParam(const char* name, const char* text) {
  CString path = CString(m_szDriverKeyPath) + "\\Ndi\\params\\" + name;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  key.SetString("", text);
  return WLAN_OK;
}

bool CAtherosAdapter::GetCardCfgId(char* text) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS &&
      key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS)
    return false;
  char stored[kCardCfgIdSize + 1];
  if (ReadText(key, "CardCfgId", stored, kCardCfgIdSize) && stored[0]) {
    SafeCopy(text, kCardCfgIdSize, stored);
    return true;
  }
  UUID uuid;
  RPC_CSTR uuidText = nullptr;
  if (UuidCreate(&uuid) == RPC_S_OK && UuidToStringA(&uuid, &uuidText) == RPC_S_OK && uuidText) {
    SafeCopy(stored, sizeof(stored), (const char*)uuidText);
    RpcStringFreeA(&uuidText);
  } else {
    SafeCopy(stored, sizeof(stored), AtherosSettings().fallbackCardCfgId.c_str());
  }
  // An id that is not kept would key secrets nothing can decode later.
  if (key.SetString("CardCfgId", stored) != ERROR_SUCCESS) return false;
  SafeCopy(text, kCardCfgIdSize, stored);
  return true;
}

bool CAtherosAdapter::ProtectKeyText(const char* hex, char* out, size_t outSize) {
  if (!hex || !out || outSize == 0) return false;
  if (!hex[0]) {
    out[0] = 0;
    return true;
  }
  char id[kCardCfgIdSize] = {0};
  if (!GetCardCfgId(id)) return false;
  return EncodeSecretValue(hex, id, out, outSize);
}

bool CAtherosAdapter::WriteWepKeyValues(const _WEP_BLOCK& wep, const CScopedRegKey& key) {
  std::string index = Decimal((DWORD)wep.wWepIndex - 1);
  if (key.SetString("defaultKey", index.c_str()) != ERROR_SUCCESS) return false;
  for (int k = 0; k < 4; ++k) {
    const char* keyText = wep.szWepKey[k];
    size_t n = strnlen(keyText, sizeof(wep.szWepKey[k]));
    std::string hex = wep.wWepkeyMode == 1 ? std::string(keyText, n) : HexOfText(keyText, sizeof(wep.szWepKey[k]));
    // A level outside the table writes the key's own byte length, never a stale text.
    std::string length = TextOf(kKeyLength, wep.wKeyLevel[k], "");
    if (length.empty()) length = Decimal((DWORD)(hex.size() / 2));
    char name[16];
    snprintf(name, sizeof(name), "keyLength%d", k);
    key.SetString(name, length.c_str());
  }
  if (wep.wWepkeyMode <= 1) {
    for (int k = 0; k < 4; ++k) {
      const char* keyText = wep.szWepKey[k];
      std::string hex = wep.wWepkeyMode == 1 ? std::string(keyText, strnlen(keyText, sizeof(wep.szWepKey[k])))
                                             : HexOfText(keyText, sizeof(wep.szWepKey[k]));
      char protectedText[SECRET_STORED_BUFFER];
      char name[16];
      snprintf(name, sizeof(name), "key%d", k);
      if (ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) key.SetString(name, protectedText);
    }
  }
  return true;
}

void CAtherosAdapter::WritePassphraseValues(const char* passphrase, const CScopedRegKey& key) {
  const size_t kField = 72;
  size_t n = strnlen(passphrase, kField);
  bool isHexKey = n == 64;  // a whole key in hex digits, taken as it stands
  std::string hex = isHexKey ? std::string(passphrase, n) : HexOfText(passphrase, kField);
  char protectedText[SECRET_STORED_BUFFER];
  if (!ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) return;
  key.SetString("PassphraseLength", Decimal(isHexKey ? 32 : (DWORD)n).c_str());
  key.SetString("Passphrase", protectedText);
}

void CAtherosAdapter::WriteLeapValues(const char* user, const char* password, const CScopedRegKey& key) {
  const size_t kField = 68;
  size_t userLength = strnlen(user, kField);
  if (userLength == kField) userLength = kField - 1;
  key.SetString("leapUserName", std::string(user, userLength).c_str());
  key.SetString("leapUserNameLength", Decimal((DWORD)userLength).c_str());
  std::string hex = HexOfText(password, kField - 1);
  char protectedText[SECRET_STORED_BUFFER];
  if (!ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) return;
  key.SetString("leapUserPasswd", protectedText);
  key.SetString("leapUserPasswdLength", Decimal((DWORD)(hex.size() / 2)).c_str());
}

// ---- 63-68 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverProfile(_PROFILE_HEAD head) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  if (key.SetText("Profile", head.szProfileName, sizeof(head.szProfileName)) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  key.SetString("ssid3", "");
  key.SetString("ssid2", "");
  if (key.SetText("ssid", head.szESSID, 33) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("bssType", head.wNetworkType == 1 ? "1" : "2") != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("RTSThreshold", Decimal(head.dwRTSThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("FragThreshold", Decimal(head.dwFragThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  for (const char* name : {"wapiEnabled", "leapEnabled", "authType", "EncryptionAlg", "privacyInvoked", "wpaEnabled"})
    key.SetString(name, "0");
  return WLAN_OK;
}

DWORD CAtherosAdapter::WriteDriverWepKeys(_WEP_BLOCK wep) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  key.SetString("privacyInvoked", wep.wWepUse ? "1" : "0");
  if (!WriteWepKeyValues(wep, key)) return WLAN_NO_VALUE;
  key.SetString("wapiEnabled", "0");
  key.SetString("leapEnabled", "0");
  key.SetString("authType", "0");
  key.SetString("EncryptionAlg", "1");
  key.SetString("wpaEnabled", "0");
  return WLAN_OK;
}

DWORD CAtherosAdapter::WriteDriverAdvanced(_ADVANCED_SEC_BLOCK sec) {
  const _ADVANCED_BLOCK& a = sec.Block;
  std::string encryption = TextOf(kEncryptionAlg, a.dwEncryptionType, "2");
  std::string scanType = TextOf(kScanTypeWrite, a.dwScanType, "2");
  std::string tpc = a.dwTxPower <= 3 ? Decimal(a.dwTxPower) : "4";
  std::string sleepMode = TextOf(kSleepModeWrite, a.dwPowerSave, "2");
  std::string preamble = a.dwPreamble == 1 ? "0" : "1";
  {
    CScopedRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
      return WLAN_KEY_NOT_OPENED;
    if (key.SetString("EncryptionAlg", encryption.c_str()) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
    key.SetString("defaultIbssChannel", Decimal(a.dwAdHocChannel).c_str());
    // Israel allows no channel below 5 at 2.4 GHz: "no channel" means channel 6 there.
    DWORD mhz = (a.dwAdHocChannel == 0 && a.dwCountryCode == kCountryIsrael) ? 2437 : ChannelMhz(a.dwAdHocChannel);
    key.SetString("adhocChannel", Decimal(mhz).c_str());
    key.SetString("AdHocBand", Decimal(a.dwAdHocBand).c_str());
    MirrorNdiParam("AdhocBand", Decimal(a.dwAdHocBand).c_str());
    if (SetCountryCode(a.dwCountryCode) == WLAN_OK) {
      char letters[3] = {(char)((a.dwCountryCode >> 8) & 0xFF), (char)(a.dwCountryCode & 0xFF), 0};
      key.SetString("ccode", letters);
    }
    key.SetString("rateCtrlEnable", a.dwRateCtrl == 1 ? "1" : "0");
    if (a.dwRateCtrl != 1) {
      key.SetString("TransmitRate11a", (a.dwTxRate11a >= 1 && a.dwTxRate11a <= 7) ? Decimal(a.dwTxRate11a).c_str() : "0");
      key.SetString("TransmitRate11b", (a.dwTxRate11b >= 1 && a.dwTxRate11b <= 3) ? Decimal(a.dwTxRate11b).c_str() : "0");
      key.SetString("TransmitRate11g", TextOf(kRate11gWrite, a.dwTxRate11g, "11"));
    }
    key.SetString("scanType", scanType.c_str());
    key.SetString("tpc", tpc.c_str());
    key.SetString("NetBand", Decimal(a.dwMacType & 0x201F).c_str());
    key.SetString("sleepMode", sleepMode.c_str());
    key.SetString("shortPreamble", preamble.c_str());
  }
  MirrorNdiParam("EncryptionAlg", encryption.c_str());
  MirrorNdiParam("scanType", scanType.c_str());
  MirrorNdiParam("tpc", tpc.c_str());
  MirrorNdiParam("NetBand", Decimal(a.dwMacType).c_str());
  MirrorNdiParam("SleepMode", sleepMode.c_str());
  MirrorNdiParam("shortPreamble", preamble.c_str());
  return WLAN_OK;
}

DWORD CAtherosAdapter::WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) {
  _ADVANCED_SEC_BLOCK sec;
  sec.Block = advanced;
  sec.dwSecurityUse = 2;
  return WriteDriverAdvanced(sec);
}

DWORD CAtherosAdapter::SetAbolt(const char* text) {
  if (!text) return WLAN_KEY_NOT_OPENED;
  return WriteDriverValue("Abolt", text) == WLAN_OK ? WLAN_OK : WLAN_KEY_NOT_OPENED;
}

DWORD CAtherosAdapter::WriteDriverSecurity(const _TAG_PROPERTY* profile) {
  if (!profile) return WLAN_OK;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  struct Row {
    const char *privacy, *leap, *auth, *alg, *wpa;
  };
  DWORD use = profile->Adv.dwSecurityUse;
  bool leap = use == 5 && profile->Sec.dwAuthFun == AUTHFUN_USERPASS;
  Row row;
  if (use == 0)
    row = {"0", "0", "0", "0", "0"};
  else if (use == 1)
    row = {"1", "0", "0", "1", "0"};
  else if (use == 3 || use == 7)
    row = {"1", "0", "5", "3", "1"};
  else if (leap)
    row = {"1", "1", "0", "1", "0"};
  else
    return WLAN_OK;  // nothing the driver can take
  key.SetString("privacyInvoked", row.privacy);
  key.SetString("leapEnabled", row.leap);
  key.SetString("authType", row.auth);
  key.SetString("EncryptionAlg", row.alg);
  key.SetString("wpaEnabled", row.wpa);
  if (use == 3 || use == 7) key.SetString("defaultKey", "4");
  key.SetString("wapiEnabled", "0");
  if (use == 1) WriteWepKeyValues(profile->Wep, key);
  if (use == 3 || use == 7) WritePassphraseValues(profile->Sec.szWpaPassphrase, key);
  if (leap) WriteLeapValues(profile->Sec.Cred.UserPass.szUserName, profile->Sec.Cred.UserPass.szPassword, key);
  return WLAN_OK;
}

// ---- 72-79 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverLeapCredentials(_LEAP_BLOCK leap) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  key.SetString("leapEnabled", leap.dwEnabled == 1 ? "1" : "0");
  if (leap.dwEnabled == 1) WriteLeapValues(leap.szUserName, leap.szPassword, key);
  return WLAN_OK;
}

DWORD CAtherosAdapter::ReadDriverLeapCredentials(_LEAP_BLOCK* leap) {
  if (!leap) return WLAN_VALUE_NOT_FOUND;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char text[261];
  if (!ReadText(key, "leapEnabled", text, 32)) return WLAN_VALUE_NOT_FOUND;
  leap->dwEnabled = strcmp(text, "0") == 0 ? 0 : 1;
  memset(leap->szUserName, 0, sizeof(leap->szUserName));
  if (ReadText(key, "leapUserName", text, sizeof(leap->szUserName)))
    SafeCopy(leap->szUserName, sizeof(leap->szUserName), text);
  memset(leap->szPassword, 0, sizeof(leap->szPassword));
  if (ReadText(key, "leapUserPasswd", text, 260) && text[0]) {
    char id[kCardCfgIdSize] = {0};
    BYTE plain[SECRET_STORED_BUFFER] = {0};
    if (GetCardCfgId(id) && DecodeStoredSecret(text, sizeof(text), id, plain, sizeof(plain)) > 0)
      SafeCopy(leap->szPassword, sizeof(leap->szPassword), (const char*)plain);
    memset(plain, 0, sizeof(plain));
  }
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetDefaultSsid(char* buffer, DWORD* length) {
  if (!buffer || !length) return WLAN_VALUE_NOT_FOUND;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.Query("DefaultSSID", buffer, length) == ERROR_SUCCESS ? WLAN_OK : WLAN_VALUE_NOT_FOUND;
}

DWORD CAtherosAdapter::ReadDriverAdvanced(_ADVANCED_BLOCK* a) {
  if (!a) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;
  auto number = [](const std::string& text) { return (DWORD)strtoul(text.c_str(), nullptr, 10); };

  std::string sleep = ReadOr(key, "sleepMode", "0", 4);
  a->dwPowerSave = ValueOf(kSleepModeRead, sleep.c_str(), 1);
  a->dwEncryptionType = ValueOf(kEncryptionAlg, ReadOr(key, "EncryptionAlg", "0").c_str(), 2);
  a->dwAdHocBand = number(ReadOr(key, "AdHocBand", "0"));
  a->dwAdHocChannel = MhzChannel(number(ReadOr(key, "adhocChannel", "0")));

  DWORD country = 0;
  if (!QueryInfo(kOidLinkCountry, &country, sizeof(country)) || country == 0) {
    std::string ccode = ReadOr(key, "ccode", "");
    country = ccode.size() >= 2 ? (((DWORD)(BYTE)ccode[0] << 8) | (BYTE)ccode[1]) : kCountryUs;
  }
  a->dwCountryCode = country;

  a->dwRateCtrl = ReadOr(key, "rateCtrlEnable", "1") == "1" ? 1 : 0;
  DWORD r11a = number(ReadOr(key, "TransmitRate11a", "7"));
  a->dwTxRate11a = r11a <= 6 ? r11a : 7;
  DWORD r11b = number(ReadOr(key, "TransmitRate11b", "3"));
  a->dwTxRate11b = r11b <= 2 ? r11b : 3;
  a->dwTxRate11g = ValueOf(kRate11gRead, ReadOr(key, "TransmitRate11g", "11").c_str(), 12);
  a->dwScanType = ValueOf(kScanTypeWrite, ReadOr(key, "scanType", "1").c_str(), 2);
  DWORD tpc = number(ReadOr(key, "tpc", "0"));
  a->dwTxPower = tpc <= 4 ? tpc : 0;
  a->dwMacType = number(ReadOr(key, "NetBand", "0")) & 0xFFFF;
  a->dwAuthenticationType = 2;
  char preamble[261];
  a->dwPreamble = (ReadText(key, "shortPreamble", preamble, 260) && number(preamble) != 1) ? 1 : 0;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetAbolt(char* buffer, DWORD* length) {
  if (!buffer || !length || *length == 0) return WLAN_KEY_NOT_OPENED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  DWORD size = *length;
  if (key.Query("Abolt", buffer, &size) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  buffer[*length - 1] = 0;
  return WLAN_OK;
}

// ---- 91-95 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::GetDynamicConfig(DWORD* value) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char text[65];
  if (!value || !ReadText(key, "DynamicConfig", text, 64)) return WLAN_NO_VALUE;
  *value = (DWORD)strtoul(text, nullptr, 10);
  return WLAN_OK;
}

DWORD CAtherosAdapter::SetAntennaSwitch(DWORD value) {
  return WriteDriverValue("antennaSwitch", value == 0 ? "0" : value == 1 ? "1" : "2");
}

DWORD CAtherosAdapter::WriteDriverPassphrase(const char* passphrase) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  key.SetString("authType", "5");
  key.SetString("EncryptionAlg", "3");
  key.SetString("defaultKey", "4");
  key.SetString("privacyInvoked", "1");
  key.SetString("wpaEnabled", passphrase ? "1" : "0");
  if (passphrase) WritePassphraseValues(passphrase, key);
  return WLAN_OK;
}
