// Message queues: posting and sending (also across threads), the order of a fetch, paint
// after invalidation, timers on the virtual clock, hooks, keyboard and mouse input.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/machine/machine.h"
#include "platform/ui/input.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/ui/winuser.h"
#include "tests/support/wait.h"

using namespace uitest;

namespace {

class QueueTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  MsgLog log;
  HWND top = nullptr;
  void SetUp() override {
    top = MakeLogged(log, "top", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 100});
    PumpAll();
    log.Take();
  }
  void TearDown() override {
    log.handler = nullptr;  // it may point at the test body's locals
    if (IsWindow(top)) DestroyWindow(top);
    PumpAll();
  }
};

TEST_F(QueueTest, PostedBeforePaintBeforeTimersAndQuitLast) {
  SetTimer(top, 1, 10, nullptr);
  clock.Clock().Advance(10);
  InvalidateRect(top, nullptr, TRUE);
  PostMessageA(top, WM_USER, 1, 2);
  PostQuitMessage(3);
  MSG m;
  std::vector<UINT> order;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    if (m.message == WM_QUIT) {
      EXPECT_EQ(m.wParam, 3u);
      break;
    }
    DispatchMessageA(&m);
    if (m.message == WM_TIMER) KillTimer(top, 1);
  }
  // WM_QUIT waits for the posted messages but comes before paint and timers.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT}));
  PumpAll();
  EXPECT_EQ(log.Take(), "top:WM_USER top:WM_PAINT top:WM_ERASEBKGND top:WM_TIMER");
}

TEST_F(QueueTest, PaintComesOnceAfterInvalidationWhenTheQueueIsIdle) {
  HWND child = MakeLogged(log, "child", WS_CHILD | WS_VISIBLE, top, 5, RECT{10, 10, 50, 30});
  PumpAll();
  log.Take();
  RECT r{0, 0, 20, 20};
  InvalidateRect(top, &r, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  PumpAll();
  // The invalid area touches the child, which is painted after its parent.
  EXPECT_EQ(log.Take(), "top:WM_USER top:WM_PAINT child:WM_PAINT");
  EXPECT_EQ(PumpAll(), 0);  // validated by the default handling: no second paint
  RECT upd;
  InvalidateRect(child, nullptr, TRUE);
  EXPECT_TRUE(GetUpdateRect(child, &upd, FALSE));
  EXPECT_EQ(upd.right, 40);
  UpdateWindow(child);  // paints at once, without the queue; the erase comes from BeginPaint
  EXPECT_EQ(log.Take(), "child:WM_PAINT child:WM_ERASEBKGND");
  ShowWindow(child, SW_HIDE);
  InvalidateRect(child, nullptr, TRUE);  // hidden windows are not painted
  PumpAll();
  EXPECT_EQ(log.Take("WM_PAINT"), "top:WM_PAINT");  // the parent repaints where the child was
}

TEST_F(QueueTest, TimersRunOnTheVirtualClock) {
  SetTimer(top, 16, 2500, nullptr);
  clock.Clock().Advance(2499);
  PumpAll();
  EXPECT_EQ(log.Take(), "");
  clock.Clock().Advance(1);
  PumpAll();
  EXPECT_EQ(log.Take(), "top:WM_TIMER");
  clock.Clock().Advance(7500);  // a late pump sees one WM_TIMER, not three
  PumpAll();
  EXPECT_EQ(log.Take(), "top:WM_TIMER");
  // Re-setting an id restarts it; killing it stops it.
  SetTimer(top, 16, 1000, nullptr);
  EXPECT_TRUE(KillTimer(top, 16));
  EXPECT_FALSE(KillTimer(top, 16));
  clock.Clock().Advance(5000);
  PumpAll();
  EXPECT_EQ(log.Take(), "");

  // A blocked GetMessage moves the virtual clock to the next timer instead of waiting.
  DWORD before = GetTickCount();
  SetTimer(top, 2, 1000, nullptr);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_TIMER);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_GE(GetTickCount() - before, 1000u);
  KillTimer(top, 2);

  // Thread timers with a callback, and the 10 ms floor.
  static int calls;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  clock.Clock().Advance(5);
  PumpAll();
  EXPECT_EQ(calls, 0);
  clock.Clock().Advance(5);
  PumpAll();
  EXPECT_EQ(calls, 1);
  KillTimer(nullptr, id);
}

TEST_F(QueueTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
  std::atomic<DWORD> handledOn{0};
  log.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg != WM_USER) return false;
    handledOn = GetCurrentThreadId();
    *r = (LRESULT)wParam * 2;
    return true;
  };
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = SendMessageA(top, WM_USER, 21, 0);
    done = true;
  });
  MSG m;
  EXPECT_TRUE(wdtest::WaitUntil([&] { return done.load(); }, 60000, 1,
                                [&] {
                                  if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
                                }));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn, GetCurrentThreadId());

  // Posting from any thread, and to a thread.
  DWORD me = GetCurrentThreadId();
  std::thread poster([&] {
    PostMessageA(top, WM_USER + 1, 0, 0);
    PostThreadMessageA(me, WM_USER + 2, 5, 6);
  });
  poster.join();
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_USER + 1);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_USER + 2);
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
}

