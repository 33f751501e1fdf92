// The registry profile store over a private machine: byte-exact round trips per
// authentication kind, the secret forms, names, rename, delete and the store-wide values.
#include "wlanlib/core/ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/FailureLineCapture.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// Two driver keys that differ only in the instance subkey. Secrets are encoded under a key text
// derived from the profile key path, so a value copied from one to the other does not decode.
const char kKey7[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007\\Profile";
const char kKey8[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0008\\Profile";

// Each test gets its own simulated machine. `machine` is declared before `store`, so it is
// constructed first and destroyed last, and the store always acts on the test's own registry.
class ProfileStoreTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CProfileStore store{HKEY_LOCAL_MACHINE, kKey7, LegacyScramblerDefaults()};

  // Reads a value straight from the registry, bypassing the store and its codecs, so tests can
  // check the stored form. Failures come back as the texts "<no key>" and "<missing>" rather than
  // stopping the test. The string holds all `size` bytes, the terminator of a REG_SZ included,
  // which is why sizes checked below are text length plus one.
  std::string Raw(const char* profile, const char* value, DWORD* type = nullptr) {
    HKEY key;
    std::string path = std::string(kKey7) + "\\" + profile;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    // A value over 2048 bytes makes the query fail, so it reads as "<missing>", not as a cut
    // value.
    char data[2048] = {0};
    DWORD size = sizeof(data);
    LSTATUS rc = RegQueryValueExA(key, value, nullptr, type, (LPBYTE)data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return "<missing>";
    return std::string(data, size);
  }
  // Plants a REG_SZ (with its terminator) that the store itself would not write, creating the
  // profile key when needed. ASSERT_EQ in a void helper returns only from the helper, not from the
  // test.
  void SetRaw(const char* profile, const char* value, const std::string& text) {
    HKEY key;
    std::string path = std::string(kKey7) + "\\" + profile;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, value, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
    RegCloseKey(key);
  }
  bool ProfileKeyExists(const char* profile) {
    HKEY key;
    std::string path = std::string(kKey7) + "\\" + profile;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
};

// A record as the store gives it back: only the chosen kind's fields, texts zero-padded,
// hex-mode WEP keys in lower case at their level's length.
_TAG_PROPERTY SampleProfile(DWORD authFun) {
  // Zeroing first also clears padding and every field a kind does not use; FirstDifference
  // compares raw bytes, padding included.
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szProfileName, "Cafe");
  strcpy(p.Head.szESSID, "CafeNet-5G");
  p.Head.wChannel = 6;
  p.Head.wNetworkType = 1;
  p.Head.dwFragThreshold = 2346;
  p.Head.dwRTSThreshold = 2347;
  // Aggregate initialisation fills fields in declaration order; any field past the list stays zero
  // from the memset.
  p.Ip = {0, 1, 0xC0A80002, 0xFFFFFF00, 0xC0A80001, 0x08080808, 0x08080404, 3};
  _ADVANCED_BLOCK& a = p.Adv.Block;
  a = {11, 2, 1, 3, 0x5553, 0x2000 | 4, 6, 7, 1, 12, 11, 54, 1, 2, 1};
  p.Adv.dwSecurityUse = SECURITY_USE_WPA2_PSK;
  // Each key's length matches its level below, and the letters are lower case, so the round trip
  // can be byte-exact. Value names are one-based: szWepKey[0] is stored as "WEPKEY1".
  strcpy(p.Wep.szWepKey[0], "0a1b2c3d4e");
  strcpy(p.Wep.szWepKey[1], "00112233445566778899aabbcc");
  strcpy(p.Wep.szWepKey[2], "000102030405060708090a0b0c0d0e0f");
  p.Wep.wWepUse = 1;
  p.Wep.wWepIndex = 2;
  p.Wep.wWepkeyMode = 1;
  p.Wep.wKeyLevel[0] = 0;
  p.Wep.wKeyLevel[1] = 1;
  p.Wep.wKeyLevel[2] = 2;
  p.Wep.wKeyLevel[3] = 7;  // an unknown level keeps no key
  strcpy(p.Wep.szPHSeed, "a passphrase for keys");
  p.Wep.dwPHSeedLen = 1;
  p.Wep.dwPHUse = 1;
  p.Wapi.dwPskFormat = 1;
  strcpy(p.Wapi.szCertPath, "C:\\certs\\wapi.cer");
  strcpy(p.Wapi.szPresharedKey, "wapi shared secret");

  // Only the chosen kind's fields are filled. Stale fields of another kind do not come back (see
  // the kind-four check), so setting them would break the byte-exact compare.
  _SECURITY_AREA& s = p.Sec;
  s.dwAuthFun = authFun;
  switch (authFun) {
    case AUTHFUN_PASSPHRASE:
      s.dwPassphraseEnable = 1;
      // The longest passphrase checks that the longest accepted length comes back uncut.
      strcpy(s.szWpaPassphrase, std::string(63, 'p').c_str());  // the longest passphrase
      break;
    case AUTHFUN_USERPASS:
      s.dwDynaSecType = 2;
      s.Cred.UserPass.dwUserNameMarker = 1;
      strcpy(s.Cred.UserPass.szUserName, "alice");
      strcpy(s.Cred.UserPass.szPassword, "wonderland");
      break;
    // Both tunnel kinds use the Cred.Tunnel layout; the certificate kind only adds szCertificate.
    case AUTHFUN_TUNNEL:
    case AUTHFUN_TUNNEL_CERT:
      s.dwDynaSecType = 5;
      strcpy(s.Cred.Tunnel.szUserName, "anonymous");
      strcpy(s.Cred.Tunnel.szCACert, "CN=Corp Root CA");
      strcpy(s.Cred.Tunnel.szRadiusServ, "radius.corp.example");
      if (authFun == AUTHFUN_TUNNEL_CERT) strcpy(s.Cred.Tunnel.szCertificate, "CN=bob");
      strcpy(s.szTunnelUserName, "bob");
      strcpy(s.szTunnelPassword, "tunnel pass");
      break;
    case AUTHFUN_CERT:
      s.dwDynaSecType = 3;
      strcpy(s.Cred.Cert.szUserName, "carol");
      strcpy(s.Cred.Cert.szCertificate, "CN=carol");
      strcpy(s.Cred.Cert.szCACert, "CN=Corp Root CA");
      strcpy(s.Cred.Cert.szRadiusServ, "radius.corp.example");
      break;
    default: break;
  }
  return p;
}

// Compares every byte of the record, padding included, and returns "" when equal. An EXPECT_EQ
// against "" then prints the first differing offset on failure.
std::string FirstDifference(const _TAG_PROPERTY& a, const _TAG_PROPERTY& b) {
  const BYTE* x = (const BYTE*)&a;
  const BYTE* y = (const BYTE*)&b;
  for (size_t i = 0; i < sizeof(a); ++i)
    if (x[i] != y[i]) return "first difference at byte " + std::to_string(i);
  return "";
}

class RoundTripByKind : public ProfileStoreTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(RoundTripByKind, WriteThenReadIsByteExact) {
  _TAG_PROPERTY written = SampleProfile(GetParam());
  ASSERT_EQ(store.WriteProfile("Cafe", &written), (DWORD)WLAN_OK);
  _TAG_PROPERTY read;
  // The 0xCC fill proves ReadProfile writes every byte: any byte it skipped would differ from the
  // zero-based written record.
  memset(&read, 0xCC, sizeof(read));
  EXPECT_EQ(store.ReadProfile("Cafe", &read), (DWORD)WLAN_OK);
  EXPECT_EQ(FirstDifference(written, read), "");
}

// Every kind SampleProfile handles, plus AUTHFUN_NONE, which fills no credentials.
INSTANTIATE_TEST_SUITE_P(AuthFun, RoundTripByKind,
                         ::testing::Values(AUTHFUN_PASSPHRASE, AUTHFUN_USERPASS, AUTHFUN_TUNNEL, AUTHFUN_CERT,
                                           AUTHFUN_NONE, AUTHFUN_TUNNEL_CERT));

TEST_F(ProfileStoreTest, SecurityLayoutsAndKindFour) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_USERPASS);
  store.WriteProfile("Cafe", &p);
  _TAG_PROPERTY r;
  store.ReadProfile("Cafe", &r);
  // `raw` aliases `r`, so each later ReadProfile into `r` shows through it. Offsets 276 and 280
  // pin the union layout. The user-pass layout puts a 4-byte marker at 276 and the name at 280,
  // while the tunnel layout starts its user name at 276.
  const BYTE* raw = (const BYTE*)&r;
  DWORD marker;
  memcpy(&marker, raw + 276, 4);
  EXPECT_EQ(marker, 1u);
  EXPECT_STREQ((const char*)raw + 280, "alice");

  p = SampleProfile(AUTHFUN_TUNNEL);
  store.WriteProfile("Cafe", &p);
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ((const char*)raw + 276, "anonymous");

  // Kind 4 over an older kind: only AuthFun survives in the security area.
  p = SampleProfile(AUTHFUN_NONE);
  // This overwrites a tunnel profile, so the compare below also shows the old tunnel values are
  // not read back.
  store.WriteProfile("Cafe", &p);
  store.ReadProfile("Cafe", &r);
  EXPECT_EQ(r.Sec.dwAuthFun, (DWORD)AUTHFUN_NONE);
  _SECURITY_AREA zero;
  memset(&zero, 0, sizeof(zero));
  zero.dwAuthFun = AUTHFUN_NONE;
  EXPECT_EQ(0, memcmp(&r.Sec, &zero, sizeof(zero)));
}

