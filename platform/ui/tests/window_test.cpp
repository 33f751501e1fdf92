// The HWND table: creation and destruction order, attributes, subclassing, the tree and
// geometry.
#include <gtest/gtest.h>

#include "platform/base/lasterror.h"
#include "platform/machine/machine.h"
#include "platform/ui/tests/msg_log.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/winuser.h"

using namespace uitest;

namespace {

// Fixture for the window tests. Each test gets its own test machine and message log, and any
// top-level window a test leaves alive is destroyed in TearDown.
class WindowTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  MsgLog log;
  void TearDown() override {
    log.handler = nullptr;  // it may point at the test body's locals
    // Children go with their top-level window, so only the tracked top-level windows are destroyed
    // here. The IsWindow check skips the ones the test already destroyed.
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
  }
  // The default rectangle {10, 20, 210, 170} gives a 200 by 150 window at (10, 20).
  HWND Make(const char* name, DWORD style, HWND parent = nullptr, int id = 0, RECT r = RECT{10, 20, 210, 170}) {
    HWND h = MakeLogged(log, name, style, parent, id, r);
    // Only parentless windows are tracked. A child is destroyed with its parent, so destroying it
    // again would act on a stale handle.
    if (!parent) made.push_back(h);
    return h;
  }
  std::vector<HWND> made;
};

TEST_F(WindowTest, CreationAndDestructionMessagesComeInWindowsOrder) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW);
  // The window is not visible yet, so creation ends at WM_MOVE and no show or activation messages
  // follow.
  EXPECT_EQ(log.Take(), "top:WM_NCCREATE top:WM_NCCALCSIZE top:WM_CREATE top:WM_SIZE top:WM_MOVE");
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, top, 7, RECT{1, 2, 51, 22});
  // CreateWindowExA strips WS_VISIBLE and shows the window only after WM_PARENTNOTIFY. That is why
  // WM_SHOWWINDOW and the position messages come last.
  EXPECT_EQ(log.Take(),
            "child:WM_NCCREATE child:WM_NCCALCSIZE child:WM_CREATE child:WM_SIZE child:WM_MOVE "
            "top:WM_PARENTNOTIFY child:WM_SHOWWINDOW child:WM_WINDOWPOSCHANGING child:WM_WINDOWPOSCHANGED");
  // Showing a hidden top-level window also activates it and gives it the focus, as the expected
  // tail and the GetFocus check show.
  ShowWindow(top, SW_SHOW);
  EXPECT_EQ(log.Take(),
            "top:WM_SHOWWINDOW top:WM_WINDOWPOSCHANGING top:WM_WINDOWPOSCHANGED top:WM_NCACTIVATE "
            "top:WM_ACTIVATE top:WM_SETFOCUS");
  EXPECT_EQ(GetFocus(), top);
  SetFocus(child);
  // The focus-change messages are discarded so that only destruction is logged next.
  log.Take();
  // WM_DESTROY goes parent first, WM_NCDESTROY children first.
  DestroyWindow(top);
  std::string seq = log.Take();
  // The test uses find rather than equality because hiding and the focus loss put other messages
  // into the same sequence.
  EXPECT_NE(seq.find("top:WM_DESTROY child:WM_DESTROY child:WM_NCDESTROY top:WM_NCDESTROY"), std::string::npos) << seq;
  // The focus was in the child, so destroying the parent must take it away from the child before
  // the child dies.
  EXPECT_NE(seq.find("child:WM_KILLFOCUS"), std::string::npos) << seq;
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, CreationFailsWhenTheWindowRefusesOrTheClassIsUnknown) {
  // The handler answers WM_CREATE with -1. CreateWindowExA treats that as a refusal and destroys
  // the window it has half made.
  log.handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_EQ(Make("refuses", WS_OVERLAPPED), nullptr);
  std::string seq = log.Take();
  EXPECT_NE(seq.find("refuses:WM_CREATE refuses:WM_DESTROY refuses:WM_NCDESTROY"), std::string::npos) << seq;
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // An unknown class fails before any record or message exists, so nothing is logged.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
  // A child needs a parent.
  EXPECT_EQ(CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, HiddenLibraryStyleWindowIsATopLevelChildOfTheDesktop) {
  // The window is WS_CHILD with the desktop as parent. It is 0 by 0 and made visible, then hidden
  // straight away.
  HWND h = CreateWindowExA(0, "static", "Hello", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, GetDesktopWindow(), (HMENU)1235,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  made.push_back(h);
  ShowWindow(h, SW_HIDE);
  char text[16];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof(text)), 5);
  EXPECT_STREQ(text, "Hello");
  // For a child, the HMENU argument becomes the control id.
  EXPECT_EQ(GetDlgCtrlID(h), 1235);
  EXPECT_EQ(GetParent(h), GetDesktopWindow());
  EXPECT_FALSE(IsWindowVisible(h));
  // GA_ROOT stops below the desktop, so a desktop child is its own root.
  EXPECT_EQ(GetAncestor(h, GA_ROOT), h);
}