TEST_F(QueueTest, MessageFilterHooksChainAndMayRewriteTheMessage) {
  static HHOOK first, second;
  static std::vector<std::string> calls;
  calls.clear();
  first = SetWindowsHookExA(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        calls.push_back("first");
        return CallNextHookEx(first, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  second = SetWindowsHookExA(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        calls.push_back("second");
        MSG* m = reinterpret_cast<MSG*>(lp);
        if (m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
          *m = MSG{};  // emptied, as the Tab hook does
          return 1;
        }
        return CallNextHookEx(second, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  MSG tab{top, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(CallMsgFilterA(&tab, MSGF_DIALOGBOX));
  EXPECT_EQ(tab.message, 0u);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));  // the newest hook runs first
  MSG other{top, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(CallMsgFilterA(&other, MSGF_DIALOGBOX));
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "second", "first"}));
  UnhookWindowsHookEx(second);
  UnhookWindowsHookEx(first);
  EXPECT_FALSE(UnhookWindowsHookEx(first));
}

// The handle given to CallNextHookEx does not choose where the chain goes on (Windows
// ignores it): the older hook runs after the newer whether the newer passes nullptr, a
// handle that is no hook, or the older hook's own.
TEST_F(QueueTest, CallNextHookExGoesOnWhateverHandleItIsGiven) {
  static HHOOK older, newer, passed;
  static std::vector<std::string> calls;
  older = SetWindowsHookExA(
      WH_MSGFILTER,
      [](int, WPARAM, LPARAM) -> LRESULT {
        calls.push_back("older");
        return 7;
      },
      nullptr, GetCurrentThreadId());
  newer = SetWindowsHookExA(
      WH_MSGFILTER,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        calls.push_back("newer");
        return CallNextHookEx(passed, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  for (HHOOK handle : {(HHOOK) nullptr, (HHOOK)0x1234, older}) {
    SCOPED_TRACE((uintptr_t)handle);
    passed = handle;
    calls.clear();
    MSG key{top, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_TRUE(CallMsgFilterA(&key, MSGF_DIALOGBOX)) << "the older hook's answer came back";
    EXPECT_EQ(calls, (std::vector<std::string>{"newer", "older"}));
  }
  UnhookWindowsHookEx(newer);
  UnhookWindowsHookEx(older);
}

TEST_F(QueueTest, KeysReachTheFocusWithCharactersAndKeyState) {
  SetFocus(top);
  log.Take();
  SHORT shiftDuringChar = 0;
  log.handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_CHAR) shiftDuringChar = GetKeyState(VK_SHIFT);
    return false;
  };
  sim::UiInjectKey(VK_SHIFT, true);
  sim::UiInjectKey('A', true);
  sim::UiInjectKey('A', false);
  sim::UiInjectKey(VK_SHIFT, false);
  MSG m;
  std::string chars;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    if (m.message == WM_CHAR) chars += (char)m.wParam;
    DispatchMessageA(&m);
  }
  EXPECT_EQ(chars, "A");
  EXPECT_LT(shiftDuringChar, 0);
  EXPECT_EQ(log.Take(), "top:WM_KEYDOWN top:WM_KEYDOWN top:WM_CHAR top:WM_KEYUP top:WM_KEYUP");
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // With Alt held the keys become system keys.
  sim::UiInjectKey(VK_MENU, true);
  sim::UiInjectKey('X', true);
  sim::UiInjectKey('X', false);
  sim::UiInjectKey(VK_MENU, false);
  PumpAll();
  EXPECT_EQ(log.Take(),
            "top:WM_SYSKEYDOWN top:WM_SYSKEYDOWN top:WM_SYSCHAR top:WM_SYSCOMMAND top:WM_SYSKEYUP top:WM_SYSKEYUP");
}

TEST_F(QueueTest, MouseClicksHitTheChildWithClientCoordinatesAndDoubleClicks) {
  HWND child = MakeLogged(log, "child", WS_CHILD | WS_VISIBLE, top, 5, RECT{10, 10, 50, 30});
  PumpAll();
  log.Take();
  POINT lparamSeen{-1, -1};
  log.handler = [&](HWND h, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (h == child && msg == WM_LBUTTONDOWN) lparamSeen = POINT{(SHORT)LOWORD(lp), (SHORT)HIWORD(lp)};
    return false;
  };
  POINT at{15, 12};
  sim::UiInjectMouse(WM_LBUTTONDOWN, at);
  sim::UiInjectMouse(WM_LBUTTONUP, at);
  sim::UiInjectMouse(WM_LBUTTONDOWN, at);
  sim::UiInjectMouse(WM_LBUTTONUP, at);
  PumpAll();
  EXPECT_EQ(log.Take("child:WM_LB"),
            "child:WM_LBUTTONDOWN child:WM_LBUTTONUP child:WM_LBUTTONDBLCLK child:WM_LBUTTONUP");
  EXPECT_EQ(lparamSeen.x, 5);
  EXPECT_EQ(lparamSeen.y, 2);
  // Captured: a click elsewhere still goes to the child.
  SetCapture(child);
  sim::UiInjectMouse(WM_LBUTTONDOWN, POINT{150, 80});
  PumpAll();
  EXPECT_EQ(log.Take("WM_LBUTTONDOWN"), "child:WM_LBUTTONDOWN");
  ReleaseCapture();
  // Disabled children pass clicks to their parent.
  EnableWindow(child, FALSE);
  sim::UiInjectMouse(WM_LBUTTONDOWN, at);
  PumpAll();
  EXPECT_EQ(log.Take("WM_LBUTTONDOWN"), "top:WM_LBUTTONDOWN");
}

}  // namespace
