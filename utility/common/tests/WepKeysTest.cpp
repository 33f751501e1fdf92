// MD5 against RFC 1321's test suite, and the two key rules pinned with values worked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utility/common/Md5.h"
#include "utility/common/WepKeys.h"

namespace {

std::string Md5Hex(const std::string& text) {
  MD5_CTX c;
  MD5Init(&c);
  // In uneven pieces, so the block buffering is exercised too.
  size_t at = 0, piece = 1;
  while (at < text.size()) {
    size_t n = std::min(piece, text.size() - at);
    MD5Update(&c, reinterpret_cast<const BYTE*>(text.data() + at), (UINT)n);
    at += n;
    piece = piece * 3 + 1;
  }
  BYTE d[16];
  MD5Final(d, &c);
  char out[33];
  for (int i = 0; i < 16; ++i) snprintf(out + 2 * i, 3, "%02x", d[i]);
  return out;
}

TEST(Md5Test, Rfc1321Suite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.digest) << '"' << c.text << '"';
}

struct Keys {
  char k[4][kWepKeyTextSize];
  explicit Keys(const char* pass, BOOL bits128) {
    memset(k, 'x', sizeof(k));
    GenerateWepKeysFromPassphrase(pass, k[0], k[1], k[2], k[3], bits128);
  }
};

TEST(WepKeysTest, TheTwoRulesPinnedByHand) {
  Keys a("A", FALSE);  // seed 0x41 before the generator runs
  EXPECT_STREQ(a.k[0], "FA3DC95886");
  EXPECT_STREQ(a.k[1], "1AF2DC378C");
  EXPECT_STREQ(a.k[2], "4FF4A950F4");
  EXPECT_STREQ(a.k[3], "7132F48967");

  Keys h("hello", TRUE);
  for (auto& key : h.k) EXPECT_STREQ(key, "87BF8014F2949172F79965CB95");
}

// Past four bytes the passphrase folds onto the seed by XOR: byte i lands on seed byte i mod 4
// over what the bytes before it left there. "ABCDE" and "\x04BCD" fold to the same seed
// ('A' ^ 'E' is 0x04), and longer passphrases give the keys worked out by hand from the fold.
TEST(WepKeysTest, LongerPassphrasesFoldEveryByteOntoTheSeed) {
  Keys folded("ABCDE", FALSE), same(
                                   "\x04"
                                   "BCD",
                                   FALSE);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(folded.k[i], same.k[i]) << i;
  EXPECT_STREQ(folded.k[0], "F146576A11");
  struct {
    const char* passphrase;
    const char* keys[4];
  } cases[] = {
      {"Wireless-1", {"9EAB84EA17", "E81F6AE8C2", "E5579D69DA", "FA6E070E71"}},
      {"orchard-apple-pie", {"2FA2F69DB3", "805CB4D523", "98CB691DC9", "1A158B67C9"}},
  };
  for (const auto& c : cases) {
    Keys k(c.passphrase, FALSE);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(k.k[i], c.keys[i]) << c.passphrase << " key " << i + 1;
  }
}

TEST(WepKeysTest, EmptyPassphraseLongPassphraseAndCase) {
  for (BOOL bits128 : {FALSE, TRUE}) {
    Keys e("", bits128);
    for (auto& key : e.k) EXPECT_STREQ(key, "");
  }
  // Only the first 64 bytes count for the 128-bit rule.
  std::string p64(64, 'q'), p90 = p64 + std::string(26, 'z');
  p64[3] = p90[3] = 'Z';
  Keys a(p64.c_str(), TRUE), b(p90.c_str(), TRUE);
  EXPECT_STREQ(a.k[0], b.k[0]);
  EXPECT_EQ(strlen(a.k[0]), 26u);
  // The 64-bit keys differ from one another; every digit is upper case.
  Keys w("Wireless-1", FALSE);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(strlen(w.k[i]), 10u);
    for (int j = i + 1; j < 4; ++j) EXPECT_STRNE(w.k[i], w.k[j]);
    EXPECT_EQ(std::string(w.k[i]).find_first_of("abcdef"), std::string::npos);
  }
}

}  // namespace
