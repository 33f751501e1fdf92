// The Ralink class against the scripted OID driver and a private machine registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/RalinkAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidDir;
using sim::OidReply;

namespace {

// Query OID of the four-DWORD link record that ReplyLink scripts; its set pair would be this plus
// 0x00800000. The query-list test expects one fetch of it to serve several entries.
const DWORD kOidLink = 0x0D710102;
const DWORD kOidRssi = 0x0D010206;

// Each test gets its own scoped machine registry and adapter rig. Members initialize in
// declaration order, so driver binds to the rig's scripted driver only after adapter exists;
// moving driver above adapter would bind a reference into an unconstructed object.
class RalinkTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CVendorRig<CRalinkAdapter> adapter;
  sim::CScriptedOidDriver& driver = adapter.Driver();

  // Word order as these tests read it: rate in 500 kbps units (108 reads back as "54"), quality
  // capped at 100, then two words, the last of which is what query entry 0xFF000010 returns (6
  // from ReplyLink(108, 80, 5, 6)).
  void ReplyLink(DWORD rate, DWORD quality, DWORD w2 = 0, DWORD w3 = 0) {
    DWORD link[4] = {rate, quality, w2, w3};
    driver.Reply(kOidLink, OidReply::Bytes(Bytes(link, sizeof(link))));
  }
};

// Pins the integer percent at these points: 99 at -51, 76 at -60, 24 at -80, 13 at -85, and 0 from
// -90 down.
TEST_F(RalinkTest, RssiToPercent) {
  const std::pair<LONG, DWORD> cases[] = {{-51, 99}, {-80, 24}, {-85, 13}, {-90, 0}, {-95, 0}, {-60, 76}};
  for (auto [dbm, percent] : cases) EXPECT_EQ(percent, CRalinkAdapter::RssiToPercent(dbm)) << dbm;
}

TEST_F(RalinkTest, ReportsAndTheirFailures) {
  ReplyLink(108, 130);
  struct Strength {
    LONG dbm;
    WORD percent;
  };
  // -51 reads 99 through RssiToPercent, while -50 and -20 both give 100, so strength is capped for
  // -50 dBm and stronger. Quality comes from the link record scripted above, 130 capped to 100.
  for (Strength s : {Strength{-50, 100}, Strength{-20, 100}, Strength{-51, 99}, Strength{-85, 13}}) {
    driver.Reply(kOidRssi, OidReply::Dword((DWORD)s.dbm));
    WORD q = 0, st = 0;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &st));
    EXPECT_EQ(100, q);  // 130 capped
    EXPECT_EQ(s.percent, st) << s.dbm;
  }
  char text[16];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCurrentRateText(text, sizeof(text)));
  EXPECT_STREQ("54", text);

  struct Rate {
    DWORD index;
    const char* text;
  };
  // Rate index answered on 0x0D71011B: 0, 1, 2 and 11 map to 1, 2, 6 and 54, and index 12 reads
  // back as "1".
  for (Rate r : {Rate{0, "1"}, Rate{1, "2"}, Rate{2, "6"}, Rate{11, "54"}, Rate{12, "1"}}) {
    driver.Reply(0x0D71011B, OidReply::Dword(r.index));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeedText(text, sizeof(text)));
    EXPECT_STREQ(r.text, text) << r.index;
  }

  // No answer: outputs cleared and the failure reported.
  driver.Fail(kOidLink, NDIS_STATUS_FAILURE, OidDir::Query);
  // With both query OIDs failing, "stale" is preloaded so an empty string proves the outputs are
  // cleared, not merely left alone.
  driver.Fail(0x0D71011B, NDIS_STATUS_FAILURE, OidDir::Query);
  strcpy(text, "stale");
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetCurrentRateText(text, sizeof(text)));
  EXPECT_STREQ("", text);
  strcpy(text, "stale");
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetLinkSpeedText(text, sizeof(text)));
  EXPECT_STREQ("", text);
  // Both are preset to 7 so the zeros prove the failure path clears them.
  WORD q = 7, st = 7;
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetSignalQuality(&q, &st));
  EXPECT_EQ(0, q);
  EXPECT_EQ(0, st);

  const std::pair<DWORD, const char*> regions[] = {{0, "America (FCC)"}, {7, "Israel"}, {8, "UNKNOWN"}};
  for (auto [code, name] : regions) {
    driver.Reply(0x0D710107, OidReply::Dword(code));
    char region[32];
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCountryName(region, sizeof(region)));
    EXPECT_STREQ(name, region);
  }
  // Size 4 holds "UNK" plus its terminator in slot[0..3]; slot[4] staying 'x' proves nothing is
  // written past the given size.
  char slot[8];
  memset(slot, 'x', sizeof(slot));
  adapter.GetCountryName(slot, 4);
  EXPECT_STREQ("UNK", slot);
  EXPECT_EQ('x', slot[4]);
}

