// The registry profile store, and the library object's store members.
//
// The record's values are tables (name, shape, offset, size) per group, read and written
// in the order the store has always used; only the secrets, the WEP keys and the security
// area's per-kind layouts need code of their own. Every text read from the registry is
// bounded by its field and left terminated; every text of the caller's record is measured
// with strnlen up to its field, because records arrive from clients unchecked.
#include "wlanlib/core/ProfileStore.h"

#include <cstddef>
#include <cstring>

#include "platform/base/securezero.h"
#include "platform/base/text.h"
#include "platform/machine/change_stamp.h"
#include "platform/registry/registry.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/core/WlanLibMain.h"

enum STORE_SHAPE {
  TEXT,           // REG_SZ bounded by the field
  BIN,            // REG_BINARY of the field's size
  WORD32,         // REG_DWORD
  SECRET,         // REG_SZ through the stored-key codec
  SECRET_LEGACY,  // as SECRET; a value of the legacy size is read in the legacy form
};

struct STORE_VALUE {
  const char* name;
  STORE_SHAPE shape;
  size_t offset;  // in _TAG_PROPERTY
  size_t size;
};

namespace {

#define TP(field) offsetof(_TAG_PROPERTY, field), sizeof(((_TAG_PROPERTY*)nullptr)->field)
#define COUNT(table) (sizeof(table) / sizeof(table[0]))

const STORE_VALUE kHead[] = {
    {"ProfileName", TEXT, TP(Head.szProfileName)},
    {"ESSID", TEXT, TP(Head.szESSID)},
    {"Channel", BIN, TP(Head.wChannel)},
    {"NetworkType", BIN, TP(Head.wNetworkType)},
    {"FragThreshold", WORD32, TP(Head.dwFragThreshold)},
    {"RTSThreshold", WORD32, TP(Head.dwRTSThreshold)},
};

const STORE_VALUE kIp[] = {
    {"Auto DHCP", BIN, TP(Ip.dwAutoDhcp)},
    {"Auto DNS", BIN, TP(Ip.dwAutoDns)},
    {"IP Address", BIN, TP(Ip.dwIpAddress)},
    {"Subnet Mask", BIN, TP(Ip.dwSubnetMask)},
    {"Default Gateway", BIN, TP(Ip.dwDefaultGateway)},
    {"Primary DNS", BIN, TP(Ip.dwPrimaryDns)},
    {"Secondary DNS", BIN, TP(Ip.dwSecondaryDns)},
    {"SysIPTool", BIN, TP(Ip.dwSysIpTool)},
};

const STORE_VALUE kAdHocChannel[] = {{"AdHocChannel", WORD32, TP(Adv.Block.dwAdHocChannel)}};
// The services' drivers take the ad hoc channel as "chanspec" too.
[[maybe_unused]] const STORE_VALUE kChanspec[] = {{"chanspec", WORD32, TP(Adv.Block.dwAdHocChannel)}};
const STORE_VALUE kAdvancedRest[] = {
    {"AdHocBand", WORD32, TP(Adv.Block.dwAdHocBand)},
    {"PowerSave", WORD32, TP(Adv.Block.dwPowerSave)},
    {"TxPower", WORD32, TP(Adv.Block.dwTxPower)},
    {"CountryCode", WORD32, TP(Adv.Block.dwCountryCode)},
    {"MACType", WORD32, TP(Adv.Block.dwMacType)},
    {"EncryptionType", WORD32, TP(Adv.Block.dwEncryptionType)},
    {"AuthenticationType", WORD32, TP(Adv.Block.dwAuthenticationType)},
    {"ScanType", WORD32, TP(Adv.Block.dwScanType)},
    {"TxRate11a", WORD32, TP(Adv.Block.dwTxRate11a)},
    {"TxRate11b", WORD32, TP(Adv.Block.dwTxRate11b)},
    {"TxRate11g", WORD32, TP(Adv.Block.dwTxRate11g)},
    {"RateCtrl", WORD32, TP(Adv.Block.dwRateCtrl)},
    {"Preamble", WORD32, TP(Adv.Block.dwPreamble)},
    {"WepAuthenMode", WORD32, TP(Adv.Block.dwWepAuthenMode)},
};

const STORE_VALUE kSecurityUse[] = {{"SecurityUse", WORD32, TP(Adv.dwSecurityUse)}};

// WEP values other than the keys and the passphrase, in write order.
const STORE_VALUE kWepWords[] = {
    {"WepUse", BIN, TP(Wep.wWepUse)},
    {"WepIndex", BIN, TP(Wep.wWepIndex)},
    {"WepkeyMode", BIN, TP(Wep.wWepkeyMode)},
    {"WEPKey1EncryptLevel", BIN, TP(Wep.wKeyLevel[0])},
    {"WEPKey2EncryptLevel", BIN, TP(Wep.wKeyLevel[1])},
    {"WEPKey3EncryptLevel", BIN, TP(Wep.wKeyLevel[2])},
    {"WEPKey4EncryptLevel", BIN, TP(Wep.wKeyLevel[3])},
    {"PHUse", WORD32, TP(Wep.dwPHUse)},
};
const STORE_VALUE kPhSeedLen[] = {{"PHSeedLen", WORD32, TP(Wep.dwPHSeedLen)}};
const char* const kWepKeyNames[4] = {"WEPKEY1", "WEPKEY2", "WEPKEY3", "WEPKEY4"};

const STORE_VALUE kCertPath[] = {{"CertPath", TEXT, TP(Wapi.szCertPath)}};
const STORE_VALUE kWapiFormat[] = {{"WAPIPresharedkeyFormat", WORD32, TP(Wapi.dwPskFormat)}};

// The security area's values by kind, in write order (after "WPAPassPhraseEnable" and
// "AuthFun"); the reader takes the same values.
const STORE_VALUE kKindPassphrase[] = {
    {"WPAPassPhrase", SECRET, TP(Sec.szWpaPassphrase)},
};
const STORE_VALUE kKindUserPass[] = {
    {"DynaSecType", WORD32, TP(Sec.dwDynaSecType)},
    {"mainSecUserName", SECRET_LEGACY, TP(Sec.Cred.UserPass.szUserName)},
    {"mainSecPassWd", SECRET_LEGACY, TP(Sec.Cred.UserPass.szPassword)},
};
const STORE_VALUE kKindTunnel[] = {
    {"DynaSecType", WORD32, TP(Sec.dwDynaSecType)},
    {"CACert", TEXT, TP(Sec.Cred.Tunnel.szCACert)},
    {"mainSecUserName", SECRET, TP(Sec.Cred.Tunnel.szUserName)},
    {"RadiusServ", TEXT, TP(Sec.Cred.Tunnel.szRadiusServ)},
    {"tunnelSecUserName", SECRET, TP(Sec.szTunnelUserName)},
    {"tunnelSecPasswd", SECRET, TP(Sec.szTunnelPassword)},
};
const STORE_VALUE kKindCert[] = {
    {"DynaSecType", WORD32, TP(Sec.dwDynaSecType)},       {"mainSecUserName", SECRET, TP(Sec.Cred.Cert.szUserName)},
    {"RadiusServ", TEXT, TP(Sec.Cred.Cert.szRadiusServ)}, {"Certificate", TEXT, TP(Sec.Cred.Cert.szCertificate)},
    {"CACert", TEXT, TP(Sec.Cred.Cert.szCACert)},
};
const STORE_VALUE kKindTunnelCert[] = {
    {"DynaSecType", WORD32, TP(Sec.dwDynaSecType)},
    {"CACert", TEXT, TP(Sec.Cred.Tunnel.szCACert)},
    {"Certificate", TEXT, TP(Sec.Cred.Tunnel.szCertificate)},
    {"mainSecUserName", SECRET, TP(Sec.Cred.Tunnel.szUserName)},
    {"RadiusServ", TEXT, TP(Sec.Cred.Tunnel.szRadiusServ)},
    {"tunnelSecUserName", SECRET, TP(Sec.szTunnelUserName)},
    {"tunnelSecPasswd", SECRET, TP(Sec.szTunnelPassword)},
};

#undef TP

struct KIND {
  DWORD authFun;
  const STORE_VALUE* values;
  size_t count;
};

const KIND kKinds[] = {
    {AUTHFUN_PASSPHRASE, kKindPassphrase, COUNT(kKindPassphrase)},
    {AUTHFUN_USERPASS, kKindUserPass, COUNT(kKindUserPass)},
    {AUTHFUN_TUNNEL, kKindTunnel, COUNT(kKindTunnel)},
    {AUTHFUN_CERT, kKindCert, COUNT(kKindCert)},
    {AUTHFUN_NONE, nullptr, 0},
    {AUTHFUN_TUNNEL_CERT, kKindTunnelCert, COUNT(kKindTunnelCert)},
};

const KIND* FindKind(DWORD authFun) {
  for (const KIND& k : kKinds)
    if (k.authFun == authFun) return &k;
  return nullptr;
}

// Key bytes of a hex-mode WEP key as the reader restores it, by level (0 for another level).
DWORD WepReadBytesForLevel(WORD level) {
  static const DWORD kBytes[] = {5, 13, 16};
  return level < 3 ? kBytes[level] : 0;
}

// Decoded secrets on their way into a record; wiped when left (CWipedRecord).
struct PLAIN_SECRET {
  BYTE bytes[SECRET_STORED_BUFFER];
};
struct LEGACY_TEXT {
  BYTE bytes[LEGACY_TEXT_BYTES];
};
struct WEP_KEY_TEXT {
  char text[sizeof(((_WEP_BLOCK*)nullptr)->szWepKey[0])];
};

// Reads a stored secret, with its terminator, into a buffer that holds the longest legal
// value; a longer stored value fails the read (it is refused, never cut).
bool QueryStored(const CScopedRegKey& key, const char* value, char (&stored)[SECRET_STORED_BUFFER], DWORD* size) {
  memset(stored, 0, sizeof(stored));
  *size = sizeof(stored);
  return key.Query(value, stored, size) == ERROR_SUCCESS;
}

// Every secret field of the record fits the codec, so whatever the record holds is stored
// and reads back whole.
static_assert(sizeof(((_TAG_PROPERTY*)nullptr)->Sec.szTunnelPassword) <= SECRET_MAX_PLAIN, "tunnel password");
static_assert(sizeof(((_TAG_PROPERTY*)nullptr)->Wapi.szPresharedKey) <= SECRET_MAX_PLAIN, "WAPI key");

}  // namespace

