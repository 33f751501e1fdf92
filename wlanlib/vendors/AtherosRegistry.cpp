// CAtherosAdapter's values under the driver key, which the driver reads when the device
// starts (the adapter manager restarts it after writing them). The values it shares with
// the Ralink driver are written by CVendorDriverKey; the reading back is Atheros's own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"

namespace {

// ReadDriverAdvanced prefers the country from this query, a DWORD with the first letter in bits 8
// to 15 and the second in bits 0 to 7.
const DWORD kOidLinkCountry = 0x0D010327;
// This packs to 0x5553. It is used when neither the driver nor the ccode value supplies a country.
const DWORD kCountryUs = ('U' << 8) | 'S';

// The read maps of the values the shared writer puts there.
struct TextRow {
  DWORD value;
  const char* text;
};
// Returns the value of the first row whose text matches exactly, or other when none does. For
// example, kScanType maps "0" to 1, and "7" falls through to 2.
template <size_t N>
DWORD ValueOf(const TextRow (&rows)[N], const char* text, DWORD other) {
  for (const TextRow& r : rows)
    if (strcmp(r.text, text) == 0) return r.value;
  return other;
}

const TextRow kEncryptionAlg[] = {{0, "0"}, {1, "1"}};  // other 2
// The mapping is inverted: stored "1" reads as 0 and "0" reads as 1.
const TextRow kScanType[] = {{0, "1"}, {1, "0"}};       // other 2
const TextRow kSleepModeRead[] = {{0, "0"}, {2, "1"}};  // other 1
// This maps stored index texts back to the 11g list values. "9" reads as 0 and "3" as 6. "11", the
// default, is absent, so it reads as the other value, 12.
const TextRow kRate11gRead[] = {{1, "0"}, {2, "1"}, {3, "2"}, {6, "3"}, {4, "4"},  {5, "5"},
                                {7, "6"}, {8, "7"}, {9, "8"}, {0, "9"}, {11, "10"}};  // other 12

// Formats the value as unsigned decimal. The longest DWORD needs 10 digits, which fits the 16
// bytes.
std::string Decimal(DWORD value) {
  char text[16];
  snprintf(text, sizeof(text), "%u", (unsigned)value);
  return text;
}

// A missing or empty value reads as its tabled default text.
std::string ReadOr(const CScopedRegKey& key, const char* name, const char* missing, DWORD limit = 260) {
  // This holds the largest limit of 260 plus a terminator, so no caller may pass a limit above
  // 260.
  char text[261];
  if (!key.QueryText(name, text, limit) || !text[0]) return missing;
  return text;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverValue(const char* name, const char* text) {
  // The shared driver-key object does the writing for the four helpers below.
  return m_driverKey.WriteValue(name, text);
}
DWORD CAtherosAdapter::MirrorNdiParam(const char* name, const char* text) {
  return m_driverKey.MirrorNdiParam(name, text);
}
// As the tests show, this returns false and leaves text unchanged when a new id cannot be stored.
bool CAtherosAdapter::GetCardCfgId(char* text) { return m_driverKey.GetCardCfgId(text); }
bool CAtherosAdapter::ProtectKeyText(const char* hex, char* out, size_t outSize) {
  return m_driverKey.ProtectKeyText(hex, out, outSize);
}

// ---- 63-68 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverProfile(_PROFILE_HEAD head) {
  // Each value is written in turn; a failure returns at once and leaves the earlier values in
  // place.
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  if (key.SetText("Profile", head.szProfileName, sizeof(head.szProfileName)) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  // Clearing ssid2 and ssid3 is not checked, unlike the values around it.
  key.SetString("ssid3", "");
  key.SetString("ssid2", "");
  // At most 33 bytes of the SSID are written.
  if (key.SetText("ssid", head.szESSID, 33) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("bssType", head.wNetworkType == 1 ? "1" : "2") != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("RTSThreshold", Decimal(head.dwRTSThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("FragThreshold", Decimal(head.dwFragThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  // All six security values are reset to "0" without checks, which undoes an earlier
  // WriteDriverSecurity. Write the security values after this profile, not before.
  for (const char* name : {"wapiEnabled", "leapEnabled", "authType", "EncryptionAlg", "privacyInvoked", "wpaEnabled"})
    key.SetString(name, "0");
  return WLAN_OK;
}

DWORD CAtherosAdapter::WriteDriverWepKeys(_WEP_BLOCK wep) { return m_driverKey.WriteWepKeys(wep); }

DWORD CAtherosAdapter::WriteDriverAdvanced(_ADVANCED_SEC_BLOCK sec) {
  // The callback tells the shared writer whether the driver accepted the country. The tests show
  // that a refused country leaves ccode at its previous value.
  const CVendorDriverKey::ADVANCED_DIALECT dialect = {true, true};
  return m_driverKey.WriteAdvanced(sec.Block, dialect, [this](DWORD code) { return SetCountryCode(code) == WLAN_OK; });
}

DWORD CAtherosAdapter::WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) {
  _ADVANCED_SEC_BLOCK sec;
  sec.Block = advanced;
  // Vendor settings reuse the advanced writer, always passing SecurityUse 2.
  sec.dwSecurityUse = 2;
  return WriteDriverAdvanced(sec);
}

DWORD CAtherosAdapter::SetAbolt(const char* text) {
  // A null text and a failed write both report WLAN_KEY_NOT_OPENED.
  if (!text) return WLAN_KEY_NOT_OPENED;
  return WriteDriverValue("Abolt", text) == WLAN_OK ? WLAN_OK : WLAN_KEY_NOT_OPENED;
}

DWORD CAtherosAdapter::WriteDriverSecurity(const _TAG_PROPERTY* profile) {
  // A null profile writes nothing and reports WLAN_OK.
  return profile ? m_driverKey.WriteSecurity(*profile) : (DWORD)WLAN_OK;
}

// ---- 72-79 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::WriteDriverLeapCredentials(_LEAP_BLOCK leap) { return m_driverKey.WriteLeap(leap); }

DWORD CAtherosAdapter::ReadDriverLeapCredentials(_LEAP_BLOCK* leap) {
  if (!leap) return WLAN_VALUE_NOT_FOUND;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char text[261];
  // A missing leapEnabled returns before leap is touched. Only the exact text "0" means disabled;
  // any other text counts as enabled.
  if (!key.QueryText("leapEnabled", text, 32)) return WLAN_VALUE_NOT_FOUND;
  leap->dwEnabled = strcmp(text, "0") == 0 ? 0 : 1;
  memset(leap->szUserName, 0, sizeof(leap->szUserName));
  // The query limit is the user-name buffer size, so the copy that follows cannot overrun it.
  if (key.QueryText("leapUserName", text, sizeof(leap->szUserName)))
    SafeCopy(leap->szUserName, sizeof(leap->szUserName), text);
  memset(leap->szPassword, 0, sizeof(leap->szPassword));
  // The password is stored protected under the adapter's id, and RevealKeyText turns it back into
  // text. A missing or empty value leaves szPassword all zero.
  if (key.QueryText("leapUserPasswd", text, 260) && text[0]) {
    m_driverKey.RevealKeyText(text, leap->szPassword, sizeof(leap->szPassword));
  }
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetDefaultSsid(char* buffer, DWORD* length) {
  return m_driverKey.ReadDefaultSsid(buffer, length);
}

DWORD CAtherosAdapter::ReadDriverAdvanced(_ADVANCED_BLOCK* a) {
  if (!a) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;
  // strtoul in base 10: non-numeric text reads as 0.
  auto number = [](const std::string& text) { return (DWORD)strtoul(text.c_str(), nullptr, 10); };

  std::string sleep = ReadOr(key, "sleepMode", "0", 4);
  a->dwPowerSave = ValueOf(kSleepModeRead, sleep.c_str(), 1);
  a->dwEncryptionType = ValueOf(kEncryptionAlg, ReadOr(key, "EncryptionAlg", "0").c_str(), 2);
  a->dwAdHocBand = number(ReadOr(key, "AdHocBand", "0"));
  // adhocChannel is stored in MHz and converted back to a channel number; the tests read 2437 back
  // as 6.
  a->dwAdHocChannel = CVendorDriverKey::MhzChannel(number(ReadOr(key, "adhocChannel", "0")));

  DWORD country = 0;
  // A failed query, or a country of 0, falls back to the first two characters of ccode, so "IL"
  // reads as 0x494C. A ccode shorter than two characters gives US.
  if (!QueryInfo(kOidLinkCountry, &country, sizeof(country)) || country == 0) {
    std::string ccode = ReadOr(key, "ccode", "");
    country = ccode.size() >= 2 ? (((DWORD)(BYTE)ccode[0] << 8) | (BYTE)ccode[1]) : kCountryUs;
  }
  a->dwCountryCode = country;

  // Only the exact text "1" turns rate control on, and a missing value defaults to "1".
  a->dwRateCtrl = ReadOr(key, "rateCtrlEnable", "1") == "1" ? 1 : 0;
  DWORD r11a = number(ReadOr(key, "TransmitRate11a", "7"));
  // Indices 0 to 6 are kept; anything else, including the missing default, becomes 7. The 11b
  // index below works the same way with 0 to 2 and 3.
  a->dwTxRate11a = r11a <= 6 ? r11a : 7;
  DWORD r11b = number(ReadOr(key, "TransmitRate11b", "3"));
  a->dwTxRate11b = r11b <= 2 ? r11b : 3;
  // The missing default "11" is not in the read map, so it yields 12.
  a->dwTxRate11g = ValueOf(kRate11gRead, ReadOr(key, "TransmitRate11g", "11").c_str(), 12);
  a->dwScanType = ValueOf(kScanType, ReadOr(key, "scanType", "1").c_str(), 2);
  DWORD tpc = number(ReadOr(key, "tpc", "0"));
  // tpc levels 0 to 4 are kept; any other value becomes 0.
  a->dwTxPower = tpc <= 4 ? tpc : 0;
  // Only the low 16 bits are kept, so a stored 8223 reads as 0x201F.
  a->dwMacType = number(ReadOr(key, "NetBand", "0")) & 0xFFFF;
  a->dwAuthenticationType = 2;
  char preamble[261];
  // A missing shortPreamble gives 0, and so does a stored 1. Any other number, such as "0", gives
  // 1.
  a->dwPreamble = (key.QueryText("shortPreamble", preamble, 260) && number(preamble) != 1) ? 1 : 0;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetAbolt(char* buffer, DWORD* length) {
  // The read is bounded by *length, and *length is never updated with the size actually read.
  if (!buffer || !length || *length == 0) return WLAN_KEY_NOT_OPENED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.QueryText("Abolt", buffer, *length) ? WLAN_OK : WLAN_KEY_NOT_OPENED;
}

// ---- 91-95 ------------------------------------------------------------------------------------

DWORD CAtherosAdapter::GetDynamicConfig(DWORD* value) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char text[65];
  // The null check on value comes after the key is opened, so a missing key reports
  // WLAN_KEY_NOT_OPENED even when value is null.
  if (!value || !key.QueryText("DynamicConfig", text, 64)) return WLAN_NO_VALUE;
  *value = (DWORD)strtoul(text, nullptr, 10);
  return WLAN_OK;
}

DWORD CAtherosAdapter::SetAntennaSwitch(DWORD value) {
  // Any value above 1 is written as "2", so 5 stores "2".
  return WriteDriverValue("antennaSwitch", value == 0 ? "0" : value == 1 ? "1" : "2");
}

DWORD CAtherosAdapter::WriteDriverPassphrase(const char* passphrase) { return m_driverKey.WritePassphrase(passphrase); }
