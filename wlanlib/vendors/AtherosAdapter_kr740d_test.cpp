// The Atheros class against the scripted OID driver: its private OID requests, the answers
// it decodes, the profile block, the batched OID lists, label lists and domain names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/AtherosAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidDir;
using sim::OidReply;

namespace {

const DWORD kOidStatus = 0xFF100004;
const DWORD kOidConnection = 0x0E01018D;
const DWORD kOidMedia = 0x00010114;

class AtherosTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CVendorRig<CAtherosAdapter> adapter;
  sim::CScriptedOidDriver& driver = adapter.Driver();

  static std::vector<BYTE> Record(size_t size, std::initializer_list<std::pair<size_t, DWORD>> words) {
    std::vector<BYTE> r(size, 0);
    for (auto [at, v] : words) memcpy(r.data() + at, &v, 4);
    return r;
  }
};

TEST_F(AtherosTest, RequestsCarryTheirOidsAndBuffers) {
  struct Case {
    const char* what;
    std::function<void(CAtherosAdapter&)> call;
    DWORD oid;
    bool set;
    DWORD length;
    std::vector<std::pair<size_t, BYTE>> bytes;  // bytes the request must carry
  };
  std::vector<std::pair<size_t, BYTE>> scanBytes = {{0, 3}, {4, 1}, {9, 1}, {10, 0}, {12, 3}, {24, 10}};
  const Case cases[] = {
      {"GetSsid",
       [](CAtherosAdapter& a) {
         char b[33];
         a.GetSsid(b, sizeof b);
       },
       0x0E01017C,
       false,
       48,
       {}},
      {"GetBssid",
       [](CAtherosAdapter& a) {
         BYTE b[6];
         a.GetBssid(b);
       },
       kOidConnection,
       false,
       41808,
       {}},
      {"GetChannel",
       [](CAtherosAdapter& a) {
         BYTE c;
         a.GetChannel(&c);
       },
       0x0D010335,
       false,
       4,
       {}},
      {"GetRssi",
       [](CAtherosAdapter& a) {
         LONG r;
         a.GetRssi(&r);
       },
       0x0D010365,
       false,
       24,
       {}},
      {"GetEncryptionStatus",
       [](CAtherosAdapter& a) {
         DWORD s;
         a.GetEncryptionStatus(&s);
       },
       0x0E010188,
       false,
       20,
       {}},
      {"GetConnectionState",
       [](CAtherosAdapter& a) {
         DWORD s;
         a.GetConnectionState(&s, 4);
       },
       kOidConnection,
       false,
       344,
       {{0, 0x80}, {1, 1}, {2, 0x58}, {3, 1}}},
      {"SetRadioState", [](CAtherosAdapter& a) { a.SetRadioState(1); }, 0xFF300000, true, 4, {{0, 1}}},
      {"RestartRadio", [](CAtherosAdapter& a) { a.RestartRadio(); }, 0xFF100003, false, 4, {}},
      {"SetCountryCode (a query)",
       [](CAtherosAdapter& a) { a.SetCountryCode(0x4A50); },
       0xFF00001F,
       false,
       4,
       {{0, 0x50}, {1, 0x4A}, {2, 0}}},
      {"GetRegulatoryDomain",
       [](CAtherosAdapter& a) {
         DWORD d;
         a.GetRegulatoryDomain(&d);
       },
       0x0D01034C,
       false,
       4,
       {}},
      {"GetSupportedBands",
       [](CAtherosAdapter& a) {
         DWORD b;
         a.GetSupportedBands(&b);
       },
       0xFF00001D,
       false,
       32,
       {}},
      {"GetCurrentRateText",
       [](CAtherosAdapter& a) {
         char t[16];
         a.GetCurrentRateText(t, sizeof t);
       },
       0x0E010197,
       false,
       512,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver.ClearLog();
    c.call(adapter);
    auto log = driver.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(c.oid, log[0].oid);
    EXPECT_EQ(c.set, log[0].set);
    EXPECT_EQ(c.length, log[0].length);
    for (auto [at, value] : c.bytes) EXPECT_EQ(value, log[0].bytes[at]) << "byte " << at;
  }

  driver.ClearLog();
  adapter.StartBssidListScan();
  auto log = driver.Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(0x0E010196u, log[0].oid);
  EXPECT_EQ(44u, log[0].length);
  EXPECT_EQ(0xFF21000Eu, log[1].oid);
  ASSERT_EQ(1140u, log[1].length);
  for (auto [at, value] : scanBytes) EXPECT_EQ(value, log[1].bytes[at]) << "scan byte " << at;
}

TEST_F(AtherosTest, AnswersAreDecoded) {
  // BSSID: the older service's record keeps it at 18-23, rotated by two bytes.
  std::vector<BYTE> conn(41808, 0);
  const BYTE raw[6] = {0xC0, 0xD0, 0xE0, 0xF0, 0xA0, 0xB0};
  memcpy(conn.data() + 18, raw, 6);
  driver.Reply(kOidConnection, OidReply::Bytes(conn));
  BYTE bssid[6];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetBssid(bssid));
  const BYTE expect[6] = {0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0};
  EXPECT_EQ(0, memcmp(expect, bssid, 6));

  std::vector<BYTE> ssid(48, 0);
  DWORD n = 40;  // a driver length past 32 is cut at 32
  memcpy(ssid.data() + 12, &n, 4);
  memset(ssid.data() + 16, 'S', 32);
  driver.Reply(0x0E01017C, OidReply::Bytes(ssid));
  char text[40];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSsid(text, sizeof(text)));
  EXPECT_EQ(32u, strlen(text));
  char small[4];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSsid(small, sizeof(small)));
  EXPECT_EQ(0, memcmp(small, "SSSS", 4));

  const std::pair<DWORD, DWORD> encryption[] = {{0, 0}, {0x101, 1}, {1, 4}, {5, 6}, {9, 0}};
  for (auto [word, code] : encryption) {
    driver.Reply(0x0E010188, OidReply::Bytes(Record(20, {{16, word}})));
    DWORD status = 77;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetEncryptionStatus(&status));
    EXPECT_EQ(code, status) << word;
  }

  struct Rate {
    DWORD word;
    const char* text;
  };
  for (Rate r : {Rate{54, "54"}, Rate{5, "5.5"}, Rate{0x800001F4, "0.5"}, Rate{0x800000FA, "0.25"},
                 Rate{0x80000001, "Unknown"}}) {
    driver.Reply(0x0E010197, OidReply::Bytes(Record(512, {{4, r.word}})));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCurrentRateText(text, sizeof(text)));
    EXPECT_STREQ(r.text, text);
  }

  // Band codes from the status record's channel word.
  struct Band {
    DWORD word, mode;
  };
  for (Band b : {Band{5180, 1}, Band{0x01000000 | 5180, 2}, Band{2412, 3}, Band{0x04000000 | 2437, 4},
                 Band{0x05000000 | 2437, 5}}) {
    driver.Reply(kOidStatus, OidReply::Bytes(Record(288, {{132, b.word}})));
    DWORD mode = 0;
    adapter.GetWirelessMode(&mode);
    EXPECT_EQ(b.mode, mode) << std::hex << b.word;
  }
}

