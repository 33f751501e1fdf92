// The Atheros class's driver-key values on a private machine registry: what each writer
// leaves there, how the reader maps it back, the parameter mirrors, and the protected key
// texts under the adapter's "CardCfgId".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidDir;
using sim::OidReply;

namespace {

// Each test gets a fresh private machine registry and scripted driver, and SetUp creates the
// driver key so that the writers can open it.
class AtherosRegistryTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CVendorRig<CAtherosAdapter> adapter;
  // A reference into the adapter's own scripted driver, used to script Reply and Fail answers per
  // OID.
  sim::CScriptedOidDriver& driver = adapter.Driver();

  void SetUp() override { CreateDriverKey(); }
  // Reads the default value of the parameter subkey named after the value. It reports "<missing>"
  // when the subkey or value is absent, and reads at most 63 bytes so the terminator survives.
  std::string Mirror(const char* name) {
    char data[64] = {0};
    DWORD size = sizeof(data) - 1;
    std::string path = std::string(kDriverKey) + "\\Ndi\\params\\" + name;
    if (SHGetValueA(HKEY_LOCAL_MACHINE, path.c_str(), "", nullptr, data, &size) != ERROR_SUCCESS) return "<missing>";
    return data;
  }
  // Decodes a stored secret with the CardCfgId currently in the key. The size includes the
  // terminator, and anything that fails to decode reads "<undecodable>".
  std::string Decode(const char* value) {
    std::string id = ReadDriverString("CardCfgId");
    std::string stored = ReadDriverString(value);
    BYTE plain[SECRET_STORED_BUFFER] = {0};
    int n = DecodeStoredSecret(stored.c_str(), stored.size() + 1, id.c_str(), plain, sizeof(plain));
    // plain starts zero-filled, so the string ends at the first zero byte after the decoded text.
    return n > 0 ? std::string((const char*)plain) : "<undecodable>";  // up to the zero padding
  }
};

