// The utility build's library object over the packet-driver transport: the Broadcom ad hoc
// value and the software information under the driver key.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/faults.h"
#include "platform/bus/bus.h"
#include "platform/drivers/test_rig.h"
#include "platform/registry/registry.h"
#include "wlanlib/api/FlatInterface.h"

namespace {

class UtilityLibraryTest : public sim::CDriverRig {
 protected:
  void SetUp() override {
    sim::CDriverRig::SetUp();
    ASSERT_EQ(0u, WLanOpen(nullptr, 0));
    ASSERT_EQ(0u, WLanGetFirstAdapter(&info));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, info.szClassKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    RegCloseKey(key);
    info.dwChipKind = CHIP_BROADCOM;
  }
  void TearDown() override {
    WLanClose();
    sim::BusClose();
  }
  std::string ReadValue(const char* name, DWORD* type = nullptr, DWORD* size = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, info.szClassKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "?";
    char value[128] = {};
    DWORD length = sizeof(value) - 1;
    LSTATUS rc = RegQueryValueExA(key, name, nullptr, type, (LPBYTE)value, &length);
    RegCloseKey(key);
    if (size) *size = length;
    return rc == ERROR_SUCCESS ? std::string(value) : "?";
  }
  _ADAPTERINFO info;
};

TEST_F(UtilityLibraryTest, BroadcomObjectWritesIbssModeWhenCreated) {
  HADAPTER h = WLanOpenAdapter(info);
  ASSERT_NE(0u, h);
  DWORD type = 0, size = 0;
  EXPECT_EQ("2", ReadValue("IBSSMode", &type, &size));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(2u, size) << "the text and its terminator";
}

TEST_F(UtilityLibraryTest, WriteSoftwareInfoAnswers1WhenBothWereWritten) {
  HADAPTER h = WLanOpenAdapter(info);
  ASSERT_NE(0u, h);
  EXPECT_EQ(1u, WLanWriteSoftwareInfo(h, "1.2.3.456", "December 15, 2026"));
  DWORD type = 0, size = 0;
  EXPECT_EQ("1.2.3.456", ReadValue("SoftwareVersion", &type, &size));
  EXPECT_EQ(DWORD(REG_SZ), type);
  EXPECT_EQ(64u, size);
  EXPECT_EQ("December 15, 2026", ReadValue("SoftwareDate"));

  std::string longText(100, 'v');
  EXPECT_EQ(1u, WLanWriteSoftwareInfo(h, longText.c_str(), "d"));
  EXPECT_EQ(std::string(63, 'v'), ReadValue("SoftwareVersion")) << "cut within its 64 bytes";

  {
    CScopedFault dateFails("RegSetValueExA", "SoftwareDate", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(0u, WLanWriteSoftwareInfo(h, "9.9.9.9", "never"));
  }
  {
    CScopedFault versionFails("RegSetValueExA", "SoftwareVersion", 0, ERROR_ACCESS_DENIED);
    EXPECT_EQ(0u, WLanWriteSoftwareInfo(h, "8.8.8.8", "not written"));
    EXPECT_EQ("9.9.9.9", ReadValue("SoftwareVersion"));
    EXPECT_EQ("d", ReadValue("SoftwareDate")) << "the date is not written after the version failed";
  }
  EXPECT_EQ(5u, WLanWriteSoftwareInfo(0x4242, "1", "2"));
}

}  // namespace
