// Owners of the Windows security objects the setup wizard needs to open the profile key to
// ordinary users: one SID, one ACL, one security descriptor, each freed by its destructor,
// also on the paths where a later step failed. None may be copied.
#pragma once
#include "platform/os/acl.h"
#include "platform/os/security.h"

// Well-known SIDs by index: 0 Null, 1 Everyone, 2 Creator Owner, 3 Creator Group,
// 4 Interactive, 5 BUILTIN\Users, 6 BUILTIN\Administrators, 7 BUILTIN\Guests,
// 8 BUILTIN\Power Users. Any other index, or a failed allocation, leaves it empty.
class CSidHolder {
 public:
  enum { kNull, kEveryone, kCreatorOwner, kCreatorGroup, kInteractive, kUsers, kAdministrators, kGuests, kPowerUsers };
  explicit CSidHolder(int index);
  virtual ~CSidHolder();
  CSidHolder(const CSidHolder&) = delete;
  CSidHolder& operator=(const CSidHolder&) = delete;

  PSID m_pSid = nullptr;

 private:
  DWORD m_dwSize = 0;             // bytes, for a SID made here by other means than the allocator
  BOOL m_bFromAllocator = FALSE;  // freed with FreeSid, else with delete[]
};

class CAclHolder {
 public:
  CAclHolder() = default;
  virtual ~CAclHolder();
  CAclHolder(const CAclHolder&) = delete;
  CAclHolder& operator=(const CAclHolder&) = delete;

  // The held ACL with the entries applied; on success it replaces the held one, on failure
  // the held one stays. Returns SetEntriesInAclA's error code.
  DWORD SetEntries(ULONG count, PEXPLICIT_ACCESS_A entries);

  PACL m_pAcl = nullptr;
};

// An absolute descriptor, revision 1, no DACL until the caller sets one.
class CSecDescHolder {
 public:
  CSecDescHolder();
  virtual ~CSecDescHolder();
  CSecDescHolder(const CSecDescHolder&) = delete;
  CSecDescHolder& operator=(const CSecDescHolder&) = delete;

  PSECURITY_DESCRIPTOR m_pSD = nullptr;
};