TEST_F(AtherosTest, SignalScale) {
  const std::pair<LONG, DWORD> cases[] = {{-39, 100}, {-40, 100}, {-50, 100}, {-55, 90},
                                          {-65, 70},  {-95, 10},  {-100, 0},  {-101, 0}};
  for (auto [dbm, percent] : cases) EXPECT_EQ(percent, CAtherosAdapter::SignalPercent(dbm)) << dbm;

  driver.Reply(kOidMedia, OidReply::Dword(1));  // disconnected: no RSSI asked
  WORD q = 9, s = 9;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &s));
  EXPECT_EQ(0, q);
  EXPECT_EQ(0, s);
  EXPECT_EQ(1u, driver.Log().size());  // only the media state was asked

  // Connected: the scale of the record's dBm word (-65 dBm), not of its percent byte.
  driver.Reply(kOidMedia, OidReply::Dword(0));
  driver.Reply(0x0D010365, OidReply::Bytes(Record(24, {{12, 70}, {20, (DWORD)-65}})));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &s));
  EXPECT_EQ(70, s);
  EXPECT_EQ(0xFFFF, q);
}

TEST_F(AtherosTest, TrafficDeltasStartFromZeroThenGiveTheGrowth) {
  driver.Reply(kOidStatus, OidReply::Bytes(Record(288, {{208, 1000}, {212, 50}})));
  DWORD a = 0, b = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetTrafficDeltas(&a, &b));
  EXPECT_EQ(1000u, a);
  EXPECT_EQ(50u, b);
  driver.Reply(kOidStatus, OidReply::Bytes(Record(288, {{208, 1500}, {212, 55}})));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetTrafficDeltas(&a, &b));
  EXPECT_EQ(500u, a);
  EXPECT_EQ(5u, b);
  driver.Fail(kOidStatus, NDIS_STATUS_FAILURE, OidDir::Query);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetTrafficDeltas(&a, &b));
}