// ---- names and paths --------------------------------------------------------------------

bool IsValidProfileName(const char* name) {
  if (!name) return false;
  size_t n = strnlen(name, PROFILE_NAME_MAX + 1);
  if (n == 0 || n > PROFILE_NAME_MAX) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)name[i];
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  }
  return true;
}

CProfileStore::CProfileStore(HKEY hive, const char* profileKey, const LEGACY_SCRAMBLER_SETTINGS& legacy)
    : m_hive(hive), m_profileKey(profileKey ? profileKey : ""), m_legacy(legacy) {
  m_keyText = SecretKeyTextFromPath(m_profileKey);
}

CString CProfileStore::SubkeyPath(const char* name) const { return m_profileKey + "\\" + name; }

// ---- value groups -----------------------------------------------------------------------

void CProfileStore::ReadValues(const CScopedRegKey& key, const STORE_VALUE* values, size_t count, BYTE* record) const {
  for (size_t i = 0; i < count; ++i) {
    const STORE_VALUE& v = values[i];
    char* field = (char*)record + v.offset;
    switch (v.shape) {
      case TEXT: key.QueryText(v.name, field, (DWORD)v.size); break;
      case BIN:
      case WORD32: key.QueryFixed(v.name, field, (DWORD)v.size); break;
      case SECRET:
      case SECRET_LEGACY: ReadSecret(key, v.name, field, v.size, v.shape == SECRET_LEGACY); break;
    }
  }
}

