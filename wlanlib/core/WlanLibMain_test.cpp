// The library object: adapter handles and reference counts, the chip-kind table, the
// profile root, filters and the by-handle members, over NdisUIO and scripted drivers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/base/kobject.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/ndis.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/registry/registry.h"
#include "platform/services/service_table.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/LibTestSupport.h"
#include "wlanlib/core/WlanLibMain.h"
#include "wlanlib/vendors/AtherosAdapter.h"
#include "wlanlib/vendors/BroadcomAdapter.h"
#include "wlanlib/vendors/IntersilAdapter.h"
#include "wlanlib/vendors/RalinkAdapter.h"

namespace {

_ADAPTERINFO Record(const char* connectionId, DWORD chipKind, int index = 7) {
  _ADAPTERINFO info;
  memset(&info, 0, sizeof(info));
  snprintf(info.szListText, sizeof(info.szListText), "[%d] Oro Broadcom 802.11a/b/g WLAN", index);
  snprintf(info.szClassKeyPath, sizeof(info.szClassKeyPath), "%s\\%04d", kNetClassKey, index);
  strcpy(info.szConnectionId, connectionId);
  info.dwChipKind = chipKind;
  return info;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetTestWindows(2, 5, 1));  // OS kind 4: the transport name is "\DEVICE\" + id
    ASSERT_TRUE(PutRunningNdisUio());
    lib = std::make_unique<CWlanLibMain>();
  }
  void TearDown() override { lib.reset(); }
  std::shared_ptr<sim::CScriptedOidDriver> Driver(const char* id) {
    auto fake = std::make_shared<sim::CScriptedOidDriver>();
    drivers.push_back(std::make_unique<sim::CScopedTestDriver>(id, fake));
    return fake;
  }

  sim::CScopedTestMachine machine;
  std::vector<std::unique_ptr<sim::CScopedTestDriver>> drivers;
  std::unique_ptr<CWlanLibMain> lib;
};

TEST_F(LibraryTest, ReferenceCountingAndHandles) {
  Driver("{B7}");
  _ADAPTERINFO info = Record("{B7}", CHIP_BROADCOM);
  HADAPTER first = lib->OpenAdapter(info);
  ASSERT_NE(0u, first);
  EXPECT_EQ(first, lib->OpenAdapter(info)) << "a second open is a second reference";
  CAdapter* adapter = lib->FindAdapter(first);
  ASSERT_NE(nullptr, adapter);
  EXPECT_EQ(2, adapter->GetOpenCount());
  EXPECT_STREQ("{B7}", adapter->GetDeviceId());
  EXPECT_STREQ(info.szClassKeyPath, adapter->GetDriverKeyPath());
  EXPECT_STREQ(info.szListText, adapter->GetDescription());
  EXPECT_EQ(4u, adapter->GetOsKind());
  EXPECT_EQ(0, memcmp(&info, &adapter->GetAdapterInfo(), sizeof(info)));
  HANDLE transport = adapter->GetTransportHandle();
  ASSERT_NE(INVALID_HANDLE_VALUE, transport);

  struct Step {
    DWORD result;
    bool stillOpen;
  } steps[] = {{WLAN_OK, true}, {WLAN_OK, false}, {WLAN_BAD_HANDLE, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(s.result, lib->CloseAdapter(first));
    EXPECT_EQ(s.stillOpen, lib->FindAdapter(first) != nullptr);
    EXPECT_EQ(s.stillOpen, KoLookup(transport) != nullptr) << "transport closed with the object";
  }
  EXPECT_EQ(0, lib->GetOpenAdapterCount());

  // Opening again makes a new object with a new handle: handles are never reused.
  HADAPTER again = lib->OpenAdapter(info);
  EXPECT_NE(0u, again);
  EXPECT_NE(first, again);
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->GetRadioState(first, nullptr));
}

TEST_F(LibraryTest, ChipKindChoosesTheVendorClass) {
  struct Case {
    DWORD chipKind;
    bool (*isClass)(CAdapter*);
  } made[] = {
      {CHIP_INTERSIL, [](CAdapter* a) { return dynamic_cast<CIntersilAdapter*>(a) != nullptr; }},
      {CHIP_ATHEROS, [](CAdapter* a) { return dynamic_cast<CAtherosAdapter*>(a) != nullptr; }},
      {CHIP_RALINK, [](CAdapter* a) { return dynamic_cast<CRalinkAdapter*>(a) != nullptr; }},
      {CHIP_BROADCOM, [](CAdapter* a) { return dynamic_cast<CBroadcomAdapter*>(a) != nullptr; }},
  };
  int n = 0;
  for (const Case& c : made) {
    std::string id = "{K" + std::to_string(c.chipKind) + "}";
    Driver(id.c_str());
    HADAPTER h = lib->OpenAdapter(Record(id.c_str(), c.chipKind, n++));
    ASSERT_NE(0u, h) << c.chipKind;
    CAdapter* adapter = lib->FindAdapter(h);
    EXPECT_TRUE(c.isClass(adapter)) << c.chipKind;
    EXPECT_EQ(c.chipKind, adapter->GetChipKind());
    EXPECT_EQ(1, adapter->GetOpenCount());
  }
  for (DWORD kind : {0u, 2u, 6u, 7u, 0xFFFFFFFFu}) {
    Driver("{NONE}");
    CAdapter* out = nullptr;
    EXPECT_EQ((DWORD)WLAN_NOT_CREATED, lib->CreateAdapter(&out, Record("{NONE}", kind)));
    EXPECT_EQ(0u, lib->OpenAdapter(Record("{NONE}", kind))) << kind;
  }
  EXPECT_EQ(4, lib->GetOpenAdapterCount());
}

