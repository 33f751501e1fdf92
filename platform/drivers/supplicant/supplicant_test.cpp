// The supplicant: binding, and WPA/WPA2-PSK completing only with the network's passphrase.
#include "platform/drivers/supplicant/supplicant.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/model.h"
#include "platform/drivers/radio/radio.h"
#include "platform/machine/machine.h"

using namespace sim;

namespace {

const char kId[] = "{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";
const char kDevice[] = "\\Device\\{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";

class SupplicantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDevice d;
    d.instanceId = "PCI\\VEN_14E4&DEV_4329\\1";
    d.classGuid = kNetClassGuid;
    d.description = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
    d.driverKey = std::string(kNetClassGuid) + "\\0007";
    d.connectionId = kId;
    d.chip = "broadcom";
    ASSERT_TRUE(DeviceAdd(d));
    RadioNetwork wpa;
    wpa.ssid = "LibraryGuest";
    wpa.security = NetSecurity::WpaPsk;
    wpa.key = "quiet please";
    RadioNetwork wpa2;
    wpa2.ssid = "HarbourView";
    wpa2.security = NetSecurity::Wpa2Psk;
    wpa2.key = "sea breeze 42";
    wpa2.channel = 11;
    ASSERT_TRUE(RadioReplaceAll({wpa, wpa2}));
  }
  void TearDown() override {
    CloseSupplicantAdapter();
    BusClose();
  }
  AdapterModel Settled() {
    clock.Clock().Advance(kAssociateDelayMs + 500);
    AdapterModel m;
    EXPECT_TRUE(ModelRead(kId, &m));
    return m;
  }

  CScopedTestMachine machine;
  CScopedVirtualClock clock;
};

TEST_F(SupplicantTest, CompletesOnlyWithTheNetworksPassphrase) {
  const struct {
    const char* ssid;
    const char* passphrase;
    bool wpa2;
    bool connects;
  } cases[] = {
      {"HarbourView", "sea breeze 42", true, true},
      {"HarbourView", "sea breeze 24", true, false},
      {"LibraryGuest", "quiet please", false, true},
      {"LibraryGuest", "QUIET PLEASE", false, false},
  };
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ssid) + (c.connects ? " right" : " wrong"));
    EXPECT_EQ(0, StopAuthenticate());
    EXPECT_EQ(0, SetWpaPskAscii(c.passphrase, c.ssid, c.wpa2));
    ASSERT_EQ(0, StartAuthenticate());
    AdapterModel m = Settled();
    if (c.connects) {
      EXPECT_EQ(AssocState::Connected, m.state);
      EXPECT_EQ(c.ssid, m.ssid);
      RadioNetwork net;
      ASSERT_TRUE(RadioFind(c.ssid, &net));
      EXPECT_EQ(0, memcmp(net.bssid, m.bssid, 6));
      EXPECT_FALSE(m.ip.empty());
    } else {
      EXPECT_EQ(AssocState::Disconnected, m.state);
    }
  }
  // Stopping drops the association the handshake made.
  EXPECT_EQ(0, SetWpaPskAscii("sea breeze 42", "HarbourView", true));
  ASSERT_EQ(0, StartAuthenticate());
  ASSERT_EQ(AssocState::Connected, Settled().state);
  EXPECT_EQ(0, StopAuthenticate());
  EXPECT_EQ(AssocState::Disconnected, Settled().state);
}

TEST_F(SupplicantTest, RefusesWhatItCannotStart) {
  EXPECT_EQ(1, StartAuthenticate());                       // nothing bound
  EXPECT_EQ(1, SetSupplicantAdapter(kId));                 // needs the \Device\ form
  EXPECT_EQ(1, SetSupplicantAdapter("\\Device\\{00000000-0000-0000-0000-000000000000}"));
  EXPECT_EQ(1, SetSupplicantAdapter(nullptr));
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice));
  EXPECT_EQ(0, SetWpaPskAscii("seven77", "HarbourView", true));
  EXPECT_EQ(1, StartAuthenticate());  // a passphrase of 7 characters
  EXPECT_EQ(0, SetWpaPskAscii("sea breeze 42", "", true));
  EXPECT_EQ(1, StartAuthenticate());  // no SSID
  EXPECT_EQ(0, StopAuthenticate());   // nothing started: nothing to stop

  ASSERT_TRUE(DeviceSetPresent(kId, false));
  EXPECT_EQ(0, SetWpaPskAscii("sea breeze 42", "HarbourView", true));
  EXPECT_NE(AssocState::Connected, (StartAuthenticate(), Settled().state));

  EXPECT_EQ(0, CloseSupplicantAdapter());
  EXPECT_EQ(1, CloseSupplicantAdapter());
  EXPECT_EQ(1, StartAuthenticate());  // the binding and the passphrase are gone
}

TEST_F(SupplicantTest, CallLogKeepsTheOrderButNeverThePassphrase) {
  SupplicantClearLog();
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice));
  EXPECT_EQ(0, SetWpaPskAscii("sea breeze 42", "HarbourView", true));
  EXPECT_TRUE(SupplicantPassphraseIs("sea breeze 42"));
  EXPECT_FALSE(SupplicantPassphraseIs("sea breeze 4"));
  {
    CScopedFault fault("StartAuthenticate", kId, 1, ERROR_GEN_FAILURE);
    EXPECT_EQ(1, StartAuthenticate());
    EXPECT_EQ(AssocState::Disconnected, Settled().state);  // the failed start touched nothing
  }
  EXPECT_EQ(0, StartAuthenticate());
  EXPECT_EQ(0, CloseSupplicantAdapter());

  std::vector<SupplicantCall> log = SupplicantCallLog();
  const char* const order[] = {"SetSupplicantAdapter", "SetWpaPskAscii", "StartAuthenticate", "StartAuthenticate",
                               "CloseSupplicantAdapter"};
  const int results[] = {0, 0, 1, 0, 0};
  ASSERT_EQ(5u, log.size());
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(order[i], log[i].call);
    EXPECT_EQ(results[i], log[i].result) << order[i];
    EXPECT_EQ(std::string::npos, log[i].ssid.find("breeze"));
    EXPECT_EQ(std::string::npos, log[i].adapter.find("breeze"));
  }
  EXPECT_EQ(kDevice, log[0].adapter);
  EXPECT_EQ("HarbourView", log[1].ssid);
  EXPECT_TRUE(log[1].wpa2);
  EXPECT_FALSE(SupplicantPassphraseIs("sea breeze 42"));  // wiped with the binding
}

}  // namespace
