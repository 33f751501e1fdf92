// Access lists and security descriptors, as the utility builds them for the profile key
// it lets every user write: SetEntriesInAclA, InitializeSecurityDescriptor,
// SetSecurityDescriptorDacl, and the local memory the list lives in.
//
// An ACL is Windows' self-relative byte layout (header, then ACCESS_ALLOWED/DENIED ACEs
// with their SIDs inline), so it can be stored as it is. A SECURITY_DESCRIPTOR is the
// absolute form and holds pointers: its size is sizeof(SECURITY_DESCRIPTOR), not the 20
// bytes of 32-bit Windows; allocate SECURITY_DESCRIPTOR_MIN_LENGTH. A descriptor given to
// RegCreateKeyExA is recorded with the key in the self-relative form (see sim::SecurityToText).
#pragma once
#include <string>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"
#include "platform/os/security.h"

// Local memory (LocalAlloc/LocalFree over the C heap; LMEM_FIXED only).
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);

#define ACL_REVISION 2
struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
typedef ACL* PACL;
WD_RECORD_SIZE(ACL, 8);

#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define NO_PROPAGATE_INHERIT_ACE 0x4
#define INHERIT_ONLY_ACE 0x8
#define VALID_INHERIT_FLAGS 0xF
#define SUB_CONTAINERS_AND_OBJECTS_INHERIT 0x3

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
WD_RECORD_SIZE(ACCESS_ALLOWED_ACE, 12);

enum ACCESS_MODE { NOT_USED_ACCESS = 0, GRANT_ACCESS, SET_ACCESS, DENY_ACCESS, REVOKE_ACCESS };
enum MULTIPLE_TRUSTEE_OPERATION { NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_IMPERSONATE };
enum TRUSTEE_FORM { TRUSTEE_IS_SID, TRUSTEE_IS_NAME, TRUSTEE_BAD_FORM };
enum TRUSTEE_TYPE {
  TRUSTEE_IS_UNKNOWN,
  TRUSTEE_IS_USER,
  TRUSTEE_IS_GROUP,
  TRUSTEE_IS_DOMAIN,
  TRUSTEE_IS_ALIAS,
  TRUSTEE_IS_WELL_KNOWN_GROUP
};
struct TRUSTEE_A {
  TRUSTEE_A* pMultipleTrustee;
  MULTIPLE_TRUSTEE_OPERATION MultipleTrusteeOperation;
  TRUSTEE_FORM TrusteeForm;
  TRUSTEE_TYPE TrusteeType;
  LPSTR ptstrName;  // with TRUSTEE_IS_SID: the PSID
};
struct EXPLICIT_ACCESS_A {
  DWORD grfAccessPermissions;
  ACCESS_MODE grfAccessMode;
  DWORD grfInheritance;
  TRUSTEE_A Trustee;
};
typedef EXPLICIT_ACCESS_A* PEXPLICIT_ACCESS_A;

// New list = the old one with the entries applied; allocated with LocalAlloc. Returns an
// error code (ERROR_SUCCESS); only SID trustees are known here (ERROR_NONE_MAPPED otherwise).
DWORD SetEntriesInAclA(ULONG count, PEXPLICIT_ACCESS_A entries, PACL oldAcl, PACL* newAcl);
BOOL IsValidAcl(PACL acl);

#define SECURITY_DESCRIPTOR_REVISION 1
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SELF_RELATIVE 0x8000
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
#define SECURITY_DESCRIPTOR_MIN_LENGTH (sizeof(SECURITY_DESCRIPTOR))

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor);

namespace sim {
// A readable form of a descriptor, as the registry records it with a key:
// "D:" then one "(A|D;flags;mask;S-1-...)" per ACE ("D:NULL" for a null DACL, "" with none).
std::string SecurityToText(const void* descriptor);
// "S-1-5-32-544"
std::string SidToText(PSID sid);
// Installs the registry's descriptor recording and access check (every program that reads
// the machine's facts has them installed from the start).
void OsInstallRegistrySecurity();
}  // namespace sim