TEST_F(WindowTest, WindowLongsSubclassingAndExtraBytes) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  // With 16 extra bytes, the valid LONG_PTR offsets are those whose 8 bytes end by byte 16.
  wc.cbWndExtra = 16;
  wc.lpszClassName = "UiTestExtra";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // A second registration of the same name fails and leaves the first class in place.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  // The name differs in case from "UiTestExtra". Class lookup ignores case.
  HWND h = CreateWindowExA(0, "uitestextra", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  made.push_back(h);
  // With an 8-byte LONG_PTR, offset 8 covers bytes 8 to 15, the last slot that fits. Offset 9
  // would need byte 16.
  SetWindowLongPtrA(h, 8, 0x1234);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 0x1234);
  // Past the extra bytes: refused, nothing written.
  EXPECT_EQ(SetWindowLongPtrA(h, 9, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  SetWindowLongPtrA(h, GWLP_USERDATA, 42);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 42);

  // The replacement procedure is a captureless lambda, so its state lives in statics. Only a
  // lambda without captures converts to a WNDPROC.
  static WNDPROC previous;
  static int seen;
  // The static keeps its value across repeated runs of the test, so it is reset here.
  seen = 0;
  previous = (WNDPROC)SetWindowLongPtrA(
      h, GWLP_WNDPROC, (LONG_PTR) + [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
          ++seen;
          return 77;
        }
        return CallWindowProcA(previous, w, m, wp, lp);
      });
  // The old procedure returned is the class procedure, which was DefWindowProcA.
  EXPECT_EQ(previous, (WNDPROC)DefWindowProcA);
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 77);
  EXPECT_EQ(seen, 1);
  // WM_SETTEXT is not WM_USER, so the new procedure passes it on through CallWindowProcA to
  // DefWindowProcA, which stores the text.
  EXPECT_TRUE(SetWindowTextA(h, "through the old proc"));
  char buf[8];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof(buf)), 7);  // cut to the buffer, terminated
  EXPECT_STREQ(buf, "through");

  DWORD style = (DWORD)GetWindowLongPtrA(h, GWL_STYLE);
  // Changing the style through the window long is enough for IsWindowEnabled to see WS_DISABLED.
  SetWindowLongPtrA(h, GWL_STYLE, style | WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(h));
}

