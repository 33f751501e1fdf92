// Controls shown through the X11 presenter for the display tests of what reaches the screen,
// one scene per argument:
//   enable     disabled edit, combo boxes, list box and list view; the "WEP" radio enables them
//   drop       drop-down lists of power levels and countries, the first or a middle item chosen
//   enter      an editable combo over a dialog's OK and Cancel buttons, in a dialog loop
//   hidden     a page with a list view hidden for another one while its header waits to paint
//   multiline  a radio button, a check box and a push button with BS_MULTILINE and long labels
//   place      a message box and dialogs over an owner away from the screen's centre
//   hscroll    list views wider and narrower than their columns
// It prints where things are ("rect NAME left top width height" on the screen, "value NAME n")
// and then "ready", and what the user did, one line each; it ends on its own after a minute.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/controls/commctrl.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui.h"
#include "platform/ui/x11/x11.h"

namespace {

const HINSTANCE kInstance = (HINSTANCE)0x400000;

void Say(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

// A window's client area on the screen.
void SayRect(const char* name, HWND h) {
  RECT r;
  GetClientRect(h, &r);
  POINT p{0, 0};
  ClientToScreen(h, &p);
  Say(std::string("rect ") + name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
      std::to_string(r.right) + " " + std::to_string(r.bottom));
}

void SayWindowRect(const char* name, HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  Say(std::string("rect ") + name + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
      std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

void SayValue(const char* name, long v) { Say(std::string("value ") + name + " " + std::to_string(v)); }

HWND Dialog(const char* text, int id, DLGPROC proc) {
  sim::UiResourceSet set;
  if (!sim::UiParseResources(text, ".", &set, nullptr)) return nullptr;
  sim::UiRegisterResources(kInstance, set);
  return CreateDialogParamA(kInstance, MAKEINTRESOURCE(id), nullptr, proc, 0);
}

void AddColumns(HWND lv, std::initializer_list<const char*> heads, int width) {
  int i = 0;
  for (const char* head : heads) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>(head);
    col.cx = width;
    SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)i++, (LPARAM)&col);
  }
}

void AddRow(HWND lv, int at, std::initializer_list<const char*> cells) {
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.iItem = at;
  int sub = 0;
  for (const char* cell : cells) {
    it.iSubItem = sub;
    it.pszText = const_cast<char*>(cell);
    SendMessageA(lv, sub++ ? LVM_SETITEMTEXTA : LVM_INSERTITEMA, (WPARAM)at, (LPARAM)&it);
  }
}

// Runs the thread's messages through the dialog manager of `dlg` (when given).
int Pump(HWND dlg) {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (dlg && IsDialogMessageA(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  sim::UiX11Stop();
  return 0;
}

bool Show(HWND top) {
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  if (sim::UiX11Start(nullptr)) return true;
  Say("nodisplay");
  return false;
}

// ---- enable: controls enabled by a choice, as the security choice enables the key fields ----
const char kEnable[] = R"(
DIALOG 100 10 10 240 170
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Security"
  FONT 8 "Arial"
  CONTROL 10 "button" "None" 5 5 50 10 BS_AUTORADIOBUTTON | WS_GROUP
  CONTROL 11 "button" "WEP" 60 5 50 10 BS_AUTORADIOBUTTON
  CONTROL 20 "edit" "secret-key" 5 20 100 12 ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED
  CONTROL 21 "combobox" "" 5 36 100 60 CBS_DROPDOWNLIST | WS_VSCROLL | WS_DISABLED
  CONTROL 22 "combobox" "" 120 36 100 60 CBS_DROPDOWN | WS_VSCROLL | WS_DISABLED
  CONTROL 23 "listbox" "" 5 54 100 40 WS_BORDER | WS_DISABLED
  CONTROL 24 "SysListView32" "" 120 54 110 100 LVS_REPORT | WS_BORDER | WS_DISABLED
END
)";

INT_PTR CALLBACK EnableProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == 11 && HIWORD(wp) == BN_CLICKED) {
    for (int id = 20; id <= 24; ++id) EnableWindow(GetDlgItem(h, id), TRUE);
    Say("enabled");
  }
  if (msg == WM_CLOSE) PostQuitMessage(0);
  return FALSE;
}

