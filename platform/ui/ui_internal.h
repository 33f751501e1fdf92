// The UI facility's own state: the window table, the window classes and the per-thread
// message queues, shared by the files of platform/ui and by nothing outside it.
//
// Locking: one recursive table lock guards every window and class record; each queue has
// its own lock, never taken while waiting for the table lock. Window procedures always run
// with no lock held, because they call back into everything.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

namespace sim {

struct CWndClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
};

// A top-level window's pixels: 0x00RRGGBB, row-major, top row first.
struct CSurface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint64_t serial = 0;  // grows whenever something drew into it
  // What changed since the presenter last took the pixels (bounding box; the whole surface
  // after a resize), so only that part goes to the screen.
  RECT damage{};
  bool damageAll = true;
  void Resize(int w, int h);
  // Something drew into r (surface coordinates).
  void Drew(const RECT& r) {
    ++serial;
    if (IsRectEmpty(&r)) return;
    if (IsRectEmpty(&damage))
      damage = r;
    else
      UnionRect(&damage, &damage, &r);
  }
};

// One scroll bar's settings (SetScrollInfo and its siblings).
struct CScrollState {
  int min = 0, max = 100;  // a window's own bars start at 0..100, a control's at 0..0
  UINT page = 0;
  int pos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_*
};

struct CWindowRec {
  HWND hwnd = nullptr;
  std::shared_ptr<CWndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // WS_CHILD windows only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // z-order, top first
  RECT rect{};                 // parent's client coordinates (child) or screen (top-level)
  RECT normalRect{};           // the rectangle a restore goes back to
  std::string text;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;
  DWORD threadId = 0;
  bool destroying = false;
  bool created = false;  // WM_NCCREATE answered
  // Painting: the invalid part of the client area (bounding box) and whether to erase.
  RECT update{};
  bool erase = false;
  bool internalPaint = false;
  bool frameDirty = true;  // WM_NCPAINT due at the next BeginPaint
  std::map<std::string, HANDLE> props;
  std::shared_ptr<CSurface> surface;  // top-level windows only
  HFONT font = nullptr;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  CScrollState scroll[3] = {{}, {}, {0, 0}};  // SB_HORZ, SB_VERT, SB_CTL
};

// Timers of one thread.
struct CTimer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
  UINT message = WM_TIMER;
};

struct CSentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  struct CMsgQueue* replyTo = nullptr;  // the sender's queue, woken on completion
  std::shared_ptr<struct CMsgQueue> replyOwner;
  std::chrono::steady_clock::time_point queuedAt;  // when it reached the target's queue
};

struct CPostedMessage {
  MSG msg{};
  std::shared_ptr<void> keep;  // data the message points at, kept until it is dispatched
};

