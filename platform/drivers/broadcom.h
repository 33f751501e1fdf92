// The Broadcom driver's private interface: its ioctl tunnel over OIDs and the records it
// answers with, as the Broadcom adapter class and the Networks page read them.
#pragma once
#include "platform/base/record.h"
#include "platform/base/wintypes.h"

// OID of ioctl n: BRCM_IOCTL_OID_BASE + n.
#define BRCM_IOCTL_OID_BASE 0xFFE41420
#define BRCM_IOCTL_UP 2
#define BRCM_IOCTL_DOWN 3
#define BRCM_IOCTL_GET_RADIO 37
#define BRCM_IOCTL_SET_RADIO 38
#define BRCM_IOCTL_SCAN 50
#define BRCM_IOCTL_SCAN_RESULTS 51
#define BRCM_IOCTL_GET_PKTCNTS 98
#define BRCM_IOCTL_GET_GMODE 109
#define BRCM_IOCTL_GET_CURR_RATESET 114
#define BRCM_IOCTL_GET_BSS_INFO 136
#define BRCM_IOCTL_GET_BAND 141
#define BRCM_IOCTL_GET_VAR 262
#define BRCM_IOCTL_SET_VAR 263
#define BRCM_IOCTL_SET_WSEC_PMK 268

// Chanspec bits.
#define BRCM_CHANSPEC_CHANNEL_MASK 0x00FF
#define BRCM_CHANSPEC_SB_LOWER 0x0100
#define BRCM_CHANSPEC_SB_UPPER 0x0200
#define BRCM_CHANSPEC_SB_NONE 0x0300
#define BRCM_CHANSPEC_BW_20 0x0800
#define BRCM_CHANSPEC_BW_40 0x0C00
#define BRCM_CHANSPEC_BAND_2G 0x2000
#define BRCM_CHANSPEC_BAND_5G 0x5000

// "wpa_auth" bits and "wsec" bits.
#define BRCM_WPA_AUTH_DISABLED 0x00
#define BRCM_WPA_AUTH_UNSPECIFIED 0x02
#define BRCM_WPA_AUTH_PSK 0x04
#define BRCM_WPA2_AUTH_UNSPECIFIED 0x40
#define BRCM_WPA2_AUTH_PSK 0x80
#define BRCM_WSEC_WEP 0x01
#define BRCM_WSEC_TKIP 0x02
#define BRCM_WSEC_AES 0x04

#define BRCM_BSS_INFO_VERSION 109

#pragma pack(push, 1)
// One scan result entry (and the answer of GET_BSS_INFO), followed by its IEs.
struct BRCM_BSS_INFO {
  DWORD version;
  DWORD length;  // of the entry, IEs included
  BYTE BSSID[6];
  WORD beaconPeriod;
  WORD capability;
  BYTE ssidLength;
  BYTE ssid[32];
  BYTE pad0;
  DWORD rateCount;
  BYTE rates[16];
  WORD chanspec;
  WORD atimWindow;
  BYTE dtimPeriod;
  BYTE pad1;
  SHORT rssi;
  signed char phyNoise;
  BYTE nCap;
  BYTE pad2[2];
  DWORD nbssCap;  // bit 1: 40 MHz
  BYTE controlChannel;
  BYTE pad3[3];
  DWORD reserved32;
  BYTE flags;
  BYTE reserved[3];
  BYTE basicMcs[16];
  WORD ieOffset;
  BYTE pad4[2];
  DWORD ieLength;
  SHORT snr;
  BYTE pad5[2];
};
#pragma pack(pop)
WD_RECORD_SIZE(BRCM_BSS_INFO, 128);
WD_RECORD_OFFSET(BRCM_BSS_INFO, BSSID, 8);
WD_RECORD_OFFSET(BRCM_BSS_INFO, capability, 16);
WD_RECORD_OFFSET(BRCM_BSS_INFO, ssidLength, 18);
WD_RECORD_OFFSET(BRCM_BSS_INFO, ssid, 19);
WD_RECORD_OFFSET(BRCM_BSS_INFO, rateCount, 52);
WD_RECORD_OFFSET(BRCM_BSS_INFO, rates, 56);
WD_RECORD_OFFSET(BRCM_BSS_INFO, chanspec, 72);
WD_RECORD_OFFSET(BRCM_BSS_INFO, rssi, 78);
WD_RECORD_OFFSET(BRCM_BSS_INFO, phyNoise, 80);
WD_RECORD_OFFSET(BRCM_BSS_INFO, nCap, 81);
WD_RECORD_OFFSET(BRCM_BSS_INFO, nbssCap, 84);
WD_RECORD_OFFSET(BRCM_BSS_INFO, controlChannel, 88);
WD_RECORD_OFFSET(BRCM_BSS_INFO, ieOffset, 116);
WD_RECORD_OFFSET(BRCM_BSS_INFO, ieLength, 120);

// The scan results header; entries follow at byte 12, each `length` bytes long.
struct BRCM_SCAN_RESULTS {
  DWORD bufferLength;
  DWORD version;
  DWORD count;
};
WD_RECORD_SIZE(BRCM_SCAN_RESULTS, 12);

// SET_WSEC_PMK: a passphrase (flags 1) or a 32-byte key in hex.
struct BRCM_WSEC_PMK {
  WORD keyLength;
  WORD flags;
  BYTE key[64];
};
WD_RECORD_SIZE(BRCM_WSEC_PMK, 68);
#define BRCM_PMK_FLAG_PASSPHRASE 0x0001
