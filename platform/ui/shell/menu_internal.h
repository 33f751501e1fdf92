// Between the menu table and its window form.
#pragma once
#include <vector>

#include "platform/ui/shell/shellapi.h"

namespace sim {
// True when menus should appear as windows: a display is used and no chooser plays the user.
bool UiMenuWindowsWanted();
// Runs the popup window modally; the chosen command id, or 0.
UINT UiRunMenuWindow(const std::vector<UiMenuItem>& items, UINT flags, POINT at, HWND owner);
}  // namespace sim
