// The profile key's access list: Everyone may read, write and delete, built the way the
// utility builds it, recorded with the key the registry creates.
#include "platform/os/acl.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/security.h"
#include "platform/registry/registry.h"

namespace {

// Builds the world SID S-1-1-0, which has one sub-authority. The caller frees it with FreeSid.
PSID Everyone() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID sid = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
  return sid;
}

// An entry whose trustee is given as a SID. Its inheritance 0x3 shows up as flags 0x3 in the
// recorded text.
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
  // One entry for S-1-1-0: the 8-byte list header, 8 bytes of ACE header and mask, and 12 bytes of
  // SID, 28 in all.
  EXPECT_EQ(acl->AclSize, sizeof(ACL) + 8 + 12);

  // SET replaces what the list said of the trustee; GRANT adds to it.
  EXPLICIT_ACCESS_A again = Entry(everyone, KEY_READ, SET_ACCESS);
  PACL replaced = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &again, acl, &replaced), static_cast<DWORD>(ERROR_SUCCESS));
  // SET removed the old Everyone entry before adding its own, so the count stays 1.
  EXPECT_EQ(replaced->AceCount, 1);
  EXPLICIT_ACCESS_A grant = Entry(everyone, DELETE, GRANT_ACCESS);
  PACL granted = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &grant, replaced, &granted), static_cast<DWORD>(ERROR_SUCCESS));
  // GRANT keeps the existing entry and appends a second one for the same SID.
  EXPECT_EQ(granted->AceCount, 2);

  // A plain byte buffer, not a SECURITY_DESCRIPTOR, so the descriptor code has to copy in and out
  // rather than cast.
  BYTE sdBuf[SECURITY_DESCRIPTOR_MIN_LENGTH];
  ASSERT_TRUE(InitializeSecurityDescriptor(sdBuf, SECURITY_DESCRIPTOR_REVISION));
  // The first list is attached, so the text recorded below shows its single entry, with mask
  // KEY_READ | KEY_WRITE | DELETE.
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
  // The text is in SecurityToText's form: allow, inheritance flags 0x3, the combined mask, and the
  // world SID.
  EXPECT_EQ(text, "D:(A;0x3;0x0003001f;S-1-1-0)");

  // Each list returned by SetEntriesInAclA is its own block and is freed separately. The
  // descriptor only pointed at acl.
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
  // A non-null sentinel shows that the failed call resets the output to null.
  PACL acl = reinterpret_cast<PACL>(1);
  EXPECT_EQ(SetEntriesInAclA(1, &byName, nullptr, &acl), static_cast<DWORD>(ERROR_NONE_MAPPED));
  EXPECT_EQ(acl, nullptr);

  // ReadAcl stops at the first entry, because no bytes remain after the 8-byte header.
  BYTE broken[8] = {ACL_REVISION, 0, 8, 0, 3, 0, 0, 0};  // claims 3 entries in 8 bytes
  EXPLICIT_ACCESS_A none = {};
  none.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  // With count 0 no entry is read, so the failure comes from the old list alone.
  EXPECT_EQ(SetEntriesInAclA(0, &none, reinterpret_cast<PACL>(broken), &acl), static_cast<DWORD>(ERROR_INVALID_ACL));
  EXPECT_FALSE(IsValidAcl(reinterpret_cast<PACL>(broken)));
}

