// The well-known SIDs by index, the ACL holder's keep-on-failure rule and the descriptor.
#include <gtest/gtest.h>

#include "platform/base/winerror.h"
#include "platform/registry/registry.h"
#include "utility/common/SecurityHolders.h"

namespace {

// Each index from 0 to 8 must give the listed SID text.
TEST(SecurityHoldersTest, WellKnownSidsByIndex) {
  const struct {
    int index;
    const char* sid;
  } cases[] = {{0, "S-1-0-0"},      {1, "S-1-1-0"},      {2, "S-1-3-0"},      {3, "S-1-3-1"},     {4, "S-1-5-4"},
               {5, "S-1-5-32-545"}, {6, "S-1-5-32-544"}, {7, "S-1-5-32-546"}, {8, "S-1-5-32-547"}};
  for (const auto& c : cases) {
    CSidHolder h(c.index);
    ASSERT_NE(h.m_pSid, nullptr) << c.index;
    EXPECT_EQ(sim::SidToText(h.m_pSid), c.sid);
  }
  // Both sides of the valid range, and a far value, must each leave the holder empty.
  for (int index : {9, -1, 100}) EXPECT_EQ(CSidHolder(index).m_pSid, nullptr);
}

// The grant gives read, write and delete to one SID, passed down to subkeys and values.
EXPLICIT_ACCESS_A Entry(PSID sid, ACCESS_MODE mode) {
  EXPLICIT_ACCESS_A e{};
  e.grfAccessPermissions = KEY_READ | KEY_WRITE | DELETE;
  e.grfAccessMode = mode;
  e.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  e.Trustee.ptstrName = static_cast<LPSTR>(sid);
  return e;
}

TEST(SecurityHoldersTest, FailedSetEntriesKeepsTheHeldAclAndTheDescriptorTakesIt) {
  CSidHolder users(CSidHolder::kUsers);
  CAclHolder acl;
  EXPECT_EQ(acl.m_pAcl, nullptr);
  EXPLICIT_ACCESS_A grant = Entry(users.m_pSid, SET_ACCESS);
  ASSERT_EQ(acl.SetEntries(1, &grant), (DWORD)ERROR_SUCCESS);
  // Kept so the failing call below can be shown to neither free nor replace this ACL.
  PACL held = acl.m_pAcl;
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->AceCount, 1);

  EXPLICIT_ACCESS_A bad = Entry(users.m_pSid, SET_ACCESS);
  bad.Trustee.TrusteeForm = TRUSTEE_IS_NAME;  // names are not mapped here
  EXPECT_NE(acl.SetEntries(1, &bad), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(acl.m_pAcl, held);
  EXPECT_EQ(acl.m_pAcl->AceCount, 1);

  CSecDescHolder sd;
  ASSERT_TRUE(IsValidSecurityDescriptor(sd.m_pSD));
  // A fresh descriptor has no DACL, so its text is empty.
  EXPECT_EQ(sim::SecurityToText(sd.m_pSD), "");
  // sd is declared after acl, so it is destroyed first and never outlives the ACL it was given.
  ASSERT_TRUE(SetSecurityDescriptorDacl(sd.m_pSD, TRUE, acl.m_pAcl, FALSE));
  char want[64];
  // 0x3 is the inheritance of SUB_CONTAINERS_AND_OBJECTS_INHERIT (object plus container inherit),
  // and the mask is the same KEY_READ | KEY_WRITE | DELETE that Entry grants.
  snprintf(want, sizeof(want), "D:(A;0x3;0x%08x;S-1-5-32-545)", (unsigned)(KEY_READ | KEY_WRITE | DELETE));
  EXPECT_EQ(sim::SecurityToText(sd.m_pSD), want);
}

}  // namespace
