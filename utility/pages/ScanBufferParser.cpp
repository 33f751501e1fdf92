// The scan buffer walk: the element parser first builds the security table of the buffer
// (which BSSIDs announce WPA or WPA2 and how), then the entries become rows.
#include "utility/pages/ScanBufferParser.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Entry fields read by the walk (byte offsets from the entry start).
constexpr size_t kEntryLength = 4;
constexpr size_t kEntryBssid = 8;
constexpr size_t kEntryCapability = 16;
constexpr size_t kEntrySsidLength = 18;
constexpr size_t kEntrySsid = 19;
constexpr size_t kEntryRateCount = 52;
constexpr size_t kEntryRates = 56;
constexpr size_t kEntryChannel = 72;  // a byte in the legacy layout, else the chanspec word
constexpr size_t kEntryRssi = 78;
constexpr size_t kEntryNFlag = 81;
constexpr size_t kEntryNCapabilities = 84;   // legacy layout: the element length
constexpr size_t kEntryControlChannel = 88;  // legacy layout: the signed element start
constexpr size_t kEntryIeOffset = 116;
constexpr size_t kEntryIeLength = 120;
// The shortest entries whose fixed fields can all be read.
constexpr size_t kMinEntryLegacy = kEntryControlChannel + 1;
constexpr size_t kMinEntry = kEntryIeLength + 4;

constexpr WORD kCapEss = 0x0001;
constexpr WORD kCapIbss = 0x0002;
constexpr WORD kCapPrivacy = 0x0010;

constexpr BYTE kElementRsn = 48;
constexpr BYTE kElementVendor = 221;
constexpr size_t kMaxRates = 16;
constexpr size_t kMaxSsid = 32;

DWORD Dword(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }
WORD Word(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

struct SecurityEntry {
  DWORD kind;
  BYTE bssid[6];
};

// The entries of the buffer that can be read whole: pointer and length of each.
struct Entry {
  const BYTE* p;
  size_t length;
};

}  // namespace

DWORD ScanEntryCount(const BYTE* bytes, size_t length) {
  return bytes && length >= SCAN_HEADER_SIZE ? Dword(bytes + 8) : 0;
}

