// A small dialog-like window (tabs, a list view, a combo box, a progress bar) shown through
// the X11 presenter, for the display test. It prints where the test should click and what
// the user did, one line each, and ends on its own after a minute.
#include <unistd.h>

#include <cstdio>

#include "platform/ui/controls/commctrl.h"
#include "platform/ui/x11/x11.h"

namespace {

HWND g_progress = nullptr;

void Say(const char* fmt, int a, int b = 0) {
  printf(fmt, a, b);
  fflush(stdout);
}

POINT ScreenCentre(HWND h, RECT r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(h, &p);
  return p;
}

LRESULT CALLBACK DemoProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY && ((NMHDR*)lp)->code == TCN_SELCHANGE) {
    int sel = (int)SendMessageA(((NMHDR*)lp)->hwndFrom, TCM_GETCURSEL, 0, 0);
    SendMessageA(g_progress, PBM_SETPOS, 100, 0);
    Say("tab %d\n", sel);
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int main() {
  alarm(60);  // never outlive a stuck test
  InitCommonControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProc;
  wc.lpszClassName = "X11Demo";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "X11Demo", "Demo", WS_CAPTION | WS_SYSMENU, 20, 20, 420, 320, nullptr, nullptr,
                             nullptr, nullptr);
  auto child = [&](const char* cls, DWORD style, int id, int x, int y, int w, int hgt) {
    HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, top, (HMENU)(UINT_PTR)id,
                             nullptr, nullptr);
    SendMessageA(c, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    return c;
  };
  HWND tab = child(WC_TABCONTROLA, 0, 1, 8, 8, 396, 270);
  for (const char* s : {"Statistics", "Networks", "About"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<char*>(s);
    SendMessageA(tab, TCM_INSERTITEMA, 9, (LPARAM)&it);
  }
  HWND lv = child(WC_LISTVIEWA, LVS_REPORT | WS_BORDER, 2, 20, 40, 370, 130);
  const char* heads[] = {"Network", "Signal"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>(heads[c]);
    col.cx = c ? 100 : 200;
    SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)c, (LPARAM)&col);
  }
  const char* rows[][2] = {{"HomeNet", "82%"}, {"Office", "61%"}, {"Cafe", "20%"}};
  for (int i = 0; i < 3; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | (i == 0 ? LVIF_STATE : 0);
    it.iItem = i;
    it.pszText = const_cast<char*>(rows[i][0]);
    it.state = it.stateMask = LVIS_SELECTED;
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    it.iSubItem = 1;
    it.pszText = const_cast<char*>(rows[i][1]);
    SendMessageA(lv, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
  }
  HWND cb = child(WC_COMBOBOXA, CBS_DROPDOWNLIST, 3, 20, 180, 200, 24);
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)"Infrastructure");
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  g_progress = child(PROGRESS_CLASSA, 0, 4, 20, 215, 370, 20);
  SendMessageA(g_progress, PBM_SETPOS, 40, 0);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  RECT second;
  SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&second);
  POINT click = ScreenCentre(tab, second);
  Say("click %d %d\n", click.x, click.y);
  RECT pr;
  GetClientRect(g_progress, &pr);
  POINT end{pr.right - 6, pr.bottom / 2};
  ClientToScreen(g_progress, &end);
  Say("progress %d %d\n", end.x, end.y);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}