struct CHook {
  HHOOK id = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

struct CMsgQueue {
  DWORD threadId = 0;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<CPostedMessage> posted;
  std::deque<CPostedMessage> input;  // mouse and keyboard, after posted messages
  std::deque<std::shared_ptr<CSentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  std::vector<CTimer> timers;
  // Wake-ups for what the queue does not hold (painting): a fetch that saw fewer than there
  // are looks again instead of waiting.
  uint64_t wakes = 0;
  // The rest is touched only by the owning thread.
  std::vector<CHook> hooks;  // most recent first
  // The hooks running now, innermost last: CallNextHookEx goes on from the innermost one,
  // whatever handle it is given, as Windows does.
  std::vector<HHOOK> runningHooks;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  unsigned char keys[256] = {};
  MSG current{};
  std::shared_ptr<void> currentKeep;
  int inSend = 0;
  HWND trackLeave = nullptr;
  HWND lastMouse = nullptr;
  bool menuKeyAlone = false;  // Alt or F10 is down and no other key or click came since
  bool lastInputKey = false;  // the input taken last was a key press, not a mouse button
};

// ---- table (window.cpp) ----
std::recursive_mutex& UiLock();
// The record of a live window, or nullptr. Hold UiLock() while using it.
CWindowRec* UiFind(HWND hwnd);
std::vector<HWND> UiTopLevels();
// Client rectangle in the window's own coordinates / in screen coordinates.
RECT UiClientRect(const CWindowRec& w);
// The top-level window a window is in (itself when it is one).
HWND UiTopLevelOf(HWND hwnd);
// True when the window and all its ancestors are visible.
bool UiIsReallyVisible(HWND hwnd);

// ---- queues (queue.cpp) ----
std::shared_ptr<CMsgQueue> UiQueue(DWORD threadId, bool create);
CMsgQueue& UiMyQueue();
// Posts a message with data kept alive until it is dispatched.
bool UiPostKeep(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> keep);
// Queues input for a thread (the harness and the presenter).
void UiPostInput(DWORD threadId, const MSG& msg);
// Drops a destroyed window's timers and posted messages.
void UiForgetWindow(DWORD threadId, HWND hwnd);
// Wakes a thread's queue (paint requests, clock moves).
void UiWakeThread(DWORD threadId);
// Calls a window procedure for a message (no lock held), running send hooks.
LRESULT UiCallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the thread's WH_CBT hooks; nonzero vetoes.
LRESULT UiRunCbtHook(int code, WPARAM wParam, LPARAM lParam);
// Drops focus, activation, capture and mouse tracking that point into a dying window.
void UiLeaveWindow(HWND hwnd);
// Makes the window's top-level window the thread's active one; with askDisplay the presenter
// is asked to give it the keyboard too (the program showed or chose it, or a click did).
HWND UiActivate(HWND hwnd, bool askDisplay);
// The display moved the keyboard to or from a top-level window (UiInjectFocus): activation
// follows and the modifier keys take the state the display reports. Run by the window's thread.
void UiTakeDisplayFocus(const MSG& m);
// The keys whose state a display focus change carries, bit i of its lParam for entry i.
inline constexpr UINT kUiFocusKeys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
// The enabled window a disabled top-level window waits on (its modal dialog, or that
// dialog's own), or nullptr.
HWND UiEnabledPopupOf(HWND top);
std::string UiGetText(HWND hwnd);
void UiSetText(HWND hwnd, const char* text);
void UiRegisterSystemClass(const WNDCLASSA& wc);

// ---- broadcast (broadcast.cpp) ----
// Delivers a registered message to other processes' top-level windows.
void UiBroadcastRemote(UINT msg, WPARAM wParam, LPARAM lParam, bool wait, UINT timeoutMs);
bool UiRegisteredName(UINT msg, std::string* name);
// Joins the bus (broadcasts, power events) for the current machine; called when the first
// top-level window is made.
void UiEnsureBus();
// The private per-user folder of the UI facility under the machine's run/ folder.
std::string UiUserDir();

// ---- the drawing layer (paint.cpp) ----
// DefWindowProc's painting, erasing, frame drawing and control colours.
LRESULT UiDefaultPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The calling thread's queue has nothing to do (snapshots are written then).
void UiQueueIdle();
// Called when a top-level window's surface changed size or content (presenter, snapshots).
void UiNotifySurface(HWND top);
void UiNotifyDestroyed(HWND top);
// The program activated a top-level window: the presenter asks the display for the keyboard.
void UiNotifyActivated(HWND top);
// A message box's icon (MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONASTERISK)
// in the square at the rectangle's top-left (msgbox_icons.cpp).
void UiDrawMessageBoxIcon(HDC dc, RECT r, UINT icon);

// ---- scroll bars (scrollbar.cpp) ----
// A window's WS_VSCROLL/WS_HSCROLL bars on its window DC; `client` is the client area in
// window coordinates.
void UiDrawScrollBars(HWND hwnd, HDC windowDc, RECT client);
// A "ScrollBar" control's bar, filling its client rectangle.
void UiDrawScrollBarControl(HWND hwnd, HDC dc);
// A press on a bar (SB_HORZ, SB_VERT or SB_CTL) at a client point: the mouse is held and the
// bar scrolls until the button is released.
void UiScrollBeginTrack(HWND hwnd, int bar, POINT client);
// While a bar holds the mouse, its moves and release go to the bar, not the window
// (DispatchMessage asks); true when the message was taken.
bool UiScrollTrackMessage(const MSG* msg);

}  // namespace sim