namespace {

std::vector<Entry> WalkEntries(const BYTE* bytes, size_t length) {
  std::vector<Entry> out;
  DWORD count = ScanEntryCount(bytes, length);
  size_t at = SCAN_HEADER_SIZE;
  for (DWORD i = 0; i < count; ++i) {
    if (length - at < kEntryLength + 4) break;
    const BYTE* e = bytes + at;
    size_t entryLength = Dword(e + kEntryLength);
    size_t needed = Dword(e) == SCAN_LAYOUT_LEGACY ? kMinEntryLegacy : kMinEntry;
    if (entryLength == 0 || entryLength < needed || entryLength > length - at) break;
    out.push_back({e, entryLength});
    at += entryLength;
  }
  return out;
}

// The information-element area of an entry, clamped to the entry; empty when it starts
// outside it. The legacy layout has no area fields of its own: its element length and
// start sit where the newer layout keeps the 802.11n fields.
void ElementArea(const Entry& e, const BYTE** area, size_t* areaLength) {
  long long start;
  unsigned long long ieLength;
  if (Dword(e.p) == SCAN_LAYOUT_LEGACY) {
    start = (signed char)e.p[kEntryControlChannel];
    ieLength = Dword(e.p + kEntryNCapabilities);
  } else {
    start = Word(e.p + kEntryIeOffset);
    ieLength = Dword(e.p + kEntryIeLength);
  }
  *area = nullptr;
  *areaLength = 0;
  if (start < 0 || (unsigned long long)start >= e.length) return;
  size_t room = e.length - (size_t)start;
  *area = e.p + start;
  *areaLength = ieLength < room ? (size_t)ieLength : room;
}

// Looks at `count` 4-byte selectors from body offset `first` of an element (id, length,
// body), only as far as the element holds them; the first selector in `table` wins.
struct SelectorKind {
  BYTE selector[4];
  DWORD kind;
};

const SelectorKind* MatchSelector(const BYTE* element, size_t elementSize, size_t first, DWORD count,
                                  const SelectorKind* table, size_t tableSize) {
  for (DWORD i = 0; i < count; ++i) {
    size_t at = first + 4 * (size_t)i;
    if (at + 4 > elementSize) return nullptr;
    for (size_t t = 0; t < tableSize; ++t)
      if (memcmp(element + at, table[t].selector, 4) == 0) return &table[t];
  }
  return nullptr;
}

const SelectorKind kRsnSuites[] = {
    {{0x00, 0x0F, 0xAC, 0x02}, SECURITY_KIND_WPA2_PSK},
    {{0x00, 0x0F, 0xAC, 0x04}, SECURITY_KIND_WPA2_PSK},
    {{0x00, 0x0F, 0xAC, 0x01}, SECURITY_KIND_WPA2},
};
const SelectorKind kVendorSuites[] = {
    {{0x00, 0x50, 0xF2, 0x02}, SECURITY_KIND_WPA_PSK},
    {{0x00, 0x50, 0xF2, 0x04}, SECURITY_KIND_WPA_PSK},
    {{0x00, 0x50, 0xF2, 0x01}, SECURITY_KIND_WPA},
};

// The security kind an entry's elements announce: 1 (WEP) unless an RSN or vendor element
// names a WPA suite. A later element overrides an earlier one, except that a vendor PSK
// suite does not lower an RSN PSK, nor vendor 802.1X an RSN 802.1X.
DWORD ElementKind(const Entry& e) {
  const BYTE* area;
  size_t areaLength;
  ElementArea(e, &area, &areaLength);
  DWORD k = SECURITY_KIND_WEP;
  size_t at = 0;
  while (area && areaLength - at >= 2) {
    const BYTE* element = area + at;
    size_t size = 2 + (size_t)element[1];
    if (size > areaLength - at) break;  // an element running past the area is not read
    BYTE bodyLength = element[1];
    if (element[0] == kElementRsn && bodyLength >= 8) {
      DWORD c = Word(element + 8);
      if (c >= 1 && c <= 41) {
        const SelectorKind* m = MatchSelector(element, size, 16, c, kRsnSuites, 3);
        if (m) k = m->kind;
      }
    } else if (element[0] == kElementVendor && bodyLength >= 22) {
      DWORD c = Word(element + 12);
      if (c >= 1 && c <= 8) {
        const SelectorKind* m = MatchSelector(element, size, 20, c, kVendorSuites, 3);
        if (m && m->kind == SECURITY_KIND_WPA_PSK && k != SECURITY_KIND_WPA2_PSK) k = m->kind;
        if (m && m->kind == SECURITY_KIND_WPA && k != SECURITY_KIND_WPA2) k = m->kind;
      }
    }
    at += size;
  }
  return k;
}

// "%02X-%02X-%02X-%02X-%02X-%02X", written by hand: a refresh makes one per network.
CString BssidText(const BYTE* b) {
  static const char kHex[] = "0123456789ABCDEF";
  char text[18];
  for (int i = 0; i < 6; ++i) {
    text[i * 3] = kHex[b[i] >> 4];
    text[i * 3 + 1] = kHex[b[i] & 0x0F];
    text[i * 3 + 2] = i < 5 ? '-' : '\0';
  }
  return CString(text);
}

CString SsidOf(const Entry& e) {
  size_t n = e.p[kEntrySsidLength];
  if (n > kMaxSsid) n = kMaxSsid;
  const BYTE* s = e.p + kEntrySsid;
  size_t end = 0;
  while (end < n && s[end]) ++end;
  return CString((const char*)s, (int)end);
}

// "(G)" when the highest rate, basic-rate bit cleared, is above 11 Mbit/s (22 in 500 kbit/s
// units), else "(B)", also for an entry without rates.
const char* BandMark(const Entry& e) {
  DWORD count = Dword(e.p + kEntryRateCount);
  if (count > kMaxRates) count = kMaxRates;
  BYTE top = 0;
  for (DWORD i = 0; i < count; ++i) {
    BYTE rate = e.p[kEntryRates + i] & 0x7F;
    if (rate > top) top = rate;
  }
  return top > 22 ? "(G)" : "(B)";
}

_SURVEY_ROW RowOf(const Entry& e, std::vector<SecurityEntry>& table) {
  _SURVEY_ROW row;
  memcpy(row.bssid, e.p + kEntryBssid, 6);
  row.bssidText = BssidText(row.bssid);
  row.ssid = SsidOf(e);
  row.ssidText = DoubleAmpersands(row.ssid);
  WORD capability = Word(e.p + kEntryCapability);
  bool legacy = Dword(e.p) == SCAN_LAYOUT_LEGACY;

  int channel;
  const char* mark = BandMark(e);
  row.dwChanspec = legacy ? 0 : Word(e.p + kEntryChannel);
  row.dwNCapabilities = 0;
  row.bHighThroughput = FALSE;
  if (legacy) {
    channel = e.p[kEntryChannel];
  } else {
    // The chanspec's channel is its low byte whatever its sideband; one without a sideband
    // or a chanspec of 0 still shows that byte.
    channel = row.dwChanspec & 0xFF;
    if (e.p[kEntryNFlag]) {
      row.bHighThroughput = TRUE;
      row.dwNCapabilities = Dword(e.p + kEntryNCapabilities);
      channel = e.p[kEntryControlChannel];
      mark = "(N)";
    }
  }
  row.channelText.Format("%d  %s", channel, mark);

  row.dwSecurityKind = SECURITY_KIND_NONE;
  if (capability & kCapPrivacy) {
    row.dwSecurityKind = SECURITY_KIND_WEP;
    for (size_t i = 0; i < table.size(); ++i)
      if (memcmp(table[i].bssid, row.bssid, 6) == 0) {
        row.dwSecurityKind = table[i].kind;
        table.erase(table.begin() + (long)i);
        break;
      }
  }
  row.nMode = (capability & kCapIbss)  ? SURVEY_MODE_ADHOC
              : (capability & kCapEss) ? SURVEY_MODE_ACCESS_POINT
                                       : SURVEY_MODE_AUTO;
  row.nSignal = SignalFromRssi((SHORT)Word(e.p + kEntryRssi));
  return row;
}

}  // namespace

