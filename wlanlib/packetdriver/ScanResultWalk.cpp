// The scan-result walk (see ScanResultWalk.h).
//
// The results come from the driver, so neither the total length nor an entry's length is
// trusted: every entry is checked to lie inside min(total length, buffer) before it is
// read. The fetched buffer is not rewritten; each reply's header is built in the output.
#include "wlanlib/packetdriver/ScanResultWalk.h"

#include <cstring>

#include "wlanlib/base/ResultCodes.h"

namespace {

const DWORD kHeader = 12;      // u32 total length, u32 version, u32 entry count
const DWORD kEntryHeader = 8;  // u32 version, u32 entry length

DWORD WordAt(const BYTE* buffer, DWORD offset) {
  DWORD value = 0;
  memcpy(&value, buffer + offset, sizeof(value));
  return value;
}

void EndWalk(_SCAN_RESULT_WALK& walk, DWORD* length) {
  walk.dwEntryCount = 0;
  walk.dwPosition = 0;
  walk.dwCurrentOffset = 0;
  if (length) *length = 0;
}

}  // namespace

DWORD ScanResultWalkNext(_SCAN_RESULT_WALK& walk, CAdapter& adapter, DWORD* length, void* out, DWORD size) {
  if (walk.dwPosition == 0) {
    memset(walk.buffer, 0, sizeof(walk.buffer));
    walk.dwEntryCount =
        adapter.GetScanResults(walk.buffer, sizeof(walk.buffer)) == WLAN_OK ? WordAt(walk.buffer, 8) : 0;
    walk.dwCurrentOffset = walk.dwEntryCount > 0 ? kHeader : 0;
  }
  if (walk.dwCurrentOffset == 0) {
    EndWalk(walk, length);
    return WLAN_OK;
  }

  DWORD total = WordAt(walk.buffer, 0);
  DWORD limit = total < sizeof(walk.buffer) ? total : (DWORD)sizeof(walk.buffer);
  DWORD at = walk.dwCurrentOffset;
  DWORD entry = at + kEntryHeader <= limit ? WordAt(walk.buffer, at + 4) : 0;
  DWORD room = size < SCAN_WALK_REPLY_MAX ? size : SCAN_WALK_REPLY_MAX;
  if (!out || room < kHeader || entry < kEntryHeader || entry > limit - at || entry > room - kHeader) {
    EndWalk(walk, length);
    return WLAN_OK;
  }

  BYTE* reply = static_cast<BYTE*>(out);
  DWORD header[3] = {entry + kHeader, WordAt(walk.buffer, 4), 1};
  memcpy(reply, header, sizeof(header));
  memcpy(reply + kHeader, walk.buffer + at, entry);
  if (length) *length = entry + kHeader;

  ++walk.dwPosition;
  walk.dwCurrentOffset = walk.dwPosition >= walk.dwEntryCount ? 0 : at + entry;
  return WLAN_OK;
}
