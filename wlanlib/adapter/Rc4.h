// A small WEP-style cipher engine: RC4 keyed with a 3-byte initial vector followed by a
// key, a CRC-32 check value appended on encryption and verified on decryption, and a cache
// of key schedules.
//
// Its one user is the legacy password scrambler, which runs five fixed (key, initial
// vector) pairs per key text; the cache keeps the states right after their key schedule so
// that a pair used before costs a 280-byte copy instead of a schedule. The cache lives in a
// caller-supplied area (the library object gives 4000 bytes: 9 states) and is not locked:
// the library's callers serialise their calls.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

#define RC4_MAX_KEY 16
#define RC4_CACHE_MIN_AREA 1368  // one entry
#define RC4_CACHE_DEFAULT_AREA 4000

// Lays the cache out over the area: CRC-32 table, entries on the recently-used list,
// empty buckets. Returns the entry count ((size - 1368) / 328 + 1), 0 when the area is too
// small for one entry.
DWORD Rc4CacheInit(void* area, size_t size);

// The process's cache: the one the library object initialised (Rc4SetProcessCache), else
// a built-in area of the default size, initialised on first use.
void Rc4SetProcessCache(void* cache);
void* Rc4ProcessCache();

// Encrypts len bytes of in into out. *check is updated with the CRC-32 of the plain input
// (from its incoming value, no inversion); with append, it is complemented and its four
// bytes, least significant first, follow the data encrypted: out must then hold len + 4.
// FALSE only for a missing cache or a key longer than RC4_MAX_KEY.
BOOL Rc4Encrypt(void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3], DWORD len, const BYTE* in, BYTE* out,
                DWORD* check, BOOL append);

// Decrypts len bytes; with checkFlag the last four are the encrypted check value, so only
// len - 4 bytes are data and written to out. Returns TRUE when no check was asked for or the
// check matches.
BOOL Rc4Decrypt(void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3], DWORD len, const BYTE* in, BYTE* out,
                DWORD* check, BOOL checkFlag);

// Reflected CRC-32 (IEEE 802.3 table) from crc over the bytes, without inversion: the
// standard CRC-32 of data is ~Crc32Update(cache, 0xFFFFFFFF, data, len).
DWORD Crc32Update(const void* cache, DWORD crc, const BYTE* data, size_t len);

// Introspection for tests: whether the pair's state is cached, without touching the order.
bool Rc4CacheHolds(const void* cache, DWORD keyLen, const BYTE* key, const BYTE iv[3]);
