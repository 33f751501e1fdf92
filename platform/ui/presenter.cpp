// Hands top-level surfaces to the installed presenter and to the harness.
#include <atomic>

#include "platform/ui/presenter.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {
std::atomic<IUiPresenter*> g_presenter{nullptr};
std::vector<void (*)(HWND)>& SurfaceListeners() {
  static auto* v = new std::vector<void (*)(HWND)>();
  return *v;
}
}  // namespace

void UiSetPresenter(IUiPresenter* presenter) { g_presenter.store(presenter); }

void UiAddSurfaceListener(void (*fn)(HWND top)) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  SurfaceListeners().push_back(fn);
}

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

void UiNotifySurface(HWND top) {
  if (!top) return;
  std::vector<void (*)(HWND)> listeners;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    listeners = SurfaceListeners();
  }
  for (auto fn : listeners) fn(top);
  IUiPresenter* p = g_presenter.load();
  if (!p) return;
  UiSurfaceView view;
  if (UiSnapshot(top, &view))
    p->SurfaceChanged(view);
}

void UiNotifyDestroyed(HWND top) {
  if (IUiPresenter* p = g_presenter.load()) p->SurfaceDestroyed(top);
}

}  // namespace sim
