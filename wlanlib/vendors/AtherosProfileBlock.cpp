// CAtherosAdapter::ApplyProfile: the whole profile in the driver's own 512-byte block.
//
// Key material travels protected, as in the driver key: each key is turned into hex text,
// protected under the adapter's "CardCfgId", and the protected bytes go into its slot. A
// text that would not fit its slot is refused rather than cut.
#include <cstring>
#include <string>

#include "platform/base/record.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/adapter/TextHelpers.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"

namespace {

// SetInfo sends the whole packed block to the driver through this OID.
const DWORD kOidProfile = 0xFF300008;

#pragma pack(push, 1)
// The block is packed to one-byte alignment, and the pad arrays keep each field at the driver's
// byte offset. Adding or resizing a field shifts everything after it.
struct ATHEROS_PROFILE {
  DWORD dwVersion;  // 7
  char szCardCfgId[37];
  char szEssid[33];
  BYTE pad74[2];
  // The SSID length in bytes, without a terminator; szEssid need not be zero-terminated at 32
  // characters.
  DWORD dwEssidLength;
  DWORD dwBssType;  // 1 infrastructure, 2 ad hoc
  DWORD dwWord84;   // 2
  BYTE bPrivacy;
  BYTE pad89[3];
  DWORD dwDefaultKey;
  // Four 16-byte slots holding the protected bytes of each key, never the plain key.
  BYTE wepKey[4][16];
  BYTE pad160[16];
  // Each key's length in key bytes, taken from its hex text rather than from the protected bytes
  // in wepKey.
  DWORD dwWepKeyLength[4];
  BYTE pad192[4];
  BYTE bLeap;
  char leapUser[67];
  DWORD dwLeapUserLength;
  BYTE leapPassword[64];
  DWORD dwLeapPasswordLength;
  DWORD dwWord336;  // 2
  DWORD dwWord340;  // 32
  BYTE pad344[4];
  DWORD dwAdHoc;  // frequency << 16 | AdHocBand
  DWORD dwMacType;
  DWORD dwLongPreambleOff;  // 1 when the preamble is not "long only"
  BYTE pad360[80];
  DWORD dwSecurityA;
  DWORD dwSecurityB;
  DWORD dwSecurityC;
  BYTE pad452[60];
};
#pragma pack(pop)
// These pin the block at 512 bytes and the listed fields at their offsets. Any change to a field
// or pad must keep them true.
WD_RECORD_SIZE(ATHEROS_PROFILE, 512);
WD_RECORD_OFFSET(ATHEROS_PROFILE, szCardCfgId, 4);
WD_RECORD_OFFSET(ATHEROS_PROFILE, szEssid, 41);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwEssidLength, 76);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwBssType, 80);
WD_RECORD_OFFSET(ATHEROS_PROFILE, bPrivacy, 88);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwDefaultKey, 92);
WD_RECORD_OFFSET(ATHEROS_PROFILE, wepKey, 96);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwWepKeyLength, 176);
WD_RECORD_OFFSET(ATHEROS_PROFILE, bLeap, 196);
WD_RECORD_OFFSET(ATHEROS_PROFILE, leapUser, 197);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwLeapUserLength, 264);
WD_RECORD_OFFSET(ATHEROS_PROFILE, leapPassword, 268);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwLeapPasswordLength, 332);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwWord336, 336);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwAdHoc, 348);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwMacType, 352);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwLongPreambleOff, 356);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwSecurityA, 440);
WD_RECORD_OFFSET(ATHEROS_PROFILE, dwSecurityC, 448);

// Privacy, LEAP and the three security words by SecurityUse.
struct SecurityRow {
  // The profile's SecurityUse value this row applies to.
  DWORD use;
  BYTE privacy;
  // These are copied as they stand into dwSecurityA, dwSecurityB and dwSecurityC.
  DWORD a, b, c;
};
// Lookup table keyed by SecurityUse. For example, use 7 gives privacy 1 and the words 1, 9 and 6;
// use 5 gives privacy 1 and the words 0, 0 and 1.
const SecurityRow kSecurity[] = {
    {0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {3, 1, 1, 9, 6}, {7, 1, 1, 9, 6},
    {4, 1, 1, 8, 6}, {8, 1, 1, 8, 6}, {5, 1, 0, 0, 1},
};
// Used for any SecurityUse missing from kSecurity, such as 2 or 6. Its own use field is never
// compared.
const SecurityRow kOtherSecurity = {2, 0, 0, 1, 0};

}  // namespace

