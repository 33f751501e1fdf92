// CDialog and CWinApp (see cdialog.h).
#include "platform/mfc/cdialog.h"

#include "platform/base/sync.h"
#include "platform/ui/ui_internal.h"

// Dialog procedure handed to the dialog manager. It answers only WM_INITDIALOG, which it turns
// into the attached CDialog's OnInitDialog. Every other message returns FALSE so the manager's
// default handling applies. A window with no CDialog attached answers TRUE, letting the manager
// set the default focus.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dlg ? dlg->OnInitDialog() : TRUE;
}

// Routes IDOK and IDCANCEL, which the dialog keys produce, to the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BOOL CDialog::CreateFromTemplate(UINT idTemplate, HWND parent, bool hidden) {
  // The id is looked up in the current resource module; an unknown id fails before any state
  // changes.
  const sim::UiDlgTemplate* t = sim::UiFindDialog(AfxGetResourceHandle(), (int)idTemplate);
  if (!t) return FALSE;
  // A copy is taken so that clearing WS_VISIBLE for a hidden creation leaves the registered
  // template untouched.
  sim::UiDlgTemplate copy = *t;
  if (hidden) copy.style &= ~(DWORD)WS_VISIBLE;
  // Cleared before creation because OnInitDialog runs inside UiCreateDialog. An EndModalLoop it
  // makes there must stay recorded for a modalBeforeCreate run.
  m_bEnded = false;
  // The hook and unhook bracket only this creation, so the new window is attached to this object
  // before WM_INITDIALOG, when AfxDlgProc looks it up.
  AfxHookWindowCreate(this);
  HWND h = sim::UiCreateDialog(AfxGetResourceHandle(), copy, parent, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  return h != nullptr;
}

// Modeless creation: it remembers the template id, keeps an earlier parent when none is passed,
// and follows the template's own visibility.
BOOL CDialog::Create(UINT idTemplate, CWnd* parent) {
  m_nIDTemplate = idTemplate;
  if (parent) m_pParentWnd = parent;
  return CreateFromTemplate(idTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, false);
}

// Without modalBeforeCreate, m_bModal turns true only inside RunModalLoop, after OnInitDialog has
// already run.
INT_PTR CDialog::DoModal() { return RunModal(false); }

