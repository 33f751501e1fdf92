// ACLs, security descriptors and local memory (see acl.h).
#include "platform/os/acl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/registry/registry.h"

namespace {

// One entry unpacked from the self-relative bytes. The SID is held as its own byte copy, so
// entries can be compared, removed and reordered before WriteAcl packs them again.
struct Ace {
  BYTE type;
  BYTE flags;
  ACCESS_MASK mask;
  std::vector<BYTE> sid;
};

// The ACEs of a list; false when its layout does not hold together.
bool ReadAcl(const ACL* acl, std::vector<Ace>* out) {
  // A null list reads as no entries, so SetEntriesInAclA can start from nothing. IsValidAcl
  // rejects null on its own.
  if (!acl) return true;
  if (acl->AclRevision < ACL_REVISION || acl->AclSize < sizeof(ACL)) return false;
  const BYTE* base = reinterpret_cast<const BYTE*>(acl);
  DWORD pos = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    // Each entry needs 16 bytes left before its header is read: the 12-byte ACCESS_ALLOWED_ACE
    // less its 4-byte SidStart, plus the 8 fixed bytes of a SID. An 8-byte list that claims 3
    // entries fails here on the first one.
    if (acl->AclSize - pos < sizeof(ACCESS_ALLOWED_ACE) - 4 + 8) return false;
    ACE_HEADER h;
    memcpy(&h, base + pos, sizeof(h));
    // The declared size must cover the header, the mask and the fixed SID part, and must end
    // inside the list, so pos never passes AclSize.
    if (h.AceSize < 16 || h.AceSize > acl->AclSize - pos) return false;
    Ace a;
    a.type = h.AceType;
    a.flags = h.AceFlags;
    memcpy(&a.mask, base + pos + 4, 4);
    const BYTE* sid = base + pos + 8;
    // The SID length follows from the sub-authority count in its byte 1: 8 fixed bytes plus 4 for
    // each sub-authority. S-1-1-0 has one, so it takes 12 bytes and its entry takes 20.
    DWORD sidLen = 8 + 4u * sid[1];
    if (sidLen > h.AceSize - 8u) return false;
    a.sid.assign(sid, sid + sidLen);
    out->push_back(std::move(a));
    pos += h.AceSize;
  }
  return true;
}

// Packs the entries into one zero-filled LocalAlloc block that the caller frees with LocalFree.
// Each entry takes 8 bytes of header and mask plus its SID, with no padding between entries.
PACL WriteAcl(const std::vector<Ace>& aces) {
  size_t size = sizeof(ACL);
  for (const Ace& a : aces) size += 8 + a.sid.size();
  // AclSize and AceSize are 16-bit, so a list over 65535 bytes cannot be described and yields
  // null. SetEntriesInAclA reports that as ERROR_NOT_ENOUGH_MEMORY.
  if (size > 0xFFFF) return nullptr;
  auto* acl = static_cast<BYTE*>(LocalAlloc(LPTR, size));
  if (!acl) return nullptr;
  ACL head = {ACL_REVISION, 0, static_cast<WORD>(size), static_cast<WORD>(aces.size()), 0};
  memcpy(acl, &head, sizeof(head));
  size_t pos = sizeof(ACL);
  for (const Ace& a : aces) {
    ACE_HEADER h = {a.type, a.flags, static_cast<WORD>(8 + a.sid.size())};
    memcpy(acl + pos, &h, 4);
    memcpy(acl + pos + 4, &a.mask, 4);
    memcpy(acl + pos + 8, a.sid.data(), a.sid.size());
    pos += 8 + a.sid.size();
  }
  return reinterpret_cast<PACL>(acl);
}

// Callers allocate descriptors as byte buffers: copy rather than assume alignment.
bool Load(const void* descriptor, SECURITY_DESCRIPTOR* sd) {
  if (!descriptor) return false;
  memcpy(sd, descriptor, sizeof(*sd));
  return sd->Revision == SECURITY_DESCRIPTOR_REVISION;
}

std::string Serialize(const void* descriptor) { return sim::SecurityToText(descriptor); }

