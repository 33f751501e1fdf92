// What a survey sees: the BSSID list through NdisUIO, Broadcom's own scan results, and
// that no request length makes a driver write past the caller's buffer.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/drivers/broadcom.h"
#include "platform/drivers/ndisuio/ndisuio.h"
#include "platform/drivers/test_rig.h"
#include "platform/services/service_table.h"

using namespace sim;

namespace {

// The security kind a station reads from a beacon: RSN or WPA element and its key
// management suite, else the privacy bit.
NetSecurity KindFromIEs(const BYTE* ies, size_t length, bool privacy) {
  // Elements are read in order, and the first RSN or WPA element decides; the walk stops at an
  // element whose length would run past the end.
  for (size_t at = 0; at + 2 <= length && at + 2 + ies[at + 1] <= length; at += 2 + ies[at + 1]) {
    const BYTE* e = ies + at;
    // A length of at least 18 keeps the byte read at offset 19 inside the element, whose body ends
    // at offset 2 + length.
    if (e[0] == WLAN_EID_RSN && e[1] >= 18) {
      const BYTE* akm = e + 2 + 2 + 4 + 2 + 4 + 2;  // version, group, count, pairwise, count
      // Only the last byte of the first key management suite is read: 2 means PSK, any other value
      // 802.1X.
      return akm[3] == 2 ? NetSecurity::Wpa2Psk : NetSecurity::Wpa2;
    }
    // A length of at least 22 keeps offsets 20..23, the first key management suite of the WPA
    // element, inside it.
    if (e[0] == WLAN_EID_VENDOR_SPECIFIC && e[1] >= 22 && !memcmp(e + 2, "\x00\x50\xF2\x01", 4)) {
      const BYTE* akm = e + 2 + 4 + 2 + 4 + 2 + 4 + 2;
      return akm[3] == 2 ? NetSecurity::WpaPsk : NetSecurity::Wpa;
    }
  }
  // Without a security element, the privacy bit alone tells WEP from an open network.
  return privacy ? NetSecurity::Wep : NetSecurity::Open;
}

bool HasElement(const BYTE* ies, size_t length, BYTE id) {
  for (size_t at = 0; at + 2 <= length && at + 2 + ies[at + 1] <= length; at += 2 + ies[at + 1])
    if (ies[at] == id) return true;
  return false;
}

// Each test gets a Broadcom adapter under kRigId, the air simhost's seed describes, and NdisUio
// registered as a running kernel driver before any test opens its device.
class ScanTest : public CDriverRig {
 protected:
  void SetUp() override {
    AddAdapter("broadcom");
    // The default machine's networks, from the seed simhost uses.
    std::ifstream in(std::string(WD_SOURCE_DIR) + "/platform/simhost/seed/networks.reg");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_TRUE(RadioParseSeed(text.str(), &seeded, &error)) << error;
    ASSERT_TRUE(RadioReplaceAll(seeded, &error)) << error;
    // Read back from the table, because storing a network fills an all-zero BSSID and clears the
    // Internet flag of an ad hoc one; the tests compare against the stored rows.
    seeded = RadioList();
    ServiceRecord uio;
    uio.name = NDISUIO_SERVICE_NAME;
    uio.type = uio.status.dwServiceType = SERVICE_KERNEL_DRIVER;
    uio.status.dwCurrentState = SERVICE_RUNNING;
    ASSERT_TRUE(ServicePut(uio));
  }
  std::vector<RadioNetwork> seeded;
};

}  // namespace

