// The holders' table of well-known SIDs, and the rule that a failed SetEntries keeps what
// was held: the caller may still use the old list, and nothing leaks either way.
#include "utility/common/SecurityHolders.h"

#include <string>

#include "wlanlib/base/FailureLog.h"

namespace {

// One well-known SID: authority is the last byte of the six-byte identifier authority, and count
// says how many of sub0 and sub1 are used.
struct WellKnownSid {
  BYTE authority;
  BYTE count;
  DWORD sub0, sub1;
};

// Indexed by the CSidHolder index constants, so the rows must stay in their order.
const WellKnownSid kWellKnown[] = {
    {0, 1, SECURITY_NULL_RID, 0},
    {1, 1, SECURITY_WORLD_RID, 0},
    {3, 1, SECURITY_CREATOR_OWNER_RID, 0},
    {3, 1, SECURITY_CREATOR_GROUP_RID, 0},
    {5, 1, SECURITY_INTERACTIVE_RID, 0},
    {5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS},
    {5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS},
    {5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_GUESTS},
    {5, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_POWER_USERS},
};
// Keeps the table and the index constants the same length.
static_assert(sizeof(kWellKnown) / sizeof(kWellKnown[0]) == CSidHolder::kPowerUsers + 1, "one row per index");

}  // namespace

CSidHolder::CSidHolder(int index) {
  // An out-of-range index allocates nothing and leaves m_pSid as it was.
  if (index < 0 || index > kPowerUsers) return;
  const WellKnownSid& w = kWellKnown[index];
  // For example, authority 5 gives {0,0,0,0,0,5}, the NT authority.
  SID_IDENTIFIER_AUTHORITY authority = {{0, 0, 0, 0, 0, w.authority}};
  PSID sid = nullptr;
  if (!AllocateAndInitializeSid(&authority, w.count, w.sub0, w.sub1, 0, 0, 0, 0, 0, 0, &sid)) return;
  m_pSid = sid;
  // Tells the destructor to release with FreeSid rather than delete[].
  m_bFromAllocator = TRUE;
}

CSidHolder::~CSidHolder() {
  if (!m_pSid) return;
  if (m_bFromAllocator)
    FreeSid(m_pSid);
  else
    delete[] static_cast<BYTE*>(m_pSid);
}

CAclHolder::~CAclHolder() {
  if (m_pAcl) LocalFree(m_pAcl);
}

// SetEntriesInAclA merges the entries into the held ACL, or into none when m_pAcl is null, and
// returns a new LocalAlloc'd list.
DWORD CAclHolder::SetEntries(ULONG count, PEXPLICIT_ACCESS_A entries) {
  PACL fresh = nullptr;
  DWORD error = SetEntriesInAclA(count, entries, m_pAcl, &fresh);
  // On failure the old list stays held and nothing was allocated.
  if (error != ERROR_SUCCESS) return error;
  if (m_pAcl) LocalFree(m_pAcl);
  m_pAcl = fresh;
  return ERROR_SUCCESS;
}

CSecDescHolder::CSecDescHolder() {
  // A bare block of the minimum length, so only an absolute descriptor fits.
  BYTE* block = new BYTE[SECURITY_DESCRIPTOR_MIN_LENGTH];
  m_pSD = block;
  InitializeSecurityDescriptor(m_pSD, SECURITY_DESCRIPTOR_REVISION);
}

CSecDescHolder::~CSecDescHolder() { delete[] static_cast<BYTE*>(m_pSD); }

// Users rather than Everyone: ordinary users keep what they need, anonymous and network
// logons get nothing. An existing key keeps no old list behind a reported success.
EUsersKeyResult CreateUsersWritableKey(HKEY root, LPCSTR subKey) {
  CSidHolder users(CSidHolder::kUsers);
  EXPLICIT_ACCESS_A entry{};
  entry.grfAccessPermissions = KEY_READ | KEY_WRITE | DELETE;
  entry.grfAccessMode = SET_ACCESS;
  entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  entry.Trustee.pMultipleTrustee = nullptr;
  entry.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
  // With TRUSTEE_IS_SID the name field carries the SID pointer itself.
  entry.Trustee.ptstrName = static_cast<LPSTR>(users.m_pSid);
  CAclHolder acl;
  // A failed SID allocation is reported as an ACL failure too.
  if (!users.m_pSid || acl.SetEntries(1, &entry) != ERROR_SUCCESS) return USERS_KEY_ACL_FAILED;
  CSecDescHolder sd;
  // The descriptor points into acl's memory, so acl must outlive every use of sd below.
  if (!SetSecurityDescriptorDacl(sd.m_pSD, TRUE, acl.m_pAcl, FALSE)) return USERS_KEY_DESCRIPTOR_FAILED;
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof(sa);
  sa.lpSecurityDescriptor = sd.m_pSD;
  sa.bInheritHandle = FALSE;
  HKEY key = nullptr;
  DWORD disposition = 0;
  auto record = [&](const char* call, LSTATUS rc) {
    RecordFailure(call, (DWORD)rc, (std::string(sim::RegRootName(root)) + "\\" + (subKey ? subKey : "")).c_str());
  };
  LSTATUS rc = RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE | WRITE_DAC, &sa, &key, &disposition);
  if (rc != ERROR_SUCCESS) {
    record("RegCreateKeyExA", rc);
    return USERS_KEY_CREATE_FAILED;
  }
  // The security attributes apply only to a new key; an existing one gets the Users DACL set here.
  if (disposition == REG_OPENED_EXISTING_KEY) rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd.m_pSD);
  if (rc != ERROR_SUCCESS) record("RegSetKeySecurity", rc);
  RegCloseKey(key);
  // A failed RegSetKeySecurity is returned as USERS_KEY_CREATE_FAILED, after the key is closed.
  return rc == ERROR_SUCCESS ? USERS_KEY_OK : USERS_KEY_CREATE_FAILED;
}
