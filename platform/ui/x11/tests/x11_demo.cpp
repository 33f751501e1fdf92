// A small dialog-like window (tabs, a list view, a combo box, a progress bar) shown through
// the X11 presenter, for the display test; with "page", a page made from a template (a group
// box in front of a check box, a drop-down combo over a list view); with "scroll", a list view
// of 40 rows to scroll by its bar; with "tray", "shrink", "focus", "modal" or "iconify", the
// desktop's side (the screen and a tray menu, a window resized, the keyboard, owned windows, a
// window iconified). It prints
// where the test should click and what the user did, one line each, and ends on its own after
// a minute.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ui/controls/commctrl.h"
#include "platform/ui/shell/shellapi.h"
#include "platform/ui/ui.h"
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

const char kPage[] = R"(
DIALOG 300 20 20 200 150
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Page"
  FONT 8 "Arial"
  CONTROL 10 "button" "Security" 5 5 120 40 BS_GROUPBOX
  CONTROL 11 "button" "Encrypt" 12 20 90 10 BS_AUTOCHECKBOX | WS_TABSTOP
  CONTROL 20 "combobox" "" 5 52 120 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  CONTROL 21 "SysListView32" "" 5 70 180 70 LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP
END
)";

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == 11 && HIWORD(wp) == BN_CLICKED)
    Say("checked %d\n", (int)SendDlgItemMessageA(h, 11, BM_GETCHECK, 0, 0));
  if (msg == WM_NOTIFY && ((NMHDR*)lp)->idFrom == 21 && ((NMHDR*)lp)->code == NM_CLICK)
    Say("row %d\n", (int)SendDlgItemMessageA(h, 21, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
  if (msg == WM_CLOSE) PostQuitMessage(0);
  return FALSE;
}

int RunPage() {
  sim::UiResourceSet set;
  if (!sim::UiParseResources(kPage, ".", &set, nullptr)) return 3;
  sim::UiRegisterResources((HINSTANCE)0x400000, set);
  HWND dlg = CreateDialogParamA((HINSTANCE)0x400000, MAKEINTRESOURCE(300), nullptr, PageProc, 0);
  HWND cb = GetDlgItem(dlg, 20), lv = GetDlgItem(dlg, 21);
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "Infrastructure");
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "Ad hoc");
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<char*>("Network");
  col.cx = 200;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  for (const char* r : {"HomeNet", "Office"}) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = 9;
    it.pszText = const_cast<char*>(r);
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  RECT cr;
  GetClientRect(GetDlgItem(dlg, 11), &cr);
  POINT check{6, cr.bottom / 2};  // on the box, inside the group box's frame
  ClientToScreen(GetDlgItem(dlg, 11), &check);
  Say("check %d %d\n", check.x, check.y);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&row);
  POINT first = ScreenCentre(lv, row);  // just below the closed combo
  Say("row %d %d\n", first.x, first.y);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}

// The scrolled list: its top row is reported whenever it changes (looked at every 50 ms).
HWND g_scrolled = nullptr;
int g_shownTop = 0;

LRESULT CALLBACK ScrollProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    int top = (int)SendMessageA(g_scrolled, LVM_GETTOPINDEX, 0, 0);
    if (top != g_shownTop) Say("top %d\n", g_shownTop = top);
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunScroll() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ScrollProc;
  wc.lpszClassName = "X11Scroll";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "X11Scroll", "Scroll", WS_CAPTION | WS_SYSMENU, 20, 20, 300, 260, nullptr, nullptr,
                             nullptr, nullptr);
  HWND lv = g_scrolled =
      CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 10, 10,
                      250, 200, top, (HMENU)(UINT_PTR)2, nullptr, nullptr);
  SendMessageA(lv, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<char*>("Network");
  col.cx = 200;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  for (int i = 0; i < 40; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "Net %d", i);
    LVITEMA it{};
    it.mask = LVIF_TEXT | (i == 0 ? LVIF_STATE : 0);
    it.iItem = i;
    it.pszText = name;
    it.state = it.stateMask = LVIS_SELECTED;
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  ShowWindow(top, SW_SHOW);
  SetFocus(lv);
  UpdateWindow(top);
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  SetTimer(top, 1, 50, nullptr);
  // The thumb at the top of the track (arrows 16 long, a thumb as long as the page is of
  // the rows), the track's far end, and a pixel of the selected first row right of its text.
  RECT c;
  GetClientRect(lv, &c);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(lv, SB_VERT, &si);
  int track = c.bottom - 32;
  int len = std::max(8, (int)(track * si.nPage / (UINT)(si.nMax - si.nMin + 1)));
  POINT thumb{c.right + 8, 16 + len / 2}, end{c.right + 8, c.bottom - 20};
  ClientToScreen(lv, &thumb);
  ClientToScreen(lv, &end);
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r);
  POINT row{150, (r.top + r.bottom) / 2};
  ClientToScreen(lv, &row);
  Say("thumb %d %d\n", thumb.x, thumb.y);
  Say("end %d %d\n", end.x, end.y);
  Say("row %d %d\n", row.x, row.y);
  Say("last %d\n", 40 - (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}

// ---- the desktop: screen, tray menu and tip, a shrinking window, focus, owned windows ----

void SayRect(const char* what, const RECT& r) {
  printf("%s %d %d %d %d\n", what, (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
  fflush(stdout);
}

// Reports every key, character and activation the window gets (the focus and tray modes).
LRESULT CALLBACK ReportProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN: Say("keydown %d\n", (int)wp); break;
    case WM_SYSKEYDOWN: Say("syskeydown %d\n", (int)wp); break;
    case WM_CHAR: Say("char %d\n", (int)wp); break;
    case WM_ACTIVATE: Say("activate %d\n", (int)LOWORD(wp)); break;
    case WM_DESTROY: PostQuitMessage(0); break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

HWND MakeWindow(const char* cls, WNDPROC proc, COLORREF face, const char* title, DWORD style, RECT r) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  wc.hbrBackground = CreateSolidBrush(face);
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                         nullptr, nullptr);
}

int RunLoop() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}

