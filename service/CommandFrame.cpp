// Frame checks and the stream reader of the command protocol.
//
// Length arithmetic is 64-bit and every block length is checked against the slot size
// before it is added, so no client value can wrap an offset.
#include "service/CommandFrame.h"

#include <cstring>

#include "platform/base/securezero.h"

namespace {

const BYTE kMagicBytes[4] = {0xE1, 0xA7, 0x20, 0x5C};

}  // namespace

FrameCheck CheckFrame(const BYTE* data, size_t length, size_t* total) {
  *total = 0;
  // The magic, byte by byte as far as it has arrived.
  for (size_t i = 0; i < 4 && i < length; ++i)
    if (data[i] != kMagicBytes[i]) return FrameCheck::kBad;
  if (length < 8) return FrameCheck::kIncomplete;
  const uint64_t declared = ReadWireDword(data + 4);
  if (declared < kCommandHeaderSize || declared > kCommandMaxRequest) return FrameCheck::kBad;
  *total = (size_t)declared;
  if (length < kCommandHeaderSize) return FrameCheck::kIncomplete;
  const uint64_t count = ReadWireDword(data + 36);
  if (count > kCommandMaxBlocks) return FrameCheck::kBad;
  if (declared < kCommandHeaderSize + 4 * count) return FrameCheck::kBad;
  uint64_t offset = kCommandHeaderSize;
  for (uint64_t i = 0; i < count; ++i) {
    if (offset + 4 > declared) return FrameCheck::kBad;
    if (offset + 4 > length) return FrameCheck::kIncomplete;
    const uint64_t blockLength = ReadWireDword(data + offset);
    if (blockLength > kCommandSlotSize) return FrameCheck::kBad;
    offset += 4 + blockLength;
    if (offset > declared) return FrameCheck::kBad;
  }
  // On a stream, bytes inside the total that belong to no block would make the frame's end
  // a guess; such a frame is malformed. A frame whose total is too large by a few bytes
  // would otherwise take the start of the next frame as its spare bytes, and that frame
  // would be lost with it.
  if (offset != declared) return FrameCheck::kBad;
  return length >= declared ? FrameCheck::kComplete : FrameCheck::kIncomplete;
}

CFrameReader::CFrameReader() { m_buffer.reserve(2 * kCommandMaxRequest); }

void CFrameReader::Reset() {
  SecureZeroMemory(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
  m_start = 0;
}

void CFrameReader::WipeConsumed() { SecureZeroMemory(m_buffer.data(), m_start); }

void CFrameReader::Append(const BYTE* data, size_t length) {
  if (m_start > 0 && m_start == m_buffer.size()) Reset();
  // Keep the buffer from growing without bound: move the unread tail to the front, and
  // zero what the move left behind it.
  if (m_start > kCommandMaxRequest) {
    size_t tail = m_buffer.size() - m_start;
    memmove(m_buffer.data(), m_buffer.data() + m_start, tail);
    SecureZeroMemory(m_buffer.data() + tail, m_start);
    m_buffer.resize(tail);
    m_start = 0;
  }
  if (m_buffer.size() + length > m_buffer.capacity()) {
    // A larger buffer: the old one is zeroed before it is freed.
    std::vector<BYTE> larger;
    larger.reserve(2 * (m_buffer.size() + length));
    larger.assign(m_buffer.begin(), m_buffer.end());
    SecureZeroMemory(m_buffer.data(), m_buffer.size());
    m_buffer.swap(larger);
  }
  m_buffer.insert(m_buffer.end(), data, data + length);
}

void CFrameReader::SkipToNextMagic() {
  ++m_dropped;
  const BYTE* base = m_buffer.data();
  const size_t end = m_buffer.size();
  size_t i = m_start + 1;
  while (i < end) {
    // Only a position holding the magic's first byte can start a frame.
    const void* hit = memchr(base + i, kMagicBytes[0], end - i);
    if (!hit) {
      i = end;
      break;
    }
    i = (size_t)(static_cast<const BYTE*>(hit) - base);
    size_t n = end - i < 4 ? end - i : 4;
    if (memcmp(base + i, kMagicBytes, n) == 0) break;  // a whole magic, or the start of one
    ++i;
  }
  m_start = i;
}

bool CFrameReader::Next(const BYTE** frame, size_t* length) {
  for (;;) {
    if (m_start >= m_buffer.size()) return false;
    size_t total = 0;
    FrameCheck check = CheckFrame(m_buffer.data() + m_start, m_buffer.size() - m_start, &total);
    if (check == FrameCheck::kIncomplete) return false;
    if (check == FrameCheck::kBad) {
      SkipToNextMagic();
      continue;
    }
    *frame = m_buffer.data() + m_start;
    *length = total;
    m_start += total;
    return true;
  }
}

std::vector<BYTE> BuildFrame(DWORD kind, DWORD code, const std::vector<std::string>& blocks, DWORD reserved8,
                             const BYTE* reserved20) {
  size_t total = kCommandHeaderSize;
  for (const std::string& b : blocks) total += 4 + b.size();
  std::vector<BYTE> out(total, 0);
  _COMMAND_HEADER h{};
  h.dwMagic = WD_COMMAND_MAGIC;
  h.dwTotalLength = (DWORD)total;
  h.dwReserved8 = reserved8;
  h.dwKind = kind;
  h.dwCode = code;
  if (reserved20) memcpy(h.reserved20, reserved20, sizeof(h.reserved20));
  h.dwBlockCount = (DWORD)blocks.size();
  memcpy(out.data(), &h, sizeof(h));
  size_t at = kCommandHeaderSize;
  for (const std::string& b : blocks) {
    WriteWireDword(out.data() + at, (DWORD)b.size());
    if (!b.empty()) memcpy(out.data() + at + 4, b.data(), b.size());
    at += 4 + b.size();
  }
  return out;
}

std::vector<BYTE> BuildPushFrame(DWORD event, const char* deviceName) {
  std::string name = deviceName ? std::string(deviceName, strnlen(deviceName, kCommandSlotSize - 1)) : "";
  std::string code(4, '\0');
  WriteWireDword(reinterpret_cast<BYTE*>(&code[0]), event);
  name.push_back('\0');
  return BuildFrame(kCommandKindPush, event == 0x8000 ? 0 : 1, {code, name});
}
