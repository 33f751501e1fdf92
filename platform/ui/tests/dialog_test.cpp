// The dialog manager: creation messages, Tab across a child dialog and its parent, Enter/Esc,
// accelerators, nested modal loops, resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/ui/ui.h"

using namespace uitest;

namespace {

// A stand-in push button for the tests: a tab stop that clicks on BM_CLICK.
LRESULT CALLBACK TestButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETDLGCODE) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (m == BM_CLICK) {
    SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), (LPARAM)h);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

std::vector<std::string> g_log;
const HINSTANCE kInstance = (HINSTANCE)0x400000;

INT_PTR CALLBACK LoggingDlgProc(HWND h, UINT m, WPARAM w, LPARAM) {
  const char* name = MsgName(m);
  if (name && m != WM_GETDLGCODE && m != WM_NCHITTEST && m != WM_CTLCOLORDLG) g_log.push_back(name);
  if (m == WM_COMMAND) {
    g_log.push_back("command " + std::to_string(LOWORD(w)) + "/" + std::to_string(HIWORD(w)));
    if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(h, LOWORD(w));
    return TRUE;
  }
  return m == WM_INITDIALOG;
}

const char kResources[] = R"(
# A dialog with a child page in the middle of its tab order.
DIALOG 100 0 0 200 100
  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  CAPTION "Demo"
  FONT 8 "Arial"
  CONTROL 1 "TestButton" "&OK" 10 10 40 14 WS_TABSTOP
  CONTROL 2 "TestButton" "Cancel" 60 10 40 14 WS_TABSTOP
  CONTROL 3 "TestButton" "Skipped" 60 10 40 14 WS_TABSTOP | WS_DISABLED
  CONTROL 11 "TestButton" "&Last" 110 10 40 14 WS_TABSTOP
END
DIALOG 101 0 30 200 40
  STYLE WS_CHILD | DS_CONTROL
  CONTROL 21 "TestButton" "Page A" 0 0 40 14 WS_TABSTOP
  CONTROL 22 "TestButton" "Page B" 50 0 40 14 WS_TABSTOP
END
# A page with a field (no keys of its own wanted) and a button.
DIALOG 102 0 30 200 40
  STYLE WS_CHILD | DS_CONTROL
  CONTROL 31 "TestField" "" 0 0 40 14 WS_TABSTOP
  CONTROL 32 "TestButton" "Page &B" 50 0 40 14 WS_TABSTOP
END
STRINGTABLE
  303 "Arial"
  311 "A \"quoted\" title"
END
ACCELERATORS 230
  "A" 32771 VIRTKEY ALT
  "A" 4 VIRTKEY ALT
  "1" 32786 VIRTKEY ALT
  F1 57670 VIRTKEY
END
VERSION
  TRANSLATION 0x0407 1200
END
)";

class DialogTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = TestButtonProc;
      wc.lpszClassName = "TestButton";
      RegisterClassA(&wc);
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "TestField";
      RegisterClassA(&wc);
      registered = true;
    }
    sim::UiResourceSet set;
    std::string err;
    ASSERT_TRUE(sim::UiParseResources(kResources, ".", &set, &err)) << err;
    sim::UiRegisterResources(kInstance, set);
    g_log.clear();
  }
  void Pump(HWND dlg) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageA(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  }
  void Key(UINT vk, bool shift = false) {
    if (shift) sim::UiInjectKey(VK_SHIFT, true);
    sim::UiInjectKey(vk, true);
    sim::UiInjectKey(vk, false);
    if (shift) sim::UiInjectKey(VK_SHIFT, false);
  }
};

TEST_F(DialogTest, CreationMessagesFontInitDialogAndFirstFocus) {
  HWND dlg = CreateDialogParamA(kInstance, MAKEINTRESOURCE(100), nullptr, LoggingDlgProc, 0);
  ASSERT_NE(dlg, nullptr);
  // The dialog procedure is installed once the window exists: its first messages are the
  // font and WM_INITDIALOG, after the controls were made; then the first tab stop has focus.
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "WM_SETFONT");
  EXPECT_EQ(g_log[1], "WM_INITDIALOG");
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1));
  // 200x100 dialog units of Arial 8 (base units 6x14 here) plus the frame and caption.
  RECT client;
  GetClientRect(dlg, &client);
  int bx, by;
  sim::UiDialogBaseUnits((HFONT)SendMessageA(dlg, WM_GETFONT, 0, 0), &bx, &by);
  EXPECT_EQ(client.right, MulDiv(200, bx, 4));
  EXPECT_EQ(client.bottom, MulDiv(100, by, 8));
  DestroyWindow(dlg);
}

