// The library object's store members act on its current profile root and hive.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/core/ProfileStore.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

TEST(ProfileStoreLib, MembersUseTheLibraryRoot) {
  sim::CScopedTestMachine machine;
  CWlanLibMain lib;
  ASSERT_STREQ((LPCTSTR)lib.GetProfileKey(), "Software\\WlanLib\\Profile");
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szProfileName, "Home");
  strcpy(p.Sec.szWpaPassphrase, "a passphrase");
  p.Sec.dwPassphraseEnable = 1;
  EXPECT_EQ(lib.WriteProfile("Home", &p), (DWORD)WLAN_OK);
  EXPECT_EQ(lib.GetProfileCount(), 1u);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\WlanLib\\Profile\\Home", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // The same store, made by hand from the library's position, reads what the members wrote.
  CProfileStore store(HKEY_LOCAL_MACHINE, lib.GetProfileKey(), lib.GetLegacyScrambler());
  _TAG_PROPERTY r;
  store.ReadProfile("Home", &r);
  EXPECT_STREQ(r.Sec.szWpaPassphrase, "a passphrase");
  lib.ReadProfile("Home", &r);
  EXPECT_STREQ(r.Head.szProfileName, "Home");
  EXPECT_EQ(lib.RenameProfile("Home", "Away"), (DWORD)WLAN_OK);
  EXPECT_EQ(lib.DeleteProfile("Away"), (DWORD)WLAN_OK);
  DWORD type = 0;
  EXPECT_EQ(lib.SetPreferredNetType(3), (DWORD)WLAN_OK);
  EXPECT_EQ(lib.GetPreferredNetType(&type), (DWORD)WLAN_OK);
  EXPECT_EQ(type, 3u);
}

}  // namespace