TEST_F(AtherosRegistryTest, AdvancedValuesWrittenAndReadBack) {
  // Only the tpc parameter subkey exists, so tpc is the only mirror the writer can fill.
  ImportRegistry(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "\\Ndi\\params\\tpc]\n");
  driver.Reply(0xFF00001F, OidReply::Dword(0));  // the driver takes the country
  // With the link-country query failing, the reader falls back to ccode, so the country read back
  // is the one the writer stored.
  driver.Fail(0x0D010327, NDIS_STATUS_FAILURE, OidDir::Query);

  struct Case {
    const char* what;
    _ADVANCED_BLOCK in;
    std::vector<std::pair<const char*, const char*>> values;
    _ADVANCED_BLOCK back;  // the words the reader fills
  };
  // Builds a block with authentication type 2, the value the reader always fills in.
  auto block = [](DWORD channel, DWORD band, DWORD power, DWORD tx, DWORD country, DWORD mac, DWORD enc, DWORD scan,
                  DWORD r11a, DWORD r11b, DWORD r11g, DWORD rateCtrl, DWORD preamble) {
    _ADVANCED_BLOCK a = {};
    a.dwAdHocChannel = channel;
    a.dwAdHocBand = band;
    a.dwPowerSave = power;
    a.dwTxPower = tx;
    a.dwCountryCode = country;
    a.dwMacType = mac;
    a.dwEncryptionType = enc;
    a.dwScanType = scan;
    a.dwTxRate11a = r11a;
    a.dwTxRate11b = r11b;
    a.dwTxRate11g = r11g;
    a.dwRateCtrl = rateCtrl;
    a.dwPreamble = preamble;
    a.dwAuthenticationType = 2;
    return a;
  };
  // Countries are packed with the first letter in bits 8 to 15, as the reader packs ccode.
  const DWORD IL = ('I' << 8) | 'L', JP = ('J' << 8) | 'P';
  // Case one: channel 0 is written as 2437 and read back as 6. Mac type 0xFFFF is written as 8223
  // and read back as 0x201F. An 11g rate of 10 is written as "11" and read back as 12. Case three:
  // encryption 4 is written as "2" and read back as 2, and sleepMode "2" reads back as 1. The
  // cases share the key, so their order matters.
  const Case cases[] = {
      {"Israel, no channel",
       block(0, 1, 2, 3, IL, 0xFFFF, 1, 0, 7, 3, 10, 0, 1),
       {{"EncryptionAlg", "1"},
        {"defaultIbssChannel", "0"},
        {"adhocChannel", "2437"},
        {"AdHocBand", "1"},
        {"ccode", "IL"},
        {"rateCtrlEnable", "0"},
        {"TransmitRate11a", "7"},
        {"TransmitRate11b", "3"},
        {"TransmitRate11g", "11"},
        {"scanType", "1"},
        {"tpc", "3"},
        {"NetBand", "8223"},
        {"sleepMode", "1"},
        {"shortPreamble", "0"}},
       block(6, 1, 2, 3, IL, 0x201F, 1, 0, 7, 3, 12, 0, 1)},
      {"channel 14, rate control on",
       block(14, 0, 0, 9, JP, 0x4, 0, 1, 2, 1, 0, 1, 0),
       {{"EncryptionAlg", "0"},
        {"adhocChannel", "2484"},
        {"ccode", "JP"},
        {"rateCtrlEnable", "1"},
        {"scanType", "0"},
        {"tpc", "4"},
        {"NetBand", "4"},
        {"sleepMode", "0"},
        {"shortPreamble", "1"}},
       block(14, 0, 0, 4, JP, 0x4, 0, 1, 7, 3, 12, 1, 0)},  // rates kept from before
      {"5 GHz channel",
       block(36, 2, 1, 0, JP, 0x1, 4, 2, 3, 2, 0, 0, 0),
       {{"EncryptionAlg", "2"},
        {"adhocChannel", "5180"},
        {"TransmitRate11g", "9"},
        {"scanType", "2"},
        {"sleepMode", "2"}},
       block(36, 2, 1, 0, JP, 0x1, 2, 2, 3, 2, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case goes through the writer with SecurityUse 0.
    _ADVANCED_SEC_BLOCK sec = {c.in, 0};
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverAdvanced(sec));
    for (auto [name, text] : c.values) EXPECT_EQ(text, ReadDriverString(name)) << name;
    _ADVANCED_BLOCK back;
    // The 0xEE fill makes any field the reader leaves alone visible; dwWepAuthenMode must stay
    // unset.
    memset(&back, 0xEE, sizeof(back));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&back));
    // "Israel, no channel" reads back the channel of 2437 MHz.
    EXPECT_EQ(c.back.dwAdHocChannel, back.dwAdHocChannel);
    EXPECT_EQ(c.back.dwAdHocBand, back.dwAdHocBand);
    EXPECT_EQ(c.back.dwPowerSave, back.dwPowerSave);
    EXPECT_EQ(c.back.dwTxPower, back.dwTxPower);
    EXPECT_EQ(c.back.dwCountryCode, back.dwCountryCode);
    EXPECT_EQ(c.back.dwMacType, back.dwMacType);
    EXPECT_EQ(c.back.dwEncryptionType, back.dwEncryptionType);
    EXPECT_EQ(c.back.dwScanType, back.dwScanType);
    // The 11a and 11b rates are not compared, since the second case's reads depend on rates left
    // by the first case.
    EXPECT_EQ(c.back.dwTxRate11g, back.dwTxRate11g);
    EXPECT_EQ(c.back.dwRateCtrl, back.dwRateCtrl);
    EXPECT_EQ(c.back.dwPreamble, back.dwPreamble);
    EXPECT_EQ(2u, back.dwAuthenticationType);
    EXPECT_EQ(0xEEEEEEEEu, back.dwWepAuthenMode);
  }
  // Only the mirror whose parameter subkey exists is written.
  EXPECT_EQ("0", Mirror("tpc"));  // the last case's TxPower
  // The scanType parameter subkey was never created, so its mirror stays absent.
  EXPECT_EQ("<missing>", Mirror("scanType"));

  // A country the driver refuses is not recorded; the driver's own country wins on read.
  driver.Fail(0xFF00001F, NDIS_STATUS_FAILURE, OidDir::Query);
  _ADVANCED_SEC_BLOCK sec = {block(1, 0, 0, 0, ('D' << 8) | 'E', 0, 0, 0, 0, 0, 0, 1, 0), 0};
  adapter.WriteDriverAdvanced(sec);
  EXPECT_EQ("JP", ReadDriverString("ccode"));
  // Now the driver answers with its own country, which the reader takes over ccode.
  driver.Reply(0x0D010327, OidReply::Dword(('F' << 8) | 'R'));
  _ADVANCED_BLOCK back;
  adapter.ReadDriverAdvanced(&back);
  EXPECT_EQ((DWORD)(('F' << 8) | 'R'), back.dwCountryCode);
}

