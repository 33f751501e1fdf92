// Where top-level windows' pixels go: nowhere (headless), PNG files, or a real display.
//
// Every top-level window owns a 32-bit surface. The UI layer tells the installed presenter
// when one changed; a presenter that shows them (X11) reads the pixels and sends input back
// through platform/ui/input.h. Calls come on the thread that drew, with no UI lock held.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/winuser.h"

namespace sim {

struct UiSurfaceView {
  HWND hwnd = nullptr;
  int x = 0, y = 0;  // screen position of the window rectangle
  int width = 0, height = 0;
  bool visible = false;
  bool iconic = false;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, a copy
  // A presenter's update carries only what changed: with partial set, pixels hold the
  // damage rectangle (surface coordinates, row-major, possibly empty when only the position
  // or visibility changed); otherwise pixels hold the whole surface.
  bool partial = false;
  RECT damage{};
};

class IUiPresenter {
 public:
  virtual ~IUiPresenter() = default;
  // The window's surface, position, size or visibility changed (a partial view: see
  // UiSurfaceView; UiSnapshot gives the whole surface when a presenter needs it).
  virtual void SurfaceChanged(const UiSurfaceView& view) = 0;
  // The window is gone.
  virtual void SurfaceDestroyed(HWND hwnd) = 0;
  // The program made the top-level window the active one (shown active, SetActiveWindow,
  // SetForegroundWindow): a presenter that shows it asks the display for the keyboard.
  virtual void WindowActivated(HWND top) { (void)top; }
};

// Installs a presenter (not owned; nullptr removes it).
void UiSetPresenter(IUiPresenter* presenter);

// The display's screen and its work area (the screen less the desktop's panels), which the
// metrics, the work area and the monitor report. Without a display: 1024x768, all of it work area.
void UiSetScreen(int width, int height, const RECT& workArea);
RECT UiScreenRect();
RECT UiWorkArea();

// A copy of a top-level window's surface (the harness, snapshots).
bool UiSnapshot(HWND top, UiSurfaceView* out);

}  // namespace sim