bool CProfileStore::WriteValues(const CScopedRegKey& key, const STORE_VALUE* values, size_t count,
                                const BYTE* record) const {
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    const STORE_VALUE& v = values[i];
    const char* field = (const char*)record + v.offset;
    bool done = false;
    switch (v.shape) {
      case TEXT: done = key.SetText(v.name, field, v.size) == ERROR_SUCCESS; break;
      case BIN: done = key.Set(v.name, REG_BINARY, field, (DWORD)v.size) == ERROR_SUCCESS; break;
      case WORD32: done = key.Set(v.name, REG_DWORD, field, 4) == ERROR_SUCCESS; break;
      case SECRET:
      case SECRET_LEGACY: done = WriteSecret(key, v.name, field, v.size); break;
    }
    ok = done && ok;
  }
  return ok;
}

// ---- secrets ------------------------------------------------------------------------

// An empty secret is stored as an empty text.
bool CProfileStore::WriteSecret(const CScopedRegKey& key, const char* value, const char* text, size_t fieldSize) const {
  char stored[SECRET_STORED_BUFFER] = "";
  size_t n = strnlen(text, fieldSize);
  if (n >= fieldSize) n = fieldSize - 1;
  if (!EncodeSecretBytes((const BYTE*)text, n, m_keyText, stored, sizeof(stored))) return false;
  return key.SetString(value, stored) == ERROR_SUCCESS;
}