// The order is bind-wait, open the adapter by its device name, start a scan, then read the list;
// the NdisUio set and query buffers begin with the 4-byte OID.
TEST_F(ScanTest, BssidListThroughNdisUioFindsTheSeededNetworksWithTheirSecurity) {
  HANDLE h = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD n = 0;
  WString name = AnsiToWide(std::string("\\DEVICE\\") + kRigId);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_BIND_WAIT, nullptr, 0, nullptr, 0, &n, nullptr));
  // The length is in bytes: two per UTF-16 character, with no terminator.
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_OPEN_DEVICE, (void*)name.data(), (DWORD)name.size() * 2, nullptr, 0, &n,
                              nullptr));
  // Four bytes of OID followed by one byte of value.
  BYTE scan[5] = {};
  DWORD scanOid = OID_802_11_BSSID_LIST_SCAN;
  memcpy(scan, &scanOid, 4);
  ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_SET_OID_VALUE, scan, 5, scan, 5, &n, nullptr));

  // The standard list OID and the WD one must pass the same checks.
  for (NDIS_OID oid : {(NDIS_OID)OID_802_11_BSSID_LIST, (NDIS_OID)OID_WD_BSS_LIST}) {
    // Too small a buffer is refused and nothing is written.
    std::vector<BYTE> small(4 + 100, 0xEE);
    memcpy(small.data(), &oid, 4);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, small.data(), (DWORD)small.size(), small.data(),
                                 (DWORD)small.size(), &n, nullptr));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(0xEE, small[4]);

    std::vector<BYTE> buf(4 + 13316, 0);
    memcpy(buf.data(), &oid, 4);
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, buf.data(), (DWORD)buf.size(), buf.data(),
                                (DWORD)buf.size(), &n, nullptr));
    const BYTE* list = buf.data() + 4;
    // The byte count includes the echoed OID, which is not part of the list.
    size_t size = n - 4;
    DWORD count;
    // The list is a DWORD count followed by entries, each Length bytes long, a multiple of 4.
    memcpy(&count, list, 4);
    ASSERT_EQ(seeded.size(), count);
    size_t at = 4;
    std::map<std::string, bool> found;
    for (DWORD i = 0; i < count; ++i) {
      ASSERT_LE(at + NDIS_WLAN_BSSID_EX_HEADER_SIZE, size);
      NDIS_WLAN_BSSID_EX e;
      memcpy(&e, list + at, NDIS_WLAN_BSSID_EX_HEADER_SIZE);
      ASSERT_EQ(0u, e.Length % 4);
      ASSERT_LE(at + e.Length, size);
      ASSERT_LE(NDIS_WLAN_BSSID_EX_HEADER_SIZE + e.IELength, e.Length);
      RadioNetwork net;
      ASSERT_TRUE(RadioFindByBssid(e.MacAddress, &net));
      // The element bytes open with the fixed fields, which are skipped to reach the variable
      // elements that KindFromIEs and HasElement walk.
      const BYTE* ies = list + at + NDIS_WLAN_BSSID_EX_HEADER_SIZE + sizeof(NDIS_802_11_FIXED_IEs);
      size_t ieLength = e.IELength - sizeof(NDIS_802_11_FIXED_IEs);
      EXPECT_EQ(net.security, KindFromIEs(ies, ieLength, e.Privacy != 0)) << net.ssid;
      // A hidden network is listed with an empty SSID.
      EXPECT_EQ(net.hidden ? std::string() : net.ssid, std::string((const char*)e.Ssid.Ssid, e.Ssid.SsidLength));
      EXPECT_EQ(net.adhoc ? Ndis802_11IBSS : Ndis802_11Infrastructure, e.InfrastructureMode);
      // DSConfig is in kHz: channel 6 gives 2437 MHz, so 2437000.
      EXPECT_EQ(RadioChannelFrequencyMhz(net.channel) * 1000, e.Configuration.DSConfig);
      EXPECT_EQ(net.ht, HasElement(ies, ieLength, WLAN_EID_HT_CAP));
      EXPECT_NEAR(net.rssi, e.Rssi, 2);
      // Keyed by SSID, so the count check after the loop holds only if every entry is a different
      // network, which the table's unique SSIDs allow.
      found[net.ssid] = true;
      at += e.Length;
    }
    EXPECT_EQ(seeded.size(), found.size());
  }
  CloseHandle(h);
}

