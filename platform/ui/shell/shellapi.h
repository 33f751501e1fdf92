// Shell services the utility calls: the notification-area icon, popup menus, and sounds.
//
// Headless, the tray host keeps each icon's state and tests send its callback message with
// mouse events; popup menus ask a chooser the test installs for the item a user would pick.
// A presenter that shows windows (X11) can take over both through the hooks at the end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

// ---- notification-area icon ------------------------------------------------------------
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010

#pragma pack(push, 1)
struct NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};
#pragma pack(pop)
typedef NOTIFYICONDATAA* PNOTIFYICONDATAA;
// 488 bytes with 32-bit handles; the text fields sit after the six header fields either way.
static_assert(sizeof(NOTIFYICONDATAA) == 4 * 4 + 2 * sizeof(void*) + 128 + 8 + 256 + 4 + 64 + 4, "layout");
// The older, shorter record (tip of 64) is accepted too, by its cbSize.
#define NOTIFYICONDATAA_V1_SIZE (4 * 4 + 2 * sizeof(void*) + 64)

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);

// ---- menus -----------------------------------------------------------------------------
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// Runs the menu modally. Without TPM_RETURNCMD the choice goes to the owner as WM_COMMAND
// (posted) and the call answers nonzero; with it the call answers the command id (0: none).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

// ---- sounds ----------------------------------------------------------------------------
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L
// Records the call and plays nothing.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

namespace sim {

// One icon of the tray host.
struct UiTrayIcon {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  HICON icon = nullptr;
  std::string tip;
};
// Every Shell_NotifyIconA call, in order, as "ADD id icon tip" style text (tests).
std::vector<std::string> UiTrayLog();
void UiTrayClearLog();
std::vector<UiTrayIcon> UiTrayIcons();
// What the tray host does when the user touches the icon: sends its callback message
// (wParam = id, lParam = mouse message) to its window, as the shell does.
bool UiTrayMouse(HWND hwnd, UINT id, UINT mouseMsg);
// True for an icon's stand-in window: a presenter with a system tray docks it there instead
// of showing it at the screen's corner.
bool UiIsTrayStandIn(HWND hwnd);

// A menu item as a chooser sees it.
struct UiMenuItem {
  UINT id = 0;
  std::string text;
  UINT state = 0;  // MF_GRAYED, MF_CHECKED, MF_DEFAULT...
  bool separator = false;
  HMENU popup = nullptr;
};
std::vector<UiMenuItem> UiMenuItems(HMENU menu);
// The chooser answers the command id a user picks (0: the menu is dismissed). Greyed items
// and separators cannot be picked: such answers count as a dismissal.
using UiMenuChooser = std::function<UINT(HMENU menu, const std::vector<UiMenuItem>& items, POINT at)>;
void UiSetMenuChooser(UiMenuChooser chooser);
// Menus as real popup windows when no chooser is set: on by default when a display is used
// (DISPLAY set, UI_HEADLESS not "1"); tests may force it either way.
void UiSetMenuWindows(bool on);

// PlaySoundA calls, as "flags:name" (a memory sound's name is "<memory>").
std::vector<std::string> UiSounds();

}  // namespace sim
