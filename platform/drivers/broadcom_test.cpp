// The Broadcom driver's own rules: driver down and up, named variables, the radio bits, the
// BSS information of the association and the link speed words.
#include <cstring>

#include "platform/drivers/broadcom.h"
#include "platform/drivers/test_rig.h"
#include "platform/machine/machine.h"

using namespace sim;

namespace {

const NDIS_OID kGetVar = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_GET_VAR;
const NDIS_OID kSetVar = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SET_VAR;

class BroadcomTest : public CDriverRig {
 protected:
  NDIS_STATUS Ioctl(DWORD ioctl) { return Set(BRCM_IOCTL_OID_BASE + ioctl, nullptr, 0); }
  // Get variable: name, NUL, zeros to the length; the value comes back at byte 0.
  NDIS_STATUS GetVar(const char* name, DWORD* value, ULONG length = 12) {
    std::vector<BYTE> buf(length, 0);
    memcpy(buf.data(), name, strlen(name) + 1);
    NDIS_STATUS st = Query(kGetVar, buf.data(), length);
    if (st == NDIS_STATUS_SUCCESS) memcpy(value, buf.data(), 4);
    return st;
  }
  // Set variable: name, NUL, the value right after it (unaligned).
  NDIS_STATUS SetVar(const char* name, DWORD value, ULONG length = 16) {
    std::vector<BYTE> buf(length, 0);
    size_t n = strlen(name) + 1;
    memcpy(buf.data(), name, n);
    memcpy(buf.data() + n, &value, 4);
    return Set(kSetVar, buf.data(), length);
  }
};

}  // namespace

TEST_F(BroadcomTest, NmodeChangesOnlyWhileTheDriverIsDown) {
  DWORD v = 9;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nmode", &v));
  EXPECT_EQ(1u, v);
  EXPECT_NE(NDIS_STATUS_SUCCESS, SetVar("nmode", 0));  // up: refused
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Ioctl(BRCM_IOCTL_DOWN));
  EXPECT_EQ(NDIS_STATUS_SUCCESS, SetVar("nmode", 0));
  EXPECT_EQ(NDIS_STATUS_INVALID_DATA, SetVar("nmode", 2));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Ioctl(BRCM_IOCTL_UP));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nmode", &v));
  EXPECT_EQ(0u, v);
  // Unknown names and names without an end are refused.
  EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, GetVar("bogus", &v));
  BYTE unterminated[8];
  memset(unterminated, 'n', sizeof unterminated);
  EXPECT_EQ(NDIS_STATUS_INVALID_DATA, Query(kGetVar, unterminated, sizeof unterminated));
  // A value that would lie past the buffer.
  BYTE shortSet[8] = "nrate";
  EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, Set(kSetVar, shortSet, sizeof shortSet));
}

// Variables are read once per machine stamp: what another process stores (here its own
// connection to the machine database) shows in the next query, and a removal too.
TEST_F(BroadcomTest, VariablesFollowAnotherProcessesWrites) {
  DWORD v = 9;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nrate", &v));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nrate", &v));
  const DWORD unset = v;
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(MachineDbPath().c_str(), &other));
  sqlite3_busy_timeout(other, 5000);
  const std::string insert = std::string("INSERT OR REPLACE INTO drv_vars(connection_id, name, value) VALUES('") +
                             kRigId + "', 'var:nrate', x'8F000000')";
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, insert.c_str(), nullptr, nullptr, nullptr));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nrate", &v));
  EXPECT_EQ(0x8Fu, v) << "stored elsewhere";
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, "DELETE FROM drv_vars", nullptr, nullptr, nullptr));
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nrate", &v));
  EXPECT_EQ(unset, v) << "removed elsewhere";
  sqlite3_close(other);
}

TEST_F(BroadcomTest, DriverDownDropsTheAssociationAndUpResumesIt) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  ASSERT_EQ(AssocState::Connected, Model().state);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Ioctl(BRCM_IOCTL_DOWN));
  EXPECT_EQ(AssocState::Disconnected, Model().state);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Ioctl(BRCM_IOCTL_UP));
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Connected, Model().state);
}

