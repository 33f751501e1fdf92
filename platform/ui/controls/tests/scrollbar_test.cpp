// Scroll bars under the mouse, through the real queue on the virtual clock: what a press,
// a hold and a drag on each part send, how the settings show and clamp, the "ScrollBar"
// control, and the controls that scroll by their bars (list view, list box, edit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/input.h"
#include "platform/ui/test/harness.h"

namespace {

// Scroll messages as text: "code" or, for the thumb's codes, "code:pos"; "hs"/"vs" from a
// control name the control's message.
std::vector<std::string>* g_log = nullptr;
bool g_apply = false;  // the window moves its bar as a program would
int g_trackPos = -1;   // SIF_TRACKPOS read while SB_THUMBTRACK is handled

std::string Entry(WPARAM wp) {
  WORD code = LOWORD(wp);
  bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  return std::to_string(code) + (thumb ? ":" + std::to_string(HIWORD(wp)) : "");
}

LRESULT CALLBACK ScrolledProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && g_log) {
    if (lp) {
      g_log->push_back(std::string(msg == WM_VSCROLL ? "vs" : "hs") + Entry(wp));
      return 0;
    }
    g_log->push_back(Entry(wp));
    if (LOWORD(wp) == SB_THUMBTRACK) {
      SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      g_trackPos = si.nTrackPos;
    }
    if (g_apply) {
      SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      int step[] = {-1, 1, -(int)si.nPage, (int)si.nPage};
      if (LOWORD(wp) <= SB_PAGEDOWN) SetScrollPos(h, SB_VERT, si.nPos + step[LOWORD(wp)], TRUE);
    }
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class ScrollBarTest : public ::testing::Test {
 protected:
  CScopedVirtualClock clock;
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  std::vector<std::string> log;
  HWND wnd = nullptr;

  void SetUp() override {
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ScrolledProc;
    wc.lpszClassName = "ScrolledWindow";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassA(&wc);
    // 200 x 200 with no frame: the bar is x 184..199, arrows 16 long, the track 168 between.
    wnd = CreateWindowExA(0, "ScrolledWindow", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 200, nullptr, nullptr,
                          nullptr, nullptr);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 40, 0};
    SetScrollInfo(wnd, SB_VERT, &si, TRUE);
    ui.PumpUntilIdle();
    g_log = &log;
  }
  void TearDown() override {
    g_log = nullptr;
    g_apply = false;
    g_trackPos = -1;
    if (IsWindow(wnd)) DestroyWindow(wnd);
  }
  POINT Screen(HWND h, POINT client) {
    ClientToScreen(h, &client);
    return client;
  }
  void Mouse(UINT msg, HWND h, POINT client) {
    sim::UiInjectMouse(msg, Screen(h, client));
    ui.PumpUntilIdle();
  }
  void Press(HWND h, POINT p) {
    Mouse(WM_MOUSEMOVE, h, p);
    Mouse(WM_LBUTTONDOWN, h, p);
  }
  std::string Take() {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }
};

