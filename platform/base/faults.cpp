/*
 * Keeps the fault rules in one mutex-guarded list, with an atomic copy of its size so FaultCheck
 * returns at once when no rule exists. Rules are checked in the order added; each matching rule
 * before the one that fires counts the call, and rules after it do not see it.
 */
#include "platform/base/faults.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/text.h"

namespace {
struct Rule {
  int id;
  std::string call;
  std::string subject;
  int nth;
  int seen;
  DWORD error;
};
std::mutex g_mutex;
std::vector<Rule> g_rules;
std::atomic<int> g_ruleCount{0};
// Ids start at 1 and are not reused, so removing an id that is already gone changes nothing.
int g_nextId = 1;
}  // namespace

int FaultInject(const char* call, const char* subjectContains, int nth, DWORD error) {
  std::lock_guard<std::mutex> lock(g_mutex);
  int id = g_nextId++;
  g_rules.push_back({id, call ? call : "", subjectContains ? subjectContains : "", nth, 0, error});
  // Updated under the mutex after every change; a relaxed read on another thread may see the old
  // count for a moment.
  g_ruleCount = (int)g_rules.size();
  return id;
}

void FaultRemove(int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (size_t i = 0; i < g_rules.size(); ++i)
    if (g_rules[i].id == id) {
      g_rules.erase(g_rules.begin() + (long)i);
      break;
    }
  g_ruleCount = (int)g_rules.size();
}

bool FaultRulesActive() { return g_ruleCount.load(std::memory_order_relaxed) != 0; }

bool FaultCheck(const char* call, const std::string& subject, DWORD* error) {
  if (g_ruleCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Rule& r : g_rules) {
    if (r.call != call) continue;
    // An empty subject matches every subject for that call; otherwise a case-insensitive substring
    // test decides.
    if (!r.subject.empty() && !StrStrIA(subject.c_str(), r.subject.c_str())) continue;
    ++r.seen;
    // nth 0 fires on every match; nth 2 fires only when seen is exactly 2, so once.
    if (r.nth == 0 || r.seen == r.nth) {
      if (error) *error = r.error;
      return true;
    }
  }
  return false;
}