DWORD CAtherosAdapter::ApplyProfile(const _TAG_PROPERTY* profile) {
  // A null profile sends nothing and still reports WLAN_OK.
  if (!profile) return WLAN_OK;
  const _PROFILE_HEAD& head = profile->Head;
  size_t essidLength = strnlen(head.szESSID, sizeof(head.szESSID));
  // The length comes from strnlen, so an unterminated 33-byte SSID counts as too long.
  if (essidLength > 32) return WLAN_SSID_NOT_SET;  // nothing sent

  ATHEROS_PROFILE block;
  // Zeroing first leaves every pad, every unused key slot and every unset length at 0 in what the
  // driver receives.
  memset(&block, 0, sizeof(block));
  block.dwVersion = 7;
  char id[37] = {0};
  // When no id is available, the id field stays all zero.
  if (GetCardCfgId(id)) memcpy(block.szCardCfgId, id, sizeof(block.szCardCfgId));
  memcpy(block.szEssid, head.szESSID, essidLength);
  block.dwEssidLength = (DWORD)essidLength;
  // Network type 1 maps to 1; every other type, including 0, maps to 2.
  block.dwBssType = head.wNetworkType == 1 ? 1 : 2;
  block.dwWord84 = 2;

  DWORD use = profile->Adv.dwSecurityUse;
  SecurityRow row = kOtherSecurity;
  // The loop has no break, so a later matching row would replace an earlier one. Each use appears
  // once in the table.
  for (const SecurityRow& r : kSecurity)
    if (r.use == use) row = r;
  block.bPrivacy = row.privacy;
  block.dwSecurityA = row.a;
  block.dwSecurityB = row.b;
  block.dwSecurityC = row.c;

  const _WEP_BLOCK& wep = profile->Wep;
  // Use 2 always gets 4. Otherwise, wWepIndex is converted to a DWORD before the subtraction, so
  // an index of 0 becomes 0xFFFFFFFF.
  block.dwDefaultKey = use == 2 ? 4 : (DWORD)wep.wWepIndex - 1;
  // Only key modes 0 and 1 fill key slots. In mode 1 the text is already hex; in mode 0 HexOfText
  // converts the characters.
  if (wep.wWepkeyMode <= 1) {
    for (int k = 0; k < 4; ++k) {
      const char* text = wep.szWepKey[k];
      size_t n = strnlen(text, sizeof(wep.szWepKey[k]));
      std::string hex =
          wep.wWepkeyMode == 1 ? std::string(text, n) : CVendorDriverKey::HexOfText(text, sizeof(wep.szWepKey[k]));
      char protectedText[SECRET_STORED_BUFFER];
      BYTE bytes[SECRET_STORED_BUFFER / 2];
      int count;
      // An empty key, or a key that cannot be protected, leaves its slot and length at zero and
      // moves on to the next key.
      if (hex.empty() || !ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText))) continue;
      count = HexPairsToBytes(protectedText, bytes, sizeof(bytes));
      // A negative count or one over 16 bytes skips the slot, so the key is refused rather than
      // cut.
      if (count < 0 || count > (int)sizeof(block.wepKey[k])) continue;  // too long for the slot
      memcpy(block.wepKey[k], bytes, count);
      // The length is the hex text rounded up to whole bytes: 10 hex digits give 5, 26 give 13,
      // and an odd 9 gives 5.
      block.dwWepKeyLength[k] = (DWORD)((hex.size() + 1) / 2);
    }
  }

  // LEAP is filled in only for SecurityUse 5 with user/password authentication; every other
  // profile leaves bLeap at 0.
  if (use == 5 && profile->Sec.dwAuthFun == AUTHFUN_USERPASS) {
    block.bLeap = 1;
    const _SEC_USERPASS& cred = profile->Sec.Cred.UserPass;
    size_t userLength = strnlen(cred.szUserName, sizeof(cred.szUserName));
    std::string hex = CVendorDriverKey::HexOfText(cred.szPassword, sizeof(cred.szPassword));
    char protectedText[SECRET_STORED_BUFFER];
    BYTE bytes[SECRET_STORED_BUFFER / 2];
    int count = -1;
    if (!hex.empty() && ProtectKeyText(hex.c_str(), protectedText, sizeof(protectedText)))
      count = HexPairsToBytes(protectedText, bytes, sizeof(bytes));
    // An over-long user name or protected password aborts before SetInfo, so no block is sent at
    // all. A count of -1 from a failed protection passes this check.
    if (userLength > sizeof(block.leapUser) || count > (int)sizeof(block.leapPassword)) return WLAN_FAILED;
    memcpy(block.leapUser, cred.szUserName, userLength);
    block.dwLeapUserLength = (DWORD)userLength;
    // With no protected bytes, the password slot and its length stay zero while the user name is
    // still sent.
    if (count > 0) {
      memcpy(block.leapPassword, bytes, count);
      // This is the hex text's length halved, so a 22-digit hex password records 11.
      block.dwLeapPasswordLength = (DWORD)(hex.size() / 2);
    }
    // The stack copy of the protected password is wiped before leaving scope.
    memset(bytes, 0, sizeof(bytes));
  }

  block.dwWord336 = 2;
  block.dwWord340 = 32;
  const _ADVANCED_BLOCK& adv = profile->Adv.Block;
  // The frequency goes in the top 16 bits and the band in the low 16. A frequency of 2484 with
  // band 0 gives 0x09B40000.
  block.dwAdHoc = (CVendorDriverKey::ChannelMhz(adv.dwAdHocChannel) << 16) | (adv.dwAdHocBand & 0xFFFF);
  block.dwMacType = adv.dwMacType;
  // Preamble 1 gives 0; every other value, including 0, gives 1.
  block.dwLongPreambleOff = adv.dwPreamble != 1 ? 1 : 0;
  // The result of SetInfo is not checked, so the method returns WLAN_OK whether or not the driver
  // took the block.
  SetInfo(kOidProfile, &block, sizeof(block));
  // The block held protected key material, so it is wiped once it has been sent.
  memset(&block, 0, sizeof(block));
  return WLAN_OK;
}