// The rights the token holds under a recorded descriptor (our text form), depth levels
// above the key. Administrators keep full control, as the default DACL of HKLM keys that
// every key inherits gives them; other tokens get what the entries naming their groups grant.
REGSAM RegistryAccess(const std::string& sd, DWORD depth, REGSAM wanted) {
  // Empty text (no DACL present) and a null DACL both leave the key open to every right asked for.
  if (sd.empty() || sd == "D:NULL") return wanted;
  if (sim::OsTokenHasGroup("S-1-5-32-544")) return wanted;
  // Text not starting with "D:" grants nothing. "D:INVALID" passes this check but fails on its
  // first character below, so it also grants nothing.
  if (sd.compare(0, 2, "D:") != 0) return 0;
  ACCESS_MASK allowed = 0, denied = 0;
  size_t at = 2;
  while (at < sd.size()) {
    size_t end = sd.find(')', at);
    if (sd[at] != '(' || end == std::string::npos) return 0;
    char kind = 0, sid[96] = "";
    unsigned flags = 0, mask = 0;
    std::string ace = sd.substr(at + 1, end - at - 1);
    // Each entry is "kind;0xflags;0xmask;SID", as SecurityToText writes it. One entry that does
    // not yield all four fields makes the whole list grant nothing.
    if (sscanf(ace.c_str(), "%c;0x%x;0x%x;%95s", &kind, &flags, &mask, sid) != 4) return 0;
    at = end + 1;
    // depth 0 is the key itself, where only inherit-only entries are skipped. Below it, an entry
    // needs CONTAINER_INHERIT_ACE, and NO_PROPAGATE_INHERIT_ACE stops it after one level. With
    // flags 0x6, depths 0 and 1 apply and depth 2 does not.
    bool applies = depth == 0 ? !(flags & INHERIT_ONLY_ACE)
                              : (flags & CONTAINER_INHERIT_ACE) && !(depth > 1 && (flags & NO_PROPAGATE_INHERIT_ACE));
    if (!applies || !sim::OsTokenHasGroup(sid)) continue;
    (kind == 'D' ? denied : allowed) |= mask;
  }
  // Deny bits win whatever their place in the text. An allow of 0x3 and a deny of 0x1 for the
  // token's groups give wanted & 0x2.
  return wanted & allowed & ~denied;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  // A zero-byte request still gets one byte, so a success never returns null. Only LMEM_ZEROINIT
  // zero-fills the block.
  void* p = (flags & LMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalFree(HLOCAL memory) {
  free(memory);
  return nullptr;
}

BOOL IsValidAcl(PACL acl) {
  std::vector<Ace> aces;
  return acl && ReadAcl(acl, &aces);
}

DWORD SetEntriesInAclA(ULONG count, PEXPLICIT_ACCESS_A entries, PACL oldAcl, PACL* newAcl) {
  // *newAcl is cleared right after these checks, so every later failure leaves it null. The test
  // checks this with a non-null starting value.
  if (!newAcl || (count && !entries)) return ERROR_INVALID_PARAMETER;
  *newAcl = nullptr;
  std::vector<Ace> aces;
  if (!ReadAcl(oldAcl, &aces)) return ERROR_INVALID_ACL;
  std::vector<Ace> denies, allows;
  for (ULONG i = 0; i < count; ++i) {
    const EXPLICIT_ACCESS_A& e = entries[i];
    // Only a TRUSTEE_IS_SID trustee without a multiple trustee can be resolved. A named trustee
    // gives ERROR_NONE_MAPPED.
    if (e.Trustee.TrusteeForm != TRUSTEE_IS_SID || e.Trustee.pMultipleTrustee) return ERROR_NONE_MAPPED;
    PSID sid = e.Trustee.ptstrName;
    if (!IsValidSid(sid)) return ERROR_INVALID_SID;
    const BYTE* s = static_cast<const BYTE*>(sid);
    std::vector<BYTE> sidBytes(s, s + GetLengthSid(sid));
    // SET and REVOKE replace whatever the list said of this trustee.
    if (e.grfAccessMode == SET_ACCESS || e.grfAccessMode == REVOKE_ACCESS || e.grfAccessMode == DENY_ACCESS) {
      // Removal runs over the entries carried from the old list, not over entries added earlier in
      // this call. For DENY_ACCESS the trustee's allow entries go and its deny entries stay.
      std::vector<Ace> kept;
      for (Ace& a : aces)
        if (a.sid != sidBytes || (e.grfAccessMode == DENY_ACCESS && a.type == ACCESS_DENIED_ACE_TYPE))
          kept.push_back(a);
      aces.swap(kept);
    }
    // Only the four inheritance bits are kept. The switch below fills in the type.
    Ace a{0, static_cast<BYTE>(e.grfInheritance & VALID_INHERIT_FLAGS), e.grfAccessPermissions, sidBytes};
    switch (e.grfAccessMode) {
      case GRANT_ACCESS:
      case SET_ACCESS:
        a.type = ACCESS_ALLOWED_ACE_TYPE;
        allows.push_back(a);
        break;
      case DENY_ACCESS:
        a.type = ACCESS_DENIED_ACE_TYPE;
        denies.push_back(a);
        break;
      case REVOKE_ACCESS: break;
      // NOT_USED_ACCESS and unknown modes fail the whole call, and nothing is allocated.
      default: return ERROR_INVALID_PARAMETER;
    }
  }
  // Canonical order: denies first, then the list's own entries, then the new grants.
  std::vector<Ace> result = denies;
  // Example: a DENY for Users plus a GRANT to Everyone on an empty list gives [deny Users, allow
  // Everyone].
  result.insert(result.end(), aces.begin(), aces.end());
  result.insert(result.end(), allows.begin(), allows.end());
  *newAcl = WriteAcl(result);
  return *newAcl ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return FALSE;
  }
  // From here on, a descriptor handed to the registry is recorded in our text form.
  sim::RegSetSecuritySerializer(Serialize);
  // The descriptor is built zeroed on the stack and copied out, because the caller's buffer may be
  // an unaligned byte array.
  SECURITY_DESCRIPTOR sd = {};
  sd.Revision = SECURITY_DESCRIPTOR_REVISION;
  memcpy(descriptor, &sd, sizeof(sd));
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted) {
  SECURITY_DESCRIPTOR sd;
  if (!Load(descriptor, &sd)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  // Both DACL flags are cleared first, so a call with present FALSE leaves neither set.
  sd.Control = static_cast<WORD>(sd.Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) sd.Control |= SE_DACL_PRESENT;
  if (present && defaulted) sd.Control |= SE_DACL_DEFAULTED;
  // Only the pointer is stored. The ACL has to stay allocated for as long as the descriptor is
  // used, because SecurityToText reads it through this pointer.
  sd.Dacl = present ? dacl : nullptr;
  memcpy(descriptor, &sd, sizeof(sd));
  return TRUE;
}

BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  SECURITY_DESCRIPTOR sd;
  // A descriptor with no DACL pointer counts as valid. One with a pointer is valid only if that
  // list parses.
  return Load(descriptor, &sd) && (!sd.Dacl || IsValidAcl(sd.Dacl));
}

std::string sim::SidToText(PSID sid) {
  if (!IsValidSid(sid)) return "";
  const SID* s = static_cast<const SID*>(sid);
  unsigned long long authority = 0;
  // The 6-byte identifier authority is big-endian: bytes 0,0,0,0,0,5 give 5, as in S-1-5-32-544.
  for (int i = 0; i < 6; ++i) authority = (authority << 8) | s->IdentifierAuthority.Value[i];
  std::string out = "S-1-" + std::to_string(authority);
  // Sub-authorities start at byte 8, after the revision, the count and the authority. Each is
  // copied out with memcpy because it may be unaligned.
  const BYTE* subs = static_cast<const BYTE*>(sid) + 8;
  for (BYTE i = 0; i < s->SubAuthorityCount; ++i) {
    DWORD v;
    memcpy(&v, subs + 4 * i, 4);
    out += "-" + std::to_string(v);
  }
  return out;
}

std::string sim::SecurityToText(const void* descriptor) {
  SECURITY_DESCRIPTOR sd;
  if (!Load(descriptor, &sd) || !(sd.Control & SE_DACL_PRESENT)) return "";
  if (!sd.Dacl) return "D:NULL";
  std::vector<Ace> aces;
  if (!ReadAcl(sd.Dacl, &aces)) return "D:INVALID";
  std::string out = "D:";
  for (Ace& a : aces) {
    char head[48];
    // The flags print in hex without padding and the mask as eight hex digits, as in
    // "(A;0x3;0x0003001f;S-1-1-0)".
    snprintf(head, sizeof(head), "(%s;0x%x;0x%08x;", a.type == ACCESS_DENIED_ACE_TYPE ? "D" : "A", a.flags, a.mask);
    out += head + SidToText(a.sid.data()) + ")";
  }
  return out;
}

// Registers both hooks: descriptors passed to the registry are recorded as text, and later opens
// are checked against that text.
void sim::OsInstallRegistrySecurity() {
  sim::RegSetSecuritySerializer(Serialize);
  sim::RegSetAccessCheck(RegistryAccess);
}
