// A companion client written from the protocol alone, for the tests and the benchmark: it
// reads the port file, connects to 127.0.0.1, tags each request in the header's bytes 8-11
// (the service returns them unchanged) and tells pushes (kind 0, no tag) from replies.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/winsock/winsock2.h"
#include "service/CommandFrame.h"

struct CReceivedFrame {
  _COMMAND_HEADER header{};
  std::vector<std::string> blocks;
  std::vector<BYTE> raw;
  bool IsPush() const { return header.dwKind == kCommandKindPush && header.dwReserved8 == 0; }
  DWORD Tag() const { return header.dwReserved8; }
  // The first word of a block, 0 when absent.
  DWORD Word(size_t block) const;
  DWORD Result() const { return Word(0); }
};

class CCommandClient {
 public:
  CCommandClient();
  ~CCommandClient();

  // The port the port file announces, 0 when it cannot be read.
  static DWORD ReadPortFile(const std::string& hostPath);
  bool Connect(DWORD port);
  bool ConnectFromPortFile(const std::string& hostPath) { return Connect(ReadPortFile(hostPath)); }
  void Close();
  bool IsConnected() const { return m_socket != INVALID_SOCKET; }

  // Sends bytes as they are (malformed frames included).
  bool SendRaw(const std::vector<BYTE>& bytes);
  bool SendRaw(const BYTE* bytes, size_t length);
  // Sends a tagged request and returns its tag (0 on failure).
  DWORD SendRequest(DWORD code, const std::vector<std::string>& blocks, DWORD kind = kCommandKindRequest);
  // The next frame from the stream, pushes included; false on time-out or end of stream.
  bool ReadFrame(CReceivedFrame* frame, int timeoutMs = 10000);
  // The reply with the given tag; pushes that arrive first are kept in Pushes().
  bool WaitReply(DWORD tag, CReceivedFrame* reply, int timeoutMs = 10000);
  // Request and reply in one.
  bool Call(DWORD code, const std::vector<std::string>& blocks, CReceivedFrame* reply);
  // True when the server closed the connection (end of stream within timeoutMs).
  bool SawEndOfStream(int timeoutMs = 10000);

  std::deque<CReceivedFrame>& Pushes() { return m_pushes; }

 private:
  SOCKET m_socket = INVALID_SOCKET;
  DWORD m_nextTag = 1;
  CFrameReader m_reader;
  std::deque<CReceivedFrame> m_pushes;
  bool m_eof = false;
};

// A 4-byte little-endian word as a block.
std::string WordBlock(DWORD value);
