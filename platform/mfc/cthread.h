// CWinThread and AfxBeginThread: the class library's worker threads.
//
// A worker runs its procedure and ends with the procedure's answer as its exit code. With
// m_bAutoDelete (the default) the object frees itself and closes its handle when the
// procedure returns, so a caller that wants to wait on m_hThread starts it suspended,
// clears m_bAutoDelete, then calls ResumeThread, as with the class library.
#pragma once
#include "platform/base/sync.h"
#include "platform/mfc/cwnd.h"

#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#endif

typedef UINT (*AFX_THREADPROC)(LPVOID param);

class CWinThread : public CCmdTarget {
 public:
  CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}
  ~CWinThread() override;
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
  DWORD ResumeThread();
  // Threads here have no scheduling priority; the value is kept for callers that read it.
  BOOL SetThreadPriority(int priority) {
    m_nPriority = priority;
    return TRUE;
  }
  int GetThreadPriority() const { return m_nPriority; }
  operator HANDLE() const { return m_hThread; }

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  CWnd* m_pMainWnd = nullptr;

 private:
  static DWORD WINAPI Entry(LPVOID self);
  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;
  int m_nPriority = THREAD_PRIORITY_NORMAL;
};

// Starts proc(param) on a new thread; nullptr when the thread cannot be made.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
