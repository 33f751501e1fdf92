// The main dialog's view of the adapter on the seeded machine, as the user meets it: the
// band type and product name that the adapter's description gives (the ad hoc band list
// and the tray tip), which stored profiles the Settings page offers, and the end of a
// device restart whose adapter does not come back.
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SiteSurveyPage.h"

namespace {

// A window of the test's own that hears the device events after the library's window, which
// registered first: once it has an event, the library's window has had it too, since
// delivery keeps the registration order and one thread's queue keeps the posting order.
class CDeviceEventWitness {
 public:
  CDeviceEventWitness() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WdTestDeviceWitness";
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, (LONG_PTR)this);
    DEV_BROADCAST_DEVICEINTERFACE_A filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    m_notify =
        RegisterDeviceNotificationA(m_hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  }
  ~CDeviceEventWitness() {
    if (m_notify) UnregisterDeviceNotification(m_notify);
    DestroyWindow(m_hwnd);
  }
  bool Listening() const { return m_hwnd && m_notify; }
  // An arrival came after a removal (a restart's two events).
  bool ArrivedAfterRemoval() const { return m_arrivedAfterRemoval; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM event, LPARAM l) {
    auto* self = (CDeviceEventWitness*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (msg == WM_DEVICECHANGE && self) {
      if (event == DBT_DEVICEREMOVECOMPLETE) self->m_removed = true;
      if (event == DBT_DEVICEARRIVAL && self->m_removed) self->m_arrivedAfterRemoval = true;
      return TRUE;
    }
    return DefWindowProcA(hwnd, msg, event, l);
  }
  HWND m_hwnd = nullptr;
  HDEVNOTIFY m_notify = nullptr;
  bool m_removed = false, m_arrivedAfterRemoval = false;
};

// What the "Validate settings..." popup showed each time it painted: whether the adapter's
// device was on the machine then, and whether the main window took input.
struct POPUP_LOOK {
  bool devicePresent;
  bool mainEnabled;
};
std::vector<POPUP_LOOK> g_popupLooks;
HWND g_lookMain = nullptr;
WNDPROC g_popupProc = nullptr;
LRESULT CALLBACK SeePopupPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && IsWindowVisible(hwnd)) {
    sim::SimDevice d;
    bool present = sim::DeviceFind(wdtest::kSeededId, &d) && d.present;
    g_popupLooks.push_back({present, IsWindowEnabled(g_lookMain) != 0});
  }
  return CallWindowProcA(g_popupProc, hwnd, msg, wParam, lParam);
}

class MainDlgAdapterView : public wdtest::CMainDlgFixture {
 protected:
  void TearDown() override {
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    wdtest::CMainDlgFixture::TearDown();
  }
  void StartShown() {
    Start();
    ui.Advance(20);
    ASSERT_TRUE(ui.Visible(Main()));
  }
  // The items of a combo of the Settings page.
  std::vector<std::string> ComboItems(int id) const {
    std::vector<std::string> items;
    HWND combo = GetDlgItem(dlg->m_pSettingsPage->m_hWnd, id);
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      char text[128] = {};
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
      items.push_back(text);
    }
    return items;
  }
  std::string TrayTip() const {
    std::vector<sim::UiTrayIcon> icons = TrayIcons();
    return icons.empty() ? "<no icon>" : icons[0].tip;
  }
  // What the device (and its driver key) calls the adapter from its next arrival on.
  void SetDriverDescription(const char* text) {
    ASSERT_EQ(0, Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) +
                         " DriverDesc REG_SZ " + wdtest::ShellQuote(text)));
    sim::SimDevice device;
    ASSERT_TRUE(sim::DeviceFind(wdtest::kSeededId, &device));
    device.description = device.friendlyName = text;
    ASSERT_TRUE(sim::DeviceAdd(device));
  }
  // Sees the restart worker's call as it is made: whether the dialog was waiting for it then
  // (the worker reads it before its restart can bring the arrival that ends the wait).
  static BOOL SeeRestart(const char* name, void*, DWORD*, void* context) {
    auto* self = static_cast<MainDlgAdapterView*>(context);
    if (strcmp(name, "WLanRestartDevice") == 0) {
      ++self->restarts;
      if (self->dlg->IsRestartPending()) ++self->restartsWhilePending;
    }
    return FALSE;
  }
  std::atomic<int> restarts{0}, restartsWhilePending{0};
};