TEST_F(ProfileStoreTest, MissingProfileReadsAsZeroWithPassphraseEnabled) {
  _TAG_PROPERTY r;
  memset(&r, 0xCC, sizeof(r));
  EXPECT_EQ(store.ReadProfile("Nowhere", &r), (DWORD)WLAN_OK);
  _TAG_PROPERTY expect;
  memset(&expect, 0, sizeof(expect));
  // A missing profile is all zero except dwPassphraseEnable, which is 1.
  expect.Sec.dwPassphraseEnable = 1;
  EXPECT_EQ(FirstDifference(expect, r), "");
}

TEST_F(ProfileStoreTest, SecretsAreStoredEncodedUnderTheAdapterKey) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_PASSPHRASE);
  strcpy(p.Sec.szWpaPassphrase, "my home passphrase");
  store.WriteProfile("Cafe", &p);
  DWORD type = 0;
  std::string stored = Raw("Cafe", "WPAPassPhrase", &type);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(stored.size(), 48u + 1);  // 18 bytes: three blocks of upper-case hex
  EXPECT_TRUE(LooksLikeStoredSecret(stored.c_str(), stored.size()));
  EXPECT_EQ(stored.find("passphrase"), std::string::npos);

  // Copied under another adapter's driver key, the secret no longer decodes.
  std::string copy = stored.c_str();
  CProfileStore other(HKEY_LOCAL_MACHINE, kKey8, LegacyScramblerDefaults());
  // The write creates kKey8\Cafe; the kKey7 encoding is then copied over its passphrase.
  other.WriteProfile("Cafe", &p);
  HKEY key;
  std::string path = std::string(kKey8) + "\\Cafe";
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegSetValueExA(key, "WPAPassPhrase", 0, REG_SZ, (const BYTE*)copy.c_str(), (DWORD)copy.size() + 1);
  RegCloseKey(key);
  _TAG_PROPERTY r;
  other.ReadProfile("Cafe", &r);
  // Only inequality is checked; what a foreign encoding decodes to is left open.
  EXPECT_STRNE(r.Sec.szWpaPassphrase, "my home passphrase");
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Sec.szWpaPassphrase, "my home passphrase");
}

