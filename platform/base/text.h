// Text: ANSI strings are bytes in Windows-1252; UTF-16 is char16_t.
//
// One fixed mapping between the two, and one pinned collation (case folding of the 1252
// letters, compare by folded byte value), so results never depend on the host's locale.
#pragma once
#include <string>

#include "platform/base/wintypes.h"

typedef std::u16string WString;

// Windows-1252 <-> UTF-16. Unmapped 1252 bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// same-valued C1 code point and back; UTF-16 outside 1252 becomes '?'.
WString AnsiToWide(const char* text, size_t length);
WString AnsiToWide(const std::string& text);
std::string WideToAnsi(const char16_t* text, size_t length);
std::string WideToAnsi(const WString& text);
size_t WideLength(const char16_t* text);                   // like wcslen
size_t WideLength(const char16_t* text, size_t maxUnits);  // like wcsnlen

// UTF-8 (host file names, X11, fonts) <-> Windows-1252.
std::string AnsiToUtf8(const std::string& ansi);
std::string Utf8ToAnsi(const std::string& utf8);

// Win32 conversion calls; only CP_ACP (= 1252 here) and CP_UTF8 are known.
#define CP_ACP 0
#define CP_UTF8 65001
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        LPBOOL usedDefault);

// The pinned collation.
unsigned char AnsiUpper(unsigned char c);
unsigned char AnsiLower(unsigned char c);
int AnsiCompareNoCase(const char* a, const char* b);
int AnsiCompareNoCase(const char* a, const char* b, size_t n);
bool AnsiEqualNoCase(const std::string& a, const std::string& b);

int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
int lstrlenA(LPCSTR s);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars);
LPSTR lstrcatA(LPSTR dst, LPCSTR src);
LPSTR CharUpperA(LPSTR s);
LPSTR CharLowerA(LPSTR s);
// SHLWAPI: decimal with optional sign; stops at the first non-digit; 0 when none.
int StrToIntA(LPCSTR s);
BOOL StrToIntExA(LPCSTR s, DWORD flags, int* result);
#define STIF_DEFAULT 0
#define STIF_SUPPORT_HEX 1
LPSTR StrStrIA(LPCSTR haystack, LPCSTR needle);

// Bounded copy that always terminates (size >= 1); returns false when src was cut.
bool SafeCopy(char* dst, size_t dstSize, const char* src);
bool SafeCopy(char* dst, size_t dstSize, const char* src, size_t srcMax);