// A value that cannot be read or decoded leaves the field empty.
void CProfileStore::ReadSecret(const CScopedRegKey& key, const char* value, char* field, size_t fieldSize,
                               bool legacy) const {
  memset(field, 0, fieldSize);
  char stored[SECRET_STORED_BUFFER];
  DWORD size = 0;
  if (!QueryStored(key, value, stored, &size)) return;
  if (legacy && size == LEGACY_STORED_SIZE) {
    CWipedRecord<LEGACY_TEXT> text;
    LegacyDecode(m_legacy, stored, size, text.value.bytes);  // a failed check still yields the text
    SafeCopy(field, fieldSize, (const char*)text.value.bytes, sizeof(text.value.bytes));
    return;
  }
  CWipedRecord<PLAIN_SECRET> plain;
  if (DecodeStoredSecret(stored, size, m_keyText, plain.value.bytes, sizeof(plain.value.bytes)) < 0) return;
  SafeCopy(field, fieldSize, (const char*)plain.value.bytes, sizeof(plain.value.bytes));
}

// Hex mode: the key text's digits are the plain bytes, so the key itself is encrypted.
bool CProfileStore::WriteWepKeys(const CScopedRegKey& key, const _WEP_BLOCK& wep) const {
  bool ok = true;
  for (int k = 0; k < 4; ++k) {
    if (wep.wWepkeyMode != 1) {
      ok = WriteSecret(key, kWepKeyNames[k], wep.szWepKey[k], sizeof(wep.szWepKey[k])) && ok;
      continue;
    }
    CWipedRecord<WEP_KEY_TEXT> digits;
    memcpy(digits.value.text, wep.szWepKey[k], strnlen(wep.szWepKey[k], sizeof(digits.value.text) - 1));
    char stored[SECRET_STORED_BUFFER] = "";
    ok = EncodeSecretValue(digits.value.text, m_keyText, stored, sizeof(stored)) &&
         key.SetString(kWepKeyNames[k], stored) == ERROR_SUCCESS && ok;
  }
  return ok;
}

// The words are read first: a key's decoding depends on the mode and its level.
void CProfileStore::ReadWepKeys(const CScopedRegKey& key, _WEP_BLOCK* wep) const {
  for (int k = 0; k < 4; ++k) {
    char* field = wep->szWepKey[k];
    const size_t fieldSize = sizeof(wep->szWepKey[k]);
    memset(field, 0, fieldSize);
    char stored[SECRET_STORED_BUFFER];
    DWORD size = 0;
    if (!QueryStored(key, kWepKeyNames[k], stored, &size) || size <= 1) continue;
    if (size == LEGACY_STORED_SIZE) {  // even when it happens to be a long hex text
      CWipedRecord<LEGACY_TEXT> text;
      LegacyDecode(m_legacy, stored, size, text.value.bytes);
      SafeCopy(field, fieldSize, (const char*)text.value.bytes, sizeof(text.value.bytes));
      continue;
    }
    CWipedRecord<PLAIN_SECRET> plain;
    if (DecodeStoredSecret(stored, size, m_keyText, plain.value.bytes, sizeof(plain.value.bytes)) < 0) continue;
    if (wep->wWepkeyMode == 1)
      HexEncodeLower(plain.value.bytes, WepReadBytesForLevel(wep->wKeyLevel[k]), field, fieldSize);
    else
      SafeCopy(field, fieldSize, (const char*)plain.value.bytes, sizeof(plain.value.bytes));
  }
  if (wep->dwPHUse == 1) ReadSecret(key, "PHSeed", wep->szPHSeed, sizeof(wep->szPHSeed), false);
}

