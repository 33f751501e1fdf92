// CBroadcomAdapter (see BroadcomAdapter.h).
//
// The Broadcom driver takes most of its settings as named variables through two ioctls,
// so the operations here are mostly one variable or one ioctl each. Driver down/up pairs
// wait 50 ms on each side, because the driver needs the time to settle before it takes
// the next request.
#include "wlanlib/vendors/BroadcomAdapter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

const DWORD kIoctlOidBase = 0xFFE41420;
enum : DWORD {
  kIoctlUp = 2,
  kIoctlDown = 3,
  kIoctlGetRadio = 37,
  kIoctlSetRadio = 38,
  kIoctlScan = 50,
  kIoctlScanResults = 51,
  kIoctlLinkCounters = 98,
  kIoctlGetGMode = 109,
  kIoctlVendorQuery = 114,
  kIoctlBssInfo = 136,
  kIoctlGetBand = 141,
  kIoctlGetVar = 262,
  kIoctlSetVar = 263,
};

const DWORD kOidGenLinkSpeed = 0x00010107;
const DWORD kOidGenMediaConnectStatus = 0x00010114;
const DWORD kOidTxPowerLevel = 0x0D010205;
const DWORD kOidRssi = 0x0D010206;

// Buffer lengths the driver expects per variable.
const DWORD kGetVarLength = 12;
const DWORD kPwrPercentLength = 64;
const DWORD kSetVarLength = 16;

const DWORD kSettleMs = 50;
const DWORD kApplySettleMs = 10;

// Radio-disable bits: mask 1 in the high half, the software-disable bit in the low half.
const DWORD kRadioOnBits = 0x10000;
const DWORD kRadioOffBits = 0x10001;

// "wpa_auth" 132: WPA-PSK or WPA2-PSK; "wsec" 7: WEP, TKIP and AES.
const DWORD kWpaAuthAnyPsk = 132;
const DWORD kWsecAll = 7;
const DWORD kWpaPskBufferLength = 128;

// Scan parameter block of the scan ioctl.
#pragma pack(push, 1)
struct BroadcomScanParams {
  DWORD ssidLength;
  BYTE ssid[32];
  BYTE bssid[6];
  BYTE bssType;
  BYTE scanType;
  LONG probesPerChannel;
  LONG activeDwell;
  LONG passiveDwell;
  LONG homeTime;
  DWORD channelCount;
  DWORD reserved;
};
#pragma pack(pop)
WD_RECORD_SIZE(BroadcomScanParams, 68);
WD_RECORD_OFFSET(BroadcomScanParams, bssid, 36);
WD_RECORD_OFFSET(BroadcomScanParams, bssType, 42);
WD_RECORD_OFFSET(BroadcomScanParams, probesPerChannel, 44);
WD_RECORD_OFFSET(BroadcomScanParams, channelCount, 60);

// BSS information query: the driver wants the buffer's length word (108) at byte 0.
const DWORD kBssInfoLength = 124;
const DWORD kBssInfoLengthWord = 108;
const DWORD kBssInfoRssiAt = 78;
const DWORD kBssInfoNoiseAt = 80;

const DWORD kLinkCountersLength = 48;

// Chanspec bits.
const DWORD kChanspecSideband = 0x300, kSidebandLower = 0x100, kSidebandUpper = 0x200, kSidebandNone = 0x300;
const DWORD kChanspecWidth = 0xC00, kWidth20 = 0x800, kWidth40 = 0xC00;
const DWORD kChanspecBand = 0x7000, kBand2G = 0x2000, kBand5G = 0x5000;
const DWORD kNrateMcsBit = 0x80;

// Wireless mode codes this class answers.
enum : DWORD { kMode5GHz = 1, kMode11b = 3, kMode11g = 4, kMode11n5GHz = 6, kMode11n2GHz = 7 };

