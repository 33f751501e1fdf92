// Menus: a table of menu records behind HMENU handles, the item calls, and TrackPopupMenu.
// Headless the installed chooser plays the user; with no chooser the menu is dismissed.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/shell/menu_internal.h"

namespace sim {
namespace {

struct CMenuRec {
  bool popup = false;
  std::vector<UiMenuItem> items;
};

std::recursive_mutex g_lock;
std::map<HMENU, std::unique_ptr<CMenuRec>> g_menus;
uintptr_t g_next = 0x20000;
UiMenuChooser g_chooser;

CMenuRec* Find(HMENU m) {
  auto it = g_menus.find(m);
  return it == g_menus.end() ? nullptr : it->second.get();
}

HMENU Make(bool popup) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  HMENU h = (HMENU)(g_next += 4);
  g_menus[h] = std::make_unique<CMenuRec>();
  g_menus[h]->popup = popup;
  return h;
}

// The item a (position or command, flags) pair names, searching sub-menus by command.
UiMenuItem* Locate(HMENU m, UINT item, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
  CMenuRec* r = Find(m);
  if (!r) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= r->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = item;
    return &r->items[item];
  }
  for (size_t i = 0; i < r->items.size(); ++i) {
    UiMenuItem& it = r->items[i];
    if (it.popup) {
      if (UiMenuItem* sub = Locate(it.popup, item, flags, owner, index)) return sub;
    } else if (!it.separator && it.id == item) {
      if (owner) *owner = m;
      if (index) *index = i;
      return &it;
    }
  }
  return nullptr;
}

UiMenuItem FromFlags(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  UiMenuItem it;
  it.separator = (flags & MF_SEPARATOR) != 0;
  if (flags & MF_POPUP)
    it.popup = (HMENU)idOrPopup;
  else
    it.id = (UINT)idOrPopup;
  if (text && !it.separator && !(flags & (MF_BITMAP | MF_OWNERDRAW))) it.text = text;
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  return it;
}

void Insert(CMenuRec* r, size_t at, UiMenuItem it) {
  r->items.insert(r->items.begin() + (ptrdiff_t)std::min(at, r->items.size()), std::move(it));
}

}  // namespace

std::vector<UiMenuItem> UiMenuItems(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  return r ? r->items : std::vector<UiMenuItem>{};
}

void UiSetMenuChooser(UiMenuChooser chooser) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_chooser = std::move(chooser);
}

}  // namespace sim

using namespace sim;

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r) return FALSE;
  std::vector<HMENU> subs;
  for (auto& it : r->items)
    if (it.popup) subs.push_back(it.popup);
  g_menus.erase(menu);
  for (HMENU s : subs) DestroyMenu(s);  // sub-menus go with their menu, as on Windows
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  return Find(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r) return FALSE;
  r->items.push_back(FromFlags(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r) return FALSE;
  size_t at = r->items.size();
  if (flags & MF_BYPOSITION) {
    at = position == (UINT)-1 ? r->items.size() : position;
  } else {
    HMENU owner = nullptr;
    size_t index = 0;
    if (Locate(menu, position, MF_BYCOMMAND, &owner, &index)) {
      r = Find(owner);
      at = index;
    }
  }
  Insert(r, at, FromFlags(flags & ~MF_BYPOSITION, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, position, flags);
  if (!it) return FALSE;
  *it = FromFlags(flags & ~MF_BYPOSITION, idOrPopup, text);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  HMENU owner = nullptr;
  size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  CMenuRec* r = Find(owner);
  r->items.erase(r->items.begin() + (ptrdiff_t)index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, position, flags);
  if (!it) return FALSE;
  HMENU sub = it->popup;
  RemoveMenu(menu, position, flags);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, item, check);
  if (!it) return (DWORD)-1;
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, item, enable);
  if (!it) return -1;
  BOOL old = (BOOL)(it->state & (MF_GRAYED | MF_DISABLED));
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, item, flags);
  if (!it) return (UINT)-1;
  UINT s = it->state | (it->separator ? MF_SEPARATOR : 0);
  if (it->popup) s |= MF_POPUP | ((UINT)GetMenuItemCount(it->popup) << 8);
  return s;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  return r ? (int)r->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r || position < 0 || (size_t)position >= r->items.size()) return (UINT)-1;
  const UiMenuItem& it = r->items[(size_t)position];
  return it.popup ? (UINT)-1 : it.separator ? 0 : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r || position < 0 || (size_t)position >= r->items.size()) return nullptr;
  return r->items[(size_t)position].popup;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  UiMenuItem* it = Locate(menu, item, flags);
  if (!it) return 0;
  if (!buffer || size <= 0) return (int)it->text.size();
  int n = std::min((int)it->text.size(), size - 1);
  it->text.copy(buffer, (size_t)n);
  buffer[n] = 0;
  return n;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  CMenuRec* r = Find(menu);
  if (!r) return FALSE;
  for (auto& it : r->items) it.state &= ~MF_DEFAULT;
  if (item == (UINT)-1) return TRUE;
  UiMenuItem* it = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->state |= MF_DEFAULT;
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  UiMenuChooser chooser;
  {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!Find(menu) || !IsWindow(owner)) return FALSE;
    chooser = g_chooser;
  }
  if (!(flags & TPM_NONOTIFY)) {
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, 0);
  }
  std::vector<UiMenuItem> items = UiMenuItems(menu);  // after WM_INITMENUPOPUP's changes
  UINT chosen = chooser                 ? chooser(menu, items, POINT{x, y})
                : UiMenuWindowsWanted() ? UiRunMenuWindow(items, flags, POINT{x, y}, owner)
                                        : 0;
  if (chosen) {
    // Only an enabled command item of this menu (or its sub-menus) can be picked.
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    UiMenuItem* it = Locate(menu, chosen, MF_BYCOMMAND);
    if (!it || (it->state & (MF_GRAYED | MF_DISABLED))) chosen = 0;
  }
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return (BOOL)chosen;
  if (chosen) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
