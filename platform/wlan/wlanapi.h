// The Windows WLAN API (client side), over the simulated adapters.
//
// Interfaces are the present wireless devices; an interface's GUID is the device's
// connection id. Every answer the API hands out is one block from WlanAllocateMemory that
// the caller frees with WlanFreeMemory, laid out as on Windows: callers read the records by
// fixed offsets and sizes (the interface state is 4 bytes, the radio state 772, the
// connection attributes 604), so every record below has its size and offsets checked.
// The records hold no pointers except WLAN_CONNECTION_PARAMETERS, which never leaves the
// calling process.
#pragma once
#include "platform/base/record.h"
#include "platform/base/wintypes.h"
#include "platform/drivers/ndis.h"  // NDIS_OBJECT_HEADER

#define WLAN_API_VERSION_1_0 0x00000001
#define WLAN_API_VERSION_2_0 0x00000002
#define WLAN_MAX_NAME_LENGTH 256
#define WLAN_MAX_PHY_TYPE_NUMBER 8
#define WLAN_MAX_PHY_INDEX 64
#define DOT11_SSID_MAX_LENGTH 32
#define DOT11_RATE_SET_MAX_LENGTH 126

typedef enum _DOT11_BSS_TYPE {
  dot11_BSS_type_infrastructure = 1,
  dot11_BSS_type_independent = 2,
  dot11_BSS_type_any = 3
} DOT11_BSS_TYPE;

typedef enum _DOT11_PHY_TYPE {
  dot11_phy_type_unknown = 0,
  dot11_phy_type_any = 0,
  dot11_phy_type_fhss = 1,
  dot11_phy_type_dsss = 2,
  dot11_phy_type_irbaseband = 3,
  dot11_phy_type_ofdm = 4,
  dot11_phy_type_hrdsss = 5,
  dot11_phy_type_erp = 6,
  dot11_phy_type_ht = 7,
  dot11_phy_type_IHV_start = (int)0x80000000,
  dot11_phy_type_IHV_end = (int)0xffffffff
} DOT11_PHY_TYPE;

typedef enum _DOT11_AUTH_ALGORITHM {
  DOT11_AUTH_ALGO_80211_OPEN = 1,
  DOT11_AUTH_ALGO_80211_SHARED_KEY = 2,
  DOT11_AUTH_ALGO_WPA = 3,
  DOT11_AUTH_ALGO_WPA_PSK = 4,
  DOT11_AUTH_ALGO_WPA_NONE = 5,
  DOT11_AUTH_ALGO_RSNA = 6,
  DOT11_AUTH_ALGO_RSNA_PSK = 7
} DOT11_AUTH_ALGORITHM;

typedef enum _DOT11_CIPHER_ALGORITHM {
  DOT11_CIPHER_ALGO_NONE = 0x00,
  DOT11_CIPHER_ALGO_WEP40 = 0x01,
  DOT11_CIPHER_ALGO_TKIP = 0x02,
  DOT11_CIPHER_ALGO_CCMP = 0x04,
  DOT11_CIPHER_ALGO_WEP104 = 0x05,
  DOT11_CIPHER_ALGO_WPA_USE_GROUP = 0x100,
  DOT11_CIPHER_ALGO_RSN_USE_GROUP = 0x100,
  DOT11_CIPHER_ALGO_WEP = 0x101
} DOT11_CIPHER_ALGORITHM;

typedef enum _DOT11_RADIO_STATE {
  dot11_radio_state_unknown = 0,
  dot11_radio_state_on = 1,
  dot11_radio_state_off = 2
} DOT11_RADIO_STATE;

typedef enum _WLAN_INTERFACE_STATE {
  wlan_interface_state_not_ready = 0,
  wlan_interface_state_connected = 1,
  wlan_interface_state_ad_hoc_network_formed = 2,
  wlan_interface_state_disconnecting = 3,
  wlan_interface_state_disconnected = 4,
  wlan_interface_state_associating = 5,
  wlan_interface_state_discovering = 6,
  wlan_interface_state_authenticating = 7
} WLAN_INTERFACE_STATE;

typedef enum _WLAN_INTERFACE_TYPE {
  wlan_interface_type_emulated_802_11 = 0,
  wlan_interface_type_native_802_11 = 1,
  wlan_interface_type_invalid = 2
} WLAN_INTERFACE_TYPE;

