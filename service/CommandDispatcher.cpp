// Request checks, slot filling, the row's answer and the reply rules.
//
// Reply rules, whatever answered: when the first word of slot 0 (the result, or for an
// echoed request the first word of its block 0) is not zero, only block 0 goes back; the
// total is recomputed; every other header field is returned as received.
#include "service/CommandDispatcher.h"

#include <cstring>

#include "platform/base/securezero.h"

namespace {

// Deeper than any handler's calls reach, so a wipe of this much stack below the
// dispatcher's frame covers every copy a request's call chain made of its records.
constexpr size_t kHandlerStackBytes = 64 * 1024;

// The records a secret row hands down are copied by value from call to call; what those
// calls leave on the stack is overwritten here, below the dispatcher's own frame.
__attribute__((noinline)) void WipeHandlerStack() {
  volatile BYTE area[kHandlerStackBytes];
  SecureZeroMemory((PVOID)area, sizeof(area));
}

}  // namespace

CCommandDispatcher::CCommandDispatcher(const CRequestTable& table)
    : m_table(table), m_slots(new _REQUEST_SLOT[kCommandMaxBlocks]), m_reply(kCommandMaxReply) {
  memset(m_slots.get(), 0, sizeof(_REQUEST_SLOT) * kCommandMaxBlocks);
  for (DWORD& d : m_dirty) d = 0;
}

CCommandDispatcher::~CCommandDispatcher() = default;

size_t CCommandDispatcher::Dispatch(const BYTE* request, size_t length, const BYTE** reply) {
  *reply = nullptr;
  size_t total = 0;
  if (!request || CheckFrame(request, length, &total) != FrameCheck::kComplete || total != length) return 0;

  _COMMAND_HEADER header;
  memcpy(&header, request, sizeof(header));
  // Absent slots read as zeros, lengths too, so no handler sees a previous request's bytes.
  // Only what the last request and its outputs touched needs clearing.
  for (DWORD i = 0; i < kCommandMaxBlocks; ++i) {
    m_slots[i].dwLength = 0;
    memset(m_slots[i].data, 0, m_dirty[i]);
    m_dirty[i] = 0;
  }
  size_t at = kCommandHeaderSize;
  for (DWORD i = 0; i < header.dwBlockCount; ++i) {
    DWORD n = ReadWireDword(request + at);  // CheckFrame bounded it by the slot and the frame
    m_slots[i].dwLength = n;
    memcpy(m_slots[i].data, request + at + 4, n);
    m_dirty[i] = n;
    at += 4 + n;
  }

  bool answered = Answer(header);
  size_t n = 0;
  if (answered) {
    DWORD count = header.dwBlockCount;
    if (ReadWireDword(m_slots[0].data) != 0) count = 1;
    n = WriteReply(header, count);
    *reply = m_reply.data();
  }
  WipeSlots();  // the request and its outputs are in the reply now, or go nowhere
  return n;
}

void CCommandDispatcher::WipeSlots() {
  for (DWORD i = 0; i < kCommandMaxBlocks; ++i) {
    m_slots[i].dwLength = 0;
    SecureZeroMemory(m_slots[i].data, m_dirty[i]);
    m_dirty[i] = 0;
  }
}

void CCommandDispatcher::WipeReply(size_t length) {
  SecureZeroMemory(m_reply.data(), length < m_reply.size() ? length : m_reply.size());
}

// Runs the row of the request's code; false when the request gets no reply.
bool CCommandDispatcher::Answer(_COMMAND_HEADER& header) {
  if (header.dwKind != kCommandKindRequest) return true;  // echoed
  const _REQUEST_ROW* row = FindRequestRow(m_table, header.dwCode);
  if (!row || row->answer == RequestAnswer::kDrop) return false;
  if (row->answer == RequestAnswer::kEcho) return true;

  DWORD result;
  DWORD count = 1;
  if (row->nBlocksIn != kBlocksAny && header.dwBlockCount != (DWORD)row->nBlocksIn) {
    result = 1;
  } else {
    CRequestCall call(header, m_slots.get());
    result = row->pfnHandler(call);
    count = call.OutCount();
    for (DWORD i = 0; i < kCommandMaxBlocks; ++i)
      if (call.OutExtent((int)i) > m_dirty[i]) m_dirty[i] = call.OutExtent((int)i);
    if (row->bSecretBlocks) WipeHandlerStack();
  }
  m_slots[0].dwLength = 4;
  WriteWireDword(m_slots[0].data, result);
  if (m_dirty[0] < 4) m_dirty[0] = 4;
  header.dwBlockCount = count;
  return true;
}

size_t CCommandDispatcher::WriteReply(_COMMAND_HEADER& header, DWORD count) {
  if (count > kCommandMaxBlocks) count = kCommandMaxBlocks;
  BYTE* out = m_reply.data();
  size_t at = kCommandHeaderSize;
  for (DWORD i = 0; i < count; ++i) {
    DWORD n = m_slots[i].dwLength;
    if (n > kCommandSlotSize) n = kCommandSlotSize;  // a handler never writes past its slot
    WriteWireDword(out + at, n);
    memcpy(out + at + 4, m_slots[i].data, n);
    at += 4 + n;
  }
  header.dwBlockCount = count;
  header.dwTotalLength = (DWORD)at;
  memcpy(out, &header, sizeof(header));
  return at;
}
