// simhost's net and adapter verbs, run as the program on a private machine.
#include "platform/drivers/test_rig.h"
#include "platform/machine/machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"

using namespace sim;

namespace {

using wdtest::ToolRun;

// simhost on the rig's machine: its status and both streams, in .out.
ToolRun Simhost(const std::string& args) {
  const std::string output = MachineRoot() + "/simhost.out";
  int status = wdtest::Simhost(MachineRoot(), args, output);
  return ToolRun{status, wdtest::ReadWholeFile(output), ""};
}

class VerbsTest : public CDriverRig {
 protected:
  void SetUp() override {
    CDriverRig::SetUp();
    MachineClose();  // the program opens the same machine
  }
};

}  // namespace

TEST_F(VerbsTest, NetVerbsAddChangeListAndRemove) {
  ToolRun r = Simhost("net add 'Test Net' --security wpa2-psk --key 'not shown anywhere' --channel 11 --ht");
  ASSERT_EQ(0, r.status) << r.out;
  r = Simhost("net add 'Secret Den' --hidden --security wep --key 12345");
  ASSERT_EQ(0, r.status) << r.out;
  r = Simhost("net list");
  ASSERT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("SSID "));
  EXPECT_NE(std::string::npos, r.out.find("Test Net  "));
  EXPECT_NE(std::string::npos, r.out.find("<hidden>  "));
  EXPECT_EQ(std::string::npos, r.out.find("Secret Den"));
  EXPECT_EQ(std::string::npos, r.out.find("not shown"));
  EXPECT_EQ(std::string::npos, r.out.find("12345"));
  RadioNetwork n;
  ASSERT_TRUE(RadioFind("Test Net", &n));
  EXPECT_EQ(11u, n.channel);
  EXPECT_TRUE(n.ht);

  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"net add 'Test Net'", 1},                            // exists
      {"net add Weak --security wpa2-psk --key short", 1},  // passphrase too short
      {"net add Lost --channel", 2},                        // option without a value
      {"net add Lost --bogus 1", 2},
      {"net set 'Test Net' channel=3 rssi=-40", 0},
      {"net set 'Test Net' channel", 2},
      {"net set Nowhere channel=3", 1},
      {"net remove Nowhere", 1},
      {"net remove 'Test Net'", 0},
      {"net", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, Simhost(c.args).status) << c.args;
  EXPECT_FALSE(RadioFind("Test Net"));
  EXPECT_FALSE(RadioFind("Lost"));
}

TEST_F(VerbsTest, NetInternetFlagIsAddedChangedAndListed) {
  ASSERT_EQ(0, Simhost("net add Lab --no-internet").status);
  ASSERT_EQ(0, Simhost("net add Peer --adhoc").status);
  ToolRun r = Simhost("net list");
  ASSERT_EQ(0, r.status);
  auto column = [&](const std::string& ssid) {
    size_t at = r.out.find("\n" + ssid + " ");
    if (at == std::string::npos) return std::string("?");
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    return line.substr(line.find_last_of(' ') + 1);
  };
  EXPECT_EQ(0u, r.out.find("SSID "));
  EXPECT_NE(std::string::npos, r.out.substr(0, r.out.find('\n')).find("  INTERNET"));
  EXPECT_EQ("no", column("Lab"));
  EXPECT_EQ("no", column("Peer"));
  EXPECT_EQ("yes", column("Harbour Cafe"));

  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"net set Lab internet=yes", 0},   {"net set 'Harbour Cafe' internet=no", 0},
      {"net set Peer internet=yes", 1},  // an ad hoc network never reaches the Internet
      {"net set Lab internet=maybe", 2}, {"net add Other --no-internet=1", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, Simhost(c.args).status) << c.args;
  RadioNetwork n;
  ASSERT_TRUE(RadioFind("Lab", &n));
  EXPECT_TRUE(n.internet);
  ASSERT_TRUE(RadioFind("Harbour Cafe", &n));
  EXPECT_FALSE(n.internet);
}

TEST_F(VerbsTest, AdapterShowPrintsTheDriverState) {
  SetSsid("Orchard Home");
  ASSERT_TRUE(ModelUpdate(kRigId, [](AdapterModel& m) {
    m.authMode = Ndis802_11AuthModeWPA2PSK;
    ModelSetPassphrase(m, kRigWpa2Pass);
    m.pskStarted = true;
  }));
  Wait(kAssociateDelayMs);
  AdapterModel m = Model();
  ASSERT_EQ(AssocState::Connected, m.state);
  MachineClose();
  ToolRun r = Simhost("adapter show 0007");
  ASSERT_EQ(0, r.status) << r.out;
  EXPECT_EQ(0u, r.out.find("state: connected\n"));
  for (const std::string& line :
       {std::string("ssid: Orchard Home\n"), "bssid: " + RadioBssidText(m.bssid) + "\n", std::string("channel: 6\n"),
        std::string("linkspeed: 130.0 Mbps\n"), "ip: " + m.ip + "\n", std::string("radio: on\n")})
    EXPECT_NE(std::string::npos, r.out.find(line)) << line << r.out;
  for (const char* field : {"rssi: -", "txbytes: ", "rxbytes: "}) EXPECT_NE(std::string::npos, r.out.find(field));
  EXPECT_EQ(std::string::npos, r.out.find(kRigWpa2Pass));
  EXPECT_EQ(1, Simhost("adapter show 0099").status);
  EXPECT_EQ(2, Simhost("adapter list").status);
}