// WM_INITDIALOG disables or hides the control the dialog manager named as the first tab
// stop: the focus goes to the first one still enabled and shown, never to the one left.
INT_PTR CALLBACK DisablingDlgProc(HWND h, UINT m, WPARAM w, LPARAM how) {
  if (m != WM_INITDIALOG) return FALSE;
  SetActiveWindow(h);  // as a dialog that makes its pages during initialisation is already
  if (how == 1) EnableWindow((HWND)w, FALSE);
  if (how == 2) ShowWindow((HWND)w, SW_HIDE);
  return TRUE;
}

TEST_F(DialogTest, FirstFocusSkipsWhatTheInitialisationDisabledOrHid) {
  for (LPARAM how : {0, 1, 2}) {
    HWND dlg = CreateDialogParamA(kInstance, MAKEINTRESOURCE(100), nullptr, DisablingDlgProc, how);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, how ? 2 : 1)) << "case " << how;
    DestroyWindow(dlg);
  }
}

TEST_F(DialogTest, TabWalksAcrossAChildDialogAndBackSkippingDisabledStops) {
  HWND dlg = CreateDialogParamA(kInstance, MAKEINTRESOURCE(100), nullptr, LoggingDlgProc, 0);
  HWND page = CreateDialogParamA(kInstance, MAKEINTRESOURCE(101), dlg, LoggingDlgProc, 0);
  ASSERT_NE(page, nullptr);
  ShowWindow(page, SW_SHOW);
  // Put the page between "Cancel" and "Last" in z-order, where a real layout would have it.
  SetWindowPos(page, GetDlgItem(dlg, 3), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(GetDlgItem(dlg, 1));
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    Pump(dlg);
    seen.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 21, 22, 11, 1}));
  Key(VK_TAB, true);
  Pump(dlg);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
  // Enter clicks the focused push button, Escape cancels, a mnemonic clicks its button.
  g_log.clear();
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  sim::UiInjectChar('o');
  Pump(dlg);
  std::vector<std::string> commands;
  for (auto& l : g_log)
    if (l.rfind("command", 0) == 0) commands.push_back(l);
  EXPECT_EQ(commands, (std::vector<std::string>{"command 11/0", "command 2/0", "command 1/0"}));
  DestroyWindow(dlg);
}

// A page's keys are the keys of the frame that holds it, pumped as a frame's modal loop
// does (the innermost dialog of the key's window sees it first): Tab and Shift+Tab leave the
// page for the frame's buttons, Enter presses the frame's default button, Escape cancels the
// frame, and a mnemonic finds the frame's button; the page's own procedure gets no command.
INT_PTR CALLBACK PageProc(HWND, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND) g_log.push_back("page " + std::to_string(LOWORD(w)));
  return m == WM_INITDIALOG;
}

INT_PTR CALLBACK FrameProc(HWND, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND) g_log.push_back("frame " + std::to_string(LOWORD(w)));
  return m == WM_INITDIALOG;
}