// The log pins the request order: the first set is 0x0D010108 with four zero bytes, ad hoc (type
// 0) adds a channel set on 0x0D010211, and the last is 0x0D010102, a 36-byte record of the SSID
// length (7) and then the SSID from offset 4.
TEST_F(RalinkTest, ConnectRequests) {
  _PROFILE_HEAD head = {};
  strcpy(head.szESSID, "Lantern");
  head.wNetworkType = 0;
  head.wChannel = 6;
  head.dwFragThreshold = 2346;
  head.dwRTSThreshold = 2347;
  driver.SetEcho(true);  // the channel configuration reads back
  ASSERT_EQ((DWORD)WLAN_OK, adapter.Connect(head));
  auto log = driver.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(0x0D010108u, log[0].oid);
  EXPECT_EQ(std::vector<BYTE>({0, 0, 0, 0}), log[0].bytes);
  EXPECT_GT(driver.Count(0x0D010211), 0u);  // ad hoc: the channel is set
  EXPECT_EQ(0x0D010102u, log.back().oid);
  ASSERT_EQ(36u, log.back().length);
  EXPECT_EQ(7, log.back().bytes[0]);
  EXPECT_EQ(0, memcmp(log.back().bytes.data() + 4, "Lantern", 7));

  driver.ClearLog();
  head.wNetworkType = 1;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.Connect(head));
  EXPECT_EQ(0u, driver.Count(0x0D010211));  // infrastructure: no channel

  // 34 characters exceed the SSID field, so Connect refuses with WLAN_SSID_NOT_SET before any
  // request.
  driver.ClearLog();
  strcpy(head.szESSID, "0123456789012345678901234567890123");
  EXPECT_EQ((DWORD)WLAN_SSID_NOT_SET, adapter.Connect(head));
  EXPECT_TRUE(driver.Log().empty());  // refused before anything is sent

  // The failing request picks the code: the first set gives WLAN_SET_FAILED, the SSID set
  // WLAN_SSID_NOT_SET. Forget drops the first failure so the run reaches the SSID set.
  strcpy(head.szESSID, "Lantern");
  driver.Fail(0x0D010108, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_SET_FAILED, adapter.Connect(head));
  driver.Forget(0x0D010108);
  driver.Fail(0x0D010102, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_SSID_NOT_SET, adapter.Connect(head));
}

TEST_F(RalinkTest, DriverKeyValues) {
  CreateDriverKey();
  _PROFILE_HEAD head = {};
  strcpy(head.szProfileName, "Office");
  strcpy(head.szESSID, "Meridian");
  head.wNetworkType = 1;
  head.dwRTSThreshold = 500;
  head.dwFragThreshold = 600;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverProfile(head));
  const std::pair<const char*, const char*> profile[] = {
      {"Profile", "Office"}, {"SSID", "Meridian"}, {"NetworkType", "1"}, {"RtsThresh", "500"}, {"FragThresh", "600"}};
  for (auto [name, text] : profile) EXPECT_EQ(text, ReadDriverString(name)) << name;

  // Channel 3 is written as 2407 + 5*3 = 2422 MHz. NetBand keeps all of 0xF00F (61455); the
  // masking dialect would write 0xF00F & 0x201F = 8207. This adapter writes neither
  // defaultIbssChannel nor ccode.
  _ADVANCED_SEC_BLOCK adv = {};
  adv.Block.dwAdHocChannel = 3;
  adv.Block.dwCountryCode = ('J' << 8) | 'P';
  adv.Block.dwMacType = 0xF00F;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverAdvanced(adv));
  EXPECT_EQ("2422", ReadDriverString("adhocChannel"));
  EXPECT_EQ("61455", ReadDriverString("NetBand"));  // the whole band word
  EXPECT_EQ("<missing>", ReadDriverString("defaultIbssChannel"));
  EXPECT_EQ("<missing>", ReadDriverString("ccode"));

  // The helper reads the path at each call, so repointing it makes the next write fail to open.
  adapter.SetDriverKeyPath("System\\Nowhere");
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, adapter.WriteDriverProfile(head));
}

