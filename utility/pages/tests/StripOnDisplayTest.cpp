// The real wavedesk under Xvfb and openbox on the seeded machine: the status strip as the
// user sees it. Connected from the Networks page to the open network, the meter lights
// segments and the open padlock shows; connected to the WPA2-PSK network (its passphrase
// typed on the Settings page the Connect leads to), the closed padlock; after the adapter
// was unplugged, the not-connected pictures. Snapshots of each go to the build tree.
//
// Where to click and where the strip's pictures lie are measured on the same program run
// headless first on the same machine.
#include <atomic>
#include <thread>

#include "utility/app/test/StripPixels.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/app/test/MainDlgOnDisplay.h"
#include "utility/app/test/TextInk.h"

namespace {

const char kOpenNetwork[] = "Harbour Cafe Guest";
const char kWpa2Network[] = "Orchard Home";

class StripOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  POINT RowOf(const char* ssid) {
    CSortableList& list = dlg->m_pNetworksPage->NetworkList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      if (list.GetItemText(i, SURVEY_COL_SSID) != ssid) continue;
      RECT r = {};
      list.GetItemRect(i, &r, LVIR_BOUNDS);
      return wdtest::FromMainWindow(list.m_hWnd, {r.left + 60, (r.top + r.bottom) / 2}, Main());
    }
    ADD_FAILURE() << ssid << " is not listed";
    return {};
  }
  // Measured on the headless run.
  void Measure() {
    Start();
    ui.Advance(7000);  // the start-up survey ends
    HWND tab = Control(IDC_MAIN_TAB);
    RECT item = {};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&item));
    networksTab = wdtest::FromMainWindow(tab, {(item.left + item.right) / 2, (item.top + item.bottom) / 2}, Main());
    SelectTab(1);
    ASSERT_EQ(dlg->m_pNetworksPage->GetStatusText(), "<<< Scan Completed >>>");
    openRow = RowOf(kOpenNetwork);
    wpa2Row = RowOf(kWpa2Network);
    connect = CentreOf(Control(IDC_TAB_BUTTON_APPLY));
    HWND line = GetDlgItem(dlg->m_pNetworksPage->m_hWnd, IDC_SURVEY_STATUS);
    RECT client;
    GetClientRect(line, &client);
    POINT corner = wdtest::FromMainWindow(line, {0, 0}, Main());
    status = {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    for (int j = 0; j < client.bottom; ++j)
      for (int i = 0; i < client.right; ++i) completed.push_back(wdtest::XPixelOf(ui.Pixel(line, i, j)));
    dlg->SelectSettingsTab(0);
    ui.PumpUntilIdle();
    passphrase = CentreOf(GetDlgItem(dlg->m_pSettingsPage->m_hWnd, IDC_WPA_PASSPHRASE));
    // The Settings page's own button, which no other page has in its place: the page shows.
    HWND button = GetDlgItem(dlg->m_pSettingsPage->m_hWnd, IDC_ADVANCED);
    GetClientRect(button, &client);
    corner = wdtest::FromMainWindow(button, {0, 0}, Main());
    advanced = {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    for (int j = 0; j < client.bottom; ++j)
      for (int i = 0; i < client.right; ++i) advancedShown.push_back(wdtest::XPixelOf(ui.Pixel(button, i, j)));
    strip = wdtest::MeasureStrip(dlg->m_pStatusStrip, Main());
    Stop();
  }

  // Where texts the templates give tight room lie, and how wide their ink is when drawn
  // alone in the fonts the program draws them in: the Internet label with "Connected to
  // Internet", the Networks list's titles, and its last column's text scrolled to the right.
  struct WHOLE_TEXT {
    std::string text;
    RECT area;  // from the main window's top-left
    COLORREF background;
    int wanted;
  };
  RECT FromMain(HWND hwnd, RECT r) const {
    POINT a = wdtest::FromMainWindow(hwnd, {r.left, r.top}, Main());
    POINT b = wdtest::FromMainWindow(hwnd, {r.right, r.bottom}, Main());
    return {a.x, a.y, b.x, b.y};
  }
  void MeasureTexts() {
    Start();
    ui.Advance(7000);  // the start-up survey ends
    SelectTab(1);
    HWND list = dlg->m_pNetworksPage->NetworkList().m_hWnd;
    HWND header = (HWND)SendMessageA(list, LVM_GETHEADER, 0, 0);
    RECT client;
    GetClientRect(list, &client);
    CFont headerFont, cellFont;
    headerFont.CreatePointFont(96, CSortArrowHeader::GetFaceName());
    cellFont.CreatePointFont(96, "Arial");
    COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW), ink = GetSysColor(COLOR_BTNTEXT);
    for (int c = 0; c < SURVEY_COLUMNS; ++c) {
      RECT title;
      std::string name;
      ASSERT_TRUE(wdtest::HeaderTitle(header, c, &title, &name));
      if (title.right > client.right) continue;  // beyond the client until scrolled
      titles.push_back(
          {name, FromMain(header, title), face, wdtest::ReferenceInkWidth(headerFont, name.c_str(), ink, face)});
    }
    // The last column, the list scrolled to its right end; the scroll bar's right arrow.
    CSortableList& rows = dlg->m_pNetworksPage->NetworkList();
    SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
    ui.PumpUntilIdle();
    for (int i = 0; i < rows.GetItemCount() && mode.text.empty(); ++i) {
      if (rows.GetItemState(i, LVIS_SELECTED)) continue;  // drawn in the selection's colours
      RECT row;
      rows.GetItemRect(i, &row, LVIR_BOUNDS);
      int left = row.left;
      for (int c = 0; c < SURVEY_COL_MODE; ++c) left += rows.GetColumnWidth(c);
      std::string text = (LPCTSTR)rows.GetItemText(i, SURVEY_COL_MODE);
      RECT cell = {left, row.top, left + rows.GetColumnWidth(SURVEY_COL_MODE), row.bottom};
      mode = {text, FromMain(list, cell), window, wdtest::ReferenceInkWidth(cellFont, text.c_str(), ink, window)};
    }
    ASSERT_FALSE(mode.text.empty());
    scrollRight = wdtest::FromMainWindow(
        list, {client.right - GetSystemMetrics(SM_CXHSCROLL) / 2, client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2},
        Main());
    // The Internet label with the text a network with Internet gives it.
    CStatusStripDlg* strip = dlg->m_pStatusStrip;
    strip->SetInternetText("Connected to Internet");
    RECT area;
    GetClientRect(strip->m_internet.m_hWnd, &area);
    internet = {"Connected to Internet", FromMain(strip->m_internet.m_hWnd, area), kStripBackground,
                wdtest::ReferenceInkWidth((HFONT)strip->m_internet.SendMessage(WM_GETFONT), "Connected to Internet",
                                          kStripValueText, kStripBackground)};
    Stop();
  }
  // The ink width of the text's area on the screen now.
  int ShownInk(const WHOLE_TEXT& t) const {
    RECT a = t.area;
    std::vector<uint32_t> pixels = run.GrabArea(a.left, a.top, a.right - a.left, a.bottom - a.top);
    if (pixels.empty()) return -1;
    int w = a.right - a.left;
    auto pixel = [&](int x, int y) -> COLORREF {
      uint32_t c = pixels[(size_t)y * w + x];
      return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    };
    return wdtest::InkSpan(pixel, {0, 0, w, a.bottom - a.top}, t.background).Width();
  }
  bool ShowsWhole(const WHOLE_TEXT& t, int ms = 30000) const {
    return wdtest::WaitUntil([&] { return ShownInk(t) == t.wanted; }, ms);
  }

  // The tab control's face above the strip with help closed, and the Help button with help
  // closed and open.
  void MeasureHelp() {
    InstallHelpFiles();
    Start();
    ui.Advance(7000);  // the start-up survey ends
    HWND tab = Control(IDC_MAIN_TAB);
    RECT client;
    GetClientRect(tab, &client);
    tabFace = FromMain(tab, client);
    for (int j = 0; j < client.bottom; ++j)
      for (int i = 0; i < client.right; ++i) tabFaceShown.push_back(wdtest::XPixelOf(ui.Pixel(tab, i, j)));
    helpClosed = CentreOf(Control(IDC_HELP_TOGGLE));
    ui.Click(Control(IDC_HELP_TOGGLE));
    ASSERT_TRUE(dlg->IsHelpOpen());
    helpOpen = CentreOf(Control(IDC_HELP_TOGGLE));
    Stop();
  }
  std::vector<uint32_t> TabFace() const {
    return run.GrabArea(tabFace.left, tabFace.top, tabFace.right - tabFace.left, tabFace.bottom - tabFace.top);
  }

  // The "Validate settings..." popup an administrator's Apply shows, as drawn, and the Apply
  // button; the headless Apply's restart is over when this returns.
  void MeasurePopup() {
    Start();
    ui.Advance(20);
    apply = CentreOf(Control(IDC_TAB_BUTTON_APPLY));
    ui.Click(Control(IDC_TAB_BUTTON_APPLY));
    ASSERT_TRUE(dlg->IsRestartPending()) << "an administrator's Apply restarts the device";
    HWND popup = nullptr;
    ASSERT_TRUE(wdtest::WaitUntil([&] { return (popup = ui.FindDialog(206)) != nullptr && ui.Visible(popup); }, 30000,
                                  2, Pumping()));
    RECT r;
    GetWindowRect(popup, &r);
    popupSize = {r.right - r.left, r.bottom - r.top};
    UpdateWindow(popup);
    for (int j = 0; j < popupSize.cy; ++j)
      for (int i = 0; i < popupSize.cx; ++i) popupShown.push_back(wdtest::XPixelOf(ui.Pixel(popup, i, j)));
    ASSERT_TRUE(wdtest::WaitUntil([&] { return !dlg->IsRestartPending(); }, 30000, 2, Pumping()))
        << "the adapter did not come back";
    Stop();
  }
  // The windows of the popup's size, shown or not, as the X server lists them now (the
  // program makes the popup before it is needed).
  std::vector<std::string> PopupSized(const char* search) const {
    std::vector<std::string> found;
    std::string ids = run.Output(std::string("xdotool search ") + search + " --name '.*'");
    for (size_t at = 0, end; at < ids.size(); at = end + 1) {
      end = ids.find('\n', at);
      if (end == std::string::npos) end = ids.size();
      std::string id = ids.substr(at, end - at);
      wdtest::CProgramOnDisplay view;
      view.display = run.display;
      view.window = id;
      if (!id.empty() && view.ReadGeometry() && view.w == popupSize.cx && view.h == popupSize.cy) found.push_back(id);
    }
    return found;
  }
  // Whether the window shows the popup's pixels now.
  bool ShowsPopup(const std::string& id) const {
    wdtest::CProgramOnDisplay view;
    view.display = run.display;
    view.window = id;
    return view.ReadGeometry() && view.Grab() == popupShown;
  }
  // A shown window that shows the popup's pixels (the ones of its size looked at first); its
  // id, or "".
  std::string PopupOnScreen() {
    for (const std::string& id : popupCandidates)
      if (ShowsPopup(id)) return id;
    for (const std::string& id : PopupSized("--onlyvisible"))
      if (ShowsPopup(id)) {
        popupCandidates.push_back(id);
        return id;
      }
    return "";
  }
  bool AdapterPresent() const {
    return wdtest::SimhostOutput(m_root, "device list").find(" present ") != std::string::npos;
  }

  POINT apply = {};
  SIZE popupSize = {};
  std::vector<std::string> popupCandidates;
  std::vector<uint32_t> popupShown;
  RECT tabFace = {};
  std::vector<uint32_t> tabFaceShown;
  POINT helpClosed = {}, helpOpen = {};
  std::vector<WHOLE_TEXT> titles;
  WHOLE_TEXT mode, internet;
  POINT scrollRight = {};

  // The strip on the screen now.
  wdtest::STRIP_LOOK Look() const {
    std::vector<uint32_t> pixels = run.Grab();
    return wdtest::ReadStrip(strip, [&](POINT p) -> COLORREF {
      if (pixels.empty() || p.x < 0 || p.y < 0 || p.x >= run.w || p.y >= run.h) return CLR_INVALID;
      uint32_t c = pixels[(size_t)p.y * run.w + p.x];
      return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    });
  }
  // Waits until the strip shows what done() wants; the look at the end.
  template <class Done>
  wdtest::STRIP_LOOK WaitForLook(Done done) const {
    wdtest::STRIP_LOOK look;
    wdtest::WaitUntil([&] { return done(look = Look()); }, 30000);
    return look;
  }
  std::string Adapter() const { return wdtest::SimhostOutput(m_root, "adapter show 0007"); }
  bool ConnectedTo(const char* ssid) const {
    return wdtest::WaitUntil([&] {
      std::string shown = Adapter();
      return shown.find("state: connected") != std::string::npos &&
             shown.find(std::string("ssid: ") + ssid) != std::string::npos;
    });
  }
  // The Networks tab, once its survey has ended (its status line reads so).
  bool ShowNetworks() {
    auto statusPixels = [&] {
      return run.GrabArea(status.left, status.top, status.right - status.left, status.bottom - status.top);
    };
    return wdtest::WaitUntil([&] {
      run.Click(networksTab);
      return wdtest::WaitUntil([&] { return statusPixels() == completed; }, 3000);
    });
  }

  // The Settings page, drawn on the screen (its Advanced button is).
  bool SettingsShown() const {
    return wdtest::WaitUntil([&] {
      return run.GrabArea(advanced.left, advanced.top, advanced.right - advanced.left,
                          advanced.bottom - advanced.top) == advancedShown;
    });
  }

  POINT networksTab = {}, openRow = {}, wpa2Row = {}, connect = {}, passphrase = {};
  RECT status = {}, advanced = {};
  std::vector<uint32_t> completed, advancedShown;
  wdtest::STRIP_POINTS strip = {};
};