// The buffer is filled with '0' characters so that bytes the driver did not write can be told
// apart.
TEST_F(ScanTest, BroadcomScanResultsInTheDriversOwnLayout) {
  const NDIS_OID results = BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SCAN_RESULTS;
  std::vector<BYTE> buf(15884, '0');
  ULONG n = 0;
  // Before any scan the driver answers an empty list, which still overwrites the fill.
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(results, buf.data(), (ULONG)buf.size(), &n));
  BRCM_SCAN_RESULTS head;
  memcpy(&head, buf.data(), sizeof head);
  EXPECT_EQ(0u, head.count);
  EXPECT_EQ((DWORD)BRCM_BSS_INFO_VERSION, head.version);

  BYTE params[68] = {};
  memset(params + 36, 0xFF, 6);
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Set(BRCM_IOCTL_OID_BASE + BRCM_IOCTL_SCAN, params, sizeof params));
  // Refilled so that nothing left by the first query can pass for part of the second.
  std::fill(buf.begin(), buf.end(), '0');
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(results, buf.data(), (ULONG)buf.size(), &n));
  memcpy(&head, buf.data(), sizeof head);
  ASSERT_EQ(seeded.size(), head.count);
  // The header's bufferLength is the number of bytes the query reported writing.
  EXPECT_EQ(n, head.bufferLength);
  size_t at = sizeof head;
  // Entries follow the header, each b.length bytes long; its elements start ieOffset bytes into
  // the entry.
  for (DWORD i = 0; i < head.count; ++i) {
    BRCM_BSS_INFO b;
    ASSERT_LE(at + sizeof b, n);
    memcpy(&b, buf.data() + at, sizeof b);
    RadioNetwork net;
    ASSERT_TRUE(RadioFindByBssid(b.BSSID, &net));
    EXPECT_EQ(net.hidden ? 0u : net.ssid.size(), b.ssidLength);
    // With HT40 the chanspec's channel is 2 above the control channel, with the lower sideband
    // marked, so control channel 36 is reported as chanspec channel 38.
    EXPECT_EQ(net.channel, (DWORD)(b.chanspec & BRCM_CHANSPEC_CHANNEL_MASK) - (net.ht40 ? 2 : 0));
    EXPECT_EQ(net.ht40 ? BRCM_CHANSPEC_SB_LOWER : BRCM_CHANSPEC_SB_NONE, b.chanspec & 0x300);
    EXPECT_EQ(RadioIs5GHz(net.channel) ? BRCM_CHANSPEC_BAND_5G : BRCM_CHANSPEC_BAND_2G, b.chanspec & 0x7000);
    EXPECT_EQ(net.ht ? 1 : 0, b.nCap);
    EXPECT_EQ(net.ht40 ? 2u : 0u, b.nbssCap & 2);
    EXPECT_EQ(net.channel, b.controlChannel);
    EXPECT_NEAR(net.rssi, b.rssi, 2);
    // The privacy bit is set for every kind but open, for WEP and WPA alike.
    EXPECT_EQ(net.security != NetSecurity::Open, (b.capability & WLAN_CAPABILITY_PRIVACY) != 0);
    EXPECT_EQ(net.adhoc, (b.capability & WLAN_CAPABILITY_IBSS) != 0);
    ASSERT_LE(at + b.ieOffset + b.ieLength, n);
    EXPECT_EQ(net.security, KindFromIEs(buf.data() + at + b.ieOffset, b.ieLength, b.capability & 0x10)) << net.ssid;
    at += b.length;
  }
  // A buffer too small for every entry gets the entries that fit, whole.
  std::vector<BYTE> small(sizeof head + 200, '0');
  ASSERT_EQ(NDIS_STATUS_SUCCESS, Query(results, small.data(), (ULONG)small.size(), &n));
  memcpy(&head, small.data(), sizeof head);
  EXPECT_EQ(1u, head.count);
  EXPECT_LE(n, small.size());
}

