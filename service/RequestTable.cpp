// Finding a code's row, a handler's view of the slots, and frame descriptions for
// diagnostics.
#include "service/RequestTable.h"

#include <cstdio>
#include <cstring>

// Rows are indexed by position, so codes 167 and above, past the table's 167 rows, give nullptr.
const _REQUEST_ROW* FindRequestRow(const CRequestTable& table, DWORD code) {
  return code < table.size() ? &table[code] : nullptr;
}

// ---- a handler's view of the slots --------------------------------------------------------
std::string CRequestCall::Text(int block) const {
  // The declared length is capped at the slot, and strnlen stops at the first NUL: a block
  // "ab\0cd" of length 5 gives "ab".
  DWORD length = m_slots[block].dwLength;
  if (length > kCommandSlotSize) length = kCommandSlotSize;
  const char* p = reinterpret_cast<const char*>(m_slots[block].data);
  return std::string(p, strnlen(p, length));
}

BYTE* CRequestCall::Out(int block, DWORD length) {
  // An out-of-range block is clamped into 0..3, so Out(7, ...) writes slot 3.
  if (block < 0) block = 0;
  if (block >= (int)kCommandMaxBlocks) block = kCommandMaxBlocks - 1;
  m_slots[block].dwLength = length > kCommandSlotSize ? kCommandSlotSize : length;
  // Only grows, so a later shorter Out to the same slot still leaves the longer extent to be
  // cleared.
  if (m_slots[block].dwLength > m_outExtent[block]) m_outExtent[block] = m_slots[block].dwLength;
  // The count is the highest block written plus one: writing only block 2 gives a count of 3.
  if ((DWORD)block + 1 > m_outCount) m_outCount = (DWORD)block + 1;
  return m_slots[block].data;
}

void CRequestCall::OutDword(int block, DWORD value) { WriteWireDword(Out(block, 4), value); }

void CRequestCall::OutText(int block, const char* text) {
  // At most 16383 characters, so the text and its NUL fit one 16384-byte slot.
  size_t n = strnlen(text, kCommandSlotSize - 1);
  BYTE* p = Out(block, (DWORD)n + 1);
  memcpy(p, text, n);
  p[n] = 0;
}

// ---- diagnostics --------------------------------------------------------------------------
std::string DescribeCommandFrame(const CRequestTable& table, const BYTE* frame, size_t length) {
  if (length < kCommandHeaderSize) return "short frame of " + std::to_string(length) + " bytes";
  _COMMAND_HEADER h;
  memcpy(&h, frame, sizeof(h));
  const _REQUEST_ROW* row = FindRequestRow(table, h.dwCode);
  // A code without a row is not treated as secret, so its bytes are printed.
  bool secret = row && row->bSecretBlocks;
  char line[160];
  snprintf(line, sizeof(line), "kind %u code %u (%s) total %u blocks %u:", h.dwKind, h.dwCode,
           row ? row->pszFunction : "unknown", h.dwTotalLength, h.dwBlockCount);
  std::string out = line;
  size_t at = kCommandHeaderSize;
  // Stops at the header's count, at four blocks, or when a length word would run past the buffer.
  for (DWORD i = 0; i < h.dwBlockCount && i < kCommandMaxBlocks && at + 4 <= length; ++i) {
    DWORD n = ReadWireDword(frame + at);
    out += " [" + std::to_string(n);
    if (!secret) {
      out += ":";
      for (DWORD k = 0; k < n && k < 8 && at + 4 + k < length; ++k) {
        snprintf(line, sizeof(line), " %02X", frame[at + 4 + k]);
        out += line;
      }
      if (n > 8) out += " ...";
    }
    out += "]";
    // A block length past the buffer makes at + 4 exceed length, which ends the loop.
    at += 4 + (size_t)n;
  }
  return out;
}
