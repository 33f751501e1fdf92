// The packet-driver builds' road to the driver through the flat interface, in the older
// service's build: enumeration from the packet-driver library's records, the request record
// and its event, raw frames and supplicant control against the simulated radio.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/bus/bus.h"
#include "platform/drivers/ndis.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/drivers/supplicant/supplicant.h"
#include "platform/drivers/test_rig.h"
#include "platform/drivers/w32n/w32n.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/packetdriver/PacketDriverTransport.h"

namespace {

// The rig's Broadcom adapter (class key entry 0007) and networks, through the flat
// interface with the packet-driver transport.
class PacketDriverTest : public sim::CDriverRig {
 protected:
  void SetUp() override {
    sim::CDriverRig::SetUp();
    ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  }
  void TearDown() override {
    CloseSupplicantAdapter();
    WLanClose();
    sim::BusClose();
  }
  HADAPTER OpenFirst(_ADAPTERINFO* info) {
    EXPECT_EQ(0u, WLanGetFirstAdapter(info));
    info->dwChipKind = CHIP_BROADCOM;  // the rig seeds no vendor code values
    return WLanOpenAdapter(*info);
  }
  HANDLE Transport(HADAPTER h) { return g_pWlanLibMain->FindAdapter(h)->GetTransportHandle(); }
};

TEST_F(PacketDriverTest, EnumerationComesFromTheLibrarysRecords) {
  sim::SimDevice second;
  second.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_5C20A7E1\\3";
  second.classGuid = sim::kNetClassGuid;
  second.description = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  second.driverKey = std::string(sim::kNetClassGuid) + "\\0003";
  second.connectionId = "{33333333-0000-0000-0000-000000000003}";
  second.chip = "broadcom";
  ASSERT_TRUE(sim::DeviceAdd(second));

  const std::string base = W32N_GetNetCardRegistryPath();
  struct Expected {
    const char* list;
    const char* entry;
    const char* id;
  } expected[] = {
      {"[7] Oro Broadcom 802.11a/b/g WLAN", "\\0007", sim::kRigId},
      {"[3] Reachon(tm) JORV Wireless Notebook Adapter KR740D", "\\0003", "{33333333-0000-0000-0000-000000000003}"},
  };
  _ADAPTERINFO info;
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(0u, i == 0 ? WLanGetFirstAdapter(&info) : WLanGetNextAdapter(&info)) << i;
    EXPECT_STREQ(expected[i].list, info.szListText);
    EXPECT_EQ(base + expected[i].entry, info.szClassKeyPath);
    EXPECT_STREQ(expected[i].id, info.szConnectionId);
  }
  EXPECT_EQ(3u, WLanGetNextAdapter(&info)) << "past the last record";
  ASSERT_EQ(0u, WLanGetFirstAdapter(&info)) << "first starts the library's walk again";
  EXPECT_STREQ(sim::kRigId, info.szConnectionId);
}

TEST_F(PacketDriverTest, RequestsTravelInTheAdaptersRecordWithItsManualResetEvent) {
  _ADAPTERINFO info;
  HADAPTER h = OpenFirst(&info);
  ASSERT_NE(0u, h);
  const PACKET_DRIVER_BINDING* binding = PacketDriverBinding(Transport(h));
  ASSERT_NE(nullptr, binding);
  EXPECT_EQ(DWORD(uintptr_t(binding->event)), binding->overlapped.hEvent);

  BYTE mac[6] = {};
  ASSERT_EQ(6u, WLanQueryOid(h, OID_802_3_CURRENT_ADDRESS, mac, sizeof(mac)));
  const W32N_REQUEST& r = binding->request;
  EXPECT_EQ(DWORD(W32N_REQUEST_QUERY), r.RequestType);
  EXPECT_EQ(DWORD(OID_802_3_CURRENT_ADDRESS), r.Oid);
  EXPECT_EQ(6u, r.InformationBufferLength);
  EXPECT_EQ(6u, r.BytesDone);
  for (BYTE b : r.Reserved) EXPECT_EQ(0, b);
  for (BYTE b : r.Tail) EXPECT_EQ(0, b);
  EXPECT_EQ(6u, binding->overlapped.InternalHigh) << "the request completed in the adapter's overlapped record";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(binding->event, 0)) << "completion sets the event";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(binding->event, 0)) << "manual reset: it stays set";

  HANDLE transport = Transport(h);
  EXPECT_EQ(0u, WLanCloseAdapter(h));
  EXPECT_EQ(nullptr, PacketDriverBinding(transport)) << "the binding's records go with the adapter";
}

TEST_F(PacketDriverTest, HandlesOfAnEarlierLibraryObjectStayUnknown) {
  _ADAPTERINFO info;
  HADAPTER old = OpenFirst(&info);
  ASSERT_NE(0u, old);
  EXPECT_EQ(0u, WLanValidateAdapter(old, 0));
  ASSERT_EQ(0u, WLanClose());
  EXPECT_EQ(28u, WLanValidateAdapter(old, 0));
  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  EXPECT_EQ(5u, WLanValidateAdapter(old, 0));
  HADAPTER reopened = OpenFirst(&info);
  ASSERT_NE(0u, reopened);
  EXPECT_EQ(0u, WLanValidateAdapter(reopened, 0));
  EXPECT_EQ(5u, WLanValidateAdapter(old, 0)) << "the same adapter opened anew has a new handle";
}