TEST_F(AtherosTest, StatisticsTakeBroadcastBytesFromTheOctetCounter) {
  ULONGLONG info[19] = {0};
  for (int i = 0; i < 19; ++i) info[i] = 1000 + i;
  driver.Reply(0x00020106, OidReply::Bytes(Bytes(info, sizeof(info))));
  _TRAFFIC_STATS stats;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetStatistics(&stats));
  EXPECT_EQ(1008u, stats.ullXmitOk);  // out unicast packets
  EXPECT_EQ(1002u, stats.ullRcvError);
  EXPECT_EQ(1018u, stats.ullBroadcastBytesXmit);  // out broadcast octets
  EXPECT_EQ(1006u, stats.ullBroadcastFramesRcv);
}

// The connection state is on the driver-state scale of the other chips (3 associated,
// 0 not), which the adapter manager maps to its own codes; the link status carries the
// link-mode codes instead.
TEST_F(AtherosTest, ConnectionStateFollowsTheKindWord) {
  const struct { DWORD kind, state, linkMode; } cases[] = {{0, 0, 4}, {1, 0, 4}, {2, 2, 6}, {3, 3, 7}, {8, 255, 0}};
  driver.Reply(0x0D010311, OidReply::Bytes({1}));
  driver.Reply(0x0E010190, OidReply::Dword(1));
  driver.Reply(0xFF500004, OidReply::Bytes(Record(12, {})));
  for (const auto& c : cases) {
    driver.Reply(kOidConnection, OidReply::Bytes(Record(344, {{292, c.kind}})));
    DWORD out = 99;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetConnectionState(&out, 4));
    EXPECT_EQ(c.state, out) << c.kind;
    _LINK_STATUS link;
    adapter.GetLinkStatus(&link);
    EXPECT_EQ(c.linkMode, link.dwConnectionMode) << c.kind;
  }
  driver.Fail(kOidConnection, NDIS_STATUS_FAILURE, OidDir::Query);
  DWORD out = 0;
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetConnectionState(&out, 4));
}

TEST_F(AtherosTest, SampleAverageRssiBoundsTheCount) {
  driver.Reply(0x0D010365, OidReply::Bytes(Record(24, {{20, (DWORD)-61}})));
  DWORD above = 7;
  LONG average = 0;
  for (LONG bad : {0L, -1L, 101L})
    EXPECT_EQ((DWORD)WLAN_FAILED, adapter.SampleAverageRssi(1, -70, bad, &above, &average));
  EXPECT_EQ(0u, driver.Count(0x0D010365));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SampleAverageRssi(1, -70, 3, &above, &average));
  EXPECT_EQ(-61, average);
  EXPECT_EQ(1u, above);
  EXPECT_EQ(3u, driver.Count(0x0D010365));
}

