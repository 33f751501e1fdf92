// The tray host: the icons programs add with Shell_NotifyIconA, kept per (window, id), and
// the shell's side of the exchange — the callback message with the mouse event. Sounds are
// only recorded: nothing here plays them.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/ui/shell/shellapi.h"

namespace sim {
namespace {
std::mutex g_lock;
std::vector<UiTrayIcon> g_icons;
std::vector<std::string> g_log;
std::vector<std::string> g_sounds;
UiTrayListener g_listener;

// The tip is at most the record's field, and always terminated inside it.
std::string TipOf(const NOTIFYICONDATAA* d) {
  size_t max = d->cbSize >= sizeof(NOTIFYICONDATAA) ? sizeof(d->szTip) : 64;
  size_t n = 0;
  while (n < max - 1 && d->szTip[n]) ++n;
  return std::string(d->szTip, n);
}

void Notify() {
  UiTrayListener l;
  std::vector<UiTrayIcon> icons;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    l = g_listener;
    icons = g_icons;
  }
  if (l) l(icons);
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
    auto it = std::find_if(g_icons.begin(), g_icons.end(), [&](const UiTrayIcon& i) { return i.hwnd == hwnd && i.id == id; });
    if (it == g_icons.end() || !it->callbackMessage) return false;
    cb = it->callbackMessage;
  }
  SendMessageA(hwnd, cb, id, mouseMsg);
  return true;
}

void UiSetTrayListener(UiTrayListener listener) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_listener = std::move(listener);
  }
  Notify();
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
      g_log.push_back(std::string(kNames[message]) + " " + std::to_string(d->uID) + " " + icon + " \"" + it->tip + "\"");
    }
  }
  Notify();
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
