// The older service's library: a newly opened adapter reads the driver's NDIS version once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/base/kobject.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "platform/services/service_table.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/LibTestSupport.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

TEST(OlderServiceLibrary, DriverVersionIsReadOncePerNewAdapter) {
  sim::CScopedTestMachine machine;
  ASSERT_TRUE(PutRunningNdisUio());
  CScopedStandInTransport transport;
  auto fake = std::make_shared<sim::CScriptedOidDriver>();
  sim::CScopedTestDriver driver("{B7}", fake);
  const DWORD kOidGenDriverVersion = 0x00010110;
  sim::OidReply version;
  version.data = {0x01, 0x05};
  fake->Reply(kOidGenDriverVersion, version);

  CWlanLibMain lib;
  _ADAPTERINFO info;
  memset(&info, 0, sizeof(info));
  strcpy(info.szListText, "[7] Oro Broadcom 802.11a/b/g WLAN");
  snprintf(info.szClassKeyPath, sizeof(info.szClassKeyPath), "%s\\0007", kNetClassKey);
  strcpy(info.szConnectionId, "{B7}");
  info.dwChipKind = CHIP_BROADCOM;
  g_dwAdapterDriverVersion = 0xFFFF;
  HADAPTER h = lib.OpenAdapter(info);
  ASSERT_NE(0u, h);
  EXPECT_EQ(0x0501u, g_dwAdapterDriverVersion);
  EXPECT_EQ(h, lib.OpenAdapter(info));
  EXPECT_EQ(1u, fake->Count(kOidGenDriverVersion));
}

}  // namespace