TEST_F(DialogTest, KeysInAChildPageActForTheFrameThatHoldsIt) {
  HWND frame = CreateDialogParamA(kInstance, MAKEINTRESOURCE(100), nullptr, FrameProc, 0);
  HWND page = CreateDialogParamA(kInstance, MAKEINTRESOURCE(102), frame, PageProc, 0);
  ASSERT_NE(page, nullptr);
  ShowWindow(page, SW_SHOW);
  SetWindowPos(page, GetDlgItem(frame, 3), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(frame, DM_SETDEFID, 11, 0);
  ShowWindow(frame, SW_SHOW);
  auto pump = [&] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      HWND inner = (m.hwnd == page || IsChild(page, m.hwnd)) ? page : frame;
      if (!IsDialogMessageA(inner, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  };
  struct KEY_CASE {
    int focus;  // a control of the page
    UINT vk;
    bool shift, alt;
    int focusAfter;       // 0: unchanged
    const char* command;  // what reached a procedure, or ""
  } cases[] = {
      {32, VK_TAB, false, false, 11, ""},            // the page's last stop: on to the frame's next
      {31, VK_TAB, true, false, 2, ""},              // the page's first stop: back to the frame's
      {31, VK_RETURN, false, false, 0, "frame 11"},  // the frame's default button
      {31, VK_ESCAPE, false, false, 0, "frame 2"},
      {31, 'L', false, true, 11, "frame 11"},  // "&Last" is the frame's
      {31, 'B', false, true, 32, "page 32"},   // "Page &B" is still the page's
  };
  for (const KEY_CASE& c : cases) {
    SetFocus(GetDlgItem(page, c.focus));
    g_log.clear();
    if (c.alt) sim::UiInjectKey(VK_MENU, true);
    Key(c.vk, c.shift);
    if (c.alt) sim::UiInjectKey(VK_MENU, false);
    pump();
    std::string got = g_log.empty() ? "" : g_log.back();
    EXPECT_EQ(got, c.command) << "key " << c.vk << " from " << c.focus;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter ? c.focusAfter : c.focus) << "key " << c.vk << " from " << c.focus;
    EXPECT_LE(g_log.size(), 1u) << "key " << c.vk << " from " << c.focus;
  }
  DestroyWindow(frame);
}

TEST_F(DialogTest, AcceleratorsFirstMatchWinsAndNeedTheirModifiers) {
  HACCEL acc = LoadAcceleratorsA(kInstance, MAKEINTRESOURCE(230));
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(CopyAcceleratorTableA(acc, nullptr, 0), 4);
  MsgLog log;
  std::vector<WPARAM> commands;
  log.handler = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_COMMAND) commands.push_back(w);
    return false;
  };
  HWND top = MakeLogged(log, "top", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 50, 50});
  SetFocus(top);
  auto press = [&](UINT vk, bool alt) {
    if (alt) sim::UiInjectKey(VK_MENU, true);
    sim::UiInjectKey(vk, true);
    sim::UiInjectKey(vk, false);
    if (alt) sim::UiInjectKey(VK_MENU, false);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAcceleratorA(top, acc, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
  };
  press('A', true);
  press('A', false);  // no Alt: not the accelerator
  press('1', true);
  press(VK_F1, false);
  press('W', true);  // not in the table
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(32771, 1), MAKEWPARAM(32786, 1), MAKEWPARAM(57670, 1)}));
  log.handler = nullptr;
  DestroyWindow(top);
  DestroyAcceleratorTable(acc);
}

std::vector<std::string> g_order;
HWND g_outer = nullptr;

INT_PTR CALLBACK InnerProc(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_INITDIALOG) {
    SetTimer(h, 1, 100, nullptr);
    return TRUE;
  }
  if (m == WM_TIMER) {
    KillTimer(h, 1);
    g_order.push_back(std::string("inner visible ") + (IsWindowVisible(h) ? "yes" : "no"));
    // The outer dialog is told to end first; its loop must wait for this one.
    EndDialog(g_outer, 7);
    EndDialog(h, 8);
    return TRUE;
  }
  (void)w;
  return FALSE;
}

