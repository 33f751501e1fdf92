// A private machine with one adapter and a few networks, for the drivers' own tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/model.h"
#include "platform/drivers/radio/radio_testing.h"
#include "platform/machine/machine.h"
#include "tests/support/seeded_machine.h"

namespace sim {

// The rig's adapter answers to the seeded adapter's connection id.
constexpr const char* kRigId = wdtest::kSeededId;
constexpr char kRigWpa2Pass[] = "correct horse battery";
constexpr char kRigWpaPass[] = "tkip-is-tired";
constexpr char kRigWepKey[] = "0badc0ffee";  // 10 hex digits: a 5-byte key

class CDriverRig : public ::testing::Test {
 protected:
  CScopedTestMachine machine;
  CScopedVirtualClock clock;

  void SetUp() override {
    AddAdapter("broadcom");
    AddNetworks();
  }

  void AddAdapter(const char* chip) {
    SimDevice d;
    d.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
    d.classGuid = kNetClassGuid;
    d.description = "Oro Broadcom 802.11a/b/g WLAN";
    d.driverKey = std::string(kNetClassGuid) + "\\0007";
    d.connectionId = kRigId;
    d.chip = chip;
    const BYTE mac[6] = {0x00, 0x90, 0x4C, 0x12, 0x34, 0x56};
    memcpy(d.mac, mac, 6);
    ASSERT_TRUE(DeviceAdd(d));
  }

  void AddNetworks() {
    std::vector<RadioNetwork> nets = {
        TestNetwork("Harbour Cafe", 0, NetSecurity::Open, "", 1, -48),
        TestNetwork("Lantern WEP", 0, NetSecurity::Wep, kRigWepKey, 6, -61),
        TestNetwork("Quarry WPA", 0, NetSecurity::WpaPsk, kRigWpaPass, 11, -70),
        TestNetwork("Orchard Home", 0, NetSecurity::Wpa2Psk, kRigWpa2Pass, 6, -52),
        TestNetwork("Meridian Corp", 0, NetSecurity::Wpa2, "", 36, -66),
    };
    nets[3].ht = true;
    std::string err;
    ASSERT_TRUE(RadioReplaceAll(nets, &err)) << err;
  }

  NDIS_STATUS Set(NDIS_OID oid, const void* data, ULONG len) {
    return DriverSetOid(kRigId, oid, data, len, nullptr, nullptr);
  }
  NDIS_STATUS SetDword(NDIS_OID oid, DWORD v) { return Set(oid, &v, 4); }
  NDIS_STATUS Query(NDIS_OID oid, void* data, ULONG len, ULONG* written = nullptr) {
    ULONG n = 0, needed = 0;
    NDIS_STATUS st = DriverQueryOid(kRigId, oid, data, len, &n, &needed);
    if (written) *written = n;
    return st;
  }
  DWORD QueryDword(NDIS_OID oid) {
    DWORD v = 0xDEADBEEF;
    Query(oid, &v, 4);
    return v;
  }
  NDIS_STATUS SetSsid(const std::string& ssid) {
    NDIS_802_11_SSID s = {};
    s.SsidLength = (ULONG)ssid.size();
    memcpy(s.Ssid, ssid.data(), ssid.size());
    return Set(OID_802_11_SSID, &s, sizeof s);
  }
  AdapterModel Model() {
    AdapterModel m;
    EXPECT_TRUE(ModelRead(kRigId, &m));
    return m;
  }
  void Wait(ULONGLONG ms) { clock.Clock().Advance(ms); }
};

}  // namespace sim
