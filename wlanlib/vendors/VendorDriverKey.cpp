// CVendorDriverKey (see VendorDriverKey.h).
#include "wlanlib/vendors/VendorDriverKey.h"

#include <cstdio>
#include <cstring>

#include "platform/base/text.h"
#include "platform/os/rpc.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// 37 bytes: a 36-character UUID string and its terminator; GetCardCfgId reads and copies ids at
// this bound.
const DWORD kCardCfgIdSize = 37;
// Country codes pack two letters, the first in the high byte, as ('I'<<8)|'L'; WriteAdvanced
// unpacks "ccode" the same way.
const DWORD kCountryIsrael = ('I' << 8) | 'L';

// A value-to-text map row; the read map is its own table where the two differ.
struct TextRow {
  DWORD value;
  const char* text;
};
// Linear search where the first matching row wins; any value with no row gets `other`, which is
// how each table's catch-all text is supplied.
template <size_t N>
const char* TextOf(const TextRow (&rows)[N], DWORD value, const char* other) {
  for (const TextRow& r : rows)
    if (r.value == value) return r.text;
  return other;
}

// Write maps: encryption 0 and 1 pass through, scan type 0 and 1 swap, sleep mode 2 writes "1"
// while 1 falls to "2", 11g rate 10 has no row and writes "11", and key levels 0 to 2 give byte
// lengths 5, 13 and 16.
const TextRow kEncryptionAlg[] = {{0, "0"}, {1, "1"}};   // other "2" / 2
const TextRow kScanTypeWrite[] = {{0, "1"}, {1, "0"}};   // other "2" / 2
const TextRow kSleepModeWrite[] = {{0, "0"}, {2, "1"}};  // other "2"
const TextRow kRate11gWrite[] = {{0, "9"}, {1, "0"}, {2, "1"}, {3, "2"}, {4, "4"},  {5, "5"},
                                 {6, "3"}, {7, "6"}, {8, "7"}, {9, "8"}, {11, "10"}};  // other "11"
const TextRow kKeyLength[] = {{0, "5"}, {1, "13"}, {2, "16"}};

// Ad hoc frequency in MHz of a channel, and back.
DWORD ChannelMhz(DWORD channel) {
  if (channel == 0) return 0;
  if (channel <= 13) return 2407 + 5 * channel;
  if (channel == 14) return 2484;
  return 5000 + 5 * channel;
}
// Inverse over the same ranges: 2422 gives 3, 2437 gives 6, 5180 gives 36. Anything below 2412 or
// from 2485 to 5000 gives 0, and a frequency off the 5 MHz grid rounds down.
DWORD MhzChannel(DWORD mhz) {
  if (mhz == 0) return 0;
  if (mhz >= 5001) return (mhz - 5000) / 5;
  if (mhz == 2484) return 14;
  if (mhz > 2484) return 0;
  return mhz < 2412 ? 0 : (mhz - 2412) / 5 + 1;
}

// 16 bytes hold the up to 10 digits of any 32-bit value.
std::string Decimal(DWORD value) {
  char text[16];
  snprintf(text, sizeof(text), "%u", (unsigned)value);
  return text;
}

// Hex text of a text's own character codes, bounded by its field.
std::string HexOfText(const char* text, size_t field) {
  size_t n = strnlen(text, field);
  // Sized for 2n digits plus the encoder's terminator, then trimmed: four characters give eight
  // hex digits in a buffer of nine.
  std::string out(2 * n + 1, 0);
  HexEncodeUpper((const BYTE*)text, n, &out[0], out.size());
  out.resize(2 * n);
  return out;
}

// Removes values a failed write leaves behind: a secret that could not be protected must
// not leave the previous one in place under a write that reports success.
void DeleteStale(const CScopedRegKey& key, std::initializer_list<const char*> names) {
  // The delete result is ignored, so a value that was never there is no error.
  for (const char* name : names) RegDeleteValueA(key.Get(), name);
}

}  // namespace

// Function-local static: built on first use and shared by every key object.
VENDOR_KEY_SETTINGS& VendorKeySettings() {
  static VENDOR_KEY_SETTINGS settings;
  return settings;
}

DWORD CVendorDriverKey::WriteValue(const char* name, const char* text) const {
  // Opens on each call because m_path is read at every call, never cached.
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.SetString(name, text) == ERROR_SUCCESS ? WLAN_OK : WLAN_NO_VALUE;
}

DWORD CVendorDriverKey::MirrorNdiParam(const char* name, const char* text) const {
  CString path = CString(m_path) + "\\Ndi\\params\\" + name;
  CScopedRegKey key;
  // Writes the default (empty-name) value of the param subkey named by `name`; the result is
  // WLAN_OK once it opens, whatever SetString returns.
  if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  key.SetString("", text);
  return WLAN_OK;
}

