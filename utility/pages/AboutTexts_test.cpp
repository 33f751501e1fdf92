// The About page's field texts: region names, the driver date in two languages, the MAC.
#include "utility/pages/AboutTexts.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(RegionText, NamesComparedWithoutCase) {
  const struct {
    const char* region;
    const char* text;
  } cases[] = {{"gb", " Europe"}, {"GB", " Europe"},        {"XX", " Unknown"}, {"ETSI", " ETSI"},
               {"fcc", " FCC"},   {"US", " United States"}, {"", " Unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(RegionText(c.region, 4), c.text) << c.region;
}

// The details record's region field holds four bytes; "ETSI" fills it with no terminator,
// and what follows it is not read.
TEST(RegionText, FourLetterNameWithoutTerminator) {
  const char field[8] = {'E', 'T', 'S', 'I', 'X', 'Y', 0, 0};
  EXPECT_STREQ(RegionText(field, 4), " ETSI");
}

ULONGLONG LocalNoon(int year, int month, int day) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return (ULONGLONG)mktime(&t);
}

TEST(DriverDateText, EnglishAndGermanMonths) {
  ULONGLONG march5 = LocalNoon(2007, 3, 5);
  EXPECT_STREQ(DriverDateText(march5, FALSE), " March 05, 2007");
  EXPECT_STREQ(DriverDateText(march5, TRUE), " Marz 05, 2007");
  EXPECT_STREQ(DriverDateText(LocalNoon(2008, 12, 24), TRUE), " Dezember 24, 2008");
  EXPECT_STREQ(DriverDateText(LocalNoon(2009, 1, 1), FALSE), " January 01, 2009");
}

TEST(MacAddressText, UpperCaseWithDashes) {
  const BYTE mac[6] = {0x00, 0x0a, 0x1b, 0xc2, 0xfd, 0xee};
  EXPECT_STREQ(MacAddressText(mac), " 00-0A-1B-C2-FD-EE");
}

}  // namespace
