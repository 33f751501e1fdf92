// Blowfish, as the stored-key codec uses it.
//
// The cipher is the standard one (16 rounds, key schedule over the digits of pi), with one
// difference in byte order that every stored secret depends on: an 8-byte block is read as
// two 32-bit words in little-endian order, bytes 0-3 forming the left half, and written
// back the same way. Values stored by the system only decode with this convention.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

extern const DWORD kBlowfishInitP[18];
extern const DWORD kBlowfishInitS[4][256];

struct BLOWFISH_CTX {
  DWORD P[18];
  DWORD S[4][256];
};

// Schedules the key: its bytes are cycled into the 18 P-array words, most significant byte
// first, so at most 72 bytes matter. An empty key leaves the P-array as pi gives it.
void BlowfishInit(BLOWFISH_CTX* ctx, const BYTE* key, size_t keyLen);

// One block as two words (the textbook interface; left is the first word).
void BlowfishEncryptWords(const BLOWFISH_CTX* ctx, DWORD* left, DWORD* right);
void BlowfishDecryptWords(const BLOWFISH_CTX* ctx, DWORD* left, DWORD* right);

// One 8-byte block in place, in the system's little-endian byte order.
void BlowfishEncryptBlock(const BLOWFISH_CTX* ctx, BYTE block[8]);
void BlowfishDecryptBlock(const BLOWFISH_CTX* ctx, BYTE block[8]);

// Padded length of count bytes: rounded up to a multiple of 8 (0 stays 0).
inline size_t BlowfishPaddedLength(size_t count) { return (count + 7) & ~(size_t)7; }

// ECB with zero padding: encrypts count bytes into out, which must hold
// BlowfishPaddedLength(count) bytes (the missing tail is taken as zero). in and out may
// be the same buffer. Returns the padded count.
size_t BlowfishEcbEncrypt(const BLOWFISH_CTX* ctx, const BYTE* in, size_t count, BYTE* out);

// Decrypts the whole blocks of count bytes in place; a partial tail block is left as it is.
void BlowfishEcbDecrypt(const BLOWFISH_CTX* ctx, BYTE* data, size_t count);
