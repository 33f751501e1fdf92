// The tray host: the icons programs add with Shell_NotifyIconA, kept per (window, id), and
// the shell's side of the exchange — the callback message with the mouse event. Sounds are
// only recorded: nothing here plays them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/ui/shell/menu_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {
std::mutex g_lock;
std::vector<UiTrayIcon> g_icons;
std::vector<std::string> g_log;
std::vector<std::string> g_sounds;

// The tip is at most the record's field, and always terminated inside it.
std::string TipOf(const NOTIFYICONDATAA* d) {
  size_t max = d->cbSize >= sizeof(NOTIFYICONDATAA) ? sizeof(d->szTip) : 64;
  size_t n = 0;
  while (n < max - 1 && d->szTip[n]) ++n;
  return std::string(d->szTip, n);
}

// With a display, each icon also gets a small stand-in window near the work area's bottom-right
// corner that shows the icon and passes mouse events on as the callback message. The X11
// presenter docks it into the desktop's system tray instead when there is one.
std::map<std::pair<HWND, UINT>, HWND> g_standIns;

LRESULT CALLBACK StandInProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND owner = (HWND)GetPropA(h, "TrayOwner");
  UINT id = (UINT)(UINT_PTR)GetPropA(h, "TrayId");
  std::string tip;
  for (auto& i : UiTrayIcons())
    if (i.hwnd == owner && i.id == id) tip = i.tip;
  if (UiTrayTipMessage(h, msg, wp, tip)) return 0;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && owner) {
    UiTrayMouse(owner, id, msg);
    return 0;
  }
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;  // no activation: the owner's window keeps it
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HICON icon = nullptr;
    for (auto& i : UiTrayIcons())
      if (i.hwnd == owner && i.id == id) icon = i.icon;
    if (icon) DrawIconEx(dc, 4, 4, icon, 16, 16, 0, nullptr, DI_NORMAL);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

const char kStandInClass[] = "WdTrayStandIn";

void UpdateStandIn(HWND owner, UINT id, DWORD message) {
  if (!UiMenuWindowsWanted()) return;
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = StandInProc;
    wc.lpszClassName = kStandInClass;
    RegisterClassA(&wc);
    registered = true;
  }
  auto key = std::make_pair(owner, id);
  auto it = g_standIns.find(key);
  if (message == NIM_DELETE) {
    if (it != g_standIns.end()) {
      DestroyWindow(it->second);
      g_standIns.erase(it);
    }
    return;
  }
  if (it == g_standIns.end()) {
    // The work area's corner: beside a panel at the screen's edge, not under it.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.right - 28 * (int)(g_standIns.size() + 1), y = work.bottom - 28;
    HWND h = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kStandInClass, "tray", WS_POPUP | WS_BORDER, x, y, 26,
                             26, nullptr, nullptr, nullptr, nullptr);
    if (!h) return;
    SetPropA(h, "TrayOwner", (HANDLE)owner);
    SetPropA(h, "TrayId", (HANDLE)(UINT_PTR)id);
    ShowWindow(h, SW_SHOWNA);
    it = g_standIns.emplace(key, h).first;
  }
  InvalidateRect(it->second, nullptr, TRUE);
}

}  // namespace

std::vector<std::string> UiTrayLog() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_log;
}
void UiTrayClearLog() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_log.clear();
}
std::vector<UiTrayIcon> UiTrayIcons() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_icons;
}

bool UiTrayMouse(HWND hwnd, UINT id, UINT mouseMsg) {
  UINT cb = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it =
        std::find_if(g_icons.begin(), g_icons.end(), [&](const UiTrayIcon& i) { return i.hwnd == hwnd && i.id == id; });
    if (it == g_icons.end() || !it->callbackMessage) return false;
    cb = it->callbackMessage;
  }
  SendMessageA(hwnd, cb, id, mouseMsg);
  return true;
}

bool UiIsTrayStandIn(HWND hwnd) {
  char name[32] = {};
  return GetClassNameA(hwnd, name, (int)sizeof(name)) > 0 && strcmp(name, kStandInClass) == 0;
}

std::vector<std::string> UiSounds() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_sounds;
}

}  // namespace sim

using namespace sim;

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA d) {
  if (!d || d->cbSize < NOTIFYICONDATAA_V1_SIZE || !IsWindow(d->hWnd)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = std::find_if(g_icons.begin(), g_icons.end(),
                           [&](const UiTrayIcon& i) { return i.hwnd == d->hWnd && i.id == d->uID; });
    bool exists = it != g_icons.end();
    static const char* kNames[] = {"ADD", "MODIFY", "DELETE"};
    if (message > NIM_DELETE) return message == NIM_SETVERSION || message == NIM_SETFOCUS;
    // Adding twice, or changing or deleting an icon that is not there, fails as it does on Windows.
    if ((message == NIM_ADD) == exists) return FALSE;
    if (message == NIM_DELETE) {
      g_icons.erase(it);
      g_log.push_back(std::string("DELETE ") + std::to_string(d->uID));
    } else {
      if (!exists) {
        g_icons.push_back(UiTrayIcon{});
        it = g_icons.end() - 1;
        it->hwnd = d->hWnd;
        it->id = d->uID;
      }
      if (d->uFlags & NIF_MESSAGE) it->callbackMessage = d->uCallbackMessage;
      if (d->uFlags & NIF_ICON) it->icon = d->hIcon;
      if (d->uFlags & NIF_TIP) it->tip = TipOf(d);
      char icon[32];
      snprintf(icon, sizeof(icon), "%s", it->icon ? "icon" : "noicon");
      g_log.push_back(std::string(kNames[message]) + " " + std::to_string(d->uID) + " " + icon + " \"" + it->tip +
                      "\"");
    }
  }
  UpdateStandIn(d->hWnd, d->uID, message);
  return TRUE;
}

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  std::lock_guard<std::mutex> lock(g_lock);
  std::string name = !sound ? "<none>" : (flags & SND_MEMORY) ? "<memory>" : sound;
  char f[16];
  snprintf(f, sizeof(f), "%#lx", (unsigned long)flags);
  g_sounds.push_back(std::string(f) + ":" + name);
  return TRUE;
}
