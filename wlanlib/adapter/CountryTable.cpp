// The 99 country rows and the domain channel table.
//
// The channel lists are written as ranges (steps of 4 on 5 GHz, 1 on 2.4 GHz) and
// expanded once into the default lists; each domain names its three lists by index, so a
// list shared by several domains exists once.
#include "wlanlib/adapter/CountryTable.h"

#include <cstring>

// Every value in the third column has a row in kDomains, while domain 0x32 has no country row. The
// rows follow the names, not the two-letter codes.
const COUNTRY_ROW kCountryRows[COUNTRY_ROW_COUNT] = {
    {"AL", 8, 0x03, "ALBANIA"},
    {"DZ", 12, 0x03, "ALGERIA"},
    {"AR", 32, 0x47, "ARGENTINA"},
    {"AM", 51, 0x30, "ARMENIA"},
    {"AU", 36, 0x21, "AUSTRALIA"},
    {"AT", 40, 0x39, "AUSTRIA"},
    {"AZ", 31, 0x30, "AZERBAIJAN"},
    {"BH", 48, 0x03, "BAHRAIN"},
    {"BY", 112, 0x03, "BELARUS"},
    {"BE", 56, 0x30, "BELGIUM"},
    {"BZ", 84, 0x55, "BELIZE"},
    {"BO", 68, 0x55, "BOLVIA"},
    {"BR", 76, 0x08, "BRAZIL"},
    {"BN", 96, 0x52, "BRUNEI DARUSSALAM"},
    {"BG", 100, 0x34, "BULGARIA"},
    {"CA", 124, 0x20, "CANADA"},
    {"CL", 152, 0x03, "CHILE"},
    {"CN", 156, 0x52, "CHINA"},
    {"CO", 170, 0x10, "COLOMBIA"},
    {"CR", 188, 0x03, "COSTA RICA"},
    {"HR", 191, 0x36, "CROATIA"},
    {"CY", 196, 0x37, "CYPRUS"},
    {"CZ", 203, 0x36, "CZECH REPUBLIC"},
    {"DK", 208, 0x37, "DENMARK"},
    {"DO", 214, 0x10, "DOMINICAN REPUBLIC"},
    {"EC", 218, 0x03, "ECUADOR"},
    {"EG", 818, 0x03, "EGYPT"},
    {"EE", 233, 0x37, "ESTONIA"},
    {"FI", 246, 0x37, "FINLAND"},
    {"FR", 250, 0x36, "FRANCE"},
    {"GE", 268, 0x30, "GEORGIA"},
    {"DE", 276, 0x39, "GERMANY"},
    {"GR", 300, 0x03, "GREECE"},
    {"GT", 320, 0x10, "GUATEMALA"},
    {"HK", 344, 0x21, "HONG KONG"},
    {"HU", 348, 0x35, "HUNGARY"},
    {"IS", 352, 0x37, "ICELAND"},
    {"IN", 356, 0x03, "INDIA"},
    {"ID", 360, 0x03, "INDONESIA"},
    {"IR", 364, 0x52, "IRAN"},
    {"IE", 372, 0x30, "IRELAND"},
    {"IL", 376, 0x07, "ISRAEL"},
    {"IT", 380, 0x37, "ITALY"},
    {"JP", 392, 0x40, "JAPAN"},
    {"J1", 393, 0x41, "JAPAN"},
    {"J2", 394, 0x48, "JAPAN2"},
    {"J3", 395, 0x43, "JAPAN3"},
    {"J4", 396, 0x4A, "JAPAN4"},
    {"J5", 397, 0x4B, "JAPAN5"},
    {"JO", 400, 0x03, "JORDAN"},
    {"KZ", 398, 0x03, "KAZAKHSTAN"},
    {"KP", 408, 0x45, "NORTH KOREA"},
    {"KR", 410, 0x45, "KOREA REPUBLIC"},
    {"K2", 411, 0x49, "KOREA REPUBLIC2"},
    {"KW", 414, 0x03, "KUWAIT"},
    {"LV", 428, 0x03, "LATVIA"},
    {"LB", 422, 0x03, "LEBANON"},
    {"LI", 438, 0x35, "LIECHTENSTEIN"},
    {"LT", 440, 0x37, "LITHUANIA"},
    {"LU", 442, 0x37, "LUXEMBOURG"},
    {"MO", 446, 0x21, "MACAU"},
    {"MK", 807, 0x03, "MACEDONIA"},
    {"MY", 458, 0x03, "MALAYSIA"},
    {"MX", 484, 0x10, "MEXICO"},
    {"MC", 492, 0x30, "MONACO"},
    {"MA", 504, 0x03, "MOROCCO"},
    {"NL", 528, 0x37, "NETHERLANDS"},
    {"NZ", 554, 0x22, "NEW ZEALAND"},
    {"NO", 578, 0x37, "NORWAY"},
    {"OM", 512, 0x03, "OMAN"},
    {"PK", 586, 0x03, "PAKISTAN"},
    {"PA", 591, 0x10, "PANAMA"},
    {"PE", 604, 0x03, "PERU"},
    {"PH", 608, 0x11, "PHILIPPINES"},
    {"PL", 616, 0x37, "POLAND"},
    {"PT", 620, 0x37, "PORTUGAL"},
    {"PR", 630, 0x10, "PUERTO RICO"},
    {"QA", 634, 0x03, "QATAR"},
    {"RO", 642, 0x03, "ROMANIA"},
    {"RU", 643, 0x03, "RUSSIA"},
    {"SA", 682, 0x03, "SAUDI ARABIA"},
    {"SG", 702, 0x42, "SINGAPORE"},
    {"SK", 703, 0x36, "SLOVAK REPUBLIC"},
    {"SI", 705, 0x37, "SLOVENIA"},
    {"ZA", 710, 0x37, "SOUTH AFRICA"},
    {"ES", 724, 0x03, "SPAIN"},
    {"SE", 752, 0x37, "SWEDEN"},
    {"CH", 756, 0x35, "SWITZERLAND"},
    {"SY", 760, 0x03, "SYRIA"},
    {"TW", 158, 0x47, "TAIWAN"},
    {"TH", 764, 0x45, "THAILAND"},
    {"TR", 792, 0x36, "TURKEY"},
    {"UA", 804, 0x03, "UKRAINE"},
    {"AE", 784, 0x03, "UNITED ARAB EMIRATES"},
    {"GB", 826, 0x30, "UNITED KINGDOM"},
    {"US", 840, 0x10, "UNITED STATES"},
    {"UY", 858, 0x45, "URUGUAY"},
    {"VE", 862, 0x56, "VENEZUELA"},
    {"VN", 704, 0x03, "VIET NAM"},
};