// Range 0..99, page 10, position 40: the thumb is 16 long at y 83..98.
TEST_F(ScrollBarTest, EachPartOfTheBarSendsWhatWindowsSends) {
  struct Case {
    const char* part;
    POINT press;
    POINT release;
    const char* sent;
  } cases[] = {
      {"up arrow", {192, 8}, {192, 8}, "0 8"},
      {"down arrow", {192, 192}, {192, 192}, "1 8"},
      {"track above the thumb", {192, 40}, {192, 40}, "2 8"},
      {"track below the thumb", {192, 150}, {192, 150}, "3 8"},
      {"thumb, not moved", {192, 90}, {192, 90}, "4:40 8"},
      // 38 px down the 152 px the thumb can travel over positions 0..90: 40 + 38 * 90 / 152.
      {"thumb dragged down", {192, 90}, {192, 128}, "5:62 4:62 8"},
      {"thumb dragged past the end", {192, 90}, {150, 400}, "5:90 4:90 8"},
      {"thumb dragged above the start", {192, 90}, {192, -50}, "5:0 4:0 8"},
      {"the client area", {100, 100}, {100, 100}, ""},
  };
  for (const Case& c : cases) {
    Press(wnd, c.press);
    if (c.release.x != c.press.x || c.release.y != c.press.y) Mouse(WM_MOUSEMOVE, wnd, c.release);
    Mouse(WM_LBUTTONUP, wnd, c.release);
    EXPECT_EQ(Take(), c.sent) << c.part;
    EXPECT_EQ(GetCapture(), nullptr) << c.part;
    // The window did not move its bar, so the position stands for the next case.
    EXPECT_EQ(GetScrollPos(wnd, SB_VERT), 40) << c.part;
  }
  // While the thumb was dragged, the track position was the dragged one.
  Press(wnd, POINT{192, 90});
  Mouse(WM_MOUSEMOVE, wnd, POINT{192, 128});
  EXPECT_EQ(g_trackPos, 62);
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 128});
  SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(wnd, SB_VERT, &si);
  EXPECT_EQ(si.nTrackPos, 40);  // released: the position again
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnlyWhileOverItAndAHeldPageStopsAtTheThumb) {
  Press(wnd, POINT{192, 192});
  EXPECT_EQ(Take(), "1");
  ui.Advance(390);
  EXPECT_EQ(Take(), "");  // the first repeat waits 400 ms
  ui.Advance(20);
  EXPECT_EQ(Take(), "1");
  ui.Advance(100);
  EXPECT_EQ(Take(), "1 1");  // then every 50 ms
  Mouse(WM_MOUSEMOVE, wnd, POINT{100, 100});
  ui.Advance(200);
  EXPECT_EQ(Take(), "");  // held away from the arrow
  Mouse(WM_MOUSEMOVE, wnd, POINT{192, 192});
  ui.Advance(50);
  EXPECT_EQ(Take(), "1");
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 192});
  EXPECT_EQ(Take(), "8");
  ui.Advance(500);
  EXPECT_EQ(Take(), "");

  // Paging toward a point pages until the thumb has passed it: from 0 by 10 to 80, where the
  // thumb (y 151..166) lies below y 150.
  g_apply = true;
  SetScrollPos(wnd, SB_VERT, 0, TRUE);
  Press(wnd, POINT{192, 150});
  ui.Advance(2000);
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 150});
  EXPECT_EQ(GetScrollPos(wnd, SB_VERT), 80) << Take();
}

TEST_F(ScrollBarTest, SettingsShowHideClampAndDisable) {
  RECT c;
  GetClientRect(wnd, &c);
  EXPECT_EQ(c.right, 184);
  // A page as large as the range: nothing to scroll, the bar goes and the client widens.
  SCROLLINFO si{sizeof(si), SIF_PAGE, 0, 0, 100, 0, 0};
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(wnd, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(wnd, &c);
  EXPECT_EQ(c.right, 200);
  // Kept with SIF_DISABLENOSCROLL, and a press on it does nothing.
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(wnd, GWL_STYLE) & WS_VSCROLL);
  ui.PumpUntilIdle();
  Press(wnd, POINT{192, 192});
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 192});
  EXPECT_EQ(Take(), "");
  // A range to scroll brings it back; positions clamp to the last page.
  si = SCROLLINFO{sizeof(si), SIF_PAGE, 0, 0, 10, 0, 0};
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  EXPECT_EQ(SetScrollPos(wnd, SB_VERT, 500, TRUE), 0);  // the previous one (the full page clamped it)
  EXPECT_EQ(GetScrollPos(wnd, SB_VERT), 90);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(wnd, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);
  // A range on a bar the window never had shows it.
  EXPECT_TRUE(SetScrollRange(wnd, SB_HORZ, 0, 5, TRUE));
  EXPECT_TRUE(GetWindowLongA(wnd, GWL_STYLE) & WS_HSCROLL);
  EXPECT_TRUE(ShowScrollBar(wnd, SB_HORZ, FALSE));
  EXPECT_FALSE(GetWindowLongA(wnd, GWL_STYLE) & WS_HSCROLL);
  // Disabled arrows: that end does nothing, the other still scrolls.
  ui.PumpUntilIdle();
  EXPECT_TRUE(EnableScrollBar(wnd, SB_VERT, ESB_DISABLE_DOWN));
  EXPECT_FALSE(EnableScrollBar(wnd, SB_VERT, ESB_DISABLE_DOWN));  // no change
  Press(wnd, POINT{192, 192});
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 192});
  Press(wnd, POINT{192, 8});
  Mouse(WM_LBUTTONUP, wnd, POINT{192, 8});
  EXPECT_EQ(Take(), "0 8");
  EXPECT_EQ(SetScrollInfo(nullptr, SB_VERT, &si, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(wnd, 7, &si));
}

