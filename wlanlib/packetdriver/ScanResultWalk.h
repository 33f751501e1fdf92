// The older service's walk through scan results, one entry per request (code 157).
//
// The walk fetches the adapter's scan results once, then hands out one entry per call as
// a one-entry result set: the 12-byte results header (length of this reply, the results'
// version, count 1) followed by the entry. The call after the last entry answers length
// 0; the call after that starts a new walk with a fresh fetch.
#pragma once

#include "platform/base/wintypes.h"
#include "wlanlib/adapter/Adapter.h"

// The walk's state, one per library object (older service build only).
struct _SCAN_RESULT_WALK {
  BYTE buffer[20480];
  DWORD dwCurrentOffset;  // offset of the current entry in buffer
  DWORD dwEntryCount;
  DWORD dwPosition;
};

// The largest reply one request block carries.
#define SCAN_WALK_REPLY_MAX 16384

// One step of the walk into out (size bytes, at most SCAN_WALK_REPLY_MAX used); *length
// the reply's bytes, 0 at the end of a walk. An entry under 8 bytes, one that would run
// past the results' length (or the buffer), or one whose reply would not fit ends the walk
// like the last one. Always 0 (a failed fetch reads as an empty list).
DWORD ScanResultWalkNext(_SCAN_RESULT_WALK& walk, CAdapter& adapter, DWORD* length, void* out, DWORD size);