// The profile's TxPower type to percent; the texts are the driver's "PwrOut" values.
struct TxPowerRow {
  DWORD type;
  DWORD percent;
  const char* text;
};
const TxPowerRow kTxPower[] = {
    {0, 100, "100"}, {1, 50, "50"}, {2, 25, "25"}, {3, 12, "12"}, {4, 5, "5"},
};
const TxPowerRow& TxPowerByType(DWORD type) {
  for (const TxPowerRow& row : kTxPower)
    if (row.type == type) return row;
  return kTxPower[0];
}
DWORD TxPowerTypeByText(const char* text) {
  for (const TxPowerRow& row : kTxPower)
    if (lstrcmpiA(text, row.text) == 0) return row.type;
  return 0;
}

// MACType bits that ask for 802.11n.
const DWORD kMacTypeNBits = 0x3000;
const DWORD kDefaultCountry = ('U' << 8) | 'S';

// Formats a link-speed word (100 bit/s units) as Mbit/s with one decimal.
void RateText(char* text, DWORD length, DWORD word) {
  if (text && length) snprintf(text, length, "%.1f", word / 10000.0);
}
void NaText(char* text, DWORD length) {
  if (text && length) SafeCopy(text, length, "NA");
}

}  // namespace

CBroadcomAdapter::CBroadcomAdapter(DWORD osKind) {
  m_dwOsKind = osKind;
  // One generator per object, seeded once: reseeding per call from the clock would give
  // the same draw for every call within a second.
  auto engine = std::make_shared<std::minstd_rand>((unsigned)GetTickCount() + 1u);
  m_random = [engine]() { return (DWORD)(*engine)(); };
}

void CBroadcomAdapter::SetRandomSource(std::function<DWORD()> source) {
  if (source) m_random = std::move(source);
}

// ---- tunnel and variables -----------------------------------------------------------------

bool CBroadcomAdapter::IoctlQuery(DWORD ioctl, void* data, DWORD length, DWORD* bytesDone) {
  return QueryInfo(kIoctlOidBase + ioctl, data, length, bytesDone);
}

bool CBroadcomAdapter::IoctlSet(DWORD ioctl, const void* data, DWORD length) {
  return SetInfo(kIoctlOidBase + ioctl, data, length);
}

bool CBroadcomAdapter::GetVar(const char* name, DWORD length, DWORD* value) {
  BYTE buffer[kPwrPercentLength] = {0};
  size_t n = strlen(name);
  if (length > sizeof(buffer) || n + 1 > length) return false;
  memcpy(buffer, name, n);
  if (!IoctlQuery(kIoctlGetVar, buffer, length)) return false;
  memcpy(value, buffer, sizeof(*value));
  return true;
}

bool CBroadcomAdapter::SetVar(const char* name, DWORD length, DWORD value) {
  BYTE buffer[kSetVarLength] = {0};
  size_t n = strlen(name);
  if (length > sizeof(buffer) || n + 1 + sizeof(value) > length) return false;
  memcpy(buffer, name, n);
  memcpy(buffer + n + 1, &value, sizeof(value));  // unaligned, right after the NUL
  return IoctlSet(kIoctlSetVar, buffer, length);
}

// ---- 1-8 ------------------------------------------------------------------------------------

void CBroadcomAdapter::DecodeChanspec(DWORD chanspec, _CHANSPEC_INFO* info) {
  if (chanspec == 0) return;
  DWORD band = chanspec & kChanspecBand;
  if (band == kBand2G) info->band = 0;
  if (band == kBand5G) info->band = 1;
  DWORD width = chanspec & kChanspecWidth;
  if (width == kWidth40) info->width40 = 1;
  if (width == kWidth20) info->width40 = 0;
  info->nActive = 1;
  DWORD channel = chanspec & 0xFF;
  switch (chanspec & kChanspecSideband) {
    case kSidebandNone:
      info->channel = channel;
      info->controlChannel = -1;
      info->nActive = 0;
      break;
    case kSidebandUpper:
      info->channel = channel;
      info->controlChannel = (LONG)channel + 2;
      break;
    case kSidebandLower:
      info->channel = channel;
      info->controlChannel = (LONG)channel - 2;
      break;
    default: break;
  }
}