TEST_F(ScrollBarTest, TheScrollBarControlTellsItsParentWithItsHandle) {
  HWND bar = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 150, 16, wnd,
                             (HMENU)(UINT_PTR)5, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  int lo = -1, hi = -1;
  SendMessageA(bar, SBM_GETRANGE, (WPARAM)&lo, (LPARAM)&hi);
  EXPECT_EQ(hi, 0);  // a control starts with an empty range
  SendMessageA(bar, SBM_SETRANGE, 0, 10);
  EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 3, TRUE), 0);
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 3);
  ui.PumpUntilIdle();
  Press(bar, POINT{145, 8});  // the right arrow
  Mouse(WM_LBUTTONUP, bar, POINT{145, 8});
  Press(bar, POINT{4, 8});  // the left arrow
  Mouse(WM_LBUTTONUP, bar, POINT{4, 8});
  EXPECT_EQ(Take(), "hs1 hs8 hs0 hs8");
  // The thumb (16 long: no page) is dragged to the far end.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(SendMessageA(bar, SBM_GETSCROLLINFO, 0, (LPARAM)&si));
  EXPECT_EQ(si.nPos, 3);
  int thumb = 16 + 3 * (150 - 32 - 16) / 10 + 8;
  Press(bar, POINT{thumb, 8});
  Mouse(WM_MOUSEMOVE, bar, POINT{400, 8});
  Mouse(WM_LBUTTONUP, bar, POINT{400, 8});
  EXPECT_EQ(Take(), "hs5:10 hs4:10 hs8");
  // The control's face: raised arrows at both ends, the thumb raised on the track.
  EXPECT_EQ(ui.Pixel(bar, 1, 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(ui.Pixel(bar, 70, 8), GetSysColor(COLOR_SCROLLBAR));
}

class ScrolledControlsTest : public ScrollBarTest {
 protected:
  HWND AddRows(HWND lv, int n) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 150;
    col.pszText = const_cast<char*>("Network");
    SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
    for (int i = 0; i < n; ++i) {
      std::string t = "Network " + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = const_cast<char*>(t.c_str());
      SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    }
    ui.PumpUntilIdle();
    return lv;
  }
  // The bar's thumb centre in the control's client coordinates.
  POINT Thumb(HWND h) {
    RECT c;
    GetClientRect(h, &c);
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    int track = c.bottom - 32;
    int len = std::max(8, (int)(track * (long long)si.nPage / (si.nMax - si.nMin + 1)));
    int maxPos = si.nMax - (int)si.nPage + 1;
    int start = 16 + (maxPos > 0 ? si.nPos * (track - len) / maxPos : 0);
    return POINT{c.right + 8, start + len / 2};
  }
};

