// The WLAN API's test scripts: kept per process, consulted by the query and BSS-list calls.
#include "platform/wlan/wlan_script.h"

#include <map>
#include <mutex>

#include "platform/wlan/wlan_internal.h"

namespace sim {

namespace {

// One opcode's scripted result, stored exactly as the test gave it; ScriptedQuery hands both parts
// back unchanged.
struct ScriptedAnswer {
  DWORD error = 0;
  std::vector<BYTE> bytes;
};

// Every function here takes this lock, so scripting and consulting can run on different threads
// without tearing the three values below.
std::mutex g_lock;
// Kept apart from g_bss so that scripting an empty list still replaces the networks, while never
// scripting leaves them alone.
bool g_haveBss = false;
std::vector<ScriptedBss> g_bss;
std::map<DWORD, ScriptedAnswer> g_answers;

}  // namespace

void WlanScriptBssList(const std::vector<ScriptedBss>& entries) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_haveBss = true;
  g_bss = entries;
}

void WlanScriptQuery(WLAN_INTF_OPCODE opcode, DWORD error, const std::vector<BYTE>& answer) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Scripting the same opcode again replaces the earlier answer.
  g_answers[DWORD(opcode)] = {error, answer};
}

void WlanScriptClear() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_haveBss = false;
  g_bss.clear();
  g_answers.clear();
}

namespace wlan {

// Returns false when no list is scripted, so the caller falls back to its own networks; otherwise
// it copies the list out under the lock.
bool ScriptedBssList(std::vector<ScriptedBss>* out) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_haveBss) return false;
  *out = g_bss;
  return true;
}

// Copies the scripted error and bytes out under the lock; false means the opcode is unscripted and
// the caller answers normally.
bool ScriptedQuery(WLAN_INTF_OPCODE opcode, DWORD* error, std::vector<BYTE>* answer) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_answers.find(DWORD(opcode));
  if (it == g_answers.end()) return false;
  *error = it->second.error;
  *answer = it->second.bytes;
  return true;
}

}  // namespace wlan
}  // namespace sim
