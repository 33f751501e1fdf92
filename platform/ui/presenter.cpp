// Hands top-level surfaces to the installed presenter and to the harness.
#include <algorithm>
#include <atomic>

#include "platform/ui/presenter.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {
// Atomic, so a presenter can be installed or removed from any thread; it is not owned.
std::atomic<IUiPresenter*> g_presenter{nullptr};
}  // namespace

void UiSetPresenter(IUiPresenter* presenter) { g_presenter.store(presenter); }

// Copies the whole surface under UiLock; fails for an unknown window, a window with no surface or
// a null out.
bool UiSnapshot(HWND top, UiSurfaceView* out) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(top);
  if (!w || !w->surface || !out) return false;
  out->hwnd = top;
  out->x = w->rect.left;
  out->y = w->rect.top;
  out->width = w->surface->width;
  out->height = w->surface->height;
  out->visible = UiIsReallyVisible(top);
  out->iconic = (w->style & WS_MINIMIZE) != 0;
  out->pixels = w->surface->pixels;
  return true;
}

// The view is built under UiLock and the presenter is called only after the lock is released. Each
// call clears the damage, so the next view carries only later changes.
void UiNotifySurface(HWND top) {
  if (!top) return;
  IUiPresenter* p = g_presenter.load();
  if (!p) return;
  UiSurfaceView view;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(top);
    if (!w || !w->surface) return;
    CSurface& s = *w->surface;
    view.hwnd = top;
    view.x = w->rect.left;
    view.y = w->rect.top;
    view.width = s.width;
    view.height = s.height;
    view.visible = UiIsReallyVisible(top);
    view.iconic = (w->style & WS_MINIMIZE) != 0;
    if (s.damageAll) {
      view.pixels = s.pixels;
      view.damage = RECT{0, 0, s.width, s.height};
    } else {
      // Only the changed rectangle is copied: a status refresh touches a few controls.
      RECT all{0, 0, s.width, s.height};
      // The damage is clipped to the surface. A 300x200 surface damaged at {10,20,60,40} copies
      // 50x20 = 1000 pixels, the first row starting at index 20*300+10 = 6010; damage that misses
      // the surface yields an empty view that still carries the position and visibility.
      IntersectRect(&view.damage, &s.damage, &all);
      view.partial = true;
      int dw = view.damage.right - view.damage.left, dh = view.damage.bottom - view.damage.top;
      if (dw > 0 && dh > 0) {
        view.pixels.resize((size_t)dw * (size_t)dh);
        for (int y = 0; y < dh; ++y)
          std::copy_n(&s.pixels[(size_t)(view.damage.top + y) * s.width + view.damage.left], dw,
                      &view.pixels[(size_t)y * dw]);
      }
    }
    // Reset after every notification, whether the view was whole or partial.
    s.damageAll = false;
    SetRectEmpty(&s.damage);
  }
  p->SurfaceChanged(view);
}

// Does nothing when no presenter is installed.
void UiNotifyActivated(HWND top) {
  if (IUiPresenter* p = g_presenter.load()) p->WindowActivated(top);
}

void UiNotifyDestroyed(HWND top) {
  if (IUiPresenter* p = g_presenter.load()) p->SurfaceDestroyed(top);
}

}  // namespace sim