TEST_F(BroadcomTest, RadioDisableBitsSwitchTheRadio) {
  SetSsid("Harbour Cafe");
  Wait(kAssociateDelayMs);
  const NDIS_OID get = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_GET_RADIO, set = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SET_RADIO;
  EXPECT_EQ(0u, QueryDword(get));
  DWORD off = 0x10001, on = 0x10000;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(set, &off, 4));
  EXPECT_EQ(1u, QueryDword(get));
  AdapterModel m = Model();
  EXPECT_FALSE(m.radioOn);
  EXPECT_EQ(AssocState::Disconnected, m.state);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(set, &on, 4));
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Connected, Model().state);
}

TEST_F(BroadcomTest, AssociationRecordsChanspecRateAndBssInfo) {
  BYTE info[124] = {};
  DWORD len = 108;
  memcpy(info, &len, 4);
  const NDIS_OID bssInfo = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_GET_BSS_INFO;
  EXPECT_NE(NDIS_STATUS_SUCCESS, Query(bssInfo, info, sizeof info));  // not associated

  DWORD speeds[2] = {7, 7};
  ULONG n = 0;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_GEN_LINK_SPEED, speeds, 4, &n));
  EXPECT_EQ(4u, n);  // a 4-byte buffer gets one word

  SetDword(OID_802_11_AUTHENTICATION_MODE, Ndis802_11AuthModeWPA2PSK);
  ASSERT_TRUE(ModelUpdate(kRigId, [](AdapterModel& m) {
    ModelSetPassphrase(m, kRigWpa2Pass);
    m.pskStarted = true;
  }));
  SetSsid("Orchard Home");  // 802.11n on channel 6, 20 MHz
  Wait(kAssociateDelayMs);
  ASSERT_EQ(AssocState::Connected, Model().state);
  DWORD chanspec = 0, nrate = 0;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("chanspec", &chanspec));
  EXPECT_EQ((DWORD)(6 | BRCM_CHANSPEC_SB_NONE | BRCM_CHANSPEC_BW_20 | BRCM_CHANSPEC_BAND_2G), chanspec);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("nrate", &nrate));
  EXPECT_TRUE(nrate & 0x80);  // an MCS rate
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(bssInfo, info, sizeof info, &n));
  SHORT rssi;
  memcpy(&rssi, info + 78, 2);
  EXPECT_NEAR(-52, rssi, 2);
  EXPECT_EQ((signed char)-92, (signed char)info[80]);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(OID_GEN_LINK_SPEED, speeds, 8, &n));
  EXPECT_EQ(8u, n);
  EXPECT_EQ(1300000u, speeds[0]);
  EXPECT_EQ(1300000u, speeds[1]);
}

TEST_F(BroadcomTest, WpaPskBufferWithoutAPassphraseNeverCompletes) {
  BYTE buf[128] = {};
  DWORD wpaAuth = 132, wsec = 7;
  memcpy(buf, "wpa_auth", 9);
  memcpy(buf + 9, &wpaAuth, 4);
  memcpy(buf + 13, "wsec", 5);
  memcpy(buf + 18, &wsec, 4);
  SetSsid("Orchard Home");
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(kSetVar, buf, sizeof buf));
  DWORD v = 0;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, GetVar("wsec", &v));
  EXPECT_EQ(7u, v);  // both variables of the one request were taken
  Wait(kAssociateDelayMs);
  AdapterModel m = Model();
  EXPECT_EQ(AssocState::Disconnected, m.state);
  EXPECT_NE(std::string::npos, m.failure.find("passphrase"));
  // 132 asks for WPA-PSK or WPA2-PSK: the same request joins the WPA-PSK network too once
  // the passphrase is there.
  BRCM_WSEC_PMK pmk = {};
  pmk.keyLength = (WORD)strlen(kRigWpaPass);
  pmk.flags = BRCM_PMK_FLAG_PASSPHRASE;
  memcpy(pmk.key, kRigWpaPass, pmk.keyLength);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SET_WSEC_PMK, &pmk, sizeof pmk));
  SetSsid("Quarry WPA");
  Wait(kAssociateDelayMs);
  EXPECT_EQ(AssocState::Connected, Model().state);
}
