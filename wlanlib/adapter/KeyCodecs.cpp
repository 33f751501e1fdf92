// Hex conversions, the stored-key codec, the profile store's key text and the legacy
// scrambler.
//
// Every function takes its output capacity and refuses what does not fit: the inputs are
// registry values and client records, and the old code's fixed 256-byte work buffers are
// the limits of the data model, not of what a caller may hand in.
#include "wlanlib/adapter/KeyCodecs.h"

#include <cstring>
#include <string>

#include "platform/base/securezero.h"
#include "wlanlib/adapter/Blowfish.h"
#include "wlanlib/adapter/Rc4.h"
#include "wlanlib/adapter/TextHelpers.h"

namespace {

const char kUpperDigits[] = "0123456789ABCDEF";
const char kLowerDigits[] = "0123456789abcdef";

// -1 for a character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t HexEncode(const char* digits, const BYTE* bytes, size_t len, char* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  if (2 * len + 1 > outSize) {
    out[0] = 0;
    return 0;
  }
  for (size_t i = 0; i < len; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  out[2 * len] = 0;
  return 2 * len;
}

// Every secret of a profile is keyed by the same text, and the schedule costs 521 block
// encryptions: each thread keeps the last one it worked out.
void ScheduleKeyText(BLOWFISH_CTX* ctx, const char* keyText) {
  const char* k = keyText ? keyText : "";
  thread_local std::string lastKeyText;
  thread_local BLOWFISH_CTX lastSchedule;
  thread_local bool haveSchedule = false;
  if (!haveSchedule || lastKeyText != k) {
    BlowfishInit(&lastSchedule, (const BYTE*)k, strlen(k));
    lastKeyText = k;
    haveSchedule = true;
  }
  *ctx = lastSchedule;
}

}  // namespace

size_t HexEncodeUpper(const BYTE* bytes, size_t len, char* out, size_t outSize) {
  return HexEncode(kUpperDigits, bytes, len, out, outSize);
}

size_t HexEncodeLower(const BYTE* bytes, size_t len, char* out, size_t outSize) {
  return HexEncode(kLowerDigits, bytes, len, out, outSize);
}

bool HexDecodeUpper(const char* text, size_t count, BYTE* out, size_t outSize) {
  if (count / 2 > outSize) return false;
  for (size_t i = 0; i < count; ++i)
    if (UpperHexValue(text[i]) < 0) return false;
  for (size_t b = 0; b < count / 2; ++b)
    out[b] = (BYTE)(UpperHexValue(text[2 * b]) * 16 + UpperHexValue(text[2 * b + 1]));
  return true;
}

