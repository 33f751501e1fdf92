// The tray host's icon sequence and its callback messages, and popup menus chosen by a
// test the way a user would choose, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/machine/machine.h"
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
