// The notice threads (see InternetNotifyThread.h).
#include "utility/app/InternetNotifyThread.h"

#include "platform/base/kobject.h"

CInternetNotifier::CInternetNotifier(INoticeHost* host, HANDLE stopEvent) : m_host(host), m_hStop(stopEvent) {}

CInternetNotifier::~CInternetNotifier() { JoinAll(); }

BOOL CInternetNotifier::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Threads that finished their notice are forgotten here, so the list stays short.
  for (size_t i = 0; i < m_threads.size();) {
    // A zero-timeout wait tells whether the thread has ended without blocking.
    if (WaitForSingleObject(m_threads[i], 0) == WAIT_OBJECT_0) {
      CloseHandle(m_threads[i]);
      m_threads.erase(m_threads.begin() + (long)i);
    } else {
      ++i;
    }
  }
  HANDLE thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (!thread) return FALSE;
  m_threads.push_back(thread);
  return TRUE;
}

// Runs on the UI thread. The result is written under the lock, and Ask erases the entry and reads
// the result under that same lock, so the two cannot overlap.
void CInternetNotifier::Answer(UINT sequence, BOOL result) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_pending.find(sequence);
  if (it == m_pending.end()) return;  // its thread gave up (a stop): nobody waits
  it->second->result = result;
  SetEvent(it->second->answered);
}

void CInternetNotifier::JoinAll() {
  std::vector<HANDLE> threads;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The list is taken under the lock and waited on outside it; holding the lock while waiting
    // would deadlock a notice thread that needs it in Ask.
    threads.swap(m_threads);
  }
  for (HANDLE h : threads) {
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
  }
}

DWORD WINAPI CInternetNotifier::ThreadProc(LPVOID self) { return static_cast<CInternetNotifier*>(self)->Run(); }

UINT CInternetNotifier::Run() {
  if (m_host->IsWizardOpen()) return 0;
  // exchange(true) lets only one thread run the notice at a time; a thread that finds one open
  // goes straight on to the blink.
  if (m_host->IsNoticeWanted() && !m_noticeOpen.exchange(true)) {
    Ask(NOTICE_STEP_RUN_NOTICE);
    m_noticeOpen.store(false);
  }
  // A stop that came while the notice was open ends the thread before the blink.
  if (WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0) return 1;
  if (!Ask(NOTICE_STEP_BLINK_BEGIN)) return 1;
  for (int i = 0; i < kBlinks; ++i) {
    Tell(NOTICE_STEP_SKIN_ON);
    // Each half of a blink waits up to 800 ms, so six blinks take about 9.6 s; BLINK_END is posted
    // even when a stop cut the blink short.
    if (StopWithin(kBlinkMs)) break;
    Tell(NOTICE_STEP_SKIN_OFF);
    if (StopWithin(kBlinkMs)) break;
  }
  Tell(NOTICE_STEP_BLINK_END);
  return 1;
}

BOOL CInternetNotifier::Ask(UINT step) {
  PENDING pending;
  // A manual-reset event stays signalled, so an Answer that comes before the wait begins is not
  // lost.
  pending.answered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!pending.answered) return FALSE;
  UINT sequence = m_nextSequence.fetch_add(1);
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The entry points at this stack frame's PENDING. It is registered before the post so that an
    // immediate answer finds it, and it is erased before return so that Answer cannot write to it
    // after the frame is gone.
    m_pending[sequence] = &pending;
  }
  BOOL answered = FALSE;
  if (m_host->PostNoticeStep(step, sequence)) {
    const HANDLE waits[2] = {pending.answered, m_hStop};
    // Only the answer event, the first handle, counts as answered; the stop gives FALSE, and a
    // failed post skips the wait.
    answered = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
  }
  BOOL result;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.erase(sequence);
    result = answered && pending.result;
  }
  CloseHandle(pending.answered);
  return result;
}

void CInternetNotifier::Tell(UINT step) { m_host->PostNoticeStep(step, 0); }

BOOL CInternetNotifier::StopWithin(DWORD ms) { return WaitForSingleObject(m_hStop, ms) == WAIT_OBJECT_0; }