INT_PTR CALLBACK OuterProc(HWND h, UINT m, WPARAM, LPARAM) {
  if (m == WM_INITDIALOG) {
    g_outer = h;
    SetTimer(h, 1, 50, nullptr);
    return TRUE;
  }
  if (m == WM_TIMER) {
    KillTimer(h, 1);
    EXPECT_FALSE(IsWindowEnabled(GetWindow(h, GW_OWNER)));  // the owner is disabled while modal
    INT_PTR inner = DialogBoxParamA(kInstance, MAKEINTRESOURCE(100), h, InnerProc, 0);
    g_order.push_back("inner returned " + std::to_string(inner));
    EXPECT_TRUE(IsWindowEnabled(h));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, NestedModalLoopsEndInnermostFirst) {
  g_order.clear();
  MsgLog log;
  HWND owner = MakeLogged(log, "owner", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 50, 50});
  INT_PTR outer = DialogBoxParamA(kInstance, MAKEINTRESOURCE(100), owner, OuterProc, 0);
  g_order.push_back("outer returned " + std::to_string(outer));
  EXPECT_EQ(g_order, (std::vector<std::string>{"inner visible yes", "inner returned 8", "outer returned 7"}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

INT_PTR CALLBACK HiddenProc(HWND h, UINT m, WPARAM, LPARAM) {
  if (m == WM_INITDIALOG) {
    SetTimer(h, 1, 10, nullptr);
    return TRUE;
  }
  if (m == WM_TIMER) {
    g_order.push_back(std::string("visible ") + (IsWindowVisible(h) ? "yes" : "no"));
    EndDialog(h, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, AModalLoopWithoutShowOnIdleLeavesTheDialogHidden) {
  g_order.clear();
  sim::UiDlgTemplate t = *sim::UiFindDialog(kInstance, 100);
  HWND dlg = sim::UiCreateDialog(kInstance, t, nullptr, HiddenProc, 0);
  EXPECT_EQ(sim::UiRunModal(dlg, nullptr, false), IDOK);
  DestroyWindow(dlg);
  dlg = sim::UiCreateDialog(kInstance, t, nullptr, HiddenProc, 0);
  EXPECT_EQ(sim::UiRunModal(dlg, nullptr, true), IDOK);
  DestroyWindow(dlg);
  EXPECT_EQ(g_order, (std::vector<std::string>{"visible no", "visible yes"}));
}

TEST_F(DialogTest, ResourcesStringsModulesAndParseErrors) {
  char buf[64];
  EXPECT_EQ(LoadStringA(kInstance, 311, buf, sizeof(buf)), 16);
  EXPECT_STREQ(buf, "A \"quoted\" title");
  EXPECT_EQ(LoadStringA(kInstance, 999, buf, sizeof(buf)), 0);
  EXPECT_EQ(LoadStringA(kInstance, 311, buf, 5), 4);  // cut and terminated
  // A bundle consulted first for strings and dialogs, never for accelerators.
  std::string path = machine.Root() + "/UIResource.dll";
  FILE* f = fopen(path.c_str(), "w");
  fputs(
      "STRINGTABLE\n 303 \"Verdana\"\nEND\nACCELERATORS 230\n \"Z\" 1 VIRTKEY\nEND\n"
      "VERSION\n TRANSLATION 0x0407 1200\nEND\n",
      f);
  fclose(f);
  HINSTANCE bundle = sim::UiLoadResourceModule(path);
  ASSERT_NE(bundle, nullptr);
  sim::UiSetResourceModule(bundle);
  LoadStringA(kInstance, 303, buf, sizeof(buf));
  EXPECT_STREQ(buf, "Verdana");
  LoadStringA(kInstance, 311, buf, sizeof(buf));
  EXPECT_STREQ(buf, "A \"quoted\" title");  // not in the bundle: the program's own
  HACCEL acc = LoadAcceleratorsA(kInstance, MAKEINTRESOURCE(230));
  EXPECT_EQ(CopyAcceleratorTableA(acc, nullptr, 0), 4);
  DestroyAcceleratorTable(acc);
  EXPECT_EQ(sim::UiResourceTranslations(path), (std::vector<DWORD>{0x04B00407}));
  sim::UiSetResourceModule(nullptr);
  sim::UiFreeResourceModule(bundle);
  EXPECT_EQ(sim::UiLoadResourceModule(machine.Root() + "/missing.dll"), nullptr);

  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {"DIALOG 1 0 0 10 10\n STYLE WS_POPUPP\nEND\n", "line 2: bad STYLE"},
      {"STRINGTABLE\n 5 \"open\nEND\n", "line 2"},
      {"ACCELERATORS 2\n NOKEY 5 VIRTKEY\nEND\n", "line 2: unknown key NOKEY"},
      {"BITMAP 5 \"../outside.png\"\n", "line 1: bad image path"},
      {"WIDGET 1\n", "line 1: unknown keyword WIDGET"},
  };
  for (auto& b : bad) {
    sim::UiResourceSet set;
    std::string err;
    EXPECT_FALSE(sim::UiParseResources(b.text, ".", &set, &err)) << b.text;
    EXPECT_EQ(err.rfind(b.error, 0), 0u) << err;
  }
  // A vertical tab or form feed is white space like any other (it once read as an endless
  // run of empty words).
  sim::UiResourceSet set;
  std::string err;
  EXPECT_TRUE(sim::UiParseResources("DIALOG 1 0 0 10 10\n CONTROL 2 \"x\" \"\" 0 0 1 1\v\f\nEND\n", ".", &set, &err))
      << err;
}

}  // namespace

namespace {

TEST(ResourceImageTest, BitmapsAndIconsWithTheirMaskFromPngFiles) {
  sim::CScopedTestMachine machine;
  std::string dir = machine.Root();
  // A 2x1 image: red, blue; the icon's mask makes its second pixel transparent.
  ASSERT_TRUE(sim::PngWrite(dir + "/pic.png", 2, 1, {0xFF0000, 0x0000FF}));
  ASSERT_TRUE(sim::PngWrite(dir + "/pic.mask.png", 2, 1, {0x000000, 0xFFFFFF}));
  sim::UiResourceSet set;
  std::string err;
  ASSERT_TRUE(sim::UiParseResources("BITMAP 175 \"pic.png\"\nICON 139 \"pic.png\"\n", dir, &set, &err)) << err;
  HINSTANCE inst = (HINSTANCE)0x700000;
  sim::UiRegisterResources(inst, set);
  HBITMAP bmp = LoadBitmapA(inst, MAKEINTRESOURCE(175));
  int w, h;
  std::vector<uint32_t> px;
  ASSERT_TRUE(sim::GdiBitmapPixels(bmp, &w, &h, &px));
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
  HICON icon = LoadIconA(inst, MAKEINTRESOURCE(139));
  ASSERT_NE(icon, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(2, 1, 1, 32, nullptr);
  SelectObject(dc, canvas);
  SetPixel(dc, 0, 0, RGB(0, 255, 0));
  SetPixel(dc, 1, 0, RGB(0, 255, 0));
  DrawIcon(dc, 0, 0, icon);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));  // opaque
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));  // transparent: the background stays
  EXPECT_EQ(LoadBitmapA(inst, MAKEINTRESOURCE(176)), nullptr);
  DeleteDC(dc);
  DeleteObject(canvas);
  DeleteObject(bmp);
  DestroyIcon(icon);
}

}  // namespace