// The description after the list text's first blank, compared exactly, gives the product
// name the user reads in the tray tip, and the band type every page gets (the bands of the
// profiles the pages build: 802.11a only on the a/b/g adapter).
TEST_F(MainDlgAdapterView, DescriptionGivesTheProductNameAndTheBandType) {
  const struct {
    const char* description;
    int bandType;
    const char* product;
  } cases[] = {
      {"Reachon(tm) JORV Wireless Notebook Adapter KR740D", BAND_TYPE_BG, "KORVANE KR740D"},
      {"Oro Broadcom 802.11 Wireless PCI Adapter", BAND_TYPE_BG, "KORVANE KR740D"},
      {"Oro Broadcom 802.11a/b/g WLAN", BAND_TYPE_ABG, "KORVANE KR740D"},
      {"oro broadcom 802.11a/b/g wlan", BAND_TYPE_BG, "Net-Brisk"},   // case counts
      {"Oro Broadcom 802.11a/b/g WLAN ", BAND_TYPE_BG, "Net-Brisk"},  // so does a trailing blank
      {"Oro Broadcom 802.11a/b/g", BAND_TYPE_BG, "Net-Brisk"},
      {"", BAND_TYPE_BG, "Net-Brisk"},
  };
  StartShown();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    dlg->InitAdapterView((std::string("0007 ") + c.description).c_str());
    ASSERT_FALSE(dlg->HasExited());
    dlg->RefreshStatus();
    ui.PumpUntilIdle();
    EXPECT_EQ(std::string(c.product) + " : ", TrayTip().substr(0, strlen(c.product) + 3));
    EXPECT_EQ(c.bandType, dlg->m_pSettingsPage->GetBandType());
    EXPECT_EQ(c.bandType, dlg->m_pNetworksPage->GetBandType());
  }
}

// Profile names of up to 40 characters are offered in the Settings page's profile combo;
// a longer one stays in the manager's list (and the store) but is not offered.
TEST_F(MainDlgAdapterView, ProfileNamesLongerThanFortyAreNotOffered) {
  const std::string forty(40, 'p'), fortyOne = std::string(40, 'q') + "r";
  StartShown();
  for (const std::string& name : {forty, fortyOne}) {
    _TAG_PROPERTY profile;
    memset(&profile, 0, sizeof profile);
    dlg->Manager().InitDefaultProfile(&profile, BAND_TYPE_BG);
    strcpy(profile.Head.szProfileName, name.c_str());
    ASSERT_TRUE(dlg->Manager().PutProfile(profile, TRUE));
  }
  ASSERT_TRUE(dlg->Manager().SaveProfiles());
  dlg->InitAdapterView(dlg->m_adapterInfo.szListText);  // reloads the stored profiles
  ui.PumpUntilIdle();

  auto listed = [&](const std::string& name) {
    CProfileArray* list = dlg->Manager().GetProfileList();
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if (name == (*list)[i].Head.szProfileName) return true;
    return false;
  };
  EXPECT_TRUE(listed(forty));
  EXPECT_TRUE(listed(fortyOne)) << "the store kept all 41 characters";
  std::vector<std::string> offered = ComboItems(1044);
  EXPECT_NE(std::find(offered.begin(), offered.end(), forty), offered.end());
  EXPECT_EQ(std::find(offered.begin(), offered.end(), fortyOne), offered.end());
  // Nor does a prefix of it stand in for it.
  for (const std::string& item : offered) EXPECT_EQ(std::string::npos, item.find(std::string(40, 'q'))) << item;
}

// An administrator's Apply restarts the device: the removal takes the adapter off the list
// while its device is away, and the "Validate settings..." popup holds the window (disabled)
// until the adapter is back; then the popup goes and the window takes input again. On each
// of the three chips.
TEST_F(MainDlgAdapterView, ApplyRestartHoldsTheWindowBehindThePopupWhileTheAdapterIsAway) {
  for (const char* chip : {"BR00", "AS00", "IL00"}) {
    SCOPED_TRACE(chip);
    ASSERT_EQ(0, Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " NetBrisk REG_SZ " +
                         chip));
    ASSERT_EQ(0, Simhost(std::string("device restart ") + wdtest::kSeededIndex));
    StartShown();
    ASSERT_TRUE(g_bIsAdmin);
    HWND popup = ui.FindDialog(206);
    ASSERT_NE(popup, nullptr);
    g_popupLooks.clear();
    g_lookMain = Main();
    g_popupProc = (WNDPROC)SetWindowLongPtrA(popup, GWLP_WNDPROC, (LONG_PTR)SeePopupPaint);
    ui.Click(Control(IDC_TAB_BUTTON_APPLY));
    ASSERT_TRUE(dlg->IsRestartPending());
    ASSERT_TRUE(wdtest::WaitUntil([&] { return !g_popupLooks.empty(); }, 30000, 2, Pumping()))
        << "the popup never showed";
    EXPECT_FALSE(g_popupLooks[0].devicePresent) << "the popup came only once the adapter was back";
    EXPECT_FALSE(g_popupLooks[0].mainEnabled);
    EXPECT_EQ(0, dlg->Manager().GetAdapterCount()) << "the restarted adapter is off the list";
    if (std::string(chip) == "BR00") Snapshot("restart-popup");
    ASSERT_TRUE(wdtest::WaitUntil([&] { return !dlg->IsRestartPending(); }, 30000, 2, Pumping()))
        << "the adapter did not come back";
    EXPECT_FALSE(ui.Visible(popup));
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_EQ(1, dlg->Manager().GetAdapterCount());
    SetWindowLongPtrA(popup, GWLP_WNDPROC, (LONG_PTR)g_popupProc);
    Stop();
  }
}

