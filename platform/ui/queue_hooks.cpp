// Window hooks of the calling thread, most recent first.
#include <algorithm>
#include <atomic>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

HHOOK NextHookId() {
  static std::atomic<uintptr_t> next{0x20000};
  return (HHOOK)next.fetch_add(1);
}

LRESULT RunHooks(CMsgQueue& q, int kind, size_t start, int code, WPARAM wParam, LPARAM lParam) {
  std::vector<CHook> hooks = q.hooks;
  for (size_t i = start; i < hooks.size(); ++i) {
    if (hooks[i].kind != kind) continue;
    q.runningHooks.push_back(hooks[i].id);
    LRESULT r = hooks[i].proc(code, wParam, lParam);
    q.runningHooks.pop_back();
    return r;
  }
  return 0;
}

}  // namespace

LRESULT UiRunCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  return RunHooks(UiMyQueue(), WH_CBT, 0, code, wParam, lParam);
}

}  // namespace sim

using namespace sim;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc || (threadId && threadId != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  CMsgQueue& q = UiMyQueue();
  CHook h{NextHookId(), idHook, proc};
  q.hooks.insert(q.hooks.begin(), h);
  return h.id;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  CMsgQueue& q = UiMyQueue();
  auto it = std::find_if(q.hooks.begin(), q.hooks.end(), [&](const CHook& h) { return h.id == hook; });
  if (it == q.hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  q.hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  CMsgQueue& q = UiMyQueue();
  // The handle only counts outside a hook; inside one the chain goes on after the hook
  // that runs (programs pass nullptr, or a handle of their own, and Windows ignores it).
  if (!q.runningHooks.empty()) hook = q.runningHooks.back();
  for (size_t i = 0; i < q.hooks.size(); ++i)
    if (q.hooks[i].id == hook) return RunHooks(q, q.hooks[i].kind, i + 1, code, wParam, lParam);
  return 0;
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
  return RunHooks(UiMyQueue(), WH_MSGFILTER, 0, code, 0, (LPARAM)msg) != 0 ? TRUE : FALSE;
}
