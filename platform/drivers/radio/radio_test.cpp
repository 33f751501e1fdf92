// The radio table's rules and the beacon elements generated from a network.
#include <gtest/gtest.h>

#include <map>

#include "platform/drivers/ndis.h"
#include "platform/drivers/radio/radio_testing.h"
#include "platform/machine/machine.h"

using namespace sim;

namespace {

// The table test looks this network up by the literal text "Elements", so the two must stay equal.
constexpr char kSsid[] = "Elements";

// Splits a run of information elements (id byte, length byte, body) into a map from id to the
// whole element, its two header bytes included; a later element with the same id replaces an
// earlier one. For example {0, 2, 'a', 'b', 3, 1, 6} gives {0: 0 2 a b, 3: 3 1 6}.
std::map<BYTE, std::vector<BYTE>> Elements(const std::vector<BYTE>& ies) {
  std::map<BYTE, std::vector<BYTE>> out;
  size_t at = 0;
  while (at + 2 <= ies.size()) {
    size_t len = ies[at + 1];
    EXPECT_LE(at + 2 + len, ies.size());
    out[ies[at]] = std::vector<BYTE>(ies.begin() + at, ies.begin() + at + 2 + len);
    at += 2 + len;
  }
  // The walk lands exactly on the end only when the elements tile the buffer; a single stray
  // trailing byte stops the loop one short and fails here.
  EXPECT_EQ(at, ies.size());
  return out;
}

}  // namespace

TEST(RadioElements, SecurityElementsCarryTheSuitesStationsParse) {
  // Compared byte for byte, so any change to the RSN layout RadioBuildIEs writes must be matched
  // here. The length byte 20 counts the bytes after the two header bytes (22 in all), and byte 19
  // of the element, 2, is what KindFromIEs in scan_test reads as PSK.
  const std::vector<BYTE> rsnPsk = {48,   20,   1, 0, 0x00, 0x0F, 0xAC, 4,    1, 0, 0x00,
                                    0x0F, 0xAC, 4, 1, 0,    0x00, 0x0F, 0xAC, 2, 0, 0};
  // 24 bytes in all, 22 after the header. KindFromIEs reads byte 23 of such an element as the key
  // management kind, and its value 1 here, not 2, makes it WPA with 802.1X.
  const std::vector<BYTE> wpa8021x = {221, 22, 0x00, 0x50, 0xF2, 1, 1, 0, 0x00, 0x50, 0xF2, 2,
                                      1,   0,  0x00, 0x50, 0xF2, 2, 1, 0, 0x00, 0x50, 0xF2, 1};
  // The element tests open no test machine: RadioBuildIEs and RadioCapability work on the value
  // handed to them.
  auto psk = Elements(RadioBuildIEs(TestNetwork(kSsid, 0, NetSecurity::Wpa2Psk, "passphrase")));
  EXPECT_EQ(rsnPsk, psk[WLAN_EID_RSN]);
  // Each kind carries exactly one security element: WPA2 gets RSN and no vendor element, WPA the
  // reverse.
  EXPECT_EQ(0u, psk.count(WLAN_EID_VENDOR_SPECIFIC));
  auto wpa = Elements(RadioBuildIEs(TestNetwork(kSsid, 0, NetSecurity::Wpa)));
  EXPECT_EQ(wpa8021x, wpa[WLAN_EID_VENDOR_SPECIFIC]);
  EXPECT_EQ(0u, wpa.count(WLAN_EID_RSN));
  for (NetSecurity s : {NetSecurity::Open, NetSecurity::Wep}) {
    // WEP gets no security element at all, so the privacy bit of the capability field is the only
    // sign that tells it from an open network.
    auto e = Elements(RadioBuildIEs(TestNetwork(kSsid, 0, s, s == NetSecurity::Wep ? "abcde" : "")));
    EXPECT_EQ(0u, e.count(WLAN_EID_RSN) + e.count(WLAN_EID_VENDOR_SPECIFIC));
    EXPECT_EQ(s == NetSecurity::Wep, (RadioCapability(TestNetwork(kSsid, 0, s)) & WLAN_CAPABILITY_PRIVACY) != 0);
  }
}

