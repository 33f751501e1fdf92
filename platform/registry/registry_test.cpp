#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

TEST(Registry, Smoke) {
  sim::CScopedTestMachine machine;
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), ERROR_SUCCESS);
  EXPECT_EQ(disp, (DWORD)REG_CREATED_NEW_KEY);
  DWORD v = 42;
  ASSERT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, (const BYTE*)&v, 4), ERROR_SUCCESS);
  DWORD out = 0, type = 0, cb = 4;
  ASSERT_EQ(RegQueryValueExA(k, "COUNT", nullptr, &type, (BYTE*)&out, &cb), ERROR_SUCCESS);
  EXPECT_EQ(out, 42u);
  RegCloseKey(k);
}
