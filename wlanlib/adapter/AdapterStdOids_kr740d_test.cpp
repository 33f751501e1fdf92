// The standard-OID operations against the scripted driver: the exact requests, in order,
// and what comes back for the driver's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/drivers/ndis.h"
#include "wlanlib/adapter/AdapterTestRig.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

using sim::OidDir;
using sim::OidReply;

NDIS_802_11_CONFIGURATION Config(DWORD dsConfig) {
  NDIS_802_11_CONFIGURATION c;
  memset(&c, 0, sizeof(c));
  c.Length = sizeof(c);
  c.BeaconPeriod = 200;
  c.ATIMWindow = 7;
  c.DSConfig = dsConfig;
  c.FHConfig.HopSet = 9;
  return c;
}

DWORD Word(const std::vector<BYTE>& bytes, size_t at) {
  DWORD v = 0;
  memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(StdOids, ChannelFromFrequency) {
  struct Case {
    DWORD dsConfig;
    DWORD rc;
    BYTE channel;
  } cases[] = {
      {2484, 0, 14},  {2412, 0, 1},    {2472, 0, 13}, {5180, 0, 36},   {5825, 0, 165}, {2532, 0, 16},
      {4920, 0, 135}, {2437000, 0, 6}, {2407, 0, 0},  {2406, 1, 0xEE}, {0, 1, 0xEE},
  };
  for (const Case& c : cases) {
    rig::CRigAdapter adapter;
    adapter.Driver().Reply(OID_802_11_CONFIGURATION, OidReply::Record(Config(c.dsConfig)));
    BYTE channel = 0xEE;
    EXPECT_EQ(adapter.GetChannel(&channel), c.rc) << c.dsConfig;
    EXPECT_EQ(channel, c.channel) << c.dsConfig;
  }
  rig::CRigAdapter failing;
  failing.Driver().Fail(OID_802_11_CONFIGURATION, NDIS_STATUS_FAILURE);
  BYTE channel = 0xEE;
  DWORD mhz = 0xEEEE;
  EXPECT_EQ(failing.GetChannel(&channel), (DWORD)WLAN_FAILED);
  EXPECT_EQ(failing.GetFrequency(&mhz), (DWORD)WLAN_FAILED);
  EXPECT_EQ(channel, 0xEE);
  EXPECT_EQ(mhz, 0xEEEEu);
}

TEST(StdOids, SetChannelSendsKilohertzAndKeepsTheRest) {
  struct Case {
    DWORD channel;
    DWORD khz;
  } cases[] = {{14, 2484000}, {13, 2472000}, {1, 2412000}, {36, 5180000}, {165, 5825000}};
  for (const Case& c : cases) {
    rig::CRigAdapter adapter;
    adapter.Driver().Reply(OID_802_11_CONFIGURATION, OidReply::Record(Config(2437000)));
    EXPECT_EQ(adapter.SetChannel(c.channel), (DWORD)WLAN_OK);
    std::vector<sim::OidLogEntry> log = adapter.Driver().Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].set);
    EXPECT_TRUE(log[1].set);
    EXPECT_EQ(log[1].oid, (NDIS_OID)OID_802_11_CONFIGURATION);
    NDIS_802_11_CONFIGURATION sent = ReadRecord<NDIS_802_11_CONFIGURATION>(log[1].bytes.data(), log[1].bytes.size());
    EXPECT_EQ(sent.DSConfig, c.khz) << c.channel;
    EXPECT_EQ(sent.BeaconPeriod, 100u);
    EXPECT_EQ(sent.ATIMWindow, 7u);
    EXPECT_EQ(sent.FHConfig.HopSet, 9u);
  }
  rig::CRigAdapter adapter;
  adapter.Driver().Fail(OID_802_11_CONFIGURATION, NDIS_STATUS_FAILURE, OidDir::Query);
  EXPECT_EQ(adapter.SetChannel(6), (DWORD)WLAN_FAILED);
  EXPECT_EQ(adapter.Driver().Count(OID_802_11_CONFIGURATION, OidDir::Set), 0u);
}

_WEP_BLOCK WepBlock() {
  _WEP_BLOCK w;
  memset(&w, 0, sizeof(w));
  w.wWepUse = 1;
  w.wWepIndex = 2;
  return w;
}

