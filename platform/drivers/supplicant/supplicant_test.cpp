// The supplicant: binding, and WPA/WPA2-PSK completing only with the network's passphrase.
#include "platform/drivers/supplicant/supplicant.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/faults.h"
#include "platform/bus/bus.h"
#include "platform/drivers/test_rig.h"

using namespace sim;

namespace {

const std::string kDevice = std::string("\\Device\\") + kRigId;

// The rig's adapter and networks ("Quarry WPA" WPA-PSK, "Orchard Home" WPA2-PSK, ...).
class SupplicantTest : public CDriverRig {
 protected:
  void TearDown() override {
    CloseSupplicantAdapter();
    BusClose();
  }
  AdapterModel Settled() {
    Wait(kAssociateDelayMs + 500);
    return Model();
  }
};

TEST_F(SupplicantTest, CompletesOnlyWithTheNetworksPassphrase) {
  const struct {
    const char* ssid;
    const char* passphrase;
    bool wpa2;
    bool connects;
  } cases[] = {
      {"Orchard Home", kRigWpa2Pass, true, true},
      {"Orchard Home", "correct horse battery staple", true, false},
      {"Quarry WPA", kRigWpaPass, false, true},
      {"Quarry WPA", "TKIP-IS-TIRED", false, false},
  };
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice.c_str()));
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
  EXPECT_EQ(0, SetWpaPskAscii(kRigWpa2Pass, "Orchard Home", true));
  ASSERT_EQ(0, StartAuthenticate());
  ASSERT_EQ(AssocState::Connected, Settled().state);
  EXPECT_EQ(0, StopAuthenticate());
  EXPECT_EQ(AssocState::Disconnected, Settled().state);
}

TEST_F(SupplicantTest, RefusesWhatItCannotStart) {
  EXPECT_EQ(1, StartAuthenticate());           // nothing bound
  EXPECT_EQ(1, SetSupplicantAdapter(kRigId));  // needs the \Device\ form
  EXPECT_EQ(1, SetSupplicantAdapter("\\Device\\{00000000-0000-0000-0000-000000000000}"));
  EXPECT_EQ(1, SetSupplicantAdapter(nullptr));
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice.c_str()));
  EXPECT_EQ(0, SetWpaPskAscii("seven77", "Orchard Home", true));
  EXPECT_EQ(1, StartAuthenticate());  // a passphrase of 7 characters
  EXPECT_EQ(0, SetWpaPskAscii(kRigWpa2Pass, "", true));
  EXPECT_EQ(1, StartAuthenticate());  // no SSID
  EXPECT_EQ(0, StopAuthenticate());   // nothing started: nothing to stop

  ASSERT_TRUE(DeviceSetPresent(kRigId, false));
  EXPECT_EQ(0, SetWpaPskAscii(kRigWpa2Pass, "Orchard Home", true));
  EXPECT_NE(AssocState::Connected, (StartAuthenticate(), Settled().state));

  EXPECT_EQ(0, CloseSupplicantAdapter());
  EXPECT_EQ(1, CloseSupplicantAdapter());
  EXPECT_EQ(1, StartAuthenticate());  // the binding and the passphrase are gone
}

TEST_F(SupplicantTest, CallLogKeepsTheOrderButNeverThePassphrase) {
  SupplicantClearLog();
  ASSERT_EQ(0, SetSupplicantAdapter(kDevice.c_str()));
  EXPECT_EQ(0, SetWpaPskAscii(kRigWpa2Pass, "Orchard Home", true));
  EXPECT_TRUE(SupplicantPassphraseIs(kRigWpa2Pass));
  EXPECT_FALSE(SupplicantPassphraseIs("correct horse"));
  {
    CScopedFault fault("StartAuthenticate", kRigId, 1, ERROR_GEN_FAILURE);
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
    EXPECT_EQ(std::string::npos, log[i].ssid.find("horse"));
    EXPECT_EQ(std::string::npos, log[i].adapter.find("horse"));
  }
  EXPECT_EQ(kDevice, log[0].adapter);
  EXPECT_EQ("Orchard Home", log[1].ssid);
  EXPECT_TRUE(log[1].wpa2);
  EXPECT_FALSE(SupplicantPassphraseIs(kRigWpa2Pass));  // wiped with the binding
}

}  // namespace