typedef enum _WLAN_CONNECTION_MODE {
  wlan_connection_mode_profile = 0,
  wlan_connection_mode_temporary_profile = 1,
  wlan_connection_mode_discovery_secure = 2,
  wlan_connection_mode_discovery_unsecure = 3,
  wlan_connection_mode_auto = 4,
  wlan_connection_mode_invalid = 5
} WLAN_CONNECTION_MODE;

typedef enum _WLAN_INTF_OPCODE {
  wlan_intf_opcode_autoconf_start = 0x000000000,
  wlan_intf_opcode_autoconf_enabled = 1,
  wlan_intf_opcode_background_scan_enabled = 2,
  wlan_intf_opcode_media_streaming_mode = 3,
  wlan_intf_opcode_radio_state = 4,
  wlan_intf_opcode_bss_type = 5,
  wlan_intf_opcode_interface_state = 6,
  wlan_intf_opcode_current_connection = 7,
  wlan_intf_opcode_channel_number = 8,
  wlan_intf_opcode_supported_infrastructure_auth_cipher_pairs = 9,
  wlan_intf_opcode_supported_adhoc_auth_cipher_pairs = 10,
  wlan_intf_opcode_supported_country_or_region_string_list = 11,
  wlan_intf_opcode_current_operation_mode = 12,
  wlan_intf_opcode_autoconf_end = 0x0fffffff,
  wlan_intf_opcode_msm_start = 0x10000100,
  wlan_intf_opcode_statistics = 0x10000101,
  wlan_intf_opcode_rssi = 0x10000102,
  wlan_intf_opcode_msm_end = 0x1fffffff
} WLAN_INTF_OPCODE;

typedef enum _WLAN_OPCODE_VALUE_TYPE {
  wlan_opcode_value_type_query_only = 0,
  wlan_opcode_value_type_set_by_group_policy = 1,
  wlan_opcode_value_type_set_by_user = 2,
  wlan_opcode_value_type_invalid = 3
} WLAN_OPCODE_VALUE_TYPE;

typedef enum _WLAN_AUTOCONF_OPCODE {
  wlan_autoconf_opcode_start = 0,
  wlan_autoconf_opcode_show_denied_networks = 1,
  wlan_autoconf_opcode_power_setting = 2,
  wlan_autoconf_opcode_only_use_gp_profiles_for_allowed_networks = 3,
  wlan_autoconf_opcode_allow_explicit_creds = 4,
  wlan_autoconf_opcode_block_period = 5,
  wlan_autoconf_opcode_allow_virtual_station_extensibility = 6,
  wlan_autoconf_opcode_end = 7
} WLAN_AUTOCONF_OPCODE;

typedef DWORD WLAN_REASON_CODE;
typedef DWORD* PWLAN_REASON_CODE;
typedef ULONG WLAN_SIGNAL_QUALITY;
typedef UCHAR DOT11_MAC_ADDRESS[6];

// Reason codes: why a connection attempt or a profile failed.
#define WLAN_REASON_CODE_SUCCESS 0
#define WLAN_REASON_CODE_UNKNOWN 0x00010001
#define WLAN_REASON_CODE_NETWORK_NOT_COMPATIBLE 0x00020001
#define WLAN_REASON_CODE_NETWORK_NOT_AVAILABLE 0x0002800B
#define WLAN_REASON_CODE_KEY_MISMATCH 0x0002800D
#define WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA 0x00080001
#define WLAN_REASON_CODE_PROFILE_MISSING 0x00080002
#define WLAN_REASON_CODE_INVALID_PROFILE_NAME 0x00080003
#define WLAN_REASON_CODE_INVALID_PROFILE_TYPE 0x00080004
#define WLAN_REASON_CODE_MSM_SECURITY_MISSING 0x00080006
#define WLAN_REASON_CODE_INVALID_BSS_TYPE 0x0008000D
#define WLAN_REASON_CODE_INVALID_ADHOC_CONNECTION_MODE 0x0008000E
#define WLAN_REASON_CODE_NON_BROADCAST_SET_FOR_ADHOC 0x0008000F
#define WLAN_REASON_CODE_AUTO_SWITCH_SET_FOR_MANUAL_CONNECTION 0x00080011
#define WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_KEY_INDEX 0x00040001
#define WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_PRESENT 0x00040002
#define WLAN_REASON_CODE_MSMSEC_PROFILE_KEY_LENGTH 0x00040003
#define WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH 0x00040004
#define WLAN_REASON_CODE_MSMSEC_PROFILE_RAWDATA_INVALID 0x00040008
#define WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_AUTH_CIPHER 0x00040009
#define WLAN_REASON_CODE_MSMSEC_PROFILE_ONEX_DISABLED 0x0004000A
#define WLAN_REASON_CODE_MSMSEC_PROFILE_ONEX_ENABLED 0x0004000B
#define WLAN_REASON_CODE_MSMSEC_PROFILE_PASSPHRASE_CHAR 0x00040016
#define WLAN_REASON_CODE_MSMSEC_PROFILE_KEYMATERIAL_CHAR 0x00040017
#define WLAN_REASON_CODE_MSMSEC_PROFILE_WRONG_KEYTYPE 0x00040018
#define WLAN_REASON_CODE_MSMSEC_PSK_MISMATCH_SUSPECTED 0x00048014

