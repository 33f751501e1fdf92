// Converting the WLAN API's BSS list into the services' `_BSS_ENTRY` records. The element
// walk reads only the elements the records need, each by a row of the table below; every
// read stays inside the element it belongs to and inside the API's block.
#include "wlanlib/core/BssEntry.h"

#include <cstring>

namespace {

WORD Word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

void ApplyDsParameterSet(const BYTE* d, size_t, _BSS_ENTRY* e) { e->dwChannel = d[0]; }

void ApplyHtCapabilities(const BYTE* d, size_t, _BSS_ENTRY* e) {
  e->dwHtPresent = 1;
  e->mcsSet[0] = d[3];
  e->mcsSet[1] = d[4];
}

void ApplyHtOperation(const BYTE* d, size_t, _BSS_ENTRY* e) {
  e->primaryChannel = d[0];
  e->dwSecondaryOffset = d[1] & 3;
  e->dwHt40 = (d[1] & 0x04) ? 1 : 0;
}

// The AKM suites of an RSN or WPA element: the cipher count at `countAt` (which must lie in
// minCount..maxCount), its 4-byte suites, then the AKM count and suites. Answers the type
// byte of the first AKM suite in `oui` that is 802.1X (1) or PSK (2 or 4), or 0.
BYTE FirstKnownAkm(const BYTE* d, size_t len, size_t countAt, WORD maxCount, const BYTE oui[3]) {
  WORD ciphers = Word(d + countAt);
  if (ciphers < 1 || ciphers > maxCount) return 0;
  size_t akmCountAt = countAt + 2 + 4 * size_t(ciphers);
  if (akmCountAt + 2 > len) return 0;
  WORD akms = Word(d + akmCountAt);
  for (size_t i = 0; i < akms; ++i) {
    size_t at = akmCountAt + 2 + 4 * i;
    if (at + 4 > len) break;
    if (memcmp(d + at, oui, 3) != 0) continue;
    BYTE type = d[at + 3];
    if (type == 1 || type == 2 || type == 4) return type;
  }
  return 0;
}

void ApplyRsn(const BYTE* d, size_t len, _BSS_ENTRY* e) {
  static const BYTE kRsnOui[3] = {0x00, 0x0F, 0xAC};
  BYTE akm = FirstKnownAkm(d, len, 6, 41, kRsnOui);
  if (akm == 1) e->dwSecurity = BSS_SECURITY_WPA2;
  if (akm == 2 || akm == 4) e->dwSecurity = BSS_SECURITY_WPA2_PSK;
}

// Every vendor-specific element long enough is read as a WPA element, whatever its
// organisation; the cipher count check keeps other vendors' elements from counting.
void ApplyWpa(const BYTE* d, size_t len, _BSS_ENTRY* e) {
  static const BYTE kWpaOui[3] = {0x00, 0x50, 0xF2};
  BYTE akm = FirstKnownAkm(d, len, 10, 8, kWpaOui);
  if (akm == 1 && e->dwSecurity != BSS_SECURITY_WPA2) e->dwSecurity = BSS_SECURITY_WPA;
  if ((akm == 2 || akm == 4) && e->dwSecurity != BSS_SECURITY_WPA2_PSK) e->dwSecurity = BSS_SECURITY_WPA_PSK;
}

struct ElementRule {
  BYTE id;
  BYTE minLength;
  void (*apply)(const BYTE* data, size_t length, _BSS_ENTRY* entry);
};

const ElementRule kElementRules[] = {
    {3, 1, ApplyDsParameterSet},    // DS parameter set
    {45, 24, ApplyHtCapabilities},  // HT capabilities
    {61, 22, ApplyHtOperation},     // HT operation
    {48, 8, ApplyRsn},              // RSN
    {221, 22, ApplyWpa},            // vendor specific
};

}  // namespace

void ApplyInformationElements(const BYTE* ies, size_t size, _BSS_ENTRY* entry) {
  size_t pos = 0;
  while (size - pos >= 2) {
    BYTE id = ies[pos];
    size_t length = ies[pos + 1];
    if (length > size - pos - 2) break;
    for (const ElementRule& rule : kElementRules)
      if (rule.id == id && length >= rule.minLength) rule.apply(ies + pos + 2, length, entry);
    pos += 2 + length;
  }
}

_BSS_LIST_HEAD* ConvertBssList(const WLAN_BSS_LIST* list) {
  const size_t first = offsetof(WLAN_BSS_LIST, wlanBssEntries);
  const size_t total = list->dwTotalSize;
  // Only the entries that lie inside the API's block are read.
  size_t count = list->dwNumberOfItems;
  if (total < first)
    count = 0;
  else if (count > (total - first) / sizeof(WLAN_BSS_ENTRY))
    count = (total - first) / sizeof(WLAN_BSS_ENTRY);

  const DWORD bytes = DWORD(sizeof(_BSS_LIST_HEAD) + sizeof(_BSS_ENTRY) * count);
  auto* head = static_cast<_BSS_LIST_HEAD*>(WlanAllocateMemory(bytes));
  if (!head) return nullptr;
  memset(head, 0, bytes);
  head->dwTotalSize = bytes;
  head->dwCount = DWORD(count);
  auto* out = reinterpret_cast<_BSS_ENTRY*>(head + 1);
  const BYTE* base = reinterpret_cast<const BYTE*>(list);
  for (size_t i = 0; i < count; ++i) {
    const WLAN_BSS_ENTRY& in = list->wlanBssEntries[i];
    _BSS_ENTRY& e = out[i];
    e.dwSsidLength = in.dot11Ssid.uSSIDLength > 32 ? 32 : in.dot11Ssid.uSSIDLength;
    memcpy(e.ssid, in.dot11Ssid.ucSSID, e.dwSsidLength);
    e.dwBssType = in.dot11BssType;
    e.dwPhyType = DWORD(in.dot11BssPhyType);
    e.dwLinkQuality = in.uLinkQuality;
    e.lRssi = in.lRssi;
    memcpy(e.bssid, in.dot11Bssid, 6);
    e.dwPrivacy = (in.usCapabilityInformation & 0x10) ? BSS_PRIVACY_ON : 0;
    const size_t entryAt = first + i * sizeof(WLAN_BSS_ENTRY);
    const size_t ieAt = entryAt + size_t(in.ulIeOffset);
    if (ieAt <= total && size_t(in.ulIeSize) <= total - ieAt) ApplyInformationElements(base + ieAt, in.ulIeSize, &e);
  }
  return head;
}
