// For the utility's tests: steps run from a thread timer inside whatever modal loop runs (a
// wizard, a dialog the main window opens, a message box), one after the other; a step that
// answers false is tried again on the next tick.
//
//   wdtest::CModalScript script;
//   script.Then([&] { return g_pSetupWizard != nullptr; }).Do([&] { ... });
//   dlg->RunSetupWizard(...);   // the steps run inside its loop
//   EXPECT_TRUE(script.Done());
#pragma once
#include <deque>
#include <functional>
#include <utility>

#include "platform/ui/winuser.h"

namespace wdtest {

class CModalScript {
 public:
  using Step = std::function<bool()>;
  explicit CModalScript(UINT tickMs = 100) {
    s_current = this;
    m_timer = SetTimer(nullptr, 0, tickMs, Tick);
  }
  ~CModalScript() {
    KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  CModalScript(const CModalScript&) = delete;
  CModalScript& operator=(const CModalScript&) = delete;

  CModalScript& Then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
  }
  // A step that always completes.
  CModalScript& Do(std::function<void()> action) {
    return Then([action = std::move(action)] {
      action();
      return true;
    });
  }
  bool Done() const { return m_steps.empty(); }

 private:
  // A step may block in a nested modal loop (Next that opens the security notice); the ticks
  // that loop runs take the following steps, so a step leaves the list before it runs.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    CModalScript* s = s_current;
    if (!s || s->m_steps.empty()) return;
    Step step = s->m_steps.front();
    s->m_steps.pop_front();
    if (!step()) s->m_steps.push_front(step);
  }
  static inline CModalScript* s_current = nullptr;
  std::deque<Step> m_steps;
  UINT_PTR m_timer = 0;
};

}  // namespace wdtest
