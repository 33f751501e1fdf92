// TCP/IP settings written and read back value by value in the registry of a private machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/faults.h"
#include "platform/devices/device_table.h"
#include "platform/machine/machine.h"
#include "platform/net/iphlpapi.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// The tests expect SetTcpIpSettings to write under both paths below, which embed this id;
// CIpAdapter copies it into m_szDeviceId, and a different id (see WriteFailuresAreReported) finds
// neither key.
const char kId[] = "{6B2C1F0A-93E4-4D7B-A0C5-2F9E8D7C6B5A}";
const std::string kIface = std::string("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\") + kId;
const std::string kAdapterKey = std::string("SYSTEM\\CurrentControlSet\\Services\\") + kId + "\\Parameters\\Tcpip";

// Test subclass that fills the protected identity fields. The default OS kind 4 is the one the
// write tests succeed with; WriteFailuresAreReported expects kinds 1 and 3 to be rejected.
class CIpAdapter : public CAdapter {
 public:
  explicit CIpAdapter(DWORD osKind = 4) {
    strcpy(m_szDeviceId, kId);
    m_dwOsKind = osKind;
  }
  void SetId(const char* id) { strcpy(m_szDeviceId, id); }
  void SetPath(const char* path) { strcpy(m_szDriverKeyPath, path); }
};

// Result of one registry read; present stays false, type REG_NONE and data empty when the key or
// the value cannot be read.
struct Value {
  DWORD type = REG_NONE;
  std::string data;
  bool present = false;
};

class TcpIpTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each TEST_F, so each test gets its own machine.
  sim::CScopedTestMachine machine;

  // Seeds DHCP lease values in both keys so that the static tests can check that a static write
  // deletes them, and the DHCP test can check that they survive.
  void SetUp() override {
    Import("[HKEY_LOCAL_MACHINE\\" + kIface + "]\n\"DhcpIPAddress\"=\"10.1.1.9\"\n\"DhcpDomain\"=\"lan\"\n\n" +
           "[HKEY_LOCAL_MACHINE\\" + kAdapterKey + "]\n\"DhcpIPAddress\"=\"10.1.1.9\"\n");
  }
  // Adds the REGEDIT4 header the importer needs. A failed ASSERT here ends only this helper, not
  // the calling test, which keeps running after the failure is recorded.
  void Import(const std::string& body) {
    std::string error;
    ASSERT_TRUE(sim::RegImportText("REGEDIT4\n\n" + body, &error)) << error;
  }
  // Returns the raw bytes including the terminators the value was stored with, since size comes
  // back as the stored length. A value longer than 512 bytes makes the query fail, so it reads as
  // not present.
  Value Read(const std::string& key, const char* name) {
    Value v;
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return v;
    char data[512];
    DWORD size = sizeof(data);
    v.present = RegQueryValueExA(h, name, nullptr, &v.type, (LPBYTE)data, &size) == ERROR_SUCCESS;
    if (v.present) v.data.assign(data, size);
    RegCloseKey(h);
    return v;
  }
  void ExpectMulti(const std::string& key, const char* name, const std::string& text) {
    Value v = Read(key, name);
    EXPECT_TRUE(v.present) << key << " " << name;
    EXPECT_EQ(v.type, (DWORD)REG_MULTI_SZ) << name;
    std::string expect = text.empty() ? std::string(2, '\0') : text + std::string(2, '\0');
    EXPECT_EQ(v.data, expect) << key << " " << name;
  }
  // ASSERT rather than EXPECT on presence, because the memcpy below reads 4 bytes and an absent
  // value has empty data.
  void ExpectDword(const std::string& key, const char* name, DWORD value) {
    Value v = Read(key, name);
    ASSERT_TRUE(v.present) << name;
    EXPECT_EQ(v.type, (DWORD)REG_DWORD);
    DWORD got = 0;
    memcpy(&got, v.data.data(), 4);
    EXPECT_EQ(got, value) << key << " " << name;
  }
};