TEST_F(LibraryTest, OpenFailsWhenTheTransportCannotBind) {
  // No driver for the id: the bind fails, nothing is appended.
  EXPECT_EQ(0u, lib->OpenAdapter(Record("{NOBODY}", CHIP_BROADCOM)));
  // NT 4.0 opens NdisUIO with an empty adapter name, which binds nothing.
  Driver("{B7}");
  ASSERT_TRUE(SetTestWindows(2, 4, 0));
  EXPECT_EQ(0u, lib->OpenAdapter(Record("{B7}", CHIP_BROADCOM)));
  EXPECT_EQ(0, lib->GetOpenAdapterCount());
}

TEST_F(LibraryTest, ConnectionIdsDifferingInCaseAreTwoAdapters) {
  Driver("{ab-cd}");
  Driver("{AB-CD}");
  HADAPTER lower = lib->OpenAdapter(Record("{ab-cd}", CHIP_ATHEROS));
  HADAPTER upper = lib->OpenAdapter(Record("{AB-CD}", CHIP_ATHEROS));
  ASSERT_NE(0u, lower);
  ASSERT_NE(0u, upper);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(2, lib->GetOpenAdapterCount());
}

TEST_F(LibraryTest, ProfileRoot) {
  EXPECT_EQ("Software\\WlanLib", lib->GetProfileRoot());
  EXPECT_EQ("Software\\WlanLib\\Profile", lib->GetProfileKey());
  EXPECT_EQ(HKEY_LOCAL_MACHINE, lib->GetProfileHive());
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->SetProfileRootFromAdapter(1234));
  EXPECT_EQ("Software\\WlanLib", lib->GetProfileRoot());

  Driver("{B7}");
  _ADAPTERINFO info = Record("{B7}", CHIP_BROADCOM);
  HADAPTER h = lib->OpenAdapter(info);
  ASSERT_EQ((DWORD)WLAN_OK, lib->SetProfileRootFromAdapter(h));
  EXPECT_EQ(info.szClassKeyPath, lib->GetProfileRoot());
  EXPECT_EQ(std::string(info.szClassKeyPath) + "\\Profile", lib->GetProfileKey());
  lib->SetDefaultProfileRoot();
  EXPECT_EQ("Software\\WlanLib\\Profile", lib->GetProfileKey());
}

TEST_F(LibraryTest, FiltersAreUniqueWithoutCase) {
  EXPECT_EQ((DWORD)WLAN_FAILED, lib->AddAdapterFilter(""));
  EXPECT_EQ((DWORD)WLAN_OK, lib->AddAdapterFilter("Oro Broadcom 802.11a/b/g WLAN"));
  EXPECT_EQ((DWORD)WLAN_OK, lib->AddAdapterFilter("ORO BROADCOM 802.11A/B/G WLAN"));
  EXPECT_EQ((DWORD)WLAN_OK, lib->AddAdapterFilter("Reachon(tm) JORV Wireless Notebook Adapter KR740D"));
  ASSERT_EQ(2, lib->GetAdapterFilters().GetSize());
  EXPECT_EQ("Oro Broadcom 802.11a/b/g WLAN", lib->GetAdapterFilters()[0]);
  EXPECT_EQ((DWORD)WLAN_OK, lib->RemoveAdapterFilter("oro broadcom 802.11a/b/g wlan"));
  EXPECT_EQ((DWORD)WLAN_OK, lib->RemoveAdapterFilter("not there"));
  EXPECT_EQ(1, lib->GetAdapterFilters().GetSize());
}

