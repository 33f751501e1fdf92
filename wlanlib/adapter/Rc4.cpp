// The RC4 engine and its key-schedule cache.
//
// The cache area keeps the layout the library has always used: a 16-byte header, the
// CRC-32 table, then the entries and the buckets. Links are 32-bit offsets from the area's
// start instead of pointers, so the same 4000 bytes hold nine entries on a 64-bit build;
// offset 0 (the header) never names an entry and stands for "none".
//
//   header   0  u32 most recently used entry   4  u32 least recently used entry
//            8  u32 bucket array              12  u16 bucket count   14  u16 entry count
//   16      u32[256] CRC-32 table
//   1040    entries, 296 bytes: bucket next, bucket prev, lru next, lru prev, 280-byte state
//   then    buckets, 8 bytes: next, prev (a circular list head; empty when it names itself)
//
// Every access goes through memcpy: the area is the caller's bytes with no alignment promise.
#include "wlanlib/adapter/Rc4.h"

#include <cstring>
#include <mutex>

namespace {

const size_t kHeader = 16;
const size_t kCrcTable = 16;
const size_t kEntries = 1040;
const size_t kEntrySize = 296;
const size_t kBucketSize = 8;
const size_t kStateSize = 280;

// Entry field offsets.
const size_t kBucketNext = 0, kBucketPrev = 4, kLruNext = 8, kLruPrev = 12, kState = 16;
// State field offsets.
const size_t kStI = 0, kStJ = 1, kStKeyLen = 4, kStIv = 5, kStKey = 8, kStPerm = 24;

struct Area {
  BYTE* base;
  DWORD Get(size_t off) const {
    DWORD v;
    memcpy(&v, base + off, 4);
    return v;
  }
  void Set(size_t off, DWORD v) { memcpy(base + off, &v, 4); }
  WORD Get16(size_t off) const {
    WORD v;
    memcpy(&v, base + off, 2);
    return v;
  }
  void Set16(size_t off, WORD v) { memcpy(base + off, &v, 2); }
  DWORD Crc(size_t i) const { return Get(kCrcTable + 4 * i); }
  WORD BucketCount() const { return Get16(12); }
  WORD EntryCount() const { return Get16(14); }
  size_t Bucket(size_t i) const { return Get(8) + kBucketSize * i; }
};

WORD BucketOf(DWORD keyLen, const BYTE* key, const BYTE iv[3], WORD buckets) {
  WORD h = 0;
  bool low = true;
  for (DWORD k = keyLen; k-- > 0;) {
    h ^= low ? (WORD)key[k] : (WORD)(key[k] << 8);
    low = !low;
  }
  h = (WORD)(h + iv[0] + iv[1] + iv[2]);
  return (WORD)(h % buckets);
}

bool Matches(const Area& a, size_t entry, DWORD keyLen, const BYTE* key, const BYTE iv[3]) {
  const BYTE* st = a.base + entry + kState;
  return st[kStKeyLen] == keyLen && memcmp(st + kStIv, iv, 3) == 0 && memcmp(st + kStKey, key, keyLen) == 0;
}

size_t FindInBucket(const Area& a, size_t bucket, DWORD keyLen, const BYTE* key, const BYTE iv[3]) {
  for (size_t e = a.Get(bucket); e != bucket && e != 0; e = a.Get(e + kBucketNext))
    if (Matches(a, e, keyLen, key, iv)) return e;
  return 0;
}

void LruUnlink(Area& a, size_t e) {
  size_t next = a.Get(e + kLruNext), prev = a.Get(e + kLruPrev);
  a.Set(prev + kLruNext, (DWORD)next);
  a.Set(next + kLruPrev, (DWORD)prev);
}

// Makes e the most recently used entry; the list is circular, so the least recently used
// one is always the head's predecessor.
void LruMakeHead(Area& a, size_t e) {
  size_t head = a.Get(0);
  if (head == e) return;
  LruUnlink(a, e);
  size_t tail = a.Get(head + kLruPrev);
  a.Set(e + kLruNext, (DWORD)head);
  a.Set(e + kLruPrev, (DWORD)tail);
  a.Set(tail + kLruNext, (DWORD)e);
  a.Set(head + kLruPrev, (DWORD)e);
  a.Set(0, (DWORD)e);
  a.Set(4, (DWORD)tail);
}

void BucketUnlink(Area& a, size_t e) {
  size_t next = a.Get(e + kBucketNext), prev = a.Get(e + kBucketPrev);
  if (next == 0 || prev == 0) return;
  a.Set(prev + 0, (DWORD)next);  // bucket heads and entries both keep "next" at offset 0
  a.Set(next + 4, (DWORD)prev);
  a.Set(e + kBucketNext, 0);
  a.Set(e + kBucketPrev, 0);
}

void BucketPushFront(Area& a, size_t bucket, size_t e) {
  size_t first = a.Get(bucket);
  a.Set(e + kBucketNext, (DWORD)first);
  a.Set(e + kBucketPrev, (DWORD)bucket);
  a.Set(first + 4, (DWORD)e);
  a.Set(bucket, (DWORD)e);
}

void KeySchedule(BYTE* st, DWORD keyLen, const BYTE* key, const BYTE iv[3]) {
  BYTE k[3 + RC4_MAX_KEY];
  memcpy(k, iv, 3);
  memcpy(k + 3, key, keyLen);
  size_t len = keyLen + 3;
  BYTE* s = st + kStPerm;
  for (int i = 0; i < 256; ++i) s[i] = (BYTE)i;
  BYTE j = 0;
  for (int i = 0; i < 256; ++i) {
    j = (BYTE)(j + s[i] + k[i % len]);
    BYTE t = s[i];
    s[i] = s[j];
    s[j] = t;
  }
  st[kStI] = 0;
  st[kStJ] = 0;
  st[2] = st[3] = 0;
  st[kStKeyLen] = (BYTE)keyLen;
  memcpy(st + kStIv, iv, 3);
  memset(st + kStKey, 0, RC4_MAX_KEY);
  memcpy(st + kStKey, key, keyLen);
}

// Copies the pair's scheduled state into work, scheduling it into the least recently used
// entry on a miss.
void FetchState(void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3], BYTE work[kStateSize]) {
  Area a{(BYTE*)cache};
  size_t bucket = a.Bucket(BucketOf(keyLen, key, iv, a.BucketCount()));
  size_t e = FindInBucket(a, bucket, keyLen, key, iv);
  if (e == 0) {
    e = a.Get(a.Get(0) + kLruPrev);
    BucketUnlink(a, e);
    KeySchedule(a.base + e + kState, keyLen, key, iv);
    BucketPushFront(a, bucket, e);
  }
  LruMakeHead(a, e);
  memcpy(work, a.base + e + kState, kStateSize);
}

