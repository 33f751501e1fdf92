// The Broadcom class against the scripted OID driver: exact request bytes through the ioctl
// tunnel, the decoding of driver answers, and the driver-key values it writes and reads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidDir;
using sim::OidReply;

namespace {

const DWORD kTunnel = 0xFFE41420;
const DWORD kGetVar = kTunnel + 262, kSetVar = kTunnel + 263;
const DWORD kUp = kTunnel + 2, kDown = kTunnel + 3;
const DWORD kOidLinkSpeed = 0x00010107, kOidMedia = 0x00010114;
const DWORD kOidTxPower = 0x0D010205, kOidRssi = 0x0D010206;

class BroadcomTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  CVendorRig<CBroadcomAdapter> adapter;
  sim::CScriptedOidDriver& driver = adapter.Driver();

  // Answers a get-variable request for name with value (the whole buffer, value at 0).
  void ReplyVar(const char* name, std::function<bool(DWORD*)> value) {
    std::string n = name;
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
      if (it->first == n) {
        handlers.erase(it);
        break;
      }
    handlers.push_back({n, value});
    driver.Handle(
        kGetVar,
        [this](sim::OidCall& c) {
          for (auto& h : handlers)
            if (strcmp((const char*)c.buffer, h.first.c_str()) == 0) {
              DWORD v = 0;
              if (!h.second(&v)) return (NDIS_STATUS)NDIS_STATUS_FAILURE;
              memset(c.buffer, 0, c.length);
              memcpy(c.buffer, &v, 4);
              *c.bytesDone = c.length;
              return (NDIS_STATUS)NDIS_STATUS_SUCCESS;
            }
          return (NDIS_STATUS)NDIS_STATUS_NOT_SUPPORTED;
        },
        OidDir::Query);
  }
  void ReplyVarValue(const char* name, DWORD value) {
    ReplyVar(name, [value](DWORD* v) {
      *v = value;
      return true;
    });
  }
  std::vector<std::pair<std::string, std::function<bool(DWORD*)>>> handlers;
};

struct RequestCase {
  const char* what;
  std::function<DWORD(CBroadcomAdapter&)> call;
  DWORD oid;
  bool set;
  std::vector<BYTE> bytes;
};

std::vector<BYTE> Dw(DWORD v) { return Bytes(&v, 4); }

std::vector<BYTE> ScanBlock() {
  std::vector<BYTE> b(68, 0);
  memset(b.data() + 36, 0xFF, 6);
  b[42] = 2;
  b[43] = 0xFF;
  memset(b.data() + 44, 0xFF, 16);  // four -1 words
  return b;
}

std::vector<BYTE> WpaPskBuffer() {
  std::vector<BYTE> b(128, 0);
  DWORD auth = 132, wsec = 7;
  memcpy(b.data(), "wpa_auth", 8);
  memcpy(b.data() + 9, &auth, 4);
  memcpy(b.data() + 13, "wsec", 4);
  memcpy(b.data() + 18, &wsec, 4);
  return b;
}

