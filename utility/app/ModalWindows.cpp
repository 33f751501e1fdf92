// See ModalWindows.h.
#include "utility/app/ModalWindows.h"

#include "platform/mfc/cdialog.h"

namespace {

// The answer that ends a message box as its Escape would, or with its least harmful choice
// where Escape cannot (Yes/No): Cancel, else No, else OK; 0 for a window without them.
int HarmlessBoxAnswer(HWND box) {
  for (int id : {IDCANCEL, IDNO, IDOK})
    if (::GetDlgItem(box, id)) return id;
  return 0;
}

}  // namespace

void EndModalWindowsOfThread(HWND except) {
  const DWORD thread = GetCurrentThreadId();
  for (HWND top = ::GetWindow(::GetDesktopWindow(), GW_CHILD); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
    if (top == except || ::GetWindowThreadProcessId(top, nullptr) != thread) continue;
    if (CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(top))) {
      if (dialog->ContinueModal()) dialog->EndDialog(IDCANCEL);
    } else if (int answer = HarmlessBoxAnswer(top)) {
      ::EndDialog(top, answer);
    }
  }
}
