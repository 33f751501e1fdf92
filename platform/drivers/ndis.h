// NDIS request vocabulary shared by the simulated drivers and every transport: status
// values, object identifiers and the 802.11 records, with the 32-bit Windows layouts.
//
// The 802.11 records are naturally aligned 32-bit structures (every field is a 32-bit word,
// a byte array or a 64-bit counter), so no packing is needed; their sizes and offsets are
// asserted below because drivers and callers exchange them as raw bytes. Records that end
// in a one-element array are variable length: use the *_HEADER_SIZE constants, never
// sizeof, to size a request.
#pragma once
#include "platform/base/record.h"
#include "platform/base/wintypes.h"

// A 32-bit signed value, so every status with the top bit set (the 0x8… and 0xC… codes below) is
// negative, while success is 0 and the pending and media codes are positive; callers in the
// NdisUIO device treat anything other than NDIS_STATUS_SUCCESS as a failed request.
typedef LONG NDIS_STATUS;
typedef ULONG NDIS_OID;
typedef NDIS_STATUS* PNDIS_STATUS;

// ---- Status values -------------------------------------------------------------------
#define NDIS_STATUS_SUCCESS ((NDIS_STATUS)0x00000000L)
// Has no entry in the NdisUIO status table, so a driver that ends a query or set with it is
// reported as ERROR_GEN_FAILURE like any other unlisted status.
#define NDIS_STATUS_PENDING ((NDIS_STATUS)0x00000103L)
#define NDIS_STATUS_NOT_RECOGNIZED ((NDIS_STATUS)0x00010001L)
#define NDIS_STATUS_NOT_COPIED ((NDIS_STATUS)0x00010002L)
#define NDIS_STATUS_NOT_ACCEPTED ((NDIS_STATUS)0x00010003L)
#define NDIS_STATUS_MEDIA_CONNECT ((NDIS_STATUS)0x4001000BL)
#define NDIS_STATUS_MEDIA_DISCONNECT ((NDIS_STATUS)0x4001000CL)
// NdisUioStatusError turns this into ERROR_MORE_DATA, whereas INVALID_LENGTH and BUFFER_TOO_SHORT
// become ERROR_INSUFFICIENT_BUFFER; a driver picks which one a short buffer reports.
#define NDIS_STATUS_BUFFER_OVERFLOW ((NDIS_STATUS)0x80000005L)
#define NDIS_STATUS_FAILURE ((NDIS_STATUS)0xC0000001L)
#define NDIS_STATUS_INVALID_DEVICE_REQUEST ((NDIS_STATUS)0xC0000010L)
#define NDIS_STATUS_RESOURCES ((NDIS_STATUS)0xC000009AL)
#define NDIS_STATUS_NOT_SUPPORTED ((NDIS_STATUS)0xC00000BBL)
#define NDIS_STATUS_CLOSING ((NDIS_STATUS)0xC0010002L)
#define NDIS_STATUS_ADAPTER_NOT_FOUND ((NDIS_STATUS)0xC0010006L)
#define NDIS_STATUS_OPEN_FAILED ((NDIS_STATUS)0xC0010007L)
#define NDIS_STATUS_DEVICE_FAILED ((NDIS_STATUS)0xC0010008L)
#define NDIS_STATUS_REQUEST_ABORTED ((NDIS_STATUS)0xC001000CL)
#define NDIS_STATUS_RESET_IN_PROGRESS ((NDIS_STATUS)0xC001000DL)
#define NDIS_STATUS_ADAPTER_NOT_READY ((NDIS_STATUS)0xC0010011L)
#define NDIS_STATUS_ADAPTER_NOT_OPEN ((NDIS_STATUS)0xC0010012L)
#define NDIS_STATUS_INVALID_LENGTH ((NDIS_STATUS)0xC0010014L)
#define NDIS_STATUS_INVALID_DATA ((NDIS_STATUS)0xC0010015L)
#define NDIS_STATUS_BUFFER_TOO_SHORT ((NDIS_STATUS)0xC0010016L)
#define NDIS_STATUS_INVALID_OID ((NDIS_STATUS)0xC0010017L)
// When DriverAdapterAvailable gives this while a handle is being opened, the open fails with
// ERROR_DEVICE_NOT_CONNECTED; on a later query or set the status table turns it into
// ERROR_DEV_NOT_EXIST.
#define NDIS_STATUS_ADAPTER_REMOVED ((NDIS_STATUS)0xC0010018L)
#define NDIS_STATUS_UNSUPPORTED_MEDIA ((NDIS_STATUS)0xC0010019L)