TEST_F(StripOnDisplay, TheStripShowsTheSignalThePadlockAndTheUnpluggedAdapter) {
  // A user without administrator rights: Connect and Apply join at once (an administrator's
  // apply restarts the device first).
  ASSERT_EQ(Simhost("admin off"), 0);
  Measure();
  if (HasFatalFailure()) return;
  TurnOffInternetNotice();

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox could not be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";

  // The open network: lit segments, the infrastructure picture and the open padlock.
  ASSERT_TRUE(ShowNetworks()) << "the survey did not end";
  ASSERT_TRUE(run.Click(openRow));
  ASSERT_TRUE(run.Click(connect));
  ASSERT_TRUE(ConnectedTo(kOpenNetwork)) << Adapter();
  wdtest::STRIP_LOOK open =
      WaitForLook([](const wdtest::STRIP_LOOK& l) { return l.lit > 0 && l.padlock == STRIP_IMAGE_OPEN; });
  EXPECT_GE(open.lit, 7);  // -47 dBm: a strong signal, flickering by one segment
  EXPECT_EQ(0, open.dashes);
  EXPECT_EQ(STRIP_IMAGE_INFRA, open.mode);
  EXPECT_EQ(STRIP_IMAGE_OPEN, open.padlock);
  ASSERT_TRUE(run.Save("wavedesk-strip-open-x11"));

  // The WPA2-PSK network: Connect leads to the Settings page's passphrase, Apply joins.
  ASSERT_TRUE(ShowNetworks()) << "the Networks tab did not show";
  ASSERT_TRUE(run.Click(wpa2Row));
  ASSERT_TRUE(run.Click(connect));
  ASSERT_TRUE(SettingsShown()) << "Connect did not lead to the Settings page";
  ASSERT_TRUE(run.Click(passphrase));
  // The keys and the click that follows reach the program in the order they were sent.
  ASSERT_TRUE(run.Keys("type --delay 20 orchard-apple-pie"));
  ASSERT_TRUE(run.Click(connect));  // the same button, now Apply
  if (!ConnectedTo(kWpa2Network)) {
    run.Save("wavedesk-strip-wpa2-not-joined");  // what came in the way
    FAIL() << Adapter();
  }
  wdtest::STRIP_LOOK secured =
      WaitForLook([](const wdtest::STRIP_LOOK& l) { return l.padlock == STRIP_IMAGE_SECURED; });
  EXPECT_GT(secured.lit, 0);
  EXPECT_EQ(STRIP_IMAGE_INFRA, secured.mode);
  EXPECT_EQ(STRIP_IMAGE_SECURED, secured.padlock);
  ASSERT_TRUE(run.Save("wavedesk-strip-secured-x11"));

  // Unplugged: the window hides with the adapter. Plugged back, a second start shows it,
  // not connected: the grey pictures and the meter's not-connected dash in every segment.
  ASSERT_EQ(Simhost("device unplug 0007"), 0);
  EXPECT_TRUE(wdtest::WaitUntil([&] { return run.WindowMatching("^KORVANE KR740D Airminder$").empty(); }))
      << "the window stayed with the adapter gone";
  // The network is gone meanwhile, so the adapter that comes back stays unconnected.
  ASSERT_EQ(Simhost(std::string("net remove ") + wdtest::ShellQuote(kWpa2Network)), 0);
  ASSERT_EQ(Simhost("device plug 0007"), 0);
  EXPECT_TRUE(wdtest::WaitUntil([&] { return !run.WindowMatching("^tray$").empty(); }, 20000))
      << "the tray icon did not come back with the adapter";
  x11test::CChild second;
  setenv("SIMHOST_ROOT", m_root.c_str(), 1);
  ASSERT_TRUE(second.Start({wdtest::BinaryPath("wavedesk")}, run.display, false));
  unsetenv("SIMHOST_ROOT");
  int exitStatus = -1;
  EXPECT_TRUE(second.WaitExit(20000, &exitStatus));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the window did not come back";
  wdtest::STRIP_LOOK idle = WaitForLook([](const wdtest::STRIP_LOOK& l) { return l.padlock == STRIP_IMAGE_IDLE; });
  EXPECT_EQ(0, idle.lit);
  EXPECT_EQ(kStripSegments, idle.dashes);
  EXPECT_EQ(STRIP_IMAGE_IDLE, idle.mode);
  EXPECT_EQ(STRIP_IMAGE_IDLE, idle.padlock);
  EXPECT_EQ(Adapter().find("state: connected"), std::string::npos) << Adapter();
  ASSERT_TRUE(run.Save("wavedesk-strip-unplugged-x11"));
  EXPECT_TRUE(run.StopProgram());
}