// A write that fails is logged by key path and value name; nothing the profile holds (its
// passphrase and keys, its SSID, a secret as stored) reaches the log.
TEST_F(ProfileStoreTest, AFailedWriteIsLoggedByKeyAndValueNameOnly) {
  // The log line names the full hive and path, not a short handle.
  const std::string key = std::string("HKEY_LOCAL_MACHINE\\") + kKey7 + "\\Cafe";
  struct Case {
    const char* call;
    const char* subject;
    std::string line;
  } cases[] = {
      {"RegSetValueExA", "\\Cafe\\tunnelSecPasswd", "RegSetValueExA error 5 on " + key + ", value tunnelSecPasswd"},
      {"RegSetValueExA", "\\Cafe\\ESSID", "RegSetValueExA error 5 on " + key + ", value ESSID"},
      {"RegCreateKeyExA", "\\Cafe", "RegCreateKeyExA error 5 on " + key},
  };
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_TUNNEL);
  strcpy(p.Sec.szTunnelPassword, "MARKER-tunnel-password");
  strcpy(p.Wapi.szPresharedKey, "MARKER-wapi-key");
  strcpy(p.Head.szESSID, "MARKER-ssid");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    CFailureLineCapture capture;
    {
      // The injected failure lasts only for this scope, so the write after it succeeds.
      CScopedFault fault(c.call, c.subject, 0, ERROR_ACCESS_DENIED);
      EXPECT_NE(store.WriteProfile("Cafe", &p), (DWORD)WLAN_OK);
      EXPECT_NE(store.WriteProfile("Cafe", &p), (DWORD)WLAN_OK);  // a retry adds no line
    }
    // Two failing writes leave one line: only the first failure is recorded.
    EXPECT_EQ(capture.Text(), "first failure: " + c.line + "\n");
    ASSERT_EQ(store.WriteProfile("Cafe", &p), (DWORD)WLAN_OK);
    // The encoded secret, read after the successful write, must not reach the log either. c_str()
    // stops at the stored terminator.
    std::string stored = Raw("Cafe", "tunnelSecPasswd");
    EXPECT_EQ(capture.Text().find("MARKER"), std::string::npos);
    EXPECT_EQ(capture.Text().find(stored.c_str()), std::string::npos);
    EXPECT_EQ(capture.Lines().size(), 1u);  // the write that worked wrote nothing
  }
}