_IP_BLOCK Static(DWORD gateway, DWORD primary, DWORD secondary) {
  _IP_BLOCK ip;
  memset(&ip, 0, sizeof(ip));
  ip.dwIpAddress = 0xC0A80002;   // 192.168.0.2
  ip.dwSubnetMask = 0xFFFFFF00;  // 255.255.255.0
  ip.dwDefaultGateway = gateway;
  ip.dwPrimaryDns = primary;
  ip.dwSecondaryDns = secondary;
  return ip;
}

// A static write sets the same four values in both keys, but the gateway metric and NameServer
// only in the interface key. DhcpDomain only existed there.
TEST_F(TcpIpTest, StaticWriteValueByValue) {
  CIpAdapter adapter;
  ASSERT_EQ(adapter.SetTcpIpSettings(Static(0xC0A80001, 0xC0A80001, 0)), (DWORD)WLAN_OK);
  for (const std::string& key : {kIface, kAdapterKey}) {
    ExpectDword(key, "EnableDHCP", 0);
    ExpectMulti(key, "IPAddress", "192.168.0.2");
    ExpectMulti(key, "SubnetMask", "255.255.255.0");
    ExpectMulti(key, "DefaultGateway", "192.168.0.1");
    EXPECT_FALSE(Read(key, "DhcpIPAddress").present) << key;
  }
  EXPECT_FALSE(Read(kIface, "DhcpDomain").present);
  ExpectMulti(kIface, "DefaultGatewayMetric", "1");
  Value ns = Read(kIface, "NameServer");
  EXPECT_EQ(ns.type, (DWORD)REG_SZ);
  // Twelve bytes are the 11 characters plus one NUL: a REG_SZ, not a list. The zero secondary
  // server is left out.
  EXPECT_EQ(ns.data, std::string("192.168.0.1\0", 12));  // only the primary server
  EXPECT_FALSE(Read(kAdapterKey, "NameServer").present);
}

// Expected forms: both servers joined by a comma; a zero primary leaves just the secondary;
// dwAutoDns set empties NameServer although servers are given; a zero gateway gives an empty list.
TEST_F(TcpIpTest, NameServerAndGatewayForms) {
  struct Case {
    DWORD gateway, primary, secondary, autoDns;
    const char* gatewayText;
    const char* nameServer;
  } cases[] = {
      {0, 0x08080808, 0x08080404, 0, "", "8.8.8.8,8.8.4.4"},
      {0, 0, 0x01010101, 0, "", "1.1.1.1"},
      {0xC0A80001, 0x08080808, 0x08080404, 1, "192.168.0.1", ""},
      {0xC0A80001, 0, 0, 0, "192.168.0.1", ""},
  };
  for (const Case& c : cases) {
    CIpAdapter adapter;
    _IP_BLOCK ip = Static(c.gateway, c.primary, c.secondary);
    ip.dwAutoDns = c.autoDns;
    ASSERT_EQ(adapter.SetTcpIpSettings(ip), (DWORD)WLAN_OK);
    ExpectMulti(kIface, "DefaultGateway", c.gatewayText);
    ExpectMulti(kAdapterKey, "DefaultGateway", c.gatewayText);
    // NameServer is a plain string, so even the empty form is one NUL byte.
    EXPECT_EQ(Read(kIface, "NameServer").data, std::string(c.nameServer) + std::string(1, '\0'));
  }
}

TEST_F(TcpIpTest, DhcpWriteDeletesNothing) {
  CIpAdapter adapter;
  _IP_BLOCK ip = Static(0xC0A80001, 0, 0);
  ip.dwAutoDhcp = 1;
  ip.dwAutoDns = 1;
  ASSERT_EQ(adapter.SetTcpIpSettings(ip), (DWORD)WLAN_OK);
  for (const std::string& key : {kIface, kAdapterKey}) {
    ExpectDword(key, "EnableDHCP", 1);
    ExpectMulti(key, "IPAddress", "0.0.0.0");
    ExpectMulti(key, "SubnetMask", "0.0.0.0");
    ExpectMulti(key, "DefaultGateway", "");
    EXPECT_TRUE(Read(key, "DhcpIPAddress").present) << key;
  }
  ExpectMulti(kIface, "DefaultGatewayMetric", "");
  EXPECT_FALSE(Read(kAdapterKey, "DefaultGatewayMetric").present);
  EXPECT_EQ(Read(kIface, "NameServer").data, std::string(1, '\0'));
}

