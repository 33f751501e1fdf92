// Enumeration over a private machine's network adapter class key: list texts, class key
// paths, connection ids, chip kinds and vendor codes; the shared cursor; the driver table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/faults.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

// Root of every imported key; Entry appends the subkey, so each section header reads
// "[<root>\<subkey>]".
const char kClass[] =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\"
    "{4D36E972-E325-11CE-BFC1-08002BE10318}";

// Callers pass value lines without a final newline, so the appended one closes the last value line
// before the next section's bracket.
std::string Entry(const char* subkey, const std::string& values) {
  return std::string("[") + kClass + "\\" + subkey + "]\n" + values + "\n";
}

class AdapterEnumTest : public ::testing::Test {
 protected:
  // Seven subkeys, in the order the enumeration test expects them back: a wired port, a
  // description-only wireless entry, a complete entry, a lowercase code under "Description", a
  // code only in "ComponentId", an unmatched code beside a "ComponentId", and a non-numeric
  // subkey.
  void SetUp() override {
    std::string text = "REGEDIT4\n\n";
    // "\\\\" in the C string is REGEDIT's escaped backslash, so the stored value holds a single
    // backslash.
    text += Entry("0000", "\"DriverDesc\"=\"Wired Ethernet Port\"\n\"ComponentId\"=\"pci\\\\ven_8086\"");
    text += Entry("0001", "\"DriverDesc\"=\"Generic atheros Wireless\"\n\"NetCfgInstanceID\"=\"{A1}\"");
    text += Entry("0007",
                  "\"DriverDesc\"=\"Oro Broadcom 802.11a/b/g WLAN\"\n\"NetBrisk\"=\"BR00\"\n"
                  "\"NetCfgInstanceID\"=\"{B7}\"\n\"MatchingDeviceID\"=\"PCI\\\\VEN_14E4&DEV_4329\"");
    text += Entry("0008", "\"Description\"=\"Lower Case Code\"\n\"NetBrisk\"=\"br00\"");
    text += Entry("0009", "\"DriverDesc\"=\"Intersil Card\"\n\"ComponentId\"=\"IL01\"");
    text += Entry("0010", "\"DriverDesc\"=\"Odd Code\"\n\"NetBrisk\"=\"XX99\"\n\"ComponentId\"=\"IL01\"");
    text += Entry("Properties", "\"DriverDesc\"=\"Not An Adapter\"");
    std::string error;
    // lib is constructed before this import runs, so every expectation below is about the registry
    // as it stands when EnumAdapter is called.
    ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
  }
  // Declared before lib, so the simulated machine is built first and torn down after the library
  // object.
  sim::CScopedTestMachine machine;
  CWlanLibMain lib;
};

std::string PathOf(const char* subkey) { return std::string(kNetClassKey) + "\\" + subkey; }

TEST_F(AdapterEnumTest, EntriesInRegistryOrderWithKindsAndCodes) {
  struct Expected {
    const char* listText;
    const char* subkey;
    const char* connectionId;
    DWORD chipKind;
    const char* vendorCode;
  } expected[] = {
      {"[0] Wired Ethernet Port", "0000", "Unknown", CHIP_NONE, ""},
      {"[1] Generic atheros Wireless", "0001", "{A1}", CHIP_ATHEROS, ""},
      {"[7] Oro Broadcom 802.11a/b/g WLAN", "0007", "{B7}", CHIP_BROADCOM, "BR00"},
      // The vendor codes compare exactly; "Description" stands in for "DriverDesc".
      {"[8] Lower Case Code", "0008", "Unknown", CHIP_NONE, ""},
      {"[9] Intersil Card", "0009", "Unknown", CHIP_INTERSIL, "IL01"},
      // An existing "NetBrisk" that matches nothing is not replaced by "ComponentId".
      {"[10] Odd Code", "0010", "Unknown", CHIP_NONE, ""},
      // A subkey that is not a number keeps its own path.
      {"[0] Not An Adapter", "Properties", "Unknown", CHIP_NONE, ""},
  };
  _ADAPTERINFO info;
  // 1 starts the walk at the first subkey; every later call passes 0 to advance the shared cursor.
  DWORD first = 1;
  for (const Expected& e : expected) {
    ASSERT_EQ((DWORD)WLAN_OK, lib.EnumAdapter(&info, first)) << e.listText;
    first = 0;
    EXPECT_STREQ(e.listText, info.szListText);
    EXPECT_EQ(PathOf(e.subkey), info.szClassKeyPath);
    EXPECT_STREQ(e.connectionId, info.szConnectionId) << e.listText;
    EXPECT_EQ(e.chipKind, info.dwChipKind) << e.listText;
    EXPECT_STREQ(e.vendorCode, info.szVendorCode) << e.listText;
  }
  EXPECT_EQ((DWORD)WLAN_NO_ADAPTER, lib.EnumAdapter(&info, 0));
}