namespace {

// Every OID the simulated drivers know, and some they do not.
std::vector<NDIS_OID> SweepOids() {
  std::vector<NDIS_OID> oids = {OID_GEN_MEDIA_CONNECT_STATUS,
                                OID_GEN_LINK_SPEED,
                                OID_GEN_DRIVER_VERSION,
                                OID_GEN_VENDOR_DESCRIPTION,
                                OID_GEN_XMIT_OK,
                                OID_GEN_RCV_OK,
                                OID_GEN_DIRECTED_BYTES_RCV,
                                OID_GEN_LINK_STATE,
                                OID_GEN_STATISTICS,
                                OID_GEN_CURRENT_PACKET_FILTER,
                                OID_802_3_CURRENT_ADDRESS,
                                OID_802_11_BSSID,
                                OID_802_11_SSID,
                                OID_802_11_INFRASTRUCTURE_MODE,
                                OID_802_11_CONFIGURATION,
                                OID_802_11_FRAGMENTATION_THRESHOLD,
                                OID_802_11_RTS_THRESHOLD,
                                OID_802_11_POWER_MODE,
                                OID_802_11_TX_POWER_LEVEL,
                                OID_802_11_RSSI,
                                OID_802_11_SUPPORTED_RATES,
                                OID_802_11_NETWORK_TYPE_IN_USE,
                                OID_802_11_STATISTICS,
                                OID_802_11_AUTHENTICATION_MODE,
                                OID_802_11_WEP_STATUS,
                                OID_802_11_ADD_WEP,
                                OID_802_11_REMOVE_WEP,
                                OID_802_11_ADD_KEY,
                                OID_802_11_REMOVE_KEY,
                                OID_802_11_RELOAD_DEFAULTS,
                                OID_802_11_DISASSOCIATE,
                                OID_802_11_BSSID_LIST_SCAN,
                                OID_802_11_BSSID_LIST,
                                OID_WD_ASSOCIATED_BSSID,
                                OID_WD_RSSI_RECORD,
                                OID_WD_BSS_LIST,
                                OID_WD_DESIRED_SSID,
                                OID_WD_DESIRED_BSS_TYPE,
                                OID_WD_AUTH_ALGORITHM,
                                OID_WD_VENDOR_SSID,
                                0xFF500000,
                                0x0D010311,
                                0x0E01017C,
                                0x0E010188,
                                0x0E01018D,
                                0xFF100004,
                                0xFF21000E,
                                0xFF300000,
                                0xFF300008,
                                0xFF500004,
                                0xFF990000,
                                0x0D710102,
                                0x0DF10108,
                                0x0DF1011C,
                                0xFF010195,
                                0xFF010199,
                                0xFF030008,
                                0xFF030018,
                                0xFF030021,
                                0xFF030033,
                                0xFF030036,
                                0x12345678,
                                0xFFFFFFFF};
  // Each number becomes an OID by adding BRCM_IOCTL_OID_BASE, the way the Broadcom test forms its
  // scan OIDs; every chip in the sweep gets them.
  for (DWORD ioctl : {2, 3, 37, 38, 50, 51, 98, 109, 114, 136, 141, 262, 263, 268, 0, 511})
    oids.push_back(BRCM_IOCTL_OID_BASE + ioctl);
  return oids;
}

// Most lengths come in pairs one apart, so each size is tried just below it and at it, as are 0
// and one large buffer.
const ULONG kLengths[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   11,  12,  13,  15,   16,   17,  20,  23,
                          24,  31,  32,  35,  36,  40,  47,  48,  51,  52,  63,  64,  67,  68,   100,  103, 104, 127,
                          128, 151, 152, 199, 200, 287, 288, 295, 296, 343, 344, 511, 512, 1139, 1140, 4096};

// Keeps ScanTest's seeded air and NdisUio service, but replaces the Broadcom adapter with the chip
// named by the parameter, under the same rig id.
class SweepTest : public ScanTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    ASSERT_TRUE(DeviceDelete(kRigId));
    AddAdapter(GetParam());
  }
};

}  // namespace

