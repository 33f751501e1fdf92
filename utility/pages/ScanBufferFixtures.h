// Scan buffers built byte by byte for the parser's tests, the page tests and the benchmark.
//
// An entry is laid out as the Broadcom driver answers (128 fixed bytes, then its
// information elements) or in the legacy layout 107; Buffer() puts the 12-byte header in
// front. Fields are written little-endian at the offsets the parser reads.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "utility/pages/ScanBufferParser.h"

namespace scanfix {

typedef std::vector<BYTE> Bytes;

inline void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = (BYTE)v;
  b[at + 1] = (BYTE)(v >> 8);
}
inline void Put32(Bytes& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// 1, 2, 5.5 and 11 Mb/s basic, then 18, 24, 36 and 54.
inline std::vector<BYTE> DefaultRates() {
  static const BYTE kRates[] = {0x82, 0x84, 0x8B, 0x96, 0x24, 0x30, 0x48, 0x6C};
  return std::vector<BYTE>(kRates, kRates + sizeof kRates);
}

struct Network {
  std::string ssid = "Net";
  int ssidLength = -1;  // -1: the SSID's own length
  BYTE bssid[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x01};
  unsigned capability = 0x0001;  // ESS
  std::vector<BYTE> rates = DefaultRates();
  unsigned channel = 6;             // chanspec low byte, or the legacy channel byte
  unsigned chanspecFlags = 0x2B00;  // 2.4 GHz, 20 MHz, no sideband
  int rssi = -50;
  bool ht = false;
  unsigned nCapabilities = 0;
  unsigned controlChannel = 0;
  Bytes elements;
  unsigned layout = 109;
};

// An RSN element with one pairwise suite and the given AKM suite types (00-0F-AC-t).
inline Bytes Rsn(std::initializer_list<BYTE> akms) {
  Bytes e = {48, 0, 1, 0, 0x00, 0x0F, 0xAC, 4, 1, 0, 0x00, 0x0F, 0xAC, 4};
  e.push_back((BYTE)akms.size());
  e.push_back(0);
  for (BYTE t : akms) e.insert(e.end(), {0x00, 0x0F, 0xAC, t});
  e.insert(e.end(), {0, 0});  // capabilities
  e[1] = (BYTE)(e.size() - 2);
  return e;
}

// A WPA vendor element (00-50-F2 type 1) with one pairwise suite and the given AKM types.
inline Bytes Wpa(std::initializer_list<BYTE> akms) {
  Bytes e = {221, 0, 0x00, 0x50, 0xF2, 1, 1, 0, 0x00, 0x50, 0xF2, 2, 1, 0, 0x00, 0x50, 0xF2, 2};
  e.push_back((BYTE)akms.size());
  e.push_back(0);
  for (BYTE t : akms) e.insert(e.end(), {0x00, 0x50, 0xF2, t});
  e[1] = (BYTE)(e.size() - 2);
  return e;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Entry(const Network& n) {
  bool legacy = n.layout == SCAN_LAYOUT_LEGACY;
  size_t fixed = legacy ? 100 : 128;  // the legacy layout's elements start at its byte 100
  size_t length = (fixed + n.elements.size() + 3) & ~(size_t)3;
  Bytes b(length, 0);
  Put32(b, 0, n.layout);
  Put32(b, 4, (unsigned)length);
  memcpy(&b[8], n.bssid, 6);
  Put16(b, 16, n.capability);
  b[18] = (BYTE)(n.ssidLength >= 0 ? n.ssidLength : (int)n.ssid.size());
  memcpy(&b[19], n.ssid.data(), n.ssid.size() > 32 ? 32 : n.ssid.size());
  Put32(b, 52, (unsigned)n.rates.size());
  for (size_t i = 0; i < n.rates.size() && i < 16; ++i) b[56 + i] = n.rates[i];
  Put16(b, 78, (unsigned)(n.rssi & 0xFFFF));
  if (legacy) {
    // The legacy layout keeps its element length and signed element start here.
    b[72] = (BYTE)n.channel;
    Put32(b, 84, (unsigned)n.elements.size());
    b[88] = (BYTE)fixed;
  } else {
    Put16(b, 72, (n.channel & 0xFF) | n.chanspecFlags);
    b[81] = n.ht ? 1 : 0;
    Put32(b, 84, n.nCapabilities);
    b[88] = (BYTE)n.controlChannel;
    Put16(b, 116, (unsigned)fixed);
    Put32(b, 120, (unsigned)n.elements.size());
  }
  if (!n.elements.empty()) memcpy(&b[fixed], n.elements.data(), n.elements.size());
  return b;
}

// The header (total length, layout, count) and the entries.
inline Bytes Buffer(std::initializer_list<Bytes> entries, int count = -1) {
  // Sized up front and copied in place, as gcc 12 misreads a growing insert as an overflow.
  size_t total = SCAN_HEADER_SIZE;
  for (const Bytes& e : entries) total += e.size();
  Bytes out(total, 0);
  size_t at = SCAN_HEADER_SIZE;
  for (const Bytes& e : entries) {
    if (!e.empty()) memcpy(&out[at], e.data(), e.size());
    at += e.size();
  }
  Put32(out, 0, (unsigned)out.size());
  Put32(out, 4, 109);
  Put32(out, 8, count >= 0 ? (unsigned)count : (unsigned)entries.size());
  return out;
}

}  // namespace scanfix