// The texts the templates leave tight room for, on the real program's screen: each read by
// its ink beside the same text drawn alone in the program's font.
TEST_F(StripOnDisplay, TitlesTheLastColumnAndConnectedToInternetShowToTheirLastLetter) {
  ASSERT_EQ(Simhost("admin off"), 0);
  Measure();
  if (HasFatalFailure()) return;
  MeasureTexts();
  if (HasFatalFailure()) return;
  TurnOffInternetNotice();

  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox could not be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  ASSERT_TRUE(ShowNetworks()) << "the survey did not end";
  for (const WHOLE_TEXT& t : titles) EXPECT_TRUE(ShowsWhole(t)) << t.text << ": " << ShownInk(t) << " of " << t.wanted;
  // The scroll bar's right arrow, pressed until the list has scrolled to its right end.
  EXPECT_TRUE(wdtest::WaitUntil([&] {
    run.Click(scrollRight);
    return ShowsWhole(mode, 500);
  })) << mode.text
      << ": " << ShownInk(mode) << " of " << mode.wanted;
  ASSERT_TRUE(run.Save("wavedesk-networks-last-column-x11"));

  ASSERT_TRUE(run.Click(openRow));
  ASSERT_TRUE(run.Click(connect));
  ASSERT_TRUE(ConnectedTo(kOpenNetwork)) << Adapter();
  // Reached through the network's Internet, after the blink.
  EXPECT_TRUE(ShowsWhole(internet, 60000)) << ShownInk(internet) << " of " << internet.wanted;
  ASSERT_TRUE(run.Save("wavedesk-strip-connected-to-internet-x11"));
  EXPECT_TRUE(run.StopProgram());
}

