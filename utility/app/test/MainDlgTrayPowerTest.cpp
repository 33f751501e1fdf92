// The tray icon's clicks and menu, and suspend and resume delivered by simhost to the running
// dialog, on a seeded machine.
#include <algorithm>
#include <functional>

#include "platform/registry/registry.h"
#include "utility/app/test/MainDlgFixture.h"

namespace {

int g_connectionReads = 0;
BOOL CountReads(const char* name, void*, DWORD*, void*) {
  if (!strcmp(name, "WLanGetConnectionState")) ++g_connectionReads;
  return FALSE;
}

class TrayPowerTest : public wdtest::CMainDlgFixture {
 protected:
  void TearDown() override {
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    sim::UiSetMenuChooser(nullptr);
    wdtest::CMainDlgFixture::TearDown();
  }
  std::string NotificationSetting() {
    std::string key = std::string(wdtest::kSeededDriverKey).substr(5) + "\\Profile";
    char value[8] = {};
    DWORD size = sizeof value - 1, type = 0;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
    LONG r = RegQueryValueExA(h, "EnableInternetConnection", nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(h);
    return r == ERROR_SUCCESS ? value : "<none>";
  }
  std::vector<sim::UiMenuItem> ShowMenu(UINT pick) {
    std::vector<sim::UiMenuItem> seen;
    sim::UiSetMenuChooser([&](HMENU, const std::vector<sim::UiMenuItem>& items, POINT) {
      seen = items;
      return pick;
    });
    sim::UiTrayMouse(Main(), 0, WM_RBUTTONDOWN);
    ui.PumpUntilIdle();
    sim::UiSetMenuChooser(nullptr);
    return seen;
  }
  // This dialog's icon (icons of earlier tests' windows may still be listed).
  bool HasIcon() {
    for (const auto& icon : sim::UiTrayIcons())
      if (icon.hwnd == Main()) return true;
    return false;
  }
  // Pumps for a while (real time): for what must not happen, which has no condition to wait on.
  void PumpFor(int ms) {
    wdtest::WaitUntil([] { return false; }, ms, 2, Pumping());
  }
  UINT ItemState(UINT id) {
    for (const auto& item : ShowMenu(0))
      if (item.id == id) return item.state;
    return ~0u;
  }
};

}  // namespace

TEST_F(TrayPowerTest, ClicksRestoreOrShowTheMenuWhoseItemsActAndGreyOut) {
  // The adapter's settings live in its "Profile" key, which the first stored profile makes.
  HKEY profile = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(wdtest::kSeededDriverKey).substr(5) + "\\Profile").c_str(),
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &profile, nullptr));
  RegCloseKey(profile);
  Start();
  ui.Advance(20);
  dlg->SelectNetworksTab(1);
  dlg->ShowWindow(SW_HIDE);
  sim::UiTrayMouse(Main(), 0, WM_LBUTTONDOWN);
  ui.PumpUntilIdle();
  EXPECT_TRUE(ui.Visible(Main()));
  EXPECT_EQ(CONTEXT_SETTINGS, g_nCurrentTab);  // back on the first tab

  std::vector<sim::UiMenuItem> items = ShowMenu(0);
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(ID_TRAY_NOTIFICATION, items[0].id);
  EXPECT_EQ("&Enable \"Internet Connected\" Notification", items[0].text);
  EXPECT_EQ(0u, items[0].state & MF_GRAYED);  // an administrator may use it
  EXPECT_EQ(ID_TRAY_EXIT, items[1].id);
  EXPECT_EQ("E&xit", items[1].text);

  // 1030 turns the notification off and on again, in the adapter's settings.
  EXPECT_EQ("<none>", NotificationSetting());  // missing counts as on
  ShowMenu(ID_TRAY_NOTIFICATION);
  EXPECT_EQ("0", NotificationSetting());
  EXPECT_EQ(0, dlg->Reachability().IsCheckEnabled());
  EXPECT_EQ(0u, ItemState(ID_TRAY_NOTIFICATION) & MF_CHECKED);
  ShowMenu(ID_TRAY_NOTIFICATION);
  EXPECT_EQ("1", NotificationSetting());
  EXPECT_EQ(1, dlg->Reachability().IsCheckEnabled());
  EXPECT_EQ((UINT)MF_CHECKED, ItemState(ID_TRAY_NOTIFICATION) & MF_CHECKED);

  // WM_USER+8 with 0: off, unchecked and greyed.
  dlg->PostMessage(WM_ENABLE_NOTIFICATION_MENU, 0, 0);
  ui.PumpUntilIdle();
  EXPECT_EQ("0", NotificationSetting());
  EXPECT_EQ(0, dlg->Reachability().IsCheckEnabled());
  EXPECT_EQ((UINT)MF_GRAYED, ItemState(ID_TRAY_NOTIFICATION) & (MF_GRAYED | MF_CHECKED));

  // 1027: the icon goes, the threads are joined, the dialog ends.
  sim::UiTrayClearLog();
  ShowMenu(ID_TRAY_EXIT);
  EXPECT_TRUE(dlg->HasExited());
  EXPECT_EQ((std::vector<std::string>{"DELETE 0"}), sim::UiTrayLog());
  EXPECT_FALSE(HasIcon());
  EXPECT_FALSE(dlg->Reachability().Start());  // stopped for good
}

TEST_F(TrayPowerTest, SuspendAndResumeFromSimhostStopAndRestartTheUtility) {
  Start();
  ui.Advance(20);
  ui.Advance(4000);  // polling runs
  ASSERT_TRUE(HasIcon());

  ASSERT_EQ(0, Simhost("power suspend"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return !HasIcon(); }, 30000, 2, Pumping()));
  EXPECT_FALSE(dlg->Manager().IsOpen());
  DWORD ticks = g_dwPollTicks;
  ui.Advance(5000);
  EXPECT_EQ(ticks, g_dwPollTicks);  // polling stopped

  ASSERT_EQ(0, Simhost("power resume"));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return HasIcon(); }, 30000, 2, Pumping()));
  EXPECT_TRUE(dlg->Manager().IsOpen());
  ui.Advance(4000);
  EXPECT_GT(g_dwPollTicks, ticks);  // polling again
  // A second resume without a suspend changes nothing (a second observer would show below).
  ASSERT_EQ(0, Simhost("power resume"));
  PumpFor(100);  // time for the resume to be handled wrongly

  // The observer is registered once: a device event reaches the dialog once.
  ASSERT_EQ(0, Simhost(std::string("device unplug ") + wdtest::kSeededIndex));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return !HasIcon(); }, 30000, 2, Pumping()));
  dlg->EnableStatusPolling(FALSE);
  g_connectionReads = 0;
  CAdapterManager::SetFlatTrace(CountReads, nullptr);
  ASSERT_EQ(0, Simhost(std::string("device plug ") + wdtest::kSeededIndex));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return HasIcon() && g_connectionReads > 0; }, 30000, 2, Pumping()));
  PumpFor(100);  // time for a second observer call to show
  CAdapterManager::SetFlatTrace(nullptr, nullptr);
  EXPECT_EQ(1, g_connectionReads);  // one refresh: one observer call
}
