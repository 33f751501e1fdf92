// Blowfish known answers and byte order, the hex codecs, the stored-key codec, the
// profile store's key text and the legacy scrambler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wlanlib/adapter/Blowfish.h"
#include "wlanlib/adapter/KeyCodecs.h"

namespace {

TEST(Blowfish, KnownAnswersOnTheWordInterface) {
  struct Case {
    BYTE key[8];
    DWORD l, r, cl, cr;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0x4EF99745, 0x6198DD78},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
      {{0x30, 0, 0, 0, 0, 0, 0, 0}, 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
  };
  for (const Case& c : cases) {
    BLOWFISH_CTX ctx;
    BlowfishInit(&ctx, c.key, 8);
    DWORD l = c.l, r = c.r;
    BlowfishEncryptWords(&ctx, &l, &r);
    EXPECT_EQ(l, c.cl);
    EXPECT_EQ(r, c.cr);
    BlowfishDecryptWords(&ctx, &l, &r);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(r, c.r);
  }
}

TEST(Blowfish, BlocksAreLittleEndianWordsLeftHalfFirst) {
  BLOWFISH_CTX ctx;
  const BYTE key[8] = {0x30, 0, 0, 0, 0, 0, 0, 0};
  BlowfishInit(&ctx, key, 8);
  // Left word 0x10000000, right word 0x00000001, each stored least significant byte first.
  BYTE block[8] = {0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00};
  BlowfishEncryptBlock(&ctx, block);
  const BYTE expect[8] = {0x9A, 0x6F, 0x85, 0x7D, 0xF2, 0x63, 0x30, 0x61};
  EXPECT_EQ(0, memcmp(block, expect, 8));
  BlowfishDecryptBlock(&ctx, block);
  EXPECT_EQ(block[3], 0x10);
  EXPECT_EQ(block[4], 0x01);
}

TEST(Blowfish, ZeroPaddingRoundsUpToWholeBlocks) {
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, (const BYTE*)"k", 1);
  EXPECT_EQ(BlowfishPaddedLength(0), 0u);
  EXPECT_EQ(BlowfishPaddedLength(3), 8u);
  EXPECT_EQ(BlowfishPaddedLength(8), 8u);
  EXPECT_EQ(BlowfishPaddedLength(9), 16u);
  BYTE a[8], b[8];
  BlowfishEcbEncrypt(&ctx, (const BYTE*)"abc", 3, a);
  const BYTE padded[8] = {'a', 'b', 'c', 0, 0, 0, 0, 0};
  BlowfishEcbEncrypt(&ctx, padded, 8, b);
  EXPECT_EQ(0, memcmp(a, b, 8));
}

TEST(HexCodecs, EncodeAndDecodeWithCapacity) {
  const BYTE bytes[3] = {0x0A, 0xBC, 0xFF};
  char out[7];
  EXPECT_EQ(HexEncodeUpper(bytes, 3, out, sizeof(out)), 6u);
  EXPECT_STREQ(out, "0ABCFF");
  EXPECT_EQ(HexEncodeLower(bytes, 3, out, sizeof(out)), 6u);
  EXPECT_STREQ(out, "0abcff");
  EXPECT_EQ(HexEncodeUpper(bytes, 3, out, 6), 0u);  // no room for the terminator
  EXPECT_STREQ(out, "");

  BYTE back[3] = {0};
  EXPECT_TRUE(HexDecodeUpper("0ABCFF", 6, back, sizeof(back)));
  EXPECT_EQ(0, memcmp(back, bytes, 3));
  EXPECT_FALSE(HexDecodeUpper("0abcff", 6, back, sizeof(back)));    // upper case only
  EXPECT_FALSE(HexDecodeUpper("0ABCFF00", 8, back, sizeof(back)));  // does not fit
}