int RunEnable() {
  HWND dlg = Dialog(kEnable, 100, EnableProc);
  if (!dlg) return 3;
  CheckRadioButton(dlg, 10, 11, 10);
  for (const char* s : {"64 bit", "128 bit"}) SendDlgItemMessageA(dlg, 21, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(dlg, 21, CB_SETCURSEL, 0, 0);
  SetDlgItemTextA(dlg, 22, "Home network");
  for (const char* s : {"Key 1", "Key 2"}) SendDlgItemMessageA(dlg, 23, LB_ADDSTRING, 0, (LPARAM)s);
  HWND lv = GetDlgItem(dlg, 24);
  AddColumns(lv, {"Network"}, 100);
  AddRow(lv, 0, {"HomeNet"});
  if (!Show(dlg)) return 2;
  RECT b;
  GetClientRect(GetDlgItem(dlg, 11), &b);
  POINT wep{6, b.bottom / 2};
  ClientToScreen(GetDlgItem(dlg, 11), &wep);
  Say("rect wep " + std::to_string(wep.x) + " " + std::to_string(wep.y) + " 1 1");
  SayRect("edit", GetDlgItem(dlg, 20));
  SayRect("list", GetDlgItem(dlg, 21));
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(GetDlgItem(dlg, 22), &info);
  SayRect("combo", info.hwndItem);
  SayRect("listbox", GetDlgItem(dlg, 23));
  SayRect("view", lv);
  Say("ready");
  return Pump(dlg);
}

// ---- drop: drop-down lists that open with the first or a middle item chosen ----
const char kDrop[] = R"(
DIALOG 101 10 10 200 200
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Lists"
  FONT 8 "Arial"
  CONTROL 30 "combobox" "" 5 5 80 120 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  CONTROL 31 "combobox" "" 100 5 90 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
END
)";

INT_PTR CALLBACK DropProc(HWND, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wp) == CBN_DROPDOWN) Say("dropped " + std::to_string(LOWORD(wp)));
  if (msg == WM_COMMAND && HIWORD(wp) == CBN_CLOSEUP) Say("closed " + std::to_string(LOWORD(wp)));
  if (msg == WM_CLOSE) PostQuitMessage(0);
  return FALSE;
}

int RunDrop() {
  HWND dlg = Dialog(kDrop, 101, DropProc);
  if (!dlg) return 3;
  for (const char* s : {"100%", "75%", "50%", "25%", "12%", "6%"})
    SendDlgItemMessageA(dlg, 30, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(dlg, 30, CB_SETCURSEL, 0, 0);
  for (const char* s : {"Austria", "Belgium", "Canada", "Denmark", "Estonia", "France", "Germany", "Hungary", "Ireland",
                        "Japan", "Kenya", "Latvia", "Mexico", "Norway"})
    SendDlgItemMessageA(dlg, 31, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(dlg, 31, CB_SETCURSEL, 6, 0);
  if (!Show(dlg)) return 2;
  SayWindowRect("power", GetDlgItem(dlg, 30));
  SayWindowRect("country", GetDlgItem(dlg, 31));
  SayValue("item", (long)SendDlgItemMessageA(dlg, 30, CB_GETITEMHEIGHT, 0, 0));
  Say("ready");
  return Pump(dlg);
}

// ---- enter: Enter and Escape in a dropped editable combo ----
const char kEnter[] = R"(
DIALOG 102 10 10 200 120
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Profile"
  FONT 8 "Arial"
  CONTROL 40 "combobox" "" 5 5 120 80 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP
  CONTROL 1 "button" "OK" 80 100 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  CONTROL 2 "button" "Cancel" 140 100 50 14 WS_TABSTOP
END
)";

INT_PTR CALLBACK EnterProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND) {
    if (LOWORD(wp) == IDOK) Say("ok");
    if (LOWORD(wp) == IDCANCEL) Say("cancel");
    if (LOWORD(wp) == 40 && HIWORD(wp) == CBN_SELENDOK)
      Say("selendok " + std::to_string((int)SendDlgItemMessageA(h, 40, CB_GETCURSEL, 0, 0)));
    if (LOWORD(wp) == 40 && HIWORD(wp) == CBN_SELENDCANCEL) Say("selendcancel");
  }
  if (msg == WM_CLOSE) PostQuitMessage(0);
  return FALSE;
}

