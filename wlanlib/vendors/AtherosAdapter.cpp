// CAtherosAdapter's construction and the operations that work by OID requests (see
// AtherosAdapter.h). The driver answers most questions with vendor OIDs that return a
// record; the byte positions read from each are the driver's and fixed.
#include "wlanlib/vendors/AtherosAdapter.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/base/text.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/VendorOidLists.h"

namespace {

// Private OIDs.
enum : DWORD {
  kOidRadioFlag1 = 0x0D010311,
  kOidChannel = 0x0D010335,
  kOidFrequency = 0x0D010342,
  kOidRegDomain = 0x0D01034C,
  kOidRssiRecord = 0x0D010365,
  kOidSsidRecord = 0x0E01017C,
  kOidEncryption = 0x0E010188,
  kOidConnection = 0x0E01018D,
  kOidRadioFlag2 = 0x0E010190,
  kOidPreScan = 0x0E010196,
  kOidRate = 0x0E010197,
  kOidBssidUtility = 0xFF000017,
  kOidVendorInfo = 0xFF000019,
  kOidBands = 0xFF00001D,
  kOidCountryCode = 0xFF00001F,
  kOidListValue = 0xFF000023,
  kOidRestart = 0xFF100003,
  kOidStatus = 0xFF100004,
  kOidScan = 0xFF21000E,
  kOidRadio = 0xFF300000,
  kOidProfile = 0xFF300008,
  kOidLinkChannel = 0xFF500004,
  kOidVendorTable = 0xFF990000,
};
const DWORD kOidGenLinkSpeed = 0x00010107;
const DWORD kOidGenLinkState = 0x00010207;
const DWORD kOidGenStatistics = 0x00020106;
const DWORD kOidSsid = 0x0D010102;

// The status record that kOidStatus fills; every position read from it (132, 188, 208, 212 and 240
// to 267) lies below 288.
const DWORD kStatusLength = 288;
// The short connection record is the one GetConnectionState and GetLinkStatus ask for, and the
// kind word at 292 lies inside its 344 bytes. GetBssid asks the long record of its build instead.
const DWORD kConnectionShort = 344;
const DWORD kConnectionLong = 42328;
const DWORD kConnectionOlder = 41808;
const DWORD kConnectionKindAt = 292;

// Status record bytes for the list pseudo-OIDs.
struct StatusField {
  DWORD oid;
  DWORD at;
  DWORD size;
};
// Each list pseudo-OID reads size bytes at position at of a single status record; QueryOidList
// queries that record at most once per list.
const StatusField kStatusFields[] = {
    {0xFF000002, 240, 2}, {0xFF000003, 242, 2}, {0xFF000004, 244, 2}, {0xFF000005, 246, 2},
    {0xFF000011, 260, 4}, {0xFF000012, 264, 4}, {0xFF000016, 188, 4},
};

// Copying through memcpy lets the word be read at any byte position of a record, aligned or not.
DWORD Dword(const BYTE* b) {
  DWORD v;
  memcpy(&v, b, 4);
  return v;
}

// Band code from a frequency and the high half of a channel word.
DWORD BandCode(DWORD mhz, DWORD high) {
  const DWORD kTurbo = 0x100, kOfdm = 0x400;
  if (mhz > 4000) return (high & kTurbo) ? 2 : 1;
  if (high & kOfdm) return (high & kTurbo) ? 5 : 4;
  return 3;
}

// The connection record's kind word: below ASSOCIATING (0 or 1) the adapter is not associated.
enum : DWORD { RECORD_KIND_ASSOCIATING = 2, RECORD_KIND_ASSOCIATED = 3 };

// Connection code from the connection record's kind word.
DWORD ConnectionCode(DWORD kind, bool radioOff) {
  if (kind < RECORD_KIND_ASSOCIATING) return radioOff ? 9 : 4;
  if (kind == RECORD_KIND_ASSOCIATING) return 6;
  if (kind == RECORD_KIND_ASSOCIATED) return 7;
  return 0;
}

// The kind word on the driver-state scale every caller of GetConnectionState reads (the
// media state of the other chips): 3 associated, 2 on the way, 0 not associated, 255 other.
// The radio's own state is asked for apart.
DWORD DriverState(DWORD kind) {
  if (kind < RECORD_KIND_ASSOCIATING) return 0;
  if (kind == RECORD_KIND_ASSOCIATING || kind == RECORD_KIND_ASSOCIATED) return kind;
  return 255;
}

}  // namespace

