// CString: the MFC string subset the system uses, over std::string (ANSI, Windows-1252).
//
// Differences from std::string that callers rely on: CompareNoCase uses the platform's
// pinned collation; Find returns -1; Mid/Left/Right clamp instead of throwing; GetBuffer
// hands out a writable, terminated buffer that ReleaseBuffer measures. A CString cannot
// pass through "..." here (it is not a plain pointer as in MFC): pass (LPCTSTR)s.
#pragma once
#include <cstdarg>
#include <string>

#include "platform/base/text.h"
#include "platform/base/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int length) : m_s(s ? std::string(s, (size_t)(length < 0 ? 0 : length)) : "") {}
  CString(char c, int repeat = 1) : m_s((size_t)(repeat < 0 ? 0 : repeat), c) {}
  CString(const std::string& s) : m_s(s) {}
  CString(const CString&) = default;
  CString(CString&&) = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) = default;
  CString& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  CString& operator=(char c) {
    m_s.assign(1, c);
    return *this;
  }

  operator LPCTSTR() const { return m_s.c_str(); }
  LPCTSTR GetString() const { return m_s.c_str(); }
  const std::string& Str() const { return m_s; }

  int GetLength() const { return (int)m_s.size(); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[(size_t)i] : 0; }
  void SetAt(int i, char c) {
    if (i >= 0 && i < GetLength()) m_s[(size_t)i] = c;
  }
  char operator[](int i) const { return GetAt(i); }

  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s) m_s += s;
    return *this;
  }
  CString& operator+=(char c) {
    m_s += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString(std::string(a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

  // -1, 0, 1 as lstrcmpA / lstrcmpiA.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  int Collate(const char* s) const { return Compare(s); }
  int CollateNoCase(const char* s) const { return CompareNoCase(s); }

  int Find(char c, int start = 0) const;
  int Find(const char* s, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* chars) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const char* chars) const;
  CString SpanExcluding(const char* chars) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char c);
  CString& Trim(const char* chars);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* chars);

  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int index, char c);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  CString Tokenize(const char* delimiters, int& start) const;

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A writable buffer of at least minLength characters plus the terminator.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  // Measures the buffer up to its terminator (newLength < 0) or takes newLength.
  void ReleaseBuffer(int newLength = -1);

  // The string table entry from the current resource module, then the program's own; FALSE
  // (string unchanged) when neither has it. Defined with the window classes (wd_mfc).
  BOOL LoadString(UINT id);

 private:
  std::string m_s;
  bool m_buffered = false;
};
