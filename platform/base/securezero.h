// SecureZeroMemory: zeroes memory that held a secret, in a way the compiler cannot drop as
// a dead store (the memory is usually freed or left right after).
#pragma once
#include <string>

#include "platform/base/wintypes.h"

// Returns ptr, as Windows' does.
PVOID SecureZeroMemory(PVOID ptr, SIZE_T count);

// Zeroes the characters of a string that held a secret, then empties it.
inline void SecureWipe(std::string& secret) {
  SecureZeroMemory(&secret[0], secret.size());
  secret.clear();
}

// A record that held a secret, zeroed when it goes out of scope however its scope is left.
template <class T>
struct CWipedRecord {
  T value{};
  CWipedRecord() = default;
  explicit CWipedRecord(const T& from) : value(from) {}
  ~CWipedRecord() { SecureZeroMemory(&value, sizeof(value)); }
  CWipedRecord(const CWipedRecord&) = delete;
  CWipedRecord& operator=(const CWipedRecord&) = delete;
};
