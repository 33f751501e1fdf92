// The driver model through the OIDs: association for every kind of security, the state
// while connected, restarts and unplugging.
#include <cstring>

#include "platform/drivers/broadcom.h"
#include "platform/drivers/test_rig.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/statement_runs.h"
#include "platform/net/iphlpapi.h"
#include "platform/registry/registry.h"

using namespace sim;

namespace {

struct SecurityCase {
  const char* name;
  const char* ssid;
  DWORD auth;              // NDIS authentication mode
  DWORD encryption;        // NDIS encryption status
  const char* wepKey;      // hex text for ADD_WEP, or null
  const char* passphrase;  // for the driver's own handshake, or null
  bool connects;
};

const SecurityCase kCases[] = {
    {"open", "Harbour Cafe", Ndis802_11AuthModeOpen, Ndis802_11EncryptionDisabled, nullptr, nullptr, true},
    {"open with WEP on", "Harbour Cafe", Ndis802_11AuthModeOpen, Ndis802_11WEPEnabled, "0badc0ffee", nullptr, false},
    {"wep right key", "Lantern WEP", Ndis802_11AuthModeOpen, Ndis802_11WEPEnabled, "0badc0ffee", nullptr, true},
    {"wep shared right key", "Lantern WEP", Ndis802_11AuthModeShared, Ndis802_11WEPEnabled, "0badc0ffee", nullptr,
     true},
    {"wep wrong key", "Lantern WEP", Ndis802_11AuthModeOpen, Ndis802_11WEPEnabled, "0badc0fffe", nullptr, false},
    {"wep without key", "Lantern WEP", Ndis802_11AuthModeOpen, Ndis802_11EncryptionDisabled, nullptr, nullptr, false},
    {"wpa-psk right", "Quarry WPA", Ndis802_11AuthModeWPAPSK, Ndis802_11Encryption2Enabled, nullptr, kRigWpaPass, true},
    {"wpa-psk wrong", "Quarry WPA", Ndis802_11AuthModeWPAPSK, Ndis802_11Encryption2Enabled, nullptr, "tkip-is-tire",
     false},
    {"wpa2-psk right", "Orchard Home", Ndis802_11AuthModeWPA2PSK, Ndis802_11Encryption3Enabled, nullptr, kRigWpa2Pass,
     true},
    {"wpa2-psk wrong", "Orchard Home", Ndis802_11AuthModeWPA2PSK, Ndis802_11Encryption3Enabled, nullptr,
     "correct horse battery staple", false},
    {"wpa2-psk as wpa", "Orchard Home", Ndis802_11AuthModeWPAPSK, Ndis802_11Encryption2Enabled, nullptr, kRigWpa2Pass,
     false},
    {"wpa2 802.1X", "Meridian Corp", Ndis802_11AuthModeWPA2, Ndis802_11Encryption3Enabled, nullptr, nullptr, false},
    {"absent network", "Nowhere", Ndis802_11AuthModeOpen, Ndis802_11EncryptionDisabled, nullptr, nullptr, false},
};

class SecurityTest : public CDriverRig, public ::testing::WithParamInterface<SecurityCase> {};

std::vector<BYTE> HexBytes(const char* hex) {
  std::vector<BYTE> out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    char two[3] = {hex[i], hex[i + 1], 0};
    out.push_back((BYTE)strtoul(two, nullptr, 16));
  }
  return out;
}

}  // namespace

