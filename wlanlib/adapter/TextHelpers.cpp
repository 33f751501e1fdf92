// Text helpers (see TextHelpers.h).
#include "wlanlib/adapter/TextHelpers.h"

#include <cstring>
#include <ctime>

#include "platform/base/text.h"

// Works in one pass: each comma or the terminator closes a field, which is copied when its number
// is n. For "a,,b" the count is three, and n = 2 yields an empty out. A trailing comma adds an
// empty field.
int GetCommaField(const char* text, char* out, size_t outSize, int n) {
  if (out && outSize) out[0] = 0;
  if (!text || !*text) return 0;
  int fields = 1;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == 0) {
      if (fields == n && out && outSize) SafeCopy(out, outSize, start, (size_t)(p - start));
      if (*p == 0) break;
      ++fields;
      start = p + 1;
    }
  }
  return fields;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

int HexPairsToBytes(const char* text, BYTE* out, size_t outSize) {
  if (!text) return -1;
  size_t length = strlen(text);
  // Rounding up lets an odd last digit stand alone: "ABC" gives 0xAB, 0x0C and returns 2.
  size_t count = (length + 1) / 2;
  if (count > outSize || (count && !out)) return -1;
  // Every digit is checked before any byte is written, so a failure leaves out untouched.
  for (size_t i = 0; i < length; ++i)
    if (HexDigit(text[i]) < 0) return -1;
  for (size_t i = 0; i < count; ++i) {
    int high = HexDigit(text[2 * i]);
    out[i] = 2 * i + 1 < length ? (BYTE)(high * 16 + HexDigit(text[2 * i + 1])) : (BYTE)high;
  }
  return (int)count;
}

CString FormatTimeText(LONGLONG time) {
  time_t t = (time_t)time;
  struct tm local;
  if (!localtime_r(&t, &local)) return CString();
  char text[128];
  if (strftime(text, sizeof(text), "%d %b %Y %H:%M:%S", &local) == 0) return CString();
  return CString(text);
}
