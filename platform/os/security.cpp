// SIDs and the process token (see security.h).
#include "platform/os/security.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/os/os_facts.h"

namespace {

// A token carries no state of its own: the handle only shows that OpenProcessToken succeeded, and
// every query reads the groups afresh from CurrentGroups.
class CToken : public CKernelObject {};

struct GroupSpec {
  BYTE authority;
  BYTE count;
  DWORD sub[2];
  bool adminOnly;
};
const GroupSpec kGroups[] = {
    {1, 1, {SECURITY_WORLD_RID, 0}, false},
    {5, 1, {SECURITY_INTERACTIVE_RID, 0}, false},
    {5, 1, {SECURITY_AUTHENTICATED_USER_RID, 0}, false},
    {5, 2, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}, false},
    {5, 2, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}, true},
};

// Eight header bytes (revision, count, six-byte authority) plus four per sub-authority: one
// sub-authority gives 12 bytes, two give 16.
DWORD SidLength(BYTE count) { return 8 + 4u * count; }

void WriteSid(BYTE* out, const GroupSpec& g) {
  SID* s = reinterpret_cast<SID*>(out);
  s->Revision = SID_REVISION;
  s->SubAuthorityCount = g.count;
  memset(s->IdentifierAuthority.Value, 0, 6);
  s->IdentifierAuthority.Value[5] = g.authority;
  memcpy(out + 8, g.sub, 4u * g.count);
}

std::string g_dropped;  // a group tests take out of the token

// Decimal text form, e.g. {5, 2, {32, 545}} gives "S-1-5-32-545", the form OsDropTokenGroup and
// OsTokenHasGroup compare against.
std::string GroupText(const GroupSpec& g) {
  std::string t = "S-1-" + std::to_string(g.authority);
  for (BYTE i = 0; i < g.count; ++i) t += "-" + std::to_string(g.sub[i]);
  return t;
}

// Evaluated on every call, so a change to the admin setting or to the dropped group shows in
// tokens already open; the pointers refer into kGroups.
std::vector<const GroupSpec*> CurrentGroups() {
  bool admin = sim::OsIsAdmin();
  std::vector<const GroupSpec*> out;
  for (const GroupSpec& g : kGroups)
    if ((!g.adminOnly || admin) && GroupText(g) != g_dropped) out.push_back(&g);
  return out;
}

BOOL Fail(DWORD err) {
  SetLastError(err);
  return FALSE;
}

}  // namespace

// More than eight sub-authorities is rejected since only eight arguments carry them; FaultCheck
// lets a test force any error before anything is allocated.
BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                              DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid) {
  if (!authority || !sid || count > 8) return Fail(ERROR_INVALID_PARAMETER);
  DWORD err = 0;
  if (FaultCheck("AllocateAndInitializeSid", "", &err)) return Fail(err);
  DWORD len = SidLength(count);
  // At least sizeof(SID) is allocated, so a zero-count SID still covers the struct's one declared
  // sub-authority; calloc leaves unused bytes zero.
  BYTE* s = static_cast<BYTE*>(calloc(1, len < sizeof(SID) ? sizeof(SID) : len));
  if (!s) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  SID* p = reinterpret_cast<SID*>(s);
  p->Revision = SID_REVISION;
  p->SubAuthorityCount = count;
  p->IdentifierAuthority = *authority;
  DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  memcpy(s + 8, subs, 4u * count);
  *sid = s;
  return TRUE;
}

PVOID FreeSid(PSID sid) {
  free(sid);
  return nullptr;
}

BOOL IsValidSid(PSID sid) {
  if (!sid) return FALSE;
  const SID* s = static_cast<const SID*>(sid);
  return s->Revision == SID_REVISION && s->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

DWORD GetLengthSid(PSID sid) {
  return IsValidSid(sid) ? SidLength(static_cast<const SID*>(sid)->SubAuthorityCount) : 0;
}

// Byte comparison over the whole SID, header included. The last error is cleared on a valid
// comparison, so FALSE with 0 means unequal and FALSE with ERROR_INVALID_SID means a bad argument.
BOOL EqualSid(PSID a, PSID b) {
  if (!IsValidSid(a) || !IsValidSid(b)) return Fail(ERROR_INVALID_SID);
  DWORD la = GetLengthSid(a);
  SetLastError(0);
  return la == GetLengthSid(b) && memcmp(a, b, la) == 0;
}

// The access mask is ignored and only the current-process pseudo-handle is accepted; each success
// inserts a new object the caller must close.
BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (!token) return Fail(ERROR_INVALID_PARAMETER);
  DWORD err = 0;
  if (FaultCheck("OpenProcessToken", "", &err)) return Fail(err);
  if (process != GetCurrentProcess()) return Fail(ERROR_ACCESS_DENIED);  // no other process is ours to read
  *token = KoInsert(std::make_shared<CToken>());
  return TRUE;
}

// The SID_AND_ATTRIBUTES array comes first and the SIDs are packed after it. With 8-byte pointers
// and all five groups, head is 8 + 5 * 16 = 88 and the SIDs add 12 * 3 + 16 * 2 = 68, so total is
// 156; *needed is set before the buffer check so a call without a buffer learns it.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size, PDWORD needed) {
  if (!KoLookupAs<CToken>(token)) return Fail(ERROR_INVALID_HANDLE);
  if (kind != TokenGroups) return Fail(ERROR_INVALID_PARAMETER);
  DWORD err = 0;
  if (FaultCheck("GetTokenInformation", "", &err)) return Fail(err);
  std::vector<const GroupSpec*> groups = CurrentGroups();
  DWORD head = static_cast<DWORD>(offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES));
  DWORD total = head;
  for (const GroupSpec* g : groups) total += SidLength(g->count);
  if (needed) *needed = total;
  if (!buffer || size < total) return Fail(ERROR_INSUFFICIENT_BUFFER);
  BYTE* out = static_cast<BYTE*>(buffer);
  memset(out, 0, total);
  auto* tg = reinterpret_cast<TOKEN_GROUPS*>(out);
  tg->GroupCount = static_cast<DWORD>(groups.size());
  DWORD pos = head;
  for (size_t i = 0; i < groups.size(); ++i) {
    WriteSid(out + pos, *groups[i]);
    // Each Sid points into the caller's buffer, so the result only works in place: a copied
    // buffer's pointers still address the original.
    tg->Groups[i].Sid = out + pos;
    tg->Groups[i].Attributes = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    pos += SidLength(groups[i]->count);
  }
  return TRUE;
}

BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember) {
  if (!isMember || !IsValidSid(sid)) return Fail(ERROR_INVALID_PARAMETER);
  if (token && !KoLookupAs<CToken>(token)) return Fail(ERROR_INVALID_HANDLE);
  *isMember = FALSE;
  for (const GroupSpec* g : CurrentGroups()) {
    // 16 bytes is SidLength(2), the most any kGroups entry needs.
    BYTE s[8 + 8];
    WriteSid(s, *g);
    if (EqualSid(s, sid)) *isMember = TRUE;
  }
  return TRUE;
}

bool sim::OsTokenHasGroup(const std::string& sidText) {
  for (const GroupSpec* g : CurrentGroups())
    if (GroupText(*g) == sidText) return true;
  return false;
}

void sim::OsDropTokenGroup(const std::string& sidText) { g_dropped = sidText; }