// Each call with first 0 moves g_nAdapterEnumIndex by one even after the end, so two more failing
// calls leave it at past + 2; a call with 1 returns entry 0000 again and leaves the cursor at 1.
TEST_F(AdapterEnumTest, CursorKeepsAdvancingPastTheEndUntilFirstRestartsIt) {
  _ADAPTERINFO info;
  ASSERT_EQ((DWORD)WLAN_OK, lib.EnumAdapter(&info, 1));
  while (lib.EnumAdapter(&info, 0) == WLAN_OK) {}
  DWORD past = g_nAdapterEnumIndex;
  EXPECT_EQ((DWORD)WLAN_NO_ADAPTER, lib.EnumAdapter(&info, 0));
  EXPECT_EQ((DWORD)WLAN_NO_ADAPTER, lib.EnumAdapter(&info, 0));
  EXPECT_EQ(past + 2, g_nAdapterEnumIndex);
  ASSERT_EQ((DWORD)WLAN_OK, lib.EnumAdapter(&info, 1));
  EXPECT_STREQ("[0] Wired Ethernet Port", info.szListText);
  EXPECT_EQ(1u, g_nAdapterEnumIndex);
}

TEST_F(AdapterEnumTest, SubkeyThatDoesNotOpenIsListedAsUnknown) {
  // RegOpenKeyExA answers ERROR_ACCESS_DENIED for the key path containing "\0009".
  CScopedFault fault("RegOpenKeyExA", "\\0009", 0, ERROR_ACCESS_DENIED);
  _ADAPTERINFO info;
  DWORD first = 1;
  while (lib.EnumAdapter(&info, first) == WLAN_OK) {
    first = 0;
    // The entry is still listed with its number and path, while its description and connection id
    // read "Unknown".
    if (strstr(info.szClassKeyPath, "\\0009")) {
      EXPECT_STREQ("[9] Unknown", info.szListText);
      EXPECT_STREQ("Unknown", info.szConnectionId);
      // The driver key itself does not open either: no kind, no code.
      EXPECT_EQ((DWORD)CHIP_NONE, info.dwChipKind);
      return;
    }
  }
  FAIL() << "entry 0009 not listed";
}

