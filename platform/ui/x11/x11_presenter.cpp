// Shows surfaces through Xlib on a thread of its own. Drawing threads hand over a copy of
// the pixels and wake the thread through a pipe; the thread creates, moves, maps and paints
// X windows, and turns X input into our input messages at the window's screen position.
// A tray icon's stand-in window goes into the desktop's system tray when one runs.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/input.h"
#include "platform/ui/presenter.h"
#include "platform/ui/shell/shellapi.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/x11/x11.h"
#include "platform/ui/x11/x11_tray.h"

namespace sim {
namespace {

struct CXWin {
  Window xid = 0;
  UiSurfaceView view;  // the whole surface, patched by partial updates
  RECT damage{};       // what the X window lacks of it
  bool dirty = true;
  bool mapped = false;  // asked to be on the screen (the window manager's Normal state)
  // An icon: the program minimised it, or the window manager iconified it (a taskbar, the
  // window menu). It stays one until the program restores or activates it.
  bool iconic = false;
  bool viewIconic = false;  // the program's own minimised state, as last applied
  long awaitedState = -1;   // the WM_STATE a request of ours is to bring (-1: none)
  bool trayAsked = false;   // a tray icon's window: the dock request was tried
  bool docked = false;      // the system tray holds it, places it and maps it
  bool viewable = false;    // mapped and on the screen: it can take the keyboard
  bool grabbed = false;     // a menu: it holds the pointer and the keyboard while shown
  Window transientFor = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::string title;  // what the X window is named: the record's text when last applied
};

// X keysyms that are not letters or digits, to virtual keys (US layout, unshifted keysyms).
const struct {
  KeySym sym;
  UINT vk;
} kKeys[] = {
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_BackSpace, VK_BACK},
    {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Page_Up, VK_PRIOR},
    {XK_Page_Down, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Right, VK_RIGHT},
    {XK_Up, VK_UP},
    {XK_Down, VK_DOWN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_space, VK_SPACE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Pause, VK_PAUSE},
    {XK_Print, VK_SNAPSHOT},
    {XK_minus, VK_OEM_MINUS},
    {XK_equal, VK_OEM_PLUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_comma, VK_OEM_COMMA},
    {XK_slash, VK_OEM_2},
    {XK_semicolon, VK_OEM_1},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
};

const long kNoUserTime = 0;

UINT VkOf(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return (UINT)('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return (UINT)('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return (UINT)('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F12) return (UINT)(VK_F1 + (sym - XK_F1));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return (UINT)(VK_NUMPAD0 + (sym - XK_KP_0));
  for (auto& k : kKeys)
    if (k.sym == sym) return k.vk;
  return 0;
}

// Requests that race a window's end or its mapping (a focus to a window the manager has not
// shown yet) fail harmlessly; Xlib's default would end the program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool IsMenu(HWND hwnd) {
  char cls[16] = {};
  return GetClassNameA(hwnd, cls, sizeof(cls)) > 0 && strcmp(cls, "#32768") == 0;
}

class CX11Presenter : public IUiPresenter {
 public:
  bool Open(const char* name) {
    XInitThreads();
    m_dpy = XOpenDisplay(name);
    if (!m_dpy) return false;
    XSetErrorHandler(IgnoreXError);
    if (pipe(m_wake) != 0) {
      XCloseDisplay(m_dpy);
      m_dpy = nullptr;
      return false;
    }
    m_deleteAtom = XInternAtom(m_dpy, "WM_DELETE_WINDOW", False);
    m_protocolsAtom = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
    m_workAreaAtom = XInternAtom(m_dpy, "_NET_WORKAREA", False);
    m_userTimeAtom = XInternAtom(m_dpy, "_NET_WM_USER_TIME", False);
    m_activeWindowAtom = XInternAtom(m_dpy, "_NET_ACTIVE_WINDOW", False);
    m_wmCheckAtom = XInternAtom(m_dpy, "_NET_SUPPORTING_WM_CHECK", False);
    m_wmStateAtom = XInternAtom(m_dpy, "WM_STATE", False);
    XSelectInput(m_dpy, DefaultRootWindow(m_dpy), PropertyChangeMask);
    ReadScreen();
    m_thread = std::thread([this] { Run(); });
    return true;
  }

  void Close() {
    if (!m_dpy) return;
    m_stop = true;
    m_wakePending = false;  // this wake must reach the thread whatever is pending
    Wake();
    m_thread.join();
    for (auto& w : m_wins)
      if (w.second.xid) XDestroyWindow(m_dpy, w.second.xid);
    m_wins.clear();
    XCloseDisplay(m_dpy);
    m_dpy = nullptr;
    UiSetScreen(1024, 768, RECT{0, 0, 1024, 768});
    close(m_wake[0]);
    close(m_wake[1]);
  }

  void SurfaceChanged(const UiSurfaceView& view) override {
    UiSurfaceView whole;
    bool haveWhole = false;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      auto it = m_wins.find(view.hwnd);
      haveWhole = it != m_wins.end() && it->second.view.width == view.width && it->second.view.height == view.height &&
                  it->second.view.pixels.size() == (size_t)view.width * (size_t)view.height;
    }
    // A partial update needs the rest of the surface: the first time (or after a resize) it
    // is fetched whole, here on the drawing thread where no UI lock is held.
    if (view.partial && !haveWhole && !UiSnapshot(view.hwnd, &whole)) return;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      CXWin& w = m_wins[view.hwnd];
      RECT all{0, 0, view.width, view.height};
      if (!view.partial || !haveWhole) {
        w.view = view.partial ? whole : view;
        w.damage = all;
      } else {
        const RECT& d = view.damage;
        int dw = d.right - d.left, dh = d.bottom - d.top;
        if (dw > 0 && dh > 0 && view.pixels.size() >= (size_t)dw * (size_t)dh) {
          for (int y = 0; y < dh; ++y)
            std::copy_n(&view.pixels[(size_t)y * dw], dw, &w.view.pixels[(size_t)(d.top + y) * view.width + d.left]);
          if (IsRectEmpty(&w.damage))
            w.damage = d;
          else
            UnionRect(&w.damage, &w.damage, &d);
        }
        w.view.x = view.x;
        w.view.y = view.y;
        w.view.visible = view.visible;
        w.view.iconic = view.iconic;
      }
      w.dirty = true;
    }
    Wake();
  }