inline BYTE NextByte(BYTE* st) {
  BYTE* s = st + kStPerm;
  BYTE i = (BYTE)(st[kStI] + 1);
  BYTE j = (BYTE)(st[kStJ] + s[i]);
  BYTE t = s[i];
  s[i] = s[j];
  s[j] = t;
  st[kStI] = i;
  st[kStJ] = j;
  return s[(BYTE)(s[i] + s[j])];
}

bool Usable(const void* cache, DWORD keyLen) { return cache && keyLen <= RC4_MAX_KEY; }

}  // namespace

DWORD Rc4CacheInit(void* area, size_t size) {
  if (!area || size < RC4_CACHE_MIN_AREA) return 0;
  size_t n = (size - RC4_CACHE_MIN_AREA) / 328 + 1;
  if (n > 0x3FFF) n = 0x3FFF;  // bucket count must fit its u16
  Area a{(BYTE*)area};
  memset(a.base, 0, kEntries + n * (kEntrySize + 4 * kBucketSize));
  for (DWORD i = 0; i < 256; ++i) {
    DWORD c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    a.Set(kCrcTable + 4 * i, c);
  }
  size_t buckets = kEntries + n * kEntrySize;
  a.Set(8, (DWORD)buckets);
  a.Set16(12, (WORD)(4 * n));
  a.Set16(14, (WORD)n);
  for (size_t i = 0; i < n; ++i) {
    size_t e = kEntries + i * kEntrySize;
    a.Set(e + kLruNext, (DWORD)(kEntries + ((i + 1) % n) * kEntrySize));
    a.Set(e + kLruPrev, (DWORD)(kEntries + ((i + n - 1) % n) * kEntrySize));
  }
  for (size_t b = 0; b < 4 * n; ++b) {
    size_t at = buckets + b * kBucketSize;
    a.Set(at, (DWORD)at);
    a.Set(at + 4, (DWORD)at);
  }
  a.Set(0, (DWORD)kEntries);
  a.Set(4, (DWORD)(kEntries + (n - 1) * kEntrySize));
  (void)kHeader;
  return (DWORD)n;
}