TEST_F(WindowTest, TreeQueriesAndDialogItems) {
  // The four windows form this tree: top holds a (id 10) and b (id 11), and b holds inner (id 12).
  HWND top = Make("top", WS_POPUP);
  HWND a = Make("a", WS_CHILD, top, 10);
  HWND b = Make("b", WS_CHILD, top, 11);
  HWND inner = Make("inner", WS_CHILD, b, 12);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // creation order is z-order
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetDlgItem(top, 11), b);
  EXPECT_EQ(GetDlgItem(top, 12), nullptr);  // only direct children
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(a, inner));
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  // This is a WS_POPUP created with a grandchild as its parent. It becomes a top-level window, not
  // a child of inner.
  HWND popup = CreateWindowExA(0, "UiTestLog", "", WS_POPUP, 0, 0, 5, 5, inner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);  // the owner is the given parent's top-level window
  EXPECT_EQ(GetParent(popup), top);
  DestroyWindow(top);  // owned windows go with their owner
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTest, GeometryOfFramesAndCoordinates) {
  // From the expected values, a WS_CAPTION popup has a 3-pixel frame on each side and a 19-pixel
  // caption. The 200 by 200 window therefore has a 194 by 175 client area.
  HWND top = Make("top", WS_POPUP | WS_CAPTION, nullptr, 0, RECT{100, 50, 300, 250});
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 200 - 3 - 3);
  EXPECT_EQ(client.bottom, 200 - 3 - 3 - 19);
  HWND child = Make("child", WS_CHILD | WS_BORDER, top, 1, RECT{10, 10, 60, 40});
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Client origin of the child in screen coordinates: 100 (parent left) + 3 (frame) + 10 (child x)
  // + 1 (child border) = 114.
  EXPECT_EQ(p.x, 100 + 3 + 10 + 1);
  // Vertically: 50 + 3 (frame) + 19 (caption) + 10 (child y) + 1 (border) = 83.
  EXPECT_EQ(p.y, 50 + 3 + 19 + 10 + 1);
  RECT wr;
  GetWindowRect(child, &wr);
  // The window rectangle starts outside the child's own border, so the 1-pixel border is not added
  // here.
  EXPECT_EQ(wr.left, 100 + 3 + 10);
  RECT adjusted{0, 0, 100, 100};
  AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION, FALSE, 0);
  // Growing a 100 by 100 client rectangle by the frame and caption moves its top up by 3 + 19 =
  // 22.
  EXPECT_EQ(adjusted.top, -22);
  log.Take();
  MoveWindow(child, 20, 10, 30, 30, TRUE);
  // The child moves from (10, 10) 50x30 to (20, 10) 30x30. Both position and size change, so
  // WM_MOVE and WM_SIZE follow WM_WINDOWPOSCHANGED.
  EXPECT_EQ(log.Take("child"), "child:WM_WINDOWPOSCHANGING child:WM_WINDOWPOSCHANGED child:WM_MOVE child:WM_SIZE");
  MoveWindow(child, 20, 10, 30, 30, TRUE);  // no change: no WM_MOVE/WM_SIZE
  EXPECT_EQ(log.Take("child"), "child:WM_WINDOWPOSCHANGING child:WM_WINDOWPOSCHANGED");
}

TEST(RectTest, RectangleHelpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  // The overlap of {0,0,10,10} and {5,5,20,20} is {5,5,10,10}.
  EXPECT_TRUE((r.left == 5 && r.top == 5 && r.right == 10 && r.bottom == 10));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  // A failed intersection leaves the output rectangle empty.
  EXPECT_TRUE(IsRectEmpty(&r));
  UnionRect(&r, &a, &b);
  EXPECT_TRUE((r.left == 0 && r.right == 20));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right and bottom edges are outside
  RECT strip{0, 0, 4, 10};
  // The strip covers the full height of a along its left edge. What is left of a is a single
  // rectangle, x from 4 to 10.
  SubtractRect(&r, &a, &strip);
  EXPECT_TRUE((r.left == 4 && r.right == 10));
}

}  // namespace

// A caption shows whether its window is active: the window losing activation and the one
// gaining it both have their captions drawn again, whenever their frames were last painted.
TEST_F(WindowTest, CaptionsFollowActivation) {
  HWND first = Make("first", WS_POPUP | WS_CAPTION, nullptr, 0, RECT{20, 20, 220, 170});
  HWND second = Make("second", WS_POPUP | WS_CAPTION, nullptr, 0, RECT{300, 20, 500, 170});
  // Pixel (60, 10) of the window DC lies inside the caption band, which per the geometry test
  // spans rows 3 to 21 below the 3-pixel frame.
  auto caption = [](HWND h) {
    HDC dc = GetWindowDC(h);
    COLORREF c = GetPixel(dc, 60, 10);
    ReleaseDC(h, dc);
    return c;
  };
  const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
  // If the two system colours were equal, the caption checks below could not tell the states
  // apart.
  ASSERT_NE(active, inactive);
  // SW_SHOWNA shows the second window without activating it, so the first one is the one activated
  // next.
  ShowWindow(second, SW_SHOWNA);
  ShowWindow(first, SW_SHOW);
  SetActiveWindow(first);
  PumpAll();
  EXPECT_EQ(caption(first), active);
  EXPECT_EQ(caption(second), inactive);
  // Activating second and then first checks the change in both directions, including a window that
  // is activated again after losing activation.
  for (HWND now : {second, first}) {
    SetActiveWindow(now);
    PumpAll();
    HWND other = now == first ? second : first;
    EXPECT_EQ(caption(now), active) << "the window just activated";
    EXPECT_EQ(caption(other), inactive) << "the window just deactivated";
  }
}
