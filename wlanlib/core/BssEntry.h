// The services' own record of one network from the WLAN API's BSS list, and the converted
// list they hand to clients.
//
// `_BSS_ENTRY` is a wire format: while the current service answers through the WLAN API,
// its reply to a scan-list request carries the converted list raw (u32 total size, u32
// count, then the entries), so the layout is fixed and asserted. Its security code is its
// own code space (0 none recognised, 3 WPA, 4 WPA-PSK, 6 WPA2, 7 WPA2-PSK), separate from
// the Networks page's survey codes.
#pragma once
#include <cstddef>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"
#include "platform/wlan/wlanapi.h"

enum {
  BSS_SECURITY_NONE = 0,
  BSS_SECURITY_WPA = 3,
  BSS_SECURITY_WPA_PSK = 4,
  BSS_SECURITY_WPA2 = 6,
  BSS_SECURITY_WPA2_PSK = 7,
};

#define BSS_PRIVACY_ON 0x101

#pragma pack(push, 1)
struct _BSS_ENTRY {
  DWORD dwSsidLength;   // 0 to 32
  BYTE ssid[32];        // the rest zero
  DWORD dwBssType;      // DOT11_BSS_TYPE
  DWORD dwPhyType;      // DOT11_PHY_TYPE
  DWORD dwLinkQuality;  // 0 to 100
  DWORD dwSecurity;     // BSS_SECURITY_*
  DWORD dwPrivacy;      // BSS_PRIVACY_ON when the capability's privacy bit is set
  BYTE bssid[6];
  BYTE reserved1[2];
  LONG lRssi;         // dBm
  DWORD dwChannel;    // from the DS parameter set, 0 without one
  DWORD dwHtPresent;  // an HT capabilities element of at least 24 bytes
  BYTE mcsSet[2];     // its first two supported-MCS bytes
  BYTE reserved2[2];
  DWORD dwHt40;         // the HT operation element reports a 40 MHz width
  BYTE primaryChannel;  // HT operation
  BYTE reserved3[3];
  DWORD dwSecondaryOffset;  // HT operation, low two bits of its second byte
  DWORD reserved4;
};

// The converted list's header; `dwCount` entries follow it.
struct _BSS_LIST_HEAD {
  DWORD dwTotalSize;  // 8 + 96 x count
  DWORD dwCount;
};
#pragma pack(pop)

WD_RECORD_SIZE(_BSS_ENTRY, 96);
WD_RECORD_OFFSET(_BSS_ENTRY, dwBssType, 36);
WD_RECORD_OFFSET(_BSS_ENTRY, dwPhyType, 40);
WD_RECORD_OFFSET(_BSS_ENTRY, dwLinkQuality, 44);
WD_RECORD_OFFSET(_BSS_ENTRY, dwSecurity, 48);
WD_RECORD_OFFSET(_BSS_ENTRY, dwPrivacy, 52);
WD_RECORD_OFFSET(_BSS_ENTRY, bssid, 56);
WD_RECORD_OFFSET(_BSS_ENTRY, lRssi, 64);
WD_RECORD_OFFSET(_BSS_ENTRY, dwChannel, 68);
WD_RECORD_OFFSET(_BSS_ENTRY, dwHtPresent, 72);
WD_RECORD_OFFSET(_BSS_ENTRY, mcsSet, 76);
WD_RECORD_OFFSET(_BSS_ENTRY, dwHt40, 80);
WD_RECORD_OFFSET(_BSS_ENTRY, primaryChannel, 84);
WD_RECORD_OFFSET(_BSS_ENTRY, dwSecondaryOffset, 88);
WD_RECORD_SIZE(_BSS_LIST_HEAD, 8);

// Fills the element-derived fields of `entry` (channel, HT, security kind) from the
// element bytes; a truncated element ends the walk.
void ApplyInformationElements(const BYTE* ies, size_t size, _BSS_ENTRY* entry);

// Converts the API's list into one WlanAllocateMemory block (header and entries, zeroed
// first), or null when the memory is not there. Entries whose element bytes would lie
// outside the API's block keep their element fields zero.
_BSS_LIST_HEAD* ConvertBssList(const WLAN_BSS_LIST* list);
