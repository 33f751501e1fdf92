// MD5 (RFC 1321), only for turning a passphrase into 128-bit WEP keys.
#pragma once
#include <cstdint>

#include "platform/base/wintypes.h"

struct MD5_CTX {
  uint32_t state[4];  // A, B, C, D
  uint32_t count[2];  // bit count, low word first
  BYTE buffer[64];    // the block being filled
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const BYTE* input, UINT length);
void MD5Final(BYTE digest[16], MD5_CTX* context);