// Every value is missing from the key, so each reader default shows. The country falls back to
// 0x5553 because the driver query also fails.
TEST_F(AtherosRegistryTest, ReaderDefaultsWhenValuesAreMissing) {
  _ADVANCED_BLOCK a;
  memset(&a, 0xEE, sizeof(a));
  driver.Fail(0x0D010327, NDIS_STATUS_FAILURE, OidDir::Query);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&a));
  EXPECT_EQ(0u, a.dwPowerSave);
  EXPECT_EQ(0u, a.dwEncryptionType);
  EXPECT_EQ(0x5553u, a.dwCountryCode);
  EXPECT_EQ(1u, a.dwRateCtrl);
  EXPECT_EQ(7u, a.dwTxRate11a);
  EXPECT_EQ(3u, a.dwTxRate11b);
  EXPECT_EQ(12u, a.dwTxRate11g);
  EXPECT_EQ(0u, a.dwTxPower);
  EXPECT_EQ(0u, a.dwPreamble);
  // Against a path that does not exist, the reader reports WLAN_FAILED and the profile writer
  // reports WLAN_KEY_NOT_OPENED.
  adapter.SetDriverKeyPath("System\\Nowhere");
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.ReadDriverAdvanced(&a));
  _PROFILE_HEAD head = {};
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, adapter.WriteDriverProfile(head));
}

TEST_F(AtherosRegistryTest, ProfileAndWepValues) {
  _PROFILE_HEAD head = {};
  strcpy(head.szProfileName, "Home");
  strcpy(head.szESSID, "Harbour Cafe");
  head.wNetworkType = 1;
  head.dwRTSThreshold = 2347;
  head.dwFragThreshold = 2346;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverProfile(head));
  // Every security value the profile writer resets reads back "0", and ssid2 reads back as empty.
  const std::pair<const char*, const char*> profile[] = {
      {"Profile", "Home"},      {"ssid", "Harbour Cafe"},  {"ssid2", ""},     {"bssType", "1"},
      {"RTSThreshold", "2347"}, {"FragThreshold", "2346"}, {"authType", "0"}, {"privacyInvoked", "0"},
  };
  for (auto [name, text] : profile) EXPECT_EQ(text, ReadDriverString(name)) << name;

  _WEP_BLOCK wep = {};
  // In mode 0 the keys are plain text: 5 characters give keyLength0 "5" and 13 give keyLength1
  // "13".
  strcpy(wep.szWepKey[0], "abcde");
  strcpy(wep.szWepKey[1], "0123456789abc");
  wep.wWepUse = 1;
  wep.wWepIndex = 2;
  wep.wWepkeyMode = 0;
  wep.wKeyLevel[0] = 0;
  wep.wKeyLevel[1] = 3;  // outside the table: the key's own length, not a stale text
  wep.wKeyLevel[2] = 2;
  wep.wKeyLevel[3] = 1;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
  const std::pair<const char*, const char*> wepValues[] = {
      {"defaultKey", "1"},  {"privacyInvoked", "1"}, {"keyLength0", "5"},    {"keyLength1", "13"},
      {"keyLength2", "16"}, {"keyLength3", "13"},    {"EncryptionAlg", "1"}, {"wpaEnabled", "0"},
  };
  for (auto [name, text] : wepValues) EXPECT_EQ(text, ReadDriverString(name)) << name;
  EXPECT_EQ("abcde", Decode("key0"));
  EXPECT_EQ("0123456789abc", Decode("key1"));
  // "6162" is the hex of "ab", so this checks that the stored text is protected rather than plain
  // hex.
  EXPECT_EQ(std::string::npos, ReadDriverString("key0").find("6162"));  // never the plain hex
}

