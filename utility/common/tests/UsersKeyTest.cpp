// The profile key opened to ordinary users: exactly one entry for BUILTIN\Users, also on a
// key that existed before, honoured by the registry down to the profiles below it, and the
// service's profile store still reading and writing there.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "utility/common/SecurityHolders.h"
#include "wlanlib/adapter/KeyCodecs.h"
#include "wlanlib/base/FailureLineCapture.h"
#include "wlanlib/core/ProfileStore.h"

namespace {

const char kDriverKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
const char kProfileKey[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007\\Profile";

std::string UsersOnly() {
  char text[64];
  snprintf(text, sizeof(text), "D:(A;0x3;0x%08x;S-1-5-32-545)", (unsigned)(KEY_READ | KEY_WRITE | DELETE));
  return text;
}

std::string Recorded(const char* path) {
  bool recorded = false;
  std::string bytes;
  if (sim::RegKeySecurity(HKEY_LOCAL_MACHINE, path, &recorded, &bytes) != ERROR_SUCCESS) return "<no key>";
  return recorded ? bytes : "<none>";
}

void SetAdmin(bool admin) {
  sim::OsFacts f = sim::OsGetFacts();
  f.admin = admin;
  ASSERT_TRUE(sim::OsSetFacts(f));
}

class UsersKeyTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  void TearDown() override { sim::OsDropTokenGroup(""); }
};

TEST_F(UsersKeyTest, TheKeyCarriesExactlyOneEntryForUsersAlsoWhenItExisted) {
  // New.
  ASSERT_EQ(CreateUsersWritableKey(HKEY_LOCAL_MACHINE, kProfileKey), USERS_KEY_OK);
  EXPECT_EQ(Recorded(kProfileKey), UsersOnly());
  // Again: the existing key keeps exactly one entry.
  ASSERT_EQ(CreateUsersWritableKey(HKEY_LOCAL_MACHINE, kProfileKey), USERS_KEY_OK);
  EXPECT_EQ(Recorded(kProfileKey), UsersOnly());

  // Existing with an older list for Everyone, and existing with none.
  CSidHolder everyone(CSidHolder::kEveryone);
  EXPLICIT_ACCESS_A e{};
  e.grfAccessPermissions = KEY_ALL_ACCESS;
  e.grfAccessMode = SET_ACCESS;
  e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  e.Trustee.ptstrName = static_cast<LPSTR>(everyone.m_pSid);
  CAclHolder acl;
  ASSERT_EQ(acl.SetEntries(1, &e), (DWORD)ERROR_SUCCESS);
  CSecDescHolder sd;
  SetSecurityDescriptorDacl(sd.m_pSD, TRUE, acl.m_pAcl, FALSE);
  SECURITY_ATTRIBUTES sa{sizeof(sa), sd.m_pSD, FALSE};
  const std::string older = std::string(kDriverKey) + "\\OldProfile";
  const std::string bare = std::string(kDriverKey) + "\\BareProfile";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, older.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, &sa, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, bare.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(Recorded(older.c_str()), UsersOnly());
  for (const std::string& path : {older, bare}) {
    ASSERT_EQ(CreateUsersWritableKey(HKEY_LOCAL_MACHINE, path.c_str()), USERS_KEY_OK) << path;
    EXPECT_EQ(Recorded(path.c_str()), UsersOnly()) << path;
  }
}

TEST_F(UsersKeyTest, OrdinaryUsersAndTheServiceUseProfilesButATokenWithoutUsersIsRefused) {
  ASSERT_EQ(CreateUsersWritableKey(HKEY_LOCAL_MACHINE, kProfileKey), USERS_KEY_OK);
  SetAdmin(false);
  // The service's store, as a user without administrator rights: writes and reads a profile
  // in a subkey that inherits the entry.
  CProfileStore store(HKEY_LOCAL_MACHINE, kProfileKey, LegacyScramblerDefaults());
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szProfileName, "Home");
  strcpy(p.Head.szESSID, "HomeNet");
  ASSERT_EQ(store.WriteProfile("Home", &p), (DWORD)0);
  _TAG_PROPERTY back;
  memset(&back, 0, sizeof(back));
  ASSERT_EQ(store.ReadProfile("Home", &back), (DWORD)0);
  EXPECT_STREQ(back.Head.szESSID, "HomeNet");
  EXPECT_EQ(Recorded((std::string(kProfileKey) + "\\Home").c_str()), "<none>");  // inherited, not copied

  // What the entry leaves out stays out of reach: changing the key's permissions. The
  // refusal is logged under the key's path.
  {
    CFailureLineCapture capture;
    EXPECT_EQ(CreateUsersWritableKey(HKEY_LOCAL_MACHINE, kProfileKey), USERS_KEY_CREATE_FAILED);
    EXPECT_EQ(capture.Text(),
              std::string("first failure: RegSetKeySecurity error 5 on HKEY_LOCAL_MACHINE\\") + kProfileKey + "\n");
  }

  // A token without Users (an anonymous or network logon) gets nothing, here or below.
  sim::OsDropTokenGroup("S-1-5-32-545");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kProfileKey) + "\\Home").c_str(), 0, KEY_READ, &key),
            ERROR_ACCESS_DENIED);
  store.ReadProfile("Home", &back);  // reads as a profile that does not exist
  EXPECT_STREQ(back.Head.szESSID, "");
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &key), ERROR_SUCCESS);  // above: untouched
  RegCloseKey(key);

  // Administrators keep full control of the key.
  sim::OsDropTokenGroup("");
  SetAdmin(true);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace
