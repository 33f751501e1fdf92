// The Intersil class against the scripted OID driver and a private machine registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/vendors/IntersilAdapter.h"
#include "wlanlib/vendors/VendorTestRig.h"

using namespace vendortest;
using sim::OidDir;
using sim::OidReply;

namespace {

const DWORD kOidRate = 0xFF01019B;
const DWORD kOidDomains = 0xFF030036;
const DWORD kOidMac = 0x01010102;  // OID_802_3_CURRENT_ADDRESS

class IntersilTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CVendorRig<CIntersilAdapter> adapter;
  sim::CScriptedOidDriver& driver = adapter.Driver();

  std::vector<BYTE> Domains(std::initializer_list<BYTE> bytes) {
    // Each domain is a little-endian DWORD; sized up front, as gcc 12 misreads a growing insert.
    std::vector<BYTE> r(bytes.size() * 4, 0);
    size_t at = 0;
    for (BYTE b : bytes) r[at++ * 4] = b;
    return r;
  }
};

TEST_F(IntersilTest, ChannelRateAndDomainMaps) {
  const std::pair<DWORD, DWORD> channels[] = {{1, 2412000}, {13, 2472000}, {14, 2484000}, {36, 5180000}, {35, 2582000}};
  for (auto [channel, khz] : channels) {
    EXPECT_EQ(khz, CIntersilAdapter::ChannelKhz(channel)) << channel;
    driver.ClearLog();
    ASSERT_EQ((DWORD)WLAN_OK, adapter.SetChannel(channel));
    EXPECT_EQ(Bytes(&khz, 4), driver.LogFor(0xFF03002D)[0].bytes);
  }
  const std::pair<DWORD, DWORD> back[] = {{0, 0}, {2484000, 14}, {5180000, 36}, {5000000, 0}, {2437000, 6}};
  for (auto [khz, channel] : back) EXPECT_EQ(channel, CIntersilAdapter::KhzChannel(khz)) << khz;

  const std::pair<DWORD, DWORD> rates[] = {{0, 0}, {3, 10}, {10, 0}, {12, 108}, {13, 0}};
  for (auto [index, rate] : rates) {
    driver.ClearLog();
    driver.Reply(0xFF01019C, OidReply::Dword(0));
    adapter.SetTxRate(index);
    auto log = driver.LogFor(0xFF01019C);
    ASSERT_EQ(1u, log.size());
    EXPECT_FALSE(log[0].set);  // the rate travels in a query
    EXPECT_EQ(Bytes(&rate, 4), log[0].bytes) << index;
  }

  driver.Reply(kOidDomains, OidReply::Bytes(Domains({0x10, 0x30, 0x40, 0x55})));
  _ALLOWED_CHANNELS allowed;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetAllowedChannels(&allowed));
  EXPECT_EQ(3u, allowed.dwLastIndex);
  const LONG expect[] = {204, 203, 206, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(expect[i], allowed.nDomain[i]);

  driver.Reply(0xFF020196, OidReply::Dword(0x07010203));
  char text[32];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetFirmwareVersion(text, sizeof(text)));
  EXPECT_STREQ("1.02.03.07", text);
  driver.Reply(kOidRate, OidReply::Dword(108));
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCurrentRateText(text, sizeof(text)));
  EXPECT_STREQ("54", text);
  DWORD speed = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetLinkSpeed(&speed));
  EXPECT_EQ(540000u, speed);  // in 100 bit/s, as every chip's link speed
  DWORD mode = 0;
  adapter.GetWirelessMode(&mode);
  EXPECT_EQ(4u, mode);
  driver.Reply(kOidRate, OidReply::Dword(11));
  adapter.GetWirelessMode(&mode);
  EXPECT_EQ(3u, mode);
}