// ---- General OIDs --------------------------------------------------------------------
#define OID_GEN_SUPPORTED_LIST 0x00010101
#define OID_GEN_HARDWARE_STATUS 0x00010102
#define OID_GEN_MEDIA_SUPPORTED 0x00010103
#define OID_GEN_MEDIA_IN_USE 0x00010104
#define OID_GEN_MAXIMUM_FRAME_SIZE 0x00010106
#define OID_GEN_LINK_SPEED 0x00010107
#define OID_GEN_VENDOR_ID 0x0001010C
#define OID_GEN_VENDOR_DESCRIPTION 0x0001010D
#define OID_GEN_CURRENT_PACKET_FILTER 0x0001010E
#define OID_GEN_DRIVER_VERSION 0x00010110
#define OID_GEN_MAXIMUM_TOTAL_SIZE 0x00010111
#define OID_GEN_MAC_OPTIONS 0x00010113
#define OID_GEN_MEDIA_CONNECT_STATUS 0x00010114
#define OID_GEN_VENDOR_DRIVER_VERSION 0x00010116
#define OID_GEN_PHYSICAL_MEDIUM 0x00010202
#define OID_GEN_LINK_STATE 0x00010207

#define OID_GEN_XMIT_OK 0x00020101
#define OID_GEN_RCV_OK 0x00020102
#define OID_GEN_XMIT_ERROR 0x00020103
#define OID_GEN_RCV_ERROR 0x00020104
#define OID_GEN_RCV_NO_BUFFER 0x00020105
#define OID_GEN_STATISTICS 0x00020106
#define OID_GEN_DIRECTED_BYTES_XMIT 0x00020201
#define OID_GEN_DIRECTED_FRAMES_XMIT 0x00020202
#define OID_GEN_MULTICAST_BYTES_XMIT 0x00020203
#define OID_GEN_MULTICAST_FRAMES_XMIT 0x00020204
#define OID_GEN_BROADCAST_BYTES_XMIT 0x00020205
#define OID_GEN_BROADCAST_FRAMES_XMIT 0x00020206
#define OID_GEN_DIRECTED_BYTES_RCV 0x00020207
#define OID_GEN_DIRECTED_FRAMES_RCV 0x00020208
#define OID_GEN_MULTICAST_BYTES_RCV 0x00020209
#define OID_GEN_MULTICAST_FRAMES_RCV 0x0002020A
#define OID_GEN_BROADCAST_BYTES_RCV 0x0002020B
#define OID_GEN_BROADCAST_FRAMES_RCV 0x0002020C
#define OID_GEN_RCV_CRC_ERROR 0x0002020D

#define OID_802_3_PERMANENT_ADDRESS 0x01010101
#define OID_802_3_CURRENT_ADDRESS 0x01010102
#define OID_802_3_MULTICAST_LIST 0x01010103
#define OID_802_3_MAXIMUM_LIST_SIZE 0x01010104