// A WEP index of 0 is written as WepIndex - 1 in signed decimal.
TEST_F(AtherosRegistryTest, DefaultKeyIsSignedDecimal) {
  _WEP_BLOCK wep = {};
  wep.wWepkeyMode = 0;
  // Index 0 has to come out as "-1", not as a large unsigned number.
  for (WORD index : {0, 1, 4}) {
    wep.wWepIndex = index;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
    EXPECT_EQ(std::to_string((int)index - 1), ReadDriverString("defaultKey")) << index;
  }
}

// A secret that cannot be protected never leaves the previous one behind.
TEST_F(AtherosRegistryTest, AnUnprotectableSecretRemovesTheOldOne) {
  _WEP_BLOCK wep = {};
  strcpy(wep.szWepKey[0], "0102030405");
  strcpy(wep.szWepKey[1], "1112131415");
  wep.wWepIndex = 1;
  // In mode 1 the texts are already hex, so "0102030405" decodes to the bytes 01 to 05.
  wep.wWepkeyMode = 1;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
  ASSERT_EQ("\x01\x02\x03\x04\x05", Decode("key0"));
  // The second write fails to protect key0 and must delete the stored key0 rather than keep the
  // earlier one.
  strcpy(wep.szWepKey[0], "01020304GZ");  // not hex
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
  EXPECT_EQ("<missing>", ReadDriverString("key0"));
  EXPECT_EQ("\x11\x12\x13\x14\x15", Decode("key1")) << "the other keys are still written";

  // 64 hex digits are taken as 32 raw bytes. The 64-character text ending in Z below is not hex,
  // so both Passphrase and PassphraseLength are removed.
  std::string hex64(64, 'A');
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase(hex64.c_str()));
  ASSERT_EQ("32", ReadDriverString("PassphraseLength"));
  std::string notHex64 = std::string(63, 'A') + "Z";
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase(notHex64.c_str()));
  EXPECT_EQ("<missing>", ReadDriverString("Passphrase"));
  EXPECT_EQ("<missing>", ReadDriverString("PassphraseLength"));
}

TEST_F(AtherosRegistryTest, PassphraseAndCardCfgId) {
  // No id exists at first; the first passphrase write creates a 36-character CardCfgId.
  EXPECT_EQ("<missing>", ReadDriverString("CardCfgId"));
  std::string hex64(64, 'A');
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase(hex64.c_str()));
  std::string id = ReadDriverString("CardCfgId");
  EXPECT_EQ(36u, id.size());  // made on first need
  EXPECT_EQ("32", ReadDriverString("PassphraseLength"));
  // 64 hex digits 'A' decode to 32 bytes of 0xAA.
  EXPECT_EQ(std::string(32, '\xAA'), Decode("Passphrase"));
  const std::pair<const char*, const char*> wpa[] = {
      {"authType", "5"}, {"EncryptionAlg", "3"}, {"defaultKey", "4"}, {"privacyInvoked", "1"}, {"wpaEnabled", "1"}};
  for (auto [name, text] : wpa) EXPECT_EQ(text, ReadDriverString(name)) << name;

  // A 63-character text is stored as text, with its own length.
  std::string text63(63, 'p');
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase(text63.c_str()));
  EXPECT_EQ("63", ReadDriverString("PassphraseLength"));
  EXPECT_EQ(text63, Decode("Passphrase"));
  EXPECT_EQ(id, ReadDriverString("CardCfgId"));  // reused

  // A null passphrase still succeeds and turns WPA off.
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase(nullptr));
  EXPECT_EQ("0", ReadDriverString("wpaEnabled"));
}

TEST_F(AtherosRegistryTest, NoSecretIsWrittenWithoutAKeptId) {
  // A new id that cannot be stored would key secrets nothing decodes later.
  {
    // While in scope, writing CardCfgId fails with access denied, so no id can be kept.
    CScopedFault refuse("RegSetValueExA", "CardCfgId", 0, ERROR_ACCESS_DENIED);
    char id[37] = "unchanged";
    EXPECT_FALSE(adapter.GetCardCfgId(id));
    EXPECT_STREQ("unchanged", id);
    // The writer reports WLAN_OK but stores neither the passphrase nor its length.
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverPassphrase("orchard passphrase"));
    EXPECT_EQ("<missing>", ReadDriverString("Passphrase"));
    EXPECT_EQ("<missing>", ReadDriverString("PassphraseLength"));
  }
  adapter.SetDriverKeyPath("System\\Nowhere");
  char out[64] = "x";
  // With no driver key to open, protection fails and out is left as it was.
  EXPECT_FALSE(adapter.ProtectKeyText("0102", out, sizeof(out)));
  EXPECT_STREQ("x", out);
}