TEST_F(ScrolledControlsTest, AListViewScrollsByItsThumbAndItsBarFollowsTheWheel) {
  g_log = nullptr;
  HWND lv = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 170, 150,
                            wnd, (HMENU)(UINT_PTR)7, nullptr, nullptr);
  AddRows(lv, 3);
  EXPECT_FALSE(GetWindowLongA(lv, GWL_STYLE) & WS_VSCROLL);  // all rows fit: no bar
  for (int i = 3; i < 40; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<char*>("more");
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  ui.PumpUntilIdle();
  ASSERT_TRUE(GetWindowLongA(lv, GWL_STYLE) & WS_VSCROLL);
  int page = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(lv, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 39);
  EXPECT_EQ((int)si.nPage, page);
  EXPECT_EQ(si.nPos, 0);

  RECT before{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 20, (LPARAM)&before);
  // Dragged halfway down the track: the rows follow while the thumb moves.
  RECT c;
  GetClientRect(lv, &c);
  POINT t = Thumb(lv);
  Press(lv, t);
  Mouse(WM_MOUSEMOVE, lv, POINT{t.x, t.y + (c.bottom - 32) / 2});
  int during = (int)SendMessageA(lv, LVM_GETTOPINDEX, 0, 0);
  EXPECT_GT(during, 10);
  Mouse(WM_LBUTTONUP, lv, POINT{t.x, t.y + (c.bottom - 32) / 2});
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), during);
  EXPECT_EQ(GetScrollPos(lv, SB_VERT), during);
  RECT after{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 20, (LPARAM)&after);
  EXPECT_EQ(before.top - after.top, during * (before.bottom - before.top));
  // To the end and back up by the arrow.
  t = Thumb(lv);
  Press(lv, t);
  Mouse(WM_MOUSEMOVE, lv, POINT{t.x, 1000});
  Mouse(WM_LBUTTONUP, lv, POINT{t.x, 1000});
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 40 - page);
  Press(lv, POINT{c.right + 8, 8});
  Mouse(WM_LBUTTONUP, lv, POINT{c.right + 8, 8});
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 39 - page);
  // The wheel: three rows a notch, and the bar follows.
  SetFocus(lv);
  sim::UiInjectWheel(WHEEL_DELTA, Screen(lv, POINT{50, 50}));
  ui.PumpUntilIdle();
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 36 - page);
  EXPECT_EQ(GetScrollPos(lv, SB_VERT), 36 - page);

  // Seen as a person sees it: the thumb near the end of a list in the dialogs' face.
  sim::GdiUseTestFontForAll(false);
  HFONT face = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SendMessageA(lv, WM_SETFONT, (WPARAM)face, TRUE);
  InvalidateRect(wnd, nullptr, TRUE);
  ui.PumpUntilIdle();
  // The bar lies outside the list's client area: read it in the parent's.
  POINT pts[2] = {Thumb(lv), POINT{Thumb(lv).x, 20}};
  MapWindowPoints(lv, wnd, pts, 2);
  EXPECT_EQ(ui.Pixel(wnd, pts[0].x, pts[0].y), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(ui.Pixel(wnd, pts[1].x, pts[1].y), GetSysColor(COLOR_SCROLLBAR));  // the track above it
  ui.Snapshot(wnd, std::string(WD_BINARY_DIR) + "/listview_scrolled.png");
  DestroyWindow(lv);
  DeleteObject(face);
}

