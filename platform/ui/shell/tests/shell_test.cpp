// The tray host's icon sequence and its callback messages, and popup menus chosen by a
// test the way a user would choose, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/ui/input.h"
#include "platform/ui/shell/shellapi.h"
#include "platform/ui/test/harness.h"

namespace {

const UINT kTrayMsg = WM_USER + 1;
HMENU g_menu = nullptr;
std::vector<std::string>* g_seen = nullptr;

// A window like the utility's: a right click on the icon brings up the tray menu at the
// cursor; a chosen command arrives as WM_COMMAND.
LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kTrayMsg && g_seen) {
    g_seen->push_back("tray:" + std::to_string(wp) + ":" + std::to_string(lp));
    if (lp == WM_RBUTTONDOWN) {
      SetForegroundWindow(h);
      POINT pt{};
      GetCursorPos(&pt);
      TrackPopupMenu(g_menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, h, nullptr);
    }
    return 0;
  }
  if (msg == WM_INITMENUPOPUP && g_seen) g_seen->push_back("initmenu");
  if (msg == WM_COMMAND && g_seen) g_seen->push_back("cmd:" + std::to_string(LOWORD(wp)));
  return DefWindowProcA(h, msg, wp, lp);
}

class ShellTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  std::vector<std::string> seen;
  HWND wnd = nullptr;
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "TrayOwner";
    RegisterClassA(&wc);
    wnd = CreateWindowExA(0, "TrayOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                          nullptr);
    g_seen = &seen;
    sim::UiTrayClearLog();
    sim::UiSetMenuWindows(false);  // whatever DISPLAY says, menus here are headless unless a test asks
  }
  void TearDown() override {
    g_seen = nullptr;
    sim::UiSetMenuChooser(nullptr);
    if (g_menu) DestroyMenu(g_menu);
    g_menu = nullptr;
    DestroyWindow(wnd);
  }
  NOTIFYICONDATAA Data(UINT flags, const char* tip = "") {
    NOTIFYICONDATAA d{};
    d.cbSize = sizeof(d);
    d.hWnd = wnd;
    d.uID = 0;
    d.uFlags = flags;
    d.uCallbackMessage = kTrayMsg;
    d.hIcon = (HICON)(uintptr_t)0x1234;
    strncpy(d.szTip, tip, sizeof(d.szTip) - 1);
    return d;
  }
};

TEST_F(ShellTest, NotifyIconSequenceKeepsStateAndRefusesWrongOrder) {
  NOTIFYICONDATAA d = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));  // already there
  d = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP, "Signal 80%");
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &d));
  ASSERT_EQ(sim::UiTrayIcons().size(), 1u);
  EXPECT_EQ(sim::UiTrayIcons()[0].tip, "Signal 80%");
  // A tip that fills its field without a terminator is cut inside the field.
  d = Data(NIF_TIP);
  memset(d.szTip, 'x', sizeof(d.szTip));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &d));
  EXPECT_EQ(sim::UiTrayIcons()[0].tip, std::string(127, 'x'));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));
  EXPECT_TRUE(sim::UiTrayIcons().empty());
  std::vector<std::string> log = sim::UiTrayLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "ADD 0 icon \"\"");
  EXPECT_EQ(log[1], "MODIFY 0 icon \"Signal 80%\"");
  EXPECT_EQ(log[3], "DELETE 0");
  // Bad records fail.
  d.cbSize = 8;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
}