TEST(HexCodecs, BoundedDecodingOfTypedKeys) {
  struct Case {
    const char* text;
    size_t limit;
    size_t count;
    BYTE first, last;
  } cases[] = {
      {"0a1B2c3D4e", 5, 5, 0x0A, 0x4E},
      {"0a1B2c3D4e", 3, 3, 0x0A, 0x2C},  // stops after the limit
      {"0a1", 5, 1, 0x0A, 0x0A},         // an unpaired last digit is dropped
      {"zz12", 5, 2, 0x00, 0x12},        // a non-digit reads as 0
  };
  for (const Case& c : cases) {
    BYTE out[16] = {0};
    EXPECT_EQ(HexDecodeBounded(c.limit, c.text, out), c.count) << c.text;
    EXPECT_EQ(out[0], c.first) << c.text;
    EXPECT_EQ(out[c.count - 1], c.last) << c.text;
  }
}

TEST(StoredKeyCodec, LengthsFollowTheBlocks) {
  struct Case {
    const char* secret;
    size_t chars;
  } cases[] = {{"abc", 16}, {"abcdefgh", 16}, {"abcdefghi", 32}};
  for (const Case& c : cases) {
    char out[SECRET_STORED_BUFFER];
    ASSERT_TRUE(EncodeSecretBytes((const BYTE*)c.secret, strlen(c.secret), "key", out, sizeof(out)));
    EXPECT_EQ(strlen(out), c.chars) << c.secret;
    for (const char* p = out; *p; ++p) EXPECT_TRUE(isdigit(*p) || (*p >= 'A' && *p <= 'F'));
  }
}

TEST(StoredKeyCodec, RoundTripsOnlyUnderTheSameKeyText) {
  const char* secret = "correct horse battery staple";
  char hex[2 * SECRET_MAX_PLAIN + 1];
  HexEncodeUpper((const BYTE*)secret, strlen(secret), hex, sizeof(hex));
  char stored[SECRET_STORED_BUFFER] = "untouched";
  ASSERT_TRUE(EncodeSecretValue(hex, "4D36E972-E325-11CE-BFC1-08002BE10007", stored, sizeof(stored)));

  BYTE plain[SECRET_STORED_BUFFER];
  int n = DecodeStoredSecret(stored, strlen(stored) + 1, "4D36E972-E325-11CE-BFC1-08002BE10007", plain, sizeof(plain));
  EXPECT_EQ(n, 32);
  EXPECT_STREQ((const char*)plain, secret);
  DecodeStoredSecret(stored, strlen(stored) + 1, "4D36E972-E325-11CE-BFC1-08002BE10008", plain, sizeof(plain));
  EXPECT_NE(std::string((const char*)plain), secret);
}