TEST_F(ProfileStoreTest, SecretForms) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_PASSPHRASE);
  p.Sec.szWpaPassphrase[0] = 0;
  strcpy(p.Wep.szWepKey[1], "00112233445566778899AABBCC");  // upper case in, lower case out
  store.WriteProfile("Cafe", &p);
  EXPECT_EQ(Raw("Cafe", "WPAPassPhrase"), std::string("\0", 1));  // an empty text
  _TAG_PROPERTY r;
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Sec.szWpaPassphrase, "");
  EXPECT_STREQ(r.Wep.szWepKey[1], "00112233445566778899aabbcc");
  EXPECT_EQ(Raw("Cafe", "WEPKEY1").size(), 16u + 1);  // a 5-byte hex key is one block

  // Legacy forms: a 108-character value is read through the legacy scrambler, even when
  // it looks like hex; a plain WAPI key reads as it stands; other plain text is not a key.
  char legacy[LEGACY_STORED_SIZE];
  // `legacy` reaches SetRaw as a C string, so the planted value is its text up to the first zero
  // byte.
  LegacyEncode(LegacyScramblerDefaults(), "oldkey", strlen("oldkey"), legacy);
  SetRaw("Cafe", "WEPKEY3", legacy);
  // 108 'A's look like hex, yet the size alone sends them through the legacy scrambler. Only the
  // result's shape is checked below.
  SetRaw("Cafe", "WEPKEY4", std::string(108, 'A'));
  SetRaw("Cafe", "WAPIPresharedKey", "plain wapi key");
  SetRaw("Cafe", "mainSecUserName", legacy);
  // Plain text is accepted only for "WAPIPresharedKey"; here it reads as an empty seed.
  SetRaw("Cafe", "PHSeed", "not codec text");
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Wep.szWepKey[2], "oldkey");
  EXPECT_STRNE(r.Wep.szWepKey[3], "");
  // Equal lengths mean a terminator within 36 bytes. A 35-character key gives 35 for both, while
  // 36 unterminated bytes give 36 against 35.
  EXPECT_EQ(strnlen(r.Wep.szWepKey[3], 36), strnlen(r.Wep.szWepKey[3], 35));  // terminated in its field
  EXPECT_STREQ(r.Wapi.szPresharedKey, "plain wapi key");
  EXPECT_STREQ(r.Wep.szPHSeed, "");

  // Kind 1 reads user names in the legacy form.
  p = SampleProfile(AUTHFUN_USERPASS);
  // Writing again replaces the planted user name, so it is planted again after the write.
  store.WriteProfile("Cafe", &p);
  SetRaw("Cafe", "mainSecUserName", legacy);
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Sec.Cred.UserPass.szUserName, "oldkey");
}