TEST_P(SecurityTest, ConnectsOnlyWithTheRightSecret) {
  const SecurityCase& c = GetParam();
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_INFRASTRUCTURE_MODE, Ndis802_11Infrastructure));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_AUTHENTICATION_MODE, c.auth));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_WEP_STATUS, c.encryption));
  if (c.wepKey) {
    std::vector<BYTE> key = HexBytes(c.wepKey);
    BYTE rec[52] = {};
    DWORD length = 52, index = 0x80000000, keyLength = (DWORD)key.size();
    memcpy(rec, &length, 4);
    memcpy(rec + 4, &index, 4);
    memcpy(rec + 8, &keyLength, 4);
    memcpy(rec + 12, key.data(), key.size());
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(OID_802_11_ADD_WEP, rec, sizeof rec));
  }
  if (c.passphrase) {  // the driver's own handshake: passphrase, then the WPA-PSK variables
    BRCM_WSEC_PMK pmk = {};
    pmk.keyLength = (WORD)strlen(c.passphrase);
    pmk.flags = BRCM_PMK_FLAG_PASSPHRASE;
    memcpy(pmk.key, c.passphrase, pmk.keyLength);
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SET_WSEC_PMK, &pmk, sizeof pmk));
    DWORD wpaAuth = c.auth == Ndis802_11AuthModeWPA2PSK ? BRCM_WPA2_AUTH_PSK : BRCM_WPA_AUTH_PSK, wsec = 7;
    BYTE buf[128] = {};
    memcpy(buf, "wpa_auth", 9);
    memcpy(buf + 9, &wpaAuth, 4);
    memcpy(buf + 13, "wsec", 5);
    memcpy(buf + 18, &wsec, 4);
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SET_VAR, buf, sizeof buf));
  }
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetSsid(c.ssid));
  EXPECT_EQ(AssocState::Associating, Model().state);
  EXPECT_EQ((DWORD)NdisMediaStateDisconnected, QueryDword(OID_GEN_MEDIA_CONNECT_STATUS));

  Wait(kAssociateDelayMs);
  AdapterModel m = Model();
  RadioNetwork net;
  bool exists = RadioFind(c.ssid, &net);
  BYTE bssid[6] = {};
  NDIS_STATUS bssidStatus = Query(OID_802_11_BSSID, bssid, 6);
  if (c.connects) {
    ASSERT_TRUE(exists);
    EXPECT_EQ(AssocState::Connected, m.state) << m.failure;
    EXPECT_EQ((DWORD)NdisMediaStateConnected, QueryDword(OID_GEN_MEDIA_CONNECT_STATUS));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, bssidStatus);
    EXPECT_EQ(0, memcmp(bssid, net.bssid, 6));
    EXPECT_EQ(net.channel, m.channel);
    EXPECT_FALSE(m.ip.empty());
    EXPECT_FALSE(m.gateway.empty());
    std::string ip, gateway;
    ASSERT_TRUE(NetGetAdapterAddress(kRigId, &ip, &gateway));  // what GetAdaptersInfo reports
    EXPECT_EQ(m.ip, ip);
    EXPECT_EQ(m.gateway, gateway);
  } else {
    EXPECT_EQ(AssocState::Disconnected, m.state);
    EXPECT_FALSE(m.failure.empty());
    EXPECT_EQ((DWORD)NdisMediaStateDisconnected, QueryDword(OID_GEN_MEDIA_CONNECT_STATUS));
    EXPECT_NE(NDIS_STATUS_SUCCESS, bssidStatus);
    EXPECT_TRUE(m.ip.empty());
    std::string ip, gateway;
    EXPECT_FALSE(NetGetAdapterAddress(kRigId, &ip, &gateway));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SecurityTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SecurityCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p) n += isalnum((unsigned char)*p) ? *p : '_';
                           return n;
                         });

TEST_F(CDriverRig, SupplicantStyleHandshakeThroughTheModel) {
  // What the supplicant and the WLAN API do: settings by OID, the passphrase and the start
  // of the handshake through the model.
  SetDword(OID_802_11_AUTHENTICATION_MODE, Ndis802_11AuthModeWPA2PSK);
  SetDword(OID_802_11_WEP_STATUS, Ndis802_11Encryption3Enabled);
  SetSsid("Orchard Home");
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Disconnected, Model().state);  // no handshake yet
  ASSERT_TRUE(ModelUpdate(kRigId, [](AdapterModel& m) {
    ModelSetPassphrase(m, kRigWpa2Pass);
    m.pskStarted = true;
    ModelBeginAssociation(m);
  }));
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Connected, Model().state);
}