TEST_F(ShellTest, RightClickOnTheIconShowsTheMenuAndTheChoiceArrives) {
  g_menu = CreatePopupMenu();
  AppendMenuA(g_menu, MF_STRING | MF_GRAYED, 1030, "&Enable Notification");
  AppendMenuA(g_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(g_menu, MF_STRING, 1027, "E&xit");
  NOTIFYICONDATAA d = Data(NIF_MESSAGE | NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));

  std::vector<sim::UiMenuItem> shown;
  sim::UiSetMenuChooser([&](HMENU, const std::vector<sim::UiMenuItem>& items, POINT) {
    shown = items;
    return 1027u;
  });
  ASSERT_TRUE(sim::UiTrayMouse(wnd, 0, WM_RBUTTONDOWN));
  ui.PumpUntilIdle();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "&Enable Notification");
  EXPECT_TRUE(shown[0].state & MF_GRAYED);
  EXPECT_TRUE(shown[1].separator);
  EXPECT_EQ(seen, (std::vector<std::string>{"tray:0:" + std::to_string(WM_RBUTTONDOWN), "initmenu", "cmd:1027"}));
  EXPECT_EQ(GetForegroundWindow(), wnd);

  // A greyed item cannot be chosen; once enabled and checked it can.
  seen.clear();
  sim::UiSetMenuChooser([](HMENU, const std::vector<sim::UiMenuItem>&, POINT) { return 1030u; });
  sim::UiTrayMouse(wnd, 0, WM_RBUTTONDOWN);
  ui.PumpUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"tray:0:" + std::to_string(WM_RBUTTONDOWN), "initmenu"}));
  EnableMenuItem(g_menu, 1030, MF_BYCOMMAND | MF_ENABLED);
  EXPECT_EQ(CheckMenuItem(g_menu, 0, MF_BYPOSITION | MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_TRUE(GetMenuState(g_menu, 1030, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, wnd, nullptr), 1030);
  // No chooser: dismissed.
  sim::UiSetMenuChooser(nullptr);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, 0, 0, 0, wnd, nullptr), 0);
  EXPECT_FALSE(sim::UiTrayMouse(wnd, 5, WM_LBUTTONDOWN));  // no such icon
}

TEST_F(ShellTest, MenuItemsByPositionAndCommandIncludingSubMenus) {
  g_menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 11, "Inner");
  AppendMenuA(g_menu, MF_STRING, 10, "Outer");
  AppendMenuA(g_menu, MF_POPUP, (UINT_PTR)sub, "More");
  InsertMenuA(g_menu, 0, MF_BYPOSITION | MF_STRING, 9, "First");
  EXPECT_EQ(GetMenuItemCount(g_menu), 3);
  EXPECT_EQ(GetMenuItemID(g_menu, 0), 9u);
  EXPECT_EQ(GetMenuItemID(g_menu, 2), (UINT)-1);
  EXPECT_EQ(GetSubMenu(g_menu, 2), sub);
  char buf[4];
  EXPECT_EQ(GetMenuStringA(g_menu, 11, buf, sizeof(buf), MF_BYCOMMAND), 3);  // found in the sub-menu, cut
  EXPECT_STREQ(buf, "Inn");
  EXPECT_TRUE(ModifyMenuA(g_menu, 10, MF_BYCOMMAND | MF_STRING, 12, "Renamed"));
  EXPECT_EQ(GetMenuItemID(g_menu, 1), 12u);
  EXPECT_TRUE(DeleteMenu(g_menu, 2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));                                // deleted with its item
  EXPECT_EQ(EnableMenuItem(g_menu, 99, MF_BYCOMMAND), -1);  // no such item
}

TEST_F(ShellTest, MenuAsAWindowIsPickedWithMouseOrKeys) {
  sim::UiSetMenuWindows(true);
  g_menu = CreatePopupMenu();
  AppendMenuA(g_menu, MF_STRING | MF_GRAYED, 1030, "&Enable Notification");
  AppendMenuA(g_menu, MF_STRING, 1027, "E&xit");
  ShowWindow(wnd, SW_SHOW);
  ui.PumpUntilIdle();
  // The mouse: release over the second item (rows of 18 pixels below a 2-pixel edge).
  POINT at{300, 200};
  POINT item{at.x + 30, at.y + 2 + 18 + 9};
  sim::UiInjectMouse(WM_MOUSEMOVE, item);
  sim::UiInjectMouse(WM_LBUTTONDOWN, item);
  sim::UiInjectMouse(WM_LBUTTONUP, item);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, at.x, at.y, 0, wnd, nullptr), 1027);
  // The keys skip the greyed item; Escape dismisses; a click elsewhere does too.
  sim::UiInjectKey(VK_DOWN, true);
  sim::UiInjectKey(VK_RETURN, true);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, at.x, at.y, 0, wnd, nullptr), 1027);
  sim::UiInjectKey(VK_ESCAPE, true);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, at.x, at.y, 0, wnd, nullptr), 0);
  sim::UiInjectMouse(WM_LBUTTONDOWN, POINT{5, 5});
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, at.x, at.y, 0, wnd, nullptr), 0);
  // A release over the greyed item picks nothing; the menu stays until Escape.
  POINT grey{at.x + 30, at.y + 2 + 9};
  sim::UiInjectMouse(WM_LBUTTONUP, grey);
  sim::UiInjectKey(VK_ESCAPE, true);
  EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, at.x, at.y, 0, wnd, nullptr), 0);
  EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);  // the popup is gone
  sim::UiSetMenuWindows(false);
}

