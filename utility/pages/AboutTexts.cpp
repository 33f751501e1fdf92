/*
 * Builds the About page's field texts from raw detail values: a region code looked up in a fixed
 * table, a driver file time turned into a local date with English or German month names, and a
 * six-byte MAC. Each result except a failed date starts with a blank.
 */
#include "utility/pages/AboutTexts.h"

#include <cstring>
#include <ctime>

namespace {

struct RegionName {
  const char* code;
  const char* name;
};

// Searched from the top and the first match wins; codes run up to four letters.
const RegionName kRegions[] = {
    {"ZA", "Africa"},        {"CN", "Asia"},   {"AU", "Australia"}, {"CA", "Canada"}, {"GB", "Europe"},
    {"FR", "France"},        {"IL", "Israel"}, {"JP", "Japan"},     {"MX", "Mexico"}, {"BR", "South America"},
    {"US", "United States"}, {"FCC", "FCC"},   {"ETSI", "ETSI"},
};

const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
// As the resource texts store them, without umlauts.
const char* const kGermanMonths[12] = {"Januar", "Februar", "Marz",      "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

}  // namespace

CString RegionText(const char* region, size_t size) {
  char text[8] = {};
  // Copies at most min(size, 7) bytes, stopping at a terminator. The zeroed buffer keeps the text
  // terminated: a field "ETSIXY" with size 4 becomes "ETSI".
  if (region) memcpy(text, region, strnlen(region, size < sizeof(text) - 1 ? size : sizeof(text) - 1));
  for (const RegionName& r : kRegions)
    if (CString(text).CompareNoCase(r.code) == 0) return CString(" ") + r.name;
  return " Unknown";
}

CString DriverDateText(ULONGLONG fileTime, BOOL bGermanMonths) {
  time_t when = (time_t)fileTime;
  struct tm local;
  memset(&local, 0, sizeof(local));
  // If the time can't be converted, the result is an empty string, without the leading blank.
  if (!localtime_r(&when, &local)) return CString();
  const char* const* months = bGermanMonths ? kGermanMonths : kEnglishMonths;
  CString s;
  // The day is zero-padded: March 5 2007 gives " March 05, 2007". The % 12 keeps the month index
  // inside the table.
  s.Format(" %s %02d, %d", months[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900);
  return s;
}

CString MacAddressText(const BYTE mac[6]) {
  CString s;
  s.Format(" %02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return s;
}
