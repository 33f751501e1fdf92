// For tests: the first-failure lines written while one of these lives, in order.
#pragma once

#include <string>
#include <vector>

#include "wlanlib/base/FailureLog.h"

class CFailureLineCapture {
 public:
  CFailureLineCapture() { SetFailureLineHook(&CFailureLineCapture::Add, this); }
  ~CFailureLineCapture() { SetFailureLineHook(nullptr, nullptr); }
  CFailureLineCapture(const CFailureLineCapture&) = delete;
  CFailureLineCapture& operator=(const CFailureLineCapture&) = delete;

  // Read after the failing calls have returned: the hook runs on the failing thread.
  const std::vector<std::string>& Lines() const { return m_lines; }
  std::string Text() const {
    std::string all;
    for (const std::string& line : m_lines) all += line + "\n";
    return all;
  }

 private:
  static void Add(const char* line, void* self) { static_cast<CFailureLineCapture*>(self)->m_lines.push_back(line); }
  std::vector<std::string> m_lines;
};
