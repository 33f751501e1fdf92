// The headless harness: drive a program's windows the way a user would, through the real
// queue (so hooks, accelerators and dialog keys run), on the virtual clock, and read back
// texts, states, message boxes, beeps and pixels.
#pragma once
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/presenter.h"
#include "platform/ui/ui.h"

namespace sim {

// A timer of a window as SetTimer left it: its id and period (10 ms at least).
struct UiTimerState {
  UINT_PTR id = 0;
  UINT periodMs = 0;
};

class CUiHarness {
 public:
  // Answers every message box with its default button unless a test sets a responder.
  CUiHarness();
  ~CUiHarness();

  // A visible top-level dialog made from the template id (nullptr when none).
  HWND FindDialog(int templateId) const;
  // A child dialog (page) made from the template id anywhere under root.
  HWND FindChildDialog(HWND root, int templateId) const;
  // A control by id anywhere under the window (direct children first).
  HWND Control(HWND root, int id) const;

  // Mouse: a click at the window's centre (or a client point), through the queue.
  void Click(HWND hwnd);
  void ClickAt(HWND hwnd, POINT client);
  // Keys: vk with optional Shift/Ctrl/Alt held.
  void Key(UINT vk, bool shift = false, bool ctrl = false, bool alt = false);
  // Text as key strokes (characters without a key go in as WM_CHAR).
  void Type(const std::string& text);

  // Dispatches until nothing is left (posted, input, paint, due timers); returns how many.
  int PumpUntilIdle();
  // Moves the virtual clock (when one is installed) and pumps after each due timer.
  void Advance(DWORD ms);

  std::string Text(HWND hwnd) const;
  bool Checked(HWND hwnd) const;
  bool Visible(HWND hwnd) const { return IsWindowVisible(hwnd) != 0; }
  bool Enabled(HWND hwnd) const { return IsWindowEnabled(hwnd) != 0; }
  std::vector<UiMessageBoxRecord> MessageBoxes() const { return UiMessageBoxes(); }
  std::vector<UINT> Beeps() const;
  // The timers set for the window on this thread, in the order they were set.
  std::vector<UiTimerState> Timers(HWND hwnd) const;

  // Pixels of a window (its part of its top-level surface) in its client coordinates.
  COLORREF Pixel(HWND hwnd, int x, int y) const;
  bool Snapshot(HWND hwnd, const std::string& pngPath) const;
  // How many item rows a list box (or a combo's dropped list) shows, and those of them that
  // are blank: nothing drawn but the list's background (its most common colour).
  int ListRows(HWND list) const;
  std::vector<int> BlankListRows(HWND list) const;

 private:
};

}  // namespace sim