// The tray: the screen as the program sees it, then an icon whose right click opens its menu
// at the pointer as the utility's does; the choice, or none, is reported.
const UINT kTrayMessage = WM_USER + 7;
HMENU g_trayMenu = nullptr;

LRESULT CALLBACK TrayOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kTrayMessage && lp == WM_RBUTTONDOWN) {
    SetForegroundWindow(h);
    POINT at{0, 0};
    GetCursorPos(&at);
    Say("menu at %d %d\n", at.x, at.y);
    TrackPopupMenu(g_trayMenu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, h, nullptr);
    Say("menu closed %d\n", 0);
    return 0;
  }
  if (msg == WM_COMMAND) {
    Say("chosen %d\n", (int)LOWORD(wp));
    if (LOWORD(wp) == 2) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

int RunTray() {
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  Say("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SayRect("work", work);
  MONITORINFO mi{sizeof(mi), {}, {}, 0};
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &mi);
  SayRect("monitor", mi.rcMonitor);
  SayRect("monitorwork", mi.rcWork);
  // Hidden, as the utility's window is when it starts in the tray.
  HWND owner = MakeWindow("X11TrayOwner", TrayOwnerProc, GetSysColor(COLOR_BTNFACE), "Tray owner",
                          WS_CAPTION | WS_SYSMENU, RECT{20, 20, 220, 120});
  g_trayMenu = CreatePopupMenu();
  AppendMenuA(g_trayMenu, MF_STRING | MF_CHECKED, 1, "&Notify me");
  AppendMenuA(g_trayMenu, MF_STRING, 2, "E&xit");
  std::vector<uint32_t> red(16 * 16, 0xFF0000), clear(16 * 16, 0);
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = CreateBitmap(16, 16, 1, 32, red.data());
  ii.hbmMask = CreateBitmap(16, 16, 1, 1, clear.data());
  NOTIFYICONDATAA d{};
  d.cbSize = sizeof(d);
  d.hWnd = owner;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kTrayMessage;
  d.hIcon = CreateIconIndirect(&ii);
  strncpy(d.szTip, "Demo tray tip", sizeof(d.szTip) - 1);
  Shell_NotifyIconA(NIM_ADD, &d);
  RECT icon{};
  GetWindowRect(FindWindowA("WdTrayStandIn", nullptr), &icon);
  SayRect("icon", icon);
  return RunLoop();
}

// A fixed-size window that shrinks a second after it shows, and a second later moves and grows.
LRESULT CALLBACK ShrinkProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == 1) {
    KillTimer(h, 1);
    SetWindowPos(h, nullptr, 0, 0, 300, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Say("shrunk %d\n", 0);
    SetTimer(h, 2, 1000, nullptr);
    return 0;
  }
  if (msg == WM_TIMER && wp == 2) {
    KillTimer(h, 2);
    MoveWindow(h, 60, 40, 320, 220, TRUE);
    Say("moved %d\n", 0);
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunShrink() {
  HWND top =
      MakeWindow("X11Shrink", ShrinkProc, RGB(0, 0, 200), "Shrink", WS_CAPTION | WS_SYSMENU, RECT{20, 20, 320, 320});
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  Say("shown %d\n", 0);
  SetTimer(top, 1, 1000, nullptr);
  return RunLoop();
}

// A window shown active, nothing clicked: the keys it gets.
int RunFocus() {
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  HWND top =
      MakeWindow("X11Focus", ReportProc, RGB(0, 160, 0), "Focus", WS_CAPTION | WS_SYSMENU, RECT{20, 20, 320, 220});
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  Say("ready %d\n", 0);
  return RunLoop();
}

// An owner with a modal dialog over part of it, then a message box.
const char kModal[] = R"(
DIALOG 400 100 100 140 80
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Modal"
  FONT 8 "Arial"
  CONTROL IDOK "button" "OK" 10 50 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  CONTROL IDCANCEL "button" "Cancel" 70 50 50 14 WS_TABSTOP
END
)";

INT_PTR CALLBACK ModalProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) {
    Say("modal open %d\n", 0);
    Say("modal %d\n", (int)DialogBoxParamA((HINSTANCE)0x400000, MAKEINTRESOURCE(400), h, ModalProc, 0));
    Say("box open %d\n", 0);
    Say("box %d\n", MessageBoxA(h, "Box text", "Box", MB_OK));
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunModal() {
  sim::UiResourceSet set;
  if (!sim::UiParseResources(kModal, ".", &set, nullptr)) return 3;
  sim::UiRegisterResources((HINSTANCE)0x400000, set);
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  HWND owner =
      MakeWindow("X11Owner", OwnerProc, RGB(200, 0, 0), "Owner", WS_CAPTION | WS_SYSMENU, RECT{20, 20, 420, 320});
  ShowWindow(owner, SW_SHOW);
  UpdateWindow(owner);
  PostMessageA(owner, WM_USER, 0, 0);
  return RunLoop();
}

// A window that reports its minimised state as it changes, and restores itself by
// ShowWindow(SW_RESTORE) alone half a second after it was first minimised.
int g_minimised = 0;

LRESULT CALLBACK IconifyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE && wp == SIZE_MINIMIZED) {
    Say("minimised %d\n", ++g_minimised);
    if (g_minimised == 1) SetTimer(h, 1, 500, nullptr);
  }
  if (msg == WM_SIZE && wp == SIZE_RESTORED && g_minimised > 0) Say("restored %d\n", IsIconic(h) ? 1 : 0);
  if (msg == WM_TIMER && wp == 1) {
    KillTimer(h, 1);
    Say("restoring %d\n", 0);
    ShowWindow(h, SW_RESTORE);
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunIconify() {
  if (!sim::UiX11Start(nullptr)) {
    Say("nodisplay %d\n", 0);
    return 2;
  }
  HWND top = MakeWindow("X11Iconify", IconifyProc, RGB(0, 120, 200), "Iconify", WS_CAPTION | WS_SYSMENU,
                        RECT{20, 20, 320, 220});
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  Say("ready %d\n", 0);
  return RunLoop();
}

}  // namespace

