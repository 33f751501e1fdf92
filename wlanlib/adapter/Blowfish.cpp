// Blowfish rounds, key schedule and the ECB framing of the stored-key codec.
//
// Only the block's byte order differs from the textbook cipher (see Blowfish.h); the
// rounds and the schedule are standard, so the usual known-answer vectors hold for the
// word interface.
#include "wlanlib/adapter/Blowfish.h"

#include <cstring>

namespace {

// Splits x into four bytes, a the most significant, and mixes the four S-box lookups with wrapping
// 32-bit adds and one xor.
inline DWORD F(const BLOWFISH_CTX* ctx, DWORD x) {
  DWORD a = (x >> 24) & 0xFF, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
  return ((ctx->S[0][a] + ctx->S[1][b]) ^ ctx->S[2][c]) + ctx->S[3][d];
}

// Byte 0 is least significant, so bytes 01 02 03 04 load as 0x04030201; StoreLe writes them back
// in the same order.
inline DWORD LoadLe(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

inline void StoreLe(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

}  // namespace

// Sixteen Feistel rounds, each xoring P[i] into l. The extra swap after the loop undoes the last
// round's swap before P[16] and P[17] whiten the halves.
void BlowfishEncryptWords(const BLOWFISH_CTX* ctx, DWORD* left, DWORD* right) {
  DWORD l = *left, r = *right;
  for (int i = 0; i < 16; ++i) {
    l ^= ctx->P[i];
    r ^= F(ctx, l);
    DWORD t = l;
    l = r;
    r = t;
  }
  DWORD t = l;
  l = r;
  r = t;
  r ^= ctx->P[16];
  l ^= ctx->P[17];
  *left = l;
  *right = r;
}

// Runs the encryption rounds backwards, with P[17] down to P[2] in the loop and then P[1] and
// P[0], so it inverts BlowfishEncryptWords exactly.
void BlowfishDecryptWords(const BLOWFISH_CTX* ctx, DWORD* left, DWORD* right) {
  DWORD l = *left, r = *right;
  for (int i = 17; i > 1; --i) {
    l ^= ctx->P[i];
    r ^= F(ctx, l);
    DWORD t = l;
    l = r;
    r = t;
  }
  DWORD t = l;
  l = r;
  r = t;
  r ^= ctx->P[1];
  l ^= ctx->P[0];
  *left = l;
  *right = r;
}

void BlowfishInit(BLOWFISH_CTX* ctx, const BYTE* key, size_t keyLen) {
  memcpy(ctx->P, kBlowfishInitP, sizeof(ctx->P));
  memcpy(ctx->S, kBlowfishInitS, sizeof(ctx->S));
  if (key && keyLen > 0) {
    size_t j = 0;
    // Key bytes wrap modulo keyLen. For a 3-byte key k0 k1 k2, P[0] is xored with k0 k1 k2 k0 and
    // P[1] starts at k1.
    for (int i = 0; i < 18; ++i) {
      DWORD data = 0;
      for (int k = 0; k < 4; ++k) {
        data = (data << 8) | key[j];
        j = (j + 1) % keyLen;
      }
      ctx->P[i] ^= data;
    }
  }
  // Chained from l = r = 0: each output replaces the next P pair and then S entries, and later
  // encryptions already use the replaced values; this takes 9 + 512 encryptions.
  DWORD l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    BlowfishEncryptWords(ctx, &l, &r);
    ctx->P[i] = l;
    ctx->P[i + 1] = r;
  }
  for (int s = 0; s < 4; ++s) {
    for (int i = 0; i < 256; i += 2) {
      BlowfishEncryptWords(ctx, &l, &r);
      ctx->S[s][i] = l;
      ctx->S[s][i + 1] = r;
    }
  }
}

void BlowfishEncryptBlock(const BLOWFISH_CTX* ctx, BYTE block[8]) {
  DWORD l = LoadLe(block), r = LoadLe(block + 4);
  BlowfishEncryptWords(ctx, &l, &r);
  StoreLe(block, l);
  StoreLe(block + 4, r);
}

void BlowfishDecryptBlock(const BLOWFISH_CTX* ctx, BYTE block[8]) {
  DWORD l = LoadLe(block), r = LoadLe(block + 4);
  BlowfishDecryptWords(ctx, &l, &r);
  StoreLe(block, l);
  StoreLe(block + 4, r);
}

// For count 13 the padded length is 16: the first block takes 8 bytes, the second takes 5 plus 3
// zero bytes. A count of 0 writes nothing and returns 0.
size_t BlowfishEcbEncrypt(const BLOWFISH_CTX* ctx, const BYTE* in, size_t count, BYTE* out) {
  size_t padded = BlowfishPaddedLength(count);
  for (size_t at = 0; at < padded; at += 8) {
    BYTE block[8] = {0};
    size_t take = count - at < 8 ? count - at : 8;
    memcpy(block, in + at, take);
    BlowfishEncryptBlock(ctx, block);
    memcpy(out + at, block, 8);
  }
  return padded;
}

// For count 13, only bytes 0-7 are decrypted and the 5-byte tail stays as it is.
void BlowfishEcbDecrypt(const BLOWFISH_CTX* ctx, BYTE* data, size_t count) {
  for (size_t at = 0; at + 8 <= count; at += 8) BlowfishDecryptBlock(ctx, data + at);
}