TEST_F(AtherosTest, ChannelListsForTheSpecialDomains) {
  _CHANNEL_SET set;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChannelList(104, &set));
  EXPECT_EQ(0u, set.dwCount[0]);
  EXPECT_EQ(13u, set.dwCount[2]);
  EXPECT_EQ(13u, set.list3[12]);

  _CHANNEL_SET us, world;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.CAdapter::GetChannelList(('U' << 8) | 'S', &us));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChannelList(96, &world));
  EXPECT_EQ(0, memcmp(&us, &world, offsetof(_CHANNEL_SET, dwFlags)));
  const DWORD flags[4] = {0, 0, 1, 1};
  EXPECT_EQ(0, memcmp(flags, world.dwFlags, sizeof(flags)));
}

TEST_F(AtherosTest, ProfileBlock) {
  CreateDriverKey();
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szESSID, "Harbour");
  p.Head.wNetworkType = 0;
  p.Adv.Block.dwAdHocChannel = 14;
  p.Adv.Block.dwAdHocBand = 3;
  p.Adv.Block.dwMacType = 0x2008;
  p.Adv.Block.dwPreamble = 1;
  p.Adv.dwSecurityUse = 7;
  p.Wep.wWepIndex = 2;
  p.Wep.wWepkeyMode = 1;
  strcpy(p.Wep.szWepKey[0], "0102030405");
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ApplyProfile(&p));
  auto sets = driver.LogFor(0xFF300008);
  ASSERT_EQ(1u, sets.size());
  const std::vector<BYTE>& b = sets[0].bytes;
  ASSERT_EQ(512u, b.size());
  auto word = [&b](size_t at) {
    DWORD v;
    memcpy(&v, b.data() + at, 4);
    return v;
  };
  EXPECT_EQ(7u, word(0));
  std::string id = ReadDriverString("CardCfgId");
  EXPECT_EQ(36u, id.size());
  EXPECT_EQ(id, std::string((const char*)b.data() + 4));
  EXPECT_STREQ("Harbour", (const char*)b.data() + 41);
  EXPECT_EQ(7u, word(76));
  EXPECT_EQ(2u, word(80));
  EXPECT_EQ(1, b[88]);
  EXPECT_EQ(1u, word(92));
  EXPECT_EQ(5u, word(176));  // key 1: 5 bytes, protected in its slot
  char expectHex[SECRET_STORED_BUFFER];
  ASSERT_TRUE(EncodeSecretValue("0102030405", id.c_str(), expectHex, sizeof(expectHex)));
  char gotHex[17];
  HexEncodeUpper(b.data() + 96, 8, gotHex, sizeof(gotHex));
  EXPECT_STREQ(expectHex, gotHex);
  EXPECT_EQ(0u, word(180));
  EXPECT_EQ((2484u << 16) | 3, word(348));
  EXPECT_EQ(0x2008u, word(352));
  EXPECT_EQ(0u, word(356));
  EXPECT_EQ(1u, word(440));
  EXPECT_EQ(9u, word(444));
  EXPECT_EQ(6u, word(448));

  strcpy(p.Head.szESSID, "0123456789012345678901234567890123");  // 34 characters
  driver.ClearLog();
  EXPECT_EQ((DWORD)WLAN_SSID_NOT_SET, adapter.ApplyProfile(&p));
  EXPECT_EQ(0u, driver.Count(0xFF300008));
}