TEST_F(BroadcomTest, EachOperationSendsItsExactRequest) {
  DWORD rate = 0x8F;
  std::vector<BYTE> bssInfo(124, 0);
  bssInfo[0] = 108;
  const RequestCase cases[] = {
      {"GetNMode",
       [](CBroadcomAdapter& a) {
         DWORD v;
         return a.GetNMode(&v);
       },
       kGetVar, false, VarBuffer("nmode", 12)},
      {"GetNRate",
       [](CBroadcomAdapter& a) {
         DWORD v;
         return a.GetNRate(&v);
       },
       kGetVar, false, VarBuffer("nrate", 12)},
      {"GetChanspec",
       [](CBroadcomAdapter& a) {
         _CHANSPEC_INFO i{};
         return a.GetChanspec(&i);
       },
       kGetVar, false, VarBuffer("chanspec", 12)},
      {"GetTxPowerPercent", [](CBroadcomAdapter& a) { return a.GetTxPowerPercent(9); }, kGetVar, false,
       VarBuffer("pwr_percent", 64)},
      {"SetNRate", [rate](CBroadcomAdapter& a) { return a.SetNRate(&rate); }, kSetVar, true,
       VarBuffer("nrate", 16, &rate)},
      {"SetWpaPskMode", [](CBroadcomAdapter& a) { return a.SetWpaPskMode(); }, kSetVar, true, WpaPskBuffer()},
      {"SetRadioState on", [](CBroadcomAdapter& a) { return a.SetRadioState(1); }, kTunnel + 38, true, Dw(0x10000)},
      {"SetRadioState off", [](CBroadcomAdapter& a) { return a.SetRadioState(2); }, kTunnel + 38, true, Dw(0x10001)},
      {"GetRadioState",
       [](CBroadcomAdapter& a) {
         DWORD v;
         return a.GetRadioState(&v);
       },
       kTunnel + 37, false, Dw(0)},
      {"StartScan", [](CBroadcomAdapter& a) { return a.StartScan(); }, kTunnel + 50, true, ScanBlock()},
      {"StartBssidListScan", [](CBroadcomAdapter& a) { return a.StartBssidListScan(); }, kTunnel + 50, true,
       ScanBlock()},
      {"GetLinkStatus",
       [](CBroadcomAdapter& a) {
         _LINK_STATUS s;
         return a.GetLinkStatus(&s);
       },
       kTunnel + 98, false, std::vector<BYTE>(48, 0)},
      {"GetSignalQuality",
       [](CBroadcomAdapter& a) {
         WORD q, s;
         return a.GetSignalQuality(&q, &s);
       },
       kTunnel + 136, false, bssInfo},
      {"GetLinkSpeed",
       [](CBroadcomAdapter& a) {
         DWORD v;
         return a.GetLinkSpeed(&v);
       },
       kOidLinkSpeed, false, std::vector<BYTE>(8, 0)},
      {"GetConnectionState",
       [](CBroadcomAdapter& a) {
         DWORD v = 0;
         return a.GetConnectionState(&v, 4);
       },
       kOidMedia, false, Dw(0)},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    driver.ClearLog();
    c.call(adapter);
    auto log = driver.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(c.oid, log[0].oid);
    EXPECT_EQ(c.set, log[0].set);
    EXPECT_EQ(c.bytes, log[0].bytes);
  }
}

TEST_F(BroadcomTest, DecodeChanspecCases) {
  struct Case {
    DWORD chanspec;
    _CHANSPEC_INFO expect;
  };
  // Start record: band 7, width 7, channel 99, control 99, nActive 5 (so untouched fields show).
  const Case cases[] = {
      {0, {5, {}, 7, 7, 99, 99}},                            // nothing changes
      {0x2000 | 0x800 | 0x300 | 6, {0, {}, 0, 0, 6, -1}},    // no sideband: n off
      {0x5000 | 0xC00 | 0x200 | 36, {1, {}, 1, 1, 36, 38}},  // upper: + 2
      {0x2000 | 0xC00 | 0x100 | 8, {1, {}, 0, 1, 8, 6}},     // lower: - 2
      {0x1000 | 0x400 | 11, {1, {}, 7, 7, 99, 99}},          // unknown band/width, sideband 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chanspec);
    _CHANSPEC_INFO info = {5, {}, 7, 7, 99, 99};
    CBroadcomAdapter::DecodeChanspec(c.chanspec, &info);
    EXPECT_EQ(c.expect.nActive, info.nActive);
    EXPECT_EQ(c.expect.band, info.band);
    EXPECT_EQ(c.expect.width40, info.width40);
    EXPECT_EQ(c.expect.channel, info.channel);
    EXPECT_EQ(c.expect.controlChannel, info.controlChannel);
  }
}