// Covers two rejected OS kinds, one injected registry failure and a device id without keys; each
// must come back as WLAN_FAILED.
TEST_F(TcpIpTest, WriteFailuresAreReported) {
  CIpAdapter win9x(1), unknown(3);
  EXPECT_EQ(win9x.SetTcpIpSettings(Static(0, 0, 0)), (DWORD)WLAN_FAILED);
  EXPECT_EQ(unknown.SetTcpIpSettings(Static(0, 0, 0)), (DWORD)WLAN_FAILED);
  // The rejected writes must not have touched the registry.
  EXPECT_EQ(Read(kIface, "IPAddress").present, false);

  CIpAdapter adapter;
  {
    // While the fault is in scope, the injected ERROR_ACCESS_DENIED from RegSetValueExA on a
    // SubnetMask value must make the whole call fail.
    CScopedFault fault("RegSetValueExA", "\\SubnetMask", 2, ERROR_ACCESS_DENIED);
    EXPECT_EQ(adapter.SetTcpIpSettings(Static(0, 0, 0)), (DWORD)WLAN_FAILED);
  }
  // Nothing exists under this id. A write reports WLAN_FAILED, but a read reports the more
  // specific WLAN_KEY_NOT_OPENED.
  CIpAdapter missing;
  missing.SetId("{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(missing.SetTcpIpSettings(Static(0, 0, 0)), (DWORD)WLAN_FAILED);
  _IP_BLOCK ip;
  EXPECT_EQ(missing.GetTcpIpSettings(&ip), (DWORD)WLAN_KEY_NOT_OPENED);
}

// Reading a static setup back gives the written words, and fields the read does not own
// (dwAutoDns, dwSysIpTool) keep their sentinel values.
TEST_F(TcpIpTest, ReadBackStaticAndDhcp) {
  CIpAdapter adapter;
  ASSERT_EQ(adapter.SetTcpIpSettings(Static(0, 0x08080808, 0x08080404)), (DWORD)WLAN_OK);
  _IP_BLOCK ip;
  memset(&ip, 0, sizeof(ip));
  ip.dwAutoDns = 7;
  ip.dwSysIpTool = 9;
  ASSERT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_OK);
  EXPECT_EQ(ip.dwAutoDhcp, 0u);
  EXPECT_EQ(ip.dwIpAddress, 0xC0A80002u);
  EXPECT_EQ(ip.dwSubnetMask, 0xFFFFFF00u);
  EXPECT_EQ(ip.dwDefaultGateway, 0u);  // the empty gateway list reads as no gateway
  EXPECT_EQ(ip.dwPrimaryDns, 0x08080808u);
  EXPECT_EQ(ip.dwSecondaryDns, 0x08080404u);
  EXPECT_EQ(ip.dwAutoDns, 7u);  // left as it was
  EXPECT_EQ(ip.dwSysIpTool, 9u);

  // DHCP: the lease values, and the DHCP name servers when "NameServer" is empty.
  Import("[HKEY_LOCAL_MACHINE\\" + kIface + "]\n\"EnableDHCP\"=dword:00000001\n\"NameServer\"=\"\"\n" +
         "\"DhcpIPAddress\"=\"10.0.0.7\"\n\"DhcpSubnetMask\"=\"255.0.0.0\"\n" +
         "\"DhcpDefaultGateway\"=hex(7):31,30,2e,30,2e,30,2e,31,00,00\n" +
         "\"DhcpNameServer\"=hex:31,30,2e,30,2e,30,2e,32,00,31,30,2e,30,2e,30,2e,33,00,00\n");
  // With EnableDHCP 1, the read takes the Dhcp* lease values. Because NameServer is empty, it
  // takes DhcpNameServer instead, whose first entry becomes the primary and second the secondary.
  ASSERT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_OK);
  EXPECT_EQ(ip.dwAutoDhcp, 1u);
  EXPECT_EQ(ip.dwIpAddress, 0x0A000007u);
  EXPECT_EQ(ip.dwSubnetMask, 0xFF000000u);
  EXPECT_EQ(ip.dwDefaultGateway, 0x0A000001u);
  EXPECT_EQ(ip.dwPrimaryDns, 0x0A000002u);
  EXPECT_EQ(ip.dwSecondaryDns, 0x0A000003u);

  // An address that does not parse reads as 0xFFFFFFFF; the call's result is not checked here.
  Import("[HKEY_LOCAL_MACHINE\\" + kIface + "]\n\"DhcpIPAddress\"=\"not an address\"\n");
  adapter.GetTcpIpSettings(&ip);
  EXPECT_EQ(ip.dwIpAddress, 0xFFFFFFFFu);
}