// m_oldDriver is written only when the image name is read, its file time is non-zero and gmtime_r
// converts it; in any other case the constructor leaves it as it was. The file time is taken as
// seconds for gmtime_r.
CAtherosAdapter::CAtherosAdapter(DWORD osKind) {
  m_dwOsKind = osKind;
  BuildLabelLists();
  // Drivers dated before 11 December 2002 report the radio differently (the utility asks).
  char image[MAX_PATH] = {0};
  ULONGLONG fileTime = 0;
  if (ReadDriverImageName(image) == WLAN_OK && (ReadDriverFileInfo(image, &fileTime), fileTime != 0)) {
    time_t t = (time_t)fileTime;
    struct tm parts;
    if (gmtime_r(&t, &parts)) {
      int year = parts.tm_year + 1900, month = parts.tm_mon + 1;
      // Any year before the boundary year counts as old, as does any earlier month of that year,
      // or a day up to the 10th of its twelfth month.
      m_oldDriver = (year < 2002 || (year == 2002 && (month < 12 || parts.tm_mday <= 10))) ? 1 : 0;
    }
  }
}

// The first threshold that dbm reaches picks the band, and the distance from it is doubled onto
// the band's base. For example, -65 reaches -70 (index 2), giving 5 × 2 + 60 = 70, while -45 gives
// 110, which is capped at 100.
DWORD CAtherosAdapter::SignalPercent(LONG dbm) {
  static const LONG kThreshold[] = {-50, -60, -70, -80, -90, -100};
  static const LONG kBase[] = {100, 80, 60, 40, 20, 0};
  if (dbm > -40) return 100;
  if (dbm < -100) return 0;
  int i = 5;
  for (int k = 0; k < 6; ++k)
    if (dbm >= kThreshold[k]) {
      i = k;
      break;
    }
  LONG diff = dbm - kThreshold[i];
  LONG percent = (diff < 0 ? -diff : diff) * 2 + kBase[i];
  return percent > 100 ? 100 : (DWORD)percent;
}

bool CAtherosAdapter::QueryStatusRecord(BYTE* record) {
  // The record is zeroed first, so any position the driver does not write reads as 0.
  memset(record, 0, kStatusLength);
  return QueryInfo(kOidStatus, record, kStatusLength);
}