TEST(StoredKeyCodec, EdgesAndRefusals) {
  char stored[SECRET_STORED_BUFFER] = "untouched";
  EXPECT_TRUE(EncodeSecretValue("", "k", stored, sizeof(stored)));
  EXPECT_STREQ(stored, "untouched");  // an empty secret leaves the output alone

  // A hex-mode WEP key is encrypted as its bytes: ten digits make one block.
  ASSERT_TRUE(EncodeSecretValue("0a1b2c3d4e", "k", stored, sizeof(stored)));
  EXPECT_EQ(strlen(stored), 16u);
  BYTE plain[SECRET_STORED_BUFFER];
  EXPECT_EQ(DecodeStoredSecret(stored, sizeof(stored), "k", plain, sizeof(plain)), 8);
  EXPECT_EQ(plain[0], 0x0A);
  EXPECT_EQ(plain[4], 0x4E);

  // Either case, and an odd final digit forms a byte alone.
  ASSERT_TRUE(EncodeSecretValue("abC", "k", stored, sizeof(stored)));
  EXPECT_EQ(DecodeStoredSecret(stored, sizeof(stored), "k", plain, sizeof(plain)), 8);
  EXPECT_EQ(plain[0], 0xAB);
  EXPECT_EQ(plain[1], 0x0C);
  EXPECT_EQ(plain[2], 0x00);

  std::string longest(2 * SECRET_MAX_PLAIN, 'A');
  EXPECT_TRUE(EncodeSecretValue(longest.c_str(), "k", stored, sizeof(stored)));
  EXPECT_EQ(strlen(stored), (size_t)SECRET_MAX_STORED);
  EXPECT_EQ(DecodeStoredSecret(stored, sizeof(stored), "k", plain, sizeof(plain)), SECRET_MAX_PLAIN);
  std::string tooLong(2 * SECRET_MAX_PLAIN + 2, 'A');
  EXPECT_FALSE(EncodeSecretValue(tooLong.c_str(), "k", stored, sizeof(stored)));
  EXPECT_FALSE(EncodeSecretValue("12XY", "k", stored, sizeof(stored)));

  std::string overlong(SECRET_MAX_STORED + 16, 'A');
  EXPECT_EQ(DecodeStoredSecret(overlong.c_str(), overlong.size() + 1, "k", plain, sizeof(plain)), -1);
  EXPECT_EQ(DecodeStoredSecret("plain text", 11, "k", plain, sizeof(plain)), -1);
  EXPECT_EQ(DecodeStoredSecret("", 1, "k", plain, sizeof(plain)), 0);
  EXPECT_EQ(plain[0], 0);
  BYTE small[4];
  EXPECT_EQ(DecodeStoredSecret(stored, sizeof(stored), "k", small, sizeof(small)), -1);
}

TEST(StoredKeyCodec, KeyTextFromTheProfileKeyPath) {
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007\\Profile",
       "4D36E972-E325-11CE-BFC1-08002BE10007"},
      {"Software\\WlanLib\\Profile", "Software\\WlanLib\\Prooftw"},
      {"{ab}\\1", "a1"},  // both parts cut short where the text ends
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ((LPCTSTR)SecretKeyTextFromPath(c.path), c.key) << c.path;
}

// Fixed vectors worked out apart from this code (standard Blowfish over little-endian
// halves), under the key text of driver key instance 0007: a fault made the same way in
// both directions passes a round trip but not these.
TEST(StoredKeyCodec, FixedVectorsUnderTheAdapterKeyText) {
  const char kKeyText[] = "4D36E972-E325-11CE-BFC1-08002BE10007";
  struct Case {
    const char* plainHex;  // the secret's bytes as the store passes them
    const char* text;      // the same secret as text, for the decoder ("" for binary keys)
    const char* stored;
  } cases[] = {
      {"616263", "abc", "4590670BBE781E75"},
      {"0123456789", "", "F97D06E26B4D47BD"},  // a hex-mode WEP key: its five bytes
      {"70617373776F7264", "password", "D715F810D2FA74D9"},
      {"736563726574207061737370687261736521", "secret passphrase!",
       "CE9789DFC8B32D2B29306277AE68ECF2704689C56C3024B3"},
      {"0102030405060708090A0B0C0D", "", "92F16164768265FDF41F3D8407C90CC3"},
  };
  for (const Case& c : cases) {
    char stored[SECRET_STORED_BUFFER] = {0};
    ASSERT_TRUE(EncodeSecretValue(c.plainHex, kKeyText, stored, sizeof(stored))) << c.plainHex;
    EXPECT_STREQ(stored, c.stored) << c.plainHex;
    BYTE plain[SECRET_MAX_PLAIN + 1] = {0};
    int n = DecodeStoredSecret(c.stored, strlen(c.stored) + 1, kKeyText, plain, sizeof(plain));
    EXPECT_EQ(n, (int)strlen(c.stored) / 2) << c.stored;
    char hex[2 * SECRET_MAX_PLAIN + 1] = {0};
    HexEncodeUpper(plain, strlen(c.plainHex) / 2, hex, sizeof(hex));
    EXPECT_STREQ(hex, c.plainHex) << c.stored;
    if (*c.text) {
      EXPECT_STREQ((const char*)plain, c.text);
    }
  }
  // The key text is the adapter's: instance 0008 stores the same secret otherwise.
  char other[SECRET_STORED_BUFFER] = {0};
  ASSERT_TRUE(EncodeSecretValue("616263", "4D36E972-E325-11CE-BFC1-08002BE10008", other, sizeof(other)));
  EXPECT_STREQ(other, "745BDD3DA6F2C049");
}