TEST_F(TcpIpTest, Windows9xLayout) {
  CIpAdapter adapter(1);
  _IP_BLOCK ip;
  EXPECT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_KEY_NOT_OPENED);
  std::string netTrans = std::string("System\\CurrentControlSet\\Services\\Class\\NetTrans\\") + kId;
  Import("[HKEY_LOCAL_MACHINE\\" + netTrans + "]\n\"IPAddress\"=\"0.0.0.0\"\n");
  // Fill with 0xEE so that the zeros checked below must have been written by the read.
  memset(&ip, 0xEE, sizeof(ip));
  EXPECT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_OK);
  EXPECT_EQ(ip.dwAutoDhcp, 1u);
  EXPECT_EQ(ip.dwSubnetMask, 0u);
  EXPECT_EQ(ip.dwPrimaryDns, 0u);
  Import("[HKEY_LOCAL_MACHINE\\" + netTrans + "]\n\"IPAddress\"=\"192.168.5.5\"\n\"IPMask\"=\"255.255.0.0\"\n" +
         "\"DefaultGateway\"=\"192.168.5.1\"\n");
  EXPECT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_KEY_NOT_OPENED);  // no MSTCP key
  Import("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\MSTCP]\n\"NameServer\"=\"4.4.4.4,5.5.5.5\"\n");
  EXPECT_EQ(adapter.GetTcpIpSettings(&ip), (DWORD)WLAN_OK);
  EXPECT_EQ(ip.dwAutoDhcp, 0u);
  EXPECT_EQ(ip.dwIpAddress, 0xC0A80505u);
  EXPECT_EQ(ip.dwSubnetMask, 0xFFFF0000u);
  EXPECT_EQ(ip.dwDefaultGateway, 0xC0A80501u);
  EXPECT_EQ(ip.dwPrimaryDns, 0x04040404u);
  EXPECT_EQ(ip.dwSecondaryDns, 0x05050505u);
}