  void WindowActivated(HWND top) override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_focusWant = top;
    }
    Wake();
  }

  void SurfaceDestroyed(HWND hwnd) override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_gone.push_back(hwnd);
    }
    Wake();
  }

 private:
  // One byte in the pipe until the X thread takes it: updates between are coalesced.
  void Wake() {
    if (m_wakePending.exchange(true)) return;
    char c = 1;
    ssize_t n = write(m_wake[1], &c, 1);
    (void)n;
  }

  // Brings the X side up to date with the surfaces (on the X thread).
  void Apply() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (HWND h : m_gone) {
      auto it = m_wins.find(h);
      if (it == m_wins.end()) continue;
      if (it->second.xid) XDestroyWindow(m_dpy, it->second.xid);
      m_wins.erase(it);
    }
    m_gone.clear();
    for (auto& entry : m_wins) {
      CXWin& w = entry.second;
      if (!w.dirty) continue;
      w.dirty = false;
      const UiSurfaceView& v = w.view;
      if (v.width <= 0 || v.height <= 0) continue;
      if (!w.xid) Create(entry.first, w);
      // A caption set after the window was made (a dialog's OnInitDialog) is redrawn, so
      // the update that shows it also renames the X window. The record's text, not
      // WM_GETTEXT: a send to the window's thread could wait on this thread.
      std::string title = UiGetText(entry.first);
      if (title != w.title) {
        XStoreName(m_dpy, w.xid, title.c_str());
        w.title = title;
      }
      if (!w.docked && (v.x != w.x || v.y != w.y || v.width != w.w || v.height != w.h)) {
        // The hints first: a manager holds a fixed-size window to the size they name.
        if (v.width != w.w || v.height != w.h) SetSizeHints(entry.first, w);
        XMoveResizeWindow(m_dpy, w.xid, v.x, v.y, (unsigned)v.width, (unsigned)v.height);
        w.x = v.x, w.y = v.y, w.w = v.width, w.h = v.height;
      }
      bool show = v.visible && !v.iconic;
      if (show && !w.trayAsked) {
        w.trayAsked = true;
        if (UiIsTrayStandIn(entry.first)) w.docked = X11TrayDock(m_dpy, w.xid);
      }
      if (w.docked) {
        if (show != w.mapped) X11TraySetMapped(m_dpy, w.xid, show);
        w.mapped = show;
      } else if (!v.visible) {
        if (w.mapped || w.iconic) Withdraw(w);
      } else if (v.iconic) {
        // Minimised while shown: an icon the window manager keeps (a taskbar's button).
        if (w.mapped) Iconify(w);
      } else if (!w.mapped && (!w.iconic || w.viewIconic || entry.first == m_focusWant)) {
        // An icon of the window manager's own comes back only when the program restores or
        // activates the window; a repaint while it is one leaves it so.
        Map(entry.first, w);
      }
      w.viewIconic = v.iconic;
      show = show && w.mapped;
      GrabForMenu(entry.first, w);
      if (show) Paint(w);
    }
    for (auto& entry : m_wins) UpdateTransientFor(entry.first, entry.second);
    if (m_focusWant) {
      auto it = m_wins.find(m_focusWant);
      // Activating a window the window manager holds as an icon brings it back.
      if (it != m_wins.end() && it->second.xid && !it->second.docked && it->second.iconic && it->second.view.visible &&
          !it->second.view.iconic)
        Map(it->first, it->second);
      if (it != m_wins.end() && it->second.mapped && it->second.viewable) {
        TakeFocus(it->second);
        m_focusWant = nullptr;
      } else if (!IsWindow(m_focusWant)) {
        m_focusWant = nullptr;
      }
    }
    XFlush(m_dpy);
  }

  // Puts the window on the screen: a withdrawn one is mapped afresh, an icon goes back to the
  // Normal state (ICCCM: by mapping it), and the manager is asked to activate it too, which
  // de-iconifies it where the manager wants it so.
  void Map(HWND hwnd, CXWin& w) {
    bool fromIcon = w.iconic;
    // Only the window the program activates takes the keyboard as it appears: a manager is
    // told not to give it to the others (a user time of 0).
    if (hwnd == m_focusWant)
      XDeleteProperty(m_dpy, w.xid, m_userTimeAtom);
    else
      XChangeProperty(m_dpy, w.xid, m_userTimeAtom, XA_CARDINAL, 32, PropModeReplace,
                      (unsigned char*)const_cast<long*>(&kNoUserTime), 1);
    XMapRaised(m_dpy, w.xid);
    if (fromIcon && WindowManagerRuns()) SendActiveWindow(w.xid, 2);
    w.mapped = true;
    w.iconic = false;
    w.awaitedState = NormalState;
  }

  // Minimised: the manager keeps an icon. Without one nobody would, and the window only leaves
  // the screen.
  void Iconify(CXWin& w) {
    if (!WindowManagerRuns()) {
      Withdraw(w);
      return;
    }
    XIconifyWindow(m_dpy, w.xid, DefaultScreen(m_dpy));
    w.mapped = false;
    w.iconic = true;
    w.viewable = false;
    w.awaitedState = IconicState;
  }

  // Off the screen and out of the manager's hands (an icon too: XWithdrawWindow tells the
  // manager, which alone holds an icon's window unmapped).
  void Withdraw(CXWin& w) {
    if (w.iconic)
      XWithdrawWindow(m_dpy, w.xid, DefaultScreen(m_dpy));
    else
      XUnmapWindow(m_dpy, w.xid);
    w.mapped = false;
    w.iconic = false;
    w.viewable = false;
    w.awaitedState = WithdrawnState;
  }

  // The window manager changed a window's WM_STATE. The answer to a request of ours only
  // ends the wait for it; a change of its own (a taskbar or the window menu iconified the
  // window, or brought it back) reaches the program as the system command that does it on
  // Windows, so the program's minimised state follows the screen.
  void WmStateChanged(Window xid) {
    long state = WithdrawnState;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, xid, m_wmStateAtom, 0, 2, False, m_wmStateAtom, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count >= 1)
      state = ((const long*)data)[0];
    if (data) XFree(data);
    HWND hwnd = nullptr;
    WPARAM command = 0;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      auto byX = m_byXid.find(xid);
      if (byX == m_byXid.end()) return;
      auto it = m_wins.find(byX->second);
      if (it == m_wins.end() || it->second.docked) return;
      CXWin& w = it->second;
      if (w.awaitedState >= 0) {
        if (state == w.awaitedState) w.awaitedState = -1;
        return;  // a change on the way to what we asked for
      }
      if (state == IconicState && w.mapped) {
        w.mapped = false;
        w.iconic = true;
        w.viewable = false;
        if (!w.view.iconic) command = SC_MINIMIZE;
      } else if (state == NormalState && w.iconic) {
        w.mapped = true;
        w.iconic = false;
        if (w.view.iconic) command = SC_RESTORE;
      }
      hwnd = it->first;
    }
    if (command) PostMessageA(hwnd, WM_SYSCOMMAND, command, 0);
  }

  // The screen's size and the work area the desktop leaves to windows (_NET_WORKAREA, set by
  // the window manager: the screen less its panels), for the metrics.
  void ReadScreen() {
    int screen = DefaultScreen(m_dpy);
    int width = DisplayWidth(m_dpy, screen), height = DisplayHeight(m_dpy, screen);
    RECT all{0, 0, width, height}, work = all;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), m_workAreaAtom, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count >= 4) {
      const long* f = (const long*)data;  // x, y, width, height of the first desktop
      RECT r{(LONG)f[0], (LONG)f[1], (LONG)(f[0] + f[2]), (LONG)(f[1] + f[3])};
      if (!IntersectRect(&work, &r, &all)) work = all;
    }
    if (data) XFree(data);
    UiSetScreen(width, height, work);
  }

  // A shown menu holds the pointer and the keyboard, as on Windows: a click anywhere else
  // (another program's window, the desktop) closes it, and its keys reach it whichever
  // window had the keyboard.
  void GrabForMenu(HWND hwnd, CXWin& w) {
    bool want = w.mapped && IsMenu(hwnd);
    if (want == w.grabbed) return;
    w.grabbed = want;
    if (want) {
      XGrabPointer(m_dpy, w.xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, 0, 0, CurrentTime);
      XGrabKeyboard(m_dpy, w.xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    } else {
      XUngrabPointer(m_dpy, CurrentTime);
      XUngrabKeyboard(m_dpy, CurrentTime);
    }
  }

  // An owned window is transient for its owner's X window, so a manager keeps it above the
  // owner and treats it as the owner's dialog.
  void UpdateTransientFor(HWND hwnd, CXWin& w) {
    if (!w.xid) return;
    Window owner = 0;
    auto it = m_wins.find(GetWindow(hwnd, GW_OWNER));
    if (it != m_wins.end()) owner = it->second.xid;
    if (owner == w.transientFor) return;
    w.transientFor = owner;
    if (owner)
      XSetTransientForHint(m_dpy, w.xid, owner);
    else
      XDeleteProperty(m_dpy, w.xid, XA_WM_TRANSIENT_FOR);
  }

  // The program activated the window: it comes to the front and takes the keyboard. With a
  // window manager the request goes through it as well, which raises the frame it made.
  void TakeFocus(CXWin& w) {
    if (WindowManagerRuns()) SendActiveWindow(w.xid, 1);
    XRaiseWindow(m_dpy, w.xid);
    XSetInputFocus(m_dpy, w.xid, RevertToParent, CurrentTime);
  }

  // _NET_ACTIVE_WINDOW to the root: the manager raises and focuses the window's frame. The
  // source says who asks: 1 the application, 2 the user through a tool (a restore the user
  // asked for from the tray, which the manager's focus-stealing rules let through).
  void SendActiveWindow(Window xid, long source) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = m_activeWindowAtom;
    e.xclient.format = 32;
    e.xclient.data.l[0] = source;
    e.xclient.data.l[1] = CurrentTime;
    e.xclient.data.l[2] = (long)m_xfocus;
    XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

  bool WindowManagerRuns() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool runs = XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), m_wmCheckAtom, 0, 1, False, XA_WINDOW, &type,
                                   &format, &count, &after, &data) == Success &&
                data && count == 1;
    if (data) XFree(data);
    return runs;
  }

  // The modifier keys the server holds down now.
  std::vector<UINT> HeldModifiers() {
    char keys[32] = {};
    XQueryKeymap(m_dpy, keys);
    std::vector<UINT> held;
    for (auto& k : kKeys) {
      if (k.vk != VK_SHIFT && k.vk != VK_CONTROL && k.vk != VK_MENU) continue;
      KeyCode code = XKeysymToKeycode(m_dpy, k.sym);
      if (code && ((keys[code / 8] >> (code % 8)) & 1) && std::find(held.begin(), held.end(), k.vk) == held.end())
        held.push_back(k.vk);
    }
    return held;
  }

  // The display moved the keyboard. Grabs (a menu's, the manager's while it switches windows)
  // do not move activation, nor does a pointer-root focus (no manager: the keys go where the
  // pointer is); the end of a grab that leaves the keyboard with us brings the held keys up to
  // date, since they may have been released while the grab had them (Alt after Alt+Tab).
  void FocusChanged(const XFocusChangeEvent& f, HWND hwnd) {
    if (f.detail == NotifyPointer || f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone ||
        f.detail == NotifyInferior)
      return;
    if (f.type == FocusIn) {
      if (f.mode == NotifyGrab) return;
      m_xfocus = f.window;
      UiInjectFocus(hwnd, true, HeldModifiers());
      return;
    }
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    if (m_xfocus == f.window) m_xfocus = 0;
    Window now = 0;
    int revert = 0;
    XGetInputFocus(m_dpy, &now, &revert);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_byXid.count(now)) return;  // to another of ours: its own gain follows
    }
    UiInjectFocus(hwnd, false, {});
  }

  // What kind of X window a top-level window is. Popups without a caption (menus, dropped
  // lists, tooltips) are override-redirect: the window manager neither places nor frames
  // them. Windows with a caption draw it themselves, so the manager is asked for no
  // decoration of its own; fixed-size ones are not resizable.
  void Create(HWND hwnd, CXWin& w) {
    const UiSurfaceView& v = w.view;
    // Records read directly: a message to the window's thread could wait on this thread.
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE), ex = (DWORD)GetWindowLongA(hwnd, GWL_EXSTYLE);
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof(cls));
    bool framed = (style & WS_CAPTION) == WS_CAPTION;
    // A tray icon's stand-in stays a managed window, which a tray can embed; until one does,
    // the manager keeps it as a bare panel-like window at its place that never takes the keys.
    bool trayIcon = UiIsTrayStandIn(hwnd);
    bool popup = (style & WS_POPUP) && !framed && !trayIcon;
    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(m_dpy, DefaultScreen(m_dpy));
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask | FocusChangeMask | LeaveWindowMask | PropertyChangeMask;
    a.override_redirect = popup ? True : False;
    w.xid =
        XCreateWindow(m_dpy, DefaultRootWindow(m_dpy), v.x, v.y, (unsigned)v.width, (unsigned)v.height, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
    XSetWMProtocols(m_dpy, w.xid, &m_deleteAtom, 1);
    SetSizeHints(hwnd, w);
    // The program takes the keyboard when the manager offers it (ICCCM's passive input).
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint;
    wm->input = trayIcon ? False : True;
    XSetWMHints(m_dpy, w.xid, wm);
    XFree(wm);
    XClassHint* klass = XAllocClassHint();
    std::string program = ProgramName();
    klass->res_name = const_cast<char*>(program.c_str());
    klass->res_class = cls;
    XSetClassHint(m_dpy, w.xid, klass);
    XFree(klass);
    const char* type = trayIcon ? "_NET_WM_WINDOW_TYPE_DOCK"
                       : !popup ? (framed ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")
                       : strcmp(cls, "ComboLBox") == 0        ? "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"
                       : strcmp(cls, "tooltips_class32") == 0 ? "_NET_WM_WINDOW_TYPE_TOOLTIP"
                       : (ex & WS_EX_TOOLWINDOW)              ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                                              : "_NET_WM_WINDOW_TYPE_UTILITY";
    Atom typeAtom = XInternAtom(m_dpy, type, False);
    XChangeProperty(m_dpy, w.xid, XInternAtom(m_dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&typeAtom, 1);
    if (framed || trayIcon) {
      // _MOTIF_WM_HINTS: flags (decorations given), functions, decorations (none), ...
      long motif[5] = {2, 0, 0, 0, 0};
      Atom m = XInternAtom(m_dpy, "_MOTIF_WM_HINTS", False);
      XChangeProperty(m_dpy, w.xid, m, m, 32, PropModeReplace, (unsigned char*)motif, 5);
    }
    m_byXid[w.xid] = hwnd;
  }

  // Where the window is and, unless it has a sizing frame, that the user cannot resize it:
  // the least and the greatest size are its size now.
  void SetSizeHints(HWND hwnd, const CXWin& w) {
    const UiSurfaceView& v = w.view;
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition;
    hints->x = v.x;
    hints->y = v.y;
    if (!(style & WS_THICKFRAME)) {
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = v.width;
      hints->min_height = hints->max_height = v.height;
    }
    XSetWMNormalHints(m_dpy, w.xid, hints);
    XFree(hints);
  }

  static std::string ProgramName() {
    char buf[256] = {};
    FILE* f = fopen("/proc/self/comm", "r");
    if (f) {
      if (!fgets(buf, sizeof(buf), f)) buf[0] = 0;
      fclose(f);
    }
    std::string n = buf;
    while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
    return n.empty() ? "wavedesk" : n;
  }

  // Sends the damaged rectangle of the surface to the X window.
  void Paint(CXWin& w) {
    const UiSurfaceView& v = w.view;
    if ((size_t)v.width * (size_t)v.height > v.pixels.size()) return;
    RECT all{0, 0, v.width, v.height}, d;
    if (!IntersectRect(&d, &w.damage, &all)) return;
    SetRectEmpty(&w.damage);
    int screen = DefaultScreen(m_dpy);
    Visual* visual = DefaultVisual(m_dpy, screen);
    int depth = DefaultDepth(m_dpy, screen);
    if (depth < 24) return;  // 0x00RRGGBB matches 24/32-bit TrueColor only
    // XImage borrows the data; XDestroyImage would free it, so detach before destroying.
    XImage* img =
        XCreateImage(m_dpy, visual, (unsigned)depth, ZPixmap, 0, (char*)const_cast<uint32_t*>(v.pixels.data()),
                     (unsigned)v.width, (unsigned)v.height, 32, 0);
    if (!img) return;
    GC gc = DefaultGC(m_dpy, screen);
    XPutImage(m_dpy, w.xid, gc, img, d.left, d.top, d.left, d.top, (unsigned)(d.right - d.left),
              (unsigned)(d.bottom - d.top));
    img->data = nullptr;
    XDestroyImage(img);
  }

  void Input(const XEvent& e) {
    if (e.type == PropertyNotify && e.xproperty.window == DefaultRootWindow(m_dpy)) {
      if (e.xproperty.atom == m_workAreaAtom) ReadScreen();
      return;
    }
    if (e.type == PropertyNotify) {
      if (e.xproperty.atom == m_wmStateAtom) WmStateChanged(e.xproperty.window);
      return;
    }
    HWND hwnd = nullptr;
    int ox = 0, oy = 0;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      auto it = m_byXid.find(e.xany.window);
      if (it == m_byXid.end()) return;
      hwnd = it->second;
      auto w = m_wins.find(hwnd);
      if (w == m_wins.end()) return;
      ox = w->second.view.x;
      oy = w->second.view.y;
      if (e.type == Expose) {
        RECT ex{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
        RECT& dmg = w->second.damage;
        if (IsRectEmpty(&dmg))
          dmg = ex;
        else
          UnionRect(&dmg, &dmg, &ex);
        w->second.dirty = true;
        w->second.viewable = true;  // only a window on the screen is exposed
      }
      if (e.type == UnmapNotify) w->second.viewable = false;
      if (e.type == MapNotify) {
        XWindowAttributes wa{};
        if (XGetWindowAttributes(m_dpy, e.xmap.window, &wa) && wa.map_state == IsViewable) w->second.viewable = true;
      }
      // A tray that goes away hands its icons back to the root: the icon returns to its corner.
      if (e.type == ReparentNotify && w->second.docked && e.xreparent.parent == DefaultRootWindow(m_dpy)) {
        w->second.docked = false;
        w->second.mapped = false;
        w->second.w = 0;  // placed again
        w->second.dirty = true;
      }
    }
    switch (e.type) {
      case Expose:
      case MapNotify:
      case ReparentNotify: Apply(); break;
      case FocusIn:
      case FocusOut: FocusChanged(e.xfocus, hwnd); break;
      case ButtonPress:
      case ButtonRelease: {
        bool down = e.type == ButtonPress;
        POINT pt{ox + e.xbutton.x, oy + e.xbutton.y};
        UINT msg = 0;
        if (e.xbutton.button == Button1) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.xbutton.button == Button2) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (e.xbutton.button == Button3) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        // The wheel is buttons 4 (away from the user) and 5, one notch a press.
        if ((e.xbutton.button == Button4 || e.xbutton.button == Button5) && down) {
          UiInjectWheel(e.xbutton.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, pt);
          break;
        }
        if (msg) {
          UiInjectMouse(WM_MOUSEMOVE, pt);
          UiInjectMouse(msg, pt);
        }
        break;
      }
      case MotionNotify: UiInjectMouse(WM_MOUSEMOVE, POINT{ox + e.xmotion.x, oy + e.xmotion.y}); break;
      case LeaveNotify:
        // The pointer went out of the window, maybe out of all of ours: where it went.
        if (e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior)
          UiInjectMouse(WM_MOUSEMOVE, POINT{ox + e.xcrossing.x, oy + e.xcrossing.y});
        break;
      case KeyPress:
      case KeyRelease: {
        KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0);
        if (UINT vk = VkOf(sym)) UiInjectKey(vk, e.type == KeyPress);
        break;
      }
      case ClientMessage:
        // The tray's embedding messages come here too; only the window manager's close counts.
        if (e.xclient.message_type == m_protocolsAtom && (Atom)e.xclient.data.l[0] == m_deleteAtom)
          PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      default: break;
    }
  }

  void Run() {
    pollfd fds[2] = {{ConnectionNumber(m_dpy), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    while (!m_stop) {
      Apply();
      while (XPending(m_dpy)) {
        XEvent e;
        XNextEvent(m_dpy, &e);
        Input(e);
      }
      // Asleep until the server sends an event or a drawing thread hands over an update.
      // The pipe is drained before the flag is cleared: a wake that found the flag still
      // set wrote nothing, and its update is picked up by the Apply that follows.
      if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN)) {
        char buf[64];
        ssize_t n = read(m_wake[0], buf, sizeof(buf));
        (void)n;
        m_wakePending = false;
      }
    }
  }

  Display* m_dpy = nullptr;
  int m_wake[2] = {-1, -1};
  Atom m_deleteAtom = 0;
  Atom m_protocolsAtom = 0;
  Atom m_workAreaAtom = 0;
  Atom m_userTimeAtom = 0;
  Atom m_activeWindowAtom = 0;
  Atom m_wmCheckAtom = 0;
  Atom m_wmStateAtom = 0;
  Window m_xfocus = 0;         // which of our windows the server says has the keyboard
  HWND m_focusWant = nullptr;  // the window the program activated, until it can take it
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_wakePending{false};
  std::mutex m_lock;
  std::map<HWND, CXWin> m_wins;
  std::map<Window, HWND> m_byXid;
  std::vector<HWND> m_gone;
};

std::mutex g_lock;
CX11Presenter* g_x11 = nullptr;

}  // namespace

bool UiX11Start(const char* display) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_x11) return true;
  auto* p = new CX11Presenter();
  if (!p->Open(display)) {
    delete p;
    return false;
  }
  g_x11 = p;
  UiSetPresenter(p);
  // Windows made before the presenter came show up too.
  for (HWND top : UiTopLevels()) {
    UiSurfaceView v;
    if (UiSnapshot(top, &v)) p->SurfaceChanged(v);
  }
  return true;
}

void UiX11Stop() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_x11) return;
  UiSetPresenter(nullptr);
  g_x11->Close();
  delete g_x11;
  g_x11 = nullptr;
}

const char* UiWantedDisplay() {
  const char* headless = getenv("UI_HEADLESS");
  const char* display = getenv("DISPLAY");
  if ((headless && strcmp(headless, "1") == 0) || !display || !*display) return nullptr;
  return display;
}

bool UiStartDefaultPresenter() {
  const char* display = UiWantedDisplay();
  return display && UiX11Start(display);
}

}  // namespace sim