TEST(StoredKeyCodec, TellsStoredTextFromPlain) {
  EXPECT_TRUE(LooksLikeStoredSecret("0123456789ABCDEF", 256));
  EXPECT_FALSE(LooksLikeStoredSecret("0123456789abcdef", 256));
  EXPECT_FALSE(LooksLikeStoredSecret("0123456789ABCDE", 256));
  EXPECT_FALSE(LooksLikeStoredSecret("", 256));
}

TEST(LegacyScrambler, RoundTripKeepsTheTextThoughTheCheckIsHalved) {
  const LEGACY_SCRAMBLER_SETTINGS& s = LegacyScramblerDefaults();
  char stored[LEGACY_STORED_SIZE];
  ASSERT_TRUE(LegacyEncode(s, "s3cret-key", strlen("s3cret-key"), stored));
  EXPECT_EQ(strlen(stored), (size_t)LEGACY_STORED_CHARS);
  for (const char* p = stored; *p; ++p) EXPECT_NE(memchr(s.alphabet, *p, 16), nullptr);

  BYTE text[LEGACY_TEXT_BYTES];
  EXPECT_FALSE(LegacyDecode(s, stored, sizeof(stored), text));  // half the check value is gone
  EXPECT_STREQ((const char*)text, "s3cret-key");
  for (size_t i = strlen("s3cret-key"); i < LEGACY_TEXT_BYTES; ++i) EXPECT_EQ(text[i], 0);

  LEGACY_SCRAMBLER_SETTINGS other = s;
  other.key[0] ^= 1;
  LegacyDecode(other, stored, sizeof(stored), text);
  EXPECT_NE(std::string((const char*)text, strnlen((const char*)text, LEGACY_TEXT_BYTES)), "s3cret-key");
}

TEST(LegacyScrambler, CallerTextsThroughTheBufferInterface) {
  const BYTE key[LEGACY_KEY_BYTES] = {'a', 'b', 'c', 'd', 'e', 'f'};
  const BYTE iv[LEGACY_IV_BYTES] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'x', 'y'};
  char buffer[LEGACY_STORED_SIZE] = "driver-pass";
  EXPECT_TRUE(LegacyScramble(buffer, sizeof(buffer), key, iv, 1));
  EXPECT_EQ(strlen(buffer), (size_t)LEGACY_STORED_CHARS);
  LegacyScramble(buffer, sizeof(buffer), key, iv, 0);
  EXPECT_STREQ(buffer, "driver-pass");
  char small[50] = "x";
  EXPECT_FALSE(LegacyScramble(small, sizeof(small), key, iv, 1));
}