TEST_F(BroadcomTest, GetChanspecTakesTheNFlagOnlyFromARealRate) {
  _CHANSPEC_INFO info = {};
  driver.Fail(kGetVar, NDIS_STATUS_FAILURE, OidDir::Query);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetChanspec(&info));

  // No sideband clears nActive; a failed "nrate" must not read the chanspec's own low
  // byte (0x86 has bit 0x80) as a rate.
  ReplyVarValue("chanspec", 0x2000 | 0x800 | 0x300 | 0x86);
  ReplyVar("nrate", [](DWORD*) { return false; });
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChanspec(&info));
  EXPECT_EQ(0, info.nActive);
  EXPECT_EQ(0x86u, info.channel);

  ReplyVarValue("nrate", 0x80 | 7);  // an MCS rate turns it on
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetChanspec(&info));
  EXPECT_EQ(1, info.nActive);
}

TEST_F(BroadcomTest, GetWirelessModeFallbacks) {
  struct Case {
    const char* what;
    LONG nmode;  // -1: the request fails
    DWORD chanspec;
    LONG gmode;  // -1: fails
    LONG band;   // -1: fails
    DWORD expect;
  };
  const Case cases[] = {
      {"n on 5 GHz", 1, 0x5000 | 0xC00 | 0x200 | 36, -1, -1, 6},
      {"n on 2.4 GHz", 1, 0x2000 | 0xC00 | 0x100 | 8, -1, -1, 7},
      {"n but no sideband", 1, 0x2000 | 0x800 | 0x300 | 6, 0, -1, 3},
      {"nmode 0, gmode 1", 0, 0, 1, -1, 4},
      {"nmode 0, gmode 0", 0, 0, 0, -1, 3},
      {"gmode fails, band 1", -1, 0, -1, 1, 3},
      {"gmode fails, band 2", -1, 0, -1, 2, 1},
      {"everything fails", -1, 0, -1, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handlers.clear();
    driver.Forget(kGetVar);
    driver.Forget(kTunnel + 109);
    driver.Forget(kTunnel + 141);
    LONG nmode = c.nmode;
    ReplyVar("nmode", [nmode](DWORD* v) {
      *v = (DWORD)nmode;
      return nmode >= 0;
    });
    ReplyVarValue("chanspec", c.chanspec);
    ReplyVar("nrate", [](DWORD*) { return false; });
    if (c.gmode >= 0) driver.Reply(kTunnel + 109, OidReply::Dword((DWORD)c.gmode));
    if (c.band >= 0) driver.Reply(kTunnel + 141, OidReply::Dword((DWORD)c.band));
    DWORD mode = 0;
    EXPECT_EQ((DWORD)WLAN_OK, adapter.GetWirelessMode(&mode));
    EXPECT_EQ(c.expect, mode);
  }
}

TEST_F(BroadcomTest, SetNModeTakesTheDriverDownAndBringsItBackUp) {
  DWORD one = 1, zero = 0;
  BYTE on = 1, off = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.SetNMode(&on));
  auto log = driver.Log();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(kDown, log[0].oid);
  EXPECT_EQ(0u, log[0].length);
  EXPECT_EQ(VarBuffer("nmode", 16, &one), log[1].bytes);
  EXPECT_EQ(kUp, log[2].oid);

  driver.ClearLog();
  driver.Fail(kSetVar, NDIS_STATUS_NOT_ACCEPTED, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.SetNMode(&off));  // the set failed: still brought up
  log = driver.Log();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(VarBuffer("nmode", 16, &zero), log[1].bytes);
  EXPECT_EQ(kUp, log[2].oid);

  driver.ClearLog();
  driver.Fail(kDown, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.SetNMode(&on));  // nothing else is tried
  EXPECT_EQ(1u, driver.Log().size());

  driver.Forget(kDown);
  driver.Forget(kSetVar);
  driver.Fail(kUp, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.SetNMode(&on));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.RestartRadio());  // RestartRadio ignores a failed up
  driver.Fail(kDown, NDIS_STATUS_FAILURE, OidDir::Set);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.RestartRadio());
}