TEST_F(CDriverRig, WhileConnectedCountersAdvanceAndSignalWobblesNear) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  ASSERT_EQ(AssocState::Connected, Model().state);
  ULONGLONG rx0 = 0, rx1 = 0;
  Query(OID_GEN_DIRECTED_BYTES_RCV, &rx0, 8);
  LONG lo = 0, hi = -200;
  for (int i = 0; i < 20; ++i) {
    Wait(1000);
    LONG rssi = 0;
    ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_802_11_RSSI, &rssi, 4));
    lo = std::min(lo, rssi);
    hi = std::max(hi, rssi);
  }
  EXPECT_GE(lo, -48 - 2);
  EXPECT_LE(hi, -48 + 2);
  EXPECT_LT(lo, hi);  // it does move
  Query(OID_GEN_DIRECTED_BYTES_RCV, &rx1, 8);
  EXPECT_GT(rx1, rx0);
  // Reads a second apart and one read after the same time agree: nothing is lost to rounding.
  AdapterModel a = Model();
  Wait(500);
  Model();
  Wait(500);
  AdapterModel b = Model();
  EXPECT_EQ(b.rxFrames - a.rxFrames, 31u);
  // A 4-byte buffer gets the low half of a counter; link speed of an 802.11g network.
  DWORD low = 0;
  EXPECT_EQ(NDIS_STATUS_SUCCESS, Query(OID_GEN_RCV_OK, &low, 4));
  DWORD speeds[2] = {};
  ULONG n = 0;
  EXPECT_EQ(NDIS_STATUS_SUCCESS, Query(OID_GEN_LINK_SPEED, speeds, 8, &n));
  EXPECT_EQ(8u, n);
  EXPECT_EQ(540000u, speeds[0]);
  // Disassociating stops the counters and clears the address.
  std::string ip, gateway;
  EXPECT_TRUE(NetGetAdapterAddress(kRigId, &ip, &gateway));
  Set(OID_802_11_DISASSOCIATE, nullptr, 0);
  AdapterModel c = Model();
  EXPECT_EQ(AssocState::Disconnected, c.state);
  EXPECT_FALSE(NetGetAdapterAddress(kRigId, &ip, &gateway));
  Wait(10000);
  EXPECT_EQ(c.rxBytes, Model().rxBytes);
}

TEST_F(CDriverRig, NetworkLeavingTheAirDropsTheAssociation) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  ASSERT_EQ(AssocState::Connected, Model().state);
  ASSERT_TRUE(RadioRemove("Harbour Cafe"));
  EXPECT_EQ(AssocState::Disconnected, Model().state);
}

TEST_F(CDriverRig, UnpluggedDeviceRefusesAndARestartReadsTheRegistry) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  ASSERT_EQ(AssocState::Connected, Model().state);
  ASSERT_TRUE(DeviceSetPresent(kRigId, false));
  DWORD v;
  EXPECT_EQ(NDIS_STATUS_ADAPTER_REMOVED, Query(OID_GEN_MEDIA_CONNECT_STATUS, &v, 4));

  // The driver's parameters, as a vendor class writes them before it restarts the device.
  HKEY key;
  std::string path = std::string("SYSTEM\\CurrentControlSet\\Control\\Class\\") + kNetClassGuid + "\\0007";
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char ssid[] = "Lantern WEP", rts[] = "500", freq[] = "2462000";
  RegSetValueExA(key, "SSID", 0, REG_SZ, (const BYTE*)ssid, sizeof ssid);
  RegSetValueExA(key, "RtsThresh", 0, REG_SZ, (const BYTE*)rts, sizeof rts);
  RegSetValueExA(key, "DSFreq", 0, REG_SZ, (const BYTE*)freq, sizeof freq);
  RegCloseKey(key);

  ASSERT_TRUE(DeviceSetPresent(kRigId, true));
  AdapterModel m = Model();
  EXPECT_EQ(AssocState::Associating, m.state);  // the old association is gone, the new one starts
  EXPECT_EQ("Lantern WEP", m.desiredSsid);
  EXPECT_EQ(500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  EXPECT_EQ(11u, m.adhocChannel);
  Wait(kAssociateDelayMs);
  m = Model();
  EXPECT_EQ(AssocState::Disconnected, m.state);  // the WEP key did not come with the restart
  EXPECT_EQ("the network needs WEP", m.failure);
}

TEST_F(CDriverRig, AdHocStationStartsItsOwnNetworkWhenNoPeerIsThere) {
  SetDword(OID_802_11_INFRASTRUCTURE_MODE, Ndis802_11IBSS);
  NDIS_802_11_CONFIGURATION cfg = {};
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_802_11_CONFIGURATION, &cfg, sizeof cfg));
  cfg.DSConfig = 2462000;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(OID_802_11_CONFIGURATION, &cfg, sizeof cfg));
  SetSsid("Picnic");
  Wait(kAssociateDelayMs);
  AdapterModel m = Model();
  EXPECT_EQ(AssocState::Connected, m.state);
  EXPECT_EQ(11u, m.channel);
  EXPECT_EQ(0, m.ip.compare(0, 8, "169.254."));
  // Joining an infrastructure network in ad hoc mode fails.
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Disconnected, Model().state);
}

