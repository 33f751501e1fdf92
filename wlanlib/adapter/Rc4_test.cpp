// The RC4 engine: known answers, the check value, and the key-schedule cache's eviction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "wlanlib/adapter/Rc4.h"

namespace {

// Each test builds its own area, so no schedule carries over between tests; entries is the count
// Rc4CacheInit reports fitting in the area, nine at the default size.
struct Cache {
  alignas(8) BYTE area[RC4_CACHE_DEFAULT_AREA];
  DWORD entries;
  Cache() { entries = Rc4CacheInit(area, sizeof(area)); }
};

TEST(Rc4, KnownAnswerWithTheVectorAheadOfTheKey) {
  Cache c;
  const BYTE iv[3] = {'W', 'i', 'k'};
  BYTE out[5];
  DWORD check = 0;
  // The expected bytes fix how Rc4Encrypt joins the three vector bytes and the key byte into one
  // schedule key; reordering them makes this test fail.
  ASSERT_TRUE(Rc4Encrypt(c.area, 1, (const BYTE*)"i", iv, 5, (const BYTE*)"pedia", out, &check, FALSE));
  const BYTE expect[5] = {0x10, 0x21, 0xBF, 0x04, 0x20};
  EXPECT_EQ(0, memcmp(out, expect, 5));
}

TEST(Rc4, Crc32CheckValues) {
  Cache c;
  // The running value starts at all ones and the result is inverted, which gives the standard
  // CRC-32 check value of the nine digits.
  EXPECT_EQ(~Crc32Update(c.area, 0xFFFFFFFF, (const BYTE*)"123456789", 9), 0xCBF43926u);
  // The check of the empty input is the complement of the incoming value.
  const BYTE iv[3] = {1, 2, 3};
  BYTE out[4];
  DWORD check = 0;
  // A checked encrypt appends four check bytes after the body, so an empty body writes only those
  // four bytes into out.
  Rc4Encrypt(c.area, 2, (const BYTE*)"kk", iv, 0, nullptr, out, &check, TRUE);
  EXPECT_EQ(check, 0xFFFFFFFFu);
}

TEST(Rc4, CheckedRoundTripAndTamperDetection) {
  Cache c;
  const BYTE key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const BYTE iv[3] = {9, 9, 9};
  const char* plain = "a text of some length, 40 bytes or so..";
  DWORD len = (DWORD)strlen(plain);
  std::vector<BYTE> cipher(len + 4), back(len);
  DWORD check = 0;
  Rc4Encrypt(c.area, 8, key, iv, len, (const BYTE*)plain, cipher.data(), &check, TRUE);

  DWORD dcheck = 0;
  // The length given includes the four check bytes, and back receives only the len body bytes.
  EXPECT_TRUE(Rc4Decrypt(c.area, 8, key, iv, len + 4, cipher.data(), back.data(), &dcheck, TRUE));
  EXPECT_EQ(0, memcmp(back.data(), plain, len));
  EXPECT_EQ(dcheck, check);

  // Byte 7 is in the body. RC4 flips the same plaintext bit, so the recomputed check no longer
  // matches and decryption fails.
  cipher[7] ^= 0x01;
  dcheck = 0;
  EXPECT_FALSE(Rc4Decrypt(c.area, 8, key, iv, len + 4, cipher.data(), back.data(), &dcheck, TRUE));
}

TEST(Rc4, CacheKeepsNineStatesAndEvictsTheLeastRecentlyUsed) {
  Cache c;
  ASSERT_EQ(c.entries, 9u);
  EXPECT_EQ(Rc4CacheInit(c.area, RC4_CACHE_MIN_AREA), 1u);
  EXPECT_EQ(Rc4CacheInit(c.area, RC4_CACHE_MIN_AREA - 1), 0u);
  // The two calls above reinitialised this same area at smaller sizes, so the full nine-entry
  // cache is set up again here.
  c.entries = Rc4CacheInit(c.area, sizeof(c.area));

  BYTE keys[10][8];
  const BYTE iv[3] = {0, 0, 0};
  BYTE out[4];
  for (int k = 0; k < 10; ++k) {
    memset(keys[k], 0, 8);
    keys[k][0] = (BYTE)k;
  }
  // The keys differ only in their first byte, so these nine fill every entry.
  for (int k = 0; k < 9; ++k) Rc4Encrypt(c.area, 8, keys[k], iv, 4, (const BYTE*)"abcd", out, nullptr, FALSE);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(Rc4CacheHolds(c.area, 8, keys[k], iv)) << k;

  // Touch pair 0 again: pair 1 becomes the least recently used and goes for the tenth.
  Rc4Encrypt(c.area, 8, keys[0], iv, 4, (const BYTE*)"abcd", out, nullptr, FALSE);
  Rc4Encrypt(c.area, 8, keys[9], iv, 4, (const BYTE*)"abcd", out, nullptr, FALSE);
  EXPECT_TRUE(Rc4CacheHolds(c.area, 8, keys[0], iv));
  EXPECT_FALSE(Rc4CacheHolds(c.area, 8, keys[1], iv));
  EXPECT_TRUE(Rc4CacheHolds(c.area, 8, keys[9], iv));

  // A cached state gives the same stream as a fresh schedule.
  BYTE cached[4], fresh[4];
  Rc4Encrypt(c.area, 8, keys[9], iv, 4, (const BYTE*)"abcd", cached, nullptr, FALSE);
  Cache other;
  Rc4Encrypt(other.area, 8, keys[9], iv, 4, (const BYTE*)"abcd", fresh, nullptr, FALSE);
  EXPECT_EQ(0, memcmp(cached, fresh, 4));
}

TEST(Rc4, RefusesWhatItCannotHold) {
  Cache c;
  BYTE key[RC4_MAX_KEY + 1] = {0};
  const BYTE iv[3] = {0, 0, 0};
  BYTE out[8];
  EXPECT_FALSE(Rc4Encrypt(c.area, RC4_MAX_KEY + 1, key, iv, 4, (const BYTE*)"abcd", out, nullptr, FALSE));
  EXPECT_FALSE(Rc4Encrypt(nullptr, 1, key, iv, 4, (const BYTE*)"abcd", out, nullptr, FALSE));
  // Three bytes cannot hold the four-byte check.
  EXPECT_FALSE(Rc4Decrypt(c.area, 1, key, iv, 3, out, out, nullptr, TRUE));  // shorter than a check
}

}  // namespace
