// The profile record: everything needed to configure an adapter for one network.
//
// `_TAG_PROPERTY` is a wire format. The request protocol carries it raw in a block of
// exactly 2868 bytes, the registry store reads and writes it value by value, and the
// adapter operations take stretches of it by value. Every byte position is therefore
// fixed and asserted below. The stretches are the record's own members, so passing
// `tp.Head`, `tp.Ip`, `tp.Adv.Block`, `tp.Adv` or `tp.Wep` hands an operation exactly
// the bytes it expects.
//
// Every field falls on its natural boundary, so the record is declared with 4-byte
// packing: no padding can appear (the asserts prove it) and a member's address may be
// passed as a DWORD* without an unaligned access.
//
// Texts are zero-terminated within their fields, but a record that arrives from a
// client is untrusted: measure every text with strnlen up to its field size.
#pragma once

#include <type_traits>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define TAG_PROPERTY_SIZE 2868

// Authentication kinds (AuthFun, record byte 268): they choose the security area's layout.
enum {
  AUTHFUN_PASSPHRASE = 0,   // WPA passphrase at byte 196
  AUTHFUN_USERPASS = 1,     // user name and password (marker word at 276)
  AUTHFUN_TUNNEL = 2,       // tunnelled credentials
  AUTHFUN_CERT = 3,         // client certificate
  AUTHFUN_NONE = 4,         // nothing stored but the kind itself
  AUTHFUN_TUNNEL_CERT = 5,  // tunnelled credentials with a client certificate
};

// SecurityUse (record byte 188).
enum {
  SECURITY_USE_NONE = 0,
  SECURITY_USE_WEP = 1,
  SECURITY_USE_WPA_PSK = 3,  // WPA-PSK or WPA2-PSK
  SECURITY_USE_WPA2_PSK = 7,
};

#pragma pack(push, 4)

// Profile head, record bytes 0-95: what Connect needs.
struct _PROFILE_HEAD {
  char szProfileName[44];  // "ProfileName"; the subkey name
  char szESSID[40];        // "ESSID"; at most 32 characters go on the air
  WORD wChannel;           // "Channel" REG_BINARY 2: ad hoc channel
  WORD wNetworkType;       // "NetworkType" REG_BINARY 2: 1 infrastructure, 0 ad hoc
  DWORD dwFragThreshold;   // "FragThreshold" REG_DWORD
  DWORD dwRTSThreshold;    // "RTSThreshold" REG_DWORD
};

// IP block, record bytes 96-127; each stored as REG_BINARY 4. Addresses are host order.
struct _IP_BLOCK {
  DWORD dwAutoDhcp;        // "Auto DHCP": 1 obtain the address automatically
  DWORD dwAutoDns;         // "Auto DNS": 1 obtain name servers automatically
  DWORD dwIpAddress;       // "IP Address"
  DWORD dwSubnetMask;      // "Subnet Mask"
  DWORD dwDefaultGateway;  // "Default Gateway"
  DWORD dwPrimaryDns;      // "Primary DNS"
  DWORD dwSecondaryDns;    // "Secondary DNS"
  DWORD dwSysIpTool;       // "SysIPTool"
};

// Advanced block, record bytes 128-187; each a REG_DWORD named as in the comment.
struct _ADVANCED_BLOCK {
  DWORD dwAdHocChannel;        // "AdHocChannel" (the services also write "chanspec")
  DWORD dwAdHocBand;           // "AdHocBand": 0-3
  DWORD dwPowerSave;           // "PowerSave"
  DWORD dwTxPower;             // "TxPower"
  DWORD dwCountryCode;         // "CountryCode"
  DWORD dwMacType;             // "MACType": band bits 1, 2, 4, 8, 0x2000
  DWORD dwEncryptionType;      // "EncryptionType": 4 TKIP, 6 AES
  DWORD dwAuthenticationType;  // "AuthenticationType": 4 WPA-PSK, 7 WPA2-PSK
  DWORD dwScanType;            // "ScanType"
  DWORD dwTxRate11a;           // "TxRate11a"
  DWORD dwTxRate11b;           // "TxRate11b"
  DWORD dwTxRate11g;           // "TxRate11g"
  DWORD dwRateCtrl;            // "RateCtrl"
  DWORD dwPreamble;            // "Preamble"
  DWORD dwWepAuthenMode;       // "WepAuthenMode": 1 shared key
};

// Advanced block with the security-use word, record bytes 128-191.
struct _ADVANCED_SEC_BLOCK {
  _ADVANCED_BLOCK Block;
  DWORD dwSecurityUse;  // "SecurityUse": SECURITY_USE_*
};

// Security area from byte 276 to 1195: three layouts chosen by AuthFun.

// Kind 1: the marker word comes first, so the name sits four bytes later than in the
// other kinds.
struct _SEC_USERPASS {
  DWORD dwUserNameMarker;  // set to 1 when a kind-1 profile is read; not stored
  char szUserName[68];     // "mainSecUserName", codec
  char szPassword[68];     // "mainSecPassWd", codec
  BYTE reserved[780];
};