// Columns wider than the view: the horizontal bar comes with them and goes with them; LVM_SCROLL
// and the bar move the rows, the header and the hit test together, LVM_GETORIGIN tells how far.
TEST_F(ScrolledControlsTest, AWideListViewScrollsSidewaysByMessageAndBar) {
  g_log = nullptr;
  HWND lv = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 170, 150,
                            wnd, (HMENU)(UINT_PTR)7, nullptr, nullptr);
  AddRows(lv, 3);  // one column of 150: it fits
  EXPECT_FALSE(GetWindowLongA(lv, GWL_STYLE) & WS_HSCROLL);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 100;
  col.pszText = const_cast<char*>("Mode");
  SendMessageA(lv, LVM_INSERTCOLUMNA, 1, (LPARAM)&col);
  ui.PumpUntilIdle();
  ASSERT_TRUE(GetWindowLongA(lv, GWL_STYLE) & WS_HSCROLL);
  RECT c;
  GetClientRect(lv, &c);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(lv, SB_HORZ, &si);
  EXPECT_EQ(si.nMax, 249);
  EXPECT_EQ((int)si.nPage, c.right);

  HWND header = (HWND)SendMessageA(lv, LVM_GETHEADER, 0, 0);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  EXPECT_TRUE(SendMessageA(lv, LVM_SCROLL, 60, 0));
  POINT origin{-1, -1};
  EXPECT_FALSE(SendMessageA(lv, LVM_GETORIGIN, 0, (LPARAM)&origin));  // report view, as on Windows
  EXPECT_EQ(origin.x, 60);
  EXPECT_EQ(origin.y, 0);
  EXPECT_EQ(GetScrollPos(lv, SB_HORZ), 60);
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&row);
  EXPECT_EQ(row.left, -60);
  RECT hr;
  GetWindowRect(header, &hr);
  POINT corner{0, 0};
  ClientToScreen(lv, &corner);
  EXPECT_EQ(hr.left, corner.x - 60);  // the header moved with the rows
  LVHITTESTINFO hit{};
  hit.pt = POINT{100, row.top + 2};  // 160 into the columns: the second one
  SendMessageA(lv, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
  EXPECT_EQ(hit.iItem, 0);
  EXPECT_EQ(hit.iSubItem, 1);

  // Never past the columns' end; the bar's left arrow and page go back.
  SendMessageA(lv, LVM_SCROLL, 1000, 0);
  EXPECT_EQ(GetScrollPos(lv, SB_HORZ), 250 - c.right);
  SendMessageA(lv, WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(GetScrollPos(lv, SB_HORZ), 250 - c.right - 8);
  SendMessageA(lv, WM_HSCROLL, SB_PAGELEFT, 0);
  EXPECT_EQ(GetScrollPos(lv, SB_HORZ), 0);
  // Narrower columns fit again: the bar goes and the view is back at the left.
  SendMessageA(lv, LVM_SCROLL, 30, 0);
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 1, 10);
  ui.PumpUntilIdle();
  EXPECT_FALSE(GetWindowLongA(lv, GWL_STYLE) & WS_HSCROLL);
  SendMessageA(lv, LVM_GETORIGIN, 0, (LPARAM)&origin);
  EXPECT_EQ(origin.x, 0);
  DestroyWindow(lv);
}

