// The country and regulatory-domain data every adapter carries: 99 countries with their
// domain codes, and the default channel lists from which a domain's channel set is built.
//
// This is data only. The adapter object copies the rows into its `_TblDomCtry` table and
// answers its lookups from these lists (AdapterCountry.cpp); vendor classes may refill the
// table from their drivers, so nothing else should read the rows directly.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

#define COUNTRY_ROW_COUNT 99
#define CHANNEL_LIST_MAX 20

struct COUNTRY_ROW {
  char letters[3];   // two-letter code
  DWORD numeric;     // ISO 3166 numeric code
  DWORD domain;      // regulatory domain code
  const char* name;  // in capitals, as the pages show it
};

// The lookup code of a row: (first letter x 256) + second letter, so "US" is 0x5553.
inline DWORD CountryCodeOf(const char letters[2]) { return ((DWORD)(BYTE)letters[0] << 8) | (DWORD)(BYTE)letters[1]; }

// The rows in table order.
extern const COUNTRY_ROW kCountryRows[COUNTRY_ROW_COUNT];

// One channel list: its count and channel numbers, unused entries zero.
struct CHANNEL_LIST {
  DWORD count;
  DWORD channels[CHANNEL_LIST_MAX];
};

// A domain's three lists: 5 GHz channels, additional 5 GHz channels (domains 0x10 and 0x11
// only) and 2.4 GHz channels.
struct DOMAIN_CHANNELS {
  CHANNEL_LIST list1;
  CHANNEL_LIST list2;
  CHANNEL_LIST list3;
};

// The default channel lists: the distinct lists of the domain table, built once.
const CHANNEL_LIST* DefaultChannelLists(size_t* count);

// Fills the domain's three lists; false (out all zero) for a domain with no channel set.
// Domain 0x32 has a set although no country row names it.
bool ChannelsForDomain(DWORD domain, DOMAIN_CHANNELS* out);

// Pointers into the default lists for a domain (an empty list where the domain has none of
// that list), for callers that keep references instead of copies; they stay valid for the
// life of the process. False for an unknown domain.
bool ChannelListsForDomain(DWORD domain, const CHANNEL_LIST** list1, const CHANNEL_LIST** list2,
                           const CHANNEL_LIST** list3);