// Kinds 2 and 5.
struct _SEC_TUNNEL {
  char szUserName[68];  // "mainSecUserName", codec
  BYTE reserved1[68];
  char szCACert[260];       // "CACert"
  char szRadiusServ[260];   // "RadiusServ"
  char szCertificate[260];  // "Certificate" (kind 5 only)
  BYTE reserved2[4];
};

// Kind 3.
struct _SEC_CERT {
  char szUserName[68];      // "mainSecUserName", codec
  char szCertificate[260];  // "Certificate"
  char szCACert[260];       // "CACert"
  char szRadiusServ[260];   // "RadiusServ"
  BYTE reserved[72];
};

union _SEC_CREDENTIALS {
  _SEC_USERPASS UserPass;  // AUTHFUN_USERPASS
  _SEC_TUNNEL Tunnel;      // AUTHFUN_TUNNEL, AUTHFUN_TUNNEL_CERT
  _SEC_CERT Cert;          // AUTHFUN_CERT
  BYTE raw[920];
};

// Security area, record bytes 192-2119.
struct _SECURITY_AREA {
  DWORD dwPassphraseEnable;  // "WPAPassPhraseEnable" (kind 0; other kinds store 0)
  char szWpaPassphrase[72];  // "WPAPassPhrase", codec (kind 0)
  DWORD dwAuthFun;           // "AuthFun": AUTHFUN_*
  DWORD dwDynaSecType;       // "DynaSecType" (kinds 1, 2, 3, 5)
  _SEC_CREDENTIALS Cred;     // bytes 276-1195
  DWORD dwDefaultProfile;    // 1 in the default profile; not stored
  BYTE reserved[4];
  char szTunnelUserName[68];   // "tunnelSecUserName", codec (kinds 2, 5)
  char szTunnelPassword[848];  // "tunnelSecPasswd", codec (kinds 2, 5)
};

// WEP block, record bytes 2120-2351.
struct _WEP_BLOCK {
  char szWepKey[4][36];  // "WEPKEY1".."WEPKEY4", codec: hex digits when WepkeyMode is 1
  WORD wWepUse;          // "WepUse" REG_BINARY 2: 0 WEP off
  WORD wWepIndex;        // "WepIndex" REG_BINARY 2: transmit key, 1-based
  WORD wWepkeyMode;      // "WepkeyMode" REG_BINARY 2: 1 keys are hex digits
  WORD wKeyLevel[4];     // "WEPKey1EncryptLevel".. : 0 64-bit, 1 128-bit, 2 152-bit
  char szPHSeed[66];     // "PHSeed", codec, stored only when PHUse is 1
  DWORD dwPHSeedLen;     // "PHSeedLen": 0 64-bit, 1 128-bit passphrase keys
  DWORD dwPHUse;         // "PHUse": 1 the keys were generated from the passphrase
};

// WAPI block, record bytes 2352-2867.
struct _WAPI_BLOCK {
  DWORD dwPskFormat;         // "WAPIPresharedkeyFormat" REG_DWORD
  char szCertPath[256];      // "CertPath"
  char szPresharedKey[256];  // "WAPIPresharedKey", codec (a plain text still reads)
};

struct _TAG_PROPERTY {
  _PROFILE_HEAD Head;       // 0
  _IP_BLOCK Ip;             // 96
  _ADVANCED_SEC_BLOCK Adv;  // 128
  _SECURITY_AREA Sec;       // 192
  _WEP_BLOCK Wep;           // 2120
  _WAPI_BLOCK Wapi;         // 2352
};

#pragma pack(pop)

// Stretch sizes.
WD_RECORD_SIZE(_PROFILE_HEAD, 96);
WD_RECORD_SIZE(_IP_BLOCK, 32);
WD_RECORD_SIZE(_ADVANCED_BLOCK, 60);
WD_RECORD_SIZE(_ADVANCED_SEC_BLOCK, 64);
WD_RECORD_SIZE(_SEC_CREDENTIALS, 920);
WD_RECORD_SIZE(_SECURITY_AREA, 1928);
WD_RECORD_SIZE(_WEP_BLOCK, 232);
WD_RECORD_SIZE(_WAPI_BLOCK, 516);
WD_RECORD_SIZE(_TAG_PROPERTY, TAG_PROPERTY_SIZE);