struct DOT11_SSID {
  ULONG uSSIDLength;
  UCHAR ucSSID[DOT11_SSID_MAX_LENGTH];
};
typedef DOT11_SSID* PDOT11_SSID;
WD_RECORD_SIZE(DOT11_SSID, 36);

struct WLAN_INTERFACE_INFO {
  GUID InterfaceGuid;
  WCHAR strInterfaceDescription[WLAN_MAX_NAME_LENGTH];
  WLAN_INTERFACE_STATE isState;
};
typedef WLAN_INTERFACE_INFO* PWLAN_INTERFACE_INFO;
WD_RECORD_SIZE(WLAN_INTERFACE_INFO, 532);
WD_RECORD_OFFSET(WLAN_INTERFACE_INFO, strInterfaceDescription, 16);
WD_RECORD_OFFSET(WLAN_INTERFACE_INFO, isState, 528);

// One block: the header and dwNumberOfItems entries.
struct WLAN_INTERFACE_INFO_LIST {
  DWORD dwNumberOfItems;
  DWORD dwIndex;
  WLAN_INTERFACE_INFO InterfaceInfo[1];
};
typedef WLAN_INTERFACE_INFO_LIST* PWLAN_INTERFACE_INFO_LIST;
WD_RECORD_SIZE(WLAN_INTERFACE_INFO_LIST, 540);
WD_RECORD_OFFSET(WLAN_INTERFACE_INFO_LIST, InterfaceInfo, 8);

struct WLAN_INTERFACE_CAPABILITY {
  WLAN_INTERFACE_TYPE interfaceType;
  BOOL bDot11DSupported;
  DWORD dwMaxDesiredSsidListSize;
  DWORD dwMaxDesiredBssidListSize;
  DWORD dwNumberOfSupportedPhys;
  DOT11_PHY_TYPE dot11PhyTypes[WLAN_MAX_PHY_INDEX];
};
typedef WLAN_INTERFACE_CAPABILITY* PWLAN_INTERFACE_CAPABILITY;
WD_RECORD_SIZE(WLAN_INTERFACE_CAPABILITY, 276);
WD_RECORD_OFFSET(WLAN_INTERFACE_CAPABILITY, dot11PhyTypes, 20);

struct WLAN_PHY_RADIO_STATE {
  DWORD dwPhyIndex;
  DOT11_RADIO_STATE dot11SoftwareRadioState;
  DOT11_RADIO_STATE dot11HardwareRadioState;
};
WD_RECORD_SIZE(WLAN_PHY_RADIO_STATE, 12);

struct WLAN_RADIO_STATE {
  DWORD dwNumberOfPhys;
  WLAN_PHY_RADIO_STATE PhyRadioState[WLAN_MAX_PHY_INDEX];
};
typedef WLAN_RADIO_STATE* PWLAN_RADIO_STATE;
WD_RECORD_SIZE(WLAN_RADIO_STATE, 772);

struct DOT11_AUTH_CIPHER_PAIR {
  DOT11_AUTH_ALGORITHM AuthAlgoId;
  DOT11_CIPHER_ALGORITHM CipherAlgoId;
};
WD_RECORD_SIZE(DOT11_AUTH_CIPHER_PAIR, 8);