TEST_F(AtherosTest, OidLists) {
  // Set list: a failed set flags itself and the zero entries that follow it.
  driver.Fail(0x11, NDIS_STATUS_FAILURE, OidDir::Set);
  _OID_LIST_ENTRY n[5] = {};
  const DWORD oids[5] = {0, 0x10, 0x11, 0, 0};
  for (int i = 0; i < 5; ++i) {
    n[i].dwOid = oids[i];
    n[i].dwLength = 4;
    n[i].pNext = i < 4 ? &n[i + 1] : nullptr;
  }
  EXPECT_EQ((DWORD)WLAN_OK, adapter.SetOidList(n));
  const bool flagged[5] = {false, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flagged[i], (n[i].dwFlags & OID_LIST_FAILED) != 0) << i;
  EXPECT_EQ(2u, driver.Log().size());

  // Query list: status-record fields read once per list.
  driver.Reply(kOidStatus, OidReply::Bytes(Record(288, {{240, 0xAAAA1234}, {260, 77}})));
  driver.Reply(0xFF000023, OidReply::Dword(5));
  _OID_LIST_ENTRY q[5] = {};
  const DWORD qoids[5] = {0xFF000002, 0xFF000011, 0xFF00001A, 0xFF00001B, 0x12345678};
  for (int i = 0; i < 5; ++i) {
    q[i].dwOid = qoids[i];
    q[i].dwLength = 4;
    q[i].pNext = i < 4 ? &q[i + 1] : nullptr;
  }
  driver.ClearLog();
  EXPECT_EQ((DWORD)WLAN_OK, adapter.QueryOidList(q));
  EXPECT_EQ(0x1234u, q[0].dwData);  // a 16-bit field
  EXPECT_EQ(77u, q[1].dwData);
  EXPECT_TRUE(q[2].dwFlags & OID_LIST_FAILED);
  EXPECT_EQ(5u, q[3].dwData);
  EXPECT_TRUE(q[4].dwFlags & OID_LIST_FAILED);  // unscripted: not supported
  EXPECT_EQ(1u, driver.Count(kOidStatus));
}

TEST_F(AtherosTest, LabelListsAndDomainNames) {
  driver.Reply(0xFF00001D, OidReply::Bytes(Record(32, {{24, 0x0C}})));  // b and g, no a
  _LABEL_ENTRY* list = (_LABEL_ENTRY*)1;
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetRateList11a(&list));
  EXPECT_EQ(nullptr, list);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetRateList11g(&list));
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ("36 Mbps", list[9].szLabel);
  EXPECT_EQ(0, list[9].nValue);
  EXPECT_EQ(0, list[12].szLabel[0]);
  EXPECT_EQ(255, list[12].nValue);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetKeyLengthCharList(&list));
  EXPECT_STREQ("128 bits( 13 CHARs )", list[1].szLabel);
  EXPECT_EQ(-1, list[3].nValue);

  struct Name {
    DWORD code;
    const char* name;
  };
  for (Name c : {Name{0, "N/A"}, Name{16, "FCC1_FCCA"}, Name{72, "MKK2_MKKA"}, Name{3408, "APLD"}}) {
    driver.Reply(0x0D01034C, OidReply::Dword(c.code));
    char text[32];
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCountryName(text, sizeof(text)));
    EXPECT_STREQ(c.name, text);
  }
  driver.Reply(0x0D01034C, OidReply::Dword(2));  // no name: the driver's country letters
  BYTE status[288] = {};
  status[220] = 'E';
  status[221] = 'D';
  driver.Reply(kOidStatus, OidReply::Bytes(Bytes(status, sizeof(status))));
  char text[4];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCountryName(text, sizeof(text)));
  EXPECT_STREQ("DE", text);
  driver.Reply(0x0D01034C, OidReply::Dword(51));
  char slot[8];
  memset(slot, 'x', sizeof(slot));
  adapter.GetCountryName(slot, 4);  // "ETSI_RESERVED" in a 4-byte slot
  EXPECT_STREQ("ETS", slot);
  EXPECT_EQ('x', slot[4]);
}

}  // namespace
