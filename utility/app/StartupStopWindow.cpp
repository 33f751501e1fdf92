// See StartupStopWindow.h.
#include "utility/app/StartupStopWindow.h"

#include "utility/app/ModalWindows.h"
#include "utility/common/UtilityGlobals.h"

namespace {

const char kClassName[] = "WavedeskStartup";
// While a stopped start-up goes on, a message box that comes after the first is ended too.
constexpr UINT_PTR kEndBoxesTimer = 1;
constexpr UINT kEndBoxesMs = 100;

}  // namespace

CStartupStopWindow::CStartupStopWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  m_hWnd = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (m_hWnd) SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CStartupStopWindow::~CStartupStopWindow() {
  if (!m_hWnd) return;
  KillTimer(m_hWnd, kEndBoxesTimer);
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
  DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CStartupStopWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = (CStartupStopWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
  if (self && msg == UTILITY_CONTROL_MESSAGE && wParam == 2 && lParam == 2) {
    self->OnStop();
    return 0;
  }
  if (self && msg == WM_TIMER && wParam == kEndBoxesTimer) {
    EndModalWindowsOfThread(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CStartupStopWindow::OnStop() {
  // The broadcast may have listed the top-level windows just before the main one existed.
  if (m_pMainWindow && m_pMainWindow->m_hWnd) {
    m_pMainWindow->PostMessage(UTILITY_CONTROL_MESSAGE, 2, 2);
    return;
  }
  m_bStopRequested = TRUE;
  EndModalWindowsOfThread(m_hWnd);
  SetTimer(m_hWnd, kEndBoxesTimer, kEndBoxesMs, nullptr);
}