// ---- 802.11 OIDs ---------------------------------------------------------------------
#define OID_802_11_BSSID 0x0D010101
#define OID_802_11_SSID 0x0D010102
#define OID_802_11_NETWORK_TYPES_SUPPORTED 0x0D010203
#define OID_802_11_NETWORK_TYPE_IN_USE 0x0D010204
#define OID_802_11_TX_POWER_LEVEL 0x0D010205
#define OID_802_11_RSSI 0x0D010206
#define OID_802_11_RSSI_TRIGGER 0x0D010207
#define OID_802_11_INFRASTRUCTURE_MODE 0x0D010108
#define OID_802_11_FRAGMENTATION_THRESHOLD 0x0D010209
#define OID_802_11_RTS_THRESHOLD 0x0D01020A
#define OID_802_11_NUMBER_OF_ANTENNAS 0x0D01020B
#define OID_802_11_RX_ANTENNA_SELECTED 0x0D01020C
#define OID_802_11_TX_ANTENNA_SELECTED 0x0D01020D
#define OID_802_11_SUPPORTED_RATES 0x0D01020E
#define OID_802_11_DESIRED_RATES 0x0D010210
#define OID_802_11_CONFIGURATION 0x0D010211
#define OID_802_11_STATISTICS 0x0D020212
#define OID_802_11_ADD_WEP 0x0D010113
#define OID_802_11_REMOVE_WEP 0x0D010114
#define OID_802_11_DISASSOCIATE 0x0D010115
#define OID_802_11_POWER_MODE 0x0D010216
#define OID_802_11_BSSID_LIST 0x0D010217
#define OID_802_11_AUTHENTICATION_MODE 0x0D010118
#define OID_802_11_PRIVACY_FILTER 0x0D010119
// A set with no data asks for a scan; the results are read afterwards through
// OID_802_11_BSSID_LIST as an NDIS_802_11_BSSID_LIST_EX.
#define OID_802_11_BSSID_LIST_SCAN 0x0D01011A
#define OID_802_11_WEP_STATUS 0x0D01011B
// Same identifier as OID_802_11_WEP_STATUS, so a driver answering one answers both, with the
// values of NDIS_802_11_ENCRYPTION_STATUS.
#define OID_802_11_ENCRYPTION_STATUS OID_802_11_WEP_STATUS
#define OID_802_11_RELOAD_DEFAULTS 0x0D01011C
#define OID_802_11_ADD_KEY 0x0D01011D
#define OID_802_11_REMOVE_KEY 0x0D01011E
#define OID_802_11_ASSOCIATION_INFORMATION 0x0D01011F
#define OID_802_11_CAPABILITY 0x0D010122

// Requests of the newer driver generation that the adapter classes send by value; the names
// say what they carry.
#define OID_WD_ASSOCIATED_BSSID 0x0D010702      // 6 bytes
#define OID_WD_RSSI_RECORD 0x0D010365           // 24 bytes, byte 12 = signal
#define OID_WD_RADIO_FLAG 0x0D010311            // 1 byte
#define OID_WD_LINK_CHECK 0x0D010327            // u32 (country code on Atheros)
// Keep only the low byte: a reply of 0x00000006 means channel 6.
#define OID_WD_CURRENT_CHANNEL 0x0D010335       // u32, channel in the low byte
#define OID_WD_CURRENT_FREQUENCY 0x0D010342     // u32
#define OID_WD_REGULATORY_DOMAIN 0x0D01034C     // u32
#define OID_WD_BSS_LIST 0x0E010179              // BSS list, caller's buffer
// Same 36-byte layout as NDIS_802_11_SSID, so that record can be sent as it is.
#define OID_WD_DESIRED_SSID 0x0E01017C          // 36 bytes: u32 length, 32 bytes of name
#define OID_WD_DESIRED_BSS_TYPE 0x0E01017F      // u32, nonzero = infrastructure
#define OID_WD_AUTH_ALGORITHM 0x0E010185        // 16 bytes, fourth u32 = algorithm
#define OID_WD_ENCRYPTION_STATE 0x0E010188      // 20 bytes, state at bytes 16-19
#define OID_WD_CONNECTION_RECORD 0x0E01018D     // 344 (or 42328) bytes
#define OID_WD_RADIO_FLAG2 0x0E010190           // u32
#define OID_WD_PRE_SCAN_QUERY 0x0E010196        // 44 bytes
#define OID_WD_CURRENT_RATE 0x0E010197          // 512 bytes, rate word at bytes 4-7
// The name starts at byte 16, so the 48-byte buffer leaves 32 bytes for it, as in
// NDIS_802_11_SSID.
#define OID_WD_VENDOR_SSID 0xFF210001           // 48 bytes: u32 1 at 8, length at 12, name at 16

