// WLANProfile documents as the services write them, and the ways a document is refused.
#include "platform/wlan/wlan_profile.h"

#include <gtest/gtest.h>

#include "platform/base/delay_load.h"
#include "platform/base/text.h"
#include "platform/wlan/wlan_testing.h"

using sim::ParseWlanProfileXml;
using sim::WlanProfileSettings;
using namespace wlantest;

namespace {

// The XML library is mapped only once a document is read (a service carrying the WLAN API
// mostly never reads one). Run in a fresh process, as the other tests here read documents.
TEST(WlanProfileDeathTest, XmlLibraryOpensAtTheFirstDocument) {
  // The threadsafe style runs this test in a freshly started copy of the test binary, so the
  // library's mapped state does not depend on any document an earlier test in this process already
  // read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child prints its three observations on one line and exits 0, so EXPECT_EXIT can check them
  // all at once: nothing mapped before, reason 0 for the default document, and the library mapped
  // after the parse.
  auto run = [] {
    bool before = sim::SharedLibraryMapped("libxml2.so");
    WlanProfileSettings s;
    DWORD reason = ParseWlanProfileXml(Doc(DocParts()), &s);
    fprintf(stderr, "before %d reason %u after %d\n", before, (unsigned)reason, sim::SharedLibraryMapped("libxml2.so"));
    exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "before 0 reason 0 after 1");
}

// The settings object is reused across the three documents, so each parse must replace every
// field, not just the ones its document mentions.
TEST(WlanProfile, ReadsTheDocumentsTheServicesWrite) {
  WlanProfileSettings s;

  // Only the name and key are changed, so the auth, cipher, connection type, non-broadcast and
  // manual values checked below are those of the default parts: an infrastructure, non-broadcast,
  // manual WPA2-PSK/AES profile with a passphrase.
  DocParts wpa2;
  // Entities are decoded when read, so "&amp;" gives "&" in the name and the SSID, and
  // "pa&amp;ss&lt;word" gives "pa&ss<word".
  wpa2.name = "Cafe &amp; Bar";
  wpa2.keyMaterial = "pa&amp;ss&lt;word";
  ASSERT_EQ(ParseWlanProfileXml(Doc(wpa2), &s), WLAN_REASON_CODE_SUCCESS);
  EXPECT_EQ(s.name, "Cafe & Bar");
  // With no hex element the SSID is taken from the name.
  EXPECT_EQ(s.ssid, "Cafe & Bar");
  EXPECT_EQ(s.bssType, dot11_BSS_type_infrastructure);
  EXPECT_TRUE(s.nonBroadcast);
  EXPECT_TRUE(s.manual);
  EXPECT_EQ(s.auth, DOT11_AUTH_ALGO_RSNA_PSK);
  EXPECT_EQ(s.cipher, DOT11_CIPHER_ALGO_CCMP);
  EXPECT_TRUE(s.hasKey);
  EXPECT_FALSE(s.keyIsNetworkKey);
  EXPECT_TRUE(s.keyMaterial == "pa&ss<word");

  // hasKey must come back false even though the previous parse set it true, which shows the
  // settings are reset rather than merged.
  DocParts adhoc;
  adhoc.connectionType = "IBSS";
  adhoc.nonBroadcast = "false";
  adhoc.authentication = "open";
  adhoc.encryption = "none";
  adhoc.keyMaterial = "";
  ASSERT_EQ(ParseWlanProfileXml(Doc(adhoc), &s), WLAN_REASON_CODE_SUCCESS);
  EXPECT_EQ(s.bssType, dot11_BSS_type_independent);
  EXPECT_EQ(s.auth, DOT11_AUTH_ALGO_80211_OPEN);
  EXPECT_EQ(s.cipher, DOT11_CIPHER_ALGO_NONE);
  EXPECT_FALSE(s.hasKey);

  // A networkKey of 10 hex digits is kept as text; DecodeWepKeyMaterial turns it into 5 bytes, so
  // "0102030405" gives 01 02 03 04 05.
  DocParts wep;
  wep.authentication = "shared";
  wep.encryption = "WEP";
  wep.keyType = "networkKey";
  wep.keyMaterial = "0102030405";
  wep.keyIndex = "1";
  ASSERT_EQ(ParseWlanProfileXml(Doc(wep), &s), WLAN_REASON_CODE_SUCCESS);
  EXPECT_EQ(s.auth, DOT11_AUTH_ALGO_80211_SHARED_KEY);
  EXPECT_EQ(s.cipher, DOT11_CIPHER_ALGO_WEP);
  EXPECT_TRUE(s.keyIsNetworkKey);
  EXPECT_EQ(s.keyIndex, 1);
  std::string keyBytes;
  ASSERT_TRUE(sim::DecodeWepKeyMaterial(s.keyMaterial, &keyBytes));
  EXPECT_TRUE(keyBytes == std::string("\x01\x02\x03\x04\x05", 5));
}

// An SSID's name is text: the SSID is its bytes in the machine's code page, the bytes an
// ANSI caller and the drivers use for it; a name the code page cannot hold names no SSID.
TEST(WlanProfile, WideDocumentGivesTheNamesCodePageBytes) {
  DocParts p;
  p.name = "Caf\xC3\xA9";  // as UTF-8 in the test source; the API hands over UTF-16
  // The document goes from UTF-8 to the code page to UTF-16, as a wide caller would hand it over.
  // The parser maps the name back to code-page bytes, so "é" becomes the single byte 0xE9 here.
  WString wide = AnsiToWide(Utf8ToAnsi(Doc(p)));
  WlanProfileSettings s;
  ASSERT_EQ(ParseWlanProfileXml(wide.c_str(), &s), WLAN_REASON_CODE_SUCCESS);
  EXPECT_EQ(s.ssid, "Caf\xE9");

  // This character has no byte in the code page. The document is passed here as the UTF-8 string
  // itself.
  p.name = "\xE6\x97\xA5";  // U+65E5
  std::string utf8 = Doc(p);
  EXPECT_EQ(ParseWlanProfileXml(utf8, &s), (DWORD)WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA);
}

TEST(WlanProfile, HexSsidWinsOverName) {
  std::string d = Doc(DocParts());
  // "<SSID><name>" is 12 characters. The replacement puts a hex element before the name inside
  // SSID; its digits 4869 are the bytes 'H' 'i', and they win over the default name.
  d.replace(d.find("<SSID><name>"), 12, "<SSID><hex>4869</hex><name>");
  WlanProfileSettings s;
  ASSERT_EQ(ParseWlanProfileXml(d, &s), WLAN_REASON_CODE_SUCCESS);
  EXPECT_EQ(s.ssid, "Hi");
}

// One refusal: default parts with one edit, and the exact reason code the parse must return.
struct RefusedCase {
  const char* what;
  DocParts parts;
  DWORD reason;
};

// Captureless lambdas convert to this function pointer, so each case states only what it changes
// from the defaults.
DocParts With(void (*edit)(DocParts&)) {
  DocParts p;
  edit(p);
  return p;
}

TEST(WlanProfile, RefusesWhatTheServiceWouldRefuse) {
  const RefusedCase cases[] = {
      {"WEP key slot 0 leaves no key and index -1", With([](DocParts& p) {
         // The empty key gives the key-length reason even though index -1 is also outside 0-3.
         p.authentication = "open", p.encryption = "WEP", p.keyType = "networkKey", p.keyMaterial = "",
         p.keyIndex = "-1";
       }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_KEY_LENGTH},
      {"WEP index outside 0-3", With([](DocParts& p) {
         // "abcde" has an accepted length, so only the index of 4 is wrong.
         p.authentication = "open", p.encryption = "WEP", p.keyType = "networkKey", p.keyMaterial = "abcde",
         p.keyIndex = "4";
       }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_KEY_INDEX},
      {"WEP key of 6 characters", With([](DocParts& p) {
         // Six characters matches neither the 5-character text key nor the 10-digit hex key
         // accepted elsewhere in these tests.
         p.authentication = "open", p.encryption = "WEP", p.keyType = "networkKey", p.keyMaterial = "abcdef";
       }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_KEY_LENGTH},
      {"WEP hex key with a non-hex digit", With([](DocParts& p) {
         // Ten characters is a hex-key length, so only the 'g' is wrong and the character reason
         // comes back.
         p.authentication = "open", p.encryption = "WEP", p.keyType = "networkKey", p.keyMaterial = "01020304g5";
       }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_KEYMATERIAL_CHAR},
      {"WEP key given as a passphrase",
       With([](DocParts& p) { p.authentication = "open", p.encryption = "WEP", p.keyMaterial = "abcde"; }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_WRONG_KEYTYPE},
      {"passphrase of 7 characters", With([](DocParts& p) { p.keyMaterial = "1234567"; }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH},
      {"passphrase of 64 characters", With([](DocParts& p) { p.keyMaterial = std::string(64, 'a'); }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_PSK_LENGTH},
      {"passphrase with a control character", With([](DocParts& p) { p.keyMaterial = "abc&#9;defgh"; }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_PASSPHRASE_CHAR},
      {"hex PSK of 64 digits with a non-hex one",
       With([](DocParts& p) { p.keyType = "networkKey", p.keyMaterial = std::string(63, 'a') + "x"; }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_KEYMATERIAL_CHAR},
      {"TKIP with open authentication", With([](DocParts& p) { p.authentication = "open", p.encryption = "TKIP"; }),
       WLAN_REASON_CODE_MSMSEC_PROFILE_INVALID_AUTH_CIPHER},
      {"unknown authentication", With([](DocParts& p) { p.authentication = "WPA3SAE"; }),
       WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"unknown connection type", With([](DocParts& p) { p.connectionType = "BSS"; }),
       WLAN_REASON_CODE_INVALID_BSS_TYPE},
      {"ad hoc in auto mode",
       With([](DocParts& p) { p.connectionType = "IBSS", p.nonBroadcast = "false", p.connectionMode = "auto"; }),
       WLAN_REASON_CODE_INVALID_ADHOC_CONNECTION_MODE},
      {"ad hoc marked non-broadcast", With([](DocParts& p) { p.connectionType = "IBSS"; }),
       WLAN_REASON_CODE_NON_BROADCAST_SET_FOR_ADHOC},
      {"SSID of 33 bytes", With([](DocParts& p) { p.name = std::string(33, 's'); }),
       WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"empty name", With([](DocParts& p) { p.name = ""; }), WLAN_REASON_CODE_INVALID_PROFILE_NAME},
      {"bad boolean", With([](DocParts& p) { p.nonBroadcast = "yes"; }), WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
  };
  // Each case gets fresh settings so no result depends on what an earlier case left behind.
  for (const RefusedCase& c : cases) {
    WlanProfileSettings s;
    EXPECT_EQ(ParseWlanProfileXml(Doc(c.parts), &s), c.reason) << c.what;
  }
}

TEST(WlanProfile, RefusesMalformedOrForeignDocuments) {
  // The default document parses, so each variant below differs from an accepted document in one
  // way only.
  std::string good = Doc(DocParts());
  std::string wrongNs = good;
  // "profile/v1" is 10 characters; only the version in the namespace changes.
  wrongNs.replace(wrongNs.find("profile/v1"), 10, "profile/v9");
  std::string unknownElement = good;
  // "<MSM>" is 5 characters; an element the schema lacks goes just before it.
  unknownElement.replace(unknownElement.find("<MSM>"), 5, "<colour>blue</colour><MSM>");
  std::string twoNames = good;
  // A second top-level name goes ahead of SSIDConfig, making name appear twice.
  twoNames.replace(twoNames.find("<SSIDConfig>"), 12, "<name>x</name><SSIDConfig>");
  // Everything from MSM on is cut and the root is closed, so the document stays well formed but
  // lacks security. That gets its own reason, not the schema one.
  std::string noSecurity = good.substr(0, good.find("<MSM>")) + "</WLANProfile>";
  // Any DOCTYPE with entities is expected to be refused, even this one, which declares a single
  // short entity.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE WLANProfile [<!ENTITY a \"aaaaaaaaaa\">]>"
      "<WLANProfile xmlns=\"" WLAN_PROFILE_NAMESPACE_V1 "\"><name>&a;</name></WLANProfile>";
  // A DOCTYPE naming an external system identifier is refused with the schema reason as well.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE WLANProfile SYSTEM \"file:///etc/passwd\">"
      "<WLANProfile xmlns=\"" WLAN_PROFILE_NAMESPACE_V1 "\"><name>x</name></WLANProfile>";
  const struct {
    const char* what;
    std::string doc;
    DWORD reason;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"empty", "", WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"not XML", "WPA2PSK HomeNet secret", WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"another namespace", wrongNs, WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"unknown element", unknownElement, WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"element twice", twoNames, WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"no security", noSecurity, WLAN_REASON_CODE_MSM_SECURITY_MISSING},
      {"internal entities", bomb, WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
      {"external DTD", external, WLAN_REASON_CODE_INVALID_PROFILE_SCHEMA},
  };
  for (const auto& c : cases) {
    WlanProfileSettings s;
    EXPECT_EQ(ParseWlanProfileXml(c.doc, &s), c.reason) << c.what;
  }
}

}  // namespace
