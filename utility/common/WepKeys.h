// Four WEP keys from a passphrase, as upper-case hexadecimal texts: 64-bit keys from a seed
// folded out of the passphrase and a linear congruential generator, 128-bit keys from the
// MD5 digest of the passphrase repeated to 64 bytes (all four keys equal).
#pragma once
#include "platform/base/wintypes.h"

// Each key buffer holds at least kWepKeyTextSize bytes. An empty (or missing) passphrase
// gives four empty texts.
constexpr int kWepKeyTextSize = 28;
void GenerateWepKeysFromPassphrase(LPCSTR passphrase, LPSTR key1, LPSTR key2, LPSTR key3, LPSTR key4, BOOL bits128);
