/*
 * Provides CString's text operations over its std::string member m_s: searching, slicing, case
 * changes, trimming, in-place edits, tokenizing, printf-style formatting and raw buffer access.
 * Positions are ints, and -1 means not found. Out-of-range starts, counts and indexes are clamped
 * or give an empty result rather than failing. GetBuffer or GetBufferSetLength and then
 * ReleaseBuffer bracket direct writes into m_s, with m_buffered set between them.
 */
#include "platform/mfc/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/text.h"

namespace {
// The whitespace set used by the Trim calls that take no argument.
const char* kWhite = " \t\r\n\v\f";
}

int CString::Compare(const char* s) const { return lstrcmpA(m_s.c_str(), s); }
// Only the sign of the result is meaningful; CompareNoCase ignores case.
int CString::CompareNoCase(const char* s) const { return lstrcmpiA(m_s.c_str(), s); }

int CString::Find(char c, int start) const {
  // A start equal to the length is accepted and simply finds nothing; a negative or larger start
  // returns -1.
  if (start < 0 || start > GetLength()) return -1;
  size_t p = m_s.find(c, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Find(const char* s, int start) const {
  if (!s || start < 0 || start > GetLength()) return -1;
  size_t p = m_s.find(s, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char c) const {
  size_t p = m_s.rfind(c);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(const char* chars) const {
  // A null set counts as empty and finds nothing.
  size_t p = m_s.find_first_of(chars ? chars : "");
  return p == std::string::npos ? -1 : (int)p;
}

CString CString::Left(int count) const {
  // Left(10) on "abc" gives "abc", and Left(-1) gives "".
  count = std::max(0, std::min(count, GetLength()));
  return CString(m_s.substr(0, (size_t)count));
}

CString CString::Right(int count) const {
  count = std::max(0, std::min(count, GetLength()));
  // Takes the last count characters: "hello" with Right(3) gives "llo".
  return CString(m_s.substr(m_s.size() - (size_t)count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // A negative first counts from 0, and count is clipped at the end. On "hello", Mid(-2,3) gives
  // "hel" and Mid(3,10) gives "lo".
  first = std::max(0, first);
  if (first >= GetLength() || count <= 0) return CString();
  count = std::min(count, GetLength() - first);
  return CString(m_s.substr((size_t)first, (size_t)count));
}

CString CString::SpanIncluding(const char* chars) const {
  // When every character is in the set, substr(0, npos) returns the whole string: "aab1" with "ab"
  // gives "aab".
  size_t p = m_s.find_first_not_of(chars ? chars : "");
  return CString(m_s.substr(0, p));
}

CString CString::SpanExcluding(const char* chars) const {
  size_t p = m_s.find_first_of(chars ? chars : "");
  return CString(m_s.substr(0, p));
}

CString& CString::MakeUpper() {
  // Each byte is converted on its own through AnsiUpper.
  for (char& c : m_s) c = (char)AnsiUpper((unsigned char)c);
  return *this;
}
CString& CString::MakeLower() {
  for (char& c : m_s) c = (char)AnsiLower((unsigned char)c);
  return *this;
}
CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

CString& CString::TrimLeft(const char* chars) {
  size_t p = m_s.find_first_not_of(chars ? chars : "");
  // When no character lies outside the set, the whole string is erased; TrimRight does the same
  // from the other end.
  m_s.erase(0, p == std::string::npos ? m_s.size() : p);
  return *this;
}
CString& CString::TrimRight(const char* chars) {
  size_t p = m_s.find_last_not_of(chars ? chars : "");
  m_s.erase(p == std::string::npos ? 0 : p + 1);
  return *this;
}
CString& CString::Trim(const char* chars) { return TrimLeft(chars).TrimRight(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhite); }
CString& CString::TrimRight() { return TrimRight(kWhite); }
CString& CString::Trim() { return Trim(kWhite); }
CString& CString::TrimLeft(char c) {
  // Builds a one-character set so the set-based overload does the work.
  char s[2] = {c, 0};
  return TrimLeft(s);
}
CString& CString::TrimRight(char c) {
  char s[2] = {c, 0};
  return TrimRight(s);
}
CString& CString::Trim(char c) {
  char s[2] = {c, 0};
  return Trim(s);
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : m_s)
    if (c == from) {
      c = to;
      ++n;
    }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  // An empty or null pattern returns 0. Scanning resumes after the inserted text, so a replacement
  // containing the pattern is not rescanned: "aa" with "a" replaced by "aa" gives "aaaa" and
  // returns 2.
  if (!from || !*from) return 0;
  std::string f(from), t(to ? to : "");
  int n = 0;
  for (size_t p = 0; (p = m_s.find(f, p)) != std::string::npos; p += t.size(), ++n) m_s.replace(p, f.size(), t);
  return n;
}

int CString::Remove(char c) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  // The count removed comes from the change in size.
  return (int)(before - m_s.size());
}

int CString::Insert(int index, char c) {
  // The index is clamped to [0, length], so an index past the end appends. The new length is
  // returned.
  index = std::max(0, std::min(index, GetLength()));
  m_s.insert((size_t)index, 1, c);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  index = std::max(0, std::min(index, GetLength()));
  m_s.insert((size_t)index, s ? s : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  // An out-of-range index or a non-positive count leaves the string as it is. erase clips the
  // count at the end: "hello" with Delete(3,10) gives "hel" and returns 3.
  if (index < 0 || index >= GetLength() || count <= 0) return GetLength();
  m_s.erase((size_t)index, (size_t)count);
  return GetLength();
}

// start is read and written: leading delimiters are skipped, the token runs to the next delimiter,
// and start moves past it, or to -1 when none is left. On "a,,b" with ",", the calls give "a"
// (start 2), then "b" (start 5), then "" (start -1).
CString CString::Tokenize(const char* delimiters, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  std::string d(delimiters ? delimiters : "");
  size_t b = m_s.find_first_not_of(d, (size_t)start);
  if (b == std::string::npos) {
    start = -1;
    return CString();
  }
  size_t e = m_s.find_first_of(d, b);
  if (e == std::string::npos) e = m_s.size();
  start = (int)e + 1;
  return CString(m_s.substr(b, e - b));
}

void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // A va_list can be walked only once, so a copy measures the length and the original writes. A
  // negative count means a formatting error and leaves the string empty.
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  // One extra byte holds vsnprintf's terminator, and resize then drops it.
  std::string out((size_t)n + 1, '\0');
  vsnprintf(&out[0], out.size(), format, args);
  out.resize((size_t)n);
  m_s.swap(out);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  CString tail;
  va_list args;
  va_start(args, format);
  // Formatting goes into a temporary so the existing text is kept.
  tail.FormatV(format, args);
  va_end(args);
  m_s += tail.m_s;
}

char* CString::GetBuffer(int minLength) {
  // The buffer grows with zero bytes up to minLength but never shrinks; the pointer stays valid
  // until m_s changes size.
  if (minLength > GetLength()) m_s.resize((size_t)minLength, '\0');
  m_buffered = true;
  return &m_s[0];  // m_s keeps a terminator after size() characters
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize((size_t)std::max(0, length), '\0');
  m_buffered = true;
  return &m_s[0];
}

void CString::ReleaseBuffer(int newLength) {
  // -1 cuts at the first zero byte, bounded by the size. Otherwise the length is clamped to the
  // current size and cannot grow. GetBuffer(10) holding "abc\0" then ReleaseBuffer() gives length
  // 3.
  if (newLength < 0)
    m_s.resize(strnlen(m_s.c_str(), m_s.size()));
  else
    m_s.resize((size_t)std::min(newLength, GetLength()));
  m_buffered = false;
}
