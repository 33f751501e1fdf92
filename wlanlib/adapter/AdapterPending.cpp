// Temporary bodies of the CAdapter operations whose base behaviour lives in the
// standard-OID, driver-file, country-table and TCP/IP files, which are being written.
//
// Each body is "pending": it zeroes its outputs and answers 1, so callers see a plain
// failure. A body is removed from here when its real one lands in its own file.
#include <cstring>

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/core/ResultCodes.h"

#define PENDING_ZERO(p)                   \
  do {                                    \
    if (p) memset((p), 0, sizeof(*(p)));  \
  } while (0)

// pending
DWORD CAdapter::ReadDriverFileInfo(const char*, ULONGLONG* fileTime) {
  PENDING_ZERO(fileTime);
  return WLAN_FAILED;
}
// pending
DWORD CAdapter::GetDriverPath(char* path) {
  if (path) memset(path, 0, MAX_PATH);
  return WLAN_FAILED;
}
// pending
DWORD CAdapter::GetDriverVersion(char* text, DWORD length) {
  if (text && length) memset(text, 0, length);
  return WLAN_FAILED;
}
// pending
DWORD CAdapter::GetDriverFileTime(ULONGLONG* fileTime) {
  PENDING_ZERO(fileTime);
  return WLAN_FAILED;
}
// pending
DWORD CAdapter::GetDriverDate(char* text, DWORD length) {
  if (text && length) memset(text, 0, length);
  return WLAN_FAILED;
}
// pending
DWORD CAdapter::GetIpAddress(_IP_BLOCK*) { return WLAN_FAILED; }

