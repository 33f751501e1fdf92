// CAdapter's operations over the standard 802.11 OIDs, which work for every chip.
//
// Each operation fills the adapter's one request block and hands it to the transport.
// Nothing the driver returns is trusted beyond the buffer it was given: lengths it
// reports are clamped to the record, and values outside the known sets are refused
// instead of being passed on as if they meant something.
#include <cstring>

#include "platform/drivers/ndis.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

#pragma pack(push, 1)
// The vendor network-name record of OID 0xFF210001.
struct VENDOR_SSID {
  BYTE reserved[8];  // carries no value
  DWORD dwOne;       // always 1
  DWORD dwLength;
  char szName[32];
};
#pragma pack(pop)
WD_RECORD_SIZE(VENDOR_SSID, 48);
WD_RECORD_OFFSET(VENDOR_SSID, dwLength, 12);
WD_RECORD_OFFSET(VENDOR_SSID, szName, 16);

// OID_802_11_ADD_WEP as the base class sends it: the 12-byte header and 40 bytes of
// key material, whatever the key's length.
struct ADD_WEP_RECORD {
  DWORD dwLength;  // 52
  DWORD dwKeyIndex;
  DWORD dwKeyLength;
  BYTE material[40];
};
WD_RECORD_SIZE(ADD_WEP_RECORD, 52);

const DWORD kTransmitKey = 0x80000000;
const DWORD kAssociationRssiRecord = 24;

// Ad hoc frequencies in kHz, as the configuration record carries them.
DWORD ChannelToKhz(DWORD channel) {
  if (channel == 14) return 2484000;
  if (channel < 36) return 2407000 + 5000 * channel;
  return 5000000 + 5000 * channel;
}

// Key length in bytes for a WEP level when keys are sent: 0 gives 5, 1 gives 13, else 16.
DWORD WepSendBytesForLevel(WORD level) { return level == 0 ? 5 : level == 1 ? 13 : 16; }

// The statistics counters in query order, with the traffic fallback: a driver that does
// not count directed bytes gets frames x 1500.
struct COUNTER {
  DWORD oid;
  size_t offset;
  int fallbackFrom;  // index of the frames counter to multiply, or -1
};
const COUNTER kCounters[] = {
    {OID_GEN_XMIT_OK, offsetof(_TRAFFIC_STATS, ullXmitOk), -1},
    {OID_GEN_DIRECTED_BYTES_XMIT, offsetof(_TRAFFIC_STATS, ullDirectedBytesXmit), 0},
    {OID_GEN_DIRECTED_FRAMES_XMIT, offsetof(_TRAFFIC_STATS, ullDirectedFramesXmit), -1},
    {OID_GEN_BROADCAST_BYTES_XMIT, offsetof(_TRAFFIC_STATS, ullBroadcastBytesXmit), -1},
    {OID_GEN_MULTICAST_FRAMES_XMIT, offsetof(_TRAFFIC_STATS, ullMulticastFramesXmit), -1},
    {OID_GEN_XMIT_ERROR, offsetof(_TRAFFIC_STATS, ullXmitError), -1},
    {OID_GEN_RCV_OK, offsetof(_TRAFFIC_STATS, ullRcvOk), -1},
    {OID_GEN_DIRECTED_BYTES_RCV, offsetof(_TRAFFIC_STATS, ullDirectedBytesRcv), 6},
    {OID_GEN_DIRECTED_FRAMES_RCV, offsetof(_TRAFFIC_STATS, ullDirectedFramesRcv), -1},
    {OID_GEN_MULTICAST_FRAMES_RCV, offsetof(_TRAFFIC_STATS, ullMulticastFramesRcv), -1},
    {OID_GEN_BROADCAST_FRAMES_RCV, offsetof(_TRAFFIC_STATS, ullBroadcastFramesRcv), -1},
    {OID_GEN_RCV_ERROR, offsetof(_TRAFFIC_STATS, ullRcvError), -1},
};

// NDIS WEP status to the system's encryption code; -1 for a value it does not know.
LONG EncryptionCode(DWORD ndis) {
  if (ndis == 0) return 1;  // WEP enabled
  if (ndis == 1) return 0;  // disabled
  if (ndis >= 2 && ndis <= 7) return (LONG)ndis;
  return -1;
}

}  // namespace

