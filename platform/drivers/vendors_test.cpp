// The generic private-range model of the Atheros, Ralink and Intersil drivers.
#include <cstring>

#include "platform/drivers/test_rig.h"
#include "platform/registry/registry.h"

using namespace sim;

namespace {

class VendorTest : public CDriverRig {
 protected:
  void Use(const char* chip) {
    ASSERT_TRUE(DeviceDelete(kRigId));
    ModelResetAll();  // another adapter under the same connection id starts afresh
    AddAdapter(chip);
  }
  void Connect() {
    SetSsid("Harbour Cafe");
    Wait(kAssociateDelayMs);
    ASSERT_EQ(AssocState::Connected, Model().state);
  }
};

}  // namespace

TEST_F(VendorTest, PrivateValuesAnswerTheirDefaultUntilSetThenWhatWasSet) {
  struct Case {
    const char* chip;
    NDIS_OID oid;
    DWORD initial;
  } cases[] = {{"atheros", 0xFF000023, 0},
               {"atheros", 0xFF00001F, ('U' << 8) | 'S'},
               {"ralink", 0x0D71011B, 0},
               {"intersil", 0xFF020196, 0x01010203}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    Use(c.chip);
    EXPECT_EQ(c.initial, QueryDword(c.oid));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(c.oid, 0x2A));
    EXPECT_EQ(0x2Au, QueryDword(c.oid));
    // A restart forgets what was set.
    ASSERT_TRUE(DeviceSetPresent(kRigId, false));
    ASSERT_TRUE(DeviceSetPresent(kRigId, true));
    EXPECT_EQ(c.initial, QueryDword(c.oid));
  }
  // Another chip's private OID is not this chip's.
  Use("ralink");
  DWORD v;
  EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, Query(0xFF000023, &v, 4));
}

// The Atheros country query answers letters, first in the highest byte used: the country or
// regulatory domain "ccode" names when the device came up (2 to 4 letters), else "US".
TEST_F(VendorTest, AtherosCountryIsTheLettersOfItsCountryOrDomain) {
  Use("atheros");
  const struct {
    const char* ccode;  // nullptr: no value
    DWORD answer;
  } cases[] = {{nullptr, 0x5553},    {"FR", 0x4652},     {"FCC", 0x464343},
               {"ETSI", 0x45545349}, {"EUROPE", 0x5553}, {"E", 0x5553}};
  std::string path = std::string("SYSTEM\\CurrentControlSet\\Control\\Class\\") + kNetClassGuid + "\\0007";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ccode ? c.ccode : "none");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    if (c.ccode)
      RegSetValueExA(key, "ccode", 0, REG_SZ, (const BYTE*)c.ccode, (DWORD)strlen(c.ccode) + 1);
    else
      RegDeleteValueA(key, "ccode");
    RegCloseKey(key);
    ASSERT_TRUE(DeviceSetPresent(kRigId, false));
    ASSERT_TRUE(DeviceSetPresent(kRigId, true));
    EXPECT_EQ(c.answer, QueryDword(0x0D010327));
  }
}

TEST_F(VendorTest, AtherosConnectionRecordsFollowTheAssociation) {
  Use("atheros");
  Connect();
  RadioNetwork net;
  ASSERT_TRUE(RadioFind("Harbour Cafe", &net));
  std::vector<BYTE> rec(344, 0);
  rec[0] = 0x80;
  rec[1] = 1;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(0x0E01018D, rec.data(), (ULONG)rec.size()));
  const BYTE got[6] = {rec[26], rec[27], rec[22], rec[23], rec[24], rec[25]};
  EXPECT_EQ(0, memcmp(got, net.bssid, 6));
  DWORD kind;
  memcpy(&kind, rec.data() + 292, 4);
  EXPECT_EQ(3u, kind);
  EXPECT_EQ(RadioChannelFrequencyMhz(net.channel), QueryDword(0x0D010342));
  BYTE ssid[48] = {};
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(0x0E01017C, ssid, sizeof ssid));
  DWORD len;
  memcpy(&len, ssid + 12, 4);
  EXPECT_EQ("Harbour Cafe", std::string((const char*)ssid + 16, len));
  BYTE bssid[6] = {};  // the utility's BSSID query: the address as it is
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(0xFF000017, bssid, sizeof bssid));
  EXPECT_EQ(0, memcmp(bssid, net.bssid, 6));
  DWORD off = 0;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(0xFF300000, &off, 4));
  EXPECT_EQ(AssocState::Disconnected, Model().state);
  BYTE flag = 7;
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(0x0D010311, &flag, 1));
  EXPECT_EQ(0, flag);
}

TEST_F(VendorTest, RadioSwitchesOfRalinkAndIntersil) {
  Use("ralink");
  Connect();
  ASSERT_EQ(NDIS_STATUS_SUCCESS, SetDword(0x0DF10108, 0));
  EXPECT_EQ(0u, QueryDword(0x0D710108));
  EXPECT_EQ(AssocState::Disconnected, Model().state);

  Use("intersil");
  Connect();
  EXPECT_EQ(3u, QueryDword(0xFF030020));
  EXPECT_EQ(3u, QueryDword(0xFF010199));
  DWORD arg = 0;  // Intersil takes the radio switch as an argument in a query
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(0xFF030021, &arg, 4));
  EXPECT_EQ(0u, QueryDword(0xFF030020));
  EXPECT_EQ(0u, QueryDword(0xFF010199));
}

// The Intersil link quality and signal come on the driver's raw scale of 0 to 15, which the
// library turns into percent (15 is 100 %); nothing while not associated.
TEST_F(VendorTest, IntersilSignalIsOnItsRawScale) {
  Use("intersil");
  EXPECT_EQ(0u, QueryDword(0xFF02019E));
  EXPECT_EQ(0u, QueryDword(0xFF02019F));
  Connect();
  for (NDIS_OID oid : {0xFF02019Eu, 0xFF02019Fu}) {
    DWORD raw = QueryDword(oid);
    EXPECT_GE(raw, 1u) << std::hex << oid;
    EXPECT_LE(raw, 15u) << std::hex << oid;
  }
}