int main(int argc, char** argv) {
  alarm(60);  // never outlive a stuck test
  InitCommonControls();
  if (argc > 1 && strcmp(argv[1], "page") == 0) return RunPage();
  if (argc > 1 && strcmp(argv[1], "scroll") == 0) return RunScroll();
  if (argc > 1 && strcmp(argv[1], "tray") == 0) return RunTray();
  if (argc > 1 && strcmp(argv[1], "shrink") == 0) return RunShrink();
  if (argc > 1 && strcmp(argv[1], "focus") == 0) return RunFocus();
  if (argc > 1 && strcmp(argv[1], "modal") == 0) return RunModal();
  if (argc > 1 && strcmp(argv[1], "iconify") == 0) return RunIconify();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProc;
  wc.lpszClassName = "X11Demo";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "X11Demo", "Demo", WS_CAPTION | WS_SYSMENU, 20, 20, 420, 320, nullptr, nullptr, nullptr,
                             nullptr);
  auto child = [&](const char* cls, DWORD style, int id, int x, int y, int w, int hgt) {
    HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, top, (HMENU)(UINT_PTR)id, nullptr,
                             nullptr);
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
  HWND lv = child(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 2, 20, 40, 370, 130);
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
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "Infrastructure");
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  g_progress = child(PROGRESS_CLASSA, 0, 4, 20, 215, 370, 20);
  SendMessageA(g_progress, PBM_SETPOS, 40, 0);
  ShowWindow(top, SW_SHOW);
  SetFocus(lv);  // its selected row in the highlight colour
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
  // A pixel of the selected row of the list view that lies over the tab control.
  RECT sel{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&sel);
  POINT row{190, (sel.top + sel.bottom) / 2};  // in the first column, right of the text
  ClientToScreen(lv, &row);
  Say("selected %d %d\n", row.x, row.y);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}
