// CRalinkAdapter (see RalinkAdapter.h).
//
// Several Ralink answers are reports the pages show as they come; when the driver does not
// answer, the outputs are cleared and the operation says so, rather than showing whatever
// the caller's buffer held.
#include "wlanlib/vendors/RalinkAdapter.h"

#include <cstdio>
#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/VendorOidLists.h"

namespace {

enum : DWORD {
  kOidListValue15 = 0x0D710101,
  kOidLink = 0x0D710102,
  kOidRegion = 0x0D710107,
  kOidRadio = 0x0D710108,
  kOidPseudoRecord = 0x0D710111,
  kOidTxRateIndex = 0x0D71011B,
  kOidSetRadio = 0x0DF10108,
  kOidListValue11 = 0x0DF1010C,
  kOidSetLeap = 0x0DF1011C,
};
const DWORD kOidGenXmitOk = 0x00020101;
const DWORD kOidGenRcvOk = 0x00020102;
const DWORD kOidGenMediaConnectStatus = 0x00010114;
const DWORD kOidCurrentAddress = 0x01010102;
const DWORD kOidSsid = 0x0D010102;
const DWORD kOidInfrastructureMode = 0x0D010108;
const DWORD kOidWepStatus = 0x0D01011B;
const DWORD kOidTxPowerLevel = 0x0D010205;
const DWORD kOidRssi = 0x0D010206;
const DWORD kOidConfiguration = 0x0D010211;

const char* const kRegions[] = {"America (FCC)", "Canada (IC)", "Europe (ETSI)", "Spain",
                                "France",        "Japan (MKK)", "Japan (MKK1)",  "Israel"};

// Transmit rate index to Mbit/s; any other index reads as 1.
const double kRateMbps[] = {1, 2, 5.5, 11, 6, 9, 12, 18, 24, 36, 48, 54};

#pragma pack(push, 1)
struct RALINK_LEAP {
  BYTE bEnabled;
  BYTE reserved[2];
  BYTE bMarker;  // 0x44
  char szUserName[256];
  DWORD dwUserNameLength;
  char szPassword[256];
  DWORD dwPasswordLength;
};
#pragma pack(pop)
WD_RECORD_SIZE(RALINK_LEAP, 524);
WD_RECORD_OFFSET(RALINK_LEAP, szUserName, 4);
WD_RECORD_OFFSET(RALINK_LEAP, dwUserNameLength, 260);
WD_RECORD_OFFSET(RALINK_LEAP, szPassword, 264);
WD_RECORD_OFFSET(RALINK_LEAP, dwPasswordLength, 520);

void FillLabels(_LABEL_ENTRY* list, const char* first, const char* second) {
  memset(list, 0, 3 * sizeof(*list));
  SafeCopy(list[0].szLabel, sizeof(list[0].szLabel), first);
  list[0].nValue = 0;
  SafeCopy(list[1].szLabel, sizeof(list[1].szLabel), second);
  list[1].nValue = 1;
  list[2].nValue = -1;
}

void Clear(char* text, DWORD length) {
  if (text && length) memset(text, 0, length);
}

}  // namespace

CRalinkAdapter::CRalinkAdapter(DWORD osKind) {
  m_dwOsKind = osKind;
  FillLabels(m_keyLengthHex, "64 bits( 10 digits )", "128 bits( 26 digits )");
  FillLabels(m_keyLengthChar, "64 bits( 5 CHARs )", "128 bits( 13 CHARs )");
}

DWORD CRalinkAdapter::RssiToPercent(LONG dbm) {
  // 2.6 points per dB, in tenths so the integer part is exact.
  if (dbm >= -80) return (DWORD)((dbm + 80) * 26 / 10 + 24);
  if (dbm < -90) return 0;
  return (DWORD)((dbm + 90) * 26 / 10);
}

