// Between the menu table and its window form.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/shell/shellapi.h"

namespace sim {
// True when menus should appear as windows: a display is used and no chooser plays the user.
bool UiMenuWindowsWanted();
// Where a popup menu of the size opens for TrackPopupMenu's point and alignment flags, on
// the point's monitor.
RECT UiPlacePopupMenu(UINT flags, POINT at, SIZE size);
// Runs the popup window modally; the chosen command id, or 0.
UINT UiRunMenuWindow(const std::vector<UiMenuItem>& items, UINT flags, POINT at, HWND owner);
// The tray icon's tip, for its stand-in window's messages (hover, leave, clicks); true when
// the message was the tip's own.
bool UiTrayTipMessage(HWND standIn, UINT msg, WPARAM wp, const std::string& tip);
}  // namespace sim