TEST_F(PacketDriverTest, SendPacketResults) {
  _ADAPTERINFO info;
  HADAPTER h = OpenFirst(&info);
  ASSERT_NE(0u, h);
  struct Case {
    const char* what;
    DWORD size;         // the request block's bytes
    DWORD frameLength;  // the record's length field
    const char* fault;  // a packet-driver call made to fail
    DWORD result;
    bool sent;
  } cases[] = {
      {"accepted", 28 + 60, 60, nullptr, 0, true},
      {"accepted, but the library reports an error", 28 + 60, 60, "W32N_GetLastError", 1, true},
      {"refused by the library", 28 + 60, 60, "W32N_PacketSend", 2, false},
      {"frame longer than the block", 28 + 60, 61, nullptr, 1, false},
      {"length that would wrap", 28 + 60, 0xFFFFFFF0u, nullptr, 1, false},
      {"block under 28 bytes", 27, 0, nullptr, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::W32nClearLogs();
    std::vector<BYTE> block(c.size, 0x5A);
    if (c.size >= 8) memcpy(&block[4], &c.frameLength, 4);
    std::unique_ptr<CScopedFault> fault;
    if (c.fault) fault = std::make_unique<CScopedFault>(c.fault, "", 0, ERROR_GEN_FAILURE);
    EXPECT_EQ(c.result, WLanSendPacket(h, block.data(), c.size));
    fault.reset();
    std::vector<sim::W32nFrame> frames = sim::W32nSentFrames();
    ASSERT_EQ(c.sent ? 1u : 0u, frames.size());
    if (c.sent) {
      EXPECT_EQ(std::vector<BYTE>(block.begin() + 28, block.end()), frames[0].bytes);
    }
  }
  std::vector<BYTE> block(64, 0);
  EXPECT_EQ(5u, WLanSendPacket(0x4242, block.data(), 64));
  EXPECT_EQ(0u, WLanReadPacket(h, block.data(), 64)) << "nothing arrives on the simulated medium";
  EXPECT_EQ(std::vector<BYTE>(64, 0), block) << "a read that got nothing writes nothing";
  EXPECT_EQ(1u, WLanReadPacket(h, block.data(), 27));
}

TEST_F(PacketDriverTest, DisableLoopbackPassesTheAdaptersMac) {
  _ADAPTERINFO info;
  HADAPTER h = OpenFirst(&info);
  ASSERT_NE(0u, h);
  sim::W32nClearLogs();
  EXPECT_EQ(0u, WLanDisableLoopback(h));
  std::vector<sim::W32nLoopbackCall> calls = sim::W32nLoopbackCalls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(6u, calls[0].addressOffset);
  EXPECT_EQ(6u, calls[0].addressLength);
  const BYTE mac[6] = {0x00, 0x90, 0x4C, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, memcmp(mac, calls[0].address, 6));
  {
    CScopedFault refused("W32N_DisableLoopback", "", 0, ERROR_GEN_FAILURE);
    EXPECT_EQ(1u, WLanDisableLoopback(h));
  }
  {
    CScopedFault noMac("DriverQueryOid", "", 0, ERROR_GEN_FAILURE);
    sim::W32nClearLogs();
    EXPECT_EQ(1u, WLanDisableLoopback(h)) << "no MAC address, no switch-off";
    EXPECT_TRUE(sim::W32nLoopbackCalls().empty());
  }
}

// The apply road's supplicant steps: bind, stop, start with the profile.
TEST_F(PacketDriverTest, Wpa2PskConnectsOnlyWithTheRightPassphrase) {
  _ADAPTERINFO info;
  HADAPTER h = OpenFirst(&info);
  ASSERT_NE(0u, h);
  EXPECT_EQ(5u, WLanBindSupplicant(0x4242));
  ASSERT_EQ(3u, WLanBindSupplicant(h));
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right passphrase" : "wrong passphrase");
    _TAG_PROPERTY profile;
    memset(&profile, 0, sizeof(profile));
    strcpy(profile.Head.szESSID, "Orchard Home");
    strcpy(profile.Sec.szWpaPassphrase, right ? sim::kRigWpa2Pass : "not the orchard key");
    profile.Adv.Block.dwAuthenticationType = 7;
    EXPECT_EQ(0u, WLanStopAuthentication(h));
    ASSERT_EQ(0u, WLanStartWpaPsk(h, &profile));
    Wait(sim::kAssociateDelayMs + 500);
    sim::AdapterModel m = Model();
    EXPECT_EQ(right ? sim::AssocState::Connected : sim::AssocState::Disconnected, m.state);
    if (right) {
      EXPECT_EQ("Orchard Home", m.ssid);
    }
  }
}

TEST_F(PacketDriverTest, StartWpaPskRefusesWhatTheSupplicantMustNotSee) {
  _ADAPTERINFO info;
  HADAPTER h = OpenFirst(&info);
  ASSERT_EQ(3u, WLanBindSupplicant(h));
  struct Case {
    const char* what;
    DWORD type;
    size_t passLength;
    size_t ssidLength;
  } cases[] = {
      {"WPA (not PSK)", 3, 12, 8},           {"open", 0, 12, 8},
      {"passphrase of 7", 7, 7, 8},          {"passphrase of 64", 7, 64, 8},
      {"unterminated passphrase", 4, 72, 8}, {"SSID of 33", 7, 12, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _TAG_PROPERTY profile;
    memset(&profile, 0, sizeof(profile));
    memset(profile.Sec.szWpaPassphrase, 'p', c.passLength);
    memset(profile.Head.szESSID, 's', c.ssidLength);
    profile.Adv.Block.dwAuthenticationType = c.type;
    EXPECT_EQ(1u, WLanStartWpaPsk(h, &profile));
    Wait(sim::kAssociateDelayMs + 500);
    EXPECT_EQ(sim::AssocState::Disconnected, Model().state) << "nothing was started";
  }
  EXPECT_EQ(1u, WLanStartWpaPsk(h, nullptr));
}

}  // namespace
