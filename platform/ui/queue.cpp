// Message queues: one per thread that owns windows or asks for messages.
//
// A fetch looks, in Windows' order, at messages sent from other threads (handled at once),
// posted messages, input, WM_QUIT, paint requests and then due timers. WM_PAINT and
// WM_TIMER are never stored: they are made when the queue is otherwise empty, so painting
// waits for idle and a slow handler cannot pile up timer messages. A blocked GetMessage under
// a virtual clock gives other threads a short real moment and then moves the clock to the
// next timer, so a modal loop runs its timers at once in tests.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>

#include "platform/base/clock.h"
#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

std::mutex g_queuesLock;
std::map<DWORD, std::shared_ptr<CMsgQueue>>& Queues() {
  static auto* queues = new std::map<DWORD, std::shared_ptr<CMsgQueue>>();
  return *queues;
}

// Marks the thread's queue dead when the thread ends, so senders waiting on it return.
struct CQueueOwner {
  std::shared_ptr<CMsgQueue> queue;
  ~CQueueOwner() {
    if (!queue) return;
    std::deque<std::shared_ptr<CSentMessage>> pending;
    {
      std::lock_guard<std::mutex> lock(queue->lock);
      queue->alive = false;
      pending.swap(queue->sent);
    }
    for (auto& s : pending) {
      if (!s->replyTo) continue;
      std::lock_guard<std::mutex> lock(s->replyTo->lock);
      s->done = true;
      s->replyTo->wake.notify_all();
    }
    std::lock_guard<std::mutex> lock(g_queuesLock);
    Queues().erase(queue->threadId);
  }
};
thread_local CQueueOwner t_owner;

bool Match(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter == (HWND)(LONG_PTR)-1) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
    return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

POINT g_cursor{0, 0};

constexpr uint64_t kLongestQueueWaitMs = 2000;

// Windows marked for painting since they last painted (under UiLock): where an update
// region, an internal paint or a dirty frame was set.
std::set<HWND>& PaintMarked() {
  static auto* marked = new std::set<HWND>;
  return *marked;
}

void ProcessSent(CMsgQueue& q) {
  for (;;) {
    std::shared_ptr<CSentMessage> s;
    {
      std::lock_guard<std::mutex> lock(q.lock);
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    ++q.inSend;
    LRESULT r = IsWindow(s->hwnd) ? UiCallProc(s->hwnd, s->msg, s->wParam, s->lParam) : 0;
    --q.inSend;
    if (s->replyTo) {
      std::lock_guard<std::mutex> lock(s->replyTo->lock);
      s->result = r;
      s->done = true;
      s->replyTo->wake.notify_all();
    }
  }
}

// Whether the window has anything to paint, visible or not: a dirty frame counts only on a
// window that has a frame.
bool HasPaint(const CWindowRec& w) {
  if (!IsRectEmpty(&w.update) || w.internalPaint) return true;
  if (!w.frameDirty) return false;
  RECT client = UiClientRect(w);
  return client.right != w.rect.right - w.rect.left || client.bottom != w.rect.bottom - w.rect.top;
}

bool NeedsPaint(HWND h, const CWindowRec& w, DWORD tid, HWND filter) {
  if (w.threadId != tid || !HasPaint(w)) return false;
  if (!UiIsReallyVisible(h)) return false;
  return !filter || filter == (HWND)(LONG_PTR)-1 || h == filter || IsChild(filter, h);
}

// The first window of the thread in the tree under h (parents before children) that needs
// painting; a hidden window's tree is passed over whole, since none of it can be seen.
HWND FirstToPaint(HWND h, DWORD tid, HWND filter) {
  CWindowRec* w = UiFind(h);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->threadId == tid && HasPaint(*w) &&
      (!filter || filter == (HWND)(LONG_PTR)-1 || h == filter || IsChild(filter, h)))
    return h;
  for (HWND c : w->children)
    if (HWND found = FirstToPaint(c, tid, filter)) return found;
  return nullptr;
}