TEST(RadioElements, ChannelRatesHtAndHiddenSsid) {
  RadioNetwork n = TestNetwork(kSsid, 0, NetSecurity::Open);
  // Channel 40 is above 14, so RadioIs5GHz holds: the ERP element is left out, and the rate list
  // opens with 0x8C, that is 12 units of 500 kbit/s (6 Mbit/s) with bit 7 marking it basic.
  n.channel = 40;
  n.ht = n.ht40 = true;
  n.hidden = true;
  auto e = Elements(RadioBuildIEs(n));
  // A hidden network still sends an SSID element, only with a zero length.
  EXPECT_EQ((std::vector<BYTE>{WLAN_EID_SSID, 0}), e[WLAN_EID_SSID]);  // not broadcast
  // The DS parameter element carries the channel number itself, at 5 GHz too.
  EXPECT_EQ((std::vector<BYTE>{WLAN_EID_DS_PARAMS, 1, 40}), e[WLAN_EID_DS_PARAMS]);
  // Sizes include the two header bytes, so the HT capabilities body is 26 bytes and the HT
  // operation body 22; index 2 is the first body byte.
  ASSERT_EQ(28u, e[WLAN_EID_HT_CAP].size());
  EXPECT_TRUE(e[WLAN_EID_HT_CAP][2] & 0x02);  // 40 MHz
  ASSERT_EQ(24u, e[WLAN_EID_HT_OPERATION].size());
  EXPECT_EQ(40, e[WLAN_EID_HT_OPERATION][2]);
  EXPECT_EQ(0x05, e[WLAN_EID_HT_OPERATION][3]);  // secondary above, any width
  EXPECT_EQ(0u, e.count(WLAN_EID_ERP_INFO));     // 5 GHz
  EXPECT_EQ(0x8C, e[WLAN_EID_SUPP_RATES][2]);    // 6 Mbit/s basic
  // Link speed is in units of 100 bit/s: 3000000 is 300 Mbit/s for HT at 40 MHz, and the ad hoc
  // network's 110000 below is 11 Mbit/s.
  EXPECT_EQ(3000000u, RadioLinkSpeed(n));

  RadioNetwork g = TestNetwork(kSsid, 0, NetSecurity::Open);
  auto eg = Elements(RadioBuildIEs(g));
  // The default channel 6 network lists 12 rates: 8 in the supported rates element (2 + 8 bytes)
  // and the other 4 in the extended one (2 + 4 bytes).
  EXPECT_EQ(10u, eg[WLAN_EID_SUPP_RATES].size());     // 8 rates
  EXPECT_EQ(6u, eg[WLAN_EID_EXT_SUPP_RATES].size());  // and 4 more
  // An infrastructure beacon carries a TIM; the ad hoc copy drops it and gains the IBSS parameter
  // element instead.
  EXPECT_EQ(1u, eg.count(WLAN_EID_TIM));
  RadioNetwork adhoc = g;
  adhoc.adhoc = true;
  auto ea = Elements(RadioBuildIEs(adhoc));
  EXPECT_EQ(1u, ea.count(WLAN_EID_IBSS_PARAMS));
  EXPECT_EQ(0u, ea.count(WLAN_EID_TIM));
  EXPECT_EQ(110000u, RadioLinkSpeed(adhoc));  // 802.11b only
}

