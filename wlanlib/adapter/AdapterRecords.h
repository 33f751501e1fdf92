// The fixed-size records that adapter enumeration and the CAdapter operations fill.
//
// Most of them are wire formats: the local request protocol carries them raw, so their
// sizes and offsets are those of the 32-bit Windows build and are asserted here. Records
// that held pointers on 32-bit Windows (the OID list node, the request block) cannot keep
// that layout in a 64-bit process; they are in-memory records here and the wire form is a
// separate, asserted record.
#pragma once

#include "platform/base/record.h"
#include "platform/base/wintypes.h"
#include "platform/mfc/carray.h"

// Chip kinds of `_ADAPTERINFO.dwChipKind`: they choose the vendor class.
enum {
  CHIP_NONE = 0,
  CHIP_INTERSIL = 1,
  CHIP_ATHEROS = 3,
  CHIP_RALINK = 4,
  CHIP_BROADCOM = 5,
};

// Table kinds of `_DRIVER_TABLE_ENTRY.dwTableKind` (the caller's own numbering).
enum {
  DRIVER_TABLE_ATHEROS = 1,
  DRIVER_TABLE_BROADCOM = 2,
  DRIVER_TABLE_INTERSIL = 3,
  DRIVER_TABLE_RALINK = 6,
};

#pragma pack(push, 1)

// One row of a caller's driver table, 288 bytes.
struct _DRIVER_TABLE_ENTRY {
  char szMatchingDeviceId[264];  // compared without case with the driver's "MatchingDeviceID"
  DWORD dwTableKind;             // DRIVER_TABLE_*
  BYTE reserved[20];             // not read by enumeration; the Intersil class reads the
                                 // 32-bit word at row byte 280 (reserved + 12)
};
WD_RECORD_SIZE(_DRIVER_TABLE_ENTRY, 288);
WD_RECORD_OFFSET(_DRIVER_TABLE_ENTRY, dwTableKind, 264);
WD_RECORD_OFFSET(_DRIVER_TABLE_ENTRY, reserved, 268);

// One enumerated adapter, 1852 bytes; what opening an adapter takes.
struct _ADAPTERINFO {
  char szListText[260];             // "[%d] %s": entry number and description
  char szClassKeyPath[260];         // driver class key path under HKLM
  char szConnectionId[260];         // "NetCfgInstanceID", "Unknown" when missing
  DWORD dwChipKind;                 // CHIP_*
  char szVendorCode[780];           // the driver value that matched the vendor code table
                                    // (the utility's copies use bytes 1560-1563 as a flag)
  _DRIVER_TABLE_ENTRY driverEntry;  // copied by the driver-table enumeration, else zero
};
WD_RECORD_SIZE(_ADAPTERINFO, 1852);
WD_RECORD_OFFSET(_ADAPTERINFO, szClassKeyPath, 260);
WD_RECORD_OFFSET(_ADAPTERINFO, szConnectionId, 520);
WD_RECORD_OFFSET(_ADAPTERINFO, dwChipKind, 780);
WD_RECORD_OFFSET(_ADAPTERINFO, szVendorCode, 784);
WD_RECORD_OFFSET(_ADAPTERINFO, driverEntry, 1564);

// Twelve traffic counters, 96 bytes (OID in the comment).
struct _TRAFFIC_STATS {
  ULONGLONG ullXmitOk;               // OID_GEN_XMIT_OK
  ULONGLONG ullRcvOk;                // OID_GEN_RCV_OK
  ULONGLONG ullXmitError;            // OID_GEN_XMIT_ERROR
  ULONGLONG ullRcvError;             // OID_GEN_RCV_ERROR
  ULONGLONG ullDirectedBytesXmit;    // OID_GEN_DIRECTED_BYTES_XMIT
  ULONGLONG ullDirectedBytesRcv;     // OID_GEN_DIRECTED_BYTES_RCV
  ULONGLONG ullDirectedFramesXmit;   // OID_GEN_DIRECTED_FRAMES_XMIT
  ULONGLONG ullMulticastFramesXmit;  // OID_GEN_MULTICAST_FRAMES_XMIT
  ULONGLONG ullBroadcastBytesXmit;   // OID_GEN_BROADCAST_BYTES_XMIT (bytes, not frames)
  ULONGLONG ullDirectedFramesRcv;    // OID_GEN_DIRECTED_FRAMES_RCV
  ULONGLONG ullMulticastFramesRcv;   // OID_GEN_MULTICAST_FRAMES_RCV
  ULONGLONG ullBroadcastFramesRcv;   // OID_GEN_BROADCAST_FRAMES_RCV
};
WD_RECORD_SIZE(_TRAFFIC_STATS, 96);
WD_RECORD_OFFSET(_TRAFFIC_STATS, ullDirectedBytesXmit, 32);
WD_RECORD_OFFSET(_TRAFFIC_STATS, ullBroadcastBytesXmit, 64);
WD_RECORD_OFFSET(_TRAFFIC_STATS, ullBroadcastFramesRcv, 88);