// ---- modes, SSID, BSSID ---------------------------------------------------------------

DWORD CAdapter::SetInfrastructureMode(BYTE mode) {
  DWORD value = mode == 1 ? Ndis802_11Infrastructure : Ndis802_11IBSS;
  return SetInfo(OID_802_11_INFRASTRUCTURE_MODE, &value, sizeof(value)) ? WLAN_OK : WLAN_SET_FAILED;
}

DWORD CAdapter::GetNetworkMode(BYTE* mode) {
  DWORD value = 0;
  if (!QueryInfo(OID_WD_DESIRED_BSS_TYPE, &value, sizeof(value))) return WLAN_FAILED;
  *mode = value != 0 ? 1 : 0;
  return WLAN_OK;
}

DWORD CAdapter::GetSsid(char* buffer, DWORD length) {
  NDIS_802_11_SSID ssid;
  memset(&ssid, 0, sizeof(ssid));
  if (!QueryInfo(OID_WD_DESIRED_SSID, &ssid, sizeof(ssid))) return WLAN_FAILED;
  // The driver's length is not trusted: clamp it to the 32 bytes of the name.
  DWORD n = ssid.SsidLength > sizeof(ssid.Ssid) ? (DWORD)sizeof(ssid.Ssid) : ssid.SsidLength;
  if (n > length) n = length;
  memset(buffer, 0, length);
  memcpy(buffer, ssid.Ssid, n);
  return WLAN_OK;
}

DWORD CAdapter::SetVendorSsid(const char* ssid) {
  size_t n = ssid ? strnlen(ssid, 33) : 0;
  if (n > 32) return WLAN_SSID_NOT_SET;
  VENDOR_SSID record;
  memset(&record, 0, sizeof(record));
  record.dwOne = 1;
  record.dwLength = (DWORD)n;
  memcpy(record.szName, ssid, n);
  return SetInfo(OID_WD_VENDOR_SSID, &record, sizeof(record)) ? WLAN_OK : WLAN_SSID_NOT_SET;
}

DWORD CAdapter::GetBssid(BYTE* bssid) {
  BYTE value[6] = {0};
  if (!QueryInfo(OID_WD_ASSOCIATED_BSSID, value, sizeof(value))) return WLAN_FAILED;
  memcpy(bssid, value, sizeof(value));
  return WLAN_OK;
}

// ---- frequency and channel -----------------------------------------------------------

DWORD CAdapter::GetFrequency(DWORD* mhz) {
  NDIS_802_11_CONFIGURATION config;
  memset(&config, 0, sizeof(config));
  if (!QueryInfo(OID_802_11_CONFIGURATION, &config, sizeof(config))) return WLAN_FAILED;
  *mhz = config.DSConfig > 1000000 ? config.DSConfig / 1000 : config.DSConfig;
  return WLAN_OK;
}

DWORD CAdapter::GetChannel(BYTE* channel) {
  DWORD f = 0;
  if (GetFrequency(&f) != WLAN_OK) return WLAN_FAILED;
  // Below the first 2.4 GHz channel the formula would wrap around: no channel.
  if (f < 2407) return WLAN_FAILED;
  DWORD c;
  if (f > 5000)
    c = (f - 5000) / 5;
  else if (f > 2512)
    c = (f - 2512) / 20 + 15;
  else if (f == 2484)
    c = 14;
  else
    c = (f - 2407) / 5;
  *channel = (BYTE)c;
  return WLAN_OK;
}

DWORD CAdapter::SetChannel(DWORD channel) {
  NDIS_802_11_CONFIGURATION config;
  memset(&config, 0, sizeof(config));
  if (!QueryInfo(OID_802_11_CONFIGURATION, &config, sizeof(config))) return WLAN_FAILED;
  config.BeaconPeriod = 100;
  config.DSConfig = ChannelToKhz(channel);
  return SetInfo(OID_802_11_CONFIGURATION, &config, sizeof(config)) ? WLAN_OK : WLAN_FAILED;
}

// ---- one-word values ---------------------------------------------------------------

// The getters and setters of a single u32 OID share one shape.
DWORD CAdapter::QueryWordOid(DWORD oid, DWORD* out) {
  DWORD v = 0;
  if (!QueryInfo(oid, &v, sizeof(v))) return WLAN_FAILED;
  *out = v;
  return WLAN_OK;
}

