// The packet-driver builds' road to the driver, in the older service's build: enumeration
// from the packet-driver library's records, the request record and its event, raw frames,
// supplicant control against the simulated radio, the vendor value maps and the scan walk.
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
#include "wlanlib/adapter/AdapterTestRig.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/packetdriver/PacketDriverTransport.h"
#include "wlanlib/packetdriver/ScanResultWalk.h"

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
      {"WPA (not PSK)", 3, 12, 8},  {"open", 0, 12, 8},          {"passphrase of 7", 7, 7, 8},
      {"passphrase of 64", 7, 64, 8}, {"unterminated passphrase", 4, 72, 8}, {"SSID of 33", 7, 12, 33},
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

// The older service's value maps, against the scripted driver.
TEST(OlderServiceOperations, AuthModeMapEncryptionStatusAndReload) {
  sim::CScopedTestMachine machine;
  rig::CRigAdapter adapter;
  struct AuthCase {
    DWORD vendor;
    DWORD result;
    DWORD mode;  // 0xEE: untouched
  } auth[] = {{1, 0, 0}, {2, 0, 1}, {3, 0, 3}, {4, 0, 4}, {6, 0, 5}, {5, 0, 0xEE}, {0, 0, 0xEE}};
  for (const AuthCase& c : auth) {
    DWORD reply[4] = {0, 0, 0, c.vendor};
    adapter.Driver().Reply(OID_WD_AUTH_ALGORITHM, sim::OidReply::Record(reply));
    DWORD mode = 0xEE;
    EXPECT_EQ(c.result, adapter.GetAuthMode(&mode)) << c.vendor;
    EXPECT_EQ(c.mode, mode) << c.vendor;
  }
  adapter.Driver().Forget(OID_WD_AUTH_ALGORITHM);
  adapter.Driver().Fail(OID_WD_AUTH_ALGORITHM, NDIS_STATUS_NOT_SUPPORTED);
  DWORD mode = 0xEE;
  EXPECT_EQ(1u, adapter.GetAuthMode(&mode));
  EXPECT_EQ(0xEEu, mode);

  struct StatusCase {
    DWORD status, sent;
  } statuses[] = {{0, 1}, {8, 1}, {1, 0}, {4, 4}, {6, 6}};
  for (const StatusCase& c : statuses) {
    adapter.Driver().ClearLog();
    EXPECT_EQ(0u, adapter.SetEncryptionStatus(c.status));
    auto log = adapter.Driver().LogFor(OID_802_11_ENCRYPTION_STATUS);
    ASSERT_EQ(1u, log.size());
    DWORD sent = 0;
    memcpy(&sent, log[0].bytes.data(), 4);
    EXPECT_EQ(c.sent, sent) << c.status;
  }
  EXPECT_EQ(0u, adapter.ReloadDefaults());
  adapter.Driver().Forget(OID_802_11_ENCRYPTION_STATUS);
  adapter.Driver().Forget(OID_802_11_RELOAD_DEFAULTS);
  adapter.Driver().Fail(OID_802_11_ENCRYPTION_STATUS, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  adapter.Driver().Fail(OID_802_11_RELOAD_DEFAULTS, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  EXPECT_EQ(10u, adapter.SetEncryptionStatus(1));
  EXPECT_EQ(10u, adapter.ReloadDefaults());
}

// An adapter whose scan results are a prepared buffer.
class CScanAdapter : public CAdapter {
 public:
  std::vector<BYTE> results;
  int fetches = 0;
  DWORD GetScanResults(void* buffer, DWORD size) override {
    ++fetches;
    if (results.empty() || results.size() > size) return 1;
    memcpy(buffer, results.data(), results.size());
    return 0;
  }
  // Header (total, version 108, count) and entries of the given lengths, each filled with
  // its index.
  void Prepare(const std::vector<DWORD>& lengths, DWORD countField = 0, DWORD totalDelta = 0) {
    results.assign(12, 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
      std::vector<BYTE> entry(lengths[i] < 8 ? 8 : lengths[i], BYTE(i + 1));
      DWORD head[2] = {7, lengths[i]};
      memcpy(entry.data(), head, 8);
      results.insert(results.end(), entry.begin(), entry.end());
    }
    DWORD header[3] = {DWORD(results.size()) - totalDelta, 108, countField ? countField : DWORD(lengths.size())};
    memcpy(results.data(), header, 12);
  }
};

TEST(ScanResultWalk, OneEntryPerCallThenEmptyThenANewScan) {
  static _SCAN_RESULT_WALK walk;
  memset(&walk, 0, sizeof(walk));
  CScanAdapter adapter;
  adapter.Prepare({40, 60, 52});
  std::vector<BYTE> out(SCAN_WALK_REPLY_MAX);
  for (int round = 0; round < 2; ++round) {
    for (DWORD i = 0; i < 3; ++i) {
      DWORD length = 0;
      ASSERT_EQ(0u, ScanResultWalkNext(walk, adapter, &length, out.data(), (DWORD)out.size()));
      DWORD entry = std::vector<DWORD>{40, 60, 52}[i];
      ASSERT_EQ(entry + 12, length) << round << " " << i;
      DWORD header[3];
      memcpy(header, out.data(), 12);
      EXPECT_EQ(entry + 12, header[0]);
      EXPECT_EQ(108u, header[1]);
      EXPECT_EQ(1u, header[2]);
      EXPECT_EQ(BYTE(i + 1), out[12 + 8]) << "the entry's own bytes";
    }
    DWORD length = 99;
    EXPECT_EQ(0u, ScanResultWalkNext(walk, adapter, &length, out.data(), (DWORD)out.size()));
    EXPECT_EQ(0u, length) << "after the last entry";
  }
  EXPECT_EQ(2, adapter.fetches) << "one fetch per walk";
}

TEST(ScanResultWalk, UntrustedLengthsEndTheWalk) {
  static _SCAN_RESULT_WALK walk;
  std::vector<BYTE> out(SCAN_WALK_REPLY_MAX);
  struct Case {
    const char* what;
    std::vector<DWORD> lengths;
    DWORD countField;
    DWORD totalDelta;
    DWORD replySize;
    DWORD entriesHandedOut;
  } cases[] = {
      {"entry length under 8", {40, 4, 40}, 0, 0, SCAN_WALK_REPLY_MAX, 1},
      {"count larger than the entries", {40, 40}, 50, 0, SCAN_WALK_REPLY_MAX, 2},
      {"entry running past the total length", {40, 40}, 0, 1, SCAN_WALK_REPLY_MAX, 1},
      {"entry longer than the reply block", {40, 20000}, 0, 0, SCAN_WALK_REPLY_MAX, 1},
      {"reply buffer too small", {40}, 0, 0, 51, 0},
      {"failed fetch", {}, 0, 0, SCAN_WALK_REPLY_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(&walk, 0, sizeof(walk));
    CScanAdapter adapter;
    if (!c.lengths.empty()) adapter.Prepare(c.lengths, c.countField, c.totalDelta);
    if (adapter.results.size() > sizeof(walk.buffer)) adapter.results.resize(sizeof(walk.buffer));
    DWORD handed = 0, length = 0;
    while (ScanResultWalkNext(walk, adapter, &length, out.data(), c.replySize) == 0 && length) ++handed;
    EXPECT_EQ(c.entriesHandedOut, handed);
  }
}

}  // namespace
