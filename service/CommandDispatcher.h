// Turns one request frame into one reply frame, or into nothing.
//
// The dispatcher owns the four 16 KB slots and the reply buffer (one request is in work at
// a time) and knows nothing of sockets: the server hands it frames cut from the stream and
// sends what it returns; the fuzz target and the tests call it directly.
#pragma once
#include <memory>
#include <vector>

#include "service/RequestTable.h"

class CCommandDispatcher {
 public:
  explicit CCommandDispatcher(const CRequestTable& table);
  ~CCommandDispatcher();

  // Answers the request in request[0..length). Returns the reply's length and sets *reply
  // (valid until the next call), or returns 0 when the request gets no reply: it is
  // malformed, its code is above 166, or its row says so.
  size_t Dispatch(const BYTE* request, size_t length, const BYTE** reply);
  // Zeroes the first length bytes of the last reply once it was sent: replies carry
  // decoded secrets (the slots are wiped by Dispatch itself).
  void WipeReply(size_t length);

  const CRequestTable& Table() const { return m_table; }

  CCommandDispatcher(const CCommandDispatcher&) = delete;
  CCommandDispatcher& operator=(const CCommandDispatcher&) = delete;

 private:
  bool Answer(_COMMAND_HEADER& header);
  size_t WriteReply(_COMMAND_HEADER& header, DWORD count);
  void WipeSlots();

  const CRequestTable& m_table;
  std::unique_ptr<_REQUEST_SLOT[]> m_slots;
  DWORD m_dirty[kCommandMaxBlocks];  // bytes of each slot that may be non-zero
  std::vector<BYTE> m_reply;
};
