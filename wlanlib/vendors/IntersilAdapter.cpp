// CIntersilAdapter (see IntersilAdapter.h): its private OIDs, channel/rate/domain maps and
// driver-key values.
//
// The driver keeps its WEP keys in the driver key as a block scrambled under the
// adapter's MAC address and a seed the driver hands out (OID 0xFF030022), so the values
// are only ever written through the scrambler.
#include "wlanlib/vendors/IntersilAdapter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/securezero.h"
#include "platform/base/text.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/VendorDriverKey.h"

namespace {

enum : DWORD {
  kOidBssid = 0xFF010195,
  kOidConnection = 0xFF010199,
  kOidRate = 0xFF01019B,
  kOidTxRate = 0xFF01019C,
  kOidFirmware = 0xFF020196,
  kOidRestart = 0xFF020198,
  kOidQuality = 0xFF02019E,
  kOidSignal = 0xFF02019F,
  kOidPowerMode = 0xFF030008,
  kOidCounters = 0xFF030018,
  kOidRadioState = 0xFF030020,
  kOidRadioSwitch = 0xFF030021,
  kOidKeySeed = 0xFF030022,
  kOidChannel = 0xFF03002D,
  kOidCountry = 0xFF030033,
  kOidDomains = 0xFF030036,
};

const DWORD kDomainsLength = 1024;

// Rate index to the driver's rate (500 kbit/s) and to the "DataRate" text.
struct RateRow {
  DWORD index, oidRate;
  const char* text;
};
const RateRow kRates[] = {
    {0, 0, "0"},   {1, 2, "2"},   {2, 4, "4"},   {3, 10, "11"}, {4, 12, "12"},  {5, 18, "18"},    {6, 22, "22"},
    {7, 24, "24"}, {8, 36, "36"}, {9, 48, "48"}, {10, 0, "0"},  {11, 96, "96"}, {12, 108, "108"},
};
const RateRow* RateByIndex(DWORD index) {
  for (const RateRow& r : kRates)
    if (r.index == index) return &r;
  return nullptr;
}
DWORD IndexByDataRate(const char* text) {
  for (const RateRow& r : kRates)
    if (r.index != 10 && strcmp(r.text, text) == 0) return r.index;
  return 0;
}

// PowerSave <-> "PSMode".
struct PsRow {
  DWORD powerSave;
  const char* text;
};
const PsRow kPsModes[] = {{0, "1"}, {3, "2"}, {2, "3"}, {4, "4"}, {5, "5"}};

// Driver domain byte to domain code, per use.
LONG AllowedDomainOf(BYTE b) {
  if (b == 0x10 || b == 0x20) return 204;
  if (b == 0x30) return 203;
  if (b == 0x40) return 206;
  return -1;
}
LONG TableDomainOf(BYTE b) {
  if (b == 0x10 || b == 0x20) return 2576;  // FCCA
  if (b == 0x30) return 3120;               // ETSIC
  if (b == 0x40) return 2624;               // MKKA
  return -1;
}
struct AllowRow {
  LONG code;
  DWORD domains[4];
};
const AllowRow kAllows[] = {{2576, {16, 32, 0, 0}}, {3120, {8, 34, 85, 86}}, {2624, {64, 67, 0, 0}}};

void FillLabels(_LABEL_ENTRY* list, size_t count, const char* const* texts, const LONG* values) {
  memset(list, 0, (count + 1) * sizeof(*list));
  for (size_t i = 0; i < count; ++i) {
    SafeCopy(list[i].szLabel, sizeof(list[i].szLabel), texts[i]);
    list[i].nValue = values[i];
  }
  list[count].nValue = -1;
}

// The driver's raw signal scale (0-15) in percent, then the display curve.
DWORD SignalCurve(DWORD v) {
  DWORD out = v <= 20 ? v + 31 : v + 31 + (v - 20) * 35 / 100;
  return out > 100 ? 100 : out;
}

std::string Decimal(DWORD value) {
  char text[16];
  snprintf(text, sizeof(text), "%u", (unsigned)value);
  return text;
}

}  // namespace

INTERSIL_SETTINGS& IntersilSettings() {
  static INTERSIL_SETTINGS settings;
  return settings;
}