TEST(StdOids, ApplyWepSettingsAddsEveryKeyThenEnables) {
  rig::CRigAdapter adapter;
  _WEP_BLOCK w = WepBlock();
  strcpy(w.szWepKey[0], "abcde");
  strcpy(w.szWepKey[1], "fghij");
  // key 3 empty: still added, as five zero bytes
  strcpy(w.szWepKey[3], "klmnopq");  // longer than its level: cut to 5 bytes
  EXPECT_EQ(adapter.ApplyWepSettings(w), (DWORD)WLAN_OK);

  std::vector<sim::OidLogEntry> log = adapter.Driver().Log();
  ASSERT_EQ(log.size(), 5u);
  const char* material[4] = {"abcde", "fghij", "\0\0\0\0\0", "klmno"};
  for (DWORD k = 0; k < 4; ++k) {
    EXPECT_EQ(log[k].oid, (NDIS_OID)OID_802_11_ADD_WEP);
    ASSERT_EQ(log[k].bytes.size(), 52u);
    EXPECT_EQ(Word(log[k].bytes, 0), 52u);
    EXPECT_EQ(Word(log[k].bytes, 4), k == 1 ? 0x80000001u : k);
    EXPECT_EQ(Word(log[k].bytes, 8), 5u);
    EXPECT_EQ(0, memcmp(log[k].bytes.data() + 12, material[k], 5)) << k;
    for (size_t i = 17; i < 52; ++i) EXPECT_EQ(log[k].bytes[i], 0) << k;
  }
  EXPECT_EQ(log[4].oid, (NDIS_OID)OID_802_11_WEP_STATUS);
  EXPECT_EQ(Word(log[4].bytes, 0), (DWORD)Ndis802_11WEPEnabled);
}

TEST(StdOids, ApplyWepSettingsHexKeysLevelsAndFailures) {
  rig::CRigAdapter adapter;
  _WEP_BLOCK w = WepBlock();
  w.wWepkeyMode = 1;
  w.wKeyLevel[0] = 1;
  w.wKeyLevel[1] = 2;
  w.wKeyLevel[2] = 9;
  strcpy(w.szWepKey[0], "0A1b2C");                    // shorter than 13 bytes: zero-padded
  memset(w.szWepKey[1], 'f', sizeof(w.szWepKey[1]));  // unterminated in its field
  EXPECT_EQ(adapter.ApplyWepSettings(w), (DWORD)WLAN_OK);
  std::vector<sim::OidLogEntry> log = adapter.Driver().LogFor(OID_802_11_ADD_WEP);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(Word(log[0].bytes, 8), 13u);
  const BYTE first[13] = {0x0A, 0x1B, 0x2C};
  EXPECT_EQ(0, memcmp(log[0].bytes.data() + 12, first, 13));
  EXPECT_EQ(Word(log[1].bytes, 8), 16u);
  for (size_t i = 12; i < 28; ++i) EXPECT_EQ(log[1].bytes[i], 0xFF);
  EXPECT_EQ(Word(log[2].bytes, 8), 16u);  // any other level is 16 bytes

  // WEP off: only the status, disabled.
  rig::CRigAdapter off;
  w.wWepUse = 0;
  EXPECT_EQ(off.ApplyWepSettings(w), (DWORD)WLAN_OK);
  ASSERT_EQ(off.Driver().Oids(), std::vector<NDIS_OID>{OID_802_11_WEP_STATUS});
  EXPECT_EQ(Word(off.Driver().Log()[0].bytes, 0), (DWORD)Ndis802_11WEPDisabled);

  // The second key is refused: the walk stops, the status is left alone.
  rig::CRigAdapter refused;
  refused.Driver().Reply(OID_802_11_ADD_WEP, OidReply::Failure(NDIS_STATUS_FAILURE), OidDir::Set);
  refused.Driver().ReplyOnce(OID_802_11_ADD_WEP, OidReply(), OidDir::Set);
  EXPECT_EQ(refused.ApplyWepSettings(WepBlock()), (DWORD)WLAN_WEP_NOT_SET);
  EXPECT_EQ(refused.Driver().Count(OID_802_11_ADD_WEP), 2u);
  EXPECT_EQ(refused.Driver().Count(OID_802_11_WEP_STATUS), 0u);
}

_PROFILE_HEAD Head(const char* essid, WORD networkType) {
  _PROFILE_HEAD h;
  memset(&h, 0, sizeof(h));
  strcpy(h.szProfileName, "p");
  strcpy(h.szESSID, essid);
  h.wChannel = 11;
  h.wNetworkType = networkType;
  h.dwFragThreshold = 2346;
  h.dwRTSThreshold = 2347;
  return h;
}