TEST_F(ScrolledControlsTest, AListBoxAndAMultiLineEditScrollByTheirArrows) {
  g_log = nullptr;
  HWND lb = CreateWindowExA(0, WC_LISTBOXA, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 0, 0, 90, 100, wnd,
                            (HMENU)(UINT_PTR)8, nullptr, nullptr);
  SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "one");
  EXPECT_FALSE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL);  // one item fits: no bar
  for (int i = 0; i < 30; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "item");
  EXPECT_TRUE(GetWindowLongA(lb, GWL_STYLE) & WS_VSCROLL);
  ui.PumpUntilIdle();
  RECT c;
  GetClientRect(lb, &c);
  Press(lb, POINT{c.right + 8, c.bottom - 8});
  Mouse(WM_LBUTTONUP, lb, POINT{c.right + 8, c.bottom - 8});
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 1);

  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  HWND ed = CreateWindowExA(0, WC_EDITA, "short", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 100, 0, 80, 100,
                            wnd, (HMENU)(UINT_PTR)9, nullptr, nullptr);
  // The bar stays while the text fits, disabled: a press does nothing.
  ASSERT_TRUE(GetWindowLongA(ed, GWL_STYLE) & WS_VSCROLL);
  ui.PumpUntilIdle();
  GetClientRect(ed, &c);
  Press(ed, POINT{c.right + 8, c.bottom - 8});
  Mouse(WM_LBUTTONUP, ed, POINT{c.right + 8, c.bottom - 8});
  EXPECT_EQ(SendMessageA(ed, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetWindowTextA(ed, text.c_str());
  ui.PumpUntilIdle();
  for (int i = 0; i < 2; ++i) {
    Press(ed, POINT{c.right + 8, c.bottom - 8});
    Mouse(WM_LBUTTONUP, ed, POINT{c.right + 8, c.bottom - 8});
  }
  EXPECT_EQ(SendMessageA(ed, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  EXPECT_EQ(GetScrollPos(ed, SB_VERT), 2);
  SendMessageA(ed, EM_LINESCROLL, 0, -1);
  EXPECT_EQ(GetScrollPos(ed, SB_VERT), 1);
}

TEST_F(ScrolledControlsTest, ADroppedComboListScrollsByItsBarAndTheWheelAndStaysOpen) {
  g_log = nullptr;
  // The height as made is the height dropped: the list shows some of the 30 items.
  HWND cb = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120,
                            120, wnd, (HMENU)(UINT_PTR)10, nullptr, nullptr);
  for (int i = 0; i < 30; ++i) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)("country " + std::to_string(i)).c_str());
  SendMessageA(cb, CB_SETCURSEL, 20, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  HWND list = info.hwndList;
  // The combo has the focus in the active window, as in a dialog in use (a press in an
  // inactive window would activate it and take the focus, closing the list).
  SetActiveWindow(wnd);
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ui.PumpUntilIdle();
  ASSERT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  RECT c;
  GetClientRect(list, &c);
  int ih = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  int page = c.bottom / ih;
  ASSERT_LT(page, 30);
  // Dropped, the list shows the chosen item.
  int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
  EXPECT_LE(top, 20);
  EXPECT_GT(top + page, 20);

  // The bar's down arrow scrolls a line, and the list stays dropped, holding the mouse.
  Press(list, POINT{c.right + 8, c.bottom - 8});
  Mouse(WM_LBUTTONUP, list, POINT{c.right + 8, c.bottom - 8});
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), std::min(top + 1, 30 - page));
  // The thumb dragged to the top shows the first items.
  POINT t = Thumb(list);
  Press(list, t);
  Mouse(WM_MOUSEMOVE, list, POINT{t.x, -1000});
  Mouse(WM_LBUTTONUP, list, POINT{t.x, -1000});
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // The wheel, sent to the focus (the combo), scrolls the dropped list: three items a notch.
  sim::UiInjectWheel(-WHEEL_DELTA, Screen(list, POINT{10, 10}));
  ui.PumpUntilIdle();
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // An item scrolled into view is chosen by a click, which closes the list.
  Press(list, POINT{10, ih / 2});
  Mouse(WM_LBUTTONUP, list, POINT{10, ih / 2});
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  // Dropped again, a press outside the list and its bar still closes it unchosen.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ui.PumpUntilIdle();
  Press(wnd, POINT{170, 180});
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  DestroyWindow(cb);

  // Made without WS_VSCROLL, the dropped list has no bar, as on Windows.
  HWND plain = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 120, wnd,
                               (HMENU)(UINT_PTR)11, nullptr, nullptr);
  for (int i = 0; i < 30; ++i) SendMessageA(plain, CB_ADDSTRING, 0, (LPARAM) "item");
  ASSERT_TRUE(GetComboBoxInfo(plain, &info));
  SendMessageA(plain, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_FALSE(GetWindowLongA(info.hwndList, GWL_STYLE) & WS_VSCROLL);
  SendMessageA(plain, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(plain);
}

}  // namespace
