// Keys, characters and mouse events entering the queues, and the beeps the program makes.
//
// Keys map to characters with a US layout, fixed so that tests type the same text on any
// host. Raw input carries only a screen point or a key; the queue resolves the target when
// the event is fetched, as Windows' raw input thread does.
#include <mutex>

#include "platform/base/sync.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_internal.h"

namespace sim {

POINT UiCursor();
void UiSetCursor(POINT p);

namespace {

std::mutex g_beepLock;
std::vector<UINT> g_beeps;

const char kShiftedDigits[] = ")!@#$%^&*(";

struct OemKey {
  UINT vk;
  char plain, shifted;
};
const OemKey kOemKeys[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};

const struct {
  UINT vk;
  char ch;
} kPlainKeys[] = {
    {VK_SPACE, ' '},    {VK_RETURN, '\r'}, {VK_BACK, '\b'},    {VK_TAB, '\t'},    {VK_ESCAPE, 0x1B},
    {VK_MULTIPLY, '*'}, {VK_ADD, '+'},     {VK_SUBTRACT, '-'}, {VK_DECIMAL, '.'}, {VK_DIVIDE, '/'},
};

DWORD InputThread() {
  HWND fg = GetForegroundWindow();
  DWORD tid = fg ? GetWindowThreadProcessId(fg, nullptr) : 0;
  return tid ? tid : GetCurrentThreadId();
}

}  // namespace

char UiVirtualKeyToChar(UINT vk, bool shift, bool capsLock, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return (char)(vk - 'A' + 1);
    return (char)((shift != capsLock) ? vk : vk - 'A' + 'a');
  }
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : (char)vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (char)('0' + vk - VK_NUMPAD0);
  for (auto& k : kOemKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  for (auto& k : kPlainKeys)
    if (k.vk == vk) return k.ch;
  return 0;
}

bool UiCharToVirtualKey(unsigned char ch, UINT* vk, bool* shift) {
  for (UINT v = 0; v < 256; ++v) {
    if (v >= VK_NUMPAD0 && v <= VK_DIVIDE) continue;  // prefer the main keys
    for (int s = 0; s < 2; ++s) {
      if ((unsigned char)UiVirtualKeyToChar(v, s != 0, false, false) == ch && ch) {
        *vk = v;
        *shift = s != 0;
        return true;
      }
    }
  }
  return false;
}

void UiInjectKey(UINT vk, bool down) {
  LPARAM lp = 1 | ((LPARAM)(vk & 0xFF) << 16);
  if (!down) lp |= (LPARAM)0xC0000000;
  UiPostInput(InputThread(), MSG{nullptr, (UINT)(down ? WM_KEYDOWN : WM_KEYUP), vk, lp, 0, UiCursor()});
}

void UiInjectChar(unsigned char ch) { UiPostInput(InputThread(), MSG{nullptr, WM_CHAR, ch, 1, 0, UiCursor()}); }

void UiInjectMouse(UINT msg, POINT screen) {
  HWND target = WindowFromPoint(screen);
  DWORD tid = target ? GetWindowThreadProcessId(target, nullptr) : 0;
  if (!tid) tid = InputThread();
  UiSetCursor(screen);
  UiPostInput(tid, MSG{nullptr, msg, 0, 0, 0, screen});
}

void UiInjectWheel(int delta, POINT screen) {
  HWND target = WindowFromPoint(screen);
  DWORD tid = target ? GetWindowThreadProcessId(target, nullptr) : 0;
  if (!tid) tid = InputThread();
  UiPostInput(tid, MSG{nullptr, WM_MOUSEWHEEL, (WPARAM)(LONG_PTR)delta, 0, 0, screen});
}

void UiInjectFocus(HWND top, bool gained, const std::vector<UINT>& keysDown) {
  DWORD tid = GetWindowThreadProcessId(top, nullptr);
  if (!tid) return;
  // Carried as input, so it keeps its place among the keys: a WM_ACTIVATE with the window
  // set, and the held keys as bits of lParam in the order of kUiFocusKeys.
  LPARAM held = 0;
  for (size_t i = 0; i < sizeof(kUiFocusKeys) / sizeof(kUiFocusKeys[0]); ++i)
    for (UINT vk : keysDown)
      if (vk == kUiFocusKeys[i]) held |= (LPARAM)1 << i;
  UiPostInput(tid, MSG{top, WM_ACTIVATE, (WPARAM)(gained ? WA_ACTIVE : WA_INACTIVE), held, 0, UiCursor()});
}

bool UiLastInputWasKey() { return UiMyQueue().lastInputKey; }

std::vector<UINT> UiBeeps() {
  std::lock_guard<std::mutex> lock(g_beepLock);
  return g_beeps;
}

void UiClearBeeps() {
  std::lock_guard<std::mutex> lock(g_beepLock);
  g_beeps.clear();
}

}  // namespace sim

BOOL MessageBeep(UINT type) {
  std::lock_guard<std::mutex> lock(sim::g_beepLock);
  sim::g_beeps.push_back(type);
  return TRUE;
}
