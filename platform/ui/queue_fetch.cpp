// Fetching from a message queue.
//
// A fetch looks, in Windows' order, at messages sent from other threads (handled at once),
// posted messages, input, WM_QUIT, paint requests and then due timers. WM_PAINT and
// WM_TIMER are never stored: they are made when the queue is otherwise empty, so painting
// waits for idle and a slow handler cannot pile up timer messages. A blocked GetMessage under
// a virtual clock gives other threads a short real moment and then moves the clock to the
// next timer, so a modal loop runs its timers at once in tests.
#include <algorithm>
#include <chrono>

#include "platform/base/clock.h"
#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/ui/input.h"
#include "platform/ui/queue_internal.h"

namespace sim {
namespace {

bool Match(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter == (HWND)(LONG_PTR)-1) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
    return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

constexpr uint64_t kLongestQueueWaitMs = 2000;
bool Fetch(CMsgQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, UINT flags, bool wait) {
  bool remove = (flags & PM_REMOVE) != 0;
  for (;;) {
    ProcessSent(q);
    uint64_t wakesSeen;
    {
      std::unique_lock<std::mutex> lock(q.lock);
      wakesSeen = q.wakes;
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Match(it->msg, filter, lo, hi)) continue;
        *out = it->msg;
        if (remove) {
          q.currentKeep = it->keep;
          q.posted.erase(it);
        }
        q.current = *out;
        return true;
      }
      // Input is taken in order; only this thread removes it, others only append.
      if (!q.input.empty()) {
        MSG raw = q.input.front().msg;
        if (raw.message == WM_ACTIVATE && raw.hwnd) {
          // The display moved the keyboard: taken at once, whatever the filter, as it would
          // be between the keys around it.
          q.input.pop_front();
          lock.unlock();
          UiTakeDisplayFocus(raw);
          continue;
        }
        lock.unlock();
        MSG m = raw;
        bool ok = ResolveInput(q, &m, false);
        bool take = ok && Match(m, filter, lo, hi);
        if (!ok || (take && remove)) {
          {
            std::lock_guard<std::mutex> relock(q.lock);
            q.input.pop_front();
          }
          m = raw;
          if (ok) ok = ResolveInput(q, &m, true);
          if (!ok) continue;  // nowhere to go: dropped
        }
        if (take) {
          *out = m;
          q.current = m;
          return true;
        }
        lock.lock();
      }
      if (q.quit) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = (WPARAM)q.quitCode;
        out->time = GetTickCount();
        if (remove) q.quit = false;
        return true;
      }
    }
    if (lo == 0 && hi == 0 ? true : (WM_PAINT >= lo && WM_PAINT <= hi)) {
      if (HWND h = FindPaint(q.threadId, filter)) {
        *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), g_cursor};
        q.current = *out;
        return true;
      }
    }
    uint64_t now = MachineClock().NowMs();
    uint64_t nextDue = UINT64_MAX;
    {
      std::lock_guard<std::mutex> lock(q.lock);
      for (auto& t : q.timers) {
        MSG m{t.hwnd, t.message, t.id, (LPARAM)t.proc, (DWORD)now, g_cursor};
        if (!Match(m, filter, lo, hi)) continue;
        if (t.due <= now) {
          if (remove) t.due = now + t.period;
          *out = m;
          q.current = m;
          return true;
        }
        nextDue = std::min(nextDue, t.due);
      }
    }
    UiQueueIdle();
    if (!wait) return false;
    std::unique_lock<std::mutex> lock(q.lock);
    if (!q.posted.empty() || !q.input.empty() || !q.sent.empty() || q.quit || q.wakes != wakesSeen) continue;
    IMachineClock& clock = MachineClock();
    if (clock.IsVirtual()) {
      if (q.wake.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout && nextDue != UINT64_MAX &&
          q.posted.empty() && q.input.empty() && q.sent.empty() && !q.quit) {
        lock.unlock();
        uint64_t t = clock.NowMs();
        if (nextDue > t) static_cast<CVirtualClock&>(clock).Advance(nextDue - t);
      }
    } else {
      // Every change a fetch looks for wakes the queue, so the wait lasts till the next timer;
      // the bound only caps what a missed wake-up could cost.
      uint64_t waitMs = nextDue == UINT64_MAX
                            ? kLongestQueueWaitMs
                            : std::min<uint64_t>(nextDue > now ? nextDue - now : 0, kLongestQueueWaitMs);
      q.wake.wait_for(lock, std::chrono::milliseconds(waitMs));
    }
  }
}

}  // namespace
}  // namespace sim

