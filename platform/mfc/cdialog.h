// CDialog and CWinApp: the class library's dialogs over the dialog manager, and the
// application object with its message-filter hook.
//
// A CDialog's window is attached to the object as it is created, so the message map sees
// every message; what the map leaves goes to the dialog manager's default procedure.
// DoModal disables the owner, runs RunModalLoop (PreTranslateMessage down the window tree,
// then the dialog keys), and ends on EndDialog. RunModalLoop without MLF_SHOWONIDLE leaves a
// hidden dialog hidden until it shows itself. A dialog that shows itself another way (a fade)
// or takes some messages first overrides OnModalIdle and OnModalMessage.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cthread.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/ddx.h"
#include "platform/ui/dialogs.h"

#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT idTemplate, CWnd* parent = nullptr) : m_nIDTemplate(idTemplate), m_pParentWnd(parent) {}

  virtual INT_PTR DoModal();
  // Modeless: creates the dialog (shown when its template says WS_VISIBLE).
  virtual BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
  using CWnd::Create;  // a dialog is still a window: the window's own Create stays callable
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);
  int RunModalLoop(DWORD flags = 0);
  void EndModalLoop(int result);
  BOOL ContinueModal() const { return m_bModal && !m_bEnded; }
  BOOL PreTranslateMessage(MSG* msg) override;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* ctl);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT rect) const;

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL CreateFromTemplate(UINT idTemplate, HWND parent, bool hidden);
  // DoModal's run: the owner disabled, the window created hidden and run by the modal loop
  // (MLF_SHOWONIDLE), then hidden, the owner enabled and activated again, the window
  // destroyed. With modalBeforeCreate the dialog is modal (its result -1) before its window
  // exists, so one that ends in its own initialisation ends the run before the loop starts.
  INT_PTR RunModal(bool modalBeforeCreate);
  // Each time the modal loop finds its queue empty, before the parent's WM_ENTERIDLE: with
  // MLF_SHOWONIDLE a hidden dialog is shown the first time.
  virtual void OnModalIdle(DWORD flags);
  // Each message the modal loop takes, before it is translated and dispatched; TRUE when the
  // dialog handled it.
  virtual BOOL OnModalMessage(MSG* msg) { return FALSE; }
  bool m_bModal = false;
  bool m_bEnded = false;
  int m_nModalResult = -1;
  DECLARE_MESSAGE_MAP()

 private:
  // RunModalLoop's loop, for a run that is modal already.
  int ModalLoop(DWORD flags);
  bool m_bShownOnIdle = false;
  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // Called for each message a dialog, message box or menu loop is about to handle (the
  // thread's WH_MSGFILTER hook); TRUE consumes it.
  virtual BOOL ProcessMessageFilter(int code, LPMSG msg);
  virtual BOOL PreTranslateMessage(MSG* msg);
  void Enable3dControlsStatic() {}
  BOOL Enable3dControls() { return TRUE; }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CString m_lpCmdLine;
  CString m_pszAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The program's entry: the command line after the program name, the message-filter hook,
// InitInstance, then Run when InitInstance answered TRUE with a main window.
int AfxWinMain(HINSTANCE instance, int argc, char** argv);