// The driver key's MatchingDeviceId leads to a Bindings key under Enum. The binding asked for as
// NETWORK\MSTCP\0001 is expected to match the value named MSTCP\0001, and only MSTCP entries (with
// a leading space) end up in the bindings text.
TEST_F(TcpIpTest, Windows9xBindings) {
  CIpAdapter adapter(1);
  const char kDriverKey[] = "System\\CurrentControlSet\\Services\\Class\\Net\\0003";
  adapter.SetPath(kDriverKey);
  // In the .reg text a doubled backslash stands for one, so the C++ literal needs four.
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey +
         "]\n\"MatchingDeviceId\"=\"PCI\\\\VEN_14E4&DEV_4329\"\n\n" +
         "[HKEY_LOCAL_MACHINE\\Enum\\PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4\\BUS_02\\Bindings]\n" +
         "\"MSTCP\\\\0001\"=\"\"\n\"NETBEUI\\\\0002\"=\"\"\n");
  EXPECT_EQ(adapter.HasEnumBinding("PCI\\VEN_14E4&DEV_4329", "NETWORK\\MSTCP\\0001"), (DWORD)WLAN_OK);
  EXPECT_EQ(adapter.HasEnumBinding("PCI\\VEN_14E4&DEV_4329", "NETWORK\\MSTCP\\0009"), (DWORD)WLAN_FAILED);
  EXPECT_EQ(adapter.HasEnumBinding("USB\\VID_0001", "MSTCP\\0001"), (DWORD)WLAN_FAILED);
  char id[256], bindings[128];
  EXPECT_EQ(adapter.GetMstcpBindings(id, sizeof(id), bindings, sizeof(bindings)), (DWORD)WLAN_OK);
  EXPECT_STREQ(id, "PCI\\VEN_14E4&DEV_4329");
  EXPECT_STREQ(bindings, " MSTCP\\0001");
}

// The MAC comes from the test instead of the device; a null pointer makes GetMacAddress fail, as a
// missing address would.
class CMacAdapter : public CIpAdapter {
 public:
  explicit CMacAdapter(const BYTE* mac) : m_mac(mac) {}
  DWORD GetMacAddress(BYTE* mac) override {
    if (!m_mac) return WLAN_FAILED;
    memcpy(mac, m_mac, 6);
    return WLAN_OK;
  }

 private:
  const BYTE* m_mac;
};

TEST_F(TcpIpTest, AddressByMac) {
  const BYTE mine[6] = {0x00, 0x90, 0x4B, 0x11, 0x22, 0x33};
  const BYTE other[6] = {0x00, 0x90, 0x4B, 0x44, 0x55, 0x66};
  const BYTE absent[6] = {0x02, 0, 0, 0, 0, 1};
  sim::SimDevice device;
  device.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1";
  device.classGuid = sim::kNetClassGuid;
  device.description = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  device.driverKey = "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
  device.connectionId = kId;
  device.chip = "broadcom";
  memcpy(device.mac, mine, 6);
  ASSERT_TRUE(sim::DeviceAdd(device));
  sim::SimDevice second = device;
  second.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&2";
  second.driverKey = "{4D36E972-E325-11CE-BFC1-08002BE10318}\\0008";
  second.connectionId = "{0F0F0F0F-0000-0000-0000-000000000002}";
  memcpy(second.mac, other, 6);
  ASSERT_TRUE(sim::DeviceAdd(second));
  ASSERT_TRUE(sim::NetSetAdapterAddress(kId, "192.168.1.23", "192.168.1.1"));
  ASSERT_TRUE(sim::NetSetAdapterAddress(second.connectionId, "10.9.9.9", "10.9.9.1"));

  _IP_BLOCK ip;
  memset(&ip, 0, sizeof(ip));
  ip.dwSubnetMask = 5;
  CMacAdapter adapter(mine);
  EXPECT_EQ(adapter.GetIpAddress(&ip), (DWORD)WLAN_OK);
  EXPECT_EQ(ip.dwIpAddress, 0xC0A80117u);
  EXPECT_EQ(ip.dwSubnetMask, 5u);  // only the address word is written

  ip.dwIpAddress = 0x01020304;
  CMacAdapter stranger(absent);
  // An unknown MAC or a failing GetMacAddress must leave dwIpAddress untouched.
  EXPECT_EQ(stranger.GetIpAddress(&ip), (DWORD)WLAN_FAILED);
  EXPECT_EQ(ip.dwIpAddress, 0x01020304u);
  CMacAdapter noMac(nullptr);
  EXPECT_EQ(noMac.GetIpAddress(&ip), (DWORD)WLAN_FAILED);
  EXPECT_EQ(ip.dwIpAddress, 0x01020304u);
}

}  // namespace
