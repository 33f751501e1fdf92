// CWnd: message maps, creation, subclassing, command routing and reflection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"

namespace {

// Each handler appends one entry in call order, and SetUp clears it so tests compare whole
// sequences.
std::vector<std::string> g_calls;
// The id is only known at run time, so the map below refers to this variable rather than a
// constant.
UINT g_registered = RegisterWindowMessageA("UiTest-Registered");

class CParentWnd : public CWnd {
 public:
  LRESULT OnUser(WPARAM w, LPARAM) {
    g_calls.push_back("parent:user " + std::to_string(w));
    // Tests read 5 back as SendMessage's result.
    return 5;
  }
  LRESULT OnRegistered(WPARAM w, LPARAM l) {
    g_calls.push_back("parent:registered " + std::to_string(w) + "/" + std::to_string(l));
    return 0;
  }
  void OnClickedA() { g_calls.push_back("parent:clicked 100"); }
  void OnClickedB() { g_calls.push_back("parent:clicked 101"); }
  void OnRange(UINT id) { g_calls.push_back("parent:range " + std::to_string(id)); }
  int OnCreate(LPCREATESTRUCT cs) {
    g_calls.push_back(std::string("parent:create ") + (cs->lpszName ? cs->lpszName : ""));
    // Defers to the base's result, so creation goes on as the base decides.
    return CWnd::OnCreate(cs);
  }
  BOOL OnDeviceChange(UINT event, DWORD_PTR) {
    g_calls.push_back("parent:device " + std::to_string(event));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_USER + 5, OnUser)
  ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
  ON_BN_CLICKED(100, OnClickedA)
  ON_BN_CLICKED(101, OnClickedB)
  ON_COMMAND_RANGE(200, 210, OnRange)
  ON_WM_DEVICECHANGE()
END_MESSAGE_MAP()

// A control that handles its own click (reflection), so the parent never sees it.
class CSelfClicking : public CWnd {
 public:
  void OnReflectedClick() { g_calls.push_back("child:reflected click"); }
  void PostNcDestroy() override { g_calls.push_back("child:postncdestroy"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfClicking, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  void SetUp() override { g_calls.clear(); }
};

TEST_F(CWndTest, MapsDispatchMessagesCommandsAndRegisteredMessages) {
  CParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"parent:create main"}));
  EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);
  // The wParam 9 is logged as "parent:user 9", and OnUser's 5 is returned.
  EXPECT_EQ(parent.SendMessage(WM_USER + 5, 9), 5);
  ::SendMessageA(parent, g_registered, 2, 2);
  // Menu and accelerator commands (no control) and clicks from a control by id.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, 1), 0);
  // 205 falls inside 200..210, so OnRange receives the id itself.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), 0);  // nothing mapped
  // std::to_string writes 0x8000 in decimal, giving 32768.
  parent.SendMessage(WM_DEVICECHANGE, 0x8000, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"parent:create main", "parent:user 9", "parent:registered 2/2",
                                               "parent:clicked 101", "parent:range 205", "parent:device 32768"}));
  parent.DestroyWindow();
  EXPECT_EQ(parent.m_hWnd, nullptr);
}

TEST_F(CWndTest, ControlNotificationsAreReflectedBeforeTheParentSeesThem) {
  CParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CSelfClicking* self = new CSelfClicking;
  ASSERT_TRUE(self->Create(nullptr, "self", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 100));
  HWND plain = CreateWindowExA(0, "static", "plain", WS_CHILD, 0, 0, 5, 5, parent, (HMENU)101, nullptr, nullptr);
  g_calls.clear();
  // lParam names the CSelfClicking window, so its reflected handler runs and the parent's entry
  // for id 100 does not.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), (LPARAM)self->m_hWnd);
  // The plain static has no CWnd object behind it, so nothing is reflected and the parent's
  // handler for 101 runs.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), (LPARAM)plain);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child:reflected click", "parent:clicked 101"}));
  g_calls.clear();
  // Destroying the parent destroys its child window too, which runs the child's PostNcDestroy.
  parent.DestroyWindow();  // the child's object hears its end
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child:postncdestroy"}));
  // The override only logs and leaves the object alive, so the test still owns and deletes it.
  delete self;
}

TEST_F(CWndTest, SubclassingKeepsThePreviousProcedureForDefault) {
  HWND h = CreateWindowExA(0, "static", "text", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  {
    CParentWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(h));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 1), 5);
    CString text;
    wnd.GetWindowText(text);  // not mapped: the old procedure answers
    EXPECT_EQ(text, "text");
    // The static class answers HTTRANSPARENT, which shows the saved procedure handles unmapped
    // messages.
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST), HTTRANSPARENT);  // the static class's answer
    wnd.UnsubclassWindow();
  }
  EXPECT_TRUE(IsWindow(h));  // unsubclassed before the object went
  DestroyWindow(h);
}

TEST_F(CWndTest, HiddenHelloWindowOfTheDefaultClass) {
  CParentWnd wnd;
  // Create makes a child; of the desktop that is a hidden top-level window with an id.
  ASSERT_TRUE(wnd.Create(nullptr, "Hello", WS_VISIBLE, CRect(0, 0, 0, 0), CWnd::GetDesktopWindow(), 1235));
  wnd.ShowWindow(SW_HIDE);
  EXPECT_FALSE(wnd.IsWindowVisible());
  EXPECT_EQ(wnd.GetDlgCtrlID(), 1235);
  // Posted rather than sent, so the handler runs only once the loop below dispatches it; 0x8004
  // logs as 32772.
  PostMessageA(wnd, WM_DEVICECHANGE, 0x8004, 0);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  // back() is used because creation already logged an entry first.
  EXPECT_EQ(g_calls.back(), "parent:device 32772");
}

}  // namespace
