// libFuzzer target for the Networks page's scan-buffer parser.
//
// The input is the buffer the radio filled, copied into a heap block of exactly its size so
// that AddressSanitizer sees any read past it. Invariants are checked with __builtin_trap:
// one row per BSSID, at most one row per entry walked, signals within 0..100, SSIDs of at
// most 32 bytes, and a hidden mask of the four known bits.
#include <cstdint>
#include <cstring>
#include <memory>

#include "utility/pages/ScanBufferParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
  if (size) memcpy(exact.get(), data, size);
  _SURVEY_RESULT r = ParseScanBuffer(exact.get(), size);

  if ((DWORD)r.rows.GetSize() > r.dwEntriesWalked) __builtin_trap();
  if ((size_t)r.dwEntriesWalked * 89 > size) __builtin_trap();  // no entry is shorter than 89 bytes
  if (r.dwHiddenMask & ~0xFu) __builtin_trap();
  for (INT_PTR i = 0; i < r.rows.GetSize(); ++i) {
    const _SURVEY_ROW& row = r.rows[i];
    if (row.nSignal < 0 || row.nSignal > 100) __builtin_trap();
    if (row.ssid.GetLength() > 32) __builtin_trap();
    if (SecurityKindText(row.dwSecurityKind)[0] == 0) __builtin_trap();
    for (INT_PTR j = 0; j < i; ++j)
      if (memcmp(r.rows[j].bssid, row.bssid, 6) == 0) __builtin_trap();
  }
  return 0;
}