TEST_F(IntersilTest, CountryTableKeepsOnlyTheDriversDomains) {
  driver.Reply(kOidDomains, OidReply::Bytes(Domains({0x30})));
  CCountryTable* table = nullptr;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCountryTable(&table));
  ASSERT_NE(nullptr, table);
  int kept = 0;
  for (INT_PTR i = 0; i < table->GetSize(); ++i) {
    const _TblDomCtry& row = (*table)[i];
    bool etsi = row.dwDomain == 8 || row.dwDomain == 34 || row.dwDomain == 85 || row.dwDomain == 86;
    EXPECT_EQ(etsi ? 1u : 0u, row.dwLoaded) << row.szName;
    kept += etsi;
  }
  EXPECT_GT(kept, 0);
}

TEST_F(IntersilTest, SignalAndTraffic) {
  struct Case {
    DWORD q, s;
    WORD quality, strength;
  };
  for (Case c : {Case{15, 15, 100, 100}, Case{3, 3, 51, 51}, Case{2, 6, 44, 78}}) {
    driver.Reply(0xFF02019E, OidReply::Dword(c.q));
    driver.Reply(0xFF02019F, OidReply::Dword(c.s));
    WORD q = 0, s = 0;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&q, &s));
    EXPECT_EQ(c.quality, q) << c.q;
    EXPECT_EQ(c.strength, s) << c.s;
  }

  // Driver table rows of kind 4 take the raw percentages, still capped at 100.
  DWORD kind = 4;
  memcpy(adapter.Info().driverEntry.reserved + 12, &kind, 4);
  driver.Reply(0xFF02019E, OidReply::Dword(3));
  driver.Reply(0xFF02019F, OidReply::Dword(20));
  WORD rawQ = 0, rawS = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetSignalQuality(&rawQ, &rawS));
  EXPECT_EQ(20, rawQ);
  EXPECT_EQ(100, rawS);  // 133 before the cap

  auto counters = [this](DWORD a1, DWORD a2, DWORD b1, DWORD b2) {
    std::vector<BYTE> r(176, 0);
    memcpy(&r[12], &a1, 4);
    memcpy(&r[16], &a2, 4);
    memcpy(&r[52], &b1, 4);
    memcpy(&r[56], &b2, 4);
    driver.Reply(0xFF030018, OidReply::Bytes(r));
  };
  DWORD a = 0, b = 0;
  counters(100, 50, 10, 5);
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetTrafficDeltas(&a, &b));
  EXPECT_EQ(150u, a);
  EXPECT_EQ(15u, b);
  counters(40, 0, 20, 5);  // A fell: no negative growth
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetTrafficDeltas(&a, &b));
  EXPECT_EQ(0u, a);
  EXPECT_EQ(10u, b);
  // Another adapter object starts from its own zero.
  CVendorRig<CIntersilAdapter> other;
  std::vector<BYTE> r(176, 0);
  DWORD v = 7;
  memcpy(&r[12], &v, 4);
  other.Driver().Reply(0xFF030018, OidReply::Bytes(r));
  ASSERT_EQ((DWORD)WLAN_OK, other.GetTrafficDeltas(&a, &b));
  EXPECT_EQ(7u, a);
}

TEST_F(IntersilTest, ConnectionStates) {
  const std::pair<DWORD, DWORD> cases[] = {{1, 3}, {3, 3}, {2, 2}, {0, 0}, {8, 0}, {9, 255}};
  for (auto [driverState, state] : cases) {
    driver.Reply(0xFF010199, OidReply::Dword(driverState));
    DWORD out = 77;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.GetConnectionState(&out, 4));
    EXPECT_EQ(state, out) << driverState;
  }
}