// ---- Enumerations (u32 on the wire) ---------------------------------------------------
enum NDIS_802_11_NETWORK_TYPE : ULONG {
  Ndis802_11FH = 0,
  Ndis802_11DS = 1,
  Ndis802_11OFDM5 = 2,
  Ndis802_11OFDM24 = 3,
  Ndis802_11Automode = 4,
  // One past the last real type, usable as a range bound: valid types are 0 to 4.
  Ndis802_11NetworkTypeMax = 5
};
enum NDIS_802_11_NETWORK_INFRASTRUCTURE : ULONG {
  Ndis802_11IBSS = 0,
  Ndis802_11Infrastructure = 1,
  Ndis802_11AutoUnknown = 2,
  Ndis802_11InfrastructureMax = 3
};
enum NDIS_802_11_AUTHENTICATION_MODE : ULONG {
  Ndis802_11AuthModeOpen = 0,
  Ndis802_11AuthModeShared = 1,
  Ndis802_11AuthModeAutoSwitch = 2,
  Ndis802_11AuthModeWPA = 3,
  Ndis802_11AuthModeWPAPSK = 4,
  Ndis802_11AuthModeWPANone = 5,
  Ndis802_11AuthModeWPA2 = 6,
  Ndis802_11AuthModeWPA2PSK = 7,
  Ndis802_11AuthModeMax = 8
};
// Each WEP name and its Encryption1 name share a value, so a reply of 0 reads as either; the
// Encryption2 and Encryption3 values extend the same scale.
enum NDIS_802_11_WEP_STATUS : ULONG {
  Ndis802_11WEPEnabled = 0,
  Ndis802_11Encryption1Enabled = 0,
  Ndis802_11WEPDisabled = 1,
  Ndis802_11EncryptionDisabled = 1,
  Ndis802_11WEPKeyAbsent = 2,
  Ndis802_11Encryption1KeyAbsent = 2,
  Ndis802_11WEPNotSupported = 3,
  Ndis802_11EncryptionNotSupported = 3,
  Ndis802_11Encryption2Enabled = 4,
  Ndis802_11Encryption2KeyAbsent = 5,
  Ndis802_11Encryption3Enabled = 6,
  Ndis802_11Encryption3KeyAbsent = 7
};
typedef NDIS_802_11_WEP_STATUS NDIS_802_11_ENCRYPTION_STATUS;
enum NDIS_802_11_POWER_MODE : ULONG {
  Ndis802_11PowerModeCAM = 0,
  Ndis802_11PowerModeMAX_PSP = 1,
  Ndis802_11PowerModeFast_PSP = 2,
  Ndis802_11PowerModeMax = 3
};
enum NDIS_802_11_RELOAD_DEFAULTS : ULONG { Ndis802_11ReloadWEPKeys = 0 };
// Connected is 0 here but 1 in NDIS_LINK_STATE.MediaConnectState, so values must not be copied
// between the two.
enum NDIS_MEDIA_STATE : ULONG { NdisMediaStateConnected = 0, NdisMediaStateDisconnected = 1 };
enum NDIS_802_11_PRIVACY_FILTER : ULONG { Ndis802_11PrivFilterAcceptAll = 0, Ndis802_11PrivFilter8021xWEP = 1 };

// Signed: a typical reading is negative, for example -60.
typedef LONG NDIS_802_11_RSSI;  // dBm
typedef ULONG NDIS_802_11_FRAGMENTATION_THRESHOLD;
typedef ULONG NDIS_802_11_RTS_THRESHOLD;
typedef ULONG NDIS_802_11_TX_POWER_LEVEL;  // mW
typedef ULONG NDIS_802_11_KEY_INDEX;
// Its 8-byte alignment is what inserts padding before KeyRSC in NDIS_802_11_KEY.
typedef ULONGLONG NDIS_802_11_KEY_RSC;
typedef UCHAR NDIS_802_11_MAC_ADDRESS[6];
typedef UCHAR NDIS_802_11_RATES[8];
typedef UCHAR NDIS_802_11_RATES_EX[16];

// ---- Records -------------------------------------------------------------------------
struct NDIS_802_11_SSID {
  // The name is not NUL-terminated; for "lab" SsidLength is 3 and the other 29 bytes of Ssid carry
  // nothing.
  ULONG SsidLength;  // 0..32; drivers refuse more
  UCHAR Ssid[32];
};
WD_RECORD_SIZE(NDIS_802_11_SSID, 36);

struct NDIS_802_11_CONFIGURATION_FH {
  ULONG Length;
  ULONG HopPattern;
  ULONG HopSet;
  ULONG DwellTime;
};
WD_RECORD_SIZE(NDIS_802_11_CONFIGURATION_FH, 16);

struct NDIS_802_11_CONFIGURATION {
  ULONG Length;
  // One Kusec is 1024 microseconds, so a period of 100 is 102.4 ms.
  ULONG BeaconPeriod;  // Kusec
  ULONG ATIMWindow;
  // Channel 1 at 2412 MHz is stored as 2412000.
  ULONG DSConfig;      // kHz
  NDIS_802_11_CONFIGURATION_FH FHConfig;
};
WD_RECORD_SIZE(NDIS_802_11_CONFIGURATION, 32);
WD_RECORD_OFFSET(NDIS_802_11_CONFIGURATION, DSConfig, 12);

