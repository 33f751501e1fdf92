// Message queues: one per thread that owns windows or asks for messages. This file holds
// the table of queues, posting and sending; fetching is in queue_fetch.cpp.
#include <algorithm>
#include <chrono>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/clock.h"
#include "platform/ui/queue_internal.h"

namespace sim {
namespace {

// g_queuesLock guards the map that Queues() returns. The map is created on the heap once and never
// deleted, so it stays usable when CQueueOwner destructors run as threads end.
std::mutex g_queuesLock;
std::map<DWORD, std::shared_ptr<CMsgQueue>>& Queues() {
  static auto* queues = new std::map<DWORD, std::shared_ptr<CMsgQueue>>();
  return *queues;
}

// Marks the thread's queue dead when the thread ends, so senders waiting on it return.
struct CQueueOwner {
  // Holds this thread's queue. UiMyQueue sets it on the thread's first call; it stays null if the
  // thread never asks for its queue.
  std::shared_ptr<CMsgQueue> queue;
  // alive is cleared under the same lock that SendCrossThread checks it under, so no new send can
  // land after the swap. Each waiting sender is then marked done under its own queue's lock and
  // woken. Last, the queue leaves the table, so UiQueue(tid, false) returns null from then on.
  ~CQueueOwner() {
    if (!queue) return;
    std::deque<std::shared_ptr<CSentMessage>> pending;
    {
      std::lock_guard<std::mutex> lock(queue->lock);
      queue->alive = false;
      // Swapping the pending sends out lets them be answered after queue->lock is released, so two
      // queue locks are never held at once.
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
// Being thread_local, each thread gets its own owner, whose destructor runs when that thread ends.
thread_local CQueueOwner t_owner;

}  // namespace

// Each message is popped under the lock and run without it, so a window procedure can send or post
// to this same queue. inSend counts nested calls for InSendMessage.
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
    // A window destroyed after the send gets no call, and the answer is 0.
    LRESULT r = IsWindow(s->hwnd) ? UiCallProc(s->hwnd, s->msg, s->wParam, s->lParam) : 0;
    --q.inSend;
    // The result is written before done, and both under the sender's lock, where SendCrossThread
    // reads done.
    if (s->replyTo) {
      std::lock_guard<std::mutex> lock(s->replyTo->lock);
      s->result = r;
      s->done = true;
      s->replyTo->wake.notify_all();
    }
  }
}

// Returns a shared_ptr, so a caller keeps the queue alive even after its thread's owner erases it.
// With create false, a thread with no queue, or an ended one, gives null.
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

// Fetch compares wakes with the value it saw before scanning, so a wake that comes between its
// scan and its wait is not lost.
void UiWakeThread(DWORD threadId) {
  auto q = UiQueue(threadId, false);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->lock);
  ++q->wakes;
  q->wake.notify_all();
}

// The window's thread is read under UiLock, and that lock is released before the queue lock is
// taken. keep travels with the message and becomes currentKeep when fetched, until
// DispatchMessageA resets it.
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

// Unlike posting, this creates the target's queue if it has none yet. The caller's point is kept,
// but the time is stamped again here.
void UiPostInput(DWORD threadId, const MSG& msg) {
  auto q = UiQueue(threadId, true);
  std::lock_guard<std::mutex> lock(q->lock);
  CPostedMessage p;
  p.msg = msg;
  p.msg.time = GetTickCount();
  q->input.push_back(std::move(p));
  q->wake.notify_all();
}

// Only timers and posted messages are dropped. Sent messages for the window are skipped later by
// the IsWindow check in ProcessSent.
void UiForgetWindow(DWORD threadId, HWND hwnd) {
  auto q = UiQueue(threadId, false);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->lock);
  auto& t = q->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const CTimer& x) { return x.hwnd == hwnd; }), t.end());
  auto& p = q->posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const CPostedMessage& x) { return x.msg.hwnd == hwnd; }), p.end());
}

// The procedure is copied under UiLock and called after the lock is released. An unknown window
// returns 0, and a null procedure falls back to DefWindowProcA.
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

// replyOwner keeps the sender's queue alive while the target still holds s, so replyTo stays valid
// even after this call returns. For example, with SMTO_ABORTIFHUNG, if the target's oldest
// unanswered send was queued 6 s ago, then 6 ≥ 5 and the send fails at once.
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
  // Messages sent to this thread are answered while it waits, so two threads sending to each other
  // do not deadlock. An INFINITE timeout never expires, and each wait lasts at most 50 ms.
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

// A window with thread id 0, or one on this thread, is called directly. Any cross-thread failure,
// including a missing or dead target, sets ERROR_TIMEOUT.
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
  // In a broadcast, the result of each window is ignored, and the call reports TRUE with a result
  // of 0.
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

// A failed send returns 0, the same as a procedure that answered 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, nullptr);
    return 0;
  }
  bool ok;
  return SendOne(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &ok);
}

// On another thread the message is posted, and this call does not wait for it.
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

// The message has a null hwnd, so a fetch filtered on (HWND)-1 takes only messages like these.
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

// Quit is a flag, not a queued message. A fetch returns WM_QUIT only once posted messages and
// input are gone, and a second call overwrites the code.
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
  // x goes in the low word and y in the high word, each cut to 16 bits. For example, (-1, 2) gives
  // 0x0002FFFF.
  return (DWORD)MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}
