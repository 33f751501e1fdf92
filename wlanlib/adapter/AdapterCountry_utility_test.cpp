// The utility build's channel set: the same counts, channels and flags as the services'
// copied form, with the lists referenced where the library keeps them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/CountryTable.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

class CPlainAdapter : public CAdapter {};

static_assert(std::is_same<CHANNEL_SET_RECORD, _CHANNEL_SET_REF>::value, "the utility fills the short form");

TEST(UtilityChannelSet, EveryDomainMatchesTheCopiedForm) {
  CPlainAdapter adapter;
  std::set<DWORD> domains = {0x32, 0x99};  // 0x32: no row names it; 0x99: no set at all
  for (const COUNTRY_ROW& r : kCountryRows) domains.insert(r.domain);
  for (DWORD domain : domains) {
    _CHANNEL_SET copied;
    _CHANNEL_SET_REF referenced;
    memset(&referenced, 0xEE, sizeof(referenced));
    DWORD want = adapter.GetChannelSet(domain, &copied);
    ASSERT_EQ(want, adapter.GetChannelSet(domain, &referenced)) << std::hex << domain;
    EXPECT_EQ(0, memcmp(copied.dwCount, referenced.dwCount, sizeof(copied.dwCount))) << std::hex << domain;
    EXPECT_EQ(0, memcmp(copied.dwFlags, referenced.dwFlags, sizeof(copied.dwFlags))) << std::hex << domain;
    const DWORD* lists[3] = {referenced.list1, referenced.list2, referenced.list3};
    const DWORD* copies[3] = {copied.list1, copied.list2, copied.list3};
    for (int l = 0; l < 3; ++l) {
      if (want != WLAN_OK) {
        EXPECT_EQ(nullptr, lists[l]) << "an unknown domain references no list";
        continue;
      }
      ASSERT_NE(nullptr, lists[l]) << "a domain without a list still points at an empty one";
      EXPECT_EQ(0, memcmp(copies[l], lists[l], sizeof(copied.list1))) << std::hex << domain << " list " << l + 1;
    }
  }
}

TEST(UtilityChannelSet, ListsStayValidAcrossLaterLookupsAndTheAdapter) {
  _CHANNEL_SET_REF us, japan;
  {
    CPlainAdapter adapter;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChannelList('U' * 256 + 'S', &us));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChannelList('J' * 256 + '1', &japan));
  }
  // A later lookup and the adapter's end leave the first record's lists as they were.
  ASSERT_EQ(13u, us.dwCount[0]);
  ASSERT_EQ(7u, us.dwCount[1]);
  ASSERT_EQ(11u, us.dwCount[2]);
  EXPECT_EQ(36u, us.list1[0]);
  EXPECT_EQ(165u, us.list1[12]);
  EXPECT_EQ(42u, us.list2[0]);
  EXPECT_EQ(11u, us.list3[10]);
  ASSERT_EQ(14u, japan.dwCount[2]);
  EXPECT_EQ(14u, japan.list3[13]);
  EXPECT_EQ(0u, japan.dwCount[1]);
}

}  // namespace
