// The transport's adapter name by OS kind, for the NdisUIO build and (built a second
// time, see wlanlib/adapter/CMakeLists.txt) a packet-driver build.
#include <gtest/gtest.h>

#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/BuildFlavour.h"

namespace {

TEST(Transport, AdapterNameByOsKind) {
  const char* id = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
  const CString device = CString(kNdisUioTransport ? "\\DEVICE\\" : "\\Device\\") + id;
  const CString other = kNdisUioTransport ? CString() : CString(id);
  struct Case {
    DWORD osKind;
    CString name;
  } cases[] = {{0, other}, {1, other}, {2, device}, {3, other}, {4, device}, {5, device}, {6, other}};
  for (const Case& c : cases) EXPECT_EQ(c.name, TransportAdapterName(id, c.osKind)) << c.osKind;
  // In a packet-driver build no table is installed at this point (or null has restored the absent
  // one), so the absent table's name is expected.
  EXPECT_STREQ(kNdisUioTransport ? "NdisUIO" : "none", AdapterTransport().name);
}

TEST(Transport, PacketDriverTableIsTheOneInstalled) {
  if constexpr (kNdisUioTransport) GTEST_SKIP() << "NdisUIO build";
  static const CAdapterTransport table = {"test",        [](const char*) { return (HANDLE)(uintptr_t)42; },
                                          [](HANDLE) {}, [](_OID_REQUEST*, HANDLE) { return (DWORD)0; },
                                          nullptr,       nullptr};
  SetPacketDriverTransport(&table);
  EXPECT_STREQ("test", AdapterTransport().name);
  // Null restores the absent table, whose Open always fails.
  SetPacketDriverTransport(nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, AdapterTransport().Open("x"));
}

}  // namespace