int RunEnter() {
  HWND dlg = Dialog(kEnter, 102, EnterProc);
  if (!dlg) return 3;
  for (const char* s : {"Home", "Office", "Cafe"}) SendDlgItemMessageA(dlg, 40, CB_ADDSTRING, 0, (LPARAM)s);
  if (!Show(dlg)) return 2;
  HWND combo = GetDlgItem(dlg, 40);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(combo, &info);
  POINT arrow{(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
  ClientToScreen(combo, &arrow);
  Say("rect arrow " + std::to_string(arrow.x) + " " + std::to_string(arrow.y) + " 1 1");
  SayWindowRect("combo", combo);
  SetFocus(GetDlgItem(dlg, 2));  // elsewhere: a press on the arrow brings it to the combo
  Say("ready");
  return Pump(dlg);
}

// ---- hidden: a page hidden while its list's header still has to paint ----
HWND g_pageA = nullptr, g_pageB = nullptr, g_list = nullptr;

LRESULT CALLBACK HiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == 5 && HIWORD(wp) == BN_CLICKED) {
    // The header changes, then its page goes before it painted; another page takes its place.
    HWND header = (HWND)SendMessageA(g_list, LVM_GETHEADER, 0, 0);
    InvalidateRect(header, nullptr, TRUE);
    ShowWindow(g_pageA, SW_HIDE);
    ShowWindow(g_pageB, SW_SHOW);
    SetTimer(h, 1, 500, nullptr);
    return 0;
  }
  if (msg == WM_TIMER && wp == 1) {
    // Later, with the other page drawn, the hidden list is refreshed (as a survey refills it)
    // and its header redrawn at once.
    KillTimer(h, 1);
    HWND header = (HWND)SendMessageA(g_list, LVM_GETHEADER, 0, 0);
    RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UpdateWindow(g_list);
    HDC dc = GetDC(header);
    RECT r{0, 0, 60, 10};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(header, dc);
    Say("redrawn");
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunHidden() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = HiddenProc;
  wc.lpszClassName = "X11Hidden";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "X11PageA";
  RegisterClassA(&wc);
  wc.lpszClassName = "X11PageB";
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);  // unlike the header, to tell them apart
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "X11Hidden", "Pages", WS_CAPTION | WS_SYSMENU, 20, 20, 420, 300, nullptr, nullptr,
                             nullptr, nullptr);
  HWND button = CreateWindowExA(0, WC_BUTTONA, "Connect", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 8, 90, 24, top,
                                (HMENU)5, nullptr, nullptr);
  g_pageA = CreateWindowExA(0, "X11PageA", "", WS_CHILD | WS_VISIBLE, 10, 40, 390, 220, top, nullptr, nullptr, nullptr);
  g_pageB = CreateWindowExA(0, "X11PageB", "", WS_CHILD, 10, 40, 390, 220, top, nullptr, nullptr, nullptr);
  g_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, 0, 0, 390, 220, g_pageA,
                           (HMENU)6, nullptr, nullptr);
  for (HWND c : {button, g_list}) SendMessageA(c, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
  AddColumns(g_list, {"Network", "Signal", "Mode"}, 120);
  AddRow(g_list, 0, {"HomeNet", "80%", "Access Point"});
  if (!Show(top)) return 2;
  RECT b;
  GetClientRect(button, &b);
  POINT click{b.right / 2, b.bottom / 2};
  ClientToScreen(button, &click);
  Say("rect connect " + std::to_string(click.x) + " " + std::to_string(click.y) + " 1 1");
  SayRect("header", (HWND)SendMessageA(g_list, LVM_GETHEADER, 0, 0));
  Say("ready");
  return Pump(nullptr);
}