TEST(StdOids, ConnectByNetworkType) {
  struct Case {
    WORD networkType;
    DWORD mode;
    bool setsChannel;
  } cases[] = {{1, 1, false}, {0, 0, true}, {2, 0, false}};
  for (const Case& c : cases) {
    rig::CRigAdapter adapter;
    adapter.Driver().Reply(OID_802_11_CONFIGURATION, OidReply::Record(Config(2412000)));
    EXPECT_EQ(adapter.Connect(Head("HomeNet", c.networkType)), (DWORD)WLAN_OK);
    std::vector<NDIS_OID> expect = {OID_802_11_SSID, OID_802_11_INFRASTRUCTURE_MODE};
    if (c.setsChannel) {
      expect.push_back(OID_802_11_CONFIGURATION);
      expect.push_back(OID_802_11_CONFIGURATION);
    }
    expect.push_back(OID_802_11_FRAGMENTATION_THRESHOLD);
    expect.push_back(OID_802_11_RTS_THRESHOLD);
    std::vector<sim::OidLogEntry> log = adapter.Driver().Log();
    EXPECT_EQ(adapter.Driver().Oids(), expect) << c.networkType;
    EXPECT_EQ(Word(log[0].bytes, 0), 7u);
    EXPECT_EQ(0, memcmp(log[0].bytes.data() + 4, "HomeNet", 7));
    EXPECT_EQ(Word(log[1].bytes, 0), c.mode);
    if (c.setsChannel) {
      EXPECT_EQ(Word(log[3].bytes, 12), 2462000u);  // channel 11
    }
    EXPECT_EQ(Word(log.back().bytes, 0), 2347u);
  }
}

TEST(StdOids, ConnectFailures) {
  rig::CRigAdapter adapter;
  EXPECT_EQ(adapter.Connect(Head("123456789012345678901234567890123", 1)), (DWORD)WLAN_SSID_NOT_SET);
  _PROFILE_HEAD unterminated = Head("", 1);
  memset(unterminated.szESSID, 'x', sizeof(unterminated.szESSID));
  EXPECT_EQ(adapter.Connect(unterminated), (DWORD)WLAN_SSID_NOT_SET);
  EXPECT_TRUE(adapter.Driver().Log().empty());
  EXPECT_EQ(adapter.Connect(Head("12345678901234567890123456789012", 1)), (DWORD)WLAN_OK);

  rig::CRigAdapter modeFails;
  modeFails.Driver().Fail(OID_802_11_INFRASTRUCTURE_MODE, NDIS_STATUS_FAILURE);
  EXPECT_EQ(modeFails.Connect(Head("HomeNet", 1)), (DWORD)WLAN_SET_FAILED);
  EXPECT_EQ(modeFails.Driver().Count(OID_802_11_RTS_THRESHOLD), 0u);
  rig::CRigAdapter rtsFails;
  rtsFails.Driver().Fail(OID_802_11_RTS_THRESHOLD, NDIS_STATUS_FAILURE);
  EXPECT_EQ(rtsFails.Connect(Head("HomeNet", 1)), (DWORD)WLAN_FAILED);
}

TEST(StdOids, SsidsAreBoundedByTheirRecords) {
  rig::CRigAdapter adapter;
  BYTE reply[36] = {0};
  DWORD lying = 200;  // the driver's length is not trusted
  memcpy(reply, &lying, 4);
  memset(reply + 4, 'n', 32);
  adapter.Driver().Reply(OID_WD_DESIRED_SSID, OidReply::Bytes(std::vector<BYTE>(reply, reply + 36)));
  char buffer[40];
  memset(buffer, 0x55, sizeof(buffer));
  EXPECT_EQ(adapter.GetSsid(buffer, 40), (DWORD)WLAN_OK);
  EXPECT_EQ(std::string(buffer, 32), std::string(32, 'n'));
  for (int i = 32; i < 40; ++i) EXPECT_EQ(buffer[i], 0);
  char small[8];
  EXPECT_EQ(adapter.GetSsid(small, 8), (DWORD)WLAN_OK);
  EXPECT_EQ(std::string(small, 8), std::string(8, 'n'));  // not terminated when it fills the buffer

  EXPECT_EQ(adapter.SetVendorSsid("CafeNet"), (DWORD)WLAN_OK);
  std::vector<sim::OidLogEntry> log = adapter.Driver().LogFor(OID_WD_VENDOR_SSID);
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log[0].bytes.size(), 48u);
  EXPECT_EQ(Word(log[0].bytes, 8), 1u);
  EXPECT_EQ(Word(log[0].bytes, 12), 7u);
  EXPECT_EQ(0, memcmp(log[0].bytes.data() + 16, "CafeNet", 8));
  EXPECT_EQ(adapter.SetVendorSsid("123456789012345678901234567890123"), (DWORD)WLAN_SSID_NOT_SET);
  EXPECT_EQ(adapter.Driver().Count(OID_WD_VENDOR_SSID), 1u);
}

