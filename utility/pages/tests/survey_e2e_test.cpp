// The real `wavedesk` in a real X server on a seeded machine: the Networks page surveys the
// seeded radio, the open network is chosen and joined with Connect, and the
// Statistics page's counters move while the link carries traffic. Screenshots of the three
// pages go to the build tree. Skips when Xvfb or xdotool is missing; every wait is bounded
// and every process started here is ended here.
//
// Where to click is measured in this process: the same templates laid out headless by the
// same dialog manager and fonts give the About header's, the list's and the Connect
// button's places in the window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/resources.h"
#include "platform/ui/test/harness.h"
#include "platform/ui/x11/tests/x11_child.h"
#include "utility/res/UtilityResources.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef TCM_SETMINTABWIDTH
#define TCM_SETMINTABWIDTH (0x1300 + 49)
#endif

namespace {

using namespace x11test;

std::string Bin(const char* name) { return std::string(WD_BINARY_DIR) + "/bin/" + name; }

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A command's standard output (bounded by `timeout`), and its exit status.
int RunCommand(const std::string& cmd, std::string* out = nullptr) {
  FILE* p = popen(("timeout 30 " + cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  std::string text;
  while (fgets(buf, sizeof buf, p)) text += buf;
  int rc = pclose(p);
  if (out) *out = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Places in the main window, from its top-left corner.
struct Layout {
  POINT firstRow;   // inside the survey list's first row
  POINT connect;    // the main window's Connect button, with the help area closed
  POINT aboutEdge;  // the About header's right end, which the Settings page leaves uncovered
};

Layout MeasureLayout() {
  sim::CUiHarness ui;
  InitCommonControls();
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x00400000);
  RegisterUtilityResources(instance);
  HWND main = CreateDialogParamA(instance, MAKEINTRESOURCE(102), nullptr, PlainDialog, 0);
  HWND tab = GetDlgItem(main, 1018);
  const char* names[4] = {"Settings", "Networks", "Statistics", "About"};
  for (int i = 0; i < 4; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(names[i]);
    SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)i, (LPARAM)&item);
  }
  RECT client;
  GetClientRect(tab, &client);
  SendMessageA(tab, TCM_SETMINTABWIDTH, 0, (LPARAM)((client.right - client.left) / 4 - 1));
  RECT window;
  GetWindowRect(main, &window);
  Layout l = {};
  HWND page = CreateDialogParamA(instance, MAKEINTRESOURCE(134), tab, PlainDialog, 0);
  HWND list = GetDlgItem(page, 1065);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<char*>("Network");
  column.cx = 150;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
  RECT header = {};
  GetWindowRect((HWND)SendMessageA(list, LVM_GETHEADER, 0, 0), &header);
  RECT listRect;
  GetWindowRect(list, &listRect);
  l.firstRow = {listRect.left + 40 - window.left, header.bottom + 6 - window.top};
  // Start-up closes the help area by the About page's "Help" box: the buttons move up by it.
  HWND about = CreateDialogParamA(instance, MAKEINTRESOURCE(135), tab, PlainDialog, 0);
  RECT help = {}, button = {};
  GetWindowRect(GetDlgItem(about, 1136), &help);
  GetWindowRect(GetDlgItem(main, 1017), &button);
  l.connect = {(button.left + button.right) / 2 - window.left,
               (button.top + button.bottom) / 2 - (help.bottom - help.top) - window.top};
  HWND settings = CreateDialogParamA(instance, MAKEINTRESOURCE(148), tab, PlainDialog, 0);
  RECT settingsRect = {}, aboutItem = {};
  GetWindowRect(settings, &settingsRect);
  SendMessageA(tab, TCM_GETITEMRECT, 3, (LPARAM)&aboutItem);
  POINT right = {aboutItem.right, (aboutItem.top + aboutItem.bottom) / 2};
  ClientToScreen(tab, &right);
  l.aboutEdge = {(settingsRect.right + right.x) / 2 - window.left, right.y - window.top};
  DestroyWindow(main);
  return l;
}

class CScreen {
 public:
  explicit CScreen(Display* d) : m_dpy(d) {}
  std::vector<uint32_t> Grab(int x, int y, int w, int h) const {
    std::vector<uint32_t> pixels((size_t)w * (size_t)h);
    XImage* img = XGetImage(m_dpy, DefaultRootWindow(m_dpy), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) return {};
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) pixels[(size_t)j * (size_t)w + (size_t)i] = (uint32_t)XGetPixel(img, i, j) & 0xFFFFFF;
    XDestroyImage(img);
    return pixels;
  }
  void Save(const std::string& name, int x, int y, int w, int h) const {
    sim::PngWrite(std::string(WD_BINARY_DIR) + "/tests/" + name + ".png", w, h, Grab(x, y, w, h));
  }

 private:
  Display* m_dpy;
};