bool CVendorDriverKey::GetCardCfgId(char* text) const {
  CScopedRegKey key;
  // Falls back to read-only so an existing id can still be read; with only read access a missing
  // id cannot be stored and the call returns false.
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS &&
      key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ) != ERROR_SUCCESS)
    return false;
  char stored[kCardCfgIdSize + 1];
  // An empty stored value counts as missing, so a new id replaces it.
  if (key.QueryText("CardCfgId", stored, kCardCfgIdSize) && stored[0]) {
    SafeCopy(text, kCardCfgIdSize, stored);
    return true;
  }
  UUID uuid;
  RPC_CSTR uuidText = nullptr;
  // The RPC string is freed only when it was produced; otherwise the configured fallback id is
  // used.
  if (UuidCreate(&uuid) == RPC_S_OK && UuidToStringA(&uuid, &uuidText) == RPC_S_OK && uuidText) {
    SafeCopy(stored, sizeof(stored), (const char*)uuidText);
    RpcStringFreeA(&uuidText);
  } else {
    SafeCopy(stored, sizeof(stored), VendorKeySettings().fallbackCardCfgId.c_str());
  }
  // An id that is not kept would key secrets nothing can decode later.
  if (key.SetString("CardCfgId", stored) != ERROR_SUCCESS) return false;
  SafeCopy(text, kCardCfgIdSize, stored);
  return true;
}

bool CVendorDriverKey::ProtectKeyText(const char* hex, char* out, size_t outSize) const {
  if (!hex || !out || outSize == 0) return false;
  // An empty key protects to an empty value without needing a CardCfgId.
  if (!hex[0]) {
    out[0] = 0;
    return true;
  }
  char id[kCardCfgIdSize] = {0};
  if (!GetCardCfgId(id)) return false;
  return EncodeSecretValue(hex, id, out, outSize);
}

bool CVendorDriverKey::WriteWepKeyValues(const _WEP_BLOCK& wep, const CScopedRegKey& key) const {
  // Signed: an index of 0 is "-1", as the driver reads it.
  char index[16];
  // wWepIndex 1 writes "0"; 0 writes "-1" because of the signed cast.
  snprintf(index, sizeof(index), "%d", (int)wep.wWepIndex - 1);
  if (key.SetString("defaultKey", index) != ERROR_SUCCESS) return false;
  for (int k = 0; k < 4; ++k) {
    const char* keyText = wep.szWepKey[k];
    size_t n = strnlen(keyText, sizeof(wep.szWepKey[k]));
    // Mode 1 keys are already hex digits; other modes hex-encode the key's characters, so five
    // characters give 10 digits and a byte length of 5 when the level is outside the table.
    std::string hex = wep.wWepkeyMode == 1 ? std::string(keyText, n) : HexOfText(keyText, sizeof(wep.szWepKey[k]));
    // A level outside the table writes the key's own byte length, never a stale text.
    std::string length = TextOf(kKeyLength, wep.wKeyLevel[k], "");
    if (length.empty()) length = Decimal((DWORD)(hex.size() / 2));
    char name[16];
    snprintf(name, sizeof(name), "keyLength%d", k);
    key.SetString(name, length.c_str());
  }
  // Key values are protected only in modes 0 and 1; higher modes write the index and lengths only.
  // The result is true whatever the per-key writes return.
  if (wep.wWepkeyMode <= 1) {
    for (int k = 0; k < 4; ++k) {
      const char* keyText = wep.szWepKey[k];
      std::string hex = wep.wWepkeyMode == 1 ? std::string(keyText, strnlen(keyText, sizeof(wep.szWepKey[k])))
                                             : HexOfText(keyText, sizeof(wep.szWepKey[k]));
      char protectedText[SECRET_STORED_BUFFER];
      char name[16];
      snprintf(name, sizeof(name), "key%d", k);
      if (ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText)))
        key.SetString(name, protectedText);
      else
        DeleteStale(key, {name});  // a hex key with a non-hex digit, or no "CardCfgId"
    }
  }
  return true;
}

void CVendorDriverKey::WritePassphraseValues(const char* passphrase, const CScopedRegKey& key) const {
  const size_t kField = 72;
  size_t n = strnlen(passphrase, kField);
  bool isHexKey = n == 64;  // a whole key in hex digits, taken as it stands
  std::string hex = isHexKey ? std::string(passphrase, n) : HexOfText(passphrase, kField);
  char protectedText[SECRET_STORED_BUFFER];
  if (!ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) {
    DeleteStale(key, {"PassphraseLength", "Passphrase"});
    return;
  }
  // PassphraseLength is in bytes: 32 for a 64-digit key, else the character count (a 12-character
  // phrase writes "12"). Both values are written only after protection succeeds.
  key.SetString("PassphraseLength", Decimal(isHexKey ? 32 : (DWORD)n).c_str());
  key.SetString("Passphrase", protectedText);
}

