// CAnimatedDialog: the modal run of the pages' dialogs (Ad Hoc, Advanced, the Internet
// notice, the two wizards). It is the class library's modal run, modal from before its window
// exists (so ending in initialisation ends the run), with one change: the dialog
// appears with a 200 ms centre-out animation the first time the loop finds nothing to do,
// or at once when a system timer or a system key arrives before that (so a mnemonic typed
// straight away reaches a visible window). The end is the class library's: hide, re-enable
// the owner, give it activation back, destroy.
#pragma once
#include "platform/mfc/cdialog.h"

// Every show and hide animation of the pages' dialogs and popups goes through here, so a test
// can see each one (the platform shows or hides at once).
typedef void (*PFN_ANIMATE_TRACE)(HWND hwnd, DWORD time, DWORD flags);
void SetAnimateTrace(PFN_ANIMATE_TRACE trace);
BOOL PageAnimateWindow(HWND hwnd, DWORD time, DWORD flags);

class CAnimatedDialog : public CDialog {
 public:
  CAnimatedDialog(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

  INT_PTR DoModal() override;

  // How the last run showed the window, for tests: 0 not yet, 1 animated, 2 at once.
  enum { SHOWN_NOT_YET = 0, SHOWN_ANIMATED = 1, SHOWN_AT_ONCE = 2 };
  int ShownBy() const { return m_nShownBy; }

 protected:
  // Fades the window out (200 ms blend) and ends the dialog with the result.
  void FadeOutAndEnd(int result);
  // Called once before the first show (the setup wizard makes itself topmost here).
  virtual void BeforeFirstShow() {}
  // Each message the loop takes, before it is translated and dispatched; TRUE when the
  // dialog handled it (the connection wizard's timer 18).
  virtual BOOL OnLoopMessage(MSG* msg) { return FALSE; }

  void OnModalIdle(DWORD flags) override;
  BOOL OnModalMessage(MSG* msg) override;

 private:
  void ShowFirst(bool animated);
  int m_nShownBy = SHOWN_NOT_YET;
};