TEST(SurveyEndToEnd, ConnectToTheOpenNetworkAndWatchTheCounters) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
  std::string simhost = Quote(Bin("simhost")) + " --root " + Quote(root) + " ";
  ASSERT_EQ(RunCommand(simhost + "init"), 0);
  ASSERT_EQ(RunCommand(simhost + "reg set " +
                Quote("HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007") +
                " DomainSelected REG_SZ 1"),
            0);
  // A user without administrator rights: Connect applies the profile by OID requests at
  // once (an administrator's apply restarts the device and leaves the joining to the poll).
  ASSERT_EQ(RunCommand(simhost + "admin off"), 0);
  Layout layout = MeasureLayout();

  int n = FreeDisplay();
  if (n < 0) GTEST_SKIP() << "no free display number";
  std::string display = ":" + std::to_string(n);
  CChild xvfb;
  ASSERT_TRUE(xvfb.Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", false));
  Display* dpy = nullptr;
  for (int waited = 0; !dpy && waited < 10000; waited += 100) {
    poll(nullptr, 0, 100);
    dpy = XOpenDisplay(display.c_str());
  }
  if (!dpy) GTEST_SKIP() << "Xvfb did not start on " << display;
  struct CCloser {
    Display* d;
    ~CCloser() { XCloseDisplay(d); }
  } closer{dpy};
  CScreen screen(dpy);

  setenv("SIMHOST_ROOT", root.c_str(), 1);
  CChild app;
  ASSERT_TRUE(app.Start({Bin("wavedesk")}, display, false));
  unsetenv("SIMHOST_ROOT");
  std::string xdo = "env DISPLAY=" + display + " xdotool ";
  std::string id;
  ASSERT_EQ(RunCommand(xdo + "search --sync --onlyvisible --name 'KORVANE KR740D Airminder'", &id), 0) << "no main window";
  id = id.substr(0, id.find('\n'));
  std::string geometry;
  ASSERT_EQ(RunCommand(xdo + "getwindowgeometry --shell " + id, &geometry), 0);
  int x = -1, y = -1, w = 0, h = 0;
  for (size_t at = 0; at < geometry.size();) {
    size_t end = geometry.find('\n', at);
    std::string line = geometry.substr(at, end == std::string::npos ? std::string::npos : end - at);
    sscanf(line.c_str(), "X=%d", &x);
    sscanf(line.c_str(), "Y=%d", &y);
    sscanf(line.c_str(), "WIDTH=%d", &w);
    sscanf(line.c_str(), "HEIGHT=%d", &h);
    at = end == std::string::npos ? geometry.size() : end + 1;
  }
  ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0) << geometry;
  auto click = [&](POINT p) {
    return RunCommand(xdo + "mousemove " + std::to_string(x + p.x) + " " + std::to_string(y + p.y) + " click 1");
  };

  // The tabs are reached from the About header's right end, which every page leaves
  // uncovered, and then by the arrow keys (the tab control has the focus on About).
  auto tabFromAbout = [&](int left) {
    if (click(layout.aboutEdge) != 0) return false;
    for (int i = 0; i < left; ++i)
      if (RunCommand(xdo + "key Left") != 0) return false;
    return true;
  };
  // Networks: the start-up survey takes six seconds of timer steps, longer on a loaded
  // machine; the page is looked at once it has surely ended.
  ASSERT_TRUE(tabFromAbout(2));
  sleep(15);
  screen.Save("wavedesk-networks", x, y, w, h);

  // The list is sorted by name: the hidden network first, then "Harbour Cafe Guest", open.
  ASSERT_EQ(click(layout.firstRow), 0);
  ASSERT_EQ(RunCommand(xdo + "key Down"), 0);
  ASSERT_EQ(click(layout.connect), 0);
  std::string shown;
  bool connected = false;
  for (int waited = 0; !connected && waited < 30000; waited += 500) {
    poll(nullptr, 0, 500);
    connected = RunCommand(simhost + "adapter show 0007", &shown) == 0 && shown.find("state: connected") != std::string::npos;
  }
  ASSERT_TRUE(connected) << shown;
  EXPECT_NE(shown.find("ssid: Harbour Cafe Guest"), std::string::npos) << shown;

  // Statistics: the received-packets total grows while the link carries traffic.
  ASSERT_TRUE(tabFromAbout(1));
  sleep(3);
  std::vector<uint32_t> before = screen.Grab(x, y, w, h);
  screen.Save("wavedesk-statistics", x, y, w, h);
  sleep(3);
  std::vector<uint32_t> after = screen.Grab(x, y, w, h);
  EXPECT_TRUE(before != after) << "the Statistics page did not change while connected";

  ASSERT_TRUE(tabFromAbout(0));
  sleep(1);
  screen.Save("wavedesk-about", x, y, w, h);

  RunCommand("env " + std::string("SIMHOST_ROOT=") + Quote(root) + " DISPLAY=" + display + " " + Quote(Bin("wavedesk")) + " STOP");
  int status = 0;
  if (!app.WaitExit(10000, &status)) app.Stop();
}

}  // namespace