// Variable length: a list of n types takes 4 + 4n bytes, so one type fills the asserted 8.
struct NDIS_802_11_NETWORK_TYPE_LIST {
  ULONG NumberOfItems;
  NDIS_802_11_NETWORK_TYPE NetworkType[1];
};
WD_RECORD_SIZE(NDIS_802_11_NETWORK_TYPE_LIST, 8);

struct NDIS_WLAN_BSSID {
  // Byte layout: Length 0-3, MacAddress 4-9, Reserved 10-11, Ssid 12-47, Privacy, Rssi and network
  // type 48-59, Configuration 60-91, InfrastructureMode 92-95, SupportedRates 96-103, giving 104.
  ULONG Length;  // of this entry; the next entry starts Length bytes further
  NDIS_802_11_MAC_ADDRESS MacAddress;
  // Pads the 6-byte address so that Ssid starts on a 4-byte boundary at offset 12.
  UCHAR Reserved[2];
  NDIS_802_11_SSID Ssid;
  ULONG Privacy;
  NDIS_802_11_RSSI Rssi;
  NDIS_802_11_NETWORK_TYPE NetworkTypeInUse;
  NDIS_802_11_CONFIGURATION Configuration;
  NDIS_802_11_NETWORK_INFRASTRUCTURE InfrastructureMode;
  NDIS_802_11_RATES SupportedRates;
};
WD_RECORD_SIZE(NDIS_WLAN_BSSID, 104);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, MacAddress, 4);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, Ssid, 12);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, Privacy, 48);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, Rssi, 52);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, NetworkTypeInUse, 56);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, Configuration, 60);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, InfrastructureMode, 92);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID, SupportedRates, 96);

// Identical to NDIS_WLAN_BSSID up to offset 96; from there the 16-byte rate array moves IELength
// to 112 and the IEs to 116.
struct NDIS_WLAN_BSSID_EX {
  ULONG Length;  // of this entry, IEs included, rounded up to 4
  NDIS_802_11_MAC_ADDRESS MacAddress;
  UCHAR Reserved[2];
  NDIS_802_11_SSID Ssid;
  ULONG Privacy;
  NDIS_802_11_RSSI Rssi;
  NDIS_802_11_NETWORK_TYPE NetworkTypeInUse;
  NDIS_802_11_CONFIGURATION Configuration;
  NDIS_802_11_NETWORK_INFRASTRUCTURE InfrastructureMode;
  NDIS_802_11_RATES_EX SupportedRates;
  // Worked case: 12 fixed bytes plus one 6-byte SSID element give IELength 18, and Length is 116 +
  // 18 = 134, rounded up to 136.
  ULONG IELength;  // fixed IEs (12 bytes) + variable IEs
  UCHAR IEs[1];
};
WD_RECORD_SIZE(NDIS_WLAN_BSSID_EX, 120);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, Privacy, 48);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, Rssi, 52);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, Configuration, 60);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, InfrastructureMode, 92);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, SupportedRates, 96);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, IELength, 112);
WD_RECORD_OFFSET(NDIS_WLAN_BSSID_EX, IEs, 116);
// The offset of IEs: sizeof gives 120 because of the one-byte array and its padding, which would
// overstate each entry by 4.
#define NDIS_WLAN_BSSID_EX_HEADER_SIZE 116

struct NDIS_802_11_BSSID_LIST {
  ULONG NumberOfItems;
  NDIS_WLAN_BSSID Bssid[1];
};
// Four bytes of count plus one 104-byte entry.
WD_RECORD_SIZE(NDIS_802_11_BSSID_LIST, 108);
struct NDIS_802_11_BSSID_LIST_EX {
  ULONG NumberOfItems;
  NDIS_WLAN_BSSID_EX Bssid[1];
};
// Only the offset is asserted because entries vary in length; walk them through each entry's
// Length, starting 4 bytes in.
WD_RECORD_OFFSET(NDIS_802_11_BSSID_LIST_EX, Bssid, 4);
#define NDIS_802_11_BSSID_LIST_HEADER_SIZE 4

