// The client side of the desktop's system tray: a tray icon's window is handed to the tray
// that owns the screen's tray selection, which embeds and maps it; without such a tray the
// presenter keeps the icon's own small window at the screen's corner.
#pragma once
#include <X11/Xlib.h>

namespace sim {

// Hands the window to the screen's tray; false (nothing sent) when no tray runs there.
// The window must not be mapped by us: the tray maps it after embedding.
bool X11TrayDock(Display* dpy, Window icon);
// Tells the tray whether the docked window wants to be shown.
void X11TraySetMapped(Display* dpy, Window icon, bool mapped);

}  // namespace sim