// The first window of the thread (parents before children) that needs painting. Nearly
// every fetch finds none, so the walk over every window runs only when a marked one needs
// it; a mark goes once its window has nothing left to paint.
HWND FindPaint(DWORD tid, HWND filter) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  std::set<HWND>& marked = PaintMarked();
  bool due = false;
  for (auto it = marked.begin(); it != marked.end();) {
    CWindowRec* w = UiFind(*it);
    if (!w || !HasPaint(*w)) {
      it = marked.erase(it);
      continue;
    }
    due = due || NeedsPaint(*it, *w, tid, filter);
    ++it;
  }
  if (!due) return nullptr;
  if (CWindowRec* desktop = UiFind(GetDesktopWindow()))
    for (HWND top : desktop->children)
      if (HWND h = FirstToPaint(top, tid, filter)) return h;
  return nullptr;
}

bool KeyDown(CMsgQueue& q, int vk) { return (q.keys[vk & 0xFF] & 0x80) != 0; }

WPARAM MouseKeys(CMsgQueue& q) {
  WPARAM k = 0;
  if (KeyDown(q, VK_LBUTTON)) k |= MK_LBUTTON;
  if (KeyDown(q, VK_RBUTTON)) k |= MK_RBUTTON;
  if (KeyDown(q, VK_MBUTTON)) k |= MK_MBUTTON;
  if (KeyDown(q, VK_SHIFT)) k |= MK_SHIFT;
  if (KeyDown(q, VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

struct CClickMemory {
  HWND hwnd = nullptr;
  UINT message = 0;
  uint64_t time = 0;
  POINT pt{0, 0};
};
thread_local CClickMemory t_lastClick;

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// Turns raw input (screen point or key) into the message the target window receives.
// Returns false when the input has nowhere to go.
bool ResolveInput(CMsgQueue& q, MSG* m, bool commit) {
  if (m->message == WM_MOUSEWHEEL) {
    // The wheel goes to the focus window (its parents pass it up), not the one under it.
    HWND target = q.focus ? q.focus : q.active;
    if (!target) return false;
    if (m->hwnd != target || commit) {
      short delta = (short)(LONG_PTR)m->wParam;
      m->hwnd = target;
      m->wParam = MAKEWPARAM(MouseKeys(q), (WORD)delta);
      m->lParam = MAKELPARAM((SHORT)m->pt.x, (SHORT)m->pt.y);
    }
    return true;
  }
  if (m->message >= WM_MOUSEFIRST && m->message <= WM_MOUSELAST) {
    POINT pt = m->pt;
    HWND target = q.capture ? q.capture : WindowFromPoint(pt);
    if (!target) {
      // Out of every window (onto another program's): a window tracking the mouse has lost it.
      if (commit && q.trackLeave) {
        PostMessageA(q.trackLeave, WM_MOUSELEAVE, 0, 0);
        q.trackLeave = nullptr;
      }
      return false;
    }
    HWND top = UiTopLevelOf(target);
    if (IsButtonDown(m->message) && !IsWindowEnabled(top)) {
      // A click on a window disabled by a modal dialog beeps and brings the dialog to the front.
      if (commit) {
        MessageBeep(0);
        if (HWND popup = UiEnabledPopupOf(top)) UiActivate(popup, true);
      }
      return false;
    }
    UINT message = m->message;
    LRESULT hit = HTCLIENT;
    if (!q.capture && commit) hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (commit) {
      if (message == WM_LBUTTONDOWN) q.keys[VK_LBUTTON] |= 0x80;
      if (message == WM_LBUTTONUP) q.keys[VK_LBUTTON] &= 0x7F;
      if (message == WM_RBUTTONDOWN) q.keys[VK_RBUTTON] |= 0x80;
      if (message == WM_RBUTTONUP) q.keys[VK_RBUTTON] &= 0x7F;
      if (message == WM_MBUTTONDOWN) q.keys[VK_MBUTTON] |= 0x80;
      if (message == WM_MBUTTONUP) q.keys[VK_MBUTTON] &= 0x7F;
      g_cursor = pt;
      if (q.trackLeave && q.trackLeave != target) {
        PostMessageA(q.trackLeave, WM_MOUSELEAVE, 0, 0);
        q.trackLeave = nullptr;
      }
      q.lastMouse = target;
      if (IsButtonDown(message)) q.menuKeyAlone = false;
      if (IsButtonDown(message)) q.lastInputKey = false;
      if (IsButtonDown(message)) {
        // A press in an inactive window activates it unless the window answers otherwise
        // (a dropped combo list, a menu, the tray's stand-in: the focus stays where it is).
        if (top != q.active) {
          LRESULT ask = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM(hit, message));
          if (ask != MA_NOACTIVATE && ask != MA_NOACTIVATEANDEAT) UiActivate(top, true);
        }
        std::lock_guard<std::recursive_mutex> lock(UiLock());
        CWindowRec* w = UiFind(target);
        uint64_t now = MachineClock().NowMs();
        bool dbl = w && w->cls && (w->cls->style & CS_DBLCLKS) && t_lastClick.hwnd == target &&
                   t_lastClick.message == message && now - t_lastClick.time <= GetDoubleClickTime() &&
                   std::abs(t_lastClick.pt.x - pt.x) <= 2 && std::abs(t_lastClick.pt.y - pt.y) <= 2;
        if (dbl) {
          message += 2;  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK
          t_lastClick = CClickMemory();
        } else {
          t_lastClick = CClickMemory{target, message, now, pt};
        }
      }
    }
    m->hwnd = target;
    if (hit != HTCLIENT && hit != HTERROR && hit != HTTRANSPARENT) {
      m->message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
      m->wParam = (WPARAM)hit;
      m->lParam = MAKELPARAM(pt.x, pt.y);
      return true;
    }
    POINT local = pt;
    ScreenToClient(target, &local);
    m->message = message;
    m->wParam = MouseKeys(q);
    m->lParam = MAKELPARAM((SHORT)local.x, (SHORT)local.y);
    return true;
  }
  // Keyboard: WM_KEYDOWN/WM_KEYUP raw, or WM_CHAR for text that has no key.
  if (commit && (m->message == WM_KEYDOWN || m->message == WM_KEYUP)) {
    int vk = (int)(m->wParam & 0xFF);
    if (m->message == WM_KEYDOWN) {
      q.lastInputKey = true;
      // Alt (or F10) pressed and released with no other key between is the menu key.
      bool menuKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU ||
                     (vk == VK_F10 && !KeyDown(q, VK_SHIFT) && !KeyDown(q, VK_CONTROL));
      if (menuKey) {
        if (!KeyDown(q, vk)) q.menuKeyAlone = true;  // a held key repeats: keep the state
      } else {
        q.menuKeyAlone = false;
      }
      if (!KeyDown(q, vk)) q.keys[vk] ^= 0x01;
      q.keys[vk] |= 0x80;
    } else {
      q.keys[vk] &= 0x7F;
    }
  }
  HWND target = q.focus ? q.focus : q.active;
  if (!target) return false;
  bool alt = KeyDown(q, VK_MENU) || (m->message == WM_KEYUP && m->wParam == VK_MENU);
  bool sys = (alt && !KeyDown(q, VK_CONTROL)) || m->wParam == VK_F10 || !q.focus;
  if ((m->message == WM_KEYDOWN || m->message == WM_KEYUP) && sys) {
    m->message = m->message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    if (alt) m->lParam |= (LPARAM)1 << 29;
  }
  m->hwnd = target;
  return true;
}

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

std::shared_ptr<CMsgQueue> UiQueue(DWORD threadId, bool create) {
  std::lock_guard<std::mutex> lock(g_queuesLock);
  auto& qs = Queues();
  auto it = qs.find(threadId);
  if (it != qs.end()) return it->second;
  if (!create) return nullptr;
  auto q = std::make_shared<CMsgQueue>();
  q->threadId = threadId;
  qs[threadId] = q;
  return q;
}

CMsgQueue& UiMyQueue() {
  if (!t_owner.queue) t_owner.queue = UiQueue(GetCurrentThreadId(), true);
  return *t_owner.queue;
}

void UiWakeThread(DWORD threadId) {
  auto q = UiQueue(threadId, false);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->lock);
  ++q->wakes;
  q->wake.notify_all();
}

void UiWakeAll() {
  std::vector<std::shared_ptr<CMsgQueue>> all;
  {
    std::lock_guard<std::mutex> lock(g_queuesLock);
    for (auto& kv : Queues()) all.push_back(kv.second);
  }
  for (auto& q : all) {
    std::lock_guard<std::mutex> lock(q->lock);
    q->wake.notify_all();
  }
}

bool UiPostKeep(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> keep) {
  DWORD tid;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    tid = w->threadId;
  }
  auto q = UiQueue(tid, false);
  if (!q) return false;
  std::lock_guard<std::mutex> lock(q->lock);
  if (!q->alive) return false;
  CPostedMessage p;
  p.msg = MSG{hwnd, msg, wParam, lParam, GetTickCount(), g_cursor};
  p.keep = std::move(keep);
  q->posted.push_back(std::move(p));
  q->wake.notify_all();
  return true;
}