// ---- 12-17 ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::GetRadioState(DWORD* state) {
  if (!state) return WLAN_FAILED;
  // In the utility build, newer drivers map 0, 1 and 2 to 1, 2 and 3, and anything else to 0; old
  // drivers give 1 only for 1. Other builds report 1 only when both radio flags are non-zero.
  if constexpr (kUtilityBuild) {
    DWORD value = 0;
    if (!QueryInfo(kOidRadio, &value, sizeof(value))) return WLAN_FAILED;
    if (m_oldDriver) {
      *state = value == 1 ? 1 : 0;
    } else {
      static const DWORD kNewer[] = {1, 2, 3};
      *state = value < 3 ? kNewer[value] : 0;
    }
    return WLAN_OK;
  }
  BYTE first = 0;
  DWORD second = 0;
  if (!QueryInfo(kOidRadioFlag1, &first, sizeof(first))) return WLAN_FAILED;
  if (!QueryInfo(kOidRadioFlag2, &second, sizeof(second))) return WLAN_FAILED;
  *state = (first && second) ? 1 : 0;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetSsid(char* buffer, DWORD length) {
  if (!buffer) return WLAN_FAILED;
  // The whole caller buffer is zeroed before the copy, so the bytes past the copied SSID read as
  // zero.
  memset(buffer, 0, length);
  BYTE record[48] = {0};
  if (!QueryInfo(kOidSsidRecord, record, sizeof(record))) return WLAN_FAILED;
  // The length word at 12 is capped first at 32 and then at the caller's length.
  DWORD n = Dword(record + 12);
  if (n > 32) n = 32;
  if (n > length) n = length;
  memcpy(buffer, record + 16, n);
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetBssid(BYTE* bssid) {
  if (!bssid) return WLAN_FAILED;
  if constexpr (kUtilityBuild) {
    BYTE raw[6] = {0};
    if (!QueryInfo(kOidBssidUtility, raw, sizeof(raw))) return WLAN_FAILED;
    memcpy(bssid, raw, 6);
    return WLAN_OK;
  }
  // The older-service build asks a shorter record, with the address at 18 instead of 22. At about
  // 41 KB the record goes on the heap, and a failed allocation returns 1 instead of throwing.
  const DWORD length = kOlderServiceBuild ? kConnectionOlder : kConnectionLong;
  const DWORD at = kOlderServiceBuild ? 18 : 22;
  std::vector<BYTE> record;
  try {
    record.assign(length, 0);
  } catch (...) {
    return WLAN_FAILED;
  }
  if (!QueryInfo(kOidConnection, record.data(), length)) return WLAN_FAILED;
  // The driver keeps the address rotated by two bytes.
  const DWORD order[6] = {at + 4, at + 5, at, at + 1, at + 2, at + 3};
  for (int i = 0; i < 6; ++i) bssid[i] = record[order[i]];
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetFrequency(DWORD* mhz) {
  // The driver answers 0 for no channel; a failed request leaves that too.
  DWORD value = 0;
  // The result is ignored, so the call always returns 0.
  QueryInfo(kOidFrequency, &value, sizeof(value));
  if (mhz) *mhz = value;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetChannel(BYTE* channel) {
  DWORD value = 0;
  if (!channel || !QueryInfo(kOidChannel, &value, sizeof(value))) return WLAN_FAILED;
  *channel = (BYTE)value;
  return WLAN_OK;
}

// ---- 23-37 ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::GetLinkSpeed(DWORD* speed) {
  DWORD value = 0;
  if (!speed || !QueryInfo(kOidGenLinkSpeed, &value, sizeof(value))) return WLAN_FAILED;
  *speed = value;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetCurrentRateText(char* text, DWORD length) {
  BYTE record[512] = {0};
  if (!text || length == 0 || !QueryInfo(kOidRate, record, sizeof(record))) return WLAN_FAILED;
  // For example, word 5 is shown as "5.5" and 11 as "11"; a negative word whose low 31 bits are
  // 500 is shown as "0.5".
  LONG rate = (LONG)Dword(record + 4);
  if (rate >= 0) {
    if (rate == 5)
      SafeCopy(text, length, "5.5");
    else
      snprintf(text, length, "%ld", (long)rate);
  } else {
    // Negative words carry sub-megabit rates in kbit/s.
    DWORD low = (DWORD)rate & 0x7FFFFFFF;
    SafeCopy(text, length, low == 500 ? "0.5" : low == 250 ? "0.25" : "Unknown");
  }
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetLinkSpeedText(char* text, DWORD length) {
  DWORD value = 0;
  if (!text || length == 0 || !QueryInfo(kOidGenLinkSpeed, &value, sizeof(value))) return WLAN_FAILED;
  snprintf(text, length, "%u", (unsigned)value);
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetEncryptionStatus(DWORD* status) {
  BYTE record[20] = {0};
  if (!status || !QueryInfo(kOidEncryption, record, sizeof(record))) return WLAN_FAILED;
  struct Map {
    DWORD driver, code;
  };
  static const Map kMap[] = {{0, 0}, {0x101, 1}, {1, 4}, {5, 6}};
  // Driver words that are not in the map, such as 3, give code 0.
  DWORD word = Dword(record + 16), code = 0;
  for (const Map& m : kMap)
    if (m.driver == word) code = m.code;
  *status = code;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetRssi(LONG* rssi) {
  BYTE record[24] = {0};
  if (!rssi) return WLAN_FAILED;
  if (!QueryInfo(kOidRssiRecord, record, sizeof(record))) {
    *rssi = 0;
    return WLAN_FAILED;
  }
  *rssi = (LONG)Dword(record + 20);
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetStatistics(_TRAFFIC_STATS* stats) {
  if (!stats) return WLAN_FAILED;
  // The base class fills stats first, and the fields below then overwrite it from the NDIS record.
  // A failed query returns 1 and keeps the base class's figures.
  CAdapter::GetStatistics(stats);
  struct {
    ULONGLONG header, inDiscards, inErrors, inOctets, inUcast, inMulticast, inBroadcast, outOctets, outUcast,
        outMulticast, outBroadcast, outErrors, outDiscards, inUcastOctets, inMulticastOctets, inBroadcastOctets,
        outUcastOctets, outMulticastOctets, outBroadcastOctets;
  } info;
  static_assert(sizeof(info) == 152, "NDIS statistics record");
  memset(&info, 0, sizeof(info));
  if (!QueryInfo(kOidGenStatistics, &info, sizeof(info))) return WLAN_FAILED;
  stats->ullXmitOk = info.outUcast;
  stats->ullRcvOk = info.inUcast;
  stats->ullRcvError = info.inErrors;
  stats->ullDirectedBytesXmit = info.outOctets;
  stats->ullDirectedBytesRcv = info.inOctets;
  stats->ullDirectedFramesXmit = info.outUcast;
  stats->ullMulticastFramesXmit = info.outMulticast;
  stats->ullBroadcastBytesXmit = info.outBroadcastOctets;  // a byte counter, not frames
  stats->ullDirectedFramesRcv = info.inUcast;
  stats->ullMulticastFramesRcv = info.inMulticast;
  stats->ullBroadcastFramesRcv = info.inBroadcast;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetTrafficDeltas(DWORD* deltaA, DWORD* deltaB) {
  BYTE record[kStatusLength];
  if (!deltaA || !deltaB || !QueryStatusRecord(record)) return WLAN_FAILED;
  // The subtraction is unsigned, so a counter that restarts still gives a small difference. For
  // example, a previous value of 4294967290 and a current value of 5 give 11. The stored values
  // are updated on every successful read.
  DWORD a = Dword(record + 208), b = Dword(record + 212);
  *deltaA = a - m_prevCounterA;
  *deltaB = b - m_prevCounterB;
  m_prevCounterA = a;
  m_prevCounterB = b;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetSignalQuality(WORD* quality, WORD* strength) {
  if (!quality || !strength) return WLAN_FAILED;
  DWORD media = 0;
  if (CAdapter::GetMediaConnectStatus(&media) != WLAN_OK) return WLAN_FAILED;
  // Media state 1 reports zero for both figures without asking for the RSSI.
  if (media == 1) {
    *quality = 0;
    *strength = 0;
    return WLAN_OK;
  }
  // The scale is of dBm: the driver's dBm word, not the base record byte (a percent).
  LONG rssi = 0;
  if (GetRssi(&rssi) != WLAN_OK) return WLAN_FAILED;
  *strength = (WORD)SignalPercent(rssi);
  *quality = 0xFFFF;  // the driver has no quality figure
  return WLAN_OK;
}

// ---- 38-58 ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::SetRadioState(DWORD on) {
  // The registry writes happen only after the driver accepted the set, and their own results do
  // not change the return value.
  if (!SetInfo(kOidRadio, &on, sizeof(on))) return WLAN_FAILED;
  // The driver reads the value again when the device restarts.
  char text[16];
  snprintf(text, sizeof(text), "%d", (int)on);
  WriteDriverValue("radioEnable", text);
  MirrorNdiParam("radioEnable", text);
  return WLAN_OK;
}

DWORD CAtherosAdapter::StartBssidListScan() {
  BYTE before[44] = {0};
  // The pre-scan answer is not used, and a failed query does not stop the scan.
  QueryInfo(kOidPreScan, before, sizeof(before));
  std::vector<BYTE> block;
  try {
    block.assign(1140, 0);
  } catch (...) {
    return WLAN_FAILED;
  }
  // The scan block is 1140 zero bytes, with the word 3 at bytes 0 and 12, six 0x01 bytes at 4 and
  // the word 10 at 24.
  const DWORD three = 3, ten = 10;
  memcpy(&block[0], &three, 4);
  memset(&block[4], 0x01, 6);
  memcpy(&block[12], &three, 4);
  memcpy(&block[24], &ten, 4);
  return SetInfo(kOidScan, block.data(), (DWORD)block.size()) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAtherosAdapter::QueryVendorInfo(void* buffer, DWORD size, DWORD* count) {
  DWORD done = 0;
  // Success is decided by the count of bytes written, so a null buffer gives 1 and a count of 0.
  if (buffer) QueryInfo(kOidVendorInfo, buffer, size, &done);
  if (count) *count = done;
  return done ? WLAN_OK : WLAN_FAILED;
}

DWORD CAtherosAdapter::GetConnectionState(DWORD* state, DWORD length) {
  if (!state || length < sizeof(DWORD)) return WLAN_FAILED;
  BYTE record[kConnectionShort] = {0};
  // The request carries a header in its first four bytes: 0x80, then 1, then the record's size of
  // 344 as a 16-bit word.
  record[0] = 0x80;
  record[1] = 1;
  WORD size = kConnectionShort;
  memcpy(record + 2, &size, 2);
  if (!QueryInfo(kOidConnection, record, sizeof(record))) return WLAN_FAILED;
  *state = DriverState(Dword(record + kConnectionKindAt));
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set) {
  if (!set) return WLAN_FAILED;
  const DWORD kEu1World = 104, kWorFirst = 96, kWorLast = 103, kUs = ('U' << 8) | 'S', kThirdListOnly = 0x03;
  DWORD domain = countryCode;
  // A failed lookup keeps the code itself as the domain, so the checks below also match a raw
  // value of 104 or of 96 to 103.
  if (FindDomainByCountry(countryCode, &domain) != WLAN_OK) domain = countryCode;
  if (domain == kEu1World) {
    // Channels 1-13 in the third list only: domain 0x03's set, with the flags clear.
    GetChannelSet(kThirdListOnly, set);
    memset(set->dwFlags, 0, sizeof(set->dwFlags));
    return WLAN_OK;
  }
  // The world domains take the channel set of the US.
  DWORD lookup = (domain >= kWorFirst && domain <= kWorLast) ? kUs : countryCode;
  if (FindDomainByCountry(lookup, &domain) != WLAN_OK) return WLAN_FAILED;
  if (GetChannelSet(domain, set) != WLAN_OK) return WLAN_FAILED;
  const DWORD flags[4] = {0, 0, 1, 1};
  memcpy(set->dwFlags, flags, sizeof(flags));
  return WLAN_OK;
}

DWORD CAtherosAdapter::QueryVendorTable(void* buffer, DWORD size) {
  if (!buffer) return WLAN_FAILED;
  return QueryInfo(kOidVendorTable, buffer, size) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAtherosAdapter::GetWirelessMode(DWORD* mode) {
  BYTE record[kStatusLength];
  // A null mode returns 0, and a failed status read reports mode 0 with success.
  if (!mode) return WLAN_OK;
  if (!QueryStatusRecord(record)) {
    *mode = 0;  // unknown
    return WLAN_OK;
  }
  // The word at 132 holds the frequency in its low half and the flags in its high half.
  DWORD word = Dword(record + 132);
  *mode = BandCode(word & 0xFFFF, word >> 16);
  return WLAN_OK;
}

DWORD CAtherosAdapter::RestartRadio() {
  DWORD value = 0;
  // The restart writes back the value it just read, unchanged.
  if (!QueryInfo(kOidRestart, &value, sizeof(value))) return WLAN_FAILED;
  return SetInfo(kOidRestart, &value, sizeof(value)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAtherosAdapter::GetRegulatoryDomain(DWORD* domain) {
  DWORD value = 0;
  if (!domain || !QueryInfo(kOidRegDomain, &value, sizeof(value))) return WLAN_FAILED;
  *domain = value;
  return WLAN_OK;
}

DWORD CAtherosAdapter::SetCountryCode(DWORD code) {
  // The driver takes its country through a query request.
  DWORD value = code & 0xFFFF;
  return QueryInfo(kOidCountryCode, &value, sizeof(value)) ? WLAN_OK : WLAN_FAILED;
}

// ---- 82-97 ----------------------------------------------------------------------------------

DWORD CAtherosAdapter::GetSupportedBands(DWORD* bands) {
  BYTE record[32] = {0};
  if (!bands || !QueryInfo(kOidBands, record, sizeof(record))) return WLAN_FAILED;
  *bands = record[24] & 0x0F;
  return WLAN_OK;
}

// These three return 0 without making any request.
DWORD CAtherosAdapter::RunVendorCommand() { return WLAN_OK; }
DWORD CAtherosAdapter::GetProfileOptions(_TAG_PROPERTY, DWORD*) { return WLAN_OK; }
DWORD CAtherosAdapter::SetVendorData(const void*, DWORD) { return WLAN_OK; }

DWORD CAtherosAdapter::SampleAverageRssi(DWORD, LONG threshold, LONG count, DWORD* above, LONG* average) {
  // The count comes from a network client: bound it before dividing by it.
  if (count < 1 || count > 100 || !above || !average) return WLAN_FAILED;
  *above = 0;
  LONG sum = 0;
  // Any failed reading returns 1 with *above already 0. For example, readings of -60, -62 and -65
  // sum to -187, which averages -62 (the division truncates toward zero), and that is above a
  // threshold of -70.
  for (LONG i = 0; i < count; ++i) {
    LONG rssi = 0;
    if (GetRssi(&rssi) != WLAN_OK) return WLAN_FAILED;
    sum += rssi;
  }
  *average = sum / count;
  *above = *average > threshold ? 1 : 0;
  return WLAN_OK;
}

DWORD CAtherosAdapter::GetLinkStatus(_LINK_STATUS* status) {
  if (!status) return WLAN_FAILED;
  // The record is zeroed first, so fields whose queries fail read as 0. Only a failed connection
  // record or link channel query ends the call with 1, and the fields filled before that point
  // stay in the record.
  memset(status, 0, sizeof(*status));
  GetBssid(status->bssid);
  GetSsid(status->szSsid, sizeof(status->szSsid));
  BYTE channel = 0;
  if (GetChannel(&channel) == WLAN_OK) status->dwChannel = channel;
  DWORD media = 0;
  BYTE mode = 0;
  GetMediaConnectStatus(&media);
  GetNetworkMode(&mode);

  BYTE linkState[40] = {0};
  if (QueryInfo(kOidGenLinkState, linkState, sizeof(linkState))) {
    status->dwTxLinkSpeed = Dword(linkState + 16);
    status->dwRxLinkSpeed = Dword(linkState + 24);
  }
  BYTE record[kConnectionShort] = {0};
  if (!QueryInfo(kOidConnection, record, sizeof(record))) return WLAN_FAILED;
  // radio starts at 1, so a failed radio query counts as on.
  DWORD radio = 1;
  bool radioOff = GetRadioState(&radio) == WLAN_OK && radio == 0;
  status->dwConnectionMode = ConnectionCode(Dword(record + kConnectionKindAt), radioOff);

  DWORD encryption = 0;
  if (GetEncryptionStatus(&encryption) == WLAN_OK) status->dwEncryptionOff = encryption == 0 ? 1 : 0;

  BYTE word[12] = {0};
  if (!QueryInfo(kOidLinkChannel, word, sizeof(word))) return WLAN_FAILED;
  WORD mhz;
  // The link channel record holds a 16-bit frequency at byte 4 and the flags in the high half of
  // the word at byte 8.
  memcpy(&mhz, word + 4, 2);
  status->dwBand = BandCode(mhz, Dword(word + 8) >> 16);

  GetStatistics(&status->stats);
  LONG rssi = 0;
  // If the RSSI query fails, rssi stays 0, which SignalPercent reports as 100.
  GetRssi(&rssi);
  status->wSignalQuality = (WORD)SignalPercent(rssi);
  return WLAN_OK;
}

DWORD CAtherosAdapter::QueryOidList(_OID_LIST_ENTRY* head) {
  BYTE record[kStatusLength];
  // The status record is read lazily, at most once per list. Once a read fails, every later
  // status-field node is marked failed without another query.
  enum { kNotRead, kRead, kFailed } statusState = kNotRead;
  for (_OID_LIST_ENTRY* node = head; node; node = node->pNext) {
    // Nodes with OID 0 are skipped, and their flags and data are left untouched.
    if (node->dwOid == 0) continue;
    void* place = OidListDataPlace(node);
    // The node's own OID is queried into its data place with its own length; a missing place or a
    // failed query sets the failed flag.
    auto plain = [&](DWORD oid) {
      if (!place || !QueryInfo(oid, place, node->dwLength)) node->dwFlags |= OID_LIST_FAILED;
    };
    const StatusField* field = nullptr;
    for (const StatusField& f : kStatusFields)
      if (f.oid == node->dwOid) field = &f;
    if (field) {
      if (statusState == kNotRead) statusState = QueryStatusRecord(record) ? kRead : kFailed;
      if (statusState == kFailed) {
        node->dwFlags |= OID_LIST_FAILED;
        continue;
      }
      DWORD value = 0;
      memcpy(&value, record + field->at, field->size);
      node->dwData = value;
      continue;
    }
    switch (node->dwOid) {
      case kOidSsid:
        if (place) GetSsid((char*)place, node->dwLength);
        break;
      case 0xFF000009:
      case 0xFF00000A:
        node->dwFlags |= OID_LIST_FAILED;
        plain(node->dwOid);
        break;
      case 0xFF00000C:
        if (place && node->dwLength >= sizeof(DWORD)) GetFrequency((DWORD*)place);
        break;
      // These two entries are answered by querying a different OID into the node's place.
      case 0xFF00000D: plain(0xFF000009); break;
      case 0xFF00000E: plain(0xFF000011); break;
      case 0xFF000019:
        if (place) GetCountryName((char*)place, node->dwLength);
        break;
      case 0xFF00001A: node->dwFlags |= OID_LIST_FAILED; break;
      case 0xFF00001B: {
        DWORD value = 0;
        if (QueryInfo(kOidListValue, &value, sizeof(value)))
          node->dwData = value;
        else
          node->dwFlags |= OID_LIST_FAILED;
        break;
      }
      default: plain(node->dwOid); break;
    }
  }
  return WLAN_OK;
}

DWORD CAtherosAdapter::SetOidList(_OID_LIST_ENTRY* head) {
  // Each node is set through SetInfo by the chain helper, and the call returns 0 whatever the
  // individual sets returned.
  SetOidListChain(head, [this](DWORD oid, void* data, DWORD length) { return SetInfo(oid, data, length); });
  return WLAN_OK;
}