// table[0]'s id matches no imported entry, so its kind must never appear; table[1] is the
// lowercase form of 0007's "MatchingDeviceID", so a hit shows the match ignores case.
TEST_F(AdapterEnumTest, DriverTableMatchesWithoutCaseAndCopiesTheRow) {
  _DRIVER_TABLE_ENTRY table[2];
  memset(table, 0, sizeof(table));
  strcpy(table[0].szMatchingDeviceId, "pci\\ven_1814");
  table[0].dwTableKind = DRIVER_TABLE_BROADCOM;
  strcpy(table[1].szMatchingDeviceId, "pci\\ven_14e4&dev_4329");
  table[1].dwTableKind = DRIVER_TABLE_RALINK;
  // A marker in a byte that takes no part in matching, so the memcmp below shows the whole row is
  // copied, not only the id and kind.
  table[1].reserved[12] = 4;

  _ADAPTERINFO info;
  DWORD first = 1;
  bool seen = false;
  while (lib.EnumAdapterByDriverTable(&info, first, table, 2) == WLAN_OK) {
    first = 0;
    if (strcmp(info.szListText, "[7] Oro Broadcom 802.11a/b/g WLAN") == 0) {
      seen = true;
      // The table's kind replaces the Broadcom kind plain enumeration gives 0007, and its
      // "NetBrisk" code is not reported here.
      EXPECT_EQ((DWORD)CHIP_RALINK, info.dwChipKind);
      EXPECT_EQ(0, memcmp(&info.driverEntry, &table[1], sizeof(table[1])));
      EXPECT_STREQ("", info.szVendorCode);
    } else if (strcmp(info.szListText, "[1] Generic atheros Wireless") == 0) {
      EXPECT_EQ((DWORD)CHIP_ATHEROS, info.dwChipKind);  // the description still counts
    } else {
      EXPECT_EQ((DWORD)CHIP_NONE, info.dwChipKind) << info.szListText;
    }
  }
  EXPECT_TRUE(seen);
}

// The buffer is rewritten in place: bracketed number 12 becomes subkey "0012", and text without a
// number gives "0000". These calls run before this test creates any machine.
TEST(AdapterEnumSteps, MakeClassKeyPathAndMatchingDeviceId) {
  char text[260] = "[12] Some Adapter";
  MakeClassKeyPath(text, sizeof(text));
  EXPECT_EQ(std::string(kNetClassKey) + "\\0012", text);
  char none[260] = "no number";
  MakeClassKeyPath(none, sizeof(none));
  EXPECT_EQ(std::string(kNetClassKey) + "\\0000", none);

  sim::CScopedTestMachine machine;
  std::string error;
  // The value name differs in case from the fixture's "MatchingDeviceID", and the hex: form
  // imports a binary value with no terminator.
  ASSERT_TRUE(
      sim::RegImportText(std::string("REGEDIT4\n\n") + Entry("0003", "\"MatchingDeviceId\"=hex:41,42,43"), &error))
      << error;
  char id[260];
  EXPECT_EQ((DWORD)WLAN_OK, ReadMatchingDeviceId(PathOf("0003").c_str(), id, sizeof(id)));
  EXPECT_STREQ("ABC", id);  // a value of any type, always terminated
  // A subkey that was never imported gives WLAN_KEY_NOT_OPENED rather than an empty id.
  EXPECT_EQ((DWORD)WLAN_KEY_NOT_OPENED, ReadMatchingDeviceId(PathOf("0004").c_str(), id, sizeof(id)));
}

}  // namespace

namespace {

// The default machine's seed: its one KR740D adapter is listed as the library's own.
TEST(AdapterEnumSeed, DefaultMachineListsTheKr740d) {
  sim::CScopedTestMachine machine;
  std::ifstream file(std::string(WD_SOURCE_DIR) + "/platform/simhost/seed/default.reg");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  ASSERT_TRUE(sim::RegImportText(text.str(), &error)) << error;

  CWlanLibMain lib;
  _ADAPTERINFO info;
  ASSERT_EQ((DWORD)WLAN_OK, lib.EnumAdapter(&info, 1));
  // The seed holds exactly one adapter, under subkey 0007, with a connection id, the Broadcom kind
  // and code "BR00"; the next call ends the walk.
  EXPECT_STREQ("[7] Reachon(tm) JORV Wireless Notebook Adapter KR740D", info.szListText);
  EXPECT_EQ(PathOf("0007"), info.szClassKeyPath);
  EXPECT_STREQ("{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}", info.szConnectionId);
  EXPECT_EQ((DWORD)CHIP_BROADCOM, info.dwChipKind);
  EXPECT_STREQ("BR00", info.szVendorCode);
  EXPECT_EQ((DWORD)WLAN_NO_ADAPTER, lib.EnumAdapter(&info, 0));
}

}  // namespace