TEST_F(ProfileStoreTest, OversizedValuesAreRefusedNotOverflowed) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_TUNNEL);
  memset(p.Sec.szTunnelPassword, 'x', sizeof(p.Sec.szTunnelPassword));  // no terminator, 848 bytes
  memset(p.Head.szESSID, 'e', sizeof(p.Head.szESSID));                  // unterminated text field
  // Unterminated text fields do not fail the write; they are stored cut to their field size minus
  // one.
  EXPECT_EQ(store.WriteProfile("Cafe", &p), (DWORD)WLAN_OK);
  EXPECT_EQ(Raw("Cafe", "ESSID").size(), 40u);  // 39 characters and the terminator
  _TAG_PROPERTY r;
  store.ReadProfile("Cafe", &r);
  // 847 'x' come back: the last byte of the 848-byte field holds the terminator.
  EXPECT_EQ(std::string(r.Sec.szTunnelPassword), std::string(sizeof(p.Sec.szTunnelPassword) - 1, 'x'));

  // Values longer than their field reads as empty rather than overflowing it: a secret over
  // SECRET_MAX_STORED, and an ESSID of 100 characters.
  SetRaw("Cafe", "tunnelSecUserName", std::string(SECRET_MAX_STORED + 16, 'A'));  // longer than any secret
  SetRaw("Cafe", "ESSID", std::string(100, 'e'));
  store.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Sec.szTunnelUserName, "");
  EXPECT_STREQ(r.Head.szESSID, "");
  // The profile name field stays terminated at its last byte after these reads.
  EXPECT_EQ(r.Head.szProfileName[sizeof(r.Head.szProfileName) - 1], 0);
}

TEST_F(ProfileStoreTest, NamesAreCheckedWhereTheyBecomeKeys) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_PASSPHRASE);
  ASSERT_EQ(store.WriteProfile("Valid", &p), (DWORD)WLAN_OK);
  // Empty, a backslash, two control characters, and 44 characters, one over PROFILE_NAME_MAX.
  const std::string bad[] = {"", "a\\b", "tab\there", "bell\x07", std::string(44, 'n')};
  for (const std::string& name : bad) {
    EXPECT_EQ(store.WriteProfile(name.c_str(), &p), (DWORD)WLAN_KEY_NOT_CREATED) << name;
    EXPECT_EQ(store.DeleteProfile(name.c_str()), (DWORD)WLAN_DELETE_FAILED) << name;
  }
  // "a\b" would have made a key "a" with a subkey "b"; no part of it may be created.
  EXPECT_FALSE(ProfileKeyExists("a"));
  EXPECT_EQ(store.GetProfileCount(), 1u);
  std::string longest(43, 'n');
  EXPECT_EQ(store.WriteProfile(longest.c_str(), &p), (DWORD)WLAN_OK);
  // A null name gives the same result as an invalid one.
  EXPECT_EQ(store.WriteProfile(nullptr, &p), (DWORD)WLAN_KEY_NOT_CREATED);
}

TEST_F(ProfileStoreTest, ListAndNames) {
  EXPECT_EQ(store.GetProfileCount(), 0u);
  char name[64];
  DWORD length = sizeof(name);
  // With no profile key yet, the name lookup reports the key not opened, while the count just
  // reports 0.
  EXPECT_EQ(store.GetProfileName(0, name, &length), (DWORD)WLAN_KEY_NOT_OPENED);

  _TAG_PROPERTY p = SampleProfile(AUTHFUN_PASSPHRASE);
  store.WriteProfile("Office", &p);
  store.WriteProfile("Home", &p);
  EXPECT_EQ(store.GetProfileCount(), 2u);
  length = sizeof(name);
  EXPECT_EQ(store.GetProfileName(0, name, &length), (DWORD)WLAN_OK);
  // "Home" is index 0 though written after "Office": indexes follow the registry's enumeration,
  // not write order.
  EXPECT_STREQ(name, "Home");
  EXPECT_EQ(length, 4u);
  length = 3;  // too small for "Home": a failure, not a cut name
  EXPECT_EQ(store.GetProfileName(0, name, &length), (DWORD)WLAN_FAILED);
  // On failure the buffer is left empty, not holding part of the name.
  EXPECT_STREQ(name, "");
  length = sizeof(name);
  // Index 2 is past the last of two profiles.
  EXPECT_EQ(store.GetProfileName(2, name, &length), (DWORD)WLAN_FAILED);
}