// The fixed part at the start of NDIS_WLAN_BSSID_EX.IEs (beacon body).
struct NDIS_802_11_FIXED_IEs {
  UCHAR Timestamp[8];
  USHORT BeaconInterval;
  USHORT Capabilities;
};
WD_RECORD_SIZE(NDIS_802_11_FIXED_IEs, 12);
// All members are bytes, so there is no padding; an element takes 2 + Length bytes, for example 6
// for an SSID element named "home", and the next element starts there, not sizeof further on.
struct NDIS_802_11_VARIABLE_IEs {
  UCHAR ElementID;
  UCHAR Length;
  UCHAR data[1];
};
WD_RECORD_SIZE(NDIS_802_11_VARIABLE_IEs, 3);

struct NDIS_802_11_WEP {
  ULONG Length;    // of the whole record
  // A 13-byte transmit key at index 1 gives KeyIndex 0x80000001 and Length 12 + 13 = 25.
  ULONG KeyIndex;  // bit 31: transmit key; bits 0-7: index 0..3
  ULONG KeyLength;
  UCHAR KeyMaterial[1];
};
WD_RECORD_OFFSET(NDIS_802_11_WEP, KeyMaterial, 12);
#define NDIS_802_11_WEP_HEADER_SIZE 12

// Byte layout: BSSID ends at 18, and KeyRSC's 8-byte alignment pads 18-23, so key material starts
// at 32 and a record is 32 + KeyLength bytes, for example 64 for a 32-byte key.
struct NDIS_802_11_KEY {
  ULONG Length;
  // A pairwise transmit key with its RSC given sets all three bits: 0xE0000000 ORed with the
  // index.
  ULONG KeyIndex;  // bit 31 transmit, bit 30 pairwise, bit 29 RSC set
  ULONG KeyLength;
  NDIS_802_11_MAC_ADDRESS BSSID;
  NDIS_802_11_KEY_RSC KeyRSC;
  UCHAR KeyMaterial[1];
};
WD_RECORD_OFFSET(NDIS_802_11_KEY, BSSID, 12);
WD_RECORD_OFFSET(NDIS_802_11_KEY, KeyRSC, 24);
WD_RECORD_OFFSET(NDIS_802_11_KEY, KeyMaterial, 32);
#define NDIS_802_11_KEY_HEADER_SIZE 32

// 4 + 4 + 6 bytes, padded to 16 by the 4-byte alignment of the ULONG fields.
struct NDIS_802_11_REMOVE_KEY {
  ULONG Length;
  ULONG KeyIndex;
  NDIS_802_11_MAC_ADDRESS BSSID;
};
WD_RECORD_SIZE(NDIS_802_11_REMOVE_KEY, 16);

// Length takes bytes 0-3 and the 8-byte counters force padding to offset 8, so 24 counters give 8
// + 192 = 200 bytes; the twelve counters through FCSErrorCount end at 8 + 96 = 104, the
// first-generation size.
struct NDIS_802_11_STATISTICS {
  ULONG Length;
  LARGE_INTEGER TransmittedFragmentCount;
  LARGE_INTEGER MulticastTransmittedFrameCount;
  LARGE_INTEGER FailedCount;
  LARGE_INTEGER RetryCount;
  LARGE_INTEGER MultipleRetryCount;
  LARGE_INTEGER RTSSuccessCount;
  LARGE_INTEGER RTSFailureCount;
  LARGE_INTEGER ACKFailureCount;
  LARGE_INTEGER FrameDuplicateCount;
  LARGE_INTEGER ReceivedFragmentCount;
  LARGE_INTEGER MulticastReceivedFrameCount;
  LARGE_INTEGER FCSErrorCount;
  LARGE_INTEGER TKIPLocalMICFailures;
  LARGE_INTEGER TKIPICVErrorCount;
  LARGE_INTEGER TKIPCounterMeasuresInvoked;
  LARGE_INTEGER TKIPReplays;
  LARGE_INTEGER CCMPFormatErrors;
  LARGE_INTEGER CCMPReplays;
  LARGE_INTEGER CCMPDecryptErrors;
  LARGE_INTEGER FourWayHandshakeFailures;
  LARGE_INTEGER WEPUndecryptableCount;
  LARGE_INTEGER WEPICVErrorCount;
  LARGE_INTEGER DecryptSuccessCount;
  LARGE_INTEGER DecryptFailureCount;
};
WD_RECORD_SIZE(NDIS_802_11_STATISTICS, 200);
WD_RECORD_OFFSET(NDIS_802_11_STATISTICS, TransmittedFragmentCount, 8);
// Drivers of the first 802.11 generation answer only up to FCSErrorCount.
#define NDIS_802_11_STATISTICS_V1_SIZE 104

