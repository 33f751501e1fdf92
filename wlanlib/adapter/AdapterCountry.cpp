// CAdapter's country table and channel-set lookups.
//
// The rows and the default channel lists are the library's data (CountryTable.cpp); each
// adapter copies the rows into its own table because vendor classes may refill it from
// their drivers, and the lookups walk the adapter's table, not the data.
#include <cstring>

#include "platform/base/text.h"
#include "platform/ui/winuser.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/CountryTable.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

void CAdapter::LoadCountryTable() {
  for (const COUNTRY_ROW& r : kCountryRows) {
    _TblDomCtry row;
    memset(&row, 0, sizeof(row));
    row.dwIsoCode = r.numeric;
    row.dwDomain = r.domain;
    SafeCopy(row.szCode, sizeof(row.szCode), r.letters);
    SafeCopy(row.szName, sizeof(row.szName), r.name);
    row.dwLoaded = 1;
    m_countryTable.Add(row);
  }
  DefaultChannelLists(nullptr);  // builds the shared default lists now, not on first lookup
}

DWORD CAdapter::FindDomainByCountry(DWORD countryCode, DWORD* domain) {
  INT_PTR rows = m_countryTable.GetSize() < COUNTRY_ROW_COUNT ? m_countryTable.GetSize() : COUNTRY_ROW_COUNT;
  for (INT_PTR i = 0; i < rows; ++i) {
    const _TblDomCtry& row = m_countryTable[i];
    if (CountryCodeOf(row.szCode) != countryCode) continue;
    *domain = row.dwDomain;
    return WLAN_OK;
  }
  return WLAN_FAILED;
}

DWORD CAdapter::GetChannelSet(DWORD domain, _CHANNEL_SET* set) {
  memset(set, 0, sizeof(*set));
  for (DWORD& flag : set->dwFlags) flag = 1;
  DOMAIN_CHANNELS ch;
  if (!ChannelsForDomain(domain, &ch)) return WLAN_FAILED;
  static_assert(sizeof(set->list1) == sizeof(ch.list1.channels), "channel lists hold 20 entries");
  set->dwCount[0] = ch.list1.count;
  set->dwCount[1] = ch.list2.count;
  set->dwCount[2] = ch.list3.count;
  memcpy(set->list1, ch.list1.channels, sizeof(set->list1));
  memcpy(set->list2, ch.list2.channels, sizeof(set->list2));
  memcpy(set->list3, ch.list3.channels, sizeof(set->list3));
  return WLAN_OK;
}

DWORD CAdapter::GetChannelSet(DWORD domain, _CHANNEL_SET_REF* set) {
  memset(set, 0, sizeof(*set));
  for (DWORD& flag : set->dwFlags) flag = 1;
  const CHANNEL_LIST *l1, *l2, *l3;
  if (!ChannelListsForDomain(domain, &l1, &l2, &l3)) return WLAN_FAILED;
  set->dwCount[0] = l1->count;
  set->dwCount[1] = l2->count;
  set->dwCount[2] = l3->count;
  set->list1 = l1->channels;
  set->list2 = l2->channels;
  set->list3 = l3->channels;
  return WLAN_OK;
}

DWORD CAdapter::GetChannelList(DWORD countryCode, CHANNEL_SET_RECORD* set) {
  DWORD domain = 0;
  if (FindDomainByCountry(countryCode, &domain) != WLAN_OK) {
    // The utility tells the user at once; its caller keeps the previous channel set.
    if constexpr (kUtilityBuild)
      MessageBoxA(nullptr, "Utility cann't get the right domain because of error 'country code.'", nullptr, MB_OK);
    return WLAN_FAILED;
  }
  return GetChannelSet(domain, set);
}

DWORD CAdapter::GetCountryTable(CCountryTable** table) {
  *table = &m_countryTable;
  return WLAN_OK;
}
