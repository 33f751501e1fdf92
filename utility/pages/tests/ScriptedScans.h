// For the survey's tests and benchmark: stands in for the library's scan calls of the
// adapter manager (through its flat-call trace), answering the vendor scan's results with a
// scan buffer of the test's own, and counting every call by name. The other calls go to the
// real library, or, with answerAll, answer 0 without touching anything.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "wlanlib/api/AdapterManager.h"

namespace surveytest {

class CScriptedScans {
 public:
  explicit CScriptedScans(bool answerAll = false) : m_bAnswerAll(answerAll) {
    CAdapterManager::SetFlatTrace(Trace, this);
  }
  ~CScriptedScans() { CAdapterManager::SetFlatTrace(nullptr, nullptr); }
  CScriptedScans(const CScriptedScans&) = delete;
  CScriptedScans& operator=(const CScriptedScans&) = delete;

  // The buffer the next reads answer; empty: the results cannot be read (result 1).
  std::vector<BYTE> buffer;
  bool scripted = true;  // false: the scan calls go to the library too
  // A link speed to answer (units of 100 bit/s), when set.
  bool answerLinkSpeed = false;
  DWORD linkSpeed = 0;

  int Calls(const std::string& name) const {
    auto it = m_calls.find(name);
    return it == m_calls.end() ? 0 : it->second;
  }
  const std::vector<std::string>& Order() const { return m_order; }
  void Clear() {
    m_calls.clear();
    m_order.clear();
  }

 private:
  static BOOL Trace(const char* name, void* output, DWORD* result, void* context) {
    auto* self = static_cast<CScriptedScans*>(context);
    std::string n = name;
    ++self->m_calls[n];
    self->m_order.push_back(n);
    if (self->scripted && n == "WLanGetScanResults") {
      if (self->buffer.empty()) {
        *result = 1;
      } else {
        memcpy(output, self->buffer.data(),
               self->buffer.size() < MGR_VENDOR_SCAN_SIZE ? self->buffer.size() : MGR_VENDOR_SCAN_SIZE);
        *result = 0;
      }
      return TRUE;
    }
    if (self->scripted && (n == "WLanStartScan" || n == "WLanStartBssidListScan")) {
      *result = 0;
      return TRUE;
    }
    if (self->answerLinkSpeed && n == "WLanGetLinkSpeed") {
      *static_cast<DWORD*>(output) = self->linkSpeed;
      *result = 0;
      return TRUE;
    }
    if (self->m_bAnswerAll) {
      *result = 0;
      return TRUE;
    }
    return FALSE;
  }

  bool m_bAnswerAll;
  std::map<std::string, int> m_calls;
  std::vector<std::string> m_order;
};

}  // namespace surveytest