void CVendorDriverKey::WriteLeapValues(const char* user, const char* password, const CScopedRegKey& key) const {
  const size_t kField = 68;
  size_t userLength = strnlen(user, kField);
  // A full 68-byte field keeps 67 characters, leaving room for a terminator; the password is
  // bounded at the same 67.
  if (userLength == kField) userLength = kField - 1;
  key.SetString("leapUserName", std::string(user, userLength).c_str());
  key.SetString("leapUserNameLength", Decimal((DWORD)userLength).c_str());
  std::string hex = HexOfText(password, kField - 1);
  char protectedText[SECRET_STORED_BUFFER];
  if (!ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) {
    DeleteStale(key, {"leapUserPasswd", "leapUserPasswdLength"});
    return;
  }
  key.SetString("leapUserPasswd", protectedText);
  // The length is the password's byte count: 22 hex digits write "11".
  key.SetString("leapUserPasswdLength", Decimal((DWORD)(hex.size() / 2)).c_str());
}

DWORD CVendorDriverKey::WriteWepKeys(const _WEP_BLOCK& wep) const {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  // privacyInvoked is written before the index, so when defaultKey fails it stays written while
  // the call returns WLAN_NO_VALUE.
  key.SetString("privacyInvoked", wep.wWepUse ? "1" : "0");
  if (!WriteWepKeyValues(wep, key)) return WLAN_NO_VALUE;
  // The other modes are then switched off so the key reads as static WEP: no WAPI, LEAP or WPA,
  // auth 0, EncryptionAlg "1".
  key.SetString("wapiEnabled", "0");
  key.SetString("leapEnabled", "0");
  key.SetString("authType", "0");
  key.SetString("EncryptionAlg", "1");
  key.SetString("wpaEnabled", "0");
  return WLAN_OK;
}