namespace {
void* g_rc4Cache = nullptr;
std::once_flag g_builtinOnce;
alignas(8) BYTE g_builtinArea[RC4_CACHE_DEFAULT_AREA];
}  // namespace

void Rc4SetProcessCache(void* cache) { g_rc4Cache = cache; }

void* Rc4ProcessCache() {
  if (g_rc4Cache) return g_rc4Cache;
  std::call_once(g_builtinOnce, [] { Rc4CacheInit(g_builtinArea, sizeof(g_builtinArea)); });
  return g_builtinArea;
}

DWORD Crc32Update(const void* cache, DWORD crc, const BYTE* data, size_t len) {
  Area a{(BYTE*)cache};
  for (size_t k = 0; k < len; ++k) crc = (crc >> 8) ^ a.Crc((crc ^ data[k]) & 0xFF);
  return crc;
}

BOOL Rc4Encrypt(void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3], DWORD len, const BYTE* in, BYTE* out,
                DWORD* check, BOOL append) {
  if (!Usable(cache, keyLen)) return FALSE;
  BYTE st[kStateSize];
  FetchState(cache, keyLen, key, iv, st);
  DWORD crc = Crc32Update(cache, check ? *check : 0, in, len);
  for (DWORD k = 0; k < len; ++k) out[k] = (BYTE)(in[k] ^ NextByte(st));
  if (append) {
    crc = ~crc;
    for (int b = 0; b < 4; ++b) out[len + b] = (BYTE)((crc >> (8 * b)) ^ NextByte(st));
  }
  if (check) *check = crc;
  return TRUE;
}

BOOL Rc4Decrypt(void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3], DWORD len, const BYTE* in, BYTE* out,
                DWORD* check, BOOL checkFlag) {
  if (!Usable(cache, keyLen)) return FALSE;
  if (checkFlag && len < 4) return FALSE;
  BYTE st[kStateSize];
  FetchState(cache, keyLen, key, iv, st);
  DWORD dataLen = checkFlag ? len - 4 : len;
  for (DWORD k = 0; k < dataLen; ++k) out[k] = (BYTE)(in[k] ^ NextByte(st));
  DWORD crc = Crc32Update(cache, check ? *check : 0, out, dataLen);
  BOOL ok = TRUE;
  if (checkFlag) {
    crc = ~crc;
    DWORD stored = 0;
    for (int b = 0; b < 4; ++b) stored |= (DWORD)(BYTE)(in[dataLen + b] ^ NextByte(st)) << (8 * b);
    ok = stored == crc;
  }
  if (check) *check = crc;
  return ok;
}

bool Rc4CacheHolds(const void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3]) {
  if (!Usable(cache, keyLen)) return false;
  Area a{(BYTE*)cache};
  size_t bucket = a.Bucket(BucketOf(keyLen, key, iv, a.BucketCount()));
  return FindInBucket(a, bucket, keyLen, key, iv) != 0;
}