TEST_F(BroadcomTest, ScanResultsNeedTheDriverToOverwriteTheFill) {
  BYTE buffer[64];
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetScanResults(buffer, 11));  // too small for a header
  EXPECT_EQ(0u, driver.Log().size());

  driver.Fail(kTunnel + 51, NDIS_STATUS_FAILURE, OidDir::Query);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetScanResults(buffer, sizeof(buffer)));
  EXPECT_EQ(std::vector<BYTE>(64, '0'), driver.Log()[0].bytes);

  // A reply that leaves the version word at the fill.
  std::vector<BYTE> partial = {12, 0, 0, 0, '0', '0', '0', '0', 0, 0, 0, 0};
  driver.Reply(kTunnel + 51, OidReply::Bytes(partial));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetScanResults(buffer, sizeof(buffer)));
  std::vector<BYTE> good = {12, 0, 0, 0, 109, 0, 0, 0, 0, 0, 0, 0};
  driver.Reply(kTunnel + 51, OidReply::Bytes(good));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetScanResults(buffer, sizeof(buffer)));
  EXPECT_EQ('0', buffer[12]);  // past the reply the fill stays
}

TEST_F(BroadcomTest, RateTextsAndLinkSpeed) {
  char text[16];
  driver.Fail(kOidLinkSpeed, NDIS_STATUS_FAILURE, OidDir::Query);
  DWORD speed = 7;
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeed(&speed));
  EXPECT_EQ(0u, speed);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetCurrentRateText(text, sizeof(text)));
  EXPECT_STREQ("NA", text);

  driver.Reply(kOidLinkSpeed, OidReply::Dword(540000));  // only the transmit word
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetCurrentRateText(text, sizeof(text)));
  EXPECT_STREQ("54.0", text);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeedText(text, sizeof(text)));
  EXPECT_STREQ("NA", text);

  driver.Reply(kOidLinkSpeed, OidReply::Qword(((ULONGLONG)1300000 << 32) | 540000));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeed(&speed));
  EXPECT_EQ(540000u, speed);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeedText(text, sizeof(text)));
  EXPECT_STREQ("130.0", text);
  char small[3];
  adapter.GetLinkSpeedText(small, sizeof(small));  // bounded by the caller's size
  EXPECT_STREQ("13", small);
}

TEST_F(BroadcomTest, SignalQualityRisesWithSnrAndStrengthIsScaled) {
  DWORD draw = 1;
  adapter.SetRandomSource([&draw]() { return draw; });
  auto bss = [this](SHORT rssi, signed char noise) {
    std::vector<BYTE> b(124, 0);
    memcpy(b.data() + 78, &rssi, 2);
    b[80] = (BYTE)noise;
    driver.Reply(kTunnel + 136, OidReply::Bytes(b));
  };
  struct Case {
    SHORT rssi;
    signed char noise;
    DWORD draw;
    WORD quality;
  };
  const Case cases[] = {
      {-90, -90, 0, 50}, {-90, -90, 1, 51},  // 0 dB
      {-80, -90, 0, 90}, {-80, -90, 1, 91},  // 10 dB: 90.9 -> 90, jitter upward
      {-70, -90, 1, 98}, {-70, -90, 0, 99},  // 20 dB: above 90, jitter downward
      {-95, -90, 0, 24},                     // below the noise
  };
  driver.Reply(kOidRssi, OidReply::Dword((DWORD)-50));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rssi - c.noise);
    bss(c.rssi, c.noise);
    draw = c.draw;
    WORD q = 0, s = 0;
    EXPECT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &s));
    EXPECT_EQ(c.quality, q);
  }

  driver.Fail(kTunnel + 136, NDIS_STATUS_ADAPTER_NOT_READY, OidDir::Query);
  const std::pair<LONG, WORD> strengths[] = {{-50, 91}, {-30, 100}, {-85, 46}, {-140, 0}};
  for (auto [dbm, expect] : strengths) {
    SCOPED_TRACE(dbm);
    driver.Reply(kOidRssi, OidReply::Dword((DWORD)dbm));
    WORD q = 77, s = 0;
    adapter.GetSignalQuality(&q, &s);
    EXPECT_EQ(0, q);  // not associated
    EXPECT_EQ(expect, s);
  }
}