// Fixed vectors worked out apart from this code: five RC4 rounds (initial vector ahead of
// the key, CRC-32 check value on the first) written in the default alphabet.
TEST(LegacyScrambler, FixedVectors) {
  const LEGACY_SCRAMBLER_SETTINGS& s = LegacyScramblerDefaults();
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"abc",
       "AQUDJDDDWQTWQSAPEFEQEAJDPFSYWEHAWEADJQWAAUJRTFSQUERTDDFHDJGUHFETGAJYPFGADEFWSQRSAKETTWTRQGEEPJJPUPETADRPDTDU"},
      {"",
       "JWQAASDDWQTWQSAPEFEQEAJDPFSYWEHAWEADJQWAAUJRTFSQUERTDDFHDJGUHFETGAJYPFGADEFWSQRSAKETTWTRQGEEPJJPUPETADRPRUKK"},
      {"legacy secret",
       "AHUHJJGFPRRAESKTTJTRYDAKQKSYWEHAWEADJQWAAUJRTFSQUERTDDFHDJGUHFETGAJYPFGADEFWSQRSAKETTWTRQGEEPJJPUPETADRPYQWS"},
  };
  for (const Case& c : cases) {
    char stored[LEGACY_STORED_SIZE];
    LegacyEncode(s, c.text, strlen(c.text), stored);
    EXPECT_STREQ(stored, c.stored) << c.text;
    BYTE text[LEGACY_TEXT_BYTES];
    LegacyDecode(s, c.stored, strlen(c.stored), text);
    EXPECT_STREQ((const char*)text, c.text);
  }
  // Binary bytes, zeroes inside, under the defaults.
  BYTE block[LEGACY_TEXT_BYTES] = {0x00, 0x11, 0x22, 0x33, 0x44};
  block[51] = 0x7E;
  char stored[LEGACY_STORED_SIZE];
  LegacyEncode(s, block, sizeof(block), stored);
  EXPECT_STREQ(
      stored,
      "JWWSDFSSYTTWQSAPEFEQEAJDPFSYWEHAWEADJQWAAUJRTFSQUERTDDFHDJGUHFETGAJYPFGADEFWSQRSAKETTWTRQGEEPJJPUPETADTSKPDY");

  // The caller's own key and initial-vector texts, as the Intersil driver format passes
  // them: a 6-byte address and a 12-byte seed.
  const BYTE key[LEGACY_KEY_BYTES] = {'a', 'b', 'c', 'd', 'e', 'f'};
  const BYTE iv[LEGACY_IV_BYTES] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'x', 'y'};
  char buffer[LEGACY_STORED_SIZE] = "driver-pass";
  LegacyScramble(buffer, sizeof(buffer), key, iv, 1);
  EXPECT_STREQ(
      buffer,
      "ADQFKRGEJEHHQSTJAEAGYEKGUJRYSSHARSGFKFUQURDJTQSKHGTHEAFHDYJHJDRSFHFRYEEAPEFPDQWWPSJDTQPJFUPKRDQRTTPKUYKSGSFR");
  const BYTE mac[LEGACY_KEY_BYTES] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  BYTE seed[LEGACY_IV_BYTES];
  for (int i = 0; i < LEGACY_IV_BYTES; ++i) seed[i] = (BYTE)i;
  char keys[LEGACY_STORED_SIZE] = {0};
  for (int i = 0; i < LEGACY_TEXT_BYTES; ++i) keys[i] = (char)(i + 1);
  LegacyScramble(keys, sizeof(keys), mac, seed, 1);
  EXPECT_STREQ(
      keys,
      "JUAUHDPTQPQTWGGTEHQDYPQJURPKDPYEGHRJSAESDFRUWTSKFWDYSPEAWYQSTUERYWJPYQEKWSSHPHQJRKGQGYDSTTRGHWKWAEJSYWFUJHRF");
}

// A hex-mode WEP key block holds binary key bytes: a zero byte is data, not an end.
TEST(LegacyScrambler, ZeroBytesAreEncodedLikeAnyOther) {
  const LEGACY_SCRAMBLER_SETTINGS& s = LegacyScramblerDefaults();
  BYTE block[LEGACY_TEXT_BYTES] = {0x00, 0x11, 0x22, 0x33, 0x44};
  block[51] = 0x7E;
  char stored[LEGACY_STORED_SIZE], empty[LEGACY_STORED_SIZE];
  LegacyEncode(s, block, sizeof(block), stored);
  LegacyEncode(s, nullptr, 0, empty);
  EXPECT_STRNE(empty, stored) << "the block must not be stored as an empty text";
  BYTE back[LEGACY_TEXT_BYTES];
  LegacyDecode(s, stored, sizeof(stored), back);
  EXPECT_EQ(0, memcmp(block, back, sizeof(block)));
}

}  // namespace
