// A hidden top-level window that answers "STOP" while the main window cannot: the main
// dialog's constructor opens the adapter manager, which may show a message box ("WLanGetFirst
// Adapter failed!" with the adapter unplugged) before the main window exists, and a STOP
// broadcast reaches only top-level windows. Without this window such a copy could not be
// stopped until someone answered its box.
//
// Lives from before the main dialog is constructed until its modal loop has returned. A STOP
// before the main window exists ends this thread's message boxes (and those that follow,
// until the start-up ends) and is remembered, so the application does not run the dialog.
// Once the main window exists, a STOP that reached only this window is handed to it.
#pragma once
#include "platform/mfc/cwnd.h"

class CStartupStopWindow {
 public:
  CStartupStopWindow();
  ~CStartupStopWindow();
  CStartupStopWindow(const CStartupStopWindow&) = delete;
  CStartupStopWindow& operator=(const CStartupStopWindow&) = delete;

  // The window that takes STOP over once it has its own window.
  void HandOverTo(CWnd* mainWindow) { m_pMainWindow = mainWindow; }
  // A STOP came before the main window existed.
  BOOL StopRequested() const { return m_bStopRequested; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnStop();

  HWND m_hWnd = nullptr;
  CWnd* m_pMainWindow = nullptr;
  BOOL m_bStopRequested = FALSE;
};
