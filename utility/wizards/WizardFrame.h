// CWizardFrame: what the connection and setup wizards' frames (template 247) share: the
// modal run, whose idle moments each frame uses its own way (the connection wizard appears
// after its first scan, the setup wizard at once), the fade out on ending, and Next's first steps (Finish ends, a page
// that refuses keeps the frame).
#pragma once
#include "platform/mfc/cdialog.h"

class CWizardPage;

class CWizardFrame : public CDialog {
 public:
  explicit CWizardFrame(CWnd* parent);

  // The modal loop is on the stack (it may have been told to end and not yet returned).
  BOOL IsLoopRunning() const { return m_bModal; }

  virtual void OnBackButton() = 0;
  virtual void OnNextButton() = 0;
  void OnOK() override {}

 protected:
  // The loop has gone idle; last is the message it retrieved before (empty after an idle).
  virtual void OnLoopIdle(const MSG& last) = 0;
  // The class library's modal loop, with OnLoopIdle in place of its show on the first idle.
  void OnModalIdle(DWORD flags) override;
  BOOL OnModalMessage(MSG* msg) override;
  void FadeOutAndEnd(int result);
  // Next reads "Finish(&N)": the frame fades out and ends with IDOK; TRUE when it did.
  BOOL FinishIfLast();
  // Asks the page to be left; TRUE when it agreed and the frame still runs (the main window
  // may end the wizard while the page shows a dialog).
  BOOL LeavePage(CWizardPage* page, void* context);
  void SetNextCaption(UINT stringId);
  void EnableButton(int id, BOOL enable);

  DECLARE_MESSAGE_MAP()

 private:
  MSG m_lastMessage{};
};
