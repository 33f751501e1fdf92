// The registry profile store: `_TAG_PROPERTY` records kept value by value, one subkey per
// profile under the current profile key, plus the store-wide "Priority" and
// "PreferredNetType" values on the profile key itself.
//
// The library object holds the store's position (hive selector and profile key text) and
// the legacy scrambler's texts; its store members make a CProfileStore from them for each
// call, so the store keeps no state between calls and a test can run one without the
// library object.
//
// Secrets go through the key codecs under a key text derived from the profile key path: a
// profile written under one adapter's driver key does not decode under another's. A value
// of exactly the legacy size is read in the legacy scrambled form where older versions
// wrote it (WEP keys, user names and passwords); "WAPIPresharedKey" also reads a plain
// text. No other plain form is recognised.
//
// Profile names become subkey names, so they are checked where they do: not empty, at
// most 43 characters, no "\" and no control characters.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/adapter/TagProperty.h"

#define PROFILE_NAME_MAX 43

// One row of the store's value tables (ProfileStore.cpp).
struct STORE_VALUE;

// True for a name the store accepts as a subkey name.
bool IsValidProfileName(const char* name);

class CProfileStore {
 public:
  // hive: HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; profileKey: root + "\Profile".
  CProfileStore(HKEY hive, const char* profileKey, const LEGACY_SCRAMBLER_SETTINGS& legacy);

  // Number of profile subkeys; 0 when the key cannot be opened or queried.
  DWORD GetProfileCount() const;
  // Name of the index-th profile (subkeys in registry order). *length: buffer size in,
  // characters out. 0; 14 profile key not opened; 1 the name did not fit or any other
  // enumeration failure.
  DWORD GetProfileName(DWORD index, char* name, DWORD* length) const;
  // Renames by writing the profile under the new name (its "ProfileName" becomes the
  // new name) and deleting the old key, in one registry transaction; a failure leaves the
  // old profile as it was. 0; 17 a name could not be enumerated; 18 no profile of that name (case-sensitive),
  // an invalid new name, an existing target, or the write or delete failed.
  DWORD RenameProfile(const char* oldName, const char* newName) const;
  // 0; 14 profile key not opened; 19 delete failed or invalid name.
  DWORD DeleteProfile(const char* name) const;
  // Deletes every profile subkey. 0; 14 profile key not opened; 19 a subkey stays.
  DWORD DeleteAllProfiles() const;
  // Zeroes the record and fills it from the profile's values; a profile that does not
  // exist (or an invalid name) reads as a zero record with the passphrase enable word 1.
  // Always 0.
  DWORD ReadProfile(const char* name, _TAG_PROPERTY* profile) const;
  // Writes every group of the record under the profile's subkey (created). 0; 13 the
  // key was not created or the name is invalid (nothing written); 16 a value was not set
  // (a secret over 127 bytes, a non-hex hex-mode WEP key, or a failed write). The values
  // are one registry transaction: a crash leaves the old profile or the new one whole.
  DWORD WriteProfile(const char* name, const _TAG_PROPERTY* profile) const;

  // "Priority" (REG_BINARY, any length) on the profile key, created when missing. 0, 13, 16.
  DWORD SetProfilePriority(const void* data, DWORD size) const;
  // 0; 14 profile key not opened; 19 value not deleted.
  DWORD DeleteProfilePriority() const;
  // "PreferredNetType" (REG_BINARY 4). Set: 0, 13, 16. Get creates the profile key when
  // missing: 0, 13, 16 value missing.
  DWORD SetPreferredNetType(DWORD value) const;
  DWORD GetPreferredNetType(DWORD* value) const;
  // Zeroes the buffer over *length, then reads "Priority" into it. 0, 13, 16.
  DWORD GetProfilePriority(void* buffer, DWORD* length) const;

  // The key text of this store's secrets.
  const CString& GetSecretKeyText() const { return m_keyText; }

 private:
  CString SubkeyPath(const char* name) const;
  DWORD WriteProfileValues(const char* name, const _TAG_PROPERTY* profile) const;
  bool WriteSecret(const CScopedRegKey& key, const char* value, const char* text, size_t fieldSize) const;
  bool WriteValues(const CScopedRegKey& key, const STORE_VALUE* values, size_t count, const BYTE* record) const;
  bool WriteWepKeys(const CScopedRegKey& key, const _WEP_BLOCK& wep) const;
  void ReadSecret(const CScopedRegKey& key, const char* value, char* field, size_t fieldSize, bool legacy) const;
  void ReadValues(const CScopedRegKey& key, const STORE_VALUE* values, size_t count, BYTE* record) const;
  void ReadWepKeys(const CScopedRegKey& key, _WEP_BLOCK* wep) const;
  void ReadSecurityArea(const CScopedRegKey& key, _TAG_PROPERTY* profile) const;
  void ReadWapiKey(const CScopedRegKey& key, _WAPI_BLOCK* wapi) const;

  HKEY m_hive;
  CString m_profileKey;
  CString m_keyText;
  LEGACY_SCRAMBLER_SETTINGS m_legacy;
};