// Queries answer from an in-process view of the driver state: whatever another process
// commits (here its own connection to the machine database) shows in the next query.
TEST_F(CDriverRig, QueriesSeeAnotherProcessesChangesAtOnce) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  LONG rssi = 0;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_802_11_RSSI, &rssi, 4));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_802_11_RSSI, &rssi, 4));
  EXPECT_NEAR(-48, rssi, 2);

  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(MachineDbPath().c_str(), &other));
  sqlite3_busy_timeout(other, 5000);
  auto exec = [&](const char* sql) {
    int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK && sqlite3_changes(other) == 1;
  };
  ASSERT_TRUE(exec("UPDATE radio_networks SET rssi = -80 WHERE channel = 1"));  // Harbour Cafe
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_802_11_RSSI, &rssi, 4));
  EXPECT_NEAR(-80, rssi, 2) << "the network moved";
  EXPECT_EQ((DWORD)NdisMediaStateConnected, QueryDword(OID_GEN_MEDIA_CONNECT_STATUS));

  ASSERT_TRUE(exec("DELETE FROM radio_networks WHERE channel = 1"));
  EXPECT_EQ((DWORD)NdisMediaStateDisconnected, QueryDword(OID_GEN_MEDIA_CONNECT_STATUS)) << "the network left";
  EXPECT_EQ(AssocState::Disconnected, Model().state);

  ASSERT_TRUE(exec("UPDATE devices SET present = 0"));
  DWORD v;
  EXPECT_EQ(NDIS_STATUS_ADAPTER_REMOVED, Query(OID_GEN_MEDIA_CONNECT_STATUS, &v, 4)) << "the device was unplugged";
  sqlite3_close(other);
}

// A profile applied again sets what the driver already holds: such sets store nothing and move
// no change stamp (every stamp-keyed cache of the process stays), a vendor variable set to its
// own value too. A set that changes something still moves it, and another process's change
// of the stored row shows in the next query (the parsed state is kept only while the row's
// text is the one it was parsed from).
TEST_F(CDriverRig, SetsOfWhatIsStoredMoveNoStampAndChangesStillShow) {
  auto stamp = [] {
    std::lock_guard<std::recursive_mutex> lock(MachineLock());
    return MachineChangeStamp();
  };
  auto applyAgain = [&] {
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_INFRASTRUCTURE_MODE, Ndis802_11Infrastructure));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_AUTHENTICATION_MODE, Ndis802_11AuthModeOpen));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_ENCRYPTION_STATUS, Ndis802_11EncryptionDisabled));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_FRAGMENTATION_THRESHOLD, 2000));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1500));
    EXPECT_TRUE(ModelSetVar(kRigId, "bench", {1, 2, 3}));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetSsid(""));  // an idle adapter told again to join nothing
  };
  applyAgain();
  uint64_t before = stamp();
  Wait(3000);
  applyAgain();
  Wait(3000);
  applyAgain();
  EXPECT_EQ(before, stamp()) << "a set of what is stored moved the change stamp";

  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1501));
  EXPECT_NE(before, stamp());
  EXPECT_EQ(1501u, QueryDword(OID_802_11_RTS_THRESHOLD));
  before = stamp();
  EXPECT_TRUE(ModelSetVar(kRigId, "bench", {4}));
  EXPECT_NE(before, stamp());
  std::vector<BYTE> var;
  EXPECT_TRUE(ModelGetVar(kRigId, "bench", &var));
  EXPECT_EQ(std::vector<BYTE>{4}, var);

  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(MachineDbPath().c_str(), &other));
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other,
                                    "UPDATE drv_adapters SET data = replace(data, 'rtsThreshold=1501', "
                                    "'rtsThreshold=1499')",
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(1, sqlite3_changes(other));
  sqlite3_close(other);
  EXPECT_EQ(1499u, QueryDword(OID_802_11_RTS_THRESHOLD)) << "another process's change of the row";
}