DWORD CBroadcomAdapter::GetChanspec(_CHANSPEC_INFO* info) {
  DWORD chanspec = 0;
  if (!info || !GetVar("chanspec", kGetVarLength, &chanspec)) return WLAN_FAILED;
  DecodeChanspec(chanspec, info);
  // Only a rate the driver actually reported may mark 802.11n operation.
  DWORD nrate = 0;
  bool mcs = GetNRate(&nrate) == WLAN_OK && (nrate & kNrateMcsBit);
  info->nActive = (info->nActive == 1 || mcs) ? 1 : 0;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetNMode(DWORD* mode) {
  DWORD value = 0;
  if (!mode || !GetVar("nmode", kGetVarLength, &value)) return WLAN_FAILED;
  *mode = value;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetNRate(DWORD* rate) {
  DWORD value = 0;
  if (!rate || !GetVar("nrate", kGetVarLength, &value)) return WLAN_FAILED;
  *rate = value;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::SetNMode(const BYTE* flag) {
  // The driver takes "nmode" only while it is down.
  if (!IoctlSet(kIoctlDown, nullptr, 0)) return WLAN_FAILED;
  Sleep(kSettleMs);
  bool set = SetVar("nmode", kSetVarLength, (flag && *flag) ? 1 : 0);
  if (!IoctlSet(kIoctlUp, nullptr, 0)) return WLAN_FAILED;
  Sleep(kSettleMs);
  return set ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::SetNRate(const DWORD* rate) {
  if (!rate) return WLAN_FAILED;
  return SetVar("nrate", kSetVarLength, *rate) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::SetWpaPskMode() {
  // Both variables in one request, so the driver never runs with one of them half set.
  BYTE buffer[kWpaPskBufferLength] = {0};
  memcpy(buffer, "wpa_auth", 9);
  memcpy(buffer + 9, &kWpaAuthAnyPsk, 4);
  memcpy(buffer + 13, "wsec", 5);
  memcpy(buffer + 18, &kWsecAll, 4);
  return IoctlSet(kIoctlSetVar, buffer, sizeof(buffer)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::GetTxPowerPercent(DWORD) {
  DWORD value = 0;
  return GetVar("pwr_percent", kPwrPercentLength, &value) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::QueryVendorIoctl(void* buffer, DWORD size) {
  if (!buffer) return WLAN_FAILED;
  return IoctlQuery(kIoctlVendorQuery, buffer, size) ? WLAN_OK : WLAN_FAILED;
}

// ---- 12, 23-37 ------------------------------------------------------------------------------

DWORD CBroadcomAdapter::GetRadioState(DWORD* state) {
  DWORD bits = 0;
  if (!state || !IoctlQuery(kIoctlGetRadio, &bits, sizeof(bits))) return WLAN_FAILED;
  *state = bits == 0 ? 1 : 0;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetLinkSpeed(DWORD* speed) {
  if (!speed) return WLAN_OK;
  *speed = 0;
  DWORD words[2] = {0, 0};
  if (QueryInfo(kOidGenLinkSpeed, words, sizeof(words))) *speed = words[0];
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetCurrentRateText(char* text, DWORD length) {
  DWORD words[2] = {0, 0};
  if (QueryInfo(kOidGenLinkSpeed, words, sizeof(words)))
    RateText(text, length, words[0]);
  else
    NaText(text, length);
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetLinkSpeedText(char* text, DWORD length) {
  // The second word (receive rate) is there only when the driver filled both.
  DWORD words[2] = {0, 0};
  if (QueryInfo(kOidGenLinkSpeed, words, sizeof(words)) && words[1] != 0)
    RateText(text, length, words[1]);
  else
    NaText(text, length);
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetSignalQuality(WORD* quality, WORD* strength) {
  BYTE info[kBssInfoLength] = {0};
  memcpy(info, &kBssInfoLengthWord, 4);
  DWORD r = m_random();
  LONG q = 0;  // no association: no quality
  if (IoctlQuery(kIoctlBssInfo, info, sizeof(info))) {
    SHORT rssi;
    memcpy(&rssi, info + kBssInfoRssiAt, sizeof(rssi));
    LONG snrDb = (LONG)rssi - (LONG)(signed char)info[kBssInfoNoiseAt];
    // A logistic curve over the signal-to-noise ratio: 50 at 0 dB, 91 at 10 dB, 99 at 20 dB.
    q = (LONG)(100.0 / (std::pow(10.0, -snrDb / 10.0) + 1.0));
    q = q > 90 ? q - (LONG)(r % 2) : q + (LONG)(r % 2);
    if (q < 0) q = 0;
    if (q > 100) q = 100;
  }
  LONG dbm = 0, s = 0;
  if (QueryInfo(kOidRssi, &dbm, sizeof(dbm))) {
    s = dbm + 131;
    if (dbm + 100 > 20) s += (dbm + 80) * 35 / 100;
    if (s < 0) s = 0;
    if (s > 100) s = 100;
  }
  if (quality) *quality = (WORD)q;
  if (strength) *strength = (WORD)s;
  return WLAN_OK;
}

// ---- 38-48 ----------------------------------------------------------------------------------

DWORD CBroadcomAdapter::SetRadioState(DWORD on) {
  DWORD bits = on == 1 ? kRadioOnBits : kRadioOffBits;
  return IoctlSet(kIoctlSetRadio, &bits, sizeof(bits)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::StartScan() {
  BroadcomScanParams params;
  memset(&params, 0, sizeof(params));
  memset(params.bssid, 0xFF, sizeof(params.bssid));
  params.bssType = 2;      // any
  params.scanType = 0xFF;  // the driver's default
  params.probesPerChannel = -1;
  params.activeDwell = -1;
  params.passiveDwell = -1;
  params.homeTime = -1;
  return IoctlSet(kIoctlScan, &params, sizeof(params)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::StartBssidListScan() { return StartScan(); }

DWORD CBroadcomAdapter::GetScanResults(void* buffer, DWORD size) {
  // The '0' fill shows whether the driver wrote the header's version and count words.
  const DWORD kHeaderLength = 12;
  if (!buffer || size < kHeaderLength) return WLAN_FAILED;
  memset(buffer, '0', size);
  if (!IoctlQuery(kIoctlScanResults, buffer, size)) return WLAN_FAILED;
  const BYTE* b = (const BYTE*)buffer;
  if (memcmp(b + 4, "0000", 4) == 0 || memcmp(b + 8, "0000", 4) == 0) return WLAN_FAILED;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetConnectionState(DWORD* state, DWORD length) {
  if (!state || length < sizeof(DWORD)) return WLAN_FAILED;
  if (!QueryInfo(kOidGenMediaConnectStatus, state, length)) return WLAN_FAILED;
  *state = ConnectionStateOfMedia(*state);
  return WLAN_OK;
}

DWORD CBroadcomAdapter::ConnectionStateOfMedia(DWORD media) {
  struct Map {
    DWORD media, state;
  };
  static const Map kMap[] = {{0, 3}, {1, 0}, {3, 3}};
  for (const Map& m : kMap)
    if (m.media == media) return m.state;
  return 255;
}

DWORD CBroadcomAdapter::GetWirelessMode(DWORD* mode) {
  if (!mode) return WLAN_OK;
  DWORD nmode = 0;
  if (GetNMode(&nmode) == WLAN_OK && nmode == 1) {
    _CHANSPEC_INFO info;
    memset(&info, 0, sizeof(info));
    GetChanspec(&info);
    if (info.nActive) {
      *mode = info.band == 0 ? kMode11n2GHz : kMode11n5GHz;
      return WLAN_OK;
    }
  }
  *mode = kMode11g;
  DWORD word = 0;
  if (IoctlQuery(kIoctlGetGMode, &word, sizeof(word))) {
    *mode = word != 0 ? kMode11g : kMode11b;
    return WLAN_OK;
  }
  word = 0;
  if (!IoctlQuery(kIoctlGetBand, &word, sizeof(word)))
    *mode = kMode11g;
  else
    *mode = word <= 1 ? kMode11b : kMode5GHz;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::RestartRadio() {
  if (!IoctlSet(kIoctlDown, nullptr, 0)) return WLAN_FAILED;
  Sleep(kSettleMs);
  IoctlSet(kIoctlUp, nullptr, 0);
  Sleep(kSettleMs);
  return WLAN_OK;
}

// ---- 56: country ----------------------------------------------------------------------------

DWORD CBroadcomAdapter::GetCountryName(char* text, DWORD size) {
  if (!text || size == 0) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;
  if (key.QueryText("ccode", text, size)) return WLAN_OK;
  // "Country" is the older value name; it fills the text but still counts as a miss.
  key.QueryText("Country", text, size);
  return WLAN_FAILED;
}

// ---- 63-78: driver key ----------------------------------------------------------------------

DWORD CBroadcomAdapter::WriteDriverProfile(_PROFILE_HEAD) {
  // The driver keeps no connection values; only whether the key is reachable counts.
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  if constexpr (!kUtilityBuild) {
    char channel[16];
    snprintf(channel, sizeof(channel), "%u", (unsigned)advanced.dwAdHocChannel);
    key.SetString("chanspec", channel);  // the driver falls back to its own channel
  }
  if (key.SetString("PLCPHeader", advanced.dwPreamble ? "-1" : "0") != ERROR_SUCCESS) return WLAN_NO_VALUE;
  if (key.SetString("PwrOut", TxPowerByType(advanced.dwTxPower).text) != ERROR_SUCCESS) return WLAN_NO_VALUE;
  return WLAN_OK;
}

DWORD CBroadcomAdapter::ReadDriverAdvanced(_ADVANCED_BLOCK* advanced) {
  if (!advanced) return WLAN_FAILED;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_FAILED;

  // A value that is missing or does not fit reads as an empty text.
  char text[MAX_PATH + 1];
  if (!key.QueryText("PowerSaveMode", text, 4)) text[0] = 0;
  if (text[0] == 0 || strcmp(text, "0") == 0)
    advanced->dwPowerSave = 0;
  else
    advanced->dwPowerSave = strcmp(text, "1") == 0 ? 2 : 1;

  if (!key.QueryText("Country", text, MAX_PATH)) text[0] = 0;
  advanced->dwCountryCode = (text[0] && text[1]) ? (((DWORD)(BYTE)text[0] << 8) | (BYTE)text[1]) : kDefaultCountry;

  if (!key.QueryText("PwrOut", text, MAX_PATH)) text[0] = 0;
  advanced->dwTxPower = TxPowerTypeByText(text[0] ? text : "0");

  if (!key.QueryText("PLCPHeader", text, MAX_PATH)) text[0] = 0;
  advanced->dwPreamble = strcmp(text, "-1") == 0 ? 1 : 0;
  return WLAN_OK;
}

// ---- 90, 94 ---------------------------------------------------------------------------------

DWORD CBroadcomAdapter::SetTxPowerPercent(DWORD txPowerType) {
  if (m_fullTxPowerLevel == 0) {
    DWORD level = 0;
    if (!QueryInfo(kOidTxPowerLevel, &level, sizeof(level)) || level == 0) return WLAN_FAILED;
    m_fullTxPowerLevel = level;
  }
  DWORD level = m_fullTxPowerLevel * TxPowerByType(txPowerType).percent / 100;
  return SetInfo(kOidTxPowerLevel, &level, sizeof(level)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CBroadcomAdapter::ApplyProfile(const _TAG_PROPERTY* profile) {
  if (!profile) return WLAN_OK;
  // Every step is tried whatever the one before it did: a partly applied profile still
  // connects where it can.
  BYTE nflag = (profile->Adv.Block.dwMacType & kMacTypeNBits) ? 1 : 0;
  SetNMode(&nflag);
  Connect(profile->Head);
  SetChannel(profile->Head.wChannel);
  ApplyWepSettings(profile->Wep);
  Sleep(kApplySettleMs);
  SetTxPowerPercent(profile->Adv.Block.dwTxPower);
  return WLAN_OK;
}

DWORD CBroadcomAdapter::GetLinkStatus(_LINK_STATUS* status) {
  DWORD words[kLinkCountersLength / 4] = {0};
  if (!status || !IoctlQuery(kIoctlLinkCounters, words, sizeof(words))) return WLAN_FAILED;
  memset(status, 0, sizeof(*status));
  status->dwVendor80 = words[3];
  status->dwVendor84 = words[11];
  return WLAN_OK;
}