size_t HexDecodeBounded(size_t limit, const char* text, BYTE* out) {
  size_t n = 0;
  while (n < limit && text[2 * n] && text[2 * n + 1]) {
    int hi = HexValue(text[2 * n]), lo = HexValue(text[2 * n + 1]);
    out[n] = (BYTE)((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
    ++n;
  }
  return n;
}

bool EncodeSecretValue(const char* plainHex, const char* keyText, char* out, size_t outSize) {
  if (!plainHex || !plainHex[0]) return true;
  size_t digits = strnlen(plainHex, 2 * SECRET_MAX_PLAIN + 1);
  if (digits > 2 * SECRET_MAX_PLAIN) return false;
  char work[2 * SECRET_MAX_PLAIN + 2] = {0};
  memcpy(work, plainHex, digits);
  BYTE plain[SECRET_MAX_STORED / 2] = {0};
  int bytes = HexPairsToBytes(work, plain, sizeof(plain));
  bool done = bytes >= 0 && EncodeSecretBytes(plain, (size_t)bytes, keyText, out, outSize);
  SecureZeroMemory(work, sizeof(work));
  SecureZeroMemory(plain, sizeof(plain));
  return done;
}

bool EncodeSecretBytes(const BYTE* plain, size_t len, const char* keyText, char* out, size_t outSize) {
  if (len == 0) return true;
  if (len > SECRET_MAX_PLAIN) return false;
  if (2 * BlowfishPaddedLength(len) + 1 > outSize) return false;
  BLOWFISH_CTX ctx;
  ScheduleKeyText(&ctx, keyText);
  BYTE cipher[SECRET_MAX_STORED / 2];
  size_t padded = BlowfishEcbEncrypt(&ctx, plain, len, cipher);
  HexEncodeUpper(cipher, padded, out, outSize);
  return true;
}

int DecodeStoredSecret(const char* stored, size_t storedSize, const char* keyText, BYTE* out, size_t outSize) {
  if (!out || outSize == 0) return -1;
  size_t n = stored ? strnlen(stored, storedSize) : 0;
  if (n == 0) {
    out[0] = 0;
    return 0;
  }
  if (n > SECRET_MAX_STORED || n / 2 + 1 > outSize) return -1;
  BYTE work[SECRET_MAX_STORED / 2] = {0};
  if (!HexDecodeUpper(stored, n, work, sizeof(work))) return -1;
  BLOWFISH_CTX ctx;
  ScheduleKeyText(&ctx, keyText);
  BlowfishEcbDecrypt(&ctx, work, BlowfishPaddedLength(n / 2));
  memcpy(out, work, n / 2);
  out[n / 2] = 0;
  SecureZeroMemory(work, sizeof(work));
  return (int)(n / 2);
}

CString SecretKeyTextFromPath(const char* profileKeyText) {
  const char* p = profileKeyText ? profileKeyText : "";
  size_t len = strlen(p);
  const char* close = strchr(p, '}');
  const char* open = strchr(p, '{');
  size_t a = close ? (size_t)(close - p) + 2 : 1;  // a + 2 with a = -1 when missing
  size_t b = open ? (size_t)(open - p) + 1 : 0;
  std::string tail = a < len ? std::string(p + a, len - a < 4 ? len - a : 4) : std::string();
  std::string guid = b < len ? std::string(p + b, len - b < 36 ? len - b : 36) : std::string();
  guid.resize(guid.size() > 4 ? guid.size() - 4 : 0);
  return CString((guid + tail).c_str());
}

bool LooksLikeStoredSecret(const char* text, size_t maxLen) {
  size_t n = strnlen(text, maxLen);
  if (n == 0 || n % 16 != 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (UpperHexValue(text[i]) < 0) return false;
  return true;
}

// ---- legacy scrambler ---------------------------------------------------------------

const LEGACY_SCRAMBLER_SETTINGS& LegacyScramblerDefaults() {
  static const LEGACY_SCRAMBLER_SETTINGS s = {
      {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'P', 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K'},
      {'w', 'd', '-', 'l', 'k', '1'},
      {'w', 'd', '-', 'l', 'e', 'g', 'a', 'c', 'y', '-', 'i', 'v'},
  };
  return s;
}

namespace {

const int kRounds = 5;
const size_t kWorkBytes = 60;  // 120 characters

void RoundKey(const LEGACY_SCRAMBLER_SETTINGS& s, int r, BYTE key[8], BYTE iv[3]) {
  for (int i = 0; i < 8; ++i) key[i] = s.key[(8 * r + i) % LEGACY_KEY_BYTES];
  for (int i = 0; i < 3; ++i) iv[i] = s.iv[(3 * r + i) % LEGACY_IV_BYTES];
}

int AlphabetValue(const LEGACY_SCRAMBLER_SETTINGS& s, char c) {
  for (int v = 0; v < 16; ++v)
    if (s.alphabet[v] == c) return v;
  return 0;
}

}  // namespace

BOOL LegacyEncode(const LEGACY_SCRAMBLER_SETTINGS& s, const void* bytes, size_t len, char out[LEGACY_STORED_SIZE]) {
  BYTE a[LEGACY_TEXT_BYTES + 4] = {0}, b[LEGACY_TEXT_BYTES + 4];
  if (bytes) memcpy(a, bytes, len < LEGACY_TEXT_BYTES ? len : LEGACY_TEXT_BYTES);
  void* cache = Rc4ProcessCache();
  BYTE key[8], iv[3];
  DWORD check = 0;
  RoundKey(s, 0, key, iv);
  Rc4Encrypt(cache, 8, key, iv, LEGACY_TEXT_BYTES, a, b, &check, TRUE);
  for (int r = 1; r < kRounds; ++r) {
    RoundKey(s, r, key, iv);
    check = 0;
    Rc4Encrypt(cache, 8, key, iv, sizeof(b), b, b, &check, FALSE);
  }
  // Only 54 of the 56 bytes are kept: stored values carry half their check value.
  for (size_t i = 0; i < LEGACY_STORED_CHARS / 2; ++i) {
    out[2 * i] = s.alphabet[b[i] >> 4];
    out[2 * i + 1] = s.alphabet[b[i] & 0x0F];
  }
  out[LEGACY_STORED_CHARS] = 0;
  return TRUE;
}

BOOL LegacyDecode(const LEGACY_SCRAMBLER_SETTINGS& s, const char* stored, size_t storedLen,
                  BYTE out[LEGACY_TEXT_BYTES]) {
  BYTE w[kWorkBytes] = {0};
  size_t n = stored ? strnlen(stored, storedLen < 2 * kWorkBytes ? storedLen : 2 * kWorkBytes) : 0;
  for (size_t i = 0; i + 1 < n; i += 2)
    w[i / 2] = (BYTE)(AlphabetValue(s, stored[i]) * 16 + AlphabetValue(s, stored[i + 1]));
  void* cache = Rc4ProcessCache();
  BYTE key[8], iv[3];
  for (int r = kRounds - 1; r >= 1; --r) {
    RoundKey(s, r, key, iv);
    DWORD check = 0;
    Rc4Decrypt(cache, 8, key, iv, kWorkBytes, w, w, &check, FALSE);
  }
  RoundKey(s, 0, key, iv);
  DWORD check = 0;
  BYTE text[LEGACY_TEXT_BYTES];
  BOOL ok = Rc4Decrypt(cache, 8, key, iv, LEGACY_TEXT_BYTES + 4, w, text, &check, TRUE);
  memcpy(out, text, LEGACY_TEXT_BYTES);
  return ok;
}

BOOL LegacyScramble(char* buffer, size_t bufferSize, const BYTE key[LEGACY_KEY_BYTES], const BYTE iv[LEGACY_IV_BYTES],
                    int encode) {
  LEGACY_SCRAMBLER_SETTINGS s = LegacyScramblerDefaults();
  memcpy(s.key, key, LEGACY_KEY_BYTES);
  memcpy(s.iv, iv, LEGACY_IV_BYTES);
  if (encode) {
    if (bufferSize < LEGACY_STORED_SIZE) return FALSE;
    char out[LEGACY_STORED_SIZE];
    LegacyEncode(s, buffer, LEGACY_TEXT_BYTES, out);
    memcpy(buffer, out, sizeof(out));
    return TRUE;
  }
  if (bufferSize < LEGACY_TEXT_BYTES) return FALSE;
  BYTE text[LEGACY_TEXT_BYTES];
  BOOL ok = LegacyDecode(s, buffer, bufferSize, text);
  memcpy(buffer, text, sizeof(text));
  if (bufferSize > LEGACY_TEXT_BYTES) buffer[LEGACY_TEXT_BYTES] = 0;
  return ok;
}