TEST_F(LibraryTest, ByHandleMembers) {
  auto fake = Driver("{B7}");
  HADAPTER h = lib->OpenAdapter(Record("{B7}", CHIP_BROADCOM));
  ASSERT_NE(0u, h);
  EXPECT_EQ((DWORD)WLAN_OK, lib->ValidateAdapter(h));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->ValidateAdapter(h + 1));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->ValidateAdapter(0));

  BYTE buffer[16];
  fake->Reply(OID_GEN_LINK_SPEED, sim::OidReply::Dword(540000));
  EXPECT_EQ(4u, lib->QueryOid(h, OID_GEN_LINK_SPEED, buffer, sizeof(buffer)));
  fake->Reply(OID_GEN_VENDOR_ID, sim::OidReply::Bytes({}));
  EXPECT_EQ(0u, lib->QueryOid(h, OID_GEN_VENDOR_ID, buffer, sizeof(buffer))) << "no bytes";
  fake->Fail(OID_GEN_MAXIMUM_FRAME_SIZE, NDIS_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(0u, lib->QueryOid(h, OID_GEN_MAXIMUM_FRAME_SIZE, buffer, sizeof(buffer)));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->QueryOid(h + 1, OID_GEN_LINK_SPEED, buffer, sizeof(buffer)));

  // Forwarders: 5 for an unknown handle, else the operation's own result.
  _LINK_STATUS status;
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->GetLinkStatus(h + 1, &status));
  DWORD nMode = 0;
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->GetNMode(h + 1, &nMode));
  EXPECT_EQ((DWORD)WLAN_BAD_HANDLE, lib->SampleAverageRssi(h + 1, -70, 2, nullptr, nullptr));
  char code[8];
  EXPECT_EQ((DWORD)WLAN_OK, lib->GetVendorCode(h, code, sizeof(code)));
}

TEST(LibraryLifetime, DeletingTheObjectClosesEveryAdapter) {
  sim::CScopedTestMachine machine;
  ASSERT_TRUE(PutRunningNdisUio());
  sim::CScopedTestDriver a("{A1}", std::make_shared<sim::CScriptedOidDriver>());
  sim::CScopedTestDriver b("{B7}", std::make_shared<sim::CScriptedOidDriver>());
  auto lib = std::make_unique<CWlanLibMain>();
  HADAPTER ha = lib->OpenAdapter(Record("{A1}", CHIP_ATHEROS, 1));
  HADAPTER hb = lib->OpenAdapter(Record("{B7}", CHIP_BROADCOM));
  lib->OpenAdapter(Record("{B7}", CHIP_BROADCOM));
  HANDLE ta = lib->FindAdapter(ha)->GetTransportHandle();
  HANDLE tb = lib->FindAdapter(hb)->GetTransportHandle();
  lib.reset();
  EXPECT_EQ(nullptr, KoLookup(ta));
  EXPECT_EQ(nullptr, KoLookup(tb));
}

}  // namespace

namespace {

// The friendly name comes from the present device whose driver key the adapter's path
// holds; a device with an empty driver text is no match for anybody.
TEST_F(LibraryTest, FriendlyNameFromTheMatchingDevice) {
  sim::SimDevice real;
  real.instanceId = "PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&00E1";
  real.classGuid = sim::kNetClassGuid;
  real.description = "Oro Broadcom 802.11a/b/g WLAN";
  real.friendlyName = "Oro Broadcom 802.11a/b/g WLAN #2";
  real.driverKey = std::string(sim::kNetClassGuid) + "\\0007";
  real.connectionId = "{B7}";
  ASSERT_TRUE(sim::DeviceAdd(real));
  sim::SimDevice blank = real;
  blank.instanceId = "ROOT\\NET\\0001";
  blank.friendlyName = "Driverless Device";
  blank.driverKey = "";
  blank.connectionId = "{XX}";
  ASSERT_TRUE(sim::DeviceAdd(blank));

  Driver("{B7}");
  HADAPTER h = lib->OpenAdapter(Record("{B7}", CHIP_BROADCOM));
  ASSERT_NE(0u, h);
  EXPECT_STREQ("Oro Broadcom 802.11a/b/g WLAN #2", lib->FindAdapter(h)->GetFriendlyName());
}

}  // namespace

namespace {

// A record that comes from a client may have no terminator anywhere: the library cuts its
// texts at their fields instead of reading past them.
TEST_F(LibraryTest, UnterminatedRecordTextsStayInTheirFields) {
  _ADAPTERINFO info;
  memset(&info, 'A', sizeof(info));
  info.dwChipKind = CHIP_BROADCOM;
  std::string id(sizeof(info.szConnectionId) - 1, 'A');
  Driver(std::string(255 - 8, 'A').c_str());  // NdisUIO binds the first 255 characters
  HADAPTER h = lib->OpenAdapter(info);
  ASSERT_NE(0u, h);
  CAdapter* adapter = lib->FindAdapter(h);
  EXPECT_EQ(id, adapter->GetDeviceId());
  EXPECT_EQ(sizeof(info.szClassKeyPath) - 1, strlen(adapter->GetDriverKeyPath()));
  char code[1024];
  EXPECT_EQ((DWORD)WLAN_OK, adapter->GetVendorCode(code, sizeof(code)));
  EXPECT_EQ(sizeof(info.szVendorCode), strlen(code));  // the whole field, then the terminator
}

}  // namespace
