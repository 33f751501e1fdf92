// The country rows and the domain channel sets as data.
#include <gtest/gtest.h>

#include <cstring>

#include "wlanlib/adapter/CountryTable.h"

namespace {

TEST(CountryTable, RowsAsListed) {
  EXPECT_STREQ(kCountryRows[0].letters, "AL");
  EXPECT_STREQ(kCountryRows[11].name, "BOLVIA");
  EXPECT_STREQ(kCountryRows[43].name, "JAPAN");
  EXPECT_STREQ(kCountryRows[44].name, "JAPAN");
  EXPECT_EQ(kCountryRows[44].domain, 0x41u);
  EXPECT_STREQ(kCountryRows[98].letters, "VN");
  EXPECT_EQ(CountryCodeOf("US"), 0x5553u);
  for (const COUNTRY_ROW& r : kCountryRows) {
    DOMAIN_CHANNELS ch;
    EXPECT_TRUE(ChannelsForDomain(r.domain, &ch)) << r.letters;  // every row's domain has a set
    EXPECT_LT(strlen(r.name), 32u);
  }
}

TEST(CountryTable, ChannelSetsByDomain) {
  struct Case {
    DWORD domain;
    DWORD n1, n2, n3;
    DWORD first1, last1, first3, last3;
  } cases[] = {
      {0x10, 13, 7, 11, 36, 165, 1, 11}, {0x41, 4, 0, 14, 34, 46, 1, 14},
      {0x22, 13, 0, 13, 36, 165, 1, 13}, {0x32, 8, 0, 4, 36, 64, 10, 13},  // no country names it, yet it has a set
      {0x37, 19, 0, 13, 36, 140, 1, 13}, {0x07, 0, 0, 3, 0, 0, 5, 7},
  };
  for (const Case& c : cases) {
    DOMAIN_CHANNELS ch;
    ASSERT_TRUE(ChannelsForDomain(c.domain, &ch)) << c.domain;
    EXPECT_EQ(ch.list1.count, c.n1) << c.domain;
    EXPECT_EQ(ch.list2.count, c.n2) << c.domain;
    EXPECT_EQ(ch.list3.count, c.n3) << c.domain;
    if (c.n1) {
      EXPECT_EQ(ch.list1.channels[0], c.first1);
      EXPECT_EQ(ch.list1.channels[c.n1 - 1], c.last1);
    }
    EXPECT_EQ(ch.list3.channels[0], c.first3);
    EXPECT_EQ(ch.list3.channels[c.n3 - 1], c.last3);
    for (DWORD i = c.n3; i < CHANNEL_LIST_MAX; ++i) EXPECT_EQ(ch.list3.channels[i], 0u);
  }
  DOMAIN_CHANNELS ch;
  const DWORD us2[] = {42, 50, 54, 58, 152, 156, 160};
  ChannelsForDomain(0x10, &ch);
  EXPECT_EQ(0, memcmp(ch.list2.channels, us2, sizeof(us2)));
  EXPECT_FALSE(ChannelsForDomain(0x99, &ch));
  EXPECT_EQ(ch.list3.count, 0u);
}

}  // namespace
