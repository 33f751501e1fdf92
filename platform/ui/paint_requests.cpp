// Paint requests: invalidating and validating windows, and the search a fetch makes for
// the next window to paint (WM_PAINT is made then, never stored).
#include <set>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/ui/queue_internal.h"

namespace sim {
namespace {

// Windows marked for painting since they last painted (under UiLock): where an update
// region, an internal paint or a dirty frame was set.
std::set<HWND>& PaintMarked() {
  static auto* marked = new std::set<HWND>;
  return *marked;
}
// Whether the window has anything to paint, visible or not: a dirty frame counts only on a
// window that has a frame.
bool HasPaint(const CWindowRec& w) {
  if (!IsRectEmpty(&w.update) || w.internalPaint) return true;
  if (!w.frameDirty) return false;
  RECT client = UiClientRect(w);
  return client.right != w.rect.right - w.rect.left || client.bottom != w.rect.bottom - w.rect.top;
}

bool NeedsPaint(HWND h, const CWindowRec& w, DWORD tid, HWND filter) {
  if (w.threadId != tid || !HasPaint(w)) return false;
  if (!UiIsReallyVisible(h)) return false;
  return !filter || filter == (HWND)(LONG_PTR)-1 || h == filter || IsChild(filter, h);
}

// The first window of the thread in the tree under h (parents before children) that needs
// painting; a hidden window's tree is passed over whole, since none of it can be seen.
HWND FirstToPaint(HWND h, DWORD tid, HWND filter) {
  CWindowRec* w = UiFind(h);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->threadId == tid && HasPaint(*w) &&
      (!filter || filter == (HWND)(LONG_PTR)-1 || h == filter || IsChild(filter, h)))
    return h;
  for (HWND c : w->children)
    if (HWND found = FirstToPaint(c, tid, filter)) return found;
  return nullptr;
}

}  // namespace

// The first window of the thread (parents before children) that needs painting. Nearly
// every fetch finds none, so the walk over every window runs only when a marked one needs
// it; a mark goes once its window has nothing left to paint.
HWND FindPaint(DWORD tid, HWND filter) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  std::set<HWND>& marked = PaintMarked();
  bool due = false;
  for (auto it = marked.begin(); it != marked.end();) {
    CWindowRec* w = UiFind(*it);
    if (!w || !HasPaint(*w)) {
      it = marked.erase(it);
      continue;
    }
    due = due || NeedsPaint(*it, *w, tid, filter);
    ++it;
  }
  if (!due) return nullptr;
  if (CWindowRec* desktop = UiFind(GetDesktopWindow()))
    for (HWND top : desktop->children)
      if (HWND h = FirstToPaint(top, tid, filter)) return h;
  return nullptr;
}

}  // namespace sim

using namespace sim;

namespace {

void InvalidateTree(HWND hwnd, const RECT* rect, bool erase, bool children) {
  DWORD tid = 0;
  std::vector<std::pair<HWND, RECT>> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w || !UiIsReallyVisible(hwnd)) return;
    RECT client = UiClientRect(*w);
    RECT r = client;
    if (rect && !IntersectRect(&r, rect, &client)) return;
    UnionRect(&w->update, &w->update, &r);
    PaintMarked().insert(hwnd);
    w->erase |= erase;
    tid = w->threadId;
    if (children)
      for (HWND c : w->children) {
        CWindowRec* cw = UiFind(c);
        RECT inter;
        if (!cw || !(cw->style & WS_VISIBLE) || !IntersectRect(&inter, &r, &cw->rect)) continue;
        // The parent's painting covers the child's frame (borders, edges, scroll bars)
        // too, so the frame is drawn again with it.
        RECT cc = UiClientRect(*cw);
        if (cc.right != cw->rect.right - cw->rect.left || cc.bottom != cw->rect.bottom - cw->rect.top) {
          cw->frameDirty = true;
          PaintMarked().insert(c);
        }
        // Into the child's client coordinates (its frame is part of its window rectangle).
        POINT origin{0, 0};
        MapWindowPoints(c, hwnd, &origin, 1);
        OffsetRect(&inter, -origin.x, -origin.y);
        kids.push_back({c, inter});
      }
  }
  for (auto& k : kids) InvalidateTree(k.first, &k.second, erase, true);
  UiWakeThread(tid);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND top : UiTopLevels()) InvalidateTree(top, nullptr, erase != 0, true);
    return TRUE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Children are drawn over by their parent's painting here, so they are always invalidated
  // with it (our surfaces do not clip children out).
  InvalidateTree(hwnd, rect, erase != 0, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetRectEmpty(&w->update);
    w->erase = false;
    w->internalPaint = false;
    return TRUE;
  }
  RECT rest;
  SubtractRect(&rest, &w->update, rect);
  w->update = rest;
  if (IsRectEmpty(&w->update)) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return !IsRectEmpty(&w->update);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  RECT r;
  // A window that is not shown is not painted: what it still has to paint waits till it is.
  if (UiIsReallyVisible(hwnd) && GetUpdateRect(hwnd, &r, FALSE)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!hwnd) hwnd = nullptr;
  std::vector<HWND> targets;
  if (hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    targets.push_back(hwnd);
  } else {
    targets = UiTopLevels();
  }
  for (HWND h : targets) {
    if (flags & RDW_INVALIDATE) InvalidateTree(h, rect, (flags & RDW_ERASE) != 0, !(flags & RDW_NOCHILDREN));
    if (flags & RDW_INTERNALPAINT) {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      if (CWindowRec* w = UiFind(h)) {
        w->internalPaint = true;
        PaintMarked().insert(h);
        UiWakeThread(w->threadId);
      }
    }
    if (flags & RDW_FRAME) {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      if (CWindowRec* w = UiFind(h)) {
        w->frameDirty = true;
        if (!(flags & RDW_INVALIDATE)) w->internalPaint = true;
        PaintMarked().insert(h);
        UiWakeThread(w->threadId);
      }
    }
    if (flags & RDW_VALIDATE) ValidateRect(h, rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
      std::vector<HWND> tree;
      tree.push_back(h);
      if (flags & RDW_ALLCHILDREN) {
        EnumChildWindows(
            h,
            [](HWND c, LPARAM p) -> BOOL {
              reinterpret_cast<std::vector<HWND>*>(p)->push_back(c);
              return TRUE;
            },
            (LPARAM)&tree);
      }
      for (HWND t : tree) UpdateWindow(t);
    }
  }
  return TRUE;
}