TEST(StdOids, EncryptionStatusCodes) {
  struct Case {
    DWORD ndis;
    DWORD rc;
    DWORD code;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 2}, {4, 0, 4}, {7, 0, 7}, {8, 0, 0xEE}, {0xFFFFFFFF, 0, 0xEE}};
  for (const Case& c : cases) {
    rig::CRigAdapter adapter;
    adapter.Driver().Reply(OID_802_11_WEP_STATUS, OidReply::Dword(c.ndis));
    DWORD code = 0xEE;
    EXPECT_EQ(adapter.GetEncryptionStatus(&code), c.rc) << c.ndis;
    EXPECT_EQ(code, c.code) << c.ndis;
  }
}

TEST(StdOids, WordGettersAndRssi) {
  rig::CRigAdapter adapter;
  adapter.Driver().Reply(OID_802_11_RTS_THRESHOLD, OidReply::Dword(2347));
  adapter.Driver().Reply(OID_WD_DESIRED_BSS_TYPE, OidReply::Dword(2));
  adapter.Driver().Reply(OID_GEN_MEDIA_CONNECT_STATUS, OidReply::Bytes({}));  // no bytes: a failure
  DWORD value = 0;
  BYTE mode = 9;
  EXPECT_EQ(adapter.GetRtsThreshold(&value), (DWORD)WLAN_OK);
  EXPECT_EQ(value, 2347u);
  EXPECT_EQ(adapter.GetNetworkMode(&mode), (DWORD)WLAN_OK);
  EXPECT_EQ(mode, 1);
  value = 77;
  EXPECT_EQ(adapter.GetMediaConnectStatus(&value), (DWORD)WLAN_FAILED);
  EXPECT_EQ(adapter.GetPowerMode(&value), (DWORD)WLAN_FAILED);  // unscripted: not supported
  EXPECT_EQ(value, 77u);

  std::vector<BYTE> record(24, 0);
  record[12] = 200;
  adapter.Driver().Reply(OID_WD_RSSI_RECORD, OidReply::Bytes(record));
  LONG rssi = -1;
  EXPECT_EQ(adapter.GetRssi(&rssi), (DWORD)WLAN_OK);
  EXPECT_EQ(rssi, 200);
  adapter.Driver().Forget(OID_WD_RSSI_RECORD);
  adapter.Driver().Fail(OID_WD_RSSI_RECORD, NDIS_STATUS_FAILURE);
  EXPECT_EQ(adapter.GetRssi(&rssi), (DWORD)WLAN_FAILED);
  EXPECT_EQ(rssi, 0);
}

TEST(StdOids, StatisticsOrderAndFallbacks) {
  rig::CRigAdapter adapter;
  adapter.Driver().Reply(OID_GEN_XMIT_OK, OidReply::Qword(10));
  adapter.Driver().Reply(OID_GEN_RCV_OK, OidReply::Qword(3000000000ULL));
  adapter.Driver().Reply(OID_GEN_DIRECTED_FRAMES_XMIT, OidReply::Dword(5));  // a 32-bit counter
  adapter.Driver().Reply(OID_GEN_RCV_ERROR, OidReply::Qword(2));
  _TRAFFIC_STATS stats;
  memset(&stats, 0xAA, sizeof(stats));
  EXPECT_EQ(adapter.GetStatistics(&stats), (DWORD)WLAN_OK);
  EXPECT_EQ(stats.ullXmitOk, 10u);
  EXPECT_EQ(stats.ullDirectedBytesXmit, 15000u);
  EXPECT_EQ(stats.ullDirectedBytesRcv, 4500000000000ULL);  // 64-bit product
  EXPECT_EQ(stats.ullDirectedFramesXmit, 5u);
  EXPECT_EQ(stats.ullRcvError, 2u);
  EXPECT_EQ(stats.ullBroadcastFramesRcv, 0u);
  const std::vector<NDIS_OID> order = {OID_GEN_XMIT_OK,
                                       OID_GEN_DIRECTED_BYTES_XMIT,
                                       OID_GEN_DIRECTED_FRAMES_XMIT,
                                       OID_GEN_BROADCAST_BYTES_XMIT,
                                       OID_GEN_MULTICAST_FRAMES_XMIT,
                                       OID_GEN_XMIT_ERROR,
                                       OID_GEN_RCV_OK,
                                       OID_GEN_DIRECTED_BYTES_RCV,
                                       OID_GEN_DIRECTED_FRAMES_RCV,
                                       OID_GEN_MULTICAST_FRAMES_RCV,
                                       OID_GEN_BROADCAST_FRAMES_RCV,
                                       OID_GEN_RCV_ERROR};
  EXPECT_EQ(adapter.Driver().Oids(), order);
}

