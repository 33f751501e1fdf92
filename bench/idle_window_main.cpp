// The floor of the idle CPU benchmark: one window on the same platform, with a 1 s timer
// whose tick does nothing, shown through the presenter wavedesk would use (a real X window
// when there is a display, else none). It runs until it is killed.
#include "platform/ui/ui.h"
#include "platform/ui/x11/x11.h"

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
  sim::UiStartDefaultPresenter();
  WNDCLASSA wc{};
  wc.lpfnWndProc = FloorProc;
  wc.lpszClassName = "IdleFloor";
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  if (!RegisterClassA(&wc)) return 1;
  HWND hwnd = CreateWindowExA(0, "IdleFloor", "Idle floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 440, nullptr,
                              nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  SetTimer(hwnd, 1, 1000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