// ---- multiline: long labels on buttons that wrap them ----
const char kMultiline[] = R"rc(
DIALOG 103 10 10 280 120
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Choice"
  FONT 8 "Arial"
  CONTROL 50 "button" "The adapter's own configuration tool, always" 24 10 250 20 BS_AUTORADIOBUTTON | BS_MULTILINE | WS_GROUP
  CONTROL 51 "button" "Microsoft Windows XP Wireless Zero Configuration(refer to the Microsoft documentation for help)" 24 36 250 20 BS_AUTORADIOBUTTON | BS_MULTILINE
  CONTROL 52 "button" "Remember this choice and do not ask me again when the adapter is inserted" 24 62 180 20 BS_AUTOCHECKBOX | BS_MULTILINE
  CONTROL 53 "button" "Apply the settings of the profile now" 24 88 80 24 BS_PUSHBUTTON | BS_MULTILINE
END
)rc";

INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) PostQuitMessage(0);
  return FALSE;
}

int RunMultiline() {
  HWND dlg = Dialog(kMultiline, 103, PlainProc);
  if (!dlg) return 3;
  if (!Show(dlg)) return 2;
  SayRect("one", GetDlgItem(dlg, 50));
  SayRect("radio", GetDlgItem(dlg, 51));
  SayRect("check", GetDlgItem(dlg, 52));
  SayRect("push", GetDlgItem(dlg, 53));
  HWND r = GetDlgItem(dlg, 51);
  HDC dc = GetDC(r);
  SelectObject(dc, (HFONT)SendMessageA(r, WM_GETFONT, 0, 0));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(r, dc);
  SayValue("line", tm.tmHeight);
  Say("ready");
  return Pump(dlg);
}

// ---- place: where a message box and dialogs open over their owner ----
const char kPlaced[] = R"(
DIALOG 104 10 10 120 50
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  CAPTION "Placed"
  FONT 8 "Arial"
  CONTROL 1 "button" "OK" 35 30 50 14 BS_DEFPUSHBUTTON
END
DIALOG 105 0 0 120 50
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  CAPTION "Centred"
  FONT 8 "Arial"
  CONTROL 1 "button" "OK" 35 30 50 14 BS_DEFPUSHBUTTON
END
DIALOG 106 0 0 120 50
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  CAPTION "Alone"
  FONT 8 "Arial"
  CONTROL 1 "button" "OK" 35 30 50 14 BS_DEFPUSHBUTTON
END
)";

const UINT kPlaceNext = WM_APP + 2;
HWND g_owner = nullptr;

// Each window is said where it opened, then closed by the program a moment later.
void CALLBACK CloseActive(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND box = GetActiveWindow())
    if (box != g_owner) PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