// One block: the count and dwNumberOfItems pairs.
struct WLAN_AUTH_CIPHER_PAIR_LIST {
  DWORD dwNumberOfItems;
  DOT11_AUTH_CIPHER_PAIR pAuthCipherPairList[1];
};
typedef WLAN_AUTH_CIPHER_PAIR_LIST* PWLAN_AUTH_CIPHER_PAIR_LIST;
WD_RECORD_SIZE(WLAN_AUTH_CIPHER_PAIR_LIST, 12);

struct WLAN_ASSOCIATION_ATTRIBUTES {
  DOT11_SSID dot11Ssid;
  DOT11_BSS_TYPE dot11BssType;
  DOT11_MAC_ADDRESS dot11Bssid;
  DOT11_PHY_TYPE dot11PhyType;
  ULONG uDot11PhyIndex;
  WLAN_SIGNAL_QUALITY wlanSignalQuality;
  ULONG ulRxRate;  // kbps
  ULONG ulTxRate;  // kbps
};
WD_RECORD_SIZE(WLAN_ASSOCIATION_ATTRIBUTES, 68);
WD_RECORD_OFFSET(WLAN_ASSOCIATION_ATTRIBUTES, dot11Bssid, 40);
WD_RECORD_OFFSET(WLAN_ASSOCIATION_ATTRIBUTES, dot11PhyType, 48);
WD_RECORD_OFFSET(WLAN_ASSOCIATION_ATTRIBUTES, wlanSignalQuality, 56);

struct WLAN_SECURITY_ATTRIBUTES {
  BOOL bSecurityEnabled;
  BOOL bOneXEnabled;
  DOT11_AUTH_ALGORITHM dot11AuthAlgorithm;
  DOT11_CIPHER_ALGORITHM dot11CipherAlgorithm;
};
WD_RECORD_SIZE(WLAN_SECURITY_ATTRIBUTES, 16);

struct WLAN_CONNECTION_ATTRIBUTES {
  WLAN_INTERFACE_STATE isState;
  WLAN_CONNECTION_MODE wlanConnectionMode;
  WCHAR strProfileName[WLAN_MAX_NAME_LENGTH];
  WLAN_ASSOCIATION_ATTRIBUTES wlanAssociationAttributes;
  WLAN_SECURITY_ATTRIBUTES wlanSecurityAttributes;
};
typedef WLAN_CONNECTION_ATTRIBUTES* PWLAN_CONNECTION_ATTRIBUTES;
WD_RECORD_SIZE(WLAN_CONNECTION_ATTRIBUTES, 604);
WD_RECORD_OFFSET(WLAN_CONNECTION_ATTRIBUTES, strProfileName, 8);
WD_RECORD_OFFSET(WLAN_CONNECTION_ATTRIBUTES, wlanAssociationAttributes, 520);
WD_RECORD_OFFSET(WLAN_CONNECTION_ATTRIBUTES, wlanSecurityAttributes, 588);

struct WLAN_RATE_SET {
  ULONG uRateSetLength;  // bytes used in usRateSet
  USHORT usRateSet[DOT11_RATE_SET_MAX_LENGTH];
};
WD_RECORD_SIZE(WLAN_RATE_SET, 256);

// ulIeOffset counts from the start of this entry; the element bytes lie inside the block.
struct WLAN_BSS_ENTRY {
  DOT11_SSID dot11Ssid;
  ULONG uPhyId;
  DOT11_MAC_ADDRESS dot11Bssid;
  DOT11_BSS_TYPE dot11BssType;
  DOT11_PHY_TYPE dot11BssPhyType;
  LONG lRssi;
  ULONG uLinkQuality;
  BOOLEAN bInRegDomain;
  USHORT usBeaconPeriod;
  ULONGLONG ullTimestamp;
  ULONGLONG ullHostTimestamp;
  USHORT usCapabilityInformation;
  ULONG ulChCenterFrequency;  // kHz
  WLAN_RATE_SET wlanRateSet;
  ULONG ulIeOffset;
  ULONG ulIeSize;
};
typedef WLAN_BSS_ENTRY* PWLAN_BSS_ENTRY;
WD_RECORD_SIZE(WLAN_BSS_ENTRY, 360);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, uPhyId, 36);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, dot11Bssid, 40);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, dot11BssType, 48);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, dot11BssPhyType, 52);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, lRssi, 56);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, uLinkQuality, 60);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, usBeaconPeriod, 66);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, ullTimestamp, 72);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, usCapabilityInformation, 88);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, ulChCenterFrequency, 92);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, wlanRateSet, 96);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, ulIeOffset, 352);
WD_RECORD_OFFSET(WLAN_BSS_ENTRY, ulIeSize, 356);

