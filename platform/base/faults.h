// Fault injection by call name, for tests: "the 3rd RegSetValueExA under this key fails".
//
// A platform call asks FaultCheck(call, subject) where the real call could fail; a rule
// added by a test matches the call name exactly and the subject by substring (without
// case), counts its matches, and fires on the nth (or every one when nth is 0). Rules are
// process-local; none exist outside tests, and the check is one relaxed atomic load then.
#pragma once
#include <string>

#include "platform/base/wintypes.h"

// Adds a rule; returns its id.
int FaultInject(const char* call, const char* subjectContains, int nth, DWORD error);
void FaultRemove(int id);
// True when a rule fires; *error receives its error code.
bool FaultCheck(const char* call, const std::string& subject, DWORD* error);
// Whether any rule exists: lets a hot call skip building its subject.
bool FaultRulesActive();

// RAII for tests.
class CScopedFault {
 public:
  CScopedFault(const char* call, const char* subjectContains, int nth, DWORD error)
      : m_id(FaultInject(call, subjectContains, nth, error)) {}
  ~CScopedFault() { FaultRemove(m_id); }

 private:
  int m_id;
};
