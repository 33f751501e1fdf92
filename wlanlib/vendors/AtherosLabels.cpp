// CAtherosAdapter's label lists and regulatory domain names.
//
// The pages fill their combo boxes from these lists; the values are the profile's own
// codes for each setting, so a list entry's value can be stored in a profile as it is.
#include <cstdio>
#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"

namespace {

struct Label {
  const char* text;
  LONG value;
};

const Label kPowerSave[] = {{"Disable", 0}, {"Normal", 1}, {"Maximum", 2}};
const Label kRates11a[] = {{"6 Mbps", 0},  {"9 Mbps", 1},  {"12 Mbps", 2}, {"18 Mbps", 3},
                           {"24 Mbps", 4}, {"36 Mbps", 5}, {"48 Mbps", 6}, {"54 Mbps", 7}};
const Label kRates11b[] = {{"1 Mbps", 0}, {"2 Mbps", 1}, {"5.5 Mbps", 2}, {"11 Mbps", 3}};
// "36 Mbps" carries 0: the value the driver-key writer turns into the driver's index 9.
const Label kRates11g[] = {{"1 Mbps", 1},  {"2 Mbps", 2},  {"5.5 Mbps", 3}, {"6 Mbps", 4},
                           {"9 Mbps", 5},  {"11 Mbps", 6}, {"12 Mbps", 7},  {"18 Mbps", 8},
                           {"24 Mbps", 9}, {"36 Mbps", 0}, {"48 Mbps", 11}, {"54 Mbps", 12}};
const Label kPreamble[] = {{"Short & Long", 0}, {"Long Only", 1}};
const Label kTxPower[] = {{"Full Power", 0}, {"50% Power", 1}, {"25% Power", 2}, {"12% Power", 3}, {"Lowest Power", 4}};
const Label kKeyHex[] = {{"64 bits( 10 digits )", 0}, {"128 bits( 26 digits )", 1}, {"152 bits( 32 digits )", 2}};
const Label kKeyChar[] = {{"64 bits( 5 CHARs )", 0}, {"128 bits( 13 CHARs )", 1}, {"152 bits( 16 CHARs )", 2}};

// Fills list (capacity entries) with the labels and the closing entry.
template <size_t N, size_t M>
void Fill(_LABEL_ENTRY (&list)[M], const Label (&labels)[N], LONG endValue) {
  // The array sizes must match exactly: the destination holds every label plus one closing entry,
  // so a table that grows without its member list growing fails to compile instead of writing past
  // the list.
  static_assert(M == N + 1, "a list holds its labels and the closing entry");
  // Because list is a reference to an array, sizeof(list) covers every entry. All label bytes past
  // the copied text are therefore zero, and so is the closing entry's label.
  memset(list, 0, sizeof(list));
  for (size_t i = 0; i < N; ++i) {
    // The copy is bounded by the entry's own label buffer, so a long table text cannot run into
    // nValue.
    SafeCopy(list[i].szLabel, sizeof(list[i].szLabel), labels[i].text);
    list[i].nValue = labels[i].value;
  }
  // The closing entry has an empty label and carries endValue rather than a label's value.
  list[N].nValue = endValue;
}

// One regulatory domain: the code the driver reports and the name shown for it.
struct DomainRow {
  DWORD code;
  const char* name;
};
// DomainName searches this table front to back and returns the first row whose code matches. Two
// codes can share one name, as 67 and 72 do.
const DomainRow kDomains[] = {
    {0, "N/A"},           {3, "NULL1_WORLD"},    {7, "NULL1_ETSIB"},  {8, "NULL1_ETSIC"},  {16, "FCC1_FCCA"},
    {17, "FCC1_WORLD"},   {32, "FCC2_FCCA"},     {33, "FCC2_WORLD"},  {34, "FCC2_ETSIC"},  {48, "ETSI4_WORLD"},
    {50, "ETSI3_ETSIA"},  {51, "ETSI_RESERVED"}, {52, "ETSI6_WORLD"}, {53, "ETSI2_WORLD"}, {54, "ETSI3_WORLD"},
    {55, "ETSI1_WORLD"},  {57, "ETSI5_WORLD"},   {64, "MKK1_MKKA"},   {65, "MKK1_MKKB"},   {66, "APL4_WORLD"},
    {67, "MKK2_MKKA"},    {68, "APL_RESERVED"},  {69, "APL2_WORLD"},  {70, "APL2_APLC"},   {71, "APL3_WORLD"},
    {72, "MKK2_MKKA"},    {73, "APL2_APLD"},     {74, "MKK1_MKKA1"},  {75, "MKK1_MKKA2"},  {82, "APL1_WORLD"},
    {83, "APL1_FCCA"},    {84, "APL1_APLA"},     {85, "APL1_ETSIC"},  {86, "APL2_ETSIC"},  {96, "WOR0_WORLD"},
    {97, "WOR1_WORLD"},   {98, "WOR2_WORLD"},    {99, "WOR3_WORLD"},  {100, "WOR4_WORLD"}, {101, "WOR5_ETSIC"},
    {102, "WOR01_WORLD"}, {103, "WOR02_WORLD"},  {104, "EU1_WORLD"},  {272, "FCC1"},       {288, "FCC2"},
    {304, "ETSI1"},       {320, "MKK1"},         {336, "APL1"},       {408, "NULL1"},      {409, "WORLD"},
    {560, "ETSI2"},       {576, "MKK2"},         {592, "APL2"},       {816, "ETSI3"},      {848, "APL3"},
    {1072, "ETSI4"},      {1104, "APL4"},        {1328, "ETSI5"},     {1584, "ETSI6"},     {2576, "FCCA"},
    {2608, "ETSIA"},      {2624, "MKKA"},        {2864, "ETSIB"},     {3120, "ETSIC"},     {3408, "APLD"},
};

// GetCountryName queries this OID first in every build.
const DWORD kOidRegDomainVendor = 0xFF000022;
// Outside the utility build, this second query runs after the first and overwrites both the code
// and the success flag.
const DWORD kOidRegDomain = 0x0D01034C;

}  // namespace