namespace {

TEST(MessageBoxTest, RealBoxAnswersTheKeysAndResponderBoxesAreRecorded) {
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  sim::UiClearMessageBoxes();
  // A real box: Tab to "No", Enter presses it.
  sim::UiInjectKey(VK_TAB, true);
  sim::UiInjectKey(VK_TAB, false);
  sim::UiInjectKey(VK_RETURN, true);
  sim::UiInjectKey(VK_RETURN, false);
  EXPECT_EQ(MessageBoxA(nullptr, "The profile already exists! Do you want to overwrite it?", "Title",
                        MB_YESNO | MB_ICONINFORMATION),
            IDNO);
  // Escape in a box without Cancel answers its OK.
  sim::UiInjectKey(VK_ESCAPE, true);
  sim::UiInjectKey(VK_ESCAPE, false);
  EXPECT_EQ(MessageBoxA(nullptr, "Init winsock fail", nullptr, MB_OK), IDOK);
  sim::UiSetMessageBoxResponder([](const sim::UiMessageBoxRecord& b) { return b.type & MB_YESNO ? IDYES : IDOK; });
  EXPECT_EQ(MessageBoxA(nullptr, "Scripted", "T", MB_YESNO), IDYES);
  sim::UiSetMessageBoxResponder(nullptr);
  auto boxes = sim::UiMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].caption, "Error");  // no caption given
  EXPECT_EQ(boxes[0].answer, IDNO);
  EXPECT_EQ(boxes[2].text, "Scripted");
}

TEST_F(DialogTest, TemplatesGrowWithTheScreensPixelsPerInch) {
  sim::UiDlgTemplate t;
  t.cx = 100;
  t.cy = 50;
  t.style = WS_POPUP;
  t.hasFont = true;
  t.face = "Arial";
  t.pointSize = 8;
  RECT at96{}, at120{};
  HWND dlg = sim::UiCreateDialog(kInstance, t, nullptr, LoggingDlgProc, 0);
  GetWindowRect(dlg, &at96);
  DestroyWindow(dlg);
  sim::GdiSetLogPixels(120);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 120);
  dlg = sim::UiCreateDialog(kInstance, t, nullptr, LoggingDlgProc, 0);
  GetWindowRect(dlg, &at120);
  DestroyWindow(dlg);
  sim::GdiSetLogPixels(96);
  // 8 points are 11 pixels at 96 and 13 at 120: the dialog units grow with the font.
  int w96 = at96.right - at96.left, w120 = at120.right - at120.left;
  int h96 = at96.bottom - at96.top, h120 = at120.bottom - at120.top;
  EXPECT_GT(w120 * 100, w96 * 110) << w96 << " " << w120;
  EXPECT_GT(h120 * 100, h96 * 110) << h96 << " " << h120;
}

}  // namespace