int SignalFromRssi(int rssi) {
  int s = rssi + 131;
  if (rssi + 100 > 20) s += (rssi + 80) * 35 / 100;
  if (s > 100) s = 100;
  if (s < 0) s = 0;
  return s;
}

const char* SecurityKindText(DWORD kind) {
  switch (kind) {
    case SECURITY_KIND_NONE: return "none";
    case SECURITY_KIND_WEP: return "WEP";
    case SECURITY_KIND_WPA_PSK: return "WPA-PSK";
    case SECURITY_KIND_WPA: return "WPA";
    case SECURITY_KIND_WPA2: return "WPA2";
    case SECURITY_KIND_WPA2_PSK: return "WPA2-PSK";
  }
  return "";
}

DWORD HiddenMaskBit(DWORD kind) {
  switch (kind) {
    case SECURITY_KIND_WEP: return HIDDEN_MASK_WEP;
    case SECURITY_KIND_WPA_PSK:
    case SECURITY_KIND_WPA: return HIDDEN_MASK_WPA;
    case SECURITY_KIND_WPA2:
    case SECURITY_KIND_WPA2_PSK: return HIDDEN_MASK_WPA2;
  }
  return HIDDEN_MASK_OTHER;
}

CString DoubleAmpersands(const CString& text) {
  CString out(text);
  out.Replace("&", "&&");
  return out;
}

CString SingleAmpersands(const CString& text) {
  CString out(text);
  out.Replace("&&", "&");
  return out;
}

_SURVEY_RESULT ParseScanBuffer(const BYTE* bytes, size_t length) {
  _SURVEY_RESULT result;
  result.dwHiddenMask = 0;
  std::vector<Entry> entries = WalkEntries(bytes, length);
  result.dwEntriesWalked = (DWORD)entries.size();

  std::vector<SecurityEntry> table;
  for (const Entry& e : entries) {
    if (!(Word(e.p + kEntryCapability) & kCapPrivacy)) continue;
    DWORD k = ElementKind(e);
    if (k == SECURITY_KIND_WEP) continue;
    SecurityEntry s;
    s.kind = k;
    memcpy(s.bssid, e.p + kEntryBssid, 6);
    table.push_back(s);
  }

  for (const Entry& e : entries) {
    bool seen = false;
    for (const _SURVEY_ROW& r : result.rows)
      if (memcmp(r.bssid, e.p + kEntryBssid, 6) == 0) seen = true;
    if (seen) continue;
    _SURVEY_ROW row = RowOf(e, table);
    if (row.ssid.IsEmpty()) result.dwHiddenMask |= HiddenMaskBit(row.dwSecurityKind);
    result.rows.Add(row);
  }
  return result;
}
