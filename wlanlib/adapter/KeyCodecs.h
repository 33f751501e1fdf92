// Key codecs: how the system keeps secrets out of the registry's plain text.
//
// - Hex text conversions, each bounded by the caller's capacity.
// - The stored-key codec: Blowfish-ECB with zero padding under a key text, stored as
//   upper-case hex. Profile secrets use a key text derived from the profile key's path
//   (so a profile copied under another adapter's driver key does not decode there); the
//   vendor driver-parameter writers use the same codec with a key text of their own.
// - The legacy scrambler: five rounds of RC4 with a CRC-32 check value, written in a
//   16-character alphabet. Only old stored values and one driver format use it.
//
// A plain secret has at most 848 bytes, the profile record's longest secret field (the
// tunnel password); its stored text then has at most 1696 characters. Longer inputs are
// refused, never cut into a buffer.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"

#define SECRET_MAX_PLAIN 848       // bytes of one plain secret
#define SECRET_MAX_STORED 1696     // characters of its stored text
#define SECRET_STORED_BUFFER 1697  // stored text with its terminator
#define LEGACY_TEXT_BYTES 52       // the legacy form's plain text, zero-padded
#define LEGACY_STORED_CHARS 108    // characters of a stored legacy value
#define LEGACY_STORED_SIZE 109     // ... with the terminator: the size that marks the form
#define LEGACY_KEY_BYTES 6
#define LEGACY_IV_BYTES 12

// ---- hex text -------------------------------------------------------------------------

// Two upper-case characters per byte, high nibble first, terminated. Returns the number of
// characters, or 0 with out emptied when 2 * len + 1 exceeds outSize.
size_t HexEncodeUpper(const BYTE* bytes, size_t len, char* out, size_t outSize);

// "%02x" per byte, terminated; same capacity rule.
size_t HexEncodeLower(const BYTE* bytes, size_t len, char* out, size_t outSize);

// Decodes count characters of upper-case hex ("0"-"9", "A"-"F" only) into count / 2 bytes.
// false, with nothing written, for another character or when count / 2 exceeds outSize.
bool HexDecodeUpper(const char* text, size_t count, BYTE* out, size_t outSize);

// Pairs of hex digits of either case; any other character reads as 0. Stops at the end of
// the text, at an unpaired last character or after limit bytes. Returns the byte count.
// Used for WEP keys, whose digits the user typed.
size_t HexDecodeBounded(size_t limit, const char* text, BYTE* out);

// ---- the stored-key codec -------------------------------------------------------------

// Encrypts the plain bytes that plainHex spells (hex digits, either case, an odd last
// digit forming a byte alone: HexPairsToBytes of TextHelpers.h) under keyText and
// writes the upper-case hex of the padded cipher text, terminated. An empty plainHex leaves
// out untouched and succeeds. false (out untouched) for more than 1696 digits, a non-hex
// character or an out buffer too small.
bool EncodeSecretValue(const char* plainHex, const char* keyText, char* out, size_t outSize);

// Convenience for the common case: the secret's own bytes (not hex) are encrypted.
bool EncodeSecretBytes(const BYTE* plain, size_t len, const char* keyText, char* out, size_t outSize);

// Decodes a stored text of n characters (storedSize counts its terminator; the text is
// measured with strnlen up to it): the first n / 2 decrypted bytes, then a zero byte, into
// out (outSize must be at least n / 2 + 1). Returns n / 2, 0 for an empty text, -1 when
// the text is longer than SECRET_MAX_STORED, not upper-case hex, or does not fit out.
int DecodeStoredSecret(const char* stored, size_t storedSize, const char* keyText, BYTE* out, size_t outSize);

// The profile store's key text, from the profile key text P: the 36 characters after P's
// first "{" without their last 4, followed by the 4 characters that start two after its
// first "}" (either part shorter when P ends).
CString SecretKeyTextFromPath(const char* profileKeyText);

// True when text is a multiple of 16 upper-case hex digits (and not empty): the stored
// form of the codec, as the WAPI key's reader tells it from a plain key.
bool LooksLikeStoredSecret(const char* text, size_t maxLen);

// ---- the legacy scrambler -------------------------------------------------------------

// The scrambler's fixed values. Writer and reader must agree on them; nothing written by
// the system since the stored-key codec arrived uses them, except the one driver format
// that needs the legacy form. They are settings so that data written elsewhere with other
// values can still be read, but the defaults below are the system's and stay as they are.
struct LEGACY_SCRAMBLER_SETTINGS {
  char alphabet[16];           // characters for nibble values 0 to 15, all distinct
  BYTE key[LEGACY_KEY_BYTES];  // key text
  BYTE iv[LEGACY_IV_BYTES];    // initial-vector text
};

// The defaults: alphabet "QWERTYUPASDFGHJK", key text "wd-lk1", initial-vector text
// "wd-legacy-iv". They are the library object's pair.
const LEGACY_SCRAMBLER_SETTINGS& LegacyScramblerDefaults();

// Encodes len bytes (at most 52 are taken, zero-padded to 52) into 108 alphabet
// characters and a terminator. The bytes are taken as given, zero bytes included: a key
// block of binary key bytes is not a text. Returns TRUE.
BOOL LegacyEncode(const LEGACY_SCRAMBLER_SETTINGS& s, const void* bytes, size_t len, char out[LEGACY_STORED_SIZE]);

// Decodes at most 120 characters of stored (a character outside the alphabet counts as
// nibble 0) into the 52-byte text block. The block is written whatever the check says;
// the result says whether the check value matched. A value written by LegacyEncode keeps
// only half its check value, so its decoding reports FALSE and is still right.
BOOL LegacyDecode(const LEGACY_SCRAMBLER_SETTINGS& s, const char* stored, size_t storedLen,
                  BYTE out[LEGACY_TEXT_BYTES]);

// The scrambler with caller-chosen key and initial-vector texts (the Intersil driver
// format passes its own), the alphabet of the defaults. Encoding takes the buffer's first
// 52 bytes and writes 109 characters over them; bytes past those are the caller's to clear.
BOOL LegacyScramble(char* buffer, size_t bufferSize, const BYTE key[LEGACY_KEY_BYTES], const BYTE iv[LEGACY_IV_BYTES],
                    int encode);
