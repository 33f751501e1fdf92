// Input from outside the program: the headless harness and the X11 presenter push keys and
// mouse events here, and they travel the real queue (hooks, accelerators, dialog keys).
#pragma once
#include <vector>

#include "platform/ui/winuser.h"

namespace sim {

// A key goes to the foreground window's thread, as WM_KEYDOWN/WM_KEYUP (WM_SYS* with Alt).
void UiInjectKey(UINT vk, bool down);
// A character without a key (text outside ASCII): WM_CHAR to the focus window.
void UiInjectChar(unsigned char ch);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) at a screen point; the target window,
// client coordinates, double clicks and capture are worked out when it is fetched.
void UiInjectMouse(UINT msg, POINT screen);
// A turn of the mouse wheel (WHEEL_DELTA a notch, positive away from the user): WM_MOUSEWHEEL
// to the focus window, with the screen point.
void UiInjectWheel(int delta, POINT screen);

// The display gave the keyboard to a top-level window (gained) or took it away. keysDown
// are the modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU) the display holds down now: what
// was pressed or released while another window had the keyboard (Alt+Tab) is forgotten.
void UiInjectFocus(HWND top, bool gained, const std::vector<UINT>& keysDown);

// The power events of a suspend (query, then suspend or query-failed when a window refuses)
// or a resume, sent to every top-level window; `simhost power` reaches it over the bus.
void UiDeliverPowerEvent(bool suspend);

// Whether the input this thread took last was a key press rather than a mouse button: what
// a menu opened now was opened with.
bool UiLastInputWasKey();

// The character a key makes (US layout), or 0.
char UiVirtualKeyToChar(UINT vk, bool shift, bool capsLock, bool control);
// The key and shift state that type a character; false when no key does.
bool UiCharToVirtualKey(unsigned char ch, UINT* vk, bool* shift);

// MessageBeep calls, in order (tests read them).
std::vector<UINT> UiBeeps();
void UiClearBeeps();

}  // namespace sim