INT_PTR CDialog::RunModal(bool modalBeforeCreate) {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  // The main window serves as owner only when it is not this dialog itself, which would otherwise
  // disable its own window.
  if (!owner && AfxGetMainWnd() && AfxGetMainWnd() != this) owner = AfxGetMainWnd()->m_hWnd;
  // The root is used so that a child control given as parent still disables the whole top-level
  // window.
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  // Only an owner that was enabled beforehand is disabled and later re-enabled, so an owner
  // already disabled stays disabled after this dialog closes.
  bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  if (modalBeforeCreate) {
    m_bModal = true;
    // -1 is what the run returns if the loop ends without EndModalLoop setting a result.
    m_nModalResult = -1;
  }
  // The dialog is created hidden, and MLF_SHOWONIDLE shows it the first time the queue runs empty.
  // On failure the modal flag and the owner are restored and the run returns -1.
  if (!CreateFromTemplate(m_nIDTemplate, owner, true)) {
    if (modalBeforeCreate) m_bModal = false;
    if (enableOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  // With modalBeforeCreate, ModalLoop is entered directly because RunModalLoop would clear an end
  // recorded during OnInitDialog. Example: OnInitDialog calls EndDialog(IDCANCEL), so m_bEnded is
  // true and the result is 2; the loop exits at once and the run returns 2.
  int result = modalBeforeCreate ? ModalLoop(MLF_SHOWONIDLE) : RunModalLoop(MLF_SHOWONIDLE);
  // The window is hidden before the owner is re-enabled and activated, so activation returns to
  // the owner before the window is destroyed.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (enableOwner) ::EnableWindow(owner, TRUE);
  // IsWindow skips an owner that was destroyed while the dialog ran.
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  DestroyWindow();
  return result;
}

// Clears m_bEnded, so an EndModalLoop made before this call is forgotten.
int CDialog::RunModalLoop(DWORD flags) {
  m_bModal = true;
  m_bEnded = false;
  return ModalLoop(flags);
}

int CDialog::ModalLoop(DWORD flags) {
  m_bShownOnIdle = false;
  MSG msg;
  // The loop runs until EndModalLoop sets m_bEnded or the window is destroyed (m_hWnd becomes
  // null).
  while (m_hWnd && !m_bEnded) {
    // PM_NOREMOVE only looks at the queue. An empty queue counts as idle and gives OnModalIdle and
    // the parent's WM_ENTERIDLE a turn before GetMessage blocks.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      OnModalIdle(flags);
      if (!(flags & MLF_NOIDLEMSG) && m_pParentWnd)
        m_pParentWnd->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
    }
    // Looking at the queue handles sent messages, and one of them may have ended the run.
    if (m_bEnded) break;
    // GetMessage returns 0 on WM_QUIT. The quit is posted again so the outer loop also ends, and
    // this run returns whatever m_nModalResult holds.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (OnModalMessage(&msg)) continue;
    // A message is translated and dispatched only when neither the window tree's
    // PreTranslateMessage nor the application's filter consumes it.
    if (!CWnd::WalkPreTranslateTree(m_hWnd, &msg) && !(AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg))) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  // Cleared on every exit, so ContinueModal reads false once the loop is done.
  m_bModal = false;
  return m_nModalResult;
}

void CDialog::OnModalIdle(DWORD flags) {
  // Shows the dialog at most once per run, since ModalLoop resets the flag, and only while it is
  // still hidden; a dialog that showed itself is left alone.
  if ((flags & MLF_SHOWONIDLE) && !m_bShownOnIdle && !IsWindowVisible()) {
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    m_bShownOnIdle = true;
  }
}

void CDialog::EndModalLoop(int result) {
  // The result is stored before the flag, so the loop never sees the run ended without its result.
  m_nModalResult = result;
  m_bEnded = true;
  // A message that comes through lets the loop see the flag: ended from a sent message
  // (another thread's, another process's broadcast), GetMessage would otherwise go on
  // waiting for a posted one.
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

void CDialog::EndDialog(int result) {
  // When modal, the result is recorded and the loop woken; ::EndDialog is called either way.
  if (m_bModal) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  // Pushes member data into the controls; returning TRUE lets the dialog manager set the focus.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // UpdateData(TRUE) reads the controls back and validates them; a failure keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Only messages for the dialog or its descendants go to IsDialogMessage, so keys meant for other
  // windows on the thread are not taken as dialog navigation.
  if (!m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window passes unhandled messages to the saved procedure; otherwise DefDlgProc
  // supplies the dialog defaults.
  return m_pfnSuper ? CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam)
                    : DefDlgProcA(m_hWnd, message, wParam, lParam);
}

// With lParam FALSE, wParam 0 moves to the next tab stop and 1 to the previous. GotoDlgCtrl passes
// TRUE so that wParam is a control handle, and it ignores a null control.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
void CDialog::GotoDlgCtrl(CWnd* ctl) {
  if (ctl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)ctl->m_hWnd, TRUE);
}
void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

// ---- CWinApp -----------------------------------------------------------------------------

namespace {
// Each CWinApp constructor overwrites this, and a destructor clears it only while it still points
// to itself.
CWinApp* g_app = nullptr;
// Kept per thread because the WH_MSGFILTER hook is installed for one thread.
thread_local HHOOK t_filterHook = nullptr;

LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  // Negative codes go straight on to the next hook; returning 1 consumes the message.
  if (code >= 0 && g_app && g_app->ProcessMessageFilter(code, (LPMSG)lParam)) return 1;
  return CallNextHookEx(t_filterHook, code, wParam, lParam);
}
}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : "") { g_app = this; }
CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
BOOL CWinApp::ProcessMessageFilter(int, LPMSG) { return FALSE; }
BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::Run() {
  MSG msg;
  // Returns 0 on WM_QUIT and -1 on error, and both end the loop; ExitInstance's value becomes the
  // exit code.
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg) || PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return sim::UiResourceModule(); }
void AfxSetResourceHandle(HINSTANCE module) {
  sim::UiSetResourceModule(module == AfxGetInstanceHandle() ? nullptr : module);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  // The message box is owned by the main window when there is one and captioned with the
  // application name, or left empty with no application; the help id is ignored.
  return ::MessageBoxA(main ? main->m_hWnd : nullptr, text, g_app ? (LPCTSTR)g_app->m_pszAppName : "", type);
}

int AfxWinMain(HINSTANCE instance, int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  // A CWinApp object must already be constructed; without one the exit code is 1.
  if (!app) return 1;
  app->m_hInstance = instance;
  std::string cmd;
  // Joins the arguments after the program name with single spaces: {"prog", "a", "b c"} gives "a b
  // c".
  for (int i = 1; i < argc; ++i) cmd += (i > 1 ? " " : "") + std::string(argv[i]);
  app->m_lpCmdLine = cmd.c_str();
  // The hook is installed once per thread, so a second AfxWinMain on the same thread reuses it.
  if (!t_filterHook) t_filterHook = SetWindowsHookExA(WH_MSGFILTER, MsgFilterHook, nullptr, GetCurrentThreadId());
  int code = 0;
  // Run is called only when InitInstance succeeds and sets a main window. An application that does
  // its work inside InitInstance and returns FALSE goes straight to ExitInstance.
  if (!app->InitInstance())
    code = app->ExitInstance();
  else if (app->m_pMainWnd)
    code = app->Run();
  else
    code = app->ExitInstance();
  UnhookWindowsHookEx(t_filterHook);
  // Reset so that a later AfxWinMain on this thread installs a fresh hook.
  t_filterHook = nullptr;
  return code;
}
