// The scan-buffer parser over byte fixtures. Every buffer is handed over in a heap block of
// exactly its size, so a read past its end is an AddressSanitizer report.
#include "utility/pages/ScanBufferParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "utility/pages/ScanBufferFixtures.h"

using namespace scanfix;

namespace {

// An empty fixture still gets a one-byte block, so the pointer is non-null while the length passed
// stays 0, below the 12-byte header, and no rows come back.
_SURVEY_RESULT ParseExact(const Bytes& b) {
  std::unique_ptr<BYTE[]> exact(new BYTE[b.size() ? b.size() : 1]);
  if (!b.empty()) memcpy(exact.get(), b.data(), b.size());
  return ParseScanBuffer(exact.get(), b.size());
}

// Different last BSSID bytes keep entries apart; the parser drops every later entry whose BSSID
// matches an earlier row.
Network Named(const char* ssid, BYTE last) {
  Network n;
  n.ssid = ssid;
  n.bssid[5] = last;
  return n;
}

// Capability 0x0011 sets the privacy bit, without which the parser reports "none" whatever the
// elements say. The BSSID stays the default, so two Secured networks in one buffer share it.
Network Secured(Bytes elements) {
  Network n;
  n.capability = 0x0011;  // ESS, privacy
  n.elements = std::move(elements);
  return n;
}

struct RowCase {
  const char* name;
  std::function<Bytes()> buffer;
  size_t rows;
  // Of the first row (null skips the check).
  const char* ssidText;
  const char* channel;
  const char* security;
  DWORD hiddenMask;
};

const RowCase kRowCases[] = {
    {"DuplicateBssidGivesOneRow",
     [] {
       // The first and second entries share BSSID ...-01, so only "First" becomes a row. No
       // privacy bit gives "none", and the default top rate 0x6C (108 half-megabits) is above 22,
       // giving "(G)".
       return Buffer({Entry(Named("First", 1)), Entry(Named("Again", 1)), Entry(Named("Other", 2))});
     },
     2, "First", "6  (G)", "none", 0},
    {"LongSsidLengthShows32Characters",
     [] {
       Network n = Named("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 1);
       // The length byte says 40, but SsidOf clamps it to 32, exactly the bytes written.
       n.ssidLength = 40;
       return Buffer({Entry(n)});
     },
     1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", nullptr, nullptr, 0},
    {"SsidEndsAtFirstZeroByte",
     [] {
       Network n = Named("", 1);
       n.ssid = std::string("ab\0cd", 5);
       return Buffer({Entry(n)});
     },
     1, "ab", nullptr, nullptr, 0},
    {"EmptySsidGivesRowAndMaskBit",
     [] {
       // The open network adds HIDDEN_MASK_OTHER and the RSN PSK one adds HIDDEN_MASK_WPA2. Last
       // bytes 1 and 2 keep both rows.
       Network open = Named("", 1);
       Network wpa2 = Secured(Rsn({2}));
       wpa2.ssid = "";
       wpa2.bssid[5] = 2;
       return Buffer({Entry(open), Entry(wpa2)});
     },
     2, "", nullptr, "none", HIDDEN_MASK_OTHER | HIDDEN_MASK_WPA2},
    {"TopRateUpTo11MbitIsB",
     [] {
       Network n = Named("b", 1);
       // 0x96 & 0x7F is 22, which is not above 22, so the mark is "(B)".
       n.rates = {0x82, 0x84, 0x8B, 0x96};  // 22 with the basic-rate bit
       return Buffer({Entry(n)});
     },
     1, "b", "6  (B)", nullptr, 0},
    {"NoRatesIsB",
     [] {
       Network n = Named("b", 1);
       n.rates = {};
       return Buffer({Entry(n)});
     },
     1, "b", "6  (B)", nullptr, 0},
    {"TopRateAbove11MbitIsG",
     [] {
       Network n = Named("g", 1);
       n.rates = {0x82, 0x84, 0x8B, 0x96, 0x98};  // 24 = 12 Mbit/s
       n.channel = 11;
       return Buffer({Entry(n)});
     },
     1, "g", "11  (G)", nullptr, 0},
    {"HighThroughputShowsControlChannelAndN",
     [] {
       // With the 802.11n flag set, the shown channel is the control byte 6, not the chanspec's
       // low byte 8. "(N)" replaces the "(G)" the default rates would give.
       Network n = Named("n", 1);
       n.ht = true;
       n.channel = 8;  // centre of a 40 MHz pair
       n.chanspecFlags = 0x2D00;
       n.controlChannel = 6;
       n.nCapabilities = 2;
       return Buffer({Entry(n)});
     },
     1, "n", "6  (N)", nullptr, 0},
    {"AmpersandIsDoubled", [] { return Buffer({Entry(Named("Tom & Jerry&", 1))}); }, 1, "Tom && Jerry&&", nullptr,
     nullptr, 0},
    {"RsnPskIsWpa2Psk", [] { return Buffer({Entry(Secured(Rsn({2})))}); }, 1, nullptr, nullptr, "WPA2-PSK", 0},
    {"RsnFtPskIsWpa2Psk", [] { return Buffer({Entry(Secured(Rsn({4})))}); }, 1, nullptr, nullptr, "WPA2-PSK", 0},
    {"Rsn8021xIsWpa2", [] { return Buffer({Entry(Secured(Rsn({1})))}); }, 1, nullptr, nullptr, "WPA2", 0},
    {"VendorPskIsWpaPsk", [] { return Buffer({Entry(Secured(Wpa({2})))}); }, 1, nullptr, nullptr, "WPA-PSK", 0},
    {"Vendor8021xIsWpa", [] { return Buffer({Entry(Secured(Wpa({1})))}); }, 1, nullptr, nullptr, "WPA", 0},
    {"RsnPskThenVendor8021xIsWpa",
     [] {
       // RSN PSK first sets WPA2-PSK. Vendor 802.1X then replaces any kind but WPA2, so the result
       // drops to WPA; the next case, in the reverse order, ends on the RSN kind.
       return Buffer({Entry(Secured(Concat({Rsn({2}), Wpa({1})})))});
     },
     1, nullptr, nullptr, "WPA", 0},
    {"Vendor8021xThenRsnPskIsWpa2Psk",
     [] {
       return Buffer({Entry(Secured(Concat({Wpa({1}), Rsn({2})})))});
     },
     1, nullptr, nullptr, "WPA2-PSK", 0},
    {"VendorPskDoesNotLowerRsnPsk",
     [] {
       return Buffer({Entry(Secured(Concat({Rsn({2}), Wpa({2})})))});
     },
     1, nullptr, nullptr, "WPA2-PSK", 0},
    {"PrivacyWithoutElementIsWep", [] { return Buffer({Entry(Secured({}))}); }, 1, nullptr, nullptr, "WEP", 0},
    {"UnknownSuiteIsWep", [] { return Buffer({Entry(Secured(Rsn({9})))}); }, 1, nullptr, nullptr, "WEP", 0},
    {"ElementsWithoutPrivacyAreNone",
     [] {
       Network n = Secured(Rsn({2}));
       // Without the privacy bit, the RSN element is never looked at.
       n.capability = 0x0001;
       return Buffer({Entry(n)});
     },
     1, nullptr, nullptr, "none", 0},
    {"LegacyLayoutTakesChannelByteAndItsElements",
     [] {
       // Entry writes channel byte 3 at 72 and element start 100 at byte 88, and never writes the
       // 802.11n flag in this layout. So ht changes nothing, the rates give "(G)", and the RSN
       // element is still found through the legacy area fields.
       Network n = Secured(Rsn({2}));
       n.layout = SCAN_LAYOUT_LEGACY;
       n.channel = 3;
       n.ht = true;  // no 802.11n fields in this layout
       return Buffer({Entry(n)});
     },
     1, nullptr, "3  (G)", "WPA2-PSK", 0},
};

class ScanRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ScanRows, Row) {
  const RowCase& c = GetParam();
  _SURVEY_RESULT r = ParseExact(c.buffer());
  // ASSERT ends the case before rows[0] is read when the count differs.
  ASSERT_EQ((size_t)r.rows.GetSize(), c.rows);
  const _SURVEY_ROW& row = r.rows[0];
  if (c.ssidText) {
    EXPECT_STREQ(row.ssidText, c.ssidText);
  }
  if (c.channel) {
    EXPECT_STREQ(row.channelText, c.channel);
  }
  if (c.security) {
    EXPECT_STREQ(SecurityKindText(row.dwSecurityKind), c.security);
  }
  EXPECT_EQ(r.dwHiddenMask, c.hiddenMask);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScanRows, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

TEST(ScanRows, ColumnsOfOneAccessPointAndOneAdHocNetwork) {
  Network ap = Named("Office", 0xAB);
  // -79 + 131 is 52. -79 + 100 is 21, above 20, so (−79 + 80) × 35 / 100 is added, which is 0 in
  // integer division.
  ap.rssi = -79;
  Network adhoc = Secured(Wpa({2}));
  adhoc.ssid = "Peer";
  // IBSS is tested before ESS, so this row is ad hoc; changing byte 0 of the BSSID keeps it apart
  // from the first row.
  adhoc.capability = 0x0012;  // IBSS, privacy
  adhoc.bssid[0] = 0x02;
  Network neither = Named("Odd", 3);
  neither.capability = 0;
  _SURVEY_RESULT r = ParseExact(Buffer({Entry(ap), Entry(adhoc), Entry(neither)}));
  ASSERT_EQ(r.rows.GetSize(), 3);
  EXPECT_STREQ(r.rows[0].bssidText, "00-11-22-33-44-AB");
  EXPECT_EQ(r.rows[0].nSignal, 52);
  EXPECT_EQ(r.rows[0].nMode, SURVEY_MODE_ACCESS_POINT);
  EXPECT_FALSE(r.rows[0].bHighThroughput);
  EXPECT_EQ(r.rows[1].nMode, SURVEY_MODE_ADHOC);
  EXPECT_EQ(r.rows[1].dwSecurityKind, (DWORD)SECURITY_KIND_WPA_PSK);
  EXPECT_STREQ(r.rows[1].bssidText, "02-11-22-33-44-01");
  EXPECT_EQ(r.rows[2].nMode, SURVEY_MODE_AUTO);
}

// A duplicate entry of a secured network leaves its table entry for nobody: the first row
// takes it, whatever the entry that announced it.
TEST(ScanRows, SecurityTableEntryGoesToTheFirstRowOfItsBssid) {
  // Both networks keep the default BSSID. Only psk enters the security table, because wep's kind
  // is WEP. The first entry's row finds the table entry by BSSID and takes WPA2-PSK, and the
  // second entry is dropped as a duplicate.
  Network wep = Secured({});
  Network psk = Secured(Rsn({2}));
  _SURVEY_RESULT r = ParseExact(Buffer({Entry(wep), Entry(psk)}));
  ASSERT_EQ(r.rows.GetSize(), 1);
  EXPECT_EQ(r.rows[0].dwSecurityKind, (DWORD)SECURITY_KIND_WPA2_PSK);
}

TEST(SignalFromRssi, Formula) {
  const struct {
    int rssi, signal;
  } cases[] = {{-50, 91}, {-79, 52}, {-80, 51}, {-30, 100}, {-140, 0}, {-131, 0}, {-100, 31}, {0, 100}};
  for (const auto& c : cases) EXPECT_EQ(SignalFromRssi(c.rssi), c.signal) << c.rssi;
}

// Malformed buffers: the walk stops at the first entry it cannot trust and keeps the rows
// before it.
struct WalkCase {
  const char* name;
  std::function<Bytes()> buffer;
  size_t rows;
};

// Each entry without elements is exactly 128 bytes, so the buffer is 12 + 128 + 128 = 268 bytes.
Bytes TwoGood() { return Buffer({Entry(Named("a", 1)), Entry(Named("b", 2))}); }

const WalkCase kWalkCases[] = {
    {"Empty", [] { return Bytes(); }, 0},
    {"HeaderCut", [] { return Bytes(11, 0); }, 0},
    {"CountAboveEntries", [] { return Buffer({Entry(Named("a", 1))}, 50); }, 1},
    {"BufferCutInsideSecondEntry",
     [] {
       Bytes b = TwoGood();
       b.resize(b.size() - 1);
       return b;
     },
     1},
    {"BufferCutInsideLengthWord",
     [] {
       Bytes b = TwoGood();
       // Only 6 bytes of the second entry remain, fewer than the 8 that hold its layout and length
       // words, so the walk stops before reading its length.
       b.resize(b.size() - Entry(Named("b", 2)).size() + 6);
       return b;
     },
     1},
    {"ZeroLengthEntry",
     [] {
       Bytes b = TwoGood();
       // Header plus the 128-byte first entry plus 4 is the second entry's length word.
       Put32(b, SCAN_HEADER_SIZE + Entry(Named("a", 1)).size() + 4, 0);
       return b;
     },
     1},
    {"EntryShorterThanItsFields",
     [] {
       Bytes b = TwoGood();
       // The first entry claims 64 bytes, under the 124 its fixed fields need, so the walk stops
       // with no rows.
       Put32(b, SCAN_HEADER_SIZE + 4, 64);
       return b;
     },
     0},
    {"OverLongEntry",
     [] {
       Bytes b = TwoGood();
       // 0xFFFFFFF0 exceeds the 128 bytes left, so only the first entry is kept.
       Put32(b, SCAN_HEADER_SIZE + Entry(Named("a", 1)).size() + 4, 0xFFFFFFF0u);
       return b;
     },
     1},
    {"ElementAreaPastEntry",
     [] {
       Network n = Secured(Rsn({2}));
       Bytes e = Entry(n);
       // The element length is clamped to the 24 bytes from 128 to the entry's end: the 22-byte
       // RSN element and 2 padding bytes.
       Put32(e, 120, 0x7FFFFFFF);
       return Buffer({e});
     },
     1},
    {"ElementOffsetPastEntry",
     [] {
       Bytes e = Entry(Secured(Rsn({2})));
       // 0xFFFF is past the 152-byte entry, so its element area is empty, yet the row stays.
       Put16(e, 116, 0xFFFF);
       return Buffer({e});
     },
     1},
    {"LegacyElementStartNegative",
     [] {
       Network n = Secured(Rsn({2}));
       n.layout = SCAN_LAYOUT_LEGACY;
       Bytes e = Entry(n);
       // 0x80 read as a signed char is -128, so the element area is empty.
       e[88] = 0x80;
       return Buffer({e});
     },
     1},
};

class ScanWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ScanWalk, EndsWithoutReadingPastTheBuffer) {
  _SURVEY_RESULT r = ParseExact(GetParam().buffer());
  EXPECT_EQ((size_t)r.rows.GetSize(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Malformed, ScanWalk, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

// Elements whose bodies or suite lists run past what they hold: the kind falls back to WEP
// and nothing outside the element is read (the entry ends right after the element).
TEST(ScanElements, SuiteCountsAreReadOnlyAsFarAsTheElementHoldsThem) {
  const struct {
    const char* name;
    Bytes element;
    const char* security;
  } cases[] = {
      // RSN claiming 41 AKM suites but holding one: the one held still counts.
      {"RsnCountAboveHeld",
       [] {
         // Byte 8 is the count word the parser reads before the selectors at offset 16. 41 is the
         // highest count accepted, and MatchSelector stops at the first selector that would run
         // past the element.
         Bytes e = Rsn({2});
         e[8] = 41;
         return e;
       }(),
       "WPA2-PSK"},
      // RSN cut right after the count word: no suite is held.
      {"RsnWithoutSuites", Bytes{48, 8, 1, 0, 0x00, 0x0F, 0xAC, 4, 1, 0}, "WEP"},
      {"RsnCountZero",
       [] {
         Bytes e = Rsn({2});
         e[8] = 0;
         return e;
       }(),
       "WEP"},
      {"RsnCountAbove41",
       [] {
         Bytes e = Rsn({2});
         // 42 is outside 1..41, so no selector is compared.
         e[8] = 42;
         return e;
       }(),
       "WEP"},
      {"VendorCountAbove8",
       [] {
         Bytes e = Wpa({2});
         // The vendor count sits at byte 12; 9 is outside 1..8.
         e[12] = 9;
         return e;
       }(),
       "WEP"},
      {"VendorShorterThan22",
       [] {
         Bytes e = Wpa({2});
         // A body of 21 is below the 22 the vendor branch needs; the resize makes the element
         // really end there.
         e[1] = 21;
         e.resize(23);
         return e;
       }(),
       "WEP"},
      // An element whose length runs past the area ends the element walk.
      {"ElementPastArea",
       [] {
         Bytes e = Rsn({2});
         // 2 + 200 runs past the area, which ends the element walk.
         e[1] = 200;
         return e;
       }(),
       "WEP"},
  };
  for (const auto& c : cases) {
    Network n = Secured(c.element);
    Bytes e = Entry(n);
    // Entry pads to a multiple of 4, for example 150 to 152. Trimming puts the element's end on
    // the buffer's end, so any overread leaves the exact-size block.
    e.resize(128 + c.element.size());  // the entry ends with the element
    Put32(e, 4, (unsigned)e.size());
    _SURVEY_RESULT r = ParseExact(Buffer({e}));
    ASSERT_EQ(r.rows.GetSize(), 1) << c.name;
    EXPECT_STREQ(SecurityKindText(r.rows[0].dwSecurityKind), c.security) << c.name;
  }
}

TEST(ScanBuffer, FullBufferOfEntriesFitsTheManagersBuffer) {
  // As many entries as a 15884-byte buffer holds, the last one cut by the buffer's end.
  std::vector<BYTE> big;
  Bytes header(SCAN_HEADER_SIZE, 0);
  big = header;
  unsigned count = 0;
  // Each entry is 128 + 22 (RSN) + 24 (vendor) = 174 bytes, padded to 176. 12 + 90 × 176 = 15852,
  // so the 91st entry crosses 15884.
  while (big.size() < 15884) {
    Network n = Named("Net", (BYTE)count);
    n.bssid[4] = (BYTE)(count >> 8);
    Bytes e = Entry(Secured(Concat({Rsn({2}), Wpa({2})})));
    // The BSSID from Named carries the entry number in bytes 4 and 5, so every entry is a distinct
    // row.
    memcpy(&e[8], n.bssid, 6);
    big.insert(big.end(), e.begin(), e.end());
    ++count;
  }
  big.resize(15884);
  // The count of 91 includes the cut entry, whose 176-byte length exceeds the 32 bytes left, so 90
  // are walked.
  Put32(big, 8, count);
  _SURVEY_RESULT r = ParseExact(big);
  EXPECT_EQ(r.rows.GetSize(), (INT_PTR)count - 1);
  EXPECT_EQ(r.dwEntriesWalked, count - 1);
}

TEST(Ampersands, DoubleAndBack) {
  EXPECT_STREQ(DoubleAmpersands("a&b&&c"), "a&&b&&&&c");
  // Replacing "&&" pairs in "a&&b&&&&c" from left to right restores "a&b&&c".
  EXPECT_STREQ(SingleAmpersands(DoubleAmpersands("a&b&&c")), "a&b&&c");
}

}  // namespace