// The table lives in the machine database, so this test needs a scoped test machine, which starts
// with an empty table, as the check after the refusals confirms.
TEST(RadioTable, AddRefusesWhatNoNetworkCouldBe) {
  CScopedTestMachine machine;
  struct Case {
    const char* why;
    RadioNetwork n;
  };
  std::vector<Case> bad;
  // Each case starts from a valid open network and changes one field, so it is refused for exactly
  // the reason named.
  auto with = [](std::function<void(RadioNetwork&)> f) {
    RadioNetwork n = TestNetwork(kSsid, 0, NetSecurity::Open);
    f(n);
    return n;
  };
  bad.push_back({"long SSID", with([](RadioNetwork& n) { n.ssid = std::string(33, 'x'); })});
  bad.push_back({"empty SSID", with([](RadioNetwork& n) { n.ssid.clear(); })});
  bad.push_back({"channel 15", with([](RadioNetwork& n) { n.channel = 15; })});
  bad.push_back({"positive RSSI", with([](RadioNetwork& n) { n.rssi = 3; })});
  bad.push_back({"WEP key of 6", with([](RadioNetwork& n) { n.security = NetSecurity::Wep, n.key = "abcdef"; })});
  bad.push_back({"short passphrase", with([](RadioNetwork& n) { n.security = NetSecurity::WpaPsk, n.key = "short"; })});
  // 65 characters are neither a passphrase of 8..63 characters nor a 64-digit hex key.
  bad.push_back({"63 hex digits are a passphrase, 65 are not",
                 with([](RadioNetwork& n) { n.security = NetSecurity::Wpa2Psk, n.key = std::string(65, 'a'); })});
  bad.push_back({"key on an open network", with([](RadioNetwork& n) { n.key = "abcde"; })});
  // WPA is refused on an ad hoc network even when the passphrase itself is valid.
  bad.push_back({"WPA ad hoc", with([](RadioNetwork& n) {
                   n.adhoc = true, n.security = NetSecurity::Wpa2Psk, n.key = "long enough";
                 })});
  for (const Case& c : bad) {
    std::string error;
    EXPECT_FALSE(RadioAdd(c.n, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
  EXPECT_TRUE(RadioList().empty());

  // Ten hex digits form a WEP key of 5 bytes, and bssidLast 0 leaves the BSSID all zero for
  // RadioAdd to fill.
  RadioNetwork ok = TestNetwork(kSsid, 0, NetSecurity::Wep, "0badc0ffee");
  ASSERT_TRUE(RadioAdd(ok));
  EXPECT_FALSE(RadioAdd(ok));  // same SSID
  RadioNetwork stored;
  ASSERT_TRUE(RadioFind("Elements", &stored));
  EXPECT_EQ(0x02, stored.bssid[0]);  // a locally administered BSSID was made up
  EXPECT_EQ((std::vector<BYTE>{0x0B, 0xAD, 0xC0, 0xFF, 0xEE}), RadioWepKeyBytes(stored.key));
  stored.ssid = "Renamed";
  // RadioUpdate finds the row by its old SSID and may rename it; the BSSID stays, so the renamed
  // network is still found by it.
  ASSERT_TRUE(RadioUpdate("Elements", stored));
  EXPECT_FALSE(RadioFind("Elements"));
  EXPECT_TRUE(RadioFindByBssid(stored.bssid));
  std::string error;
  EXPECT_FALSE(RadioUpdate("Elements", stored, &error));
  EXPECT_EQ("no such network", error);
}

TEST(RadioTable, ChannelsAndFrequencies) {
  const DWORD pairs[][2] = {{1, 2412}, {6, 2437}, {13, 2472}, {14, 2484}, {36, 5180}, {165, 5825}};
  for (const auto& p : pairs) {
    EXPECT_EQ(p[1], RadioChannelFrequencyMhz(p[0]));
    EXPECT_EQ(p[0], RadioFrequencyChannel(p[1]));
  }
  EXPECT_EQ(0u, RadioChannelFrequencyMhz(0));
  EXPECT_EQ(0u, RadioFrequencyChannel(2413));
}

TEST(RadioTable, InternetFlagFromSeedTableAndAnOlderMachine) {
  CScopedTestMachine machine;
  // A machine seeded before networks had the flag: its table lacks the column.
  ASSERT_TRUE(MachineExec("DROP TABLE radio_networks"));
  ASSERT_TRUE(MachineExec(
      "CREATE TABLE radio_networks(seq INTEGER PRIMARY KEY AUTOINCREMENT, ssid BLOB NOT NULL UNIQUE,"
      " bssid BLOB NOT NULL, channel INTEGER NOT NULL, rssi INTEGER NOT NULL, noise INTEGER NOT NULL,"
      " hidden INTEGER NOT NULL, adhoc INTEGER NOT NULL, ht INTEGER NOT NULL, ht40 INTEGER NOT NULL,"
      " security INTEGER NOT NULL, secret TEXT NOT NULL, wep_index INTEGER NOT NULL);"
      "INSERT INTO radio_networks(ssid, bssid, channel, rssi, noise, hidden, adhoc, ht, ht40, security, secret,"
      " wep_index) VALUES(CAST('Old' AS BLOB), x'024B00000001', 6, -50, -92, 0, 0, 0, 0, 0, '', 1);"));
  RadioNetwork old;
  ASSERT_TRUE(RadioFind("Old", &old));
  EXPECT_TRUE(old.internet);

  std::vector<RadioNetwork> seeded;
  std::string error;
  // Lab turns the flag off, Cafe sets nothing and keeps the default, and Peer is ad hoc, so
  // storing it clears the flag it kept by default.
  ASSERT_TRUE(RadioParseSeed("[Lab]\n\"Internet\"=\"0\"\n[Cafe]\n[Peer]\n\"AdHoc\"=\"1\"\n", &seeded, &error)) << error;
  ASSERT_TRUE(RadioReplaceAll(seeded, &error)) << error;
  std::map<std::string, bool> internet;
  for (const RadioNetwork& n : RadioList()) internet[n.ssid] = n.internet;
  // An ad hoc network never reaches the Internet, whatever it was given.
  EXPECT_EQ((std::map<std::string, bool>{{"Lab", false}, {"Cafe", true}, {"Peer", false}}), internet);
  RadioNetwork lab;
  ASSERT_TRUE(RadioFind("Lab", &lab));
  // Updating a network that is not ad hoc can turn the flag back on.
  lab.internet = true;
  ASSERT_TRUE(RadioUpdate("Lab", lab));
  ASSERT_TRUE(RadioFind("Lab", &lab));
  EXPECT_TRUE(lab.internet);
}