// ---- Records of the newer generation (NDIS 6 object header) --------------------------
struct NDIS_OBJECT_HEADER {
  // Size counts the bytes of the whole record this header starts, header included.
  UCHAR Type;
  UCHAR Revision;
  USHORT Size;
};
WD_RECORD_SIZE(NDIS_OBJECT_HEADER, 4);
#define NDIS_OBJECT_TYPE_DEFAULT 0x80

struct NDIS_LINK_STATE {
  NDIS_OBJECT_HEADER Header;
  // Bytes 4-11 hold the two state words, then 4 bytes of padding put the 64-bit speeds at 16 and
  // 24.
  ULONG MediaConnectState;  // 0 unknown, 1 connected, 2 disconnected
  ULONG MediaDuplexState;
  // 54 Mbit/s is stored as 54000000.
  ULONGLONG XmitLinkSpeed;  // bit/s
  ULONGLONG RcvLinkSpeed;
  ULONG PauseFunctions;
  ULONG AutoNegotiationFlags;
};
WD_RECORD_SIZE(NDIS_LINK_STATE, 40);
WD_RECORD_OFFSET(NDIS_LINK_STATE, XmitLinkSpeed, 16);
WD_RECORD_OFFSET(NDIS_LINK_STATE, RcvLinkSpeed, 24);

// The header and SupportedStatistics take 8 bytes, then 18 eight-byte counters follow, the last at
// 8 + 17 × 8 = 144, ending at 152.
struct NDIS_STATISTICS_INFO {
  NDIS_OBJECT_HEADER Header;
  ULONG SupportedStatistics;
  ULONGLONG ifInDiscards;
  ULONGLONG ifInErrors;
  ULONGLONG ifHCInOctets;
  ULONGLONG ifHCInUcastPkts;
  ULONGLONG ifHCInMulticastPkts;
  ULONGLONG ifHCInBroadcastPkts;
  ULONGLONG ifHCOutOctets;
  ULONGLONG ifHCOutUcastPkts;
  ULONGLONG ifHCOutMulticastPkts;
  ULONGLONG ifHCOutBroadcastPkts;
  ULONGLONG ifOutErrors;
  ULONGLONG ifOutDiscards;
  ULONGLONG ifHCInUcastOctets;
  ULONGLONG ifHCInMulticastOctets;
  ULONGLONG ifHCInBroadcastOctets;
  ULONGLONG ifHCOutUcastOctets;
  ULONGLONG ifHCOutMulticastOctets;
  ULONGLONG ifHCOutBroadcastOctets;
};
WD_RECORD_SIZE(NDIS_STATISTICS_INFO, 152);
WD_RECORD_OFFSET(NDIS_STATISTICS_INFO, ifInDiscards, 8);
WD_RECORD_OFFSET(NDIS_STATISTICS_INFO, ifHCOutBroadcastOctets, 144);

// ---- 802.11 information element ids -----------------------------------------------------
#define WLAN_EID_SSID 0
#define WLAN_EID_SUPP_RATES 1
#define WLAN_EID_DS_PARAMS 3
#define WLAN_EID_TIM 5
#define WLAN_EID_IBSS_PARAMS 6
#define WLAN_EID_COUNTRY 7
#define WLAN_EID_ERP_INFO 42
#define WLAN_EID_HT_CAP 45
#define WLAN_EID_RSN 48
#define WLAN_EID_EXT_SUPP_RATES 50
#define WLAN_EID_HT_OPERATION 61
#define WLAN_EID_VENDOR_SPECIFIC 221

// Capability bits of the fixed IEs.
#define WLAN_CAPABILITY_ESS 0x0001
#define WLAN_CAPABILITY_IBSS 0x0002
#define WLAN_CAPABILITY_PRIVACY 0x0010
#define WLAN_CAPABILITY_SHORT_PREAMBLE 0x0020
#define WLAN_CAPABILITY_SHORT_SLOT 0x0400