// The registry honours a recorded list for a caller without administrator rights: the
// entries' inheritance reaches (or not) the keys below, a deny entry wins, and only a handle
// with WRITE_DAC may replace the list.
TEST(Acl, TheRegistryHonoursRecordedListsDownTheTree) {
  sim::CScopedTestMachine machine;
  // Installs the access check, so RegOpenKeyExA consults the recorded lists.
  sim::OsInstallRegistrySecurity();
  sim::OsFacts f = sim::OsGetFacts();
  // Turns administrator off, so the recorded lists decide each open below.
  f.admin = false;
  ASSERT_TRUE(sim::OsSetFacts(f));
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY, world = SECURITY_WORLD_SID_AUTHORITY;
  PSID users = nullptr, everyone = nullptr;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &users));
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  const struct {
    const char* name;
    ACCESS_MODE mode;
    DWORD inherit;
    bool deniedEveryoneGrant;  // an extra grant to Everyone besides the entry
    LSTATUS key, child, grandchild;
  } cases[] = {
      {"Own", SET_ACCESS, 0, false, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {"Inherited", SET_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT, false, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
      {"InheritOnly", SET_ACCESS, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE, false, ERROR_ACCESS_DENIED, ERROR_SUCCESS,
       ERROR_SUCCESS},
      {"OneLevel", SET_ACCESS, CONTAINER_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE, false, ERROR_SUCCESS, ERROR_SUCCESS,
       ERROR_ACCESS_DENIED},
      {"Denied", DENY_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT, true, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
       ERROR_ACCESS_DENIED},
  };
  // Own (flags 0) reaches only the key. InheritOnly skips the key itself. OneLevel stops before
  // the grandchild. In Denied, the deny for Users overrides the Everyone grant at every depth.
  for (const auto& c : cases) {
    EXPLICIT_ACCESS_A e[2] = {};
    e[0].grfAccessPermissions = KEY_READ | KEY_WRITE;
    e[0].grfAccessMode = c.mode;
    e[0].grfInheritance = c.inherit;
    e[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    e[0].Trustee.ptstrName = static_cast<LPSTR>(users);
    // The second entry copies the first but grants to Everyone. It is passed only when
    // deniedEveryoneGrant is set.
    e[1] = e[0];
    e[1].grfAccessMode = GRANT_ACCESS;
    e[1].Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclA(c.deniedEveryoneGrant ? 2 : 1, e, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    BYTE sd[SECURITY_DESCRIPTOR_MIN_LENGTH];
    InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE);
    std::string key = std::string("Software\\Test\\") + c.name, child = key + "\\A", grandchild = child + "\\B";
    HKEY h;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, grandchild.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(h);
    // The named key gets the list when it is made; make it fresh so it records one.
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, grandchild.c_str()), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, child.c_str()), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), sd, FALSE};
    // Only this creation carries sa, so only the named key records a list. The subkeys made below
    // are judged by its inherited entries at depth 1 and 2.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, &sa, &h, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
    sim::OsFacts admin = sim::OsGetFacts();
    admin.admin = true;  // administrators make the subkeys whatever the list says
    ASSERT_TRUE(sim::OsSetFacts(admin));
    // Creating the grandchild as administrator also recreates the child.
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, grandchild.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(h);
    // Back to an ordinary user before the opens that are being checked.
    admin.admin = false;
    ASSERT_TRUE(sim::OsSetFacts(admin));
    const std::pair<const std::string*, LSTATUS> expect[] = {
        {&key, c.key}, {&child, c.child}, {&grandchild, c.grandchild}};
    for (const auto& x : expect) {
      HKEY opened = nullptr;
      // Each open asks for KEY_READ. The streamed path names the key when an expectation fails.
      EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, x.first->c_str(), 0, KEY_READ, &opened), x.second) << *x.first;
      if (opened) RegCloseKey(opened);
    }
    LocalFree(acl);
  }
  // The list grants no WRITE_DAC: a handle of an ordinary user cannot replace it.
  HKEY h = nullptr;
  // The loop left Inherited in place, with a list granting KEY_READ | KEY_WRITE to Users.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test\\Inherited", 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
  BYTE sd[SECURITY_DESCRIPTOR_MIN_LENGTH];
  InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION);
  // A null DACL, which would leave the key open to every right if it were accepted.
  SetSecurityDescriptorDacl(sd, TRUE, nullptr, FALSE);
  EXPECT_EQ(RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, sd), ERROR_ACCESS_DENIED);
  RegCloseKey(h);
  FreeSid(users);
  FreeSid(everyone);
}

}  // namespace