using namespace sim;

// ---- fetching and dispatching --------------------------------------------------------------

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  Fetch(UiMyQueue(), msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  MSG local;
  return Fetch(UiMyQueue(), msg ? msg : &local, hwnd, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  CMsgQueue& q = UiMyQueue();
  MSG m;
  // Waits until a fetch would succeed; the message stays queued.
  Fetch(q, &m, nullptr, 0, 0, PM_NOREMOVE, true);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  CMsgQueue& q = UiMyQueue();
  DWORD status = 0;
  {
    std::lock_guard<std::mutex> lock(q.lock);
    if (!q.posted.empty()) status |= QS_POSTMESSAGE;
    if (!q.sent.empty()) status |= QS_SENDMESSAGE;
    for (auto& p : q.input)
      status |= (p.msg.message >= WM_MOUSEFIRST && p.msg.message <= WM_MOUSELAST) ? QS_MOUSEBUTTON : QS_KEY;
    uint64_t now = MachineClock().NowMs();
    for (auto& t : q.timers)
      if (t.due <= now) status |= QS_TIMER;
  }
  if (FindPaint(q.threadId, nullptr)) status |= QS_PAINT;
  status &= flags;
  return MAKELONG(status, status);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  uint64_t start = MachineClock().NowMs();
  for (;;) {
    if (count) {
      DWORD r = WaitForMultipleObjects(count, handles, waitAll, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    if (HIWORD(GetQueueStatus(wakeMask))) return WAIT_OBJECT_0 + count;
    uint64_t elapsed = MachineClock().NowMs() - start;
    if (timeoutMs != INFINITE && elapsed >= timeoutMs) return WAIT_TIMEOUT;
    DWORD slice = timeoutMs == INFINITE ? 20 : (DWORD)std::min<uint64_t>(20, timeoutMs - elapsed);
    if (count) {
      DWORD r = WaitForMultipleObjects(count, handles, waitAll, slice);
      if (r != WAIT_TIMEOUT) return r;
    } else {
      Sleep(slice);
    }
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  CMsgQueue& q = UiMyQueue();
  char ch = UiVirtualKeyToChar((UINT)msg->wParam, KeyDown(q, VK_SHIFT), (q.keys[VK_CAPITAL] & 1) != 0,
                               KeyDown(q, VK_CONTROL));
  if (!ch) return FALSE;
  std::lock_guard<std::mutex> lock(q.lock);
  CPostedMessage p;
  p.msg = *msg;
  p.msg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  p.msg.wParam = (WPARAM)(unsigned char)ch;
  // The character comes before anything posted later, as it does on Windows.
  q.posted.push_front(std::move(p));
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (UiScrollTrackMessage(msg)) return 0;
  CMsgQueue& q = UiMyQueue();
  if ((msg->message == WM_TIMER || msg->message == WM_SYSTIMER) && msg->lParam) {
    TIMERPROC proc = (TIMERPROC)msg->lParam;
    proc(msg->hwnd, msg->message, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!IsWindow(msg->hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (GetWindowThreadProcessId(msg->hwnd, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return 0;
  }
  LRESULT r = UiCallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT && IsWindow(msg->hwnd)) {
    // A handler that did not call BeginPaint would be asked again forever for the frame or
    // an internal paint; Windows clears both here for the same reason.
    bool frame = false;
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      if (CWindowRec* w = UiFind(msg->hwnd)) {
        w->internalPaint = false;
        frame = w->frameDirty;
        w->frameDirty = false;
      }
    }
    if (frame) SendMessageA(msg->hwnd, WM_NCPAINT, 1, 0);
  }
  q.currentKeep.reset();
  return r;
}
