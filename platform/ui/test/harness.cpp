// The headless harness (see harness.h).
#include "platform/ui/test/harness.h"

#include <algorithm>
#include <map>

#include "platform/ui/gdi_sim.h"
#include "platform/ui/input.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

int TemplateOf(HWND h) { return (int)(uintptr_t)GetPropA(h, "UiTemplateId"); }

HWND FindUnder(HWND root, bool (*match)(HWND, int), int arg) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (match(c, arg)) return c;
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (HWND h = FindUnder(c, match, arg)) return h;
  return nullptr;
}

}  // namespace

CUiHarness::CUiHarness() {
  UiClearMessageBoxes();
  UiClearBeeps();
  UiSetMessageBoxResponder([](const UiMessageBoxRecord& b) { return UiDefaultMessageBoxAnswer(b.type); });
}

CUiHarness::~CUiHarness() { UiSetMessageBoxResponder(nullptr); }

HWND CUiHarness::FindDialog(int templateId) const {
  for (HWND top : UiTopLevels())
    if (TemplateOf(top) == templateId && IsWindowVisible(top)) return top;
  for (HWND top : UiTopLevels())
    if (TemplateOf(top) == templateId) return top;
  return nullptr;
}

HWND CUiHarness::FindChildDialog(HWND root, int templateId) const {
  return FindUnder(
      root, [](HWND h, int id) { return TemplateOf(h) == id; }, templateId);
}

HWND CUiHarness::Control(HWND root, int id) const {
  if (HWND h = GetDlgItem(root, id)) return h;
  return FindUnder(
      root, [](HWND h, int i) { return (GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && GetDlgCtrlID(h) == i; }, id);
}

void CUiHarness::ClickAt(HWND hwnd, POINT client) {
  POINT p = client;
  ClientToScreen(hwnd, &p);
  UiInjectMouse(WM_MOUSEMOVE, p);
  UiInjectMouse(WM_LBUTTONDOWN, p);
  UiInjectMouse(WM_LBUTTONUP, p);
  PumpUntilIdle();
}

void CUiHarness::Click(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  ClickAt(hwnd, POINT{r.right / 2, r.bottom / 2});
}

void CUiHarness::Key(UINT vk, bool shift, bool ctrl, bool alt) {
  if (shift) UiInjectKey(VK_SHIFT, true);
  if (ctrl) UiInjectKey(VK_CONTROL, true);
  if (alt) UiInjectKey(VK_MENU, true);
  UiInjectKey(vk, true);
  UiInjectKey(vk, false);
  if (alt) UiInjectKey(VK_MENU, false);
  if (ctrl) UiInjectKey(VK_CONTROL, false);
  if (shift) UiInjectKey(VK_SHIFT, false);
  PumpUntilIdle();
}

void CUiHarness::Type(const std::string& text) {
  for (unsigned char c : text) {
    UINT vk;
    bool shift;
    if (UiCharToVirtualKey(c, &vk, &shift)) {
      if (shift) UiInjectKey(VK_SHIFT, true);
      UiInjectKey(vk, true);
      UiInjectKey(vk, false);
      if (shift) UiInjectKey(VK_SHIFT, false);
    } else {
      UiInjectChar(c);
    }
  }
  PumpUntilIdle();
}

int CUiHarness::PumpUntilIdle() {
  MSG m;
  int n = 0;
  while (n < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    ++n;
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      break;
    }
    // The same path a modal loop takes: the dialog manager (with the message filters) of
    // the innermost dialog that holds the window, as the class library's pre-translation
    // walk asks it first.
    HWND dialog = m.hwnd;
    while (dialog && !GetPropA(dialog, "UiTemplateId")) dialog = GetParent(dialog);
    if (dialog && IsDialogMessageA(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return n;
}

void CUiHarness::Advance(DWORD ms) {
  IMachineClock& clock = MachineClock();
  if (!clock.IsVirtual()) {
    PumpUntilIdle();
    return;
  }
  auto& v = static_cast<CVirtualClock&>(clock);
  // In 10 ms steps (the shortest timer period), so timers fire in their order.
  for (DWORD done = 0; done < ms; done += 10) {
    v.Advance(std::min<DWORD>(10, ms - done));
    PumpUntilIdle();
  }
}

std::string CUiHarness::Text(HWND hwnd) const {
  char buf[4096];
  GetWindowTextA(hwnd, buf, sizeof(buf));
  return buf;
}

bool CUiHarness::Checked(HWND hwnd) const { return SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::vector<UINT> CUiHarness::Beeps() const { return UiBeeps(); }

std::vector<UiTimerState> CUiHarness::Timers(HWND hwnd) const {
  std::vector<UiTimerState> out;
  CMsgQueue& q = UiMyQueue();
  std::lock_guard<std::mutex> lock(q.lock);
  for (const CTimer& t : q.timers)
    if (t.hwnd == hwnd) out.push_back(UiTimerState{t.id, t.period});
  return out;
}

COLORREF CUiHarness::Pixel(HWND hwnd, int x, int y) const {
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

bool CUiHarness::Snapshot(HWND hwnd, const std::string& pngPath) const {
  UiSurfaceView v;
  if (!UiSnapshot(GetAncestor(hwnd, GA_ROOT), &v)) return false;
  return PngWrite(pngPath, v.width, v.height, v.pixels);
}

}  // namespace sim

namespace sim {

int CUiHarness::ListRows(HWND list) const {
  int ih = std::max(1, (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT r;
  GetClientRect(list, &r);
  return (int)r.bottom / ih;
}

std::vector<int> CUiHarness::BlankListRows(HWND list) const {
  int ih = std::max(1, (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT r;
  GetClientRect(list, &r);
  std::vector<COLORREF> pixels;
  std::map<COLORREF, int> counts;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      pixels.push_back(Pixel(list, x, y));
      ++counts[pixels.back()];
    }
  COLORREF background = 0;
  int most = 0;
  for (auto& c : counts)
    if (c.second > most) most = c.second, background = c.first;
  std::vector<int> blank;
  for (int row = 0; row < ListRows(list); ++row) {
    auto from = pixels.begin() + (long)row * ih * r.right, to = from + (long)ih * r.right;
    if (std::count_if(from, to, [&](COLORREF c) { return c != background; }) <= 10) blank.push_back(row);
  }
  return blank;
}

}  // namespace sim