TEST_P(SweepTest, NoLengthOverrunsAndShortOnesGetBytesNeeded) {
  // Connected first, so the association records are answered too.
  SetSsid("Harbour Cafe Guest");
  Wait(kAssociateDelayMs);
  for (NDIS_OID oid : SweepOids()) {
    for (ULONG len : kLengths) {
      for (BYTE fill : {(BYTE)0x00, (BYTE)'A'}) {  // empty names; names without an end
        // Exactly len bytes on the heap: a write past them fails the sanitizer build.
        std::unique_ptr<BYTE[]> buf(new BYTE[len ? len : 1]);
        memset(buf.get(), fill, len ? len : 1);
        // done starts far from 0, so a failing query that leaves it untouched fails the check
        // below.
        ULONG done = 12345, needed = 0;
        NDIS_STATUS st = DriverQueryOid(kRigId, oid, len ? buf.get() : nullptr, len, &done, &needed);
        SCOPED_TRACE(testing::Message() << std::hex << "OID 0x" << oid << std::dec << ", " << len << " bytes");
        // The rules every driver keeps: a success writes no more than it was given, a failure
        // reports 0 bytes written, and a length failure asks for more than was offered.
        if (st == NDIS_STATUS_SUCCESS) {
          EXPECT_LE(done, len);
        } else {
          EXPECT_EQ(0u, done);
        }
        if (st == NDIS_STATUS_INVALID_LENGTH || st == NDIS_STATUS_BUFFER_TOO_SHORT) {
          EXPECT_GT(needed, len);
        }
        // The query may have written into the buffer, so it is refilled and the set sees the same
        // fill.
        memset(buf.get(), fill, len ? len : 1);
        st = DriverSetOid(kRigId, oid, len ? buf.get() : nullptr, len, &done, &needed);
        if (st == NDIS_STATUS_SUCCESS) {
          EXPECT_LE(done, len);
        }
        if (st == NDIS_STATUS_INVALID_LENGTH) {
          EXPECT_GT(needed, len);
        }
      }
    }
  }
  // The driver is still usable afterwards.
  EXPECT_NE(0u, QueryDword(OID_GEN_MAXIMUM_FRAME_SIZE));
}

// Each chip runs the whole sweep as a separate test.
INSTANTIATE_TEST_SUITE_P(EveryChip, SweepTest, ::testing::Values("broadcom", "atheros", "ralink", "intersil"));

TEST_F(ScanTest, NdisUioBindingDiesWithTheDeviceAndAnUnpluggedOneCannotBind) {
  WString name = AnsiToWide(std::string("\\DEVICE\\") + kRigId);
  auto open = [&](DWORD* error) {
    HANDLE h = CreateFileA(NDISUIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    if (!DeviceIoControl(h, IOCTL_NDISUIO_OPEN_DEVICE, (void*)name.data(), (DWORD)name.size() * 2, nullptr, 0, &n,
                         nullptr)) {
      *error = GetLastError();
      CloseHandle(h);
      // A failed open closes its own handle, so callers close only what they were given.
      return INVALID_HANDLE_VALUE;
    }
    return h;
  };
  auto query = [](HANDLE h, DWORD* error) {
    BYTE buf[8] = {};
    DWORD oid = OID_GEN_MEDIA_CONNECT_STATUS, n = 0;
    memcpy(buf, &oid, 4);
    // Eight bytes: the OID, then room for the DWORD status.
    BOOL ok = DeviceIoControl(h, IOCTL_NDISUIO_QUERY_OID_VALUE, buf, 8, buf, 8, &n, nullptr);
    *error = ok ? 0 : GetLastError();
    return ok;
  };
  DWORD error = 0;
  HANDLE h = open(&error);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_TRUE(query(h, &error));
  // After the device is unplugged, queries on an existing binding fail with ERROR_DEV_NOT_EXIST,
  // while new opens fail with ERROR_DEVICE_NOT_CONNECTED.
  ASSERT_TRUE(DeviceSetPresent(kRigId, false));
  EXPECT_FALSE(query(h, &error));
  EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, error);
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(&error));
  EXPECT_EQ((DWORD)ERROR_DEVICE_NOT_CONNECTED, error);
  ASSERT_TRUE(DeviceSetPresent(kRigId, true));
  EXPECT_FALSE(query(h, &error));  // the old binding stays dead after the arrival
  EXPECT_EQ((DWORD)ERROR_DEV_NOT_EXIST, error);
  // Only a binding opened after the device returned works again.
  HANDLE again = open(&error);
  ASSERT_NE(INVALID_HANDLE_VALUE, again);
  EXPECT_TRUE(query(again, &error));
  CloseHandle(again);
  // The dead binding's handle still has to be closed.
  CloseHandle(h);
}
