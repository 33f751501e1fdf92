// Owners of the Windows security objects the setup wizard needs to open the profile key to
// ordinary users: one SID, one ACL, one security descriptor, each freed by its destructor,
// also on the paths where a later step failed. None may be copied.
#pragma once
#include "platform/os/acl.h"
#include "platform/os/security.h"
#include "platform/registry/registry.h"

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
  [[maybe_unused]] DWORD m_dwSize = 0;  // bytes, for a SID made here by other means than the allocator
  BOOL m_bFromAllocator = FALSE;        // freed with FreeSid, else with delete[]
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

// The outcome of CreateUsersWritableKey, by the step that failed (the setup wizard words its
// warning by it).
enum EUsersKeyResult {
  USERS_KEY_OK = 0,
  USERS_KEY_ACL_FAILED = 1,         // the access list could not be built
  USERS_KEY_DESCRIPTOR_FAILED = 2,  // the descriptor could not take it
  USERS_KEY_CREATE_FAILED = 3,      // the key could not be created, or an existing key not re-secured
};
// Creates root\subKey (and what is missing above it) with one access entry: BUILTIN\Users
// may read, write, create and delete below it (not change its permissions or owner), passed
// on to every subkey. A key that already exists gets that list too.
EUsersKeyResult CreateUsersWritableKey(HKEY root, LPCSTR subKey);
