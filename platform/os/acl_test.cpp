// The profile key's access list: Everyone may read, write and delete, built the way the
// utility builds it, recorded with the key the registry creates.
#include "platform/os/acl.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace {

PSID Everyone() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID sid = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
  return sid;
}

EXPLICIT_ACCESS_A Entry(PSID sid, DWORD rights, ACCESS_MODE mode) {
  EXPLICIT_ACCESS_A e = {};
  e.grfAccessPermissions = rights;
  e.grfAccessMode = mode;
  e.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  e.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
  e.Trustee.ptstrName = static_cast<LPSTR>(sid);
  return e;
}

TEST(Acl, EntriesBuildTheListTheRegistryRecords) {
  sim::CScopedTestMachine machine;
  PSID everyone = Everyone();
  EXPLICIT_ACCESS_A e = Entry(everyone, KEY_READ | KEY_WRITE | DELETE, SET_ACCESS);
  PACL acl = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &e, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(IsValidAcl(acl));
  EXPECT_EQ(acl->AceCount, 1);
  EXPECT_EQ(acl->AclSize, sizeof(ACL) + 8 + 12);

  // SET replaces what the list said of the trustee; GRANT adds to it.
  EXPLICIT_ACCESS_A again = Entry(everyone, KEY_READ, SET_ACCESS);
  PACL replaced = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &again, acl, &replaced), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(replaced->AceCount, 1);
  EXPLICIT_ACCESS_A grant = Entry(everyone, DELETE, GRANT_ACCESS);
  PACL granted = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &grant, replaced, &granted), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(granted->AceCount, 2);

  BYTE sdBuf[SECURITY_DESCRIPTOR_MIN_LENGTH];
  ASSERT_TRUE(InitializeSecurityDescriptor(sdBuf, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(sdBuf, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES sa = {sizeof(sa), sdBuf, FALSE};
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test\\Profile", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &sa, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  bool recorded = false;
  std::string text;
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, "Software\\Test\\Profile", &recorded, &text), ERROR_SUCCESS);
  EXPECT_TRUE(recorded);
  EXPECT_EQ(text, "D:(A;0x3;0x0003001f;S-1-1-0)");

  LocalFree(acl);
  LocalFree(replaced);
  LocalFree(granted);
  FreeSid(everyone);
}

TEST(Acl, RefusesWhatItCannotMap) {
  EXPLICIT_ACCESS_A byName = {};
  byName.grfAccessMode = SET_ACCESS;
  byName.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  byName.Trustee.ptstrName = const_cast<LPSTR>("Everyone");
  PACL acl = reinterpret_cast<PACL>(1);
  EXPECT_EQ(SetEntriesInAclA(1, &byName, nullptr, &acl), static_cast<DWORD>(ERROR_NONE_MAPPED));
  EXPECT_EQ(acl, nullptr);

  BYTE broken[8] = {ACL_REVISION, 0, 8, 0, 3, 0, 0, 0};  // claims 3 entries in 8 bytes
  EXPLICIT_ACCESS_A none = {};
  none.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  EXPECT_EQ(SetEntriesInAclA(0, &none, reinterpret_cast<PACL>(broken), &acl), static_cast<DWORD>(ERROR_INVALID_ACL));
  EXPECT_FALSE(IsValidAcl(reinterpret_cast<PACL>(broken)));
}

}  // namespace