TEST_F(BroadcomTest, ConnectionStateAndRadioState) {
  const std::pair<DWORD, DWORD> states[] = {{0, 3}, {1, 0}, {3, 3}, {2, 255}};
  for (auto [media, expect] : states) {
    driver.Reply(kOidMedia, OidReply::Dword(media));
    DWORD state = 0;
    EXPECT_EQ((DWORD)WLAN_OK, adapter.GetConnectionState(&state, 4));
    EXPECT_EQ(expect, state);
  }
  driver.Fail(kOidMedia, NDIS_STATUS_FAILURE, OidDir::Query);
  DWORD state = 9;
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetConnectionState(&state, 4));

  driver.Reply(kTunnel + 37, OidReply::Dword(0));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetRadioState(&state));
  EXPECT_EQ(1u, state);
  driver.Reply(kTunnel + 37, OidReply::Dword(1));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetRadioState(&state));
  EXPECT_EQ(0u, state);
}

TEST_F(BroadcomTest, LinkStatusKeepsOnlyTheTwoVendorWords) {
  DWORD words[12];
  for (DWORD i = 0; i < 12; ++i) words[i] = 100 + i;
  driver.Reply(kTunnel + 98, OidReply::Bytes(Bytes(words, sizeof(words))));
  _LINK_STATUS status;
  memset(&status, 0xAB, sizeof(status));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetLinkStatus(&status));
  EXPECT_EQ(103u, status.dwVendor80);
  EXPECT_EQ(111u, status.dwVendor84);
  EXPECT_EQ(0u, status.dwChannel);
  EXPECT_EQ(0, status.szSsid[0]);
}

TEST_F(BroadcomTest, ApplyProfileScalesFromTheFullPowerLevelEveryTime) {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  strcpy(profile.Head.szESSID, "Orchard Home");
  profile.Head.wNetworkType = 1;
  profile.Head.wChannel = 6;
  profile.Adv.Block.dwMacType = 0x2000;
  profile.Adv.Block.dwTxPower = 1;  // 50 %
  driver.SetEcho(true);             // the level reads back as last set
  driver.Reply(kOidTxPower, OidReply::Dword(100));

  for (int round = 0; round < 3; ++round) {
    driver.ClearLog();
    EXPECT_EQ((DWORD)WLAN_OK, adapter.ApplyProfile(&profile));
    auto sets = driver.LogFor(kOidTxPower);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(Dw(50), sets.back().bytes) << "round " << round;
  }
  auto oids = driver.Oids();
  ASSERT_GE(oids.size(), 3u);
  EXPECT_EQ(kDown, oids[0]);  // SetNMode first (MACType asks for n)
  EXPECT_EQ(kSetVar, oids[1]);
  EXPECT_EQ(kUp, oids[2]);

  CVendorRig<CBroadcomAdapter> other(kAdapterId);
  other.Driver().Reply(kOidTxPower, OidReply::Dword(80));
  profile.Adv.Block.dwTxPower = 7;  // unknown type: full power
  other.ApplyProfile(&profile);
  EXPECT_EQ(Dw(80), other.Driver().LogFor(kOidTxPower).back().bytes);
}

TEST_F(BroadcomTest, DriverKeyValuesWrittenAndReadBack) {
  _ADVANCED_BLOCK adv;
  memset(&adv, 0, sizeof(adv));
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, adapter.WriteDriverVendorSettings(adv));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.ReadDriverAdvanced(&adv));
  _PROFILE_HEAD head{};
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, adapter.WriteDriverProfile(head));
  CreateDriverKey();
  EXPECT_EQ((DWORD)WLAN_OK, adapter.WriteDriverProfile(head));

  struct Case {
    DWORD channel, preamble, txPower;
    const char *chanspec, *plcp, *pwrOut;
  };
  const Case cases[] = {
      {11, 1, 3, "11", "-1", "12"},
      {6, 0, 4, "6", "0", "5"},
      {1, 0, 9, "1", "0", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pwrOut);
    adv.dwAdHocChannel = c.channel;
    adv.dwPreamble = c.preamble;
    adv.dwTxPower = c.txPower;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverVendorSettings(adv));
    DWORD type = 0;
    EXPECT_EQ(c.chanspec, ReadDriverString("chanspec", &type));
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ(c.plcp, ReadDriverString("PLCPHeader"));
    EXPECT_EQ(c.pwrOut, ReadDriverString("PwrOut"));

    _ADVANCED_BLOCK back;
    memset(&back, 0xEE, sizeof(back));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&back));
    EXPECT_EQ(c.preamble, back.dwPreamble);
    EXPECT_EQ(c.txPower > 4 ? 0 : c.txPower, back.dwTxPower);
    EXPECT_EQ(0x5553u, back.dwCountryCode);  // no "Country": US
    EXPECT_EQ(0u, back.dwPowerSave);
    EXPECT_EQ(0xEEEEEEEEu, back.dwMacType);  // not the class's to fill
  }

  struct PowerSave {
    const char* text;
    DWORD expect;
  };
  // Up to three characters are read: a longer text does not fit and reads as empty.
  for (PowerSave p : {PowerSave{"0", 0}, PowerSave{"1", 2}, PowerSave{"2", 1}, PowerSave{"", 0}, PowerSave{"100", 1},
                      PowerSave{"1000", 0}}) {
    WriteDriverString("PowerSaveMode", p.text);
    ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&adv));
    EXPECT_EQ(p.expect, adv.dwPowerSave) << p.text;
  }
  WriteDriverString("Country", "JP");
  WriteDriverString("PwrOut", "bogus");
  ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&adv));
  EXPECT_EQ((DWORD)(('J' << 8) | 'P'), adv.dwCountryCode);
  EXPECT_EQ(0u, adv.dwTxPower);
}

TEST_F(BroadcomTest, CountryNamePrefersCcodeAndHonoursTheSize) {
  char text[4];
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetCountryName(text, sizeof(text)));  // no key
  CreateDriverKey();
  WriteDriverString("Country", "DE");
  memset(text, 0, sizeof(text));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetCountryName(text, sizeof(text)));  // no "ccode"
  EXPECT_STREQ("DE", text);
  WriteDriverString("ccode", "FR");
  EXPECT_EQ((DWORD)WLAN_OK, adapter.GetCountryName(text, sizeof(text)));
  EXPECT_STREQ("FR", text);
  WriteDriverString("ccode", "LONGTEXT");
  char slot[8];
  memset(slot, 'x', sizeof(slot));
  adapter.GetCountryName(slot, 4);  // a 4-byte slot is never overrun
  EXPECT_EQ('x', slot[4]);
  EXPECT_EQ(0, slot[3]);
}

TEST_F(BroadcomTest, QueriesFailOnAnEmptyReply) {
  OidReply empty;
  empty.bytesDone = 0;
  driver.Reply(kGetVar, empty);
  driver.Reply(kTunnel + 114, empty);
  DWORD v = 5;
  BYTE raw[8];
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetNMode(&v));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetNRate(&v));
  EXPECT_EQ(5u, v);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetTxPowerPercent(9));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.QueryVendorIoctl(raw, sizeof(raw)));
  driver.Reply(kTunnel + 114, OidReply::Bytes({1, 2}));
  EXPECT_EQ((DWORD)WLAN_OK, adapter.QueryVendorIoctl(raw, sizeof(raw)));
  EXPECT_EQ(8u, driver.LogFor(kTunnel + 114).back().length);
}

}  // namespace