TEST_F(IntersilTest, DriverKeyValuesRoundTrip) {
  CreateDriverKey();
  struct Case {
    DWORD channel, powerSave, rate, country;
    const char *dsFreq, *psMode, *dataRate;
    DWORD backChannel, backPower, backRate;
  };
  const Case cases[] = {
      {0, 3, 10, ('D' << 8) | 'E', "2457000", "2", "0", 10, 3, 0},
      {14, 2, 3, ('J' << 8) | 'P', "2484000", "3", "11", 14, 2, 3},
      {36, 1, 12, ('U' << 8) | 'S', "5180000", "1", "108", 36, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsFreq);
    _ADVANCED_BLOCK adv = {};
    adv.dwAdHocChannel = c.channel;
    adv.dwPowerSave = c.powerSave;
    adv.dwTxRate11g = c.rate;
    adv.dwCountryCode = c.country;
    ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverVendorSettings(adv));
    EXPECT_EQ(c.dsFreq, ReadDriverString("DSFreq"));
    EXPECT_EQ(c.psMode, ReadDriverString("PSMode"));
    EXPECT_EQ(c.dataRate, ReadDriverString("DataRate"));
    _ADVANCED_BLOCK back;
    memset(&back, 0xEE, sizeof(back));
    ASSERT_EQ((DWORD)WLAN_OK, adapter.ReadDriverAdvanced(&back));
    EXPECT_EQ(c.backChannel, back.dwAdHocChannel);
    EXPECT_EQ(c.backPower, back.dwPowerSave);
    EXPECT_EQ(c.backRate, back.dwTxRate11g);
    EXPECT_EQ(c.country, back.dwCountryCode);
  }
  WriteDriverString("DataRate", "72");
  _ADVANCED_BLOCK back;
  adapter.ReadDriverAdvanced(&back);
  EXPECT_EQ(0u, back.dwTxRate11g);

  char country[4];
  ASSERT_EQ((DWORD)WLAN_OK, adapter.GetCountryName(country, sizeof(country)));
  EXPECT_STREQ("US", country);
  char slot[8];
  memset(slot, 'x', sizeof(slot));
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.GetCountryName(slot, 2));  // does not fit: untouched
  EXPECT_EQ('x', slot[0]);
  EXPECT_EQ('x', slot[2]);

  _PROFILE_HEAD head = {};
  strcpy(head.szProfileName, "Home");
  strcpy(head.szESSID, "Harbour");
  head.wNetworkType = 0;
  head.wChannel = 0;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverProfile(head));
  EXPECT_EQ("0", ReadDriverString("DSFreq"));
  EXPECT_EQ("0", ReadDriverString("NetworkType"));
  EXPECT_EQ("Harbour", ReadDriverString("SSID"));
}

TEST_F(IntersilTest, WepKeysAreStoredScrambled) {
  const BYTE mac[6] = {0x00, 0x60, 0xB3, 0x01, 0x02, 0x03};
  driver.Reply(kOidMac, OidReply::Bytes(Bytes(mac, 6)));
  driver.Reply(0xFF030022, OidReply::Bytes(std::vector<BYTE>(12, 0x5A)));
  _WEP_BLOCK wep = {};
  strcpy(wep.szWepKey[0], "abcde");
  wep.wWepUse = 1;
  wep.wWepIndex = 1;
  wep.wWepkeyMode = 0;
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, adapter.WriteDriverWepKeys(wep));  // no driver key yet
  CreateDriverKey();
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
  std::string profileId = ReadDriverString("ProfileID");
  ASSERT_GE(profileId.size(), 128u + 108u);
  EXPECT_EQ("4207", profileId.substr(0, 4));
  EXPECT_EQ(std::string(124, ' '), profileId.substr(4, 124));
  EXPECT_EQ(std::string::npos, profileId.find("abcde"));
  EXPECT_EQ("1", ReadDriverString("DefaultKeyId"));
  EXPECT_EQ("2", ReadDriverString("WepReq"));
  std::string defaultKeys = ReadDriverString("DefaultKeys");
  ASSERT_FALSE(defaultKeys.empty());
  EXPECT_EQ('l', defaultKeys[0]);
  EXPECT_NE(profileId.substr(129), defaultKeys.substr(1));

  driver.Fail(0xFF030022, NDIS_STATUS_FAILURE, OidDir::Query);
  EXPECT_EQ((DWORD)WLAN_FAILED, adapter.WriteDriverWepKeys(wep));
}