namespace {

// A step of 0 marks an unused range.
struct RANGE {
  DWORD from, to, step;
};

// A list as up to two ranges, or explicit channels when the ranges are empty.
struct LIST_SPEC {
  RANGE ranges[2];
  // Zero entries are padding and are skipped when the list is built.
  DWORD explicitChannels[8];
};

// Indices into kListSpecs and the built lists, so the order must match kListSpecs row for row.
// NONE marks a domain slot without a list.
enum {
  L5_36_64_149_165,
  L5_36_64,
  L5_36_48_100_140,
  L5_36_48,
  L5_36_64_100_140,
  L5_34_46,
  L5_36_48_149_165,
  L5_149_161,
  L5_56_64_149_165,
  L5_149_165,
  L5_EXTRA_US,
  L2_1_13,
  L2_5_7,
  L2_1_11,
  L2_10_13,
  L2_1_14,
  L2_1_12,
  LIST_COUNT,
  NONE = -1,
};

// For example, L5_36_64_149_165 expands to 36, 40 … 64 (8 channels) and 149, 153 … 165 (5
// channels), 13 in all; L5_EXTRA_US uses only its 7 explicit channels.
const LIST_SPEC kListSpecs[LIST_COUNT] = {
    {{{36, 64, 4}, {149, 165, 4}}, {}},
    {{{36, 64, 4}, {0, 0, 0}}, {}},
    {{{36, 48, 4}, {100, 140, 4}}, {}},
    {{{36, 48, 4}, {0, 0, 0}}, {}},
    {{{36, 64, 4}, {100, 140, 4}}, {}},
    {{{34, 46, 4}, {0, 0, 0}}, {}},
    {{{36, 48, 4}, {149, 165, 4}}, {}},
    {{{149, 161, 4}, {0, 0, 0}}, {}},
    {{{56, 64, 4}, {149, 165, 4}}, {}},
    {{{149, 165, 4}, {0, 0, 0}}, {}},
    {{{0, 0, 0}, {0, 0, 0}}, {42, 50, 54, 58, 152, 156, 160}},
    {{{1, 13, 1}, {0, 0, 0}}, {}},
    {{{5, 7, 1}, {0, 0, 0}}, {}},
    {{{1, 11, 1}, {0, 0, 0}}, {}},
    {{{10, 13, 1}, {0, 0, 0}}, {}},
    {{{1, 14, 1}, {0, 0, 0}}, {}},
    {{{1, 12, 1}, {0, 0, 0}}, {}},
};

// Each list field is an enum index or NONE. In the rows, list1 holds a 5 GHz list, list2 holds
// L5_EXTRA_US or NONE, and list3 holds the 2.4 GHz list.
struct DOMAIN_ROW {
  DWORD domain;
  int list1, list2, list3;
};

// Searched linearly, so the rows need no order (0x4A comes before 0x42). Domains 0x03, 0x07 and
// 0x08 have only a 2.4 GHz list.
const DOMAIN_ROW kDomains[] = {
    {0x03, NONE, NONE, L2_1_13},
    {0x07, NONE, NONE, L2_5_7},
    {0x08, NONE, NONE, L2_1_13},
    {0x10, L5_36_64_149_165, L5_EXTRA_US, L2_1_11},
    {0x11, L5_36_64_149_165, L5_EXTRA_US, L2_1_13},
    {0x20, L5_36_64_149_165, NONE, L2_1_11},
    {0x21, L5_36_64_149_165, NONE, L2_1_13},
    {0x22, L5_36_64_149_165, NONE, L2_1_13},
    {0x30, L5_36_64, NONE, L2_1_13},
    {0x32, L5_36_64, NONE, L2_10_13},
    {0x34, L5_36_48_100_140, NONE, L2_1_13},
    {0x35, L5_36_48, NONE, L2_1_13},
    {0x36, L5_36_64, NONE, L2_1_13},
    {0x37, L5_36_64_100_140, NONE, L2_1_13},
    {0x39, L5_36_48, NONE, L2_1_13},
    {0x40, L5_34_46, NONE, L2_1_14},
    {0x41, L5_34_46, NONE, L2_1_14},
    {0x4A, L5_34_46, NONE, L2_1_14},
    {0x4B, L5_34_46, NONE, L2_1_14},
    {0x42, L5_36_48_149_165, NONE, L2_1_13},
    {0x43, L5_34_46, NONE, L2_1_14},
    {0x45, L5_149_161, NONE, L2_1_13},
    {0x47, L5_56_64_149_165, NONE, L2_1_13},
    {0x48, L5_34_46, NONE, L2_1_11},
    {0x49, L5_149_161, NONE, L2_1_12},
    {0x52, L5_149_165, NONE, L2_1_13},
    {0x55, L5_149_165, NONE, L2_1_13},
    {0x56, L5_149_161, NONE, L2_1_13},
};

struct BuiltLists {
  CHANNEL_LIST lists[LIST_COUNT];
  BuiltLists() {
    memset(lists, 0, sizeof(lists));
    for (int l = 0; l < LIST_COUNT; ++l) {
      CHANNEL_LIST& out = lists[l];
      const LIST_SPEC& spec = kListSpecs[l];
      // The step check keeps a {0, 0, 0} range from looping forever at channel 0. Channels past
      // CHANNEL_LIST_MAX are dropped without notice.
      for (const RANGE& r : spec.ranges)
        for (DWORD c = r.from; r.step && c <= r.to && out.count < CHANNEL_LIST_MAX; c += r.step)
          out.channels[out.count++] = c;
      for (DWORD c : spec.explicitChannels)
        if (c && out.count < CHANNEL_LIST_MAX) out.channels[out.count++] = c;
    }
  }
};

// Expanded once, on first use, into a function-local static that later calls share.
const BuiltLists& Lists() {
  static const BuiltLists built;
  return built;
}

// Returns the first row with that domain, or null for a domain not in the table.
const DOMAIN_ROW* FindDomain(DWORD domain) {
  for (const DOMAIN_ROW& d : kDomains)
    if (d.domain == domain) return &d;
  return nullptr;
}

// A domain without a list gets the empty one, so a referenced list is never null.
const CHANNEL_LIST* ListAt(int index) {
  // One shared, zeroed list with count 0.
  static const CHANNEL_LIST kEmpty = {};
  return index == NONE ? &kEmpty : &Lists().lists[index];
}

}  // namespace

// count may be null. The result is the LIST_COUNT built lists in enum order.
const CHANNEL_LIST* DefaultChannelLists(size_t* count) {
  if (count) *count = LIST_COUNT;
  return Lists().lists;
}

// On an unknown domain it returns false and leaves the three output pointers as they were.
bool ChannelListsForDomain(DWORD domain, const CHANNEL_LIST** list1, const CHANNEL_LIST** list2,
                           const CHANNEL_LIST** list3) {
  const DOMAIN_ROW* d = FindDomain(domain);
  if (!d) return false;
  *list1 = ListAt(d->list1);
  *list2 = ListAt(d->list2);
  *list3 = ListAt(d->list3);
  return true;
}

bool ChannelsForDomain(DWORD domain, DOMAIN_CHANNELS* out) {
  // Zeroed first, so an unknown domain still leaves out fully empty when false comes back.
  memset(out, 0, sizeof(*out));
  const CHANNEL_LIST *l1, *l2, *l3;
  if (!ChannelListsForDomain(domain, &l1, &l2, &l3)) return false;
  out->list1 = *l1;
  out->list2 = *l2;
  out->list3 = *l3;
  return true;
}