DWORD CRalinkAdapter::GetRadioState(DWORD* state) {
  DWORD value = 0;
  if (!state || !QueryInfo(kOidRadio, &value, sizeof(value))) return WLAN_FAILED;
  *state = value == 1 ? 1 : 0;
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetCurrentRateText(char* text, DWORD length) {
  DWORD link[4] = {0};
  Clear(text, length);
  if (!text || length == 0 || !QueryInfo(kOidLink, link, sizeof(link))) return WLAN_FAILED;
  snprintf(text, length, "%.0f", link[0] * 0.5);
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetLinkSpeedText(char* text, DWORD length) {
  DWORD index = 0;
  Clear(text, length);
  if (!text || length == 0 || !QueryInfo(kOidTxRateIndex, &index, sizeof(index))) return WLAN_FAILED;
  double mbps = (index >= 1 && index < sizeof(kRateMbps) / sizeof(kRateMbps[0])) ? kRateMbps[index] : 1;
  snprintf(text, length, "%.0f", mbps);
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetStatistics(_TRAFFIC_STATS* stats) {
  if (!stats) return WLAN_FAILED;
  CAdapter::GetStatistics(stats);
  if (!QueryInfo(kOidGenXmitOk, &m_lastXmitOk, sizeof(m_lastXmitOk))) return WLAN_FAILED;
  if (!QueryInfo(kOidGenRcvOk, &m_lastRcvOk, sizeof(m_lastRcvOk))) return WLAN_FAILED;
  stats->ullXmitOk = m_lastXmitOk;
  stats->ullRcvOk = m_lastRcvOk;
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetSignalQuality(WORD* quality, WORD* strength) {
  if (!quality || !strength) return WLAN_FAILED;
  *quality = 0;
  *strength = 0;
  DWORD link[4] = {0};
  LONG dbm = 0;
  if (!QueryInfo(kOidLink, link, sizeof(link)) || !QueryInfo(kOidRssi, &dbm, sizeof(dbm))) return WLAN_FAILED;
  *quality = (WORD)(link[1] > 100 ? 100 : link[1]);
  *strength = (WORD)(dbm < -50 ? RssiToPercent(dbm) : 100);
  return WLAN_OK;
}

DWORD CRalinkAdapter::SetRadioState(DWORD on) {
  if (!SetInfo(kOidSetRadio, &on, sizeof(on))) return WLAN_FAILED;
  char text[16];
  snprintf(text, sizeof(text), "%d", (int)on);
  m_driverKey.WriteValue("radioEnable", text);
  m_driverKey.MirrorNdiParam("radioEnable", text);
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetConnectionState(DWORD* state, DWORD length) {
  if (!state || length < sizeof(DWORD)) return WLAN_FAILED;
  if (!QueryInfo(kOidGenMediaConnectStatus, state, length)) return WLAN_FAILED;
  *state = CBroadcomAdapter::ConnectionStateOfMedia(*state);
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetCountryName(char* text, DWORD size) {
  DWORD region = 0;
  if (!text || size == 0 || !QueryInfo(kOidRegion, &region, sizeof(region))) return WLAN_FAILED;
  SafeCopy(text, size, region < sizeof(kRegions) / sizeof(kRegions[0]) ? kRegions[region] : "UNKNOWN");
  return WLAN_OK;
}

DWORD CRalinkAdapter::Connect(_PROFILE_HEAD head) {
  size_t n = strnlen(head.szESSID, sizeof(head.szESSID));
  if (n > 32) return WLAN_SSID_NOT_SET;  // nothing sent
  DWORD mode = head.wNetworkType == 1 ? 1 : 0;
  if (!SetInfo(kOidInfrastructureMode, &mode, sizeof(mode))) return WLAN_SET_FAILED;
  if (head.wNetworkType == 0) SetChannel(head.wChannel);
  SetFragmentationThreshold(head.dwFragThreshold);
  DWORD rts = SetRtsThreshold(head.dwRTSThreshold);
  BYTE ssid[36] = {0};
  DWORD length = (DWORD)n;
  memcpy(ssid, &length, 4);
  memcpy(ssid + 4, head.szESSID, n);
  if (!SetInfo(kOidSsid, ssid, sizeof(ssid))) return WLAN_SSID_NOT_SET;
  return rts;
}

DWORD CRalinkAdapter::WriteDriverProfile(_PROFILE_HEAD head) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
    return WLAN_KEY_NOT_OPENED;
  char rts[16], frag[16];
  snprintf(rts, sizeof(rts), "%u", (unsigned)head.dwRTSThreshold);
  snprintf(frag, sizeof(frag), "%u", (unsigned)head.dwFragThreshold);
  if (key.SetText("Profile", head.szProfileName, sizeof(head.szProfileName)) != ERROR_SUCCESS ||
      key.SetText("SSID", head.szESSID, 33) != ERROR_SUCCESS ||
      key.SetString("NetworkType", head.wNetworkType == 1 ? "1" : "2") != ERROR_SUCCESS ||
      key.SetString("RtsThresh", rts) != ERROR_SUCCESS || key.SetString("FragThresh", frag) != ERROR_SUCCESS)
    return WLAN_NO_VALUE;
  return WLAN_OK;
}

DWORD CRalinkAdapter::WriteDriverWepKeys(_WEP_BLOCK wep) { return m_driverKey.WriteWepKeys(wep); }

DWORD CRalinkAdapter::WriteDriverAdvanced(_ADVANCED_SEC_BLOCK advanced) {
  // The driver keeps no ad hoc channel number of its own, takes the whole band word, and
  // has no country setting (the base SetCountryCode answers 1), so no "ccode".
  const CVendorDriverKey::ADVANCED_DIALECT dialect = {false, false};
  return m_driverKey.WriteAdvanced(advanced.Block, dialect, nullptr);
}

DWORD CRalinkAdapter::WriteDriverSecurity(const _TAG_PROPERTY* profile) {
  return profile ? m_driverKey.WriteSecurity(*profile) : (DWORD)WLAN_OK;
}

DWORD CRalinkAdapter::GetKeyLengthHexList(_LABEL_ENTRY** list) {
  if (list) *list = m_keyLengthHex;
  return WLAN_OK;
}

DWORD CRalinkAdapter::GetKeyLengthCharList(_LABEL_ENTRY** list) {
  if (list) *list = m_keyLengthChar;
  return WLAN_OK;
}

DWORD CRalinkAdapter::QueryOidList(_OID_LIST_ENTRY* head) {
  DWORD link[4], pseudo[8];
  int linkState = 0, pseudoState = 0;  // 0 not read, 1 read, -1 failed
  struct Word {
    DWORD oid;
    bool fromLink;  // else the 0x0D710111 record
    int index;
    bool halved;
  };
  static const Word kWords[] = {
      {0xFF00000A, true, 1, false}, {0xFF00000D, true, 0, true},   {0xFF00000F, true, 2, false},
      {0xFF000010, true, 3, false}, {0xFF000014, false, 0, false}, {0xFF000018, false, 1, false},
  };
  struct Alias {
    DWORD oid, sent;
  };
  static const Alias kAliases[] = {
      {0xFF000001, kOidCurrentAddress}, {0xFF000008, kOidRadio},       {0xFF000009, kOidRssi},
      {0xFF000011, kOidListValue11},    {0xFF000015, kOidListValue15}, {0xFF000016, kOidWepStatus},
      {0xFF00001A, kOidTxPowerLevel},
  };
  for (_OID_LIST_ENTRY* node = head; node; node = node->pNext) {
    DWORD oid = node->dwOid;
    if (oid == 0 || oid == 0xFF000006 || oid == 0xFF000007 || oid == 0xFF00000E || oid == 0xFF000012) continue;
    void* place = OidListDataPlace(node);
    const Word* word = nullptr;
    for (const Word& w : kWords)
      if (w.oid == oid) word = &w;
    if (word) {
      int& state = word->fromLink ? linkState : pseudoState;
      if (state == 0) {
        bool ok = word->fromLink ? QueryInfo(kOidLink, link, sizeof(link))
                                 : QueryInfo(kOidPseudoRecord, pseudo, sizeof(pseudo));
        state = ok ? 1 : -1;
      }
      if (state < 0) {
        node->dwFlags |= OID_LIST_FAILED;
        continue;
      }
      DWORD value = word->fromLink ? link[word->index] : pseudo[word->index];
      node->dwData = word->halved ? value / 2 : value;
      continue;
    }
    if (oid == kOidSsid) {
      if (place) GetSsid((char*)place, node->dwLength);
      continue;
    }
    if (oid == 0xFF00000C) {
      if (place && node->dwLength >= sizeof(DWORD)) GetFrequency((DWORD*)place);
      continue;
    }
    if (oid == 0xFF000013) {
      BYTE channel = 0;
      if (GetChannel(&channel) == WLAN_OK) node->dwData = channel;
      continue;
    }
    if (oid == 0xFF000019) {
      if (place && node->dwLength >= 4) GetCountryName((char*)place, 4);
      continue;
    }
    DWORD sent = oid;
    for (const Alias& a : kAliases)
      if (a.oid == oid) sent = a.sent;
    if (!place || !QueryInfo(sent, place, node->dwLength)) node->dwFlags |= OID_LIST_FAILED;
  }
  return WLAN_OK;
}

DWORD CRalinkAdapter::SetOidList(_OID_LIST_ENTRY* head) {
  SetOidListChain(head, [this](DWORD oid, void* data, DWORD length) {
    return SetInfo(oid == 0xFF00000C ? kOidConfiguration : oid, data, length);
  });
  return WLAN_OK;
}

DWORD CRalinkAdapter::ApplyLeapCredentials() {
  RALINK_LEAP leap;
  memset(&leap, 0, sizeof(leap));
  leap.bMarker = 0x44;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_szDriverKeyPath, KEY_READ) == ERROR_SUCCESS) {
    char text[261] = {0};
    if (key.QueryText("leapEnabled", text, 32)) {
      leap.bEnabled = strcmp(text, "0") != 0 ? 1 : 0;
      if (key.QueryText("leapUserName", text, sizeof(leap.szUserName) - 1)) {
        SafeCopy(leap.szUserName, sizeof(leap.szUserName), text);
        leap.dwUserNameLength = (DWORD)strlen(leap.szUserName);
      }
      if (key.QueryText("leapUserPasswd", text, 260) && text[0] &&
          m_driverKey.RevealKeyText(text, leap.szPassword, sizeof(leap.szPassword)))
        leap.dwPasswordLength = (DWORD)strlen(leap.szPassword);
    }
  }
  bool ok = SetInfo(kOidSetLeap, &leap, sizeof(leap));
  memset(&leap, 0, sizeof(leap));
  return ok ? WLAN_OK : WLAN_FAILED;
}
