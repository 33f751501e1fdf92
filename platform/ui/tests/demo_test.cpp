// A demo dialog from a resource file compiled at build time, driven through the harness and snapshot to PNG
// (build-dir/ui-demo.png) for a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/machine/machine.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/test/harness.h"

void UiDemoResources(sim::UiResourceSet* out);

namespace {

std::string g_clicked;

INT_PTR CALLBACK DemoProc(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
    g_clicked += std::to_string(LOWORD(w)) + " ";
    return TRUE;
  }
  return m == WM_INITDIALOG;
}

TEST(UiDemoTest, DemoDialogFromAResourceFileSnapshotsToPng) {
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  WNDCLASSA wc{};
  wc.lpfnWndProc = sim::UiMessageBoxButtonProc;  // the platform's own push button
  wc.lpszClassName = "DemoButton";
  RegisterClassA(&wc);
  // The resources as the build compiled them into this program.
  sim::UiResourceSet set;
  UiDemoResources(&set);
  ASSERT_EQ(set.dialogs.count(300), 1u);
  HINSTANCE inst = (HINSTANCE)0x500000;
  sim::UiRegisterResources(inst, set);

  sim::CUiHarness ui;
  HWND dlg = CreateDialogParamA(inst, MAKEINTRESOURCE(300), nullptr, DemoProc, 0);
  ASSERT_NE(dlg, nullptr);
  SetWindowPos(dlg, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dlg, SW_SHOW);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.FindDialog(300), dlg);
  EXPECT_EQ(ui.Text(ui.Control(dlg, 1001)), "HomeNet (WPA2-PSK)");

  // Through the real queue: Tab to Cancel, Enter clicks it; a click on OK.
  ui.Key(VK_TAB);
  EXPECT_EQ(GetFocus(), ui.Control(dlg, 2));
  ui.Key(VK_RETURN);
  ui.Click(ui.Control(dlg, 1));
  EXPECT_EQ(g_clicked, "2 1 ");

  // The label's text is ink on the button face; the caption bar has its colour.
  HWND label = ui.Control(dlg, 1001);
  RECT lr;
  GetClientRect(label, &lr);
  int ink = 0;
  for (int y = 0; y < lr.bottom; ++y)
    for (int x = 0; x < lr.right; ++x) ink += ui.Pixel(label, x, y) != GetSysColor(COLOR_BTNFACE);
  EXPECT_GT(ink, 40);
  sim::UiSurfaceView v;
  ASSERT_TRUE(sim::UiSnapshot(dlg, &v));
  EXPECT_EQ(v.pixels[(size_t)8 * v.width + 60], 0x0A246Au);  // active caption, classic blue
  std::string path = std::string(WD_BINARY_DIR) + "/ui-demo.png";
  ASSERT_TRUE(ui.Snapshot(dlg, path));
  int w, h;
  std::vector<uint32_t> back;
  ASSERT_TRUE(sim::PngRead(path, &w, &h, &back, nullptr));
  EXPECT_EQ(w, v.width);
  DestroyWindow(dlg);
}

}  // namespace