// Link status, 192 bytes (Atheros and Broadcom classes fill it).
struct _LINK_STATUS {
  char szSsid[36];  // zero-padded SSID of the association
  BYTE bssid[6];
  BYTE pad1[2];
  DWORD dwVendor44;        // no class of the services' build fills it
  DWORD dwTxLinkSpeed;     // link-state query (Atheros)
  DWORD dwRxLinkSpeed;     // link-state query (Atheros)
  DWORD dwEncryptionOff;   // 1 when no encryption is in use
  DWORD dwBand;            // band code (vendor classes)
  DWORD dwReserved64;      // 0
  DWORD dwConnectionMode;  // 0, 3, 4, 6, 7 or 9 (vendor classes)
  DWORD dwVendor72;        // no class of the services' build fills it
  DWORD dwChannel;         // low byte written
  DWORD dwVendor80;        // Broadcom
  DWORD dwVendor84;        // Broadcom
  _TRAFFIC_STATS stats;
  WORD wSignalQuality;  // percent, at most 100
  BYTE pad2[6];
};
WD_RECORD_SIZE(_LINK_STATUS, 192);
WD_RECORD_OFFSET(_LINK_STATUS, bssid, 36);
WD_RECORD_OFFSET(_LINK_STATUS, dwVendor44, 44);
WD_RECORD_OFFSET(_LINK_STATUS, dwTxLinkSpeed, 48);
WD_RECORD_OFFSET(_LINK_STATUS, dwRxLinkSpeed, 52);
WD_RECORD_OFFSET(_LINK_STATUS, dwEncryptionOff, 56);
WD_RECORD_OFFSET(_LINK_STATUS, dwBand, 60);
WD_RECORD_OFFSET(_LINK_STATUS, dwConnectionMode, 68);
WD_RECORD_OFFSET(_LINK_STATUS, dwChannel, 76);
WD_RECORD_OFFSET(_LINK_STATUS, dwVendor80, 80);
WD_RECORD_OFFSET(_LINK_STATUS, stats, 88);
WD_RECORD_OFFSET(_LINK_STATUS, wSignalQuality, 184);

// One entry of a label list, 132 bytes. A list ends with an entry whose text is empty and
// whose value is -1; lists live in the adapter objects.
struct _LABEL_ENTRY {
  char szLabel[128];
  LONG nValue;
};
WD_RECORD_SIZE(_LABEL_ENTRY, 132);
WD_RECORD_OFFSET(_LABEL_ENTRY, nValue, 128);

// The channels a regulatory domain allows, 268 bytes; unused entries are zero.
struct _CHANNEL_SET {
  DWORD dwCount[3];  // channels in list 1, 2, 3
  DWORD list1[20];   // 5 GHz channels
  DWORD list2[20];   // additional 5 GHz channels (domains 0x10 and 0x11)
  DWORD list3[20];   // 2.4 GHz channels
  DWORD dwFlags[4];  // all 1
};
WD_RECORD_SIZE(_CHANNEL_SET, 268);
WD_RECORD_OFFSET(_CHANNEL_SET, list1, 12);
WD_RECORD_OFFSET(_CHANNEL_SET, list2, 92);
WD_RECORD_OFFSET(_CHANNEL_SET, list3, 172);
WD_RECORD_OFFSET(_CHANNEL_SET, dwFlags, 252);

// The utility build's form of a channel set, which its pages read: the same counts and
// flags, the lists referenced where the library keeps them instead of copied. It is an
// in-memory record, never stored or sent, so its size is what its pointers make it: 40
// bytes with 32-bit pointers, 56 on a 64-bit build. The lists outlive every adapter
// object; a domain without a list points at an empty one, an unknown domain at none.
#pragma pack(push, 8)  // natural alignment, as a C compiler lays it out by default
struct _CHANNEL_SET_REF {
  DWORD dwCount[3];    // channels in list 1, 2, 3
  const DWORD* list1;  // 5 GHz channels
  const DWORD* list2;  // additional 5 GHz channels
  const DWORD* list3;  // 2.4 GHz channels
  DWORD dwFlags[4];
};
#pragma pack(pop)
WD_RECORD_SIZE(_CHANNEL_SET_REF, sizeof(void*) == 4 ? 40 : 56);
WD_RECORD_OFFSET(_CHANNEL_SET_REF, list1, sizeof(void*) == 4 ? 12 : 16);
WD_RECORD_OFFSET(_CHANNEL_SET_REF, dwFlags, sizeof(void*) == 4 ? 24 : 40);

