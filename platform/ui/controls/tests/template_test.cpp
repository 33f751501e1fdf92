// A page built from a template as the utility builds its pages, clicked and painted as a
// user meets it: group boxes in front of and behind their contents, a drop-down combo over
// a list view, bordered edits, colours the parent chooses, a tab control under a sibling,
// and the keyboard's way into the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/input.h"
#include "platform/ui/test/harness.h"
#include "platform/ui/ui.h"

namespace {

// Builds a dialog from the kPage template text. UiParseResources parses it, UiRegisterResources
// registers it under a module handle, and CreateDialogParamA creates it with PageProc as the
// dialog procedure. PageProc colours label 132 and edit 130. It also records SC_KEYMENU requests
// and wheel deltas into globals that the tests read back. TemplateTest pumps after creation so
// each test starts from a painted page, and its helpers count pixels of one colour and repaint the
// whole dialog. The tab test at the end builds its windows by hand instead.
const char kPage[] = R"(
DIALOG 400 0 0 220 160
  STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
  CAPTION "Settings"
  FONT 8 "Arial"
  CONTROL 100 "button" "Security" 5 5 100 60 BS_GROUPBOX
  CONTROL 101 "button" "Encrypt" 12 18 80 10 BS_AUTOCHECKBOX | WS_TABSTOP
  CONTROL 102 "button" "WEP" 12 32 80 10 BS_AUTORADIOBUTTON | WS_GROUP
  CONTROL 103 "button" "WPA" 12 46 80 10 BS_AUTORADIOBUTTON
  CONTROL 111 "button" "&Power" 117 18 80 10 BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP
  CONTROL 112 "button" "Low" 117 32 80 10 BS_AUTORADIOBUTTON | WS_GROUP
  CONTROL 113 "button" "High" 117 46 80 10 BS_AUTORADIOBUTTON
  CONTROL 110 "button" "Radio" 110 5 100 60 BS_GROUPBOX
  CONTROL 120 "combobox" "" 5 70 100 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP
  CONTROL 121 "SysListView32" "" 5 88 100 60 LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP
  CONTROL 130 "edit" "typed" 117 70 90 12 ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
  CONTROL 131 "edit" "sunken" 117 86 90 12 ES_AUTOHSCROLL | WS_TABSTOP WS_EX_CLIENTEDGE
  CONTROL 132 "static" "Connected" 117 102 90 10 SS_LEFT
END
)";

// Pure colours, so Count can tell them apart from the system text colour.
const COLORREF kLabelInk = RGB(255, 0, 0), kLabelBack = RGB(0, 160, 0), kEditInk = RGB(0, 0, 255);
// Holds the lParam of each SC_KEYMENU. For a menu request with no letter, such as Alt or F10
// pressed alone, that lParam is 0.
std::vector<LPARAM> g_sysCommands;
std::vector<int> g_wheel;

// Returns FALSE, the default handling, for everything except the two colour messages. For those,
// the returned brush fills the control's background.
INT_PTR CALLBACK PageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // A function-local static, so it is created on the first call and shared by every test in the
  // process.
  static HBRUSH back = CreateSolidBrush(kLabelBack);
  if (m == WM_CTLCOLORSTATIC && GetDlgCtrlID((HWND)l) == 132) {
    SetTextColor((HDC)w, kLabelInk);
    // Transparent text lets the green brush show between glyphs, which the colour test counts
    // alongside the red ink.
    SetBkMode((HDC)w, TRANSPARENT);
    return (INT_PTR)back;
  }
  // Only edit 130 gets blue ink; edit 131 must keep the default colour.
  if (m == WM_CTLCOLOREDIT && GetDlgCtrlID((HWND)l) == 130) {
    SetTextColor((HDC)w, kEditInk);
    return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
  }
  // SC_ codes sit in the upper bits of wParam, so the low four bits are masked off before
  // comparing.
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_KEYMENU) g_sysCommands.push_back(l);
  if (m == WM_MOUSEWHEEL) g_wheel.push_back(GET_WHEEL_DELTA_WPARAM(w));
  (void)h;
  return FALSE;
}

class TemplateTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  sim::CScopedTestFont font;  // solid glyphs: ink has exactly the colour asked for
  sim::CUiHarness ui;
  HWND dlg = nullptr;
  void SetUp() override {
    InitCommonControls();
    sim::UiResourceSet set;
    std::string err;
    // err carries the parser's message and is printed if parsing fails.
    ASSERT_TRUE(sim::UiParseResources(kPage, ".", &set, &err)) << err;
    sim::UiRegisterResources((HINSTANCE)0x640000, set);
    // MAKEINTRESOURCE(400) names the DIALOG id in kPage, under the same handle passed to
    // UiRegisterResources.
    dlg = CreateDialogParamA((HINSTANCE)0x640000, MAKEINTRESOURCE(400), nullptr, PageProc, 0);
    ASSERT_NE(dlg, nullptr);
    // Discards any SC_KEYMENU seen while the dialog was being created.
    g_sysCommands.clear();
    ui.PumpUntilIdle();
  }
  void TearDown() override { DestroyWindow(dlg); }
  HWND Item(int id) { return GetDlgItem(dlg, id); }
  // Counts only exact colour matches over the whole client area, which relies on the scoped font's
  // solid glyphs.
  int Count(HWND h, COLORREF c) {
    RECT r;
    GetClientRect(h, &r);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) n += ui.Pixel(h, x, y) == c;
    return n;
  }
  void RepaintAll() {
    InvalidateRect(dlg, nullptr, TRUE);
    ui.PumpUntilIdle();
  }
};

TEST_F(TemplateTest, GroupBoxesLetClicksThroughAndNeverPaintOverTheirContents) {
  // 100 comes before its contents in the template (in front of them), 110 after (behind).
  struct Case {
    int box, check;
  } cases[] = {{100, 101}, {110, 111}};
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // The frame is tried enabled and then disabled. The click on the check box must reach it
    // either way.
    for (bool disabled : {false, true}) {
      EnableWindow(Item(c.box), !disabled);
      bool before = ui.Checked(Item(c.check));
      ui.Click(Item(c.check));
      EXPECT_NE(ui.Checked(Item(c.check)), before) << "disabled " << disabled;
      RepaintAll();
      RECT inside;
      GetClientRect(Item(c.box), &inside);
      ui.ClickAt(Item(c.box), POINT{inside.right - 4, inside.bottom - 4});  // past the controls it frames
      EXPECT_EQ(GetFocus(), Item(c.check));  // the click went to the dialog, not the frame
      EXPECT_GT(Count(Item(c.check), ink), 20) << "disabled " << disabled;  // the check box's text
    }
  }
  // HTTRANSPARENT makes the mouse pass through the group box to whatever lies beneath it.
  EXPECT_EQ(SendMessageA(Item(100), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  ui.Snapshot(dlg, std::string(WD_BINARY_DIR) + "/template_page.png");
}

TEST_F(TemplateTest, DropDownComboIsOneLineHighAndItsListDropsOnlyWhileOpen) {
  HWND combo = Item(120), list = Item(121);
  for (const char* s : {"Auto", "Ch 1", "Ch 6", "Ch 11"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)s);
  RECT cr, lr, dropped;
  GetWindowRect(combo, &cr);
  GetWindowRect(list, &lr);
  HDC dc = GetDC(combo);
  SelectObject(dc, (HFONT)SendMessageA(combo, WM_GETFONT, 0, 0));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(combo, dc);
  EXPECT_EQ(cr.bottom - cr.top, tm.tmHeight + tm.tmExternalLeading + 8);  // one line and its edges
  EXPECT_LT(cr.bottom, lr.top);                                           // clear of the list below
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
  // Converts the template's 80 dialog units of height into pixels with the dialog's font.
  RECT probe{0, 0, 0, 80};
  MapDialogRect(dlg, &probe);
  EXPECT_EQ(dropped.bottom - dropped.top, probe.bottom);  // the template's height is the dropped one

  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<char*>("SSID");
  col.cx = 120;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  for (const char* s : {"HomeNet", "Office"}) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    // An index past the end appends, so "HomeNet" becomes item 0 and "Office" item 1.
    it.iItem = 99;
    it.pszText = const_cast<char*>(s);
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&row);
  ui.ClickAt(list, POINT{20, (row.top + row.bottom) / 2});  // just below the closed combo
  // Item 0 selected means the click reached the list, not a part of the closed combo.
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);

  ui.Click(combo);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(combo, &info);
  ASSERT_TRUE(IsWindowVisible(info.hwndList));
  RECT drop;
  GetWindowRect(info.hwndList, &drop);
  // The dropped list starts directly under the combo's one-line box.
  EXPECT_EQ(drop.top, cr.bottom);
  EXPECT_LE(drop.bottom, dropped.bottom);
  ui.Key(VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
}

TEST_F(TemplateTest, ChildFramesAreDrawnAtFirstAndWheneverTheParentRepaints) {
  // A pixel of a child's window rectangle, read in the dialog.
  auto frame = [&](int id, int x, int y) {
    RECT r;
    GetWindowRect(Item(id), &r);
    POINT p{r.left + x, r.top + y};
    ScreenToClient(dlg, &p);
    return ui.Pixel(dlg, p.x, p.y);
  };
  // Pass 0 checks the first paint; pass 1 checks the paint after the dialog is invalidated and
  // repainted.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(frame(130, 0, 5), GetSysColor(COLOR_WINDOWFRAME));  // WS_BORDER
    EXPECT_EQ(frame(131, 0, 5), GetSysColor(COLOR_3DSHADOW));     // the sunken client edge
    EXPECT_EQ(frame(121, 0, 10), GetSysColor(COLOR_WINDOWFRAME));
    RepaintAll();
  }
}