TEST_F(ProfileStoreTest, RenameMovesTheProfileInOneStep) {
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_USERPASS);
  store.WriteProfile("Cafe", &p);
  store.WriteProfile("Office", &p);

  EXPECT_EQ(store.RenameProfile("cafe", "Bar"), (DWORD)WLAN_RENAME_FAILED);     // names compare with case
  EXPECT_EQ(store.RenameProfile("Cafe", "office"), (DWORD)WLAN_RENAME_FAILED);  // the target exists
  EXPECT_EQ(store.RenameProfile("Cafe", "a\\b"), (DWORD)WLAN_RENAME_FAILED);
  EXPECT_TRUE(ProfileKeyExists("Cafe"));

  {
    // A value of the new profile cannot be written: the old one stays, the new one goes.
    CScopedFault fault("RegSetValueExA", "\\Bar\\ESSID", 1, ERROR_ACCESS_DENIED);
    // The old profile must survive a failed write of the new one, and the partial new key must not
    // remain.
    EXPECT_EQ(store.RenameProfile("Cafe", "Bar"), (DWORD)WLAN_RENAME_FAILED);
  }
  EXPECT_TRUE(ProfileKeyExists("Cafe"));
  EXPECT_FALSE(ProfileKeyExists("Bar"));

  EXPECT_EQ(store.RenameProfile("Cafe", "Bar"), (DWORD)WLAN_OK);
  EXPECT_FALSE(ProfileKeyExists("Cafe"));
  _TAG_PROPERTY r;
  store.ReadProfile("Bar", &r);
  // The stored "ProfileName" follows the new key name.
  EXPECT_STREQ(r.Head.szProfileName, "Bar");
  EXPECT_STREQ(r.Sec.Cred.UserPass.szPassword, "wonderland");
  EXPECT_EQ(store.RenameProfile("Nobody", "X"), (DWORD)WLAN_RENAME_FAILED);

  // A new name that differs only in case is the same key, spelled the new way.
  EXPECT_EQ(store.RenameProfile("Bar", "BAR"), (DWORD)WLAN_OK);
  char name[MAX_PATH] = {};
  DWORD length = sizeof(name);
  std::vector<std::string> names;
  // The comma expression resets `length` before each call, because GetProfileName overwrites it
  // with the character count. The loop ends at the first failing index.
  for (DWORD i = 0; length = sizeof(name), store.GetProfileName(i, name, &length) == WLAN_OK; ++i)
    names.push_back(name);
  // Sorting keeps the check independent of enumeration order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BAR", "Office"}));
  store.ReadProfile("BAR", &r);
  EXPECT_STREQ(r.Sec.Cred.UserPass.szPassword, "wonderland");
}

TEST_F(ProfileStoreTest, DeleteAndDeleteAll) {
  // Before any profile exists, both deletes report the profile key not opened.
  EXPECT_EQ(store.DeleteAllProfiles(), (DWORD)WLAN_KEY_NOT_OPENED);
  EXPECT_EQ(store.DeleteProfile("Cafe"), (DWORD)WLAN_KEY_NOT_OPENED);
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_NONE);
  store.WriteProfile("A", &p);
  store.WriteProfile("B", &p);
  store.WriteProfile("C", &p);
  EXPECT_EQ(store.DeleteProfile("B"), (DWORD)WLAN_OK);
  // Once the profile key exists, a missing profile reports a delete failure instead.
  EXPECT_EQ(store.DeleteProfile("B"), (DWORD)WLAN_DELETE_FAILED);

  // A profile key with a subkey of its own cannot be removed: the walk stops there.
  HKEY sub;
  std::string path = std::string(kKey7) + "\\A\\Nested";
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
  RegCloseKey(sub);
  EXPECT_EQ(store.DeleteAllProfiles(), (DWORD)WLAN_DELETE_FAILED);
  // Two profiles remain, A and C: the failure on A ends the walk before C.
  EXPECT_EQ(store.GetProfileCount(), 2u);

  // SHDeleteKeyA removes the nested key together with anything under it.
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
  EXPECT_EQ(store.DeleteAllProfiles(), (DWORD)WLAN_OK);
  EXPECT_EQ(store.GetProfileCount(), 0u);
}

