// CWinThread and AfxBeginThread (see cthread.h).
#include "platform/mfc/cthread.h"

#include "platform/base/kobject.h"

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

DWORD WINAPI CWinThread::Entry(LPVOID self) {
  auto* t = static_cast<CWinThread*>(self);
  UINT code = t->m_pfnThreadProc ? t->m_pfnThreadProc(t->m_pThreadParams) : 0;
  if (t->m_bAutoDelete) delete t;
  return code;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES sa) {
  // Always made suspended, so the handle and id are stored before the procedure can run
  // (and, with auto-delete, free the object).
  m_hThread = ::CreateThread(sa, stackSize, &CWinThread::Entry, this, createFlags | CREATE_SUSPENDED, &m_nThreadID);
  if (!m_hThread) return FALSE;
  if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES sa) {
  auto* t = new CWinThread(proc, param);
  t->SetThreadPriority(priority);
  if (!t->CreateThread(createFlags, stackSize, sa)) {
    delete t;
    return nullptr;
  }
  return t;
}
