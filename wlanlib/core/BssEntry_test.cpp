// Converting the WLAN API's BSS list: the element walk over hand-made beacons, the list's
// block layout, and reads that stay inside a block whose counts or offsets are wrong.
#include "wlanlib/core/BssEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The length is stored in one byte, so data must stay under 256 bytes.
Bytes Element(BYTE id, const Bytes& data) { return Bytes{id, BYTE(data.size())} + data; }

// Three organisation bytes and a type; Rsn and Ms use the two organisations the element walk
// checks AKM suites against.
Bytes Suite(BYTE a, BYTE b, BYTE c, BYTE type) { return {a, b, c, type}; }
Bytes Rsn(BYTE type) { return Suite(0x00, 0x0F, 0xAC, type); }
Bytes Ms(BYTE type) { return Suite(0x00, 0x50, 0xF2, type); }

// The count is a little-endian word and need not equal the number of suites given, which lets
// cases declare lists that run past the element.
Bytes SuiteList(WORD count, const std::vector<Bytes>& suites) {
  Bytes out = {BYTE(count), BYTE(count >> 8)};
  for (const Bytes& s : suites) out = out + s;
  return out;
}

// RSN: version, group cipher, pairwise list, AKM list.
Bytes RsnElement(WORD pairwiseCount, const std::vector<Bytes>& pairwise, WORD akmCount,
                 const std::vector<Bytes>& akms) {
  // Version and group cipher take six bytes, so the pairwise count lands at data offset 6, where
  // the RSN walk reads it; RsnAkm gives a 20-byte element, above the minimum of 8.
  return Element(48, Bytes{1, 0} + Rsn(4) + SuiteList(pairwiseCount, pairwise) + SuiteList(akmCount, akms));
}
Bytes RsnAkm(BYTE akm) { return RsnElement(1, {Rsn(4)}, 1, {Rsn(akm)}); }

// WPA: organisation and type, version, group cipher, unicast list, AKM list.
Bytes WpaElement(const Bytes& oui, WORD unicastCount, const std::vector<Bytes>& unicast,
                 const std::vector<Bytes>& akms) {
  // oui is four bytes, organisation and type; with version and group cipher the unicast count
  // lands at offset 10, and WpaAkm totals 22 bytes, exactly the vendor element's minimum.
  return Element(221,
                 oui + Bytes{1, 0} + Ms(2) + SuiteList(unicastCount, unicast) + SuiteList(WORD(akms.size()), akms));
}
Bytes WpaAkm(BYTE akm) { return WpaElement(Ms(1), 1, {Ms(2)}, {Ms(akm)}); }

Bytes HtCapabilities(size_t length) {
  Bytes d(length, 0);
  // Bytes 3 and 4 become the entry's mcsSet; the guard keeps short lengths from writing past the
  // buffer.
  if (length > 4) {
    d[3] = 0xFF;
    d[4] = 0x7F;
  }
  return Element(45, d);
}
// length must be at least 2, as the first two data bytes are written unconditionally.
Bytes HtOperation(size_t length, BYTE primary, BYTE info) {
  Bytes d(length, 0);
  d[0] = primary;
  d[1] = info;
  return Element(61, d);
}

// Same order as each case's numbers: channel, HT present, two MCS bytes, 40 MHz flag, primary
// channel, secondary offset, security code.
struct Expect {
  DWORD channel, ht;
  BYTE mcs0, mcs1;
  DWORD ht40;
  BYTE primary;
  DWORD secondary, security;
};

