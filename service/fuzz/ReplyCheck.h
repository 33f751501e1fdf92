// What every reply frame must be, whoever answered: checked by the request targets with
// __builtin_trap, so a breach is a crash the fuzzer keeps.
#pragma once
#include <cstring>

#include "service/CommandFrame.h"

namespace fuzzing {

inline void CheckReply(const BYTE* reply, size_t n) {
  if (n == 0) return;
  if (n < kCommandHeaderSize || n > kCommandMaxReply) __builtin_trap();
  if (ReadWireDword(reply + 4) != n) __builtin_trap();
  DWORD count = ReadWireDword(reply + 36);
  if (count > kCommandMaxBlocks) __builtin_trap();
  size_t at = kCommandHeaderSize;
  for (DWORD i = 0; i < count; ++i) {
    if (at + 4 > n) __builtin_trap();
    DWORD len = ReadWireDword(reply + at);
    if (len > kCommandSlotSize) __builtin_trap();
    at += 4 + len;
  }
  if (at != n) __builtin_trap();
  // A non-zero first word of block 0 (a shorter block reads as zero-padded) sends block 0
  // alone.
  if (count > 1) {
    BYTE first[4] = {};
    DWORD len0 = ReadWireDword(reply + kCommandHeaderSize);
    memcpy(first, reply + kCommandHeaderSize + 4, len0 < 4 ? len0 : 4);
    if (ReadWireDword(first) != 0) __builtin_trap();
  }
}

}  // namespace fuzzing