void UiPostInput(DWORD threadId, const MSG& msg) {
  auto q = UiQueue(threadId, true);
  std::lock_guard<std::mutex> lock(q->lock);
  CPostedMessage p;
  p.msg = msg;
  p.msg.time = GetTickCount();
  q->input.push_back(std::move(p));
  q->wake.notify_all();
}

void UiForgetWindow(DWORD threadId, HWND hwnd) {
  auto q = UiQueue(threadId, false);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->lock);
  auto& t = q->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const CTimer& x) { return x.hwnd == hwnd; }), t.end());
  auto& p = q->posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const CPostedMessage& x) { return x.msg.hwnd == hwnd; }), p.end());
}

LRESULT UiCallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT UiRunCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  return RunHooks(UiMyQueue(), WH_CBT, 0, code, wParam, lParam);
}

POINT UiCursor() { return g_cursor; }
void UiSetCursor(POINT p) { g_cursor = p; }

}  // namespace sim

using namespace sim;

// ---- sending and posting -----------------------------------------------------------------

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

// A thread that has left a sent message unanswered this long does not pump its queue: it
// counts as hung (SMTO_ABORTIFHUNG).
constexpr auto kHungAfter = std::chrono::seconds(5);

static bool SendCrossThread(HWND hwnd, DWORD tid, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            LRESULT* result) {
  auto target = UiQueue(tid, false);
  if (!target) return false;
  CMsgQueue& me = UiMyQueue();
  auto s = std::make_shared<CSentMessage>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->replyTo = &me;
  s->replyOwner = t_owner.queue;
  {
    std::lock_guard<std::mutex> lock(target->lock);
    if (!target->alive) return false;
    s->queuedAt = std::chrono::steady_clock::now();
    if ((flags & SMTO_ABORTIFHUNG) && !target->sent.empty() &&
        s->queuedAt - target->sent.front()->queuedAt >= kHungAfter)
      return false;
    target->sent.push_back(s);
    target->wake.notify_all();
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    ProcessSent(me);
    std::unique_lock<std::mutex> lock(me.lock);
    if (s->done) {
      *result = s->result;
      return true;
    }
    // A late answer still lands in s, which the target holds; nobody reads it then.
    if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return false;
    if (!me.sent.empty()) continue;
    me.wake.wait_for(lock, std::chrono::milliseconds(50));
  }
}