TEST_F(ProfileStoreTest, StoreWideValues) {
  DWORD type = 7;
  EXPECT_EQ(store.GetPreferredNetType(&type), (DWORD)WLAN_VALUE_NOT_FOUND);  // creates the key
  // A missing value leaves the output as passed in, still 7.
  EXPECT_EQ(type, 7u);
  // The profile key now exists but holds no profiles.
  EXPECT_EQ(store.GetProfileCount(), 0u);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey7, 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(store.SetPreferredNetType(2), (DWORD)WLAN_OK);
  EXPECT_EQ(store.GetPreferredNetType(&type), (DWORD)WLAN_OK);
  EXPECT_EQ(type, 2u);

  // Priority is opaque binary; inner zero bytes must survive.
  const BYTE priority[5] = {'H', 0, 'O', 0, 0};
  EXPECT_EQ(store.SetProfilePriority(priority, sizeof(priority)), (DWORD)WLAN_OK);
  BYTE back[8];
  // The 0xEE fill shows the buffer is zeroed over the whole given length: bytes 5 to 7 come back
  // 0.
  memset(back, 0xEE, sizeof(back));
  DWORD length = sizeof(back);
  EXPECT_EQ(store.GetProfilePriority(back, &length), (DWORD)WLAN_OK);
  // `length` comes back as the stored size, 5, not the buffer size, 8.
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(0, memcmp(back, priority, 5));
  EXPECT_EQ(back[7], 0);  // zeroed over the given length
  EXPECT_EQ(store.DeleteProfilePriority(), (DWORD)WLAN_OK);
  // A second delete finds no value and reports a delete failure.
  EXPECT_EQ(store.DeleteProfilePriority(), (DWORD)WLAN_DELETE_FAILED);
  length = sizeof(back);
  EXPECT_EQ(store.GetProfilePriority(back, &length), (DWORD)WLAN_VALUE_NOT_FOUND);
}

TEST_F(ProfileStoreTest, HiveFollowsTheSelectorAndChanspecTheBuild) {
  // A store on HKEY_CURRENT_USER writes there, whatever hive the fixture's store uses.
  CProfileStore user(HKEY_CURRENT_USER, "Software\\WlanLib\\Profile", LegacyScramblerDefaults());
  _TAG_PROPERTY p = SampleProfile(AUTHFUN_PASSPHRASE);
  ASSERT_EQ(user.WriteProfile("Cafe", &p), (DWORD)WLAN_OK);
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\WlanLib\\Profile\\Cafe", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD chanspec = 0, size = 4;
  LSTATUS rc = RegQueryValueExA(key, "chanspec", nullptr, nullptr, (LPBYTE)&chanspec, &size);
  RegCloseKey(key);
  // Whether "chanspec" is written depends on the build flavour; when written, it holds the ad hoc
  // channel.
  if (kServicesBuild) {
    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(chanspec, p.Adv.Block.dwAdHocChannel);
  } else {
    EXPECT_NE(rc, ERROR_SUCCESS);
  }
  _TAG_PROPERTY r;
  user.ReadProfile("Cafe", &r);
  EXPECT_STREQ(r.Wapi.szPresharedKey, "wapi shared secret");  // WAPI follows the same hive
  // Nothing reached the fixture's HKEY_LOCAL_MACHINE key: every value followed the user store's
  // hive.
  EXPECT_FALSE(ProfileKeyExists("Cafe"));
}

}  // namespace
