// The About page's field texts: region names, the driver date in two languages, the MAC.
#include "utility/pages/AboutTexts.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(RegionText, NamesComparedWithoutCase) {
  const struct {
    const char* region;
    const char* text;
  } cases[] = {{"gb", " Europe"}, {"GB", " Europe"}, {"XX", " Unknown"}, {"ETSI", " ETSI"}, {"fcc", " FCC"},
               {"US", " United States"}, {"", " Unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(RegionText(c.region, 4), c.text) << c.region;
}

// The details record's region field holds four bytes; "ETSI" fills it with no terminator,
// and what follows it is not read.
TEST(RegionText, FourLetterNameWithoutTerminator) {
  const char field[8] = {'E', 'T', 'S', 'I', 'X', 'Y', 0, 0};
  EXPECT_STREQ(RegionText(field, 4), " ETSI");
}

ULONGLONG LocalFileTime(int year, int month, int day) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return ((ULONGLONG)mktime(&t) + 11644473600ULL) * 10000000ULL;
}

TEST(DriverDateText, EnglishAndGermanMonths) {
  ULONGLONG march5 = LocalFileTime(2007, 3, 5);
  EXPECT_STREQ(DriverDateText(march5, 0), " March 05, 2007");
  EXPECT_STREQ(DriverDateText(march5, 0x04B00411), " March 05, 2007");
  EXPECT_STREQ(DriverDateText(march5, UI_LANGUAGE_GERMAN), " Marz 05, 2007");
  EXPECT_STREQ(DriverDateText(LocalFileTime(2008, 12, 24), UI_LANGUAGE_GERMAN), " Dezember 24, 2008");
}

TEST(MacAddressText, UpperCaseWithDashes) {
  const BYTE mac[6] = {0x00, 0x0a, 0x1b, 0xc2, 0xfd, 0xee};
  EXPECT_STREQ(MacAddressText(mac), " 00-0A-1B-C2-FD-EE");
}

}  // namespace