static LRESULT SendOne(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs, bool* ok) {
  DWORD tid;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      *ok = false;
      return 0;
    }
    tid = w->threadId;
  }
  *ok = true;
  if (tid == 0 || tid == GetCurrentThreadId()) return UiCallProc(hwnd, msg, wParam, lParam);
  LRESULT r = 0;
  *ok = SendCrossThread(hwnd, tid, msg, wParam, lParam, flags, timeoutMs, &r);
  if (!*ok) SetLastError(ERROR_TIMEOUT);
  return r;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result) {
  bool ok = true;
  LRESULT r = 0;
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : UiTopLevels()) {
      bool one;
      SendOne(top, msg, wParam, lParam, flags, timeoutMs, &one);
    }
    if (msg >= 0xC000) UiBroadcastRemote(msg, wParam, lParam, true, timeoutMs);
  } else {
    r = SendOne(hwnd, msg, wParam, lParam, flags, timeoutMs, &ok);
  }
  if (result) *result = (DWORD_PTR)r;
  return ok ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, nullptr);
    return 0;
  }
  bool ok;
  return SendOne(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &ok);
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
  if (tid == GetCurrentThreadId()) {
    SendMessageA(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  return PostMessageA(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : UiTopLevels()) UiPostKeep(top, msg, wParam, lParam, nullptr);
    if (msg >= 0xC000) UiBroadcastRemote(msg, wParam, lParam, false, 0);
    return TRUE;
  }
  return UiPostKeep(hwnd, msg, wParam, lParam, nullptr) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto q = UiQueue(threadId, false);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(q->lock);
  if (!q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  CPostedMessage p;
  p.msg = MSG{nullptr, msg, wParam, lParam, GetTickCount(), g_cursor};
  q->posted.push_back(std::move(p));
  q->wake.notify_all();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  CMsgQueue& q = UiMyQueue();
  std::lock_guard<std::mutex> lock(q.lock);
  q.quit = true;
  q.quitCode = exitCode;
  q.wake.notify_all();
}

BOOL InSendMessage() { return UiMyQueue().inSend > 0; }
BOOL ReplyMessage(LRESULT) { return FALSE; }
LONG GetMessageTime() { return (LONG)UiMyQueue().current.time; }
DWORD GetMessagePos() {
  POINT p = UiMyQueue().current.pt;
  return (DWORD)MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}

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

// ---- timers --------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd) {
    DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
    if (!tid) return 0;
    if (tid != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  CMsgQueue& q = UiMyQueue();
  UINT period = std::max<UINT>(elapseMs, 10);
  std::lock_guard<std::mutex> lock(q.lock);
  uint64_t now = MachineClock().NowMs();
  if (!hwnd) {
    static UINT_PTR nextId = 0x7F00;
    bool known = false;
    for (auto& t : q.timers) known |= (!t.hwnd && t.id == id && id);
    if (!known) id = ++nextId;
  }
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.due = now + period;
      t.proc = proc;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  q.timers.push_back(CTimer{hwnd, id, period, now + period, proc, WM_TIMER});
  q.wake.notify_all();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  CMsgQueue& q = UiMyQueue();
  std::lock_guard<std::mutex> lock(q.lock);
  auto& v = q.timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const CTimer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

// ---- hooks ---------------------------------------------------------------------------------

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

// ---- painting --------------------------------------------------------------------------------

namespace {

void InvalidateTree(HWND hwnd, const RECT* rect, bool erase, bool children) {
  DWORD tid = 0;
  std::vector<std::pair<HWND, RECT>> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w || !UiIsReallyVisible(hwnd)) return;
    RECT client = UiClientRect(*w);
    RECT r = client;
    if (rect && !IntersectRect(&r, rect, &client)) return;
    UnionRect(&w->update, &w->update, &r);
    PaintMarked().insert(hwnd);
    w->erase |= erase;
    tid = w->threadId;
    if (children)
      for (HWND c : w->children) {
        CWindowRec* cw = UiFind(c);
        RECT inter;
        if (!cw || !(cw->style & WS_VISIBLE) || !IntersectRect(&inter, &r, &cw->rect)) continue;
        // The parent's painting covers the child's frame (borders, edges, scroll bars)
        // too, so the frame is drawn again with it.
        RECT cc = UiClientRect(*cw);
        if (cc.right != cw->rect.right - cw->rect.left || cc.bottom != cw->rect.bottom - cw->rect.top) {
          cw->frameDirty = true;
          PaintMarked().insert(c);
        }
        // Into the child's client coordinates (its frame is part of its window rectangle).
        POINT origin{0, 0};
        MapWindowPoints(c, hwnd, &origin, 1);
        OffsetRect(&inter, -origin.x, -origin.y);
        kids.push_back({c, inter});
      }
  }
  for (auto& k : kids) InvalidateTree(k.first, &k.second, erase, true);
  UiWakeThread(tid);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND top : UiTopLevels()) InvalidateTree(top, nullptr, erase != 0, true);
    return TRUE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Children are drawn over by their parent's painting here, so they are always invalidated
  // with it (our surfaces do not clip children out).
  InvalidateTree(hwnd, rect, erase != 0, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetRectEmpty(&w->update);
    w->erase = false;
    w->internalPaint = false;
    return TRUE;
  }
  RECT rest;
  SubtractRect(&rest, &w->update, rect);
  w->update = rest;
  if (IsRectEmpty(&w->update)) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return !IsRectEmpty(&w->update);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  RECT r;
  // A window that is not shown is not painted: what it still has to paint waits till it is.
  if (UiIsReallyVisible(hwnd) && GetUpdateRect(hwnd, &r, FALSE)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!hwnd) hwnd = nullptr;
  std::vector<HWND> targets;
  if (hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    targets.push_back(hwnd);
  } else {
    targets = UiTopLevels();
  }
  for (HWND h : targets) {
    if (flags & RDW_INVALIDATE) InvalidateTree(h, rect, (flags & RDW_ERASE) != 0, !(flags & RDW_NOCHILDREN));
    if (flags & RDW_INTERNALPAINT) {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      if (CWindowRec* w = UiFind(h)) {
        w->internalPaint = true;
        PaintMarked().insert(h);
        UiWakeThread(w->threadId);
      }
    }
    if (flags & RDW_FRAME) {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      if (CWindowRec* w = UiFind(h)) {
        w->frameDirty = true;
        if (!(flags & RDW_INVALIDATE)) w->internalPaint = true;
        PaintMarked().insert(h);
        UiWakeThread(w->threadId);
      }
    }
    if (flags & RDW_VALIDATE) ValidateRect(h, rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
      std::vector<HWND> tree;
      tree.push_back(h);
      if (flags & RDW_ALLCHILDREN) {
        EnumChildWindows(
            h,
            [](HWND c, LPARAM p) -> BOOL {
              reinterpret_cast<std::vector<HWND>*>(p)->push_back(c);
              return TRUE;
            },
            (LPARAM)&tree);
      }
      for (HWND t : tree) UpdateWindow(t);
    }
  }
  return TRUE;
}

// ---- keyboard and mouse state ----------------------------------------------------------------

SHORT GetKeyState(int vkey) {
  CMsgQueue& q = UiMyQueue();
  unsigned char k = q.keys[vkey & 0xFF];
  if (vkey == VK_LSHIFT || vkey == VK_RSHIFT) k = q.keys[VK_SHIFT];
  if (vkey == VK_LCONTROL || vkey == VK_RCONTROL) k = q.keys[VK_CONTROL];
  if (vkey == VK_LMENU || vkey == VK_RMENU) k = q.keys[VK_MENU];
  return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vkey) { return (SHORT)(GetKeyState(vkey) & 0x8000); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  g_cursor = POINT{x, y};
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CMsgQueue& q = UiMyQueue();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = q.trackLeave ? TME_LEAVE : 0;
    track->hwndTrack = q.trackLeave;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (q.trackLeave == track->hwndTrack) q.trackLeave = nullptr;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The mouse is already elsewhere: the leave comes at once, as on Windows.
  if (WindowFromPoint(g_cursor) != track->hwndTrack) {
    PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  q.trackLeave = track->hwndTrack;
  return TRUE;
}