// The codec form is recognised by its shape; anything else is a key stored plain.
void CProfileStore::ReadWapiKey(const CScopedRegKey& key, _WAPI_BLOCK* wapi) const {
  char stored[SECRET_STORED_BUFFER];
  DWORD size = 0;
  if (!QueryStored(key, "WAPIPresharedKey", stored, &size)) return;
  if (!LooksLikeStoredSecret(stored, sizeof(stored))) {
    SafeCopy(wapi->szPresharedKey, sizeof(wapi->szPresharedKey), stored, sizeof(stored));
    return;
  }
  CWipedRecord<PLAIN_SECRET> plain;
  if (DecodeStoredSecret(stored, size, m_keyText, plain.value.bytes, sizeof(plain.value.bytes)) >= 0)
    SafeCopy(wapi->szPresharedKey, sizeof(wapi->szPresharedKey), (const char*)plain.value.bytes,
             sizeof(plain.value.bytes));
}

void CProfileStore::ReadSecurityArea(const CScopedRegKey& key, _TAG_PROPERTY* profile) const {
  _SECURITY_AREA& sec = profile->Sec;
  DWORD authFun = (DWORD)-1;
  if (!key.QueryDword("AuthFun", &authFun)) authFun = (DWORD)-1;
  sec.dwAuthFun = authFun;
  sec.dwPassphraseEnable = authFun == AUTHFUN_PASSPHRASE ? 1 : 0;
  const KIND* kind = FindKind(authFun);
  if (!kind) return;
  if (authFun == AUTHFUN_PASSPHRASE) {
    DWORD enable = 0;
    sec.dwPassphraseEnable = key.QueryDword("WPAPassPhraseEnable", &enable) ? enable : 1;
  }
  if (authFun == AUTHFUN_USERPASS) sec.Cred.UserPass.dwUserNameMarker = 1;
  ReadValues(key, kind->values, kind->count, (BYTE*)profile);
}

// ---- operations -----------------------------------------------------------------------

