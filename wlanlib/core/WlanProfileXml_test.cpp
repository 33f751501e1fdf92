// The WLANProfile document built from profile records: exact documents for the common
// kinds, escaping of every text from the record, and fields read within their sizes.
#include "wlanlib/core/WlanProfileXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/text.h"
#include "platform/wlan/wlan_profile.h"

namespace {

const std::string kHead =
    "<?xml version=\"1.0\"?>\n<WLANProfile xmlns=\"http://www.microsoft.com/networking/WLAN/profile/v1\">\n";

_TAG_PROPERTY Record(const char* essid, WORD networkType, DWORD securityUse) {
  _TAG_PROPERTY r;
  memset(&r, 0, sizeof(r));
  strcpy(r.Head.szESSID, essid);
  r.Head.wNetworkType = networkType;
  r.Adv.dwSecurityUse = securityUse;
  return r;
}

std::string Xml(const _TAG_PROPERTY& r) { return WideToAnsi(BuildWlanProfileXml(r)); }

TEST(WlanProfileXml, Wpa2PskInfrastructureWithEscapedNames) {
  _TAG_PROPERTY r = Record("Tom & Jerry's", 1, SECURITY_USE_WPA2_PSK);
  strcpy(r.Sec.szWpaPassphrase, "fish & \"chips\"");
  EXPECT_EQ(kHead +
                "<name>Tom &amp; Jerry&apos;s</name><SSIDConfig><SSID><name>Tom &amp; Jerry&apos;s</name></SSID>"
                "<nonBroadcast>true</nonBroadcast></SSIDConfig><connectionType>ESS</connectionType>"
                "<connectionMode>manual</connectionMode><autoSwitch>false</autoSwitch><MSM><security>"
                "<authEncryption><authentication>WPA2PSK</authentication><encryption>AES</encryption>"
                "<useOneX>false</useOneX></authEncryption><sharedKey><keyType>passPhrase</keyType>"
                "<protected>false</protected><keyMaterial>fish &amp; &quot;chips&quot;</keyMaterial></sharedKey>"
                "</security></MSM></WLANProfile>",
            Xml(r));
}

TEST(WlanProfileXml, OpenAdHoc) {
  _TAG_PROPERTY r = Record("Party", 0, SECURITY_USE_NONE);
  strcpy(r.Sec.szWpaPassphrase, "unused secret");
  strcpy(r.Wep.szWepKey[0], "abcde");
  r.Wep.wWepIndex = 1;
  EXPECT_EQ(kHead +
                "<name>Party</name><SSIDConfig><SSID><name>Party</name></SSID>"
                "<nonBroadcast>false</nonBroadcast></SSIDConfig><connectionType>IBSS</connectionType>"
                "<connectionMode>manual</connectionMode><autoSwitch>false</autoSwitch><MSM><security>"
                "<authEncryption><authentication>open</authentication><encryption>none</encryption>"
                "<useOneX>false</useOneX></authEncryption><sharedKey><keyType>passPhrase</keyType>"
                "<protected>false</protected><keyMaterial></keyMaterial></sharedKey>"
                "</security></MSM></WLANProfile>",
            Xml(r));
}

TEST(WlanProfileXml, SharedWepSecondKey) {
  _TAG_PROPERTY r = Record("OldRouter", 1, SECURITY_USE_WEP);
  r.Adv.Block.dwWepAuthenMode = 1;
  strcpy(r.Wep.szWepKey[0], "11111");
  strcpy(r.Wep.szWepKey[1], "a&b<c");
  r.Wep.wWepIndex = 2;
  EXPECT_EQ(kHead +
                "<name>OldRouter</name><SSIDConfig><SSID><name>OldRouter</name></SSID>"
                "<nonBroadcast>true</nonBroadcast></SSIDConfig><connectionType>ESS</connectionType>"
                "<connectionMode>manual</connectionMode><autoSwitch>false</autoSwitch><MSM><security>"
                "<authEncryption><authentication>shared</authentication><encryption>WEP</encryption>"
                "<useOneX>false</useOneX></authEncryption><sharedKey><keyType>networkKey</keyType>"
                "<protected>false</protected><keyMaterial>a&amp;b&lt;c</keyMaterial></sharedKey>"
                "<keyIndex>1</keyIndex></security></MSM></WLANProfile>",
            Xml(r));
}

TEST(WlanProfileXml, SecurityKindsChooseAuthenticationAndKey) {
  struct Case {
    DWORD securityUse, authenticationType, wepAuthenMode;
    WORD wepIndex;
    const char* fragment;
  } cases[] = {
      // "WPA-PSK or WPA2-PSK": the authentication type decides.
      {SECURITY_USE_WPA_PSK, 7, 0, 0,
       "<authentication>WPA2PSK</authentication><encryption>AES</encryption><useOneX>false</useOneX>"
       "</authEncryption><sharedKey><keyType>passPhrase</keyType><protected>false</protected>"
       "<keyMaterial>passphrase1</keyMaterial></sharedKey></security>"},
      {SECURITY_USE_WPA_PSK, 4, 0, 0,
       "<authentication>WPAPSK</authentication><encryption>TKIP</encryption><useOneX>false</useOneX>"
       "</authEncryption><sharedKey><keyType>passPhrase</keyType><protected>false</protected>"
       "<keyMaterial>passphrase1</keyMaterial></sharedKey></security>"},
      {SECURITY_USE_WEP, 0, 0, 4,
       "<authentication>open</authentication><encryption>WEP</encryption><useOneX>false</useOneX>"
       "</authEncryption><sharedKey><keyType>networkKey</keyType><protected>false</protected>"
       "<keyMaterial>key-4</keyMaterial></sharedKey><keyIndex>3</keyIndex></security>"},
      // An index outside 1 to 4 selects no key but is still written.
      {SECURITY_USE_WEP, 0, 1, 0,
       "<authentication>shared</authentication><encryption>WEP</encryption><useOneX>false</useOneX>"
       "</authEncryption><sharedKey><keyType>networkKey</keyType><protected>false</protected>"
       "<keyMaterial></keyMaterial></sharedKey><keyIndex>-1</keyIndex></security>"},
      {SECURITY_USE_WEP, 0, 0, 5, "<keyMaterial></keyMaterial></sharedKey><keyIndex>4</keyIndex></security>"},
      // A kind the document has no name for connects without security.
      {5, 0, 1, 1,
       "<authentication>shared</authentication><encryption>none</encryption><useOneX>false</useOneX>"
       "</authEncryption><sharedKey><keyType>passPhrase</keyType><protected>false</protected>"
       "<keyMaterial></keyMaterial></sharedKey></security>"},
  };
  for (const Case& c : cases) {
    _TAG_PROPERTY r = Record("Net", 1, c.securityUse);
    r.Adv.Block.dwAuthenticationType = c.authenticationType;
    r.Adv.Block.dwWepAuthenMode = c.wepAuthenMode;
    r.Wep.wWepIndex = c.wepIndex;
    strcpy(r.Sec.szWpaPassphrase, "passphrase1");
    for (int i = 0; i < 4; ++i) snprintf(r.Wep.szWepKey[i], sizeof(r.Wep.szWepKey[i]), "key-%d", i + 1);
    EXPECT_NE(std::string::npos, Xml(r).find(c.fragment))
        << "security " << c.securityUse << " index " << c.wepIndex << "\n"
        << Xml(r);
  }
}

TEST(WlanProfileXml, SpecialCharactersStayTextAndTheDocumentParses) {
  _TAG_PROPERTY r = Record("<name>x</name>", 1, SECURITY_USE_WPA2_PSK);
  strcpy(r.Sec.szWpaPassphrase, "ab<&cd'\">ef");
  sim::WlanProfileSettings settings;
  ASSERT_EQ(DWORD(WLAN_REASON_CODE_SUCCESS), sim::ParseWlanProfileXml(AnsiToUtf8(Xml(r)), &settings));
  EXPECT_EQ("<name>x</name>", settings.name);
  EXPECT_EQ("<name>x</name>", settings.ssid);
  EXPECT_EQ("ab<&cd'\">ef", settings.keyMaterial);
  EXPECT_EQ(DOT11_AUTH_ALGO_RSNA_PSK, settings.auth);
  EXPECT_EQ(DOT11_CIPHER_ALGO_CCMP, settings.cipher);

  _TAG_PROPERTY wep = Record("w", 1, SECURITY_USE_WEP);
  strcpy(wep.Wep.szWepKey[0], "<&>'\"");
  wep.Wep.wWepIndex = 1;
  ASSERT_EQ(DWORD(WLAN_REASON_CODE_SUCCESS), sim::ParseWlanProfileXml(AnsiToUtf8(Xml(wep)), &settings));
  EXPECT_EQ("<&>'\"", settings.keyMaterial);
  EXPECT_EQ(0, settings.keyIndex);
}

TEST(WlanProfileXml, UnterminatedFieldsAreReadWithinTheirSizes) {
  _TAG_PROPERTY r = Record("", 1, SECURITY_USE_WPA2_PSK);
  memset(r.Head.szESSID, '&', sizeof(r.Head.szESSID));
  r.Head.wChannel = 0x5151;  // "QQ" right behind the name
  memset(r.Sec.szWpaPassphrase, 'p', sizeof(r.Sec.szWpaPassphrase));
  r.Sec.dwAuthFun = 0x5A5A5A5A;  // "ZZZZ" right behind the passphrase
  std::string essid;
  for (int i = 0; i < 40; ++i) essid += "&amp;";
  std::string xml = Xml(r);
  EXPECT_NE(std::string::npos, xml.find("<name>" + essid + "</name><SSIDConfig><SSID><name>" + essid + "</name>"));
  EXPECT_NE(std::string::npos, xml.find("<keyMaterial>" + std::string(72, 'p') + "</keyMaterial>"));
  EXPECT_EQ(std::string::npos, xml.find_first_of("QZ"));

  // The longest record still fits the backend's buffer, terminated.
  memset(r.Sec.szWpaPassphrase, '"', sizeof(r.Sec.szWpaPassphrase));
  WCHAR buffer[WLAN_PROFILE_XML_CHARS];
  memset(buffer, 0xFF, sizeof(buffer));
  ASSERT_TRUE(BuildWlanProfileXml(r, buffer));
  EXPECT_EQ(BuildWlanProfileXml(r), WString(buffer));
  EXPECT_EQ(0, buffer[WLAN_PROFILE_XML_CHARS - 1]);
}

// XML cannot carry most control characters, escaped or not: a record holding one in its SSID
// or its key gets no document, so the connect that would use it fails.
TEST(WlanProfileXml, ControlCharactersInTheSsidOrKeyGiveNoDocument) {
  struct Case {
    const char* label;
    const char* essid;
    DWORD securityUse;
    const char* passphrase;
    const char* wepKey;
    bool built;
  } cases[] = {
      {"SSID with 0x01", "Home\x01", SECURITY_USE_NONE, "", "", false},
      {"passphrase with 0x1F", "Home", SECURITY_USE_WPA2_PSK, "secret\x1Fkey", "", false},
      {"WEP key with 0x02", "Home", SECURITY_USE_WEP, "",
       "ab\x02"
       "de",
       false},
      {"tab, line feed and return are text", "Ho\tme", SECURITY_USE_WPA2_PSK, "se\ncr\ret", "", true},
  };
  for (const Case& c : cases) {
    _TAG_PROPERTY r = Record(c.essid, 1, c.securityUse);
    strcpy(r.Sec.szWpaPassphrase, c.passphrase);
    strcpy(r.Wep.szWepKey[0], c.wepKey);
    r.Wep.wWepIndex = 1;
    WCHAR buffer[WLAN_PROFILE_XML_CHARS];
    buffer[0] = u'x';
    EXPECT_EQ(BuildWlanProfileXml(r, buffer), c.built) << c.label;
    if (!c.built) {
      EXPECT_EQ(buffer[0], u'\0') << c.label;
    }
  }
}

TEST(WlanProfileXml, EscapeAppendsAndWidenReplaces) {
  WString out = u"a";
  EscapeXmlText(&out, "<b>&\xE9", 10);
  EXPECT_EQ(u"a&lt;b&gt;&amp;\u00E9", out);
  WidenText(&out, 3, "xyz-not-this");
  EXPECT_EQ(u"xyz", out);
}

}  // namespace