// The raw bytes of a driver value, terminators included.
std::string ReadDriverBytes(const char* value) {
  char data[512] = {0};
  DWORD size = sizeof(data);
  if (SHGetValueA(HKEY_LOCAL_MACHINE, kDriverKey, value, nullptr, data, &size) != ERROR_SUCCESS) return "";
  return std::string(data, size);
}

class IntersilWepKeyTest : public IntersilTest {
 protected:
  const BYTE mac[6] = {0x00, 0x60, 0xB3, 0x01, 0x02, 0x03};
  const BYTE seed[12] = {'s', 'e', 'e', 'd', '-', 'o', 'f', '-', 'k', 'e', 'y', 's'};
  void SetUp() override {
    driver.Reply(kOidMac, OidReply::Bytes(Bytes(mac, 6)));
    driver.Reply(0xFF030022, OidReply::Bytes(Bytes(seed, 12)));
    CreateDriverKey();
  }
};

// The stored block holds the key block's first 52 bytes. Keys that fit there are stored
// whole and in no clear text; a write whose keys reach past them fails and leaves the
// keys stored before as they were, rather than answer success with keys cut off.
TEST_F(IntersilWepKeyTest, KeysAreStoredWholeOrTheWriteFails) {
  const char* text32[4] = {"first-key-of-thirty-two-letters!", "second-key-thirty-two-letters-ok",
                           "third-key-of-thirty-two-letters.", "fourth-key-thirty-two-letters-xy"};
  const char* hex32[4] = {"00112233445566778899aabbccddeeff", "102132435465768798a9bacbdcedfe0f",
                          "202122232425262728292a2b2c2d2e2f", "303132333435363738393a3b3c3d3e3f"};
  struct Case {
    WORD mode, level;  // the default key's level sets every key's room
    int keys;          // keys 1..keys are given, the others empty
    DWORD result;
  } cases[] = {
      {0, 0, 4, WLAN_OK},        // 4 x 10 characters: 40 bytes
      {0, 1, 2, WLAN_OK},        // 2 x 26 characters: 52 bytes
      {0, 1, 3, WLAN_NO_VALUE},  // the third key starts at byte 52
      {0, 2, 1, WLAN_OK},        // 32 characters
      {0, 2, 2, WLAN_NO_VALUE},  // the second key ends at byte 64
      {1, 1, 4, WLAN_OK},        // 4 x 13 bytes: 52
      {1, 2, 3, WLAN_OK},        // 3 x 16 bytes: 48
      {1, 2, 4, WLAN_NO_VALUE},  // the fourth key ends at byte 64
  };
  // What a successful write before left: it must survive every failed write.
  _WEP_BLOCK first = {};
  strcpy(first.szWepKey[0], "0011223344");
  first.wWepUse = 1;
  first.wWepIndex = 1;
  first.wWepkeyMode = 1;
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(first));
  const char* names[] = {"ProfileID", "DefaultKeys", "DefaultKeyId", "WepReq"};
  std::vector<std::string> before;
  for (const char* name : names) before.push_back(ReadDriverBytes(name));

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " keys " << c.keys);
    _WEP_BLOCK wep = {};
    const size_t room = c.level == 0 ? 10 : c.level == 1 ? 26 : 32;
    for (int k = 0; k < c.keys; ++k) {
      memcpy(wep.szWepKey[k], c.mode == 1 ? hex32[k] : text32[k], room);
      wep.wKeyLevel[k] = c.level;
    }
    wep.wWepUse = 1;
    wep.wWepIndex = 1;
    wep.wWepkeyMode = c.mode;
    ASSERT_EQ(c.result, adapter.WriteDriverWepKeys(wep));
    if (c.result != WLAN_OK) {
      for (size_t n = 0; n < before.size(); ++n) EXPECT_EQ(before[n], ReadDriverBytes(names[n])) << names[n];
      continue;
    }
    // Every key decodes back whole, from its place in the block.
    std::string profileId = ReadDriverBytes("ProfileID");
    ASSERT_GE(profileId.size(), 128u + LEGACY_STORED_SIZE);
    char block[LEGACY_STORED_SIZE];
    memcpy(block, profileId.data() + 128, sizeof(block));
    LegacyScramble(block, sizeof(block), mac, seed, 0);
    const size_t length = c.mode == 1 ? room / 2 : room;
    for (int k = 0; k < c.keys; ++k) {
      BYTE want[32] = {0};
      if (c.mode == 1)
        HexDecodeBounded(length, hex32[k], want);
      else
        memcpy(want, text32[k], length);
      EXPECT_EQ(0, memcmp(want, block + k * length, length)) << "key " << k + 1;
    }
    // No key text stands in clear anywhere, and nothing follows the encoded characters.
    const struct {
      const char* value;
      size_t encodedAt;
    } stored[] = {{"ProfileID", 128}, {"DefaultKeys", 0}};
    for (const auto& v : stored) {
      std::string bytes = ReadDriverBytes(v.value);
      ASSERT_GE(bytes.size(), v.encodedAt + LEGACY_STORED_SIZE) << v.value;
      for (int k = 0; k < c.keys && c.mode == 0; ++k)
        for (size_t at = 0; at + 4 <= room; ++at)
          EXPECT_EQ(std::string::npos, bytes.find(std::string(text32[k] + at, 4))) << v.value << " key " << k + 1;
      for (size_t i = v.encodedAt + LEGACY_STORED_CHARS; i < bytes.size(); ++i)
        EXPECT_EQ(0, bytes[i]) << v.value << " byte " << i << " past the encoded characters";
    }
    before.clear();
    for (const char* name : names) before.push_back(ReadDriverBytes(name));
  }
}