// The Get...List methods below hand out these members as they are and never fill them. This method
// has to run before those pointers hold any labels. Every list closes with -1 except the 11g list,
// which closes with 255.
void CAtherosAdapter::BuildLabelLists() {
  Fill(m_powerSaveList, kPowerSave, -1);
  Fill(m_rates11a, kRates11a, -1);
  Fill(m_rates11b, kRates11b, -1);
  Fill(m_rates11g, kRates11g, 255);
  Fill(m_preambleList, kPreamble, -1);
  Fill(m_txPowerList, kTxPower, -1);
  Fill(m_keyLengthHex, kKeyHex, -1);
  Fill(m_keyLengthChar, kKeyChar, -1);
}

// This is a linear search through kDomains. For example, 409 returns "WORLD", while a code missing
// from the table, such as 5, returns "". GetCountryName treats that empty result as "no name".
const char* CAtherosAdapter::DomainName(DWORD code) {
  for (const DomainRow& row : kDomains)
    if (row.code == code) return row.name;
  return "";
}

// A rate list is handed out only for a band the driver supports.
#define ATHEROS_RATE_LIST(op, member, bit)                                                \
  DWORD CAtherosAdapter::op(_LABEL_ENTRY** list) {                                        \
    if (!list) return WLAN_OK;                                                            \
    DWORD bands = 0;                                                                      \
    *list = (GetSupportedBands(&bands) == WLAN_OK && (bands & (bit))) ? member : nullptr; \
    return WLAN_OK;                                                                       \
  }
// A null list pointer returns WLAN_OK without querying the driver. The band bits are 0x1 for 11a,
// 0x4 for 11b and 0x8 for 11g. With bands 0x5, the 11a and 11b lists are handed out and the 11g
// pointer is set to null. A failed band query also yields null, yet the method still returns
// WLAN_OK.
ATHEROS_RATE_LIST(GetRateList11a, m_rates11a, 0x1)
ATHEROS_RATE_LIST(GetRateList11b, m_rates11b, 0x4)
ATHEROS_RATE_LIST(GetRateList11g, m_rates11g, 0x8)
#undef ATHEROS_RATE_LIST

#define ATHEROS_LIST(op, member)                   \
  DWORD CAtherosAdapter::op(_LABEL_ENTRY** list) { \
    if (list) *list = member;                      \
    return WLAN_OK;                                \
  }
ATHEROS_LIST(GetPowerSaveList, m_powerSaveList)
ATHEROS_LIST(GetPreambleList, m_preambleList)
ATHEROS_LIST(GetTxPowerList, m_txPowerList)
ATHEROS_LIST(GetKeyLengthHexList, m_keyLengthHex)
ATHEROS_LIST(GetKeyLengthCharList, m_keyLengthChar)
#undef ATHEROS_LIST

DWORD CAtherosAdapter::GetCountryName(char* text, DWORD size) {
  // A null or zero-size buffer fails before any driver query runs.
  if (!text || size == 0) return WLAN_FAILED;
  DWORD code = 0;
  bool ok = QueryInfo(kOidRegDomainVendor, &code, sizeof(code));
  if constexpr (!kUtilityBuild) ok = QueryInfo(kOidRegDomain, &code, sizeof(code));
  // When the deciding query fails, text is left untouched.
  if (!ok) return WLAN_FAILED;
  const char* name = DomainName(code);
  // An empty name means the code is absent from kDomains.
  if (name[0]) {
    SafeCopy(text, size, name);
    return WLAN_OK;
  }
  // No name for the domain: the driver's two-letter country instead.
  BYTE record[288];
  // The country letters are read from the driver's 288-byte status record.
  if (!QueryStatusRecord(record)) return WLAN_FAILED;
  // Byte 221 is printed before byte 220. snprintf keeps at most size-1 characters plus the
  // terminator, so a size of 2 yields only the first letter.
  snprintf(text, size, "%c%c", record[221], record[220]);
  return WLAN_OK;
}