CIntersilAdapter::CIntersilAdapter(DWORD osKind) {
  m_dwOsKind = osKind;
  static const char* const kPs[] = {"Disable", "Dynamic", "Maximum", "Auto Dynamic", "Auto Maximum"};
  static const LONG kPsValues[] = {0, 3, 2, 4, 5};
  FillLabels(m_powerSaveList, 5, kPs, kPsValues);
  static const char* const kHex[] = {"64 bits( 10 digits )", "128 bits( 26 digits )"};
  static const char* const kChar[] = {"64 bits( 5 characters )", "128 bits( 13 characters )"};
  static const LONG kLevels[] = {0, 1};
  FillLabels(m_keyLengthHex, 2, kHex, kLevels);
  FillLabels(m_keyLengthChar, 2, kChar, kLevels);
}

DWORD CIntersilAdapter::ChannelKhz(DWORD channel) {
  if (channel == 14) return 2484000;
  if (channel > 35) return 5000000 + 5000 * channel;
  return 2407000 + 5000 * channel;
}

DWORD CIntersilAdapter::KhzChannel(DWORD khz) {
  if (khz == 0 || khz == 5000000) return 0;
  if (khz == 2484000) return 14;
  if (khz > 5000000) return (khz - 5000000) / 5000;
  return khz < 2412000 ? 0 : (khz - 2412000) / 5000 + 1;
}

// ---- OID operations -------------------------------------------------------------------------