TEST_F(RalinkTest, LeapRecordFromTheDriverKey) {
  CreateDriverKey();
  // The driver key's LEAP values as the shared writer leaves them.
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  p.Adv.dwSecurityUse = 5;
  p.Sec.dwAuthFun = AUTHFUN_USERPASS;
  strcpy(p.Sec.Cred.UserPass.szUserName, "mira");
  strcpy(p.Sec.Cred.UserPass.szPassword, "s3cret-pass");
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverSecurity(&p));
  EXPECT_EQ("1", ReadDriverString("leapEnabled"));

  // 0x0DF1011C is the set pair of 0x0D71011C. The 524-byte record holds the user name at offset 4
  // with its length 4 at 260, and the password at 264 with its length 11 at 520.
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ApplyLeapCredentials());
  auto sets = driver.LogFor(0x0DF1011C);
  ASSERT_EQ(1u, sets.size());
  const std::vector<BYTE>& b = sets[0].bytes;
  ASSERT_EQ(524u, b.size());
  EXPECT_EQ(1, b[0]);
  EXPECT_EQ(0x44, b[3]);
  EXPECT_STREQ("mira", (const char*)b.data() + 4);
  EXPECT_EQ(4, b[260]);
  EXPECT_STREQ("s3cret-pass", (const char*)b.data() + 264);
  EXPECT_EQ(11, b[520]);

  // A stored password that is no protected text sends an empty password, never garbage.
  WriteDriverString("leapUserPasswd", "not-hex-at-all");
  driver.ClearLog();
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ApplyLeapCredentials());
  EXPECT_EQ(0, driver.LogFor(0x0DF1011C)[0].bytes[264]);

  driver.Fail(0x0DF1011C, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.ApplyLeapCredentials());
}

// Five pseudo OIDs: 0xFF00000A reads link quality, 0xFF00000D the rate halved, 0xFF000010 the last
// link word, 0xFF000008 goes out as 0x0D710108, and 0xFF000006 is left unflagged.
TEST_F(RalinkTest, OidListsAndLabels) {
  ReplyLink(108, 80, 5, 6);
  driver.Reply(0x0D710108, OidReply::Dword(1));
  _OID_LIST_ENTRY q[5] = {};
  const DWORD oids[5] = {0xFF00000A, 0xFF00000D, 0xFF000010, 0xFF000008, 0xFF000006};
  for (int i = 0; i < 5; ++i) {
    q[i].dwOid = oids[i];
    q[i].dwLength = 4;
    q[i].pNext = i < 4 ? &q[i + 1] : nullptr;
  }
  ASSERT_EQ((DWORD)WLAN_OK, adapter.QueryOidList(q));
  EXPECT_EQ(80u, q[0].dwData);
  EXPECT_EQ(54u, q[1].dwData);  // rate halved
  EXPECT_EQ(6u, q[2].dwData);
  EXPECT_EQ(1u, q[3].dwData);   // sent as the radio query
  EXPECT_EQ(0u, q[4].dwFlags);  // skipped
  EXPECT_EQ(1u, driver.Count(kOidLink));

  // The set pseudo OID 0xFF00000C goes out first as the channel set 0x0D010211.
  _OID_LIST_ENTRY s[1] = {};
  s[0].dwOid = 0xFF00000C;
  s[0].dwLength = 4;
  driver.ClearLog();
  adapter.SetOidList(s);
  EXPECT_EQ(0x0D010211u, driver.Log()[0].oid);

  // Entry 1 is the 26-digit label; the last of the three entries holds -1.
  _LABEL_ENTRY* list = nullptr;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetKeyLengthHexList(&list));
  EXPECT_STREQ("128 bits( 26 digits )", list[1].szLabel);
  EXPECT_EQ(-1, list[2].nValue);
}

}  // namespace