// Help opened and closed again on the real program: the Settings page above the strip looks
// as it did before, no line of the help text left over it.
TEST_F(StripOnDisplay, ClosedHelpLeavesTheSettingsPageAsItWas) {
  MeasureHelp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox could not be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return TabFace() == tabFaceShown; })) << "the Settings page did not show";
  int closedHeight = run.h;
  ASSERT_TRUE(run.Click(helpClosed));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.ReadGeometry() && run.h > closedHeight; })) << "help did not open";
  ASSERT_TRUE(run.Settle(5000));
  ASSERT_TRUE(run.Save("wavedesk-help-open-x11"));
  ASSERT_TRUE(run.Click(helpOpen));
  ASSERT_TRUE(wdtest::WaitUntil([&] { return run.ReadGeometry() && run.h == closedHeight; })) << "help did not close";
  EXPECT_TRUE(wdtest::WaitUntil([&] { return TabFace() == tabFaceShown; }))
      << "the Settings page shows more than before help was opened";
  ASSERT_TRUE(run.Save("wavedesk-help-closed-x11"));
  EXPECT_TRUE(run.StopProgram());
}

// An administrator's Apply on the real program: the device restarts, and "Validate
// settings..." comes on the screen; it goes once the adapter is back. The popup stands from
// the program's handling of the removal to that of the return, so a program slowed by load
// may still show it a moment after the machine has the adapter back: the adapter's absence
// is watched on its own meanwhile, and the popup must be seen before it goes.
TEST_F(StripOnDisplay, TheValidatingPopupShowsWhileTheRestartedAdapterIsAway) {
  MeasurePopup();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wdtest::WaitUntil([&] { return AdapterPresent(); }));
  TurnOffInternetNotice();
  ASSERT_TRUE(run.StartDisplay());
  if (!run.StartWindowManager()) GTEST_SKIP() << "openbox could not be started";
  ASSERT_TRUE(run.StartProgram(m_root));
  ASSERT_TRUE(run.FindWindow("^KORVANE KR740D Airminder$")) << "the main window did not show";
  ASSERT_TRUE(run.Settle(5000));
  popupCandidates = PopupSized("");
  std::atomic<bool> watching{true}, sawAway{false};
  std::thread watcher([&] {
    while (watching.load())
      if (!AdapterPresent()) sawAway = true;
  });
  bool clicked = run.Click(apply);
  std::string popup;
  bool seen = clicked && wdtest::WaitUntil([&] { return !(popup = PopupOnScreen()).empty(); }, 30000, 10);
  if (seen) {
    wdtest::CProgramOnDisplay view;
    view.display = run.display;
    view.window = popup;
    if (view.ReadGeometry()) view.Save("wavedesk-restart-popup-x11");
  }
  bool gone = seen && wdtest::WaitUntil([&] { return AdapterPresent() && PopupOnScreen().empty(); }, 30000);
  watching = false;
  watcher.join();
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(seen) << "the popup did not show";
  EXPECT_TRUE(gone) << "the popup stayed after the adapter came back";
  EXPECT_TRUE(sawAway.load()) << "the Apply did not take the adapter away";
  EXPECT_TRUE(run.StopProgram());
}

}  // namespace