// Worked cases: info 0x05 gives offset 5 & 3 = 1 and 40 MHz from bit 0x04, while 0x03 gives offset
// 3 without it; pairwise 42 exceeds RSN's limit of 41 and unicast 9 exceeds WPA's 8; a WPA PSK
// after RSN 802.1X turns 6 into 4, but an RSN element with a known AKM sets its own code
// unconditionally, so it wins when it comes last.
TEST(BssEntry, InformationElements) {
  // Channel 11, placed first in cases that must show the walk got that far before stopping.
  const Bytes ds = Element(3, {11});
  // In "pairwise list past the element" three declared suites put the AKM count at byte 20 of a
  // 14-byte element; in "AKM count past the element" only the first, unknown AKM fits.
  struct Case {
    const char* what;
    Bytes ies;
    Expect expect;
  } cases[] = {
      {"nothing", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"DS parameter set of 3 bytes", Element(3, {6, 9, 9}), {6, 0, 0, 0, 0, 0, 0, 0}},
      {"later DS wins", ds + Element(3, {1}), {1, 0, 0, 0, 0, 0, 0, 0}},
      {"HT capabilities of 26 bytes", HtCapabilities(26), {0, 1, 0xFF, 0x7F, 0, 0, 0, 0}},
      {"HT capabilities of 24 bytes", HtCapabilities(24), {0, 1, 0xFF, 0x7F, 0, 0, 0, 0}},
      {"HT capabilities of 23 bytes", HtCapabilities(23), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"HT operation, 40 MHz above", HtOperation(22, 36, 0x05), {0, 0, 0, 0, 1, 36, 1, 0}},
      {"HT operation, 20 MHz", HtOperation(22, 6, 0x03), {0, 0, 0, 0, 0, 6, 3, 0}},
      {"HT operation of 21 bytes", HtOperation(21, 36, 0x05), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"RSN PSK", RsnAkm(2), {0, 0, 0, 0, 0, 0, 0, 7}},
      {"RSN FT-PSK", RsnAkm(4), {0, 0, 0, 0, 0, 0, 0, 7}},
      {"RSN 802.1X, TKIP and CCMP", RsnElement(2, {Rsn(2), Rsn(4)}, 1, {Rsn(1)}), {0, 0, 0, 0, 0, 0, 0, 6}},
      {"RSN: unknown AKM skipped", RsnElement(1, {Rsn(4)}, 2, {Rsn(8), Rsn(2)}), {0, 0, 0, 0, 0, 0, 0, 7}},
      {"RSN: first known AKM decides", RsnElement(1, {Rsn(4)}, 2, {Rsn(1), Rsn(2)}), {0, 0, 0, 0, 0, 0, 0, 6}},
      {"RSN: AKM of another organisation", RsnElement(1, {Rsn(4)}, 1, {Ms(2)}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"RSN: pairwise count 0", RsnElement(0, {}, 1, {Rsn(2)}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"RSN: pairwise count 42", RsnElement(42, std::vector<Bytes>(42, Rsn(4)), 1, {Rsn(2)}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"RSN: AKM count past the element", RsnElement(1, {Rsn(4)}, 3, {Rsn(8)}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"RSN: pairwise list past the element", RsnElement(3, {Rsn(4)}, 0, {}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"WPA PSK", WpaAkm(2), {0, 0, 0, 0, 0, 0, 0, 4}},
      {"WPA 802.1X", WpaAkm(1), {0, 0, 0, 0, 0, 0, 0, 3}},
      {"WPA: unicast count 9", WpaElement(Ms(1), 9, std::vector<Bytes>(9, Ms(2)), {Ms(2)}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"vendor element of another organisation read as WPA",
       WpaElement({0x00, 0x10, 0x18, 0x01}, 1, {Ms(2)}, {Ms(2)}),
       {0, 0, 0, 0, 0, 0, 0, 4}},
      {"RSN PSK then WPA PSK", RsnAkm(2) + WpaAkm(2), {0, 0, 0, 0, 0, 0, 0, 7}},
      {"RSN 802.1X then WPA PSK", RsnAkm(1) + WpaAkm(2), {0, 0, 0, 0, 0, 0, 0, 4}},
      {"RSN 802.1X then WPA 802.1X", RsnAkm(1) + WpaAkm(1), {0, 0, 0, 0, 0, 0, 0, 6}},
      {"WPA PSK then RSN 802.1X", WpaAkm(2) + RsnAkm(1), {0, 0, 0, 0, 0, 0, 0, 6}},
      {"truncated element ends the walk", ds + Bytes{48, 20, 1, 0}, {11, 0, 0, 0, 0, 0, 0, 0}},
      {"one byte left ends the walk", ds + Bytes{3}, {11, 0, 0, 0, 0, 0, 0, 0}},
      {"everything", ds + HtCapabilities(26) + HtOperation(22, 11, 0x07) + RsnAkm(2), {11, 1, 0xFF, 0x7F, 1, 11, 3, 7}},
  };
  for (const Case& c : cases) {
    _BSS_ENTRY e;
    memset(&e, 0, sizeof(e));
    // A block of exactly the element bytes, so a read past them is caught.
    BYTE* ies = new BYTE[c.ies.size()];
    // new BYTE[0] is valid for the empty case; only the copy is skipped.
    if (!c.ies.empty()) memcpy(ies, c.ies.data(), c.ies.size());
    ApplyInformationElements(ies, c.ies.size(), &e);
    delete[] ies;
    const Expect& x = c.expect;
    EXPECT_EQ(x.channel, e.dwChannel) << c.what;
    EXPECT_EQ(x.ht, e.dwHtPresent) << c.what;
    EXPECT_EQ(x.mcs0, e.mcsSet[0]) << c.what;
    EXPECT_EQ(x.mcs1, e.mcsSet[1]) << c.what;
    EXPECT_EQ(x.ht40, e.dwHt40) << c.what;
    EXPECT_EQ(x.primary, e.primaryChannel) << c.what;
    EXPECT_EQ(x.secondary, e.dwSecondaryOffset) << c.what;
    EXPECT_EQ(x.security, e.dwSecurity) << c.what;
  }
}

// An API list block: the entries, then each entry's element bytes.
std::vector<BYTE> ApiList(const std::vector<std::pair<WLAN_BSS_ENTRY, Bytes>>& entries) {
  // Entries first, then each entry's element bytes in order; the total is the header, n entries
  // and every element's length.
  size_t head = offsetof(WLAN_BSS_LIST, wlanBssEntries);
  size_t ieStart = head + entries.size() * sizeof(WLAN_BSS_ENTRY);
  size_t total = ieStart;
  for (const auto& e : entries) total += e.second.size();
  std::vector<BYTE> block(total, 0);
  auto* list = reinterpret_cast<WLAN_BSS_LIST*>(block.data());
  list->dwTotalSize = DWORD(total);
  list->dwNumberOfItems = DWORD(entries.size());
  size_t at = ieStart;
  for (size_t i = 0; i < entries.size(); ++i) {
    WLAN_BSS_ENTRY e = entries[i].first;
    size_t entryAt = head + i * sizeof(WLAN_BSS_ENTRY);
    // ulIeOffset counts from the entry's own start, as ConvertBssList adds it to that entry's
    // position.
    e.ulIeOffset = ULONG(at - entryAt);
    e.ulIeSize = ULONG(entries[i].second.size());
    memcpy(block.data() + entryAt, &e, sizeof(e));
    if (!entries[i].second.empty()) memcpy(block.data() + at, entries[i].second.data(), entries[i].second.size());
    at += entries[i].second.size();
  }
  return block;
}

// last varies the final bssid byte so entries can be told apart; ssid must fit the API's 32-byte
// array.
WLAN_BSS_ENTRY ApiEntry(const char* ssid, BYTE last, USHORT capability) {
  WLAN_BSS_ENTRY e;
  memset(&e, 0, sizeof(e));
  e.dot11Ssid.uSSIDLength = ULONG(strlen(ssid));
  memcpy(e.dot11Ssid.ucSSID, ssid, strlen(ssid));
  BYTE bssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, last};
  memcpy(e.dot11Bssid, bssid, 6);
  e.dot11BssType = dot11_BSS_type_infrastructure;
  e.dot11BssPhyType = dot11_phy_type_erp;
  e.lRssi = -57;
  e.uLinkQuality = 86;
  e.usCapabilityInformation = capability;
  return e;
}

TEST(BssEntry, ConvertedListLayout) {
  // Capability 0x0411 has privacy bit 0x10, so the first entry gets 0x101; 0x0002 lacks it and
  // gets 0.
  std::vector<BYTE> block = ApiList({{ApiEntry("HarbourView", 4, 0x0411), Element(3, {6}) + RsnAkm(2)},
                                     {ApiEntry("GameRoom", 7, 0x0002), Element(3, {3})}});
  // The block already holds copies of the entries, so the ad-hoc type and HT PHY are set in place.
  auto* adhoc = reinterpret_cast<WLAN_BSS_LIST*>(block.data())->wlanBssEntries + 1;
  adhoc->dot11BssType = dot11_BSS_type_independent;
  adhoc->dot11BssPhyType = dot11_phy_type_ht;

  _BSS_LIST_HEAD* head = ConvertBssList(reinterpret_cast<WLAN_BSS_LIST*>(block.data()));
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(8u + 96u * 2, head->dwTotalSize);
  EXPECT_EQ(2u, head->dwCount);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(head);
  // Entries start after the 8-byte header; fields are read at fixed offsets rather than through
  // the struct, checking the wire layout.
  const BYTE* first = bytes + 8;
  DWORD word;
  memcpy(&word, first, 4);
  EXPECT_EQ(11u, word);
  EXPECT_EQ(0, memcmp(first + 4, "HarbourView\0\0\0", 15));
  memcpy(&word, first + 36, 4);
  // 1 is dot11_BSS_type_infrastructure; below, 7 at offset 48 is WPA2-PSK from the RSN PSK element
  // and channel 6 comes from the DS element.
  EXPECT_EQ(1u, word);
  memcpy(&word, first + 40, 4);
  EXPECT_EQ(DWORD(dot11_phy_type_erp), word);
  memcpy(&word, first + 44, 4);
  EXPECT_EQ(86u, word);
  memcpy(&word, first + 48, 4);
  EXPECT_EQ(7u, word);
  memcpy(&word, first + 52, 4);
  EXPECT_EQ(0x101u, word);
  const BYTE bssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 4};
  EXPECT_EQ(0, memcmp(first + 56, bssid, 6));
  LONG rssi;
  memcpy(&rssi, first + 64, 4);
  EXPECT_EQ(-57, rssi);
  memcpy(&word, first + 68, 4);
  EXPECT_EQ(6u, word);

  const _BSS_ENTRY* second = reinterpret_cast<const _BSS_ENTRY*>(first + 96);
  EXPECT_EQ(8u, second->dwSsidLength);
  EXPECT_EQ(DWORD(dot11_BSS_type_independent), second->dwBssType);
  EXPECT_EQ(DWORD(dot11_phy_type_ht), second->dwPhyType);
  EXPECT_EQ(0u, second->dwPrivacy);
  EXPECT_EQ(0u, second->dwSecurity);
  EXPECT_EQ(3u, second->dwChannel);
  WlanFreeMemory(head);

  // No networks: the header alone.
  std::vector<BYTE> empty = ApiList({});
  head = ConvertBssList(reinterpret_cast<WLAN_BSS_LIST*>(empty.data()));
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(8u, head->dwTotalSize);
  EXPECT_EQ(0u, head->dwCount);
  WlanFreeMemory(head);
}

// The block holds two entries plus 6 element bytes, so 1000 clamps to (2 × entry size + 6) / entry
// size = 2; entry 0's element size runs past the block, so its walk is skipped and channel stays
// 0, while entry 1 still reads 9; SSID length 200 is cut to 32.
TEST(BssEntry, CountsAndOffsetsOutsideTheBlockAreNotFollowed) {
  std::vector<BYTE> block = ApiList({{ApiEntry("A", 1, 0), Element(3, {6})}, {ApiEntry("B", 2, 0), Element(3, {9})}});
  auto* list = reinterpret_cast<WLAN_BSS_LIST*>(block.data());
  list->dwNumberOfItems = 1000;                // more entries than the block holds
  list->wlanBssEntries[0].ulIeSize = 0x10000;  // elements past the block
  list->wlanBssEntries[1].dot11Ssid.uSSIDLength = 200;
  _BSS_LIST_HEAD* head = ConvertBssList(list);
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(2u, head->dwCount);
  const _BSS_ENTRY* e = reinterpret_cast<const _BSS_ENTRY*>(head + 1);
  EXPECT_EQ(0u, e[0].dwChannel);
  EXPECT_EQ(9u, e[1].dwChannel);
  EXPECT_EQ(32u, e[1].dwSsidLength);
  WlanFreeMemory(head);
}

}  // namespace