// A vendor variable set to what it holds takes no write transaction: it completes while
// another process holds the machine's write lock. The value it is compared with is the one
// stored now: after another process changed it, the same set stores it again.
TEST_F(CDriverRig, ASetOfAHeldVariableWaitsForNoWriter) {
  ASSERT_TRUE(ModelSetVar(kRigId, "bench", {7}));
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(MachineDbPath().c_str(), &other));
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  EXPECT_TRUE(ModelSetVar(kRigId, "bench", {7})) << "a set of the held value waited for the writer";
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(other, "UPDATE drv_vars SET value = x'09' WHERE name = 'bench'", nullptr, nullptr, nullptr));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr));

  EXPECT_TRUE(ModelSetVar(kRigId, "bench", {7}));
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(SQLITE_OK,
            sqlite3_prepare_v2(other, "SELECT hex(value) FROM drv_vars WHERE name = 'bench'", -1, &st, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
  EXPECT_STREQ("07", (const char*)sqlite3_column_text(st, 0)) << "the set after another process's change was skipped";
  sqlite3_finalize(st);
  sqlite3_close(other);
}

// The utility writes registry values all the time: a driver request after such a write (here
// or in another process) answers from what it read before, without reading the device, the
// stored state or the networks again.
TEST_F(CDriverRig, QueriesAfterARegistryWriteReadNothingAgain) {
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1500));
  ASSERT_EQ(1500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  const char* const kTables[] = {"FROM devices", "FROM drv_adapters", "FROM radio_networks"};
  int before[3];
  for (int i = 0; i < 3; ++i) before[i] = MachineStatementRuns(kTables[i]);
  DWORD n = 7;
  ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Elsewhere", "Counter", REG_DWORD, &n, 4));
  EXPECT_EQ(1500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  sqlite3* other = nullptr;  // another process's registry write
  ASSERT_EQ(SQLITE_OK, sqlite3_open(MachineDbPath().c_str(), &other));
  sqlite3_busy_timeout(other, 5000);
  EXPECT_EQ(SQLITE_OK,
            sqlite3_exec(other, "UPDATE reg_value SET data = x'08000000' WHERE CAST(name AS TEXT) = 'Counter'", nullptr,
                         nullptr, nullptr));
  EXPECT_GE(sqlite3_changes(other), 1);
  sqlite3_close(other);
  EXPECT_EQ(1500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i], MachineStatementRuns(kTables[i])) << kTables[i] << " read again";
}

// A disconnected utility applies its profile again every few seconds: sets of what the
// driver holds answer from the view they were worked out on, without reading the stored row
// or the device again, while a set that changes something is stored and seen at once.
TEST_F(CDriverRig, SetsOfWhatIsStoredReadNothingAgain) {
  auto applyAgain = [&] {
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_INFRASTRUCTURE_MODE, Ndis802_11Infrastructure));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_ENCRYPTION_STATUS, Ndis802_11EncryptionDisabled));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1500));
    EXPECT_EQ(NDIS_STATUS_SUCCESS, SetSsid(""));
  };
  applyAgain();
  ASSERT_EQ(1500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  const char* const kTables[] = {"FROM devices", "FROM drv_adapters"};
  int before[2];
  for (int i = 0; i < 2; ++i) before[i] = MachineStatementRuns(kTables[i]);
  Wait(3000);
  applyAgain();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(before[i], MachineStatementRuns(kTables[i])) << kTables[i] << " read again";

  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1400));
  EXPECT_EQ(1400u, QueryDword(OID_802_11_RTS_THRESHOLD));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetSsid("Harbour Cafe Guest"));
  EXPECT_EQ(AssocState::Associating, Model().state);
}

// A change this process stores is the next request's view: the request after it reads no
// row, yet another process's change right after it shows, and so does a rollback of it.
TEST_F(CDriverRig, AStoredChangeIsTheNextViewUntilTheRowChangesElsewhere) {
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1500));
  ASSERT_EQ(1500u, QueryDword(OID_802_11_RTS_THRESHOLD));
  const int before = MachineStatementRuns("FROM drv_adapters");
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1400));
  EXPECT_EQ(1400u, QueryDword(OID_802_11_RTS_THRESHOLD));
  EXPECT_EQ(before + 1, MachineStatementRuns("FROM drv_adapters")) << "the row was read again after its own write";

  ASSERT_TRUE(ExecElsewhere("UPDATE drv_adapters SET data = replace(data, 'rtsThreshold=1400', 'rtsThreshold=1399')"));
  EXPECT_EQ(1399u, QueryDword(OID_802_11_RTS_THRESHOLD)) << "another process's change after this one's";

  {
    CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(OID_802_11_RTS_THRESHOLD, 1300));
    EXPECT_EQ(1300u, QueryDword(OID_802_11_RTS_THRESHOLD)) << "a change inside a transaction, by its own reads";
  }
  EXPECT_EQ(1399u, QueryDword(OID_802_11_RTS_THRESHOLD)) << "a rolled-back change";
}