TEST(StdOids, OidListsKeepGoingAndMarkFailures) {
  rig::CRigAdapter adapter;
  adapter.Driver().Reply(0x0D010209, OidReply::Dword(1234));
  adapter.Driver().Fail(0x0D01020A, NDIS_STATUS_FAILURE);
  adapter.Driver().Reply(0x0D010216, OidReply::Dword(2));
  BYTE big[8] = {0};
  adapter.Driver().Reply(0x00010114, OidReply::Qword(0x1122334455667788ULL));
  _OID_LIST_ENTRY n5 = {0x00010114, 8, 0, OID_LIST_BUFFER, big, nullptr};
  _OID_LIST_ENTRY n4 = {0x00010114, 8, 0, 0, nullptr, &n5};  // inline data over 4 bytes: skipped
  _OID_LIST_ENTRY n3 = {0x0D010216, 4, 0, 0, nullptr, &n4};
  _OID_LIST_ENTRY n2 = {0x0D01020A, 4, 0, 0, nullptr, &n3};
  _OID_LIST_ENTRY n1 = {0x0D010209, 4, 0, 0, nullptr, &n2};
  EXPECT_EQ(adapter.QueryOidList(&n1), (DWORD)WLAN_OK);
  EXPECT_EQ(n1.dwData, 1234u);
  EXPECT_EQ(n1.dwFlags, 0u);
  EXPECT_EQ(n2.dwFlags, (DWORD)OID_LIST_FAILED);
  EXPECT_EQ(n3.dwData, 2u);
  EXPECT_EQ(n3.dwFlags, 0u);
  EXPECT_EQ(n4.dwFlags, (DWORD)OID_LIST_FAILED);
  EXPECT_EQ(n5.dwFlags, (DWORD)OID_LIST_BUFFER);
  EXPECT_EQ(big[0], 0x88);
  EXPECT_EQ(adapter.Driver().Count(0x00010114), 1u);  // the inline node never reached the driver

  rig::CRigAdapter setter;
  setter.Driver().Fail(0x0D01020A, NDIS_STATUS_FAILURE, OidDir::Set);
  n1.dwFlags = n2.dwFlags = n3.dwFlags = n4.dwFlags = 0;
  n4.pNext = nullptr;
  EXPECT_EQ(setter.SetOidList(&n1), (DWORD)WLAN_OK);
  EXPECT_EQ(n2.dwFlags, (DWORD)OID_LIST_FAILED);
  EXPECT_EQ(n3.dwFlags, 0u);
  EXPECT_EQ(n4.dwFlags, (DWORD)OID_LIST_FAILED);
  EXPECT_EQ(setter.Driver().Oids(), (std::vector<NDIS_OID>{0x0D010209, 0x0D01020A, 0x0D010216}));
}

TEST(StdOids, AuthModeMapping) {
  struct Case {
    DWORD kind;
    DWORD rc;
    DWORD algorithm;  // 0: nothing sent
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {3, 0, 3}, {4, 0, 4}, {2, 10, 0}, {5, 10, 0}};
  for (const Case& c : cases) {
    rig::CRigAdapter adapter;
    EXPECT_EQ(adapter.SetAuthMode(c.kind), c.rc) << c.kind;
    std::vector<sim::OidLogEntry> log = adapter.Driver().Log();
    if (c.algorithm == 0) {
      EXPECT_TRUE(log.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].oid, (NDIS_OID)OID_WD_AUTH_ALGORITHM);
    ASSERT_EQ(log[0].bytes.size(), 16u);
    EXPECT_EQ(Word(log[0].bytes, 12), c.algorithm);
  }
  rig::CRigAdapter refused;
  refused.Driver().Fail(OID_WD_AUTH_ALGORITHM, NDIS_STATUS_FAILURE);
  EXPECT_EQ(refused.SetAuthMode(0), (DWORD)WLAN_SET_FAILED);
}

}  // namespace