// Absolute record offsets (stretch start + field offset).
#define WD_TP_OFFSET(path, off) \
  static_assert(offsetof(_TAG_PROPERTY, path) == (off), "_TAG_PROPERTY." #path " must be at " #off)

WD_TP_OFFSET(Head, 0);
WD_TP_OFFSET(Head.szProfileName, 0);
WD_TP_OFFSET(Head.szESSID, 44);
WD_TP_OFFSET(Head.wChannel, 84);
WD_TP_OFFSET(Head.wNetworkType, 86);
WD_TP_OFFSET(Head.dwFragThreshold, 88);
WD_TP_OFFSET(Head.dwRTSThreshold, 92);

WD_TP_OFFSET(Ip, 96);
WD_TP_OFFSET(Ip.dwAutoDhcp, 96);
WD_TP_OFFSET(Ip.dwAutoDns, 100);
WD_TP_OFFSET(Ip.dwIpAddress, 104);
WD_TP_OFFSET(Ip.dwSubnetMask, 108);
WD_TP_OFFSET(Ip.dwDefaultGateway, 112);
WD_TP_OFFSET(Ip.dwPrimaryDns, 116);
WD_TP_OFFSET(Ip.dwSecondaryDns, 120);
WD_TP_OFFSET(Ip.dwSysIpTool, 124);

WD_TP_OFFSET(Adv, 128);
WD_TP_OFFSET(Adv.Block, 128);
WD_TP_OFFSET(Adv.Block.dwAdHocChannel, 128);
WD_TP_OFFSET(Adv.Block.dwAdHocBand, 132);
WD_TP_OFFSET(Adv.Block.dwPowerSave, 136);
WD_TP_OFFSET(Adv.Block.dwTxPower, 140);
WD_TP_OFFSET(Adv.Block.dwCountryCode, 144);
WD_TP_OFFSET(Adv.Block.dwMacType, 148);
WD_TP_OFFSET(Adv.Block.dwEncryptionType, 152);
WD_TP_OFFSET(Adv.Block.dwAuthenticationType, 156);
WD_TP_OFFSET(Adv.Block.dwScanType, 160);
WD_TP_OFFSET(Adv.Block.dwTxRate11a, 164);
WD_TP_OFFSET(Adv.Block.dwTxRate11b, 168);
WD_TP_OFFSET(Adv.Block.dwTxRate11g, 172);
WD_TP_OFFSET(Adv.Block.dwRateCtrl, 176);
WD_TP_OFFSET(Adv.Block.dwPreamble, 180);
WD_TP_OFFSET(Adv.Block.dwWepAuthenMode, 184);
WD_TP_OFFSET(Adv.dwSecurityUse, 188);

WD_TP_OFFSET(Sec, 192);
WD_TP_OFFSET(Sec.dwPassphraseEnable, 192);
WD_TP_OFFSET(Sec.szWpaPassphrase, 196);
WD_TP_OFFSET(Sec.dwAuthFun, 268);
WD_TP_OFFSET(Sec.dwDynaSecType, 272);
WD_TP_OFFSET(Sec.Cred, 276);
WD_TP_OFFSET(Sec.Cred.UserPass.dwUserNameMarker, 276);
WD_TP_OFFSET(Sec.Cred.UserPass.szUserName, 280);
WD_TP_OFFSET(Sec.Cred.UserPass.szPassword, 348);
WD_TP_OFFSET(Sec.Cred.Tunnel.szUserName, 276);
WD_TP_OFFSET(Sec.Cred.Tunnel.szCACert, 412);
WD_TP_OFFSET(Sec.Cred.Tunnel.szRadiusServ, 672);
WD_TP_OFFSET(Sec.Cred.Tunnel.szCertificate, 932);
WD_TP_OFFSET(Sec.Cred.Cert.szUserName, 276);
WD_TP_OFFSET(Sec.Cred.Cert.szCertificate, 344);
WD_TP_OFFSET(Sec.Cred.Cert.szCACert, 604);
WD_TP_OFFSET(Sec.Cred.Cert.szRadiusServ, 864);
WD_TP_OFFSET(Sec.dwDefaultProfile, 1196);
WD_TP_OFFSET(Sec.szTunnelUserName, 1204);
WD_TP_OFFSET(Sec.szTunnelPassword, 1272);

WD_TP_OFFSET(Wep, 2120);
WD_TP_OFFSET(Wep.szWepKey[0], 2120);
WD_TP_OFFSET(Wep.szWepKey[1], 2156);
WD_TP_OFFSET(Wep.szWepKey[2], 2192);
WD_TP_OFFSET(Wep.szWepKey[3], 2228);
WD_TP_OFFSET(Wep.wWepUse, 2264);
WD_TP_OFFSET(Wep.wWepIndex, 2266);
WD_TP_OFFSET(Wep.wWepkeyMode, 2268);
WD_TP_OFFSET(Wep.wKeyLevel[0], 2270);
WD_TP_OFFSET(Wep.wKeyLevel[1], 2272);
WD_TP_OFFSET(Wep.wKeyLevel[2], 2274);
WD_TP_OFFSET(Wep.wKeyLevel[3], 2276);
WD_TP_OFFSET(Wep.szPHSeed, 2278);
WD_TP_OFFSET(Wep.dwPHSeedLen, 2344);
WD_TP_OFFSET(Wep.dwPHUse, 2348);

WD_TP_OFFSET(Wapi, 2352);
WD_TP_OFFSET(Wapi.dwPskFormat, 2352);
WD_TP_OFFSET(Wapi.szCertPath, 2356);
WD_TP_OFFSET(Wapi.szPresharedKey, 2612);

#undef WD_TP_OFFSET

static_assert(std::is_trivially_copyable<_TAG_PROPERTY>::value, "the record is copied raw");
