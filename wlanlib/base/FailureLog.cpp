// The first-failure log (see FailureLog.h).
#include "wlanlib/base/FailureLog.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

struct CFailureLog {
  std::mutex lock;
  std::set<std::pair<std::string, std::string>> written;
  PFN_FAILURE_LINE hook = nullptr;
  void* context = nullptr;
};

CFailureLog& Log() {
  static CFailureLog* log = new CFailureLog();  // never destroyed: failures may come from exit paths
  return *log;
}

// A name with a line break or another control character (a profile name from a client)
// must not start a line of its own.
std::string OneLine(const char* text) {
  std::string line = text ? text : "";
  for (char& c : line)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  return line;
}

}  // namespace

void RecordFailure(const char* call, DWORD error, const char* object) {
  std::string name = OneLine(call);
  std::string where = OneLine(object);
  CFailureLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  if (!log.written.emplace(name, where).second) return;
  // System error codes in decimal as Windows shows them; status codes (NDIS, NTSTATUS) in hex.
  char code[16];
  snprintf(code, sizeof(code), error <= 0xFFFF ? "%u" : "0x%08X", (unsigned)error);
  std::string line = "first failure: " + name + " error " + code + " on " + where;
  if (log.hook) {
    log.hook(line.c_str(), log.context);
    return;
  }
  fprintf(stderr, "%s\n", line.c_str());
}

void SetFailureLineHook(PFN_FAILURE_LINE hook, void* context) {
  CFailureLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  log.hook = hook;
  log.context = context;
  log.written.clear();
}
