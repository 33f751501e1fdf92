#include "platform/base/text.h"

#include <cstring>

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unmapped bytes.
const char16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ByteToWide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) {
    char16_t w = kHigh1252[c - 0x80];
    return w ? w : (char16_t)c;
  }
  return (char16_t)c;
}

int WideToByte(char16_t w) {
  if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return (int)w;
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == w) return 0x80 + i;
  if (w >= 0x80 && w < 0xA0 && kHigh1252[w - 0x80] == 0) return (int)w;
  return -1;
}
}  // namespace

WString AnsiToWide(const char* text, size_t length) {
  WString out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out.push_back(ByteToWide((unsigned char)text[i]));
  return out;
}
WString AnsiToWide(const std::string& text) { return AnsiToWide(text.data(), text.size()); }

std::string WideToAnsi(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    int b = WideToByte(text[i]);
    out.push_back(b < 0 ? '?' : (char)b);
  }
  return out;
}
std::string WideToAnsi(const WString& text) { return WideToAnsi(text.data(), text.size()); }

size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}
size_t WideLength(const char16_t* text, size_t maxUnits) {
  size_t n = 0;
  while (n < maxUnits && text[n]) ++n;
  return n;
}

std::string AnsiToUtf8(const std::string& ansi) {
  std::string out;
  for (unsigned char c : ansi) {
    char16_t w = ByteToWide(c);
    if (w < 0x80) {
      out.push_back((char)w);
    } else if (w < 0x800) {
      out.push_back((char)(0xC0 | (w >> 6)));
      out.push_back((char)(0x80 | (w & 0x3F)));
    } else {
      out.push_back((char)(0xE0 | (w >> 12)));
      out.push_back((char)(0x80 | ((w >> 6) & 0x3F)));
      out.push_back((char)(0x80 | (w & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToAnsi(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = (unsigned char)utf8[i];
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      len = 3;
    } else {
      cp = '?';
      len = (c & 0xF8) == 0xF0 ? 4 : 1;
    }
    i += len;
    int b = cp <= 0xFFFF ? WideToByte((char16_t)cp) : -1;
    out.push_back(b < 0 ? '?' : (char)b);
  }
  return out;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
  if (!src) return 0;
  size_t n = srcLen < 0 ? strlen(src) + 1 : (size_t)srcLen;
  WString w;
  if (codePage == CP_UTF8) {
    std::string ansi = Utf8ToAnsi(std::string(src, n));
    w = AnsiToWide(ansi);
  } else {
    w = AnsiToWide(src, n);
  }
  if (dstLen == 0) return (int)w.size();
  if ((int)w.size() > dstLen) return 0;
  memcpy(dst, w.data(), w.size() * sizeof(char16_t));
  return (int)w.size();
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR,
                        LPBOOL usedDefault) {
  if (!src) return 0;
  size_t n = srcLen < 0 ? WideLength(src) + 1 : (size_t)srcLen;
  std::string a = WideToAnsi(src, n);
  if (codePage == CP_UTF8) a = AnsiToUtf8(a);
  if (usedDefault) *usedDefault = FALSE;
  if (dstLen == 0) return (int)a.size();
  if ((int)a.size() > dstLen) return 0;
  memcpy(dst, a.data(), a.size());
  return (int)a.size();
}

unsigned char AnsiUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return (unsigned char)(c - 32);
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return (unsigned char)(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return (unsigned char)(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}

unsigned char AnsiLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return (unsigned char)(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return (unsigned char)(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

int AnsiCompareNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = AnsiLower((unsigned char)a[i]);
    unsigned char y = AnsiLower((unsigned char)b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}
int AnsiCompareNoCase(const char* a, const char* b) { return AnsiCompareNoCase(a, b, (size_t)-1); }
bool AnsiEqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AnsiCompareNoCase(a.c_str(), b.c_str(), a.size()) == 0;
}

// Windows' word order: letters compare without case first, and case only breaks a tie
// ("apple" before "Banana", "ABC" before "abc").
int lstrcmpA(LPCSTR a, LPCSTR b) {
  int r = AnsiCompareNoCase(a ? a : "", b ? b : "");
  if (r != 0) return r;
  r = strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
int lstrcmpiA(LPCSTR a, LPCSTR b) { return AnsiCompareNoCase(a ? a : "", b ? b : ""); }
int lstrlenA(LPCSTR s) { return s ? (int)strlen(s) : 0; }
LPSTR lstrcpyA(LPSTR dst, LPCSTR src) { return strcpy(dst, src); }
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars) {
  if (maxChars <= 0) return dst;
  SafeCopy(dst, (size_t)maxChars, src);
  return dst;
}
LPSTR lstrcatA(LPSTR dst, LPCSTR src) { return strcat(dst, src); }
LPSTR CharUpperA(LPSTR s) {
  for (char* p = s; *p; ++p) *p = (char)AnsiUpper((unsigned char)*p);
  return s;
}
LPSTR CharLowerA(LPSTR s) {
  for (char* p = s; *p; ++p) *p = (char)AnsiLower((unsigned char)*p);
  return s;
}

int StrToIntA(LPCSTR s) {
  int v = 0;
  StrToIntExA(s, STIF_DEFAULT, &v);
  return v;
}

BOOL StrToIntExA(LPCSTR s, DWORD flags, int* result) {
  if (!s || !result) return FALSE;
  while (*s == ' ' || *s == '\t') ++s;
  bool neg = false;
  if (*s == '-' || *s == '+') neg = *s++ == '-';
  uint32_t v = 0;
  bool any = false;
  if ((flags & STIF_SUPPORT_HEX) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s += 2;
    for (;; ++s) {
      int d = (*s >= '0' && *s <= '9')   ? *s - '0'
              : (*s >= 'a' && *s <= 'f') ? *s - 'a' + 10
              : (*s >= 'A' && *s <= 'F') ? *s - 'A' + 10
                                         : -1;
      if (d < 0) break;
      v = v * 16 + (uint32_t)d;
      any = true;
    }
  } else {
    for (; *s >= '0' && *s <= '9'; ++s) {
      v = v * 10 + (uint32_t)(*s - '0');
      any = true;
    }
  }
  *result = neg ? -(int)v : (int)v;
  return any ? TRUE : FALSE;
}

LPSTR StrStrIA(LPCSTR haystack, LPCSTR needle) {
  if (!haystack || !needle) return nullptr;
  size_t n = strlen(needle);
  for (const char* p = haystack; *p; ++p)
    if (AnsiCompareNoCase(p, needle, n) == 0) return const_cast<LPSTR>(p);
  return n == 0 ? const_cast<LPSTR>(haystack) : nullptr;
}

bool SafeCopy(char* dst, size_t dstSize, const char* src, size_t srcMax) {
  if (!dst || dstSize == 0) return false;
  size_t n = src ? strnlen(src, srcMax) : 0;
  bool fits = n < dstSize;
  if (!fits) n = dstSize - 1;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
  return fits;
}
bool SafeCopy(char* dst, size_t dstSize, const char* src) { return SafeCopy(dst, dstSize, src, (size_t)-1); }