DWORD CProfileStore::ReadProfile(const char* name, _TAG_PROPERTY* profile) const {
  // About sixty values of one key: one look for other processes' changes and one read
  // transaction, then the values come from the key handle's snapshot in one statement.
  sim::CMachineStampScope view;
  sim::CRegReadView read;
  memset(profile, 0, sizeof(*profile));
  BYTE* record = (BYTE*)profile;
  CScopedRegKey key;
  LSTATUS opened = IsValidProfileName(name) ? key.Open(m_hive, SubkeyPath(name), KEY_READ) : ERROR_FILE_NOT_FOUND;
  if (opened == ERROR_FILE_NOT_FOUND) {
    profile->Sec.dwPassphraseEnable = 1;  // what a profile that does not exist reads as
    return WLAN_OK;
  }
  // A key that cannot be read is not a missing profile: answering its defaults would hand
  // out a record nobody wrote.
  if (opened != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  ReadValues(key, kHead, COUNT(kHead), record);
  ReadValues(key, kWepWords, COUNT(kWepWords), record);
  ReadValues(key, kPhSeedLen, COUNT(kPhSeedLen), record);
  ReadWepKeys(key, &profile->Wep);
  ReadValues(key, kIp, COUNT(kIp), record);
  ReadValues(key, kAdHocChannel, COUNT(kAdHocChannel), record);
  ReadValues(key, kAdvancedRest, COUNT(kAdvancedRest), record);
  ReadValues(key, kCertPath, COUNT(kCertPath), record);
  ReadWapiKey(key, &profile->Wapi);
  ReadValues(key, kWapiFormat, COUNT(kWapiFormat), record);
  ReadSecurityArea(key, profile);
  ReadValues(key, kSecurityUse, COUNT(kSecurityUse), record);
  // Missing values read as their defaults; values that failed to read leave no record.
  if (key.ReadFailure() != ERROR_SUCCESS) {
    memset(profile, 0, sizeof(*profile));
    return WLAN_NO_VALUE;
  }
  return WLAN_OK;
}

DWORD CProfileStore::WriteProfile(const char* name, const _TAG_PROPERTY* profile) const {
  // About sixty values: one transaction, so a process killed halfway leaves the old profile
  // or the new one, never a mix of both. Without one (the machine busy past its timeout) each
  // value would commit on its own, and readers would meet a key without its values. A write
  // that answers a failure is undone whole: the stored profile stays as it was.
  sim::CRegTransaction txn;
  if (!txn.Ok()) return WLAN_KEY_NOT_CREATED;
  DWORD rc = WriteProfileValues(name, profile);
  if (rc != WLAN_OK) return rc;
  if (!txn.Commit()) return WLAN_KEY_NOT_CREATED;
  return WLAN_OK;
}

DWORD CProfileStore::WriteProfileValues(const char* name, const _TAG_PROPERTY* profile) const {
  CScopedRegKey key;
  if (!IsValidProfileName(name) || key.Create(m_hive, SubkeyPath(name)) != ERROR_SUCCESS) return WLAN_KEY_NOT_CREATED;
  const BYTE* record = (const BYTE*)profile;
  bool ok = WriteValues(key, kHead, COUNT(kHead), record);

  ok = WriteWepKeys(key, profile->Wep) && ok;
  ok = WriteValues(key, kWepWords, COUNT(kWepWords), record) && ok;
  if (profile->Wep.dwPHUse == 1)
    ok = WriteSecret(key, "PHSeed", profile->Wep.szPHSeed, sizeof(profile->Wep.szPHSeed)) && ok;
  else
    ok = key.SetString("PHSeed", "") == ERROR_SUCCESS && ok;
  ok = WriteValues(key, kPhSeedLen, COUNT(kPhSeedLen), record) && ok;

  ok = WriteValues(key, kIp, COUNT(kIp), record) && ok;

  ok = WriteValues(key, kAdHocChannel, COUNT(kAdHocChannel), record) && ok;
  if constexpr (kServicesBuild) ok = WriteValues(key, kChanspec, COUNT(kChanspec), record) && ok;
  ok = WriteValues(key, kAdvancedRest, COUNT(kAdvancedRest), record) && ok;

  DWORD authFun = profile->Sec.dwAuthFun;
  const KIND* kind = FindKind(authFun);
  if (!kind || authFun == AUTHFUN_PASSPHRASE) {
    ok = key.SetDword("AuthFun", AUTHFUN_PASSPHRASE) == ERROR_SUCCESS && ok;
    ok = key.SetDword("WPAPassPhraseEnable", profile->Sec.dwPassphraseEnable) == ERROR_SUCCESS && ok;
    ok = WriteValues(key, kKindPassphrase, COUNT(kKindPassphrase), record) && ok;
  } else if (authFun == AUTHFUN_NONE) {
    // Only the kind itself, so that it reads back as kind 4 and not as an older kind.
    ok = key.SetDword("AuthFun", AUTHFUN_NONE) == ERROR_SUCCESS && ok;
  } else {
    ok = key.SetDword("WPAPassPhraseEnable", 0) == ERROR_SUCCESS && ok;
    ok = key.SetDword("AuthFun", authFun) == ERROR_SUCCESS && ok;
    ok = WriteValues(key, kind->values, kind->count, record) && ok;
  }

  // The WAPI group follows the selected hive, as its reader does.
  ok = WriteValues(key, kCertPath, COUNT(kCertPath), record) && ok;
  ok = WriteSecret(key, "WAPIPresharedKey", profile->Wapi.szPresharedKey, sizeof(profile->Wapi.szPresharedKey)) && ok;
  ok = WriteValues(key, kWapiFormat, COUNT(kWapiFormat), record) && ok;

  ok = WriteValues(key, kSecurityUse, COUNT(kSecurityUse), record) && ok;
  return ok ? WLAN_OK : WLAN_VALUE_NOT_FOUND;
}

DWORD CProfileStore::GetProfileCount() const {
  CScopedRegKey key;
  if (key.Open(m_hive, m_profileKey, KEY_READ) != ERROR_SUCCESS) return 0;
  DWORD subkeys = 0;
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  return subkeys;
}

DWORD CProfileStore::GetProfileName(DWORD index, char* name, DWORD* length) const {
  // The open and the enumeration in one look for other processes' changes: a walk of the
  // list asks once per name.
  sim::CMachineStampScope view;
  CScopedRegKey key;
  if (key.Open(m_hive, m_profileKey, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  if (!name || !length || *length == 0) return WLAN_FAILED;
  LSTATUS rc = RegEnumKeyExA(key.Get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) {
    name[0] = 0;  // a name that did not fit is not handed out cut
    if (rc != ERROR_MORE_DATA) *length = 0;
    return WLAN_FAILED;
  }
  return WLAN_OK;
}

DWORD CProfileStore::RenameProfile(const char* oldName, const char* newName) const {
  DWORD count = GetProfileCount();
  for (DWORD i = 0; i < count; ++i) {
    char name[MAX_PATH + 1] = {0};
    DWORD length = sizeof(name);
    if (GetProfileName(i, name, &length) != WLAN_OK) return WLAN_ENUM_FAILED;
    if (!oldName || strcmp(name, oldName) != 0) continue;

    if (!IsValidProfileName(newName)) return WLAN_RENAME_FAILED;
    // Key names compare without case: a new name that differs only in case names this
    // same key, which the rename replaces; any other existing profile is kept.
    CScopedRegKey existing;
    if (AnsiCompareNoCase(name, newName) != 0 && existing.Open(m_hive, SubkeyPath(newName), KEY_READ) == ERROR_SUCCESS)
      return WLAN_RENAME_FAILED;

    CWipedRecord<_TAG_PROPERTY> profile;
    if (ReadProfile(name, &profile.value) != WLAN_OK)
      return WLAN_RENAME_FAILED;  // never moves a record it did not read
    SafeCopy(profile.value.Head.szProfileName, sizeof(profile.value.Head.szProfileName), newName);
    // The old key goes first, so the new one is made under the new name. Both steps are one
    // transaction: after any failure or crash the profile is there under exactly one of its
    // names.
    sim::CRegTransaction txn;
    if (!txn.Ok() || DeleteProfile(name) != WLAN_OK || WriteProfileValues(newName, &profile.value) != WLAN_OK ||
        !txn.Commit())
      return WLAN_RENAME_FAILED;
    return WLAN_OK;
  }
  return WLAN_RENAME_FAILED;
}

DWORD CProfileStore::DeleteProfile(const char* name) const {
  CScopedRegKey key;
  if (key.Open(m_hive, m_profileKey, KEY_ALL_ACCESS) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  if (!IsValidProfileName(name)) return WLAN_DELETE_FAILED;
  return RegDeleteKeyA(key.Get(), name) == ERROR_SUCCESS ? WLAN_OK : WLAN_DELETE_FAILED;
}

DWORD CProfileStore::DeleteAllProfiles() const {
  CScopedRegKey key;
  if (key.Open(m_hive, m_profileKey, KEY_ALL_ACCESS) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  for (;;) {
    char name[MAX_PATH] = {0};
    DWORD length = sizeof(name);
    LSTATUS rc = RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return WLAN_OK;
    // A name that does not fit counts as found; it cannot be deleted, which ends the walk.
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return WLAN_DELETE_FAILED;
    if (rc == ERROR_MORE_DATA || RegDeleteKeyA(key.Get(), name) != ERROR_SUCCESS) return WLAN_DELETE_FAILED;
  }
}

DWORD CProfileStore::SetProfilePriority(const void* data, DWORD size) const {
  CScopedRegKey key;
  if (key.Create(m_hive, m_profileKey) != ERROR_SUCCESS) return WLAN_KEY_NOT_CREATED;
  return key.Set("Priority", REG_BINARY, data, size) == ERROR_SUCCESS ? WLAN_OK : WLAN_VALUE_NOT_FOUND;
}

DWORD CProfileStore::DeleteProfilePriority() const {
  CScopedRegKey key;
  if (key.Open(m_hive, m_profileKey, KEY_ALL_ACCESS) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  return key.Delete("Priority") == ERROR_SUCCESS ? WLAN_OK : WLAN_DELETE_FAILED;
}

DWORD CProfileStore::SetPreferredNetType(DWORD value) const {
  CScopedRegKey key;
  if (key.Create(m_hive, m_profileKey) != ERROR_SUCCESS) return WLAN_KEY_NOT_CREATED;
  return key.Set("PreferredNetType", REG_BINARY, &value, sizeof(value)) == ERROR_SUCCESS ? WLAN_OK
                                                                                         : WLAN_VALUE_NOT_FOUND;
}

DWORD CProfileStore::GetPreferredNetType(DWORD* value) const {
  CScopedRegKey key;
  if (key.Create(m_hive, m_profileKey) != ERROR_SUCCESS) return WLAN_KEY_NOT_CREATED;
  DWORD v = 0;
  if (!key.QueryFixed("PreferredNetType", &v, sizeof(v))) return WLAN_VALUE_NOT_FOUND;
  if (value) *value = v;
  return WLAN_OK;
}

DWORD CProfileStore::GetProfilePriority(void* buffer, DWORD* length) const {
  if (buffer && length) memset(buffer, 0, *length);
  CScopedRegKey key;
  if (key.Create(m_hive, m_profileKey) != ERROR_SUCCESS) return WLAN_KEY_NOT_CREATED;
  if (!buffer || !length || key.Query("Priority", buffer, length) != ERROR_SUCCESS) return WLAN_VALUE_NOT_FOUND;
  return WLAN_OK;
}

// ---- the library object's store members ----------------------------------------------

namespace {

CProfileStore StoreOf(const CWlanLibMain& lib) {
  HKEY hive = lib.GetRegistryRootSelector() == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  return CProfileStore(hive, lib.GetProfileKey(), lib.GetLegacyScrambler());
}

}  // namespace

DWORD CWlanLibMain::GetProfileCount() { return StoreOf(*this).GetProfileCount(); }
DWORD CWlanLibMain::GetProfileName(DWORD index, char* name, DWORD* length) {
  return StoreOf(*this).GetProfileName(index, name, length);
}
DWORD CWlanLibMain::RenameProfile(const char* oldName, const char* newName) {
  return StoreOf(*this).RenameProfile(oldName, newName);
}
DWORD CWlanLibMain::DeleteProfile(const char* name) { return StoreOf(*this).DeleteProfile(name); }
DWORD CWlanLibMain::DeleteAllProfiles() { return StoreOf(*this).DeleteAllProfiles(); }
DWORD CWlanLibMain::ReadProfile(const char* name, _TAG_PROPERTY* profile) {
  return StoreOf(*this).ReadProfile(name, profile);
}
DWORD CWlanLibMain::WriteProfile(const char* name, const _TAG_PROPERTY* profile) {
  return StoreOf(*this).WriteProfile(name, profile);
}
DWORD CWlanLibMain::SetProfilePriority(const void* data, DWORD size) {
  return StoreOf(*this).SetProfilePriority(data, size);
}
DWORD CWlanLibMain::DeleteProfilePriority() { return StoreOf(*this).DeleteProfilePriority(); }
DWORD CWlanLibMain::SetPreferredNetType(DWORD value) { return StoreOf(*this).SetPreferredNetType(value); }
DWORD CWlanLibMain::GetPreferredNetType(DWORD* value) { return StoreOf(*this).GetPreferredNetType(value); }
DWORD CWlanLibMain::GetProfilePriority(void* buffer, DWORD* length) {
  return StoreOf(*this).GetProfilePriority(buffer, length);
}
