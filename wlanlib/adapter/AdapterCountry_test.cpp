// Country lookups through the adapter's own table.
#include <gtest/gtest.h>

#include <cstring>

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

class CPlainAdapter : public CAdapter {};

// Packs two letters high byte first, the form FindDomainByCountry compares against each row's
// letters.
DWORD Code(const char* letters) { return ((DWORD)(BYTE)letters[0] << 8) | (BYTE)letters[1]; }

TEST(AdapterCountry, LookupsByCountry) {
  // country is the two-letter code; domain and the three list counts are the values its row and
  // channel set must give.
  struct Case {
    const char* country;
    DWORD domain;
    DWORD n1, n2, n3;
  } cases[] = {
      {"US", 0x10, 13, 7, 11},
      {"J1", 0x41, 4, 0, 14},
      {"NZ", 0x22, 13, 0, 13},
      {"DE", 0x39, 4, 0, 13},
  };
  CPlainAdapter adapter;
  for (const Case& c : cases) {
    DWORD domain = 0;
    EXPECT_EQ(adapter.FindDomainByCountry(Code(c.country), &domain), (DWORD)WLAN_OK) << c.country;
    EXPECT_EQ(domain, c.domain) << c.country;
    _CHANNEL_SET set;
    // The 0xEE fill shows every field GetChannelList writes; list2's entries past its count must
    // read zero, not fill.
    memset(&set, 0xEE, sizeof(set));
    ASSERT_EQ(adapter.GetChannelList(Code(c.country), &set), (DWORD)WLAN_OK) << c.country;
    EXPECT_EQ(set.dwCount[0], c.n1) << c.country;
    EXPECT_EQ(set.dwCount[1], c.n2) << c.country;
    EXPECT_EQ(set.dwCount[2], c.n3) << c.country;
    for (DWORD flag : set.dwFlags) EXPECT_EQ(flag, 1u);
    for (DWORD i = c.n2; i < 20; ++i) EXPECT_EQ(set.list2[i], 0u);
  }
  _CHANNEL_SET set;
  adapter.GetChannelList(Code("J1"), &set);
  const DWORD j1[4] = {34, 38, 42, 46};
  // J1's first list holds exactly these four channels, and its third list has channel 14 as its
  // fourteenth entry.
  EXPECT_EQ(0, memcmp(set.list1, j1, sizeof(j1)));
  EXPECT_EQ(set.list3[13], 14u);

  // A code in no row: 1 and the record untouched.
  memset(&set, 0xEE, sizeof(set));
  DWORD domain = 0xAB;
  EXPECT_EQ(adapter.FindDomainByCountry(0x5858, &domain), (DWORD)WLAN_FAILED);
  EXPECT_EQ(domain, 0xABu);
  EXPECT_EQ(adapter.GetChannelList(0x5858, &set), (DWORD)WLAN_FAILED);
  EXPECT_EQ(set.dwCount[0], 0xEEEEEEEEu);
}

TEST(AdapterCountry, ChannelSetsByDomain) {
  CPlainAdapter adapter;
  _CHANNEL_SET set;
  // A domain that no country row names still has its own channel set.
  EXPECT_EQ(adapter.GetChannelSet(0x32, &set), (DWORD)WLAN_OK);  // no row names it
  EXPECT_EQ(set.dwCount[2], 4u);
  EXPECT_EQ(set.list3[0], 10u);
  memset(&set, 0xEE, sizeof(set));
  // An unknown domain fails, but GetChannelSet zeroes the record and sets every flag to 1 before
  // the lookup, so the record ends up holding only the flags, as flagsOnly does.
  EXPECT_EQ(adapter.GetChannelSet(0x99, &set), (DWORD)WLAN_FAILED);
  _CHANNEL_SET flagsOnly;
  memset(&flagsOnly, 0, sizeof(flagsOnly));
  for (DWORD& f : flagsOnly.dwFlags) f = 1;
  EXPECT_EQ(0, memcmp(&set, &flagsOnly, sizeof(set)));
}

TEST(AdapterCountry, TheTableItself) {
  CPlainAdapter adapter;
  CCountryTable* table = nullptr;
  EXPECT_EQ(adapter.GetCountryTable(&table), (DWORD)WLAN_OK);
  ASSERT_NE(table, nullptr);
  // The adapter's own table holds 99 rows, each copied from the library's rows.
  ASSERT_EQ(table->GetSize(), 99);
  const _TblDomCtry& bolivia = (*table)[11];
  EXPECT_STREQ(bolivia.szCode, "BO");
  // The name is compared exactly as the row stores it.
  EXPECT_STREQ(bolivia.szName, "BOLVIA");
  EXPECT_EQ(bolivia.dwIsoCode, 68u);
  EXPECT_EQ(bolivia.dwLoaded, 1u);
  // The bytes past the two letters are zero because each row is cleared before its texts are
  // copied in.
  EXPECT_EQ(bolivia.szCode[2], 0);
  EXPECT_EQ(bolivia.szCode[3], 0);
  EXPECT_STREQ((*table)[43].szName, "JAPAN");
  EXPECT_STREQ((*table)[44].szName, "JAPAN");
  // Rows 43 and 44 both carry JAPAN; row 44's domain, 0x41, is the one the J1 case above resolves
  // to.
  EXPECT_EQ((*table)[44].dwDomain, 0x41u);
  EXPECT_STREQ((*table)[98].szName, "VIET NAM");
}

}  // namespace
