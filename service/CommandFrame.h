// The local command protocol's frame: a 40-byte header and up to four length-prefixed blocks,
// carried over a TCP stream.
//
// Everything that knows frame lengths and limits lives here; the dispatcher only sees whole,
// checked requests and nothing here knows a socket. The stream is cut into frames by the
// header's total length. A frame is refused as soon as its header or block lengths cannot
// add up (wrong magic, a total outside 40..65556, more than 4 blocks, a block over 16384
// bytes or past the total, blocks that do not fill the total exactly); the reader then skips
// to the next magic, so one bad frame never swallows the request after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define WD_COMMAND_MAGIC 0x5C20A7E1u

enum : DWORD {
  kCommandHeaderSize = 40,
  kCommandMaxBlocks = 4,
  kCommandSlotSize = 16384,
  // One receive's worth: the largest request the service answers.
  kCommandMaxRequest = 65556,
  // Four full slots with their length words.
  kCommandMaxReply = kCommandHeaderSize + kCommandMaxBlocks * (4 + kCommandSlotSize),
  kCommandKindPush = 0,
  kCommandKindRequest = 1,
  kCommandCodeCount = 167,
};

#pragma pack(push, 1)
struct _COMMAND_HEADER {
  DWORD dwMagic;
  DWORD dwTotalLength;  // header plus every block with its length word
  DWORD dwReserved8;    // not interpreted; returned as received
  DWORD dwKind;         // 1 request, 0 push
  DWORD dwCode;         // request code; in a push 0 arrival, 1 removal
  BYTE reserved20[16];  // not interpreted; returned as received
  DWORD dwBlockCount;
};
struct _REQUEST_SLOT {
  DWORD dwLength;
  BYTE data[kCommandSlotSize];
};
#pragma pack(pop)
WD_RECORD_SIZE(_COMMAND_HEADER, 40);
WD_RECORD_OFFSET(_COMMAND_HEADER, dwTotalLength, 4);
WD_RECORD_OFFSET(_COMMAND_HEADER, dwReserved8, 8);
WD_RECORD_OFFSET(_COMMAND_HEADER, dwKind, 12);
WD_RECORD_OFFSET(_COMMAND_HEADER, dwCode, 16);
WD_RECORD_OFFSET(_COMMAND_HEADER, reserved20, 20);
WD_RECORD_OFFSET(_COMMAND_HEADER, dwBlockCount, 36);
WD_RECORD_SIZE(_REQUEST_SLOT, 16388);

// What the first bytes of a buffer say about the frame that starts there.
enum class FrameCheck {
  kIncomplete,  // consistent so far; more bytes are needed
  kComplete,    // *total bytes form a well-formed frame
  kBad,         // cannot be a well-formed frame
};
// Checks the frame at the start of data (length bytes, possibly fewer than the frame). On
// kComplete (and on kIncomplete once the header's total is known) *total is the frame size.
FrameCheck CheckFrame(const BYTE* data, size_t length, size_t* total);

// Cuts a byte stream into frames. Bytes go in as they arrive; whole frames come out in order.
class CFrameReader {
 public:
  CFrameReader();
  void Append(const BYTE* data, size_t length);
  // The next whole frame, or false when more bytes are needed. The frame stays valid until
  // the next call. Bad frames are skipped and counted.
  bool Next(const BYTE** frame, size_t* length);
  // Zeroes the bytes of the frames already handed out (frames carry secrets); the last
  // frame is no longer valid afterwards. Reset and the buffer's own moves wipe too.
  void WipeConsumed();
  size_t Buffered() const { return m_buffer.size() - m_start; }
  uint64_t Dropped() const { return m_dropped; }
  void Reset();

 private:
  void SkipToNextMagic();
  std::vector<BYTE> m_buffer;
  size_t m_start = 0;
  uint64_t m_dropped = 0;
};

// Reading and writing the little-endian words of the wire.
inline DWORD ReadWireDword(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline void WriteWireDword(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

// A frame built from a header and blocks; the total length and block count are filled in.
std::vector<BYTE> BuildFrame(DWORD kind, DWORD code, const std::vector<std::string>& blocks, DWORD reserved8 = 0,
                             const BYTE* reserved20 = nullptr);

// The pushed device event: kind 0, code 0 for arrival (0x8000) and 1 for removal (0x8004),
// block 0 the event code, block 1 the device name with its NUL.
std::vector<BYTE> BuildPushFrame(DWORD event, const char* deviceName);
