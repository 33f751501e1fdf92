// The passphrase is taken as the bytes the user typed (ANSI), never as characters, so the
// keys match those other equipment derives from the same text.
#include "utility/common/WepKeys.h"

#include <cstring>

#include "utility/common/Md5.h"

namespace {

void ToHex(const BYTE* bytes, int count, LPSTR out) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  out[2 * count] = '\0';
}

void Keys64(const BYTE* pass, size_t length, LPSTR keys[4]) {
  BYTE seedBytes[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < length; ++i) seedBytes[i % 4] ^= pass[i];
  uint32_t seed = (uint32_t)seedBytes[0] | ((uint32_t)seedBytes[1] << 8) | ((uint32_t)seedBytes[2] << 16) |
                  ((uint32_t)seedBytes[3] << 24);
  for (int k = 0; k < 4; ++k) {
    BYTE key[5];
    for (BYTE& b : key) {
      seed = seed * 214013u + 2531011u;
      b = (BYTE)((seed >> 16) & 0xFF);
    }
    ToHex(key, 5, keys[k]);
  }
}

void Keys128(const BYTE* pass, size_t length, LPSTR keys[4]) {
  BYTE repeated[64];
  for (size_t i = 0; i < sizeof(repeated); ++i) repeated[i] = pass[i % length];
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, repeated, sizeof(repeated));
  BYTE digest[16];
  MD5Final(digest, &context);
  ToHex(digest, 13, keys[0]);
  for (int k = 1; k < 4; ++k) memcpy(keys[k], keys[0], 2 * 13 + 1);
  // The key material does not linger on the stack.
  memset(repeated, 0, sizeof(repeated));
  memset(digest, 0, sizeof(digest));
}

}  // namespace

void GenerateWepKeysFromPassphrase(LPCSTR passphrase, LPSTR key1, LPSTR key2, LPSTR key3, LPSTR key4, BOOL bits128) {
  LPSTR keys[4] = {key1, key2, key3, key4};
  size_t length = passphrase ? strlen(passphrase) : 0;
  if (length == 0) {
    for (LPSTR k : keys) k[0] = '\0';
    return;
  }
  const BYTE* pass = reinterpret_cast<const BYTE*>(passphrase);
  if (bits128)
    Keys128(pass, length, keys);
  else
    Keys64(pass, length, keys);
}
