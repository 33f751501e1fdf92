// UUID creation and text conversion (see rpc.h).
#include "platform/os/rpc.h"

#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/faults.h"

namespace {

// Reads exactly digits characters, with no sign or prefix, and fails on the first non-hex one;
// callers must supply that many characters.
bool ParseHex(const char* s, int digits, uint64_t* out) {
  uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = s[i];
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<unsigned>(d);
  }
  *out = v;
  return true;
}

// The formatted text is always 36 characters, which fits in buf together with the terminator.
std::string Format(const GUID& g, bool upper) {
  char buf[40];
  snprintf(
      buf, sizeof(buf),
      upper ? "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X" : "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
      g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
      g.Data4[7]);
  return buf;
}

}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_STRING_UUID;
  DWORD err = 0;
  if (FaultCheck("UuidCreate", "", &err)) return static_cast<RPC_STATUS>(err);
  unsigned char b[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so the loop keeps reading; an error or a
  // zero-length read ends the call with RPC_S_UUID_NO_ADDRESS.
  while (got < sizeof(b)) {
    ssize_t n = getrandom(b + got, sizeof(b) - got, 0);
    if (n <= 0) return RPC_S_UUID_NO_ADDRESS;
    got += static_cast<size_t>(n);
  }
  // Forces the version-4 nibble and the RFC 4122 variant bits, so the text form always shows 4 at
  // the start of the third group and 8, 9, a or b at the start of the fourth.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // The bytes go into the fields most significant first, so the text lists them in the order they
  // were drawn.
  uuid->Data1 =
      (static_cast<DWORD>(b[0]) << 24) | (static_cast<DWORD>(b[1]) << 16) | (static_cast<DWORD>(b[2]) << 8) | b[3];
  uuid->Data2 = static_cast<WORD>((b[4] << 8) | b[5]);
  uuid->Data3 = static_cast<WORD>((b[6] << 8) | b[7]);
  memcpy(uuid->Data4, b + 8, 8);
  return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) {
  if (!uuid || !text) return RPC_S_INVALID_STRING_UUID;
  DWORD err = 0;
  if (FaultCheck("UuidToStringA", "", &err)) return static_cast<RPC_STATUS>(err);
  std::string s = Format(*uuid, false);
  // The string comes from malloc and is released by RpcStringFreeA.
  auto* out = static_cast<unsigned char*>(malloc(s.size() + 1));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  memcpy(out, s.c_str(), s.size() + 1);
  *text = out;
  return RPC_S_OK;
}

RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_STRING_UUID;
  if (!text) {
    memset(uuid, 0, sizeof(*uuid));  // Windows: a null string is the nil UUID
    return RPC_S_OK;
  }
  std::string s(reinterpret_cast<const char*>(text));
  // Exactly 36 characters are required here, so braced text is refused even though GuidFromText
  // would accept it.
  if (s.size() != 36 || !sim::GuidFromText(s, uuid)) return RPC_S_INVALID_STRING_UUID;
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeA(RPC_CSTR* text) {
  if (text) {
    // Clears the caller's pointer after freeing it; a null text argument is accepted.
    free(*text);
    *text = nullptr;
  }
  return RPC_S_OK;
}

// Upper-case text in braces, 38 characters, which GuidFromText reads back.
std::string sim::GuidToText(const GUID& guid) { return "{" + Format(guid, true) + "}"; }

bool sim::GuidFromText(const std::string& in, GUID* guid) {
  std::string s = in;
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  uint64_t a, b, c, d, e;
  if (!ParseHex(&s[0], 8, &a) || !ParseHex(&s[9], 4, &b) || !ParseHex(&s[14], 4, &c) || !ParseHex(&s[19], 4, &d) ||
      !ParseHex(&s[24], 12, &e))
    return false;
  guid->Data1 = static_cast<DWORD>(a);
  guid->Data2 = static_cast<WORD>(b);
  guid->Data3 = static_cast<WORD>(c);
  // d holds 4 hex digits for the first two bytes, and e holds 12 for the other six, highest first:
  // "...-0123-456789abcdef" gives Data4 = 01 23 45 67 89 ab cd ef.
  guid->Data4[0] = static_cast<BYTE>(d >> 8);
  guid->Data4[1] = static_cast<BYTE>(d);
  for (int i = 0; i < 6; ++i) guid->Data4[2 + i] = static_cast<BYTE>(e >> (8 * (5 - i)));
  return true;
}
