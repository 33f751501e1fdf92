// The WPA key an adapter was given, kept as a digest: the model's row is written on every
// association attempt, and the machine's database, its log and every process's row cache
// would otherwise each hold the key.
#include <openssl/evp.h>

#include <cctype>
#include <cstring>

#include "platform/base/securezero.h"
#include "platform/drivers/model.h"

namespace sim {
namespace {

// A label first, so the digest is of this use alone.
const char kLabel[] = "wd-model-psk:";
constexpr size_t kHexKeyLength = 64;
constexpr size_t kLongestKey = 64;

bool HexKey(const char* key, size_t length) {
  if (length != kHexKeyLength) return false;
  for (size_t i = 0; i < length; ++i)
    if (!isxdigit((unsigned char)key[i])) return false;
  return true;
}

// The digest as hex text; "" for an empty key or one longer than any WPA key.
std::string Digest(const char* key, size_t length) {
  if (length == 0 || length > kLongestKey) return std::string();
  // 64 hex digits are the key's bytes: the digits' case does not matter.
  BYTE folded[sizeof(kLabel) - 1 + kLongestKey];
  memcpy(folded, kLabel, sizeof(kLabel) - 1);
  bool hex = HexKey(key, length);
  for (size_t i = 0; i < length; ++i)
    folded[sizeof(kLabel) - 1 + i] = hex ? (BYTE)tolower((unsigned char)key[i]) : (BYTE)key[i];
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLength = 0;
  bool done = EVP_Digest(folded, sizeof(kLabel) - 1 + length, md, &mdLength, EVP_sha256(), nullptr) == 1;
  SecureZeroMemory(folded, sizeof(folded));
  if (!done) return std::string();
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < mdLength; ++i) {
    out += digits[md[i] >> 4];
    out += digits[md[i] & 15];
  }
  return out;
}

}  // namespace

void ModelSetPassphrase(AdapterModel& m, const char* key, size_t length) {
  m.pskDigest = key ? Digest(key, strnlen(key, length)) : std::string();
}

bool ModelPassphraseIs(const AdapterModel& m, const std::string& key) {
  return !m.pskDigest.empty() && m.pskDigest == Digest(key.data(), key.size());
}

}  // namespace sim