DWORD CVendorDriverKey::WriteAdvanced(const _ADVANCED_BLOCK& a, const ADVANCED_DIALECT& dialect,
                                      const std::function<bool(DWORD)>& setCountry) const {
  // Texts are computed first so the driver key and the Ndi mirrors get the same strings; tpc keeps
  // 0 to 3 and writes "4" above, and preamble 1 writes "0", anything else "1".
  std::string encryption = TextOf(kEncryptionAlg, a.dwEncryptionType, "2");
  std::string scanType = TextOf(kScanTypeWrite, a.dwScanType, "2");
  std::string tpc = a.dwTxPower <= 3 ? Decimal(a.dwTxPower) : "4";
  std::string sleepMode = TextOf(kSleepModeWrite, a.dwPowerSave, "2");
  std::string preamble = a.dwPreamble == 1 ? "0" : "1";
  {
    CScopedRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
    // Only this write's failure ends the call; the results of later writes are ignored.
    if (key.SetString("EncryptionAlg", encryption.c_str()) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
    if (dialect.writesIbssChannel) key.SetString("defaultIbssChannel", Decimal(a.dwAdHocChannel).c_str());
    // Israel allows no channel below 5 at 2.4 GHz: "no channel" means channel 6 there.
    DWORD mhz = (a.dwAdHocChannel == 0 && a.dwCountryCode == kCountryIsrael) ? 2437 : ChannelMhz(a.dwAdHocChannel);
    key.SetString("adhocChannel", Decimal(mhz).c_str());
    key.SetString("AdHocBand", Decimal(a.dwAdHocBand).c_str());
    MirrorNdiParam("AdhocBand", Decimal(a.dwAdHocBand).c_str());
    // The country goes to the driver first; "ccode" is written only on success, unpacked so that
    // ('J'<<8)|'P' gives "JP".
    if (setCountry && setCountry(a.dwCountryCode)) {
      char letters[3] = {(char)((a.dwCountryCode >> 8) & 0xFF), (char)(a.dwCountryCode & 0xFF), 0};
      key.SetString("ccode", letters);
    }
    key.SetString("rateCtrlEnable", a.dwRateCtrl == 1 ? "1" : "0");
    // Fixed rates are written only with rate control off: 11a 1 to 7 and 11b 1 to 3 pass,
    // out-of-range values write "0", and 11g goes through its map.
    if (a.dwRateCtrl != 1) {
      key.SetString("TransmitRate11a",
                    (a.dwTxRate11a >= 1 && a.dwTxRate11a <= 7) ? Decimal(a.dwTxRate11a).c_str() : "0");
      key.SetString("TransmitRate11b",
                    (a.dwTxRate11b >= 1 && a.dwTxRate11b <= 3) ? Decimal(a.dwTxRate11b).c_str() : "0");
      key.SetString("TransmitRate11g", TextOf(kRate11gWrite, a.dwTxRate11g, "11"));
    }
    key.SetString("scanType", scanType.c_str());
    key.SetString("tpc", tpc.c_str());
    // 0xF00F masked gives 8207 and unmasked 61455; the Ndi mirror below always gets the whole
    // MacType.
    key.SetString("NetBand", Decimal(dialect.masksNetBand ? a.dwMacType & 0x201F : a.dwMacType).c_str());
    key.SetString("sleepMode", sleepMode.c_str());
    key.SetString("shortPreamble", preamble.c_str());
  }
  // The block has closed the driver key before these mirrors open their own subkeys.
  MirrorNdiParam("EncryptionAlg", encryption.c_str());
  MirrorNdiParam("scanType", scanType.c_str());
  MirrorNdiParam("tpc", tpc.c_str());
  MirrorNdiParam("NetBand", Decimal(a.dwMacType).c_str());
  MirrorNdiParam("SleepMode", sleepMode.c_str());
  MirrorNdiParam("shortPreamble", preamble.c_str());
  return WLAN_OK;
}

DWORD CVendorDriverKey::WriteSecurity(const _TAG_PROPERTY& p) const {
  const _TAG_PROPERTY* profile = &p;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  struct Row {
    const char *privacy, *leap, *auth, *alg, *wpa;
  };
  // Rows are privacy, leap, auth, algorithm and wpa. Use 5 counts as LEAP only with
  // user-and-password auth; any other unlisted use returns WLAN_OK after opening the key, without
  // writing.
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
  // Secrets follow the flags; a secret that cannot be protected is deleted, and the call still
  // returns WLAN_OK.
  if (use == 1) WriteWepKeyValues(profile->Wep, key);
  if (use == 3 || use == 7) WritePassphraseValues(profile->Sec.szWpaPassphrase, key);
  if (leap) WriteLeapValues(profile->Sec.Cred.UserPass.szUserName, profile->Sec.Cred.UserPass.szPassword, key);
  return WLAN_OK;
}

DWORD CVendorDriverKey::WritePassphrase(const char* passphrase) const {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  key.SetString("authType", "5");
  key.SetString("EncryptionAlg", "3");
  key.SetString("defaultKey", "4");
  key.SetString("privacyInvoked", "1");
  // A null passphrase still sets auth, algorithm, index and privacy, writes wpaEnabled "0" and
  // leaves any stored passphrase values as they are.
  key.SetString("wpaEnabled", passphrase ? "1" : "0");
  if (passphrase) WritePassphraseValues(passphrase, key);
  return WLAN_OK;
}

DWORD CVendorDriverKey::WriteLeap(const _LEAP_BLOCK& leap) const {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  key.SetString("leapEnabled", leap.dwEnabled == 1 ? "1" : "0");
  // Disabling writes only the flag; the stored LEAP values stay.
  if (leap.dwEnabled == 1) WriteLeapValues(leap.szUserName, leap.szPassword, key);
  return WLAN_OK;
}

bool CVendorDriverKey::RevealKeyText(const char* stored, char* out, size_t outSize) const {
  if (!stored || !stored[0] || !out || outSize == 0) return false;
  char id[kCardCfgIdSize] = {0};
  BYTE plain[SECRET_STORED_BUFFER] = {0};
  // GetCardCfgId stores a new id when none exists, so a missing id is replaced rather than failing
  // here; a decode of 0 bytes counts as failure.
  bool ok = GetCardCfgId(id) && DecodeStoredSecret(stored, SECRET_STORED_BUFFER, id, plain, sizeof(plain)) > 0;
  if (ok) SafeCopy(out, outSize, (const char*)plain);
  // The plain text is wiped from the stack buffer whether or not it decoded.
  memset(plain, 0, sizeof(plain));
  return ok;
}

// The :: prefix reaches the file-local helpers; unqualified, these names would resolve to the
// member itself and recurse.
DWORD CVendorDriverKey::ChannelMhz(DWORD channel) { return ::ChannelMhz(channel); }
DWORD CVendorDriverKey::MhzChannel(DWORD mhz) { return ::MhzChannel(mhz); }
std::string CVendorDriverKey::HexOfText(const char* text, size_t field) { return ::HexOfText(text, field); }

DWORD CVendorDriverKey::ReadDefaultSsid(char* buffer, DWORD* length) const {
  // Null arguments return WLAN_VALUE_NOT_FOUND before the key is opened; the key opens read-only.
  if (!buffer || !length) return WLAN_VALUE_NOT_FOUND;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.Query("DefaultSSID", buffer, length) == ERROR_SUCCESS ? WLAN_OK : WLAN_VALUE_NOT_FOUND;
}