// One country row, 52 bytes as the request protocol copies it. On 32-bit Windows the
// first word held the row's type information; here it is a plain word, 0, with no
// meaning outside the process.
struct _TblDomCtry {
  DWORD dwTypeInfo;
  DWORD dwIsoCode;  // ISO 3166 numeric country code
  DWORD dwDomain;   // regulatory domain code
  char szCode[4];   // two letters, two zero bytes
  char szName[32];  // country name in capitals
  DWORD dwLoaded;   // 1 for every loaded row
};
WD_RECORD_SIZE(_TblDomCtry, 52);
WD_RECORD_OFFSET(_TblDomCtry, dwIsoCode, 4);
WD_RECORD_OFFSET(_TblDomCtry, dwDomain, 8);
WD_RECORD_OFFSET(_TblDomCtry, szCode, 12);
WD_RECORD_OFFSET(_TblDomCtry, szName, 16);
WD_RECORD_OFFSET(_TblDomCtry, dwLoaded, 48);

// Broadcom chanspec, 20 bytes.
struct _CHANSPEC_INFO {
  BYTE nActive;  // 802.11n operation
  BYTE pad[3];
  DWORD band;           // 0 2.4 GHz, 1 5 GHz
  DWORD width40;        // 1 40 MHz, 0 20 MHz
  DWORD channel;        // the chanspec channel
  LONG controlChannel;  // channel + 2 (upper), channel - 2 (lower), -1 (no sideband)
};
WD_RECORD_SIZE(_CHANSPEC_INFO, 20);
WD_RECORD_OFFSET(_CHANSPEC_INFO, band, 4);
WD_RECORD_OFFSET(_CHANSPEC_INFO, width40, 8);
WD_RECORD_OFFSET(_CHANSPEC_INFO, channel, 12);
WD_RECORD_OFFSET(_CHANSPEC_INFO, controlChannel, 16);

// LEAP values as the driver-key operations read and write them, 140 bytes.
struct _LEAP_BLOCK {
  DWORD dwEnabled;  // 1 LEAP on
  char szUserName[68];
  char szPassword[68];  // a secret: never logged
};
WD_RECORD_SIZE(_LEAP_BLOCK, 140);
WD_RECORD_OFFSET(_LEAP_BLOCK, szUserName, 4);
WD_RECORD_OFFSET(_LEAP_BLOCK, szPassword, 72);

// The allowed-channels record, 248 bytes (Intersil): word 1 holds the last index of the
// domain list, words 32-61 the domain codes of the driver's channel bytes.
struct _ALLOWED_CHANNELS {
  DWORD dwWord0;
  DWORD dwLastIndex;
  DWORD reserved[30];
  LONG nDomain[30];
};
WD_RECORD_SIZE(_ALLOWED_CHANNELS, 248);
WD_RECORD_OFFSET(_ALLOWED_CHANNELS, dwLastIndex, 4);
WD_RECORD_OFFSET(_ALLOWED_CHANNELS, nDomain, 128);

// One node of a batched OID list as the request protocol carries it, 20 bytes. The flags
// and link words from the wire are never used: a receiver builds `_OID_LIST_ENTRY` nodes
// from the OID, the length (at most 4) and the inline value.
struct _OID_LIST_WIRE {
  DWORD dwOid;
  DWORD dwLength;
  DWORD dwData;
  DWORD dwFlags;
  DWORD dwNext;
};
WD_RECORD_SIZE(_OID_LIST_WIRE, 20);

#pragma pack(pop)

// Flags of an OID list node.
enum {
  OID_LIST_OWNS_BUFFER = 0x01,  // pBuffer belongs to the list and is freed with it
  OID_LIST_BUFFER = 0x02,       // the data place is pBuffer (any length), not dwData
  OID_LIST_FAILED = 0x10,       // set by the adapter when this node's request failed
};

// One node of a batched OID request list, in memory. Without OID_LIST_BUFFER the node's
// dwData word itself is the data place and holds at most 4 bytes; with it, pBuffer
// (dwLength bytes) is. The first four words keep the wire order.
struct _OID_LIST_ENTRY {
  DWORD dwOid;
  DWORD dwLength;
  DWORD dwData;
  DWORD dwFlags;
  void* pBuffer;
  _OID_LIST_ENTRY* pNext;  // null at the end
};

// The request an OID operation hands to the transport. It lives in the adapter object,
// so requests on one adapter are performed one at a time.
enum { OID_REQUEST_QUERY = 0, OID_REQUEST_SET = 1 };
struct _OID_REQUEST {
  DWORD dwMode;  // OID_REQUEST_QUERY or OID_REQUEST_SET
  DWORD dwOid;
  void* pData;        // the operation's local or the caller's buffer
  DWORD dwLength;     // bytes at pData
  DWORD dwBytesDone;  // written by a query (never more than dwLength)
  DWORD dwBytesNeeded;
};

// The adapter's country table (99 rows after construction).
typedef CArray<_TblDomCtry, const _TblDomCtry&> CCountryTable;