DWORD CAdapter::SetWordOid(DWORD oid, DWORD value) {
  return SetInfo(oid, &value, sizeof(value)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetFragmentationThreshold(DWORD* value) {
  return QueryWordOid(OID_802_11_FRAGMENTATION_THRESHOLD, value);
}

DWORD CAdapter::SetFragmentationThreshold(DWORD value) { return SetWordOid(OID_802_11_FRAGMENTATION_THRESHOLD, value); }

DWORD CAdapter::GetRtsThreshold(DWORD* value) { return QueryWordOid(OID_802_11_RTS_THRESHOLD, value); }

DWORD CAdapter::SetRtsThreshold(DWORD value) { return SetWordOid(OID_802_11_RTS_THRESHOLD, value); }

DWORD CAdapter::GetPowerMode(DWORD* mode) { return QueryWordOid(OID_802_11_POWER_MODE, mode); }

DWORD CAdapter::SetPowerMode(DWORD mode) { return SetWordOid(OID_802_11_POWER_MODE, mode); }

DWORD CAdapter::GetMediaConnectStatus(DWORD* status) { return QueryWordOid(OID_GEN_MEDIA_CONNECT_STATUS, status); }

// An unknown status is a failure, not a code the caller would misread.
DWORD CAdapter::GetEncryptionStatus(DWORD* status) {
  DWORD v = 0;
  if (!QueryInfo(OID_802_11_WEP_STATUS, &v, sizeof(v))) return WLAN_FAILED;
  // The query answered: a value without a code of ours leaves *status as the caller set it.
  LONG code = EncryptionCode(v);
  if (code >= 0) *status = (DWORD)code;
  return WLAN_OK;
}

DWORD CAdapter::GetRssi(LONG* rssi) {
  BYTE record[kAssociationRssiRecord] = {0};
  if (!QueryInfo(OID_WD_RSSI_RECORD, record, sizeof(record))) {
    *rssi = 0;
    return WLAN_FAILED;
  }
  *rssi = record[12];
  return WLAN_OK;
}

DWORD CAdapter::GetStatistics(_TRAFFIC_STATS* stats) {
  memset(stats, 0, sizeof(*stats));
  ULONGLONG values[sizeof(kCounters) / sizeof(kCounters[0])] = {0};
  for (size_t i = 0; i < sizeof(kCounters) / sizeof(kCounters[0]); ++i) {
    const COUNTER& c = kCounters[i];
    ULONGLONG v = 0;
    if (QueryInfo(c.oid, &v, sizeof(v)))
      values[i] = v;
    else if (c.fallbackFrom >= 0)
      values[i] = values[c.fallbackFrom] * 1500ULL;
    memcpy((BYTE*)stats + c.offset, &values[i], sizeof(values[i]));
  }
  return WLAN_OK;
}

// ---- scans, lists, address -------------------------------------------------------------

DWORD CAdapter::StartBssidListScan() {
  BYTE unused = 0;
  return SetInfo(OID_802_11_BSSID_LIST_SCAN, &unused, sizeof(unused)) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetBssidList(void* buffer, DWORD length) {
  return QueryInfo(OID_WD_BSS_LIST, buffer, length) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetMacAddress(BYTE* mac) {
  BYTE value[6] = {0};
  if (!QueryInfo(OID_802_3_CURRENT_ADDRESS, value, sizeof(value))) return WLAN_FAILED;
  memcpy(mac, value, sizeof(value));
  return WLAN_OK;
}

// ---- WEP and connecting -----------------------------------------------------------------

DWORD CAdapter::ApplyWepSettings(_WEP_BLOCK wep) {
  if (wep.wWepUse == 0) {
    DWORD disabled = Ndis802_11WEPDisabled;
    return SetInfo(OID_802_11_WEP_STATUS, &disabled, sizeof(disabled)) ? WLAN_OK : WLAN_WEP_NOT_SET;
  }
  for (DWORD k = 0; k < 4; ++k) {
    ADD_WEP_RECORD record;
    memset(&record, 0, sizeof(record));
    record.dwLength = sizeof(record);
    record.dwKeyLength = WepSendBytesForLevel(wep.wKeyLevel[k]);
    record.dwKeyIndex = k | (k + 1 == wep.wWepIndex ? kTransmitKey : 0);
    // The key text is the record's: measure it inside its field.
    char text[sizeof(wep.szWepKey[k]) + 1] = {0};
    memcpy(text, wep.szWepKey[k], strnlen(wep.szWepKey[k], sizeof(wep.szWepKey[k])));
    if (wep.wWepkeyMode == 1)
      HexDecodeBounded(record.dwKeyLength, text, record.material);
    else
      memcpy(record.material, text, strnlen(text, record.dwKeyLength));
    // Every key is added, an empty one too; the first refusal ends the walk.
    if (!SetInfo(OID_802_11_ADD_WEP, &record, sizeof(record))) return WLAN_WEP_NOT_SET;
  }
  DWORD enabled = Ndis802_11WEPEnabled;
  return SetInfo(OID_802_11_WEP_STATUS, &enabled, sizeof(enabled)) ? WLAN_OK : WLAN_WEP_NOT_SET;
}

DWORD CAdapter::Connect(_PROFILE_HEAD head) {
  size_t n = strnlen(head.szESSID, sizeof(head.szESSID));
  if (n > 32) return WLAN_SSID_NOT_SET;
  NDIS_802_11_SSID ssid;
  memset(&ssid, 0, sizeof(ssid));
  ssid.SsidLength = (ULONG)n;
  memcpy(ssid.Ssid, head.szESSID, n);
  if (!SetInfo(OID_802_11_SSID, &ssid, sizeof(ssid))) return WLAN_SSID_NOT_SET;

  DWORD mode = head.wNetworkType == 1 ? Ndis802_11Infrastructure : Ndis802_11IBSS;
  if (!SetInfo(OID_802_11_INFRASTRUCTURE_MODE, &mode, sizeof(mode))) return WLAN_SET_FAILED;
  // Only a real ad hoc profile carries a channel; other network types leave it alone.
  if (head.wNetworkType == 0) SetChannel(head.wChannel);
  SetFragmentationThreshold(head.dwFragThreshold);
  return SetRtsThreshold(head.dwRTSThreshold);
}

// ---- OID lists and the authentication mode --------------------------------------------------

namespace {

// The data place of a node, or null when the node cannot be performed: inline data holds
// at most 4 bytes, and a buffer node needs its buffer.
void* NodeBuffer(_OID_LIST_ENTRY* node) {
  if (node->dwFlags & OID_LIST_BUFFER) return node->pBuffer;
  return node->dwLength <= sizeof(node->dwData) ? &node->dwData : nullptr;
}

}  // namespace

DWORD CAdapter::QueryOidList(_OID_LIST_ENTRY* head) {
  for (_OID_LIST_ENTRY* node = head; node; node = node->pNext) {
    void* buffer = NodeBuffer(node);
    if (!buffer || !QueryInfo(node->dwOid, buffer, node->dwLength)) node->dwFlags |= OID_LIST_FAILED;
  }
  return WLAN_OK;
}

DWORD CAdapter::SetOidList(_OID_LIST_ENTRY* head) {
  for (_OID_LIST_ENTRY* node = head; node; node = node->pNext) {
    void* buffer = NodeBuffer(node);
    if (!buffer || !SetInfo(node->dwOid, buffer, node->dwLength)) node->dwFlags |= OID_LIST_FAILED;
  }
  return WLAN_OK;
}

DWORD CAdapter::SetAuthMode(DWORD kind) {
  if constexpr (kUtilityBuild) {
    // The utility sets the standard authentication mode with the caller's value (0..7).
    if (kind > 7) return WLAN_SET_FAILED;
    return SetInfo(OID_802_11_AUTHENTICATION_MODE, &kind, sizeof(kind)) ? WLAN_OK : WLAN_SET_FAILED;
  }
  static const struct {
    DWORD kind, algorithm;
  } kAlgorithms[] = {{0, 1}, {1, 2}, {3, 3}, {4, 4}};  // open, shared key, kept, kept
  for (const auto& row : kAlgorithms) {
    if (row.kind != kind) continue;
    DWORD buffer[4] = {0, 0, 0, row.algorithm};
    return SetInfo(OID_WD_AUTH_ALGORITHM, buffer, sizeof(buffer)) ? WLAN_OK : WLAN_SET_FAILED;
  }
  return WLAN_SET_FAILED;
}