DWORD CIntersilAdapter::GetRadioState(DWORD* state) {
  if (!state) return WLAN_FAILED;
  *state = 0;
  DWORD value = 0;
  if (!QueryInfo(kOidRadioState, &value, sizeof(value))) return WLAN_FAILED;
  *state = value == 3 ? 1 : 0;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetBssid(BYTE* bssid) {
  BYTE raw[6] = {0};
  if (!bssid || !QueryInfo(kOidBssid, raw, sizeof(raw))) return WLAN_FAILED;
  memcpy(bssid, raw, 6);
  return WLAN_OK;
}

DWORD CIntersilAdapter::SetChannel(DWORD channel) {
  DWORD khz = ChannelKhz(channel);
  return SetInfo(kOidChannel, &khz, sizeof(khz)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::GetLinkSpeed(DWORD* speed) {
  DWORD value = 0;
  if (!speed || !QueryInfo(kOidRate, &value, sizeof(value))) return WLAN_FAILED;
  // The driver counts in 500 kbit/s; every caller reads link speeds in 100 bit/s, as the
  // other chips' drivers report them.
  *speed = value * 5000;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetCurrentRateText(char* text, DWORD length) {
  DWORD value = 0;
  if (!text || length == 0 || !QueryInfo(kOidRate, &value, sizeof(value))) return WLAN_FAILED;
  snprintf(text, length, "%d", (int)(value >> 1));
  return WLAN_OK;
}

DWORD CIntersilAdapter::SetTxRate(DWORD rateIndex) {
  const RateRow* row = RateByIndex(rateIndex);
  DWORD rate = row ? row->oidRate : 0;
  return QueryInfo(kOidTxRate, &rate, sizeof(rate)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::GetLinkSpeedText(char* text, DWORD length) {
  if (text && length) SafeCopy(text, length, "NA");
  return WLAN_OK;
}

DWORD CIntersilAdapter::SetPowerMode(DWORD mode) {
  const DWORD block[4] = {0x01010108, 0, 4, mode};
  return SetInfo(kOidPowerMode, block, sizeof(block)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::GetPowerSaveList(_LABEL_ENTRY** list) {
  if (list) *list = m_powerSaveList;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetTrafficDeltas(DWORD* deltaA, DWORD* deltaB) {
  BYTE record[176] = {0};
  if (!deltaA || !deltaB || !QueryInfo(kOidCounters, record, sizeof(record))) return WLAN_FAILED;
  DWORD w[4];
  memcpy(&w[0], record + 12, 4);
  memcpy(&w[1], record + 16, 4);
  memcpy(&w[2], record + 52, 4);
  memcpy(&w[3], record + 56, 4);
  DWORD a = w[0] + w[1], b = w[2] + w[3];
  // A counter that fell (driver restart) is no negative growth.
  *deltaA = a >= m_prevSumA ? a - m_prevSumA : 0;
  *deltaB = b >= m_prevSumB ? b - m_prevSumB : 0;
  m_prevSumA = a;
  m_prevSumB = b;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetSignalQuality(WORD* quality, WORD* strength) {
  DWORD q = 0, s = 99;
  if (!quality || !strength) return WLAN_FAILED;
  if (!QueryInfo(kOidQuality, &q, sizeof(q)) || !QueryInfo(kOidSignal, &s, sizeof(s))) return WLAN_FAILED;
  DWORD qp = q * 100 / 15, sp = s * 100 / 15;
  // Table rows marked 4 take the driver's figures without the display curve.
  DWORD rowKind;
  memcpy(&rowKind, m_info.driverEntry.reserved + 12, sizeof(rowKind));
  if (rowKind != 4) {
    sp = SignalCurve(sp);
    qp = SignalCurve(qp);
  }
  *quality = (WORD)(qp > 100 ? 100 : qp);
  *strength = (WORD)(sp > 100 ? 100 : sp);
  return WLAN_OK;
}

DWORD CIntersilAdapter::SetRadioState(DWORD on) {
  DWORD value = on;
  if (!QueryInfo(kOidRadioSwitch, &value, sizeof(value))) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
    key.SetString("EnableRadio", Decimal(on).c_str());
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetConnectionState(DWORD* state, DWORD length) {
  if (!state || length < sizeof(DWORD)) return WLAN_FAILED;
  *state = 0;
  if (!QueryInfo(kOidConnection, state, length)) return WLAN_FAILED;
  DWORD v = *state;
  *state = (v == 1 || v == 3) ? 3 : v == 2 ? 2 : (v == 0 || (v >= 4 && v <= 8)) ? 0 : 255;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set) {
  DWORD domain = 0;
  if (!set || FindDomainByCountry(countryCode, &domain) != WLAN_OK) return WLAN_FAILED;
  if (GetChannelSet(domain, set) != WLAN_OK) return WLAN_FAILED;
  const DWORD flags[4] = {0, 0, 0, 1};
  memcpy(set->dwFlags, flags, sizeof(flags));
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetWirelessMode(DWORD* mode) {
  DWORD rate = 0;
  if (!mode || !QueryInfo(kOidRate, &rate, sizeof(rate))) return WLAN_FAILED;
  *mode = rate > 11 ? 4 : 3;
  return WLAN_OK;
}

DWORD CIntersilAdapter::RestartRadio() {
  DWORD value = 0;
  return QueryInfo(kOidRestart, &value, sizeof(value)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::GetFirmwareVersion(char* text, DWORD length) {
  DWORD v = 0;
  if (!text || length == 0 || !QueryInfo(kOidFirmware, &v, sizeof(v))) return WLAN_FAILED;
  snprintf(text, length, "%d.%02d.%02d.%02d", (int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF), (int)(v & 0xFF),
           (int)(v >> 24));
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetAllowedChannels(_ALLOWED_CHANNELS* channels) {
  if (!channels) return WLAN_FAILED;
  memset(channels, 0, sizeof(*channels));
  std::vector<BYTE> reply(kDomainsLength, 0);
  DWORD done = 0;
  if (!QueryInfo(kOidDomains, reply.data(), kDomainsLength, &done)) return WLAN_OK;
  DWORD n = done / 4;
  if (n > 30) n = 30;
  for (DWORD i = 0; i < n; ++i) channels->nDomain[i] = AllowedDomainOf(reply[4 * i]);
  channels->dwLastIndex = n - 1;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetCountryName(char* text, DWORD size) {
  if (!text || size == 0) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;
  return key.QueryText("CountryCode", text, size) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::SetCountryCode(DWORD code) {
  char text[4] = {' ', (char)((code >> 8) & 0xFF), (char)(code & 0xFF), 0};
  return QueryInfo(kOidCountry, text, sizeof(text)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CIntersilAdapter::GetCountryTable(CCountryTable** table) {
  if (table) *table = &m_countryTable;
  std::vector<BYTE> reply(kDomainsLength, 0);
  DWORD done = 0;
  if (!QueryInfo(kOidDomains, reply.data(), kDomainsLength, &done) || done < 4) return WLAN_OK;
  LONG codes[21];
  DWORD n = done / 4 < 20 ? done / 4 : 20;
  for (DWORD i = 0; i < n; ++i) codes[i] = TableDomainOf(reply[4 * i]);
  codes[n] = -1;
  for (INT_PTR r = 0; r < m_countryTable.GetSize(); ++r) {
    _TblDomCtry& row = m_countryTable[r];
    bool allowed = false;
    for (DWORD i = 0; codes[i] != -1 && !allowed; ++i)
      for (const AllowRow& a : kAllows)
        if (a.code == codes[i])
          for (DWORD d : a.domains)
            if (d && d == row.dwDomain) allowed = true;
    if (!allowed) row.dwLoaded = 0;
  }
  return WLAN_OK;
}

// ---- profile application --------------------------------------------------------------------

DWORD CIntersilAdapter::ApplyWepSettings(_WEP_BLOCK wep) {
  DWORD first = CAdapter::ApplyWepSettings(wep);
  DWORD second = WriteDriverWepKeys(wep);
  return first != WLAN_OK ? first : second;
}

DWORD CIntersilAdapter::Connect(_PROFILE_HEAD head) {
  DWORD rc = CAdapter::Connect(head);
  DWORD channel = SetChannel(head.wChannel);
  DWORD written = WriteDriverProfile(head);
  if (rc != WLAN_OK) return rc;
  return channel != WLAN_OK ? channel : written;
}

DWORD CIntersilAdapter::ApplyAdvancedSettings(_ADVANCED_BLOCK a) {
  SetCountryCode(a.dwCountryCode);
  SetPowerMode(a.dwPowerSave);
  SetTxRate(a.dwTxRate11g);
  SetChannel(a.dwAdHocChannel);
  WriteDriverVendorSettings(a);
  RestartRadio();
  return WLAN_OK;
}

DWORD CIntersilAdapter::ApplyProfile(const _TAG_PROPERTY* profile) {
  if (!profile) return WLAN_OK;
  CAdapter::Connect(profile->Head);
  SetChannel(profile->Head.wChannel);
  RestartRadio();
  CAdapter::ApplyWepSettings(profile->Wep);
  Sleep(10);
  return WLAN_OK;
}

// ---- driver key -----------------------------------------------------------------------------

DWORD CIntersilAdapter::WriteDriverProfile(_PROFILE_HEAD head) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  if (key.SetText("Profile", head.szProfileName, sizeof(head.szProfileName)) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetText("SSID", head.szESSID, 33) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  key.SetString("NetworkType", head.wNetworkType == 1 ? "1" : "0");
  if (key.SetString("RTSThresh", Decimal(head.dwRTSThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("FragThresh", Decimal(head.dwFragThreshold).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  DWORD khz = head.wChannel ? ChannelKhz(head.wChannel) : 0;
  if (key.SetString("DSFreq", Decimal(khz).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  return WLAN_OK;
}

DWORD CIntersilAdapter::WriteDriverWepKeys(_WEP_BLOCK wep) {
  DWORD rc = GetMacAddress(m_macAndSeed);
  if (rc != WLAN_OK) return rc;
  if (!QueryInfo(kOidKeySeed, m_macAndSeed + 6, 12)) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;

  int defaultKey = (wep.wWepIndex >= 1 && wep.wWepIndex <= 3) ? wep.wWepIndex - 1 : 3;
  WORD level = wep.wKeyLevel[defaultKey];
  size_t length = level == 0 ? 10 : level == 1 ? 26 : 32;
  if (wep.wWepkeyMode == 1) length /= 2;

  char block[220] = {0};
  for (int k = 0; k < 4; ++k) {
    char* slot = block + k * length;
    const char* text = wep.szWepKey[k];
    if (wep.wWepkeyMode == 1) {
      char digits[sizeof(wep.szWepKey[k]) + 1] = {0};
      memcpy(digits, text, strnlen(text, sizeof(wep.szWepKey[k])));
      HexDecodeBounded(length, digits, (BYTE*)slot);
    } else if (wep.wWepkeyMode == 0) {
      memcpy(slot, text, strnlen(text, length < sizeof(wep.szWepKey[k]) ? length : sizeof(wep.szWepKey[k])));
    }
  }
  // The stored form holds the block's first 52 bytes only (what the scrambler takes): keys
  // that reach past them cannot be stored whole, and the write fails rather than keep
  // them cut. Nothing is written then: the driver keeps the keys stored before.
  for (size_t i = LEGACY_TEXT_BYTES; i < sizeof(block); ++i)
    if (block[i]) {
      SecureZeroMemory(block, sizeof(block));
      return WLAN_NO_VALUE;
    }
  LegacyScramble(block, sizeof(block), m_macAndSeed, m_macAndSeed + 6, 1);
  // Past the scrambler's 109 characters the block is zero: nothing of a key in clear.
  memset(block + LEGACY_STORED_SIZE, 0, sizeof(block) - LEGACY_STORED_SIZE);

  char profileId[348];
  memset(profileId, ' ', sizeof(profileId));
  memcpy(profileId, "4207", 4);
  memcpy(profileId + 128, block, sizeof(block));
  bool written = key.Set("ProfileID", REG_SZ, profileId, sizeof(profileId)) == ERROR_SUCCESS;
  key.SetString("DefaultKeyId", Decimal(wep.wWepIndex).c_str());
  DWORD wepReq = wep.wWepUse ? (level == 0 ? 2 : level == 1 ? 6 : 0) : 0;
  key.SetString("WepReq", Decimal(wepReq).c_str());

  char defaultKeys[220];
  memcpy(defaultKeys, block, sizeof(block));
  const INTERSIL_SETTINGS& s = IntersilSettings();
  LegacyScramble(defaultKeys, sizeof(defaultKeys), s.defaultKeysKey, s.defaultKeysIv, 1);
  defaultKeys[0] = 'l';
  written = key.Set("DefaultKeys", REG_SZ, defaultKeys, sizeof(defaultKeys)) == ERROR_SUCCESS && written;
  SecureZeroMemory(block, sizeof(block));
  return written ? WLAN_OK : WLAN_NO_VALUE;
}

DWORD CIntersilAdapter::WriteDriverVendorSettings(_ADVANCED_BLOCK a) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  char country[3] = {(char)((a.dwCountryCode >> 8) & 0xFF), (char)(a.dwCountryCode & 0xFF), 0};
  key.SetString("CountryCode", country);
  const char* ps = "1";
  for (const PsRow& r : kPsModes)
    if (r.powerSave == a.dwPowerSave && r.powerSave != 0) ps = r.text;
  key.SetString("PSMode", ps);
  const RateRow* rate = RateByIndex(a.dwTxRate11g);
  key.SetString("DataRate", rate ? rate->text : "0");
  DWORD khz = a.dwAdHocChannel ? ChannelKhz(a.dwAdHocChannel) : 2457000;
  if (key.SetString("DSFreq", Decimal(khz).c_str()) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  return WLAN_OK;
}

DWORD CIntersilAdapter::WriteDriverLeapCredentials(_LEAP_BLOCK) { return WLAN_OK; }
DWORD CIntersilAdapter::ReadDriverLeapCredentials(_LEAP_BLOCK*) { return WLAN_OK; }

DWORD CIntersilAdapter::GetDefaultSsid(char* buffer, DWORD* length) {
  return CVendorDriverKey(m_szDriverKeyPath).ReadDefaultSsid(buffer, length);
}

DWORD CIntersilAdapter::ReadDriverAdvanced(_ADVANCED_BLOCK* a) {
  if (!a) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;
  // A missing value reads as its table's "other" entry.
  auto read = [&key](const char* name) {
    char text[64] = {0};
    key.QueryText(name, text, sizeof(text) - 1);
    return std::string(text);
  };
  a->dwAdHocChannel = KhzChannel((DWORD)strtoul(read("DSFreq").c_str(), nullptr, 10));
  std::string country = read("CountryCode");
  a->dwCountryCode = country.size() == 2 ? (((DWORD)(BYTE)country[0] << 8) | (BYTE)country[1]) : 0;
  std::string ps = read("PSMode");
  a->dwPowerSave = 0;
  for (const PsRow& r : kPsModes)
    if (ps == r.text) a->dwPowerSave = r.powerSave;
  a->dwTxRate11g = IndexByDataRate(read("DataRate").c_str());
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetSupportedBands(DWORD* bands) {
  if (bands) *bands = 8;  // 802.11g
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetPreambleList(_LABEL_ENTRY** list) {
  if (list) *list = nullptr;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetTxPowerList(_LABEL_ENTRY** list) {
  if (list) *list = nullptr;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetKeyLengthHexList(_LABEL_ENTRY** list) {
  if (list) *list = m_keyLengthHex;
  return WLAN_OK;
}

DWORD CIntersilAdapter::GetKeyLengthCharList(_LABEL_ENTRY** list) {
  if (list) *list = m_keyLengthChar;
  return WLAN_OK;
}
