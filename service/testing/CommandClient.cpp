// The test client's socket handling and frame parsing.
#include "service/testing/CommandClient.h"

#include <cstring>
#include <fstream>

// Encodes a value as the four-byte block the protocol uses for word arguments, in WriteWireDword's
// byte order; for example, WordBlock(40) is the buffer-size argument the tests send.
std::string WordBlock(DWORD value) {
  std::string b(4, '\0');
  WriteWireDword(reinterpret_cast<BYTE*>(&b[0]), value);
  return b;
}

// Returns 0 both for a missing block and for one shorter than four bytes, so a caller cannot tell
// those cases from a real zero.
DWORD CReceivedFrame::Word(size_t block) const {
  if (block >= blocks.size() || blocks[block].size() < 4) return 0;
  return ReadWireDword(reinterpret_cast<const BYTE*>(blocks[block].data()));
}

// Each client starts Winsock itself, and the destructor pairs that with WSACleanup.
CCommandClient::CCommandClient() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

CCommandClient::~CCommandClient() {
  Close();
  WSACleanup();
}

// A missing file or one shorter than four bytes reads as 0, which callers take to mean that no
// port has been announced yet.
DWORD CCommandClient::ReadPortFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  BYTE b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return 0;
  return ReadWireDword(b);
}

bool CCommandClient::Connect(DWORD port) {
  // Closing first also drops any partly read bytes and saved pushes from an earlier connection.
  // Port 0 or a port above 65535 fails before a socket is made.
  Close();
  if (port == 0 || port > 65535) return false;
  m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (m_socket == INVALID_SOCKET) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons((USHORT)port);
  if (connect(m_socket, (sockaddr*)&a, sizeof(a)) != 0) {
    Close();
    return false;
  }
  int one = 1;
  // With TCP_NODELAY, small request frames go out at once instead of waiting to be coalesced.
  setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof(one));
  m_eof = false;
  return true;
}

void CCommandClient::Close() {
  if (m_socket != INVALID_SOCKET) closesocket(m_socket);
  m_socket = INVALID_SOCKET;
  m_reader.Reset();
  m_pushes.clear();
}

bool CCommandClient::SendRaw(const BYTE* bytes, size_t length) {
  // send may take fewer bytes than asked, so the loop sends the rest and fails on an error or a
  // closed connection.
  while (length > 0) {
    int n = send(m_socket, (const char*)bytes, (int)length, 0);
    if (n <= 0) return false;
    bytes += n;
    length -= (size_t)n;
  }
  return true;
}

bool CCommandClient::SendRaw(const std::vector<BYTE>& bytes) { return SendRaw(bytes.data(), bytes.size()); }

DWORD CCommandClient::SendRequest(DWORD code, const std::vector<std::string>& blocks, DWORD kind) {
  DWORD tag = m_nextTag++;
  // A failed send returns 0 instead of the tag, which Call treats as failure.
  return SendRaw(BuildFrame(kind, code, blocks, tag)) ? tag : 0;
}

bool CCommandClient::ReadFrame(CReceivedFrame* frame, int timeoutMs) {
  const BYTE* data;
  size_t length;
  // m_reader assembles frames from whatever recv returns, and the loop waits up to timeoutMs for
  // more bytes only while no whole frame is buffered. A poll timeout returns false without marking
  // the end of the stream; a zero or failed recv sets m_eof, so later reads fail at once.
  while (!m_reader.Next(&data, &length)) {
    if (m_eof || m_socket == INVALID_SOCKET) return false;
    WSAPOLLFD p{m_socket, POLLRDNORM, 0};
    if (WSAPoll(&p, 1, timeoutMs) <= 0) return false;
    BYTE buf[65536];
    int n = recv(m_socket, (char*)buf, sizeof(buf), 0);
    if (n <= 0) {
      m_eof = true;
      return false;
    }
    m_reader.Append(buf, (size_t)n);
  }
  *frame = CReceivedFrame();
  memcpy(&frame->header, data, sizeof(frame->header));
  frame->raw.assign(data, data + length);
  size_t at = kCommandHeaderSize;
  // After the fixed header, each block is a four-byte length followed by that many bytes.
  for (DWORD i = 0; i < frame->header.dwBlockCount; ++i) {
    DWORD n = ReadWireDword(data + at);
    frame->blocks.emplace_back(reinterpret_cast<const char*>(data + at + 4), n);
    at += 4 + n;
  }
  return true;
}

bool CCommandClient::WaitReply(DWORD tag, CReceivedFrame* reply, int timeoutMs) {
  for (;;) {
    CReceivedFrame f;
    if (!ReadFrame(&f, timeoutMs)) return false;
    // Pushes that arrive before the reply are kept for Pushes() instead of being dropped.
    if (f.IsPush()) {
      m_pushes.push_back(std::move(f));
      continue;
    }
    if (f.Tag() != tag) return false;  // replies come in request order: anything else is a fault
    *reply = std::move(f);
    return true;
  }
}

bool CCommandClient::Call(DWORD code, const std::vector<std::string>& blocks, CReceivedFrame* reply) {
  DWORD tag = SendRequest(code, blocks);
  return tag && WaitReply(tag, reply);
}

bool CCommandClient::SawEndOfStream(int timeoutMs) {
  CReceivedFrame f;
  // Reads until a read fails, keeping any pushes; the result is true only if that failure was the
  // peer closing the connection, not a timeout.
  while (ReadFrame(&f, timeoutMs)) {
    if (f.IsPush()) m_pushes.push_back(f);
  }
  return m_eof;
}
