// The utility's build reads whether Windows manages the adapter from WZCSVC's interface key,
// not from Wlansvc's (the services' layout, covered in AdapterDriverKey_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// The adapter's instance key under the class key; the test writes NetCfgInstanceId here, and that
// value names the interface key under each service.
const char kDriverKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";

class CKeyAdapter : public CAdapter {
 public:
  // Setting the driver key path is all this adapter needs for QueryWlansvcControl to find the
  // instance id "{AB}".
  CKeyAdapter() { strcpy(m_szDriverKeyPath, kDriverKey); }
};

TEST(UtilityControlFlags, ReadFromWzcsvc) {
  // Compilation stops outside the utility build, where the services' layout applies instead.
  static_assert(kUtilityBuild, "this file tests the utility's build");
  sim::CScopedTestMachine machine;
  std::string error;
  ASSERT_TRUE(sim::RegImportText(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\") + kDriverKey +
                                     "]\n\"NetCfgInstanceId\"=\"{AB}\"\n\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Wlansvc\\Interfaces\\{AB}]\n"
                                     "\"ControlFlags\"=dword:00008000\n",
                                 &error))
      << error;
  CKeyAdapter adapter;
  // Only the Wlansvc interface key exists so far, and the query reports its key as not opened, so
  // that key's ControlFlags is not consulted.
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_KEY_NOT_OPENED);  // Wlansvc's key is not read
  ASSERT_TRUE(
      sim::RegImportText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\"
                         "Interfaces\\{AB}]\n\"ControlFlags\"=dword:00007fff\n",
                         &error))
      << error;
  // The same adapter now answers from the WZCSVC key, so the value is read from the registry on
  // each query and not kept from the first, failed one.
  EXPECT_EQ(adapter.QueryWlansvcControl(), (DWORD)WLAN_UTILITY_MANAGES);
}

}  // namespace
