// The driver-key values that the Atheros and Ralink drivers share: the same value names,
// the same text maps and the same protection of key material, so both classes write them
// through this one helper.
//
// Key material is never stored in the clear: WEP keys, the WPA passphrase and the LEAP
// password go in as Blowfish-protected hex text keyed by the adapter's own "CardCfgId".
// When that id cannot be had or kept, or a hex key holds a non-hex digit, the secret is not
// written and the previous one is removed, so no write leaves an old secret in place.
#pragma once

#include <functional>
#include <string>

#include "wlanlib/adapter/AdapterRecords.h"
#include "wlanlib/adapter/TagProperty.h"

class CScopedRegKey;

// Values the driver format needs that are not the adapter's own.
struct VENDOR_KEY_SETTINGS {
  // The "CardCfgId" used when no UUID text can be made (it keys the protected values).
  std::string fallbackCardCfgId = "9A2B4E60-3D5C-41a7-8E29-7B6D0C5A8F13";
};
VENDOR_KEY_SETTINGS& VendorKeySettings();

class CVendorDriverKey {
 public:
  // path: the adapter's driver key path under HKLM, read at every call (the library sets
  // it after constructing the adapter).
  explicit CVendorDriverKey(const char* path) : m_path(path) {}

  // One REG_SZ under the driver key. 14 key not opened, 15 not written.
  DWORD WriteValue(const char* name, const char* text) const;
  // The default of "\Ndi\params\<name>", only when that subkey exists. 14 when it does not.
  DWORD MirrorNdiParam(const char* name, const char* text) const;
  // "CardCfgId" (37 bytes), made and stored when missing; false when the key does not
  // open or a new id could not be stored (text untouched).
  bool GetCardCfgId(char* text) const;
  // Hex text protected under "CardCfgId", as upper-case hex; false (out untouched) when
  // there is no id or the text does not fit.
  bool ProtectKeyText(const char* hex, char* out, size_t outSize) const;
  // The plain text of a protected value, bounded by outSize; false when it does not decode.
  bool RevealKeyText(const char* stored, char* out, size_t outSize) const;

  // The writers of the shared values; each 14 when the key does not open.
  DWORD WriteWepKeys(const _WEP_BLOCK& wep) const;
  struct ADVANCED_DIALECT {
    bool writesIbssChannel;  // "defaultIbssChannel"
    bool masksNetBand;       // "NetBand" = MACType AND 0x201F (else the whole MACType)
  };
  // setCountry: hands the country to the driver; "ccode" is written only when it
  // succeeds. Null: no "ccode".
  DWORD WriteAdvanced(const _ADVANCED_BLOCK& advanced, const ADVANCED_DIALECT& dialect,
                      const std::function<bool(DWORD)>& setCountry) const;
  DWORD WriteSecurity(const _TAG_PROPERTY& profile) const;
  DWORD WritePassphrase(const char* passphrase) const;
  DWORD WriteLeap(const _LEAP_BLOCK& leap) const;

  // "DefaultSSID" into the caller's buffer of *length bytes. 14 key not opened, 16 missing.
  DWORD ReadDefaultSsid(char* buffer, DWORD* length) const;

  // Shared reading helpers.
  static DWORD ChannelMhz(DWORD channel);
  static DWORD MhzChannel(DWORD mhz);
  // Hex text of a text's own character codes, measured within its field.
  static std::string HexOfText(const char* text, size_t field);

 private:
  bool WriteWepKeyValues(const _WEP_BLOCK& wep, const CScopedRegKey& key) const;
  void WritePassphraseValues(const char* passphrase, const CScopedRegKey& key) const;
  void WriteLeapValues(const char* user, const char* password, const CScopedRegKey& key) const;

  const char* m_path;
};