// Typed letters choose by the items' access keys: one item with the letter is chosen at once
// (upper or lower case), several share the highlight in turn until Enter; a greyed item or a
// letter no item has chooses nothing and the menu stays until Escape.
TEST_F(ShellTest, MenuAsAWindowChoosesByAccessKey) {
  sim::UiSetMenuWindows(true);
  g_menu = CreatePopupMenu();
  AppendMenuA(g_menu, MF_STRING | MF_GRAYED, 1030, "&Enable Notification");
  AppendMenuA(g_menu, MF_STRING, 1031, "&Open");
  AppendMenuA(g_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(g_menu, MF_STRING, 1032, "&Options && more");  // "&&" is a plain '&'
  AppendMenuA(g_menu, MF_STRING, 1027, "E&xit");
  ShowWindow(wnd, SW_SHOW);
  ui.PumpUntilIdle();
  struct Case {
    const char* typed;
    bool thenEnter;
    UINT chosen;
    bool beeped;
  } cases[] = {
      {"x", false, 1027, false},  {"X", false, 1027, false}, {"o", true, 1031, false}, {"oo", true, 1032, false},
      {"ooo", true, 1031, false}, {"e", false, 0, false},    {"q", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sim::UiClearBeeps();
    for (const char* k = c.typed; *k; ++k) {
      bool shift = isupper((unsigned char)*k) != 0;
      if (shift) sim::UiInjectKey(VK_SHIFT, true);
      sim::UiInjectKey((UINT)toupper((unsigned char)*k), true);
      sim::UiInjectKey((UINT)toupper((unsigned char)*k), false);
      if (shift) sim::UiInjectKey(VK_SHIFT, false);
    }
    if (c.thenEnter) sim::UiInjectKey(VK_RETURN, true);
    sim::UiInjectKey(VK_ESCAPE, true);  // closes a menu the letters left open
    EXPECT_EQ(TrackPopupMenu(g_menu, TPM_RETURNCMD, 300, 200, 0, wnd, nullptr), c.chosen);
    EXPECT_EQ(!ui.Beeps().empty(), c.beeped);
    ui.PumpUntilIdle();  // an Escape the menu did not take goes to the window
  }
  sim::UiSetMenuWindows(false);
}

// What the owner reads of the open menu: the pixels of its "E&xit" row, then it closes it.
std::vector<COLORREF>* g_menuRow = nullptr;
const UINT kReadMenu = WM_APP + 7;
LRESULT CALLBACK MenuReaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kReadMenu && g_menuRow) {
    HWND popup = FindWindowA("#32768", nullptr);
    sim::CUiHarness reader;
    for (int y = 20; y < 38; ++y)
      for (int x = 0; x < 60; ++x) g_menuRow->push_back(popup ? reader.Pixel(popup, x, y) : 0);
    if (popup)
      sim::CUiHarness().Snapshot(popup, std::string(WD_BINARY_DIR) + "/tests/menu-" + (lp ? "cues" : "plain") + ".png");
    if (popup) SendMessageA(popup, WM_CANCELMODE, 0, 0);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The access keys are underlined when the menu is opened from the keyboard or the user's
// setting says so, and not when it is opened with the mouse: the only pixels that differ
// from the mouse's menu are one line under the "x" of "E&xit".
TEST_F(ShellTest, MenuUnderlinesAccessKeysFromTheKeyboardOrBySetting) {
  sim::UiSetMenuWindows(true);
  WNDCLASSA wc{};
  wc.lpfnWndProc = MenuReaderProc;
  wc.lpszClassName = "MenuReader";
  RegisterClassA(&wc);
  HWND reader = CreateWindowExA(0, "MenuReader", "reader", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ShowWindow(reader, SW_SHOW);
  g_menu = CreatePopupMenu();
  AppendMenuA(g_menu, MF_STRING | MF_GRAYED, 1030, "&Enable Notification");
  AppendMenuA(g_menu, MF_STRING, 1027, "E&xit");
  HKEY desktop = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &desktop), ERROR_SUCCESS);
  auto rowWhenOpened = [&](bool byKey, BYTE mask) {
    RegSetValueExA(desktop, "UserPreferencesMask", 0, REG_BINARY, &mask, 1);
    if (byKey)
      ui.Key(VK_F10, true);  // Shift+F10, the context-menu key
    else
      ui.ClickAt(reader, POINT{20, 20});
    std::vector<COLORREF> row;
    g_menuRow = &row;
    PostMessageA(reader, kReadMenu, 0, byKey || (mask & 0x20));
    TrackPopupMenu(g_menu, TPM_RETURNCMD, 300, 200, 0, reader, nullptr);
    g_menuRow = nullptr;
    return row;
  };
  std::vector<COLORREF> plain = rowWhenOpened(false, 0x00);
  ASSERT_EQ(plain.size(), 18u * 60u);
  EXPECT_EQ(rowWhenOpened(false, 0x9E), plain) << "underlined with the setting off (other bits set)";

  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE e{}, ex{};
  GetTextExtentPoint32A(dc, "E", 1, &e);
  GetTextExtentPoint32A(dc, "Ex", 2, &ex);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int textLeft = 22;  // the menu's edge and the check-mark column
  struct Case {
    const char* how;
    bool byKey;
    BYTE mask;
  } cases[] = {{"from the keyboard", true, 0x00}, {"by the setting", false, 0x20}, {"both", true, 0xBE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<COLORREF> row = rowWhenOpened(c.byKey, c.mask);
    ASSERT_EQ(row.size(), plain.size());
    int top = 99, bottom = -1, left = 99, right = -1;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 60; ++x)
        if (row[(size_t)(y * 60 + x)] != plain[(size_t)(y * 60 + x)]) {
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
          EXPECT_EQ(row[(size_t)(y * 60 + x)], GetSysColor(COLOR_MENUTEXT)) << x << "," << y;
        }
    ASSERT_GE(bottom, 0) << "no underline";
    EXPECT_EQ(top, bottom) << "more than one line differs";
    EXPECT_GE(left, textLeft + e.cx - 1);
    EXPECT_LE(right, textLeft + ex.cx);
    EXPECT_GE(right - left + 1, ex.cx - e.cx - 1) << "the line is not under the whole x";
  }
  RegCloseKey(desktop);
  DestroyWindow(reader);
  sim::UiSetMenuWindows(false);
}

TEST_F(ShellTest, WithADisplayEachIconHasAStandInWindow) {
  sim::UiSetMenuWindows(true);
  NOTIFYICONDATAA d = Data(NIF_MESSAGE | NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  HWND standIn = FindWindowA("WdTrayStandIn", nullptr);
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(IsWindowVisible(standIn));
  EXPECT_TRUE(sim::UiIsTrayStandIn(standIn));  // what a presenter docks into a system tray
  EXPECT_FALSE(sim::UiIsTrayStandIn(wnd));
  ui.Click(standIn);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "tray:0:" + std::to_string(WM_LBUTTONDOWN)), seen.end());
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(IsWindow(standIn));
  sim::UiSetMenuWindows(false);
}

TEST_F(ShellTest, SoundsAreRecordedNotPlayed) {
  static const char wav[] = "RIFF";
  EXPECT_TRUE(PlaySoundA(wav, nullptr, SND_MEMORY | SND_ASYNC));
  ASSERT_FALSE(sim::UiSounds().empty());
  EXPECT_EQ(sim::UiSounds().back(), "0x5:<memory>");
}

}  // namespace