// Hex-mode keys are binary bytes, zeros included; the stored block decodes back to them.
TEST_F(IntersilWepKeyTest, HexKeysBeginningWithAZeroByteAreStored) {
  _WEP_BLOCK wep = {};
  strcpy(wep.szWepKey[0], "0011223344");
  strcpy(wep.szWepKey[1], "5566778899");
  wep.wWepUse = 1;
  wep.wWepIndex = 1;
  wep.wWepkeyMode = 1;  // level 0: five bytes a key
  ASSERT_EQ((DWORD)WLAN_OK, adapter.WriteDriverWepKeys(wep));
  std::string profileId = ReadDriverBytes("ProfileID");
  ASSERT_GE(profileId.size(), 128u + LEGACY_STORED_SIZE);
  char block[LEGACY_STORED_SIZE];
  memcpy(block, profileId.data() + 128, sizeof(block));
  LegacyScramble(block, sizeof(block), mac, seed, 0);
  const BYTE want[10] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  EXPECT_EQ(0, memcmp(want, block, sizeof(want)));
  // The stored characters themselves, worked out apart from this code: the scrambler
  // keyed by the adapter's address and the driver's seed.
  EXPECT_EQ(
      profileId.substr(128, LEGACY_STORED_CHARS),
      "RFHHDQHKHREJGPFUKPRWATFUHFRWPFAHTHRDWHAPFRSDSSJDJUHUEQSHAYKSQDTYHJPHTKGUTJRDWSQQEFKFQTEDJJARJGFJGARJWSRETGKT");
}

TEST_F(IntersilTest, ConnectReturnsTheFirstFailure) {
  CreateDriverKey();
  _PROFILE_HEAD head = {};
  strcpy(head.szESSID, "Harbour");
  head.wNetworkType = 1;
  driver.Fail(0x0D010102, NDIS_STATUS_FAILURE, OidDir::Set);  // the SSID set
  EXPECT_EQ((DWORD)WLAN_SSID_NOT_SET, adapter.Connect(head));
  EXPECT_EQ("Harbour", ReadDriverString("SSID"));  // the driver key is still written
  driver.Forget(0x0D010102);
  EXPECT_EQ((DWORD)WLAN_OK, adapter.Connect(head));
}

}  // namespace