TEST_F(TemplateTest, TextIsDrawnInTheColoursTheParentSets) {
  RepaintAll();
  ui.Snapshot(dlg, std::string(WD_BINARY_DIR) + "/template_colours.png");
  EXPECT_GT(Count(Item(132), kLabelInk), 20);
  EXPECT_GT(Count(Item(132), kLabelBack), 20);  // transparent text over the parent's brush
  // Not a single pixel in the default text colour: the parent's ink replaced it everywhere.
  EXPECT_EQ(Count(Item(132), GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(Count(Item(130), kEditInk), 20);
  EXPECT_GT(Count(Item(131), GetSysColor(COLOR_WINDOWTEXT)), 20);  // the other edit keeps the default
  EnableWindow(Item(132), FALSE);
  ui.PumpUntilIdle();
  EXPECT_EQ(Count(Item(132), kLabelInk), 0);  // disabled text is grey whatever was asked
}

TEST_F(TemplateTest, AltOrF10AloneAsksForTheMenuAndAltLetterStaysAMnemonic) {
  SetFocus(Item(130));
  ui.Key(VK_MENU);
  ui.Key(VK_F10);
  // Alt alone and F10 alone each give one SC_KEYMENU with lParam 0.
  EXPECT_EQ(g_sysCommands, (std::vector<LPARAM>{0, 0}));
  g_sysCommands.clear();
  bool before = ui.Checked(Item(111));
  ui.Key('P', false, false, true);  // Alt+P: "&Power"
  EXPECT_NE(ui.Checked(Item(111)), before);
  EXPECT_EQ(GetFocus(), Item(111));
  // Any SC_KEYMENU seen during Alt+P carries the letter, never 0.
  for (LPARAM l : g_sysCommands) EXPECT_NE(l, 0);  // no plain menu request
  ui.Key(VK_F10, true);                            // Shift+F10 is the context-menu key
  // Shift+F10 must add no plain menu request.
  EXPECT_TRUE(std::find(g_sysCommands.begin(), g_sysCommands.end(), 0) == g_sysCommands.end());
}

TEST_F(TemplateTest, TheWheelGoesToTheFocusAndUpToItsDialog) {
  g_wheel.clear();
  SetFocus(Item(130));
  POINT over{5, 5};  // over another control: the wheel follows the focus, not the pointer
  ClientToScreen(Item(121), &over);
  sim::UiInjectWheel(-WHEEL_DELTA, over);
  sim::UiInjectWheel(2 * WHEEL_DELTA, over);
  ui.PumpUntilIdle();
  // Both deltas reach PageProc in order with their signs, passed up from the focused edit rather
  // than the list under the pointer.
  EXPECT_EQ(g_wheel, (std::vector<int>{-WHEEL_DELTA, 2 * WHEEL_DELTA}));
}

// The list view is a sibling laid over the tab control, not its child. Switching tabs must repaint
// the strip without painting over the list.
TEST(TabTemplateTest, ChangingTabsRepaintsTheStripNotTheSiblingOverIt) {
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  InitCommonControls();
  HWND top =
      CreateWindowExA(0, "Static", "tabs", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND tab =
      CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top, (HMENU)1, nullptr, nullptr);
  for (const char* s : {"Settings", "Networks"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<char*>(s);
    // Index 9 is past the end, so the tabs append in order: "Settings" is 0 and "Networks" is 1.
    SendMessageA(tab, TCM_INSERTITEMA, 9, (LPARAM)&it);
  }
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 20, 40, 200,
                              120, top, (HMENU)2, nullptr, nullptr);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<char*>("SSID");
  col.cx = 150;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_STATE;
  it.pszText = const_cast<char*>("HomeNet");
  it.state = it.stateMask = LVIS_SELECTED;
  SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
  ui.PumpUntilIdle();
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&row);
  POINT in{170, (row.top + row.bottom) / 2};
  // Reference pixels in the selected row and in blank space, sampled before the tab changes.
  COLORREF selected = ui.Pixel(list, in.x, in.y);
  COLORREF blank = ui.Pixel(list, 100, 100);
  RECT second;
  SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&second);
  // Clicks the centre of the second tab's rectangle.
  ui.ClickAt(tab, POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
  ASSERT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ui.Pixel(list, in.x, in.y), selected);
  EXPECT_EQ(ui.Pixel(list, 100, 100), blank);
  DestroyWindow(top);
}

}  // namespace
