// A registry key opened, used and closed within one operation.
//
// The library opens every key for the span of one operation and closes it on every path;
// this holder makes the close automatic and gives the few value shapes the library reads
// and writes (texts bounded by a field, fixed-size binaries, words) one spelling each.
//
// A key that cannot be created and a value that cannot be written are never answers the
// library expects, so both go to the first-failure log here, under the key's path and the
// value's name. Opens and reads do not: a missing key or value is often the normal answer,
// and the callers that need one say so themselves.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/registry/registry.h"
#include "wlanlib/base/FailureLog.h"

class CScopedRegKey {
 public:
  CScopedRegKey() = default;
  ~CScopedRegKey() { Close(); }
  CScopedRegKey(const CScopedRegKey&) = delete;
  CScopedRegKey& operator=(const CScopedRegKey&) = delete;

  LSTATUS Open(HKEY root, const char* path, REGSAM access) {
    Close();
    return RegOpenKeyExA(root, path, 0, access, &m_key);
  }
  // Creates the key when missing (non-volatile), with read/write access.
  LSTATUS Create(HKEY root, const char* path) {
    Close();
    DWORD disposition = 0;
    LSTATUS rc = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &m_key,
                                 &disposition);
    if (rc != ERROR_SUCCESS)
      RecordFailure("RegCreateKeyExA", (DWORD)rc, (std::string(sim::RegRootName(root)) + "\\" + path).c_str());
    return rc;
  }
  void Close() {
    if (m_key) RegCloseKey(m_key);
    m_key = nullptr;
    m_readFailure = ERROR_SUCCESS;
  }
  HKEY Get() const { return m_key; }
  bool IsOpen() const { return m_key != nullptr; }

  // Raw read of at most *size bytes; *size receives the stored size.
  LSTATUS Query(const char* name, void* data, DWORD* size, DWORD* type = nullptr) const {
    LSTATUS rc = RegQueryValueExA(m_key, name, nullptr, type, (LPBYTE)data, size);
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && rc != ERROR_MORE_DATA && m_readFailure == ERROR_SUCCESS)
      m_readFailure = rc;
    return rc;
  }
  // The first read since Open that failed for another reason than a missing value or one
  // too large for its field; ERROR_SUCCESS when none did. A reader that takes missing values
  // for defaults must not take a failed read for one.
  LSTATUS ReadFailure() const { return m_readFailure; }
  // Reads a value into a fixed field of fieldSize bytes: only a value that fits is
  // copied, and a text is always left terminated inside the field. The field is not
  // touched otherwise. Every text the library reads from the registry comes through here;
  // *type (when asked for) receives the stored type, for callers that take only some.
  bool QueryText(const char* name, char* field, DWORD fieldSize, DWORD* type = nullptr) const {
    if (!field || fieldSize == 0) return false;
    char buffer[1024];
    DWORD size = fieldSize < sizeof(buffer) ? fieldSize : (DWORD)sizeof(buffer);
    if (Query(name, buffer, &size, type) != ERROR_SUCCESS) return false;
    memset(field, 0, fieldSize);
    memcpy(field, buffer, size);
    field[fieldSize - 1] = 0;
    return true;
  }
  // Reads a binary or word value of at most fieldSize bytes into the field.
  bool QueryFixed(const char* name, void* field, DWORD fieldSize) const {
    BYTE buffer[16];
    DWORD size = fieldSize < sizeof(buffer) ? fieldSize : (DWORD)sizeof(buffer);
    if (Query(name, buffer, &size) != ERROR_SUCCESS) return false;
    memset(field, 0, fieldSize);
    memcpy(field, buffer, size);
    return true;
  }
  bool QueryDword(const char* name, DWORD* value) const { return QueryFixed(name, value, sizeof(*value)); }

  LSTATUS Set(const char* name, DWORD type, const void* data, DWORD size) const {
    LSTATUS rc = RegSetValueExA(m_key, name, 0, type, (const BYTE*)data, size);
    if (rc != ERROR_SUCCESS)
      RecordFailure("RegSetValueExA", (DWORD)rc, (sim::RegHandlePath(m_key) + ", value " + (name ? name : "")).c_str());
    return rc;
  }
  // A REG_SZ of the field's text: at most fieldSize - 1 characters, so that it reads
  // back into the same field.
  LSTATUS SetText(const char* name, const char* field, size_t fieldSize) const {
    size_t n = strnlen(field, fieldSize);
    if (n >= fieldSize) n = fieldSize - 1;
    char buffer[1024];
    if (n >= sizeof(buffer)) n = sizeof(buffer) - 1;
    memcpy(buffer, field, n);
    buffer[n] = 0;
    return Set(name, REG_SZ, buffer, (DWORD)(n + 1));
  }
  LSTATUS SetString(const char* name, const char* text) const {
    return Set(name, REG_SZ, text, (DWORD)(strlen(text) + 1));
  }
  LSTATUS SetDword(const char* name, DWORD value) const { return Set(name, REG_DWORD, &value, sizeof(value)); }
  LSTATUS Delete(const char* name) const { return RegDeleteValueA(m_key, name); }

 private:
  HKEY m_key = nullptr;
  mutable LSTATUS m_readFailure = ERROR_SUCCESS;
};
