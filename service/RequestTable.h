// The shape of a request table: one row per code 0-166 with its name, how the service
// answers it, the request's block rule, whether its blocks carry secrets, and its handler.
//
// The dispatcher looks a code's row up and does what the row says; nothing branches on
// codes anywhere else. The rows themselves come from one list, wlanlib/api/RequestCodeList.h,
// expanded per service build with its handlers (service/handlers/ServiceRequestTable.h).
#pragma once
#include <array>
#include <string>

#include "service/CommandFrame.h"

// One request being answered: the header as received and the four slots, which hold the
// request's blocks on entry and the reply's blocks on return.
class CRequestCall {
 public:
  CRequestCall(_COMMAND_HEADER& header, _REQUEST_SLOT* slots) : m_header(header), m_slots(slots) {}

  const _COMMAND_HEADER& Header() const { return m_header; }
  DWORD InCount() const { return m_header.dwBlockCount; }
  DWORD InLength(int block) const { return m_slots[block].dwLength; }
  const BYTE* In(int block) const { return m_slots[block].data; }
  // The first 4 bytes of a block (zero when the block is absent or shorter).
  DWORD Dword(int block) const { return ReadWireDword(m_slots[block].data); }
  // An adapter handle, a value or a size: the first word of block 0 or 1.
  DWORD Handle() const { return Dword(0); }
  // A caller's buffer size, capped at one slot.
  DWORD Size(int block) const { return Dword(block) > kCommandSlotSize ? kCommandSlotSize : Dword(block); }
  // NUL-terminated text measured within its block, never past the slot.
  std::string Text(int block) const;

  // Output block `block` (1..3) of `length` bytes (capped at one slot); returns its bytes,
  // which still hold the request's block until overwritten. The reply carries blocks up to
  // the highest one written. Write no more than `length` bytes: the dispatcher clears only
  // what requests and outputs declared before the next request.
  BYTE* Out(int block, DWORD length);
  void OutDword(int block, DWORD value);
  void OutText(int block, const char* text);  // with its NUL
  DWORD OutCount() const { return m_outCount; }
  // The most bytes declared for a slot's output.
  DWORD OutExtent(int block) const { return m_outExtent[block]; }

 private:
  _COMMAND_HEADER& m_header;
  _REQUEST_SLOT* m_slots;
  DWORD m_outCount = 1;
  DWORD m_outExtent[kCommandMaxBlocks] = {};
};

// Returns the result code for block 0 (or, for the few codes that say so, the number they
// answer in its place).
typedef DWORD (*PFN_REQUEST_HANDLER)(CRequestCall& call);

enum class RequestAnswer : BYTE {
  kHandler,  // runs the row's handler
  kEcho,     // no handler in this build: the request is answered with itself
  kDrop,     // no reply at all
};

constexpr signed char kBlocksAny = -1;

struct _REQUEST_ROW {
  DWORD dwCode;
  const char* pszFunction;  // the code's name (its flat function's, mostly), for diagnostics
  RequestAnswer answer;
  signed char nBlocksIn;           // "in n": the exact block count, or kBlocksAny
  bool bSecretBlocks;              // its blocks may hold keys or passphrases: never print them
  PFN_REQUEST_HANDLER pfnHandler;  // set exactly when answer is kHandler
};

typedef std::array<_REQUEST_ROW, kCommandCodeCount> CRequestTable;

// The row of a code, or nullptr above 166.
const _REQUEST_ROW* FindRequestRow(const CRequestTable& table, DWORD code);

// A one-line description of a frame for test messages and diagnostics; the blocks of a
// secret row show only their lengths.
std::string DescribeCommandFrame(const CRequestTable& table, const BYTE* frame, size_t length);