TEST_F(AtherosRegistryTest, LeapCredentialsRoundTripAndSecurityTable) {
  _LEAP_BLOCK leap = {};
  leap.dwEnabled = 1;
  strcpy(leap.szUserName, "mira");
  strcpy(leap.szPassword, "s3cret-pass");
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverLeapCredentials(leap));
  // Both lengths are stored in plain decimal, while the password text itself is protected.
  EXPECT_EQ("4", ReadDriverString("leapUserNameLength"));
  EXPECT_EQ("11", ReadDriverString("leapUserPasswdLength"));
  EXPECT_EQ(std::string::npos, ReadDriverString("leapUserPasswd").find("s3cret"));
  _LEAP_BLOCK back;
  // The 0x55 fill checks that the reader terminates both strings itself.
  memset(&back, 0x55, sizeof(back));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverLeapCredentials(&back));
  EXPECT_EQ(1u, back.dwEnabled);
  EXPECT_STREQ("mira", back.szUserName);
  EXPECT_STREQ("s3cret-pass", back.szPassword);

  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  struct Row {
    DWORD use;
    const char *privacy, *auth, *alg, *wpa;
  };
  // Each row lists the expected privacyInvoked, authType, EncryptionAlg and wpaEnabled for one
  // SecurityUse.
  for (Row r : {Row{0, "0", "0", "0", "0"}, Row{1, "1", "0", "1", "0"}, Row{7, "1", "5", "3", "1"}}) {
    p.Adv.dwSecurityUse = r.use;
    strcpy(p.Sec.szWpaPassphrase, "orchard passphrase");
    p.Wep.wWepIndex = 1;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverSecurity(&p));
    EXPECT_EQ(r.privacy, ReadDriverString("privacyInvoked")) << r.use;
    EXPECT_EQ(r.auth, ReadDriverString("authType")) << r.use;
    EXPECT_EQ(r.alg, ReadDriverString("EncryptionAlg")) << r.use;
    EXPECT_EQ(r.wpa, ReadDriverString("wpaEnabled")) << r.use;
  }
  // The last row, use 7, leaves defaultKey at "4" even though wWepIndex is 1.
  EXPECT_EQ("4", ReadDriverString("defaultKey"));
  // For use 7, WriteSecurity stores the profile's WPA passphrase protected.
  EXPECT_EQ("orchard passphrase", Decode("Passphrase"));
}

TEST_F(AtherosRegistryTest, SmallValues) {
  EXPECT_EQ((DWORD)WLAN_OK, adapter.SetAbolt("171"));
  char buffer[8];
  DWORD length = sizeof(buffer);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetAbolt(buffer, &length));
  EXPECT_STREQ("171", buffer);
  // Antenna value 5 is stored as "2".
  for (auto [value, text] : {std::pair<DWORD, const char*>{0, "0"}, {1, "1"}, {5, "2"}}) {
    ASSERT_EQ((DWORD)WLAN_OK, adapter.SetAntennaSwitch(value));
    EXPECT_EQ(text, ReadDriverString("antennaSwitch"));
  }
  DWORD dynamic = 0;
  // The DynamicConfig value does not exist yet, so the read reports WLAN_NO_VALUE.
  EXPECT_EQ((DWORD)WLAN_NO_VALUE, adapter.GetDynamicConfig(&dynamic));
  WriteDriverString("DynamicConfig", "42");
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetDynamicConfig(&dynamic));
  EXPECT_EQ(42u, dynamic);
  length = sizeof(buffer);
  // With no default SSID stored, the read reports WLAN_VALUE_NOT_FOUND.
  EXPECT_EQ((DWORD)WLAN_VALUE_NOT_FOUND, adapter.GetDefaultSsid(buffer, &length));
  // The set on the radio OID is scripted to succeed, and SetRadioState then records radioEnable
  // "0" in the key.
  driver.Reply(0xFF300000, OidReply::Dword(0), OidDir::Set);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SetRadioState(0));
  EXPECT_EQ("0", ReadDriverString("radioEnable"));
}

}  // namespace