// An Apply whose device restart does not bring the adapter back (it comes back as another
// vendor's adapter, which the utility does not list): the "Validate settings..." popup holds
// the window for 30 s, then the wait ends and the window hides as for any adapter that went
// away. When the adapter returns later, its window works again: Apply applies and restarts.
TEST_F(MainDlgAdapterView, RestartWhoseAdapterNeverReturnsEndsAfterThirtySeconds) {
  const char kOwn[] = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  StartShown();
  ASSERT_TRUE(g_bIsAdmin);
  SetDriverDescription("Another Vendor's Adapter");
  CDeviceEventWitness witness;
  ASSERT_TRUE(witness.Listening());
  ui.Click(Control(IDC_TAB_BUTTON_APPLY));
  const ULONGLONG applied = GetTickCount64();  // the restart's own pause runs on this clock too
  ASSERT_TRUE(dlg->IsRestartPending()) << "an administrator's Apply restarts the device";
  HWND popup = nullptr;
  ASSERT_TRUE(wdtest::WaitUntil(
      [&] {
        popup = ui.FindDialog(206);
        return !dlg->Manager().IsRestartPending() && popup && ui.Visible(popup);
      },
      30000, 2, Pumping()))
      << "the removal shows the popup";
  ASSERT_EQ((DWORD)WLAN_OK, dlg->Manager().GetRestartResult());
  ASSERT_TRUE(wdtest::WaitUntil([&] { return witness.ArrivedAfterRemoval(); }, 30000, 2, Pumping()))
      << "the arrival, too, has been delivered";
  EXPECT_EQ(0, dlg->Manager().GetAdapterCount());
  ASSERT_LT(GetTickCount64(), applied + kRestartLimitMs - 1000);
  ui.Advance((UINT)(applied + kRestartLimitMs - 1000 - GetTickCount64()));
  EXPECT_TRUE(dlg->IsRestartPending()) << "still waiting before the limit";
  EXPECT_TRUE(ui.Visible(popup));
  EXPECT_FALSE(IsWindowEnabled(Main()));
  ui.Advance(1100);
  EXPECT_FALSE(dlg->IsRestartPending()) << "the limit ends the wait";
  EXPECT_FALSE(ui.Visible(popup)) << "the popup is gone";
  EXPECT_TRUE(IsWindowEnabled(Main()));
  EXPECT_FALSE(ui.Visible(Main())) << "no adapter: the window hides";
  EXPECT_TRUE(TrayIcons().empty());

  // The adapter comes back as itself: icon, window and Apply as before.
  SetDriverDescription(kOwn);
  ASSERT_EQ(0, Simhost(std::string("device restart ") + wdtest::kSeededIndex));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return TrayIcons().size() == 1; }, 30000, 2, Pumping()))
      << "the tray icon is back";
  sim::UiTrayMouse(Main(), 0, WM_LBUTTONDOWN);
  ui.PumpUntilIdle();
  ASSERT_TRUE(ui.Visible(Main()));
  Snapshot("restart-limit-then-back");
  g_bReapplyProfile = FALSE;
  // The restart may be over by the time the click returns: what shows that Apply restarted
  // and waited is the worker's call, made while the dialog waits for it.
  CAdapterManager::SetFlatTrace(SeeRestart, this);
  ui.Click(Control(IDC_TAB_BUTTON_APPLY));
  EXPECT_TRUE(g_bReapplyProfile) << "Apply works again";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return restarts > 0 && !dlg->IsRestartPending(); }, 30000, 2, Pumping()))
      << "it restarts the device, and the restart ends as usual";
  EXPECT_EQ(1, restarts.load());
  EXPECT_EQ(1, restartsWhilePending.load()) << "the dialog waited for the restart";
}

}  // namespace
