// The notice threads: after the change to reachable, one short-lived thread shows the
// Internet-connected notice and then blinks the status strip six times.
//
// Windows belong to the UI thread here, so a notice thread touches none: it posts each step
// to its owner, which carries it out on the UI thread. The steps that need an answer (the
// modal notice has closed; the strip's Internet label was visible and the caption now stands
// in for it) are answered through Answer. Every wait of a notice thread also ends on the
// reachability thread's stop event, so a stop ends an open notice's thread and cuts the
// 800 ms blink waits; JoinAll then returns at once.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/sync.h"

enum NoticeStep : UINT {
  NOTICE_STEP_RUN_NOTICE = 0,   // run the Internet-connected notice modally; answer when it closed
  NOTICE_STEP_BLINK_BEGIN = 1,  // when the Internet label is visible: caption on, label hidden; answer whether
  NOTICE_STEP_SKIN_ON = 2,      // alternate skin, repaint the strip with its background
  NOTICE_STEP_SKIN_OFF = 3,     // normal skin, repaint
  NOTICE_STEP_BLINK_END = 4,    // caption off, label shown
};

// What a notice thread needs from its owner (the main dialog). Called on the notice thread.
class INoticeHost {
 public:
  virtual ~INoticeHost() = default;
  // The setup wizard or the connection wizard is open.
  virtual BOOL IsWizardOpen() = 0;
  // The show-notice setting ("ShowConnectDlg").
  virtual BOOL IsNoticeWanted() = 0;
  // Posts the step to the UI thread; FALSE when it could not be posted (the window is gone).
  virtual BOOL PostNoticeStep(UINT step, UINT sequence) = 0;
};

class CInternetNotifier {
 public:
  static constexpr int kBlinks = 6;
  static constexpr DWORD kBlinkMs = 800;

  CInternetNotifier(INoticeHost* host, HANDLE stopEvent);
  ~CInternetNotifier();  // joins (the stop event must be set, or the threads done)
  CInternetNotifier(const CInternetNotifier&) = delete;
  CInternetNotifier& operator=(const CInternetNotifier&) = delete;

  // Starts a notice thread; FALSE when it could not be started.
  BOOL Start();
  // UI thread: the answer to a step that asked for one.
  void Answer(UINT sequence, BOOL result);
  // Waits for every notice thread to end. Call after setting the stop event.
  void JoinAll();
  // A notice is open (at most one at a time).
  BOOL IsNoticeOpen() const { return m_noticeOpen.load(); }

  // The notice thread's body: 0 when it did nothing, else 1.
  UINT Run();

 private:
  struct PENDING {
    HANDLE answered = nullptr;
    BOOL result = FALSE;
  };
  static DWORD WINAPI ThreadProc(LPVOID self);
  // Posts a step and waits for its answer (or the stop): the answer, FALSE on a stop.
  BOOL Ask(UINT step);
  // Posts a step that needs no answer.
  void Tell(UINT step);
  // TRUE when the stop came within ms.
  BOOL StopWithin(DWORD ms);

  INoticeHost* m_host;
  HANDLE m_hStop;
  std::atomic<bool> m_noticeOpen{false};
  std::atomic<UINT> m_nextSequence{1};
  std::mutex m_lock;  // guards the two below
  std::map<UINT, PENDING*> m_pending;
  std::vector<HANDLE> m_threads;
};