INT_PTR CALLBACK PlacedProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) EndDialog(h, IDOK);
  return FALSE;
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPlaceNext) {
    SetTimer(nullptr, 0, 3000, CloseActive);
    Say("showing box");
    MessageBoxA(h, "The profile was saved.", "Box", MB_OK);
    SetTimer(nullptr, 0, 3000, CloseActive);
    Say("showing placed");
    DialogBoxParamA(kInstance, MAKEINTRESOURCE(104), h, PlacedProc, 0);
    SetTimer(nullptr, 0, 3000, CloseActive);
    Say("showing centred");
    DialogBoxParamA(kInstance, MAKEINTRESOURCE(105), h, PlacedProc, 0);
    SetTimer(nullptr, 0, 3000, CloseActive);
    Say("showing alone");
    DialogBoxParamA(kInstance, MAKEINTRESOURCE(106), nullptr, PlacedProc, 0);
    Say("done");
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunPlace() {
  sim::UiResourceSet set;
  if (!sim::UiParseResources(kPlaced, ".", &set, nullptr)) return 3;
  sim::UiRegisterResources(kInstance, set);
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "X11Owner";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  g_owner = CreateWindowExA(0, "X11Owner", "Owner", WS_CAPTION | WS_SYSMENU, 560, 330, 420, 320, nullptr, nullptr,
                            nullptr, nullptr);
  if (!Show(g_owner)) return 2;
  SayWindowRect("owner", g_owner);
  RECT c;
  GetClientRect(g_owner, &c);
  POINT origin{0, 0};
  ClientToScreen(g_owner, &origin);
  Say("rect client " + std::to_string(origin.x) + " " + std::to_string(origin.y) + " " + std::to_string(c.right) + " " +
      std::to_string(c.bottom));
  Say("ready");
  PostMessageA(g_owner, kPlaceNext, 0, 0);
  return Pump(nullptr);
}

// ---- hscroll: a list wider than its view, and one whose last column is fitted to it ----
HWND g_wide = nullptr;
int g_shownOrigin = 0;

LRESULT CALLBACK WideProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    POINT o{0, 0};
    SendMessageA(g_wide, LVM_GETORIGIN, 0, (LPARAM)&o);
    if (o.x != g_shownOrigin) SayValue("origin", g_shownOrigin = o.x);
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, msg, wp, lp);
}

int RunHScroll() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WideProc;
  wc.lpszClassName = "X11Wide";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "X11Wide", "Networks", WS_CAPTION | WS_SYSMENU, 20, 20, 640, 300, nullptr, nullptr,
                             nullptr, nullptr);
  g_wide = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, 10, 10, 300, 200, top,
                           (HMENU)7, nullptr, nullptr);
  HWND fitted = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_BORDER, 320, 10, 300, 200,
                                top, (HMENU)8, nullptr, nullptr);
  for (HWND lv : {g_wide, fitted}) {
    SendMessageA(lv, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    AddColumns(lv, {"Network", "MAC Address", "Mode"}, 150);
  }
  for (int i = 0; i < 5; ++i) AddRow(g_wide, i, {"A very long network name", "00:11:22:33:44:55", "Access Point"});
  for (int i = 0; i < 30; ++i) AddRow(fitted, i, {"HomeNet", "00:11:22:33:44:55", "Access Point"});
  // The last column takes what the others leave of the view, as the Networks page fits it.
  SendMessageA(fitted, LVM_SETCOLUMNWIDTH, 0, 100);
  SendMessageA(fitted, LVM_SETCOLUMNWIDTH, 1, 100);
  RECT fc;
  GetClientRect(fitted, &fc);
  SendMessageA(fitted, LVM_SETCOLUMNWIDTH, 2, fc.right - 200);
  if (!Show(top)) return 2;
  SetTimer(top, 1, 50, nullptr);
  SayWindowRect("wide", g_wide);
  SayRect("wideclient", g_wide);
  SayRect("wideheader", (HWND)SendMessageA(g_wide, LVM_GETHEADER, 0, 0));
  SayWindowRect("fitted", fitted);
  SayRect("fittedclient", fitted);
  Say("ready");
  return Pump(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  alarm(60);  // never outlive a stuck test
  InitCommonControls();
  std::string scene = argc > 1 ? argv[1] : "";
  if (scene == "enable") return RunEnable();
  if (scene == "drop") return RunDrop();
  if (scene == "enter") return RunEnter();
  if (scene == "hidden") return RunHidden();
  if (scene == "multiline") return RunMultiline();
  if (scene == "place") return RunPlace();
  if (scene == "hscroll") return RunHScroll();
  return 4;
}