// One block: dwTotalSize bytes, the entries, then their element bytes.
struct WLAN_BSS_LIST {
  DWORD dwTotalSize;
  DWORD dwNumberOfItems;
  WLAN_BSS_ENTRY wlanBssEntries[1];
};
typedef WLAN_BSS_LIST* PWLAN_BSS_LIST;
WD_RECORD_SIZE(WLAN_BSS_LIST, 368);
WD_RECORD_OFFSET(WLAN_BSS_LIST, wlanBssEntries, 8);

struct WLAN_RAW_DATA {
  DWORD dwDataSize;
  BYTE DataBlob[1];
};
typedef WLAN_RAW_DATA* PWLAN_RAW_DATA;

struct DOT11_BSSID_LIST {
  NDIS_OBJECT_HEADER Header;
  ULONG uNumOfEntries;
  ULONG uTotalNumOfEntries;
  DOT11_MAC_ADDRESS BSSIDs[1];
};
typedef DOT11_BSSID_LIST* PDOT11_BSSID_LIST;

// The caller's own record, read during WlanConnect only.
struct WLAN_CONNECTION_PARAMETERS {
  WLAN_CONNECTION_MODE wlanConnectionMode;
  LPCWSTR strProfile;  // profile name, or the XML document for a temporary profile
  PDOT11_SSID pDot11Ssid;
  PDOT11_BSSID_LIST pDesiredBssidList;
  DOT11_BSS_TYPE dot11BssType;
  DWORD dwFlags;
};
typedef WLAN_CONNECTION_PARAMETERS* PWLAN_CONNECTION_PARAMETERS;

DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved, PDWORD pdwNegotiatedVersion,
                            PHANDLE phClientHandle);
DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved);
DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved, PWLAN_INTERFACE_INFO_LIST* ppInterfaceList);
DWORD WINAPI WlanGetInterfaceCapability(HANDLE hClientHandle, const GUID* pInterfaceGuid, PVOID pReserved,
                                        PWLAN_INTERFACE_CAPABILITY* ppCapability);
DWORD WINAPI WlanQueryInterface(HANDLE hClientHandle, const GUID* pInterfaceGuid, WLAN_INTF_OPCODE OpCode,
                                PVOID pReserved, PDWORD pdwDataSize, PVOID* ppData,
                                WLAN_OPCODE_VALUE_TYPE* pWlanOpcodeValueType);
DWORD WINAPI WlanScan(HANDLE hClientHandle, const GUID* pInterfaceGuid, const DOT11_SSID* pDot11Ssid,
                      const WLAN_RAW_DATA* pIeData, PVOID pReserved);
DWORD WINAPI WlanSetAutoConfigParameter(HANDLE hClientHandle, WLAN_AUTOCONF_OPCODE OpCode, DWORD dwDataSize,
                                        const PVOID pData, PVOID pReserved);
DWORD WINAPI WlanGetNetworkBssList(HANDLE hClientHandle, const GUID* pInterfaceGuid, const DOT11_SSID* pDot11Ssid,
                                   DOT11_BSS_TYPE dot11BssType, BOOL bSecurityEnabled, PVOID pReserved,
                                   PWLAN_BSS_LIST* ppWlanBssList);
DWORD WINAPI WlanConnect(HANDLE hClientHandle, const GUID* pInterfaceGuid,
                         const WLAN_CONNECTION_PARAMETERS* pConnectionParameters, PVOID pReserved);
DWORD WINAPI WlanDisconnect(HANDLE hClientHandle, const GUID* pInterfaceGuid, PVOID pReserved);
PVOID WINAPI WlanAllocateMemory(DWORD dwMemorySize);
VOID WINAPI WlanFreeMemory(PVOID pMemory);

namespace sim {
// The reason the last connection attempt on an interface failed (WLAN_REASON_CODE_SUCCESS
// while none failed since the last WlanConnect). Windows reports it in a notification;
// tests and simhost read it here.
DWORD WlanLastConnectReason(const GUID& interfaceGuid);
// Blocks handed out by WlanAllocateMemory and not yet freed (leak checks in tests).
size_t WlanOutstandingBlocks();
}  // namespace sim
