// Message boxes as tests see them: every MessageBoxA is recorded (owner, caption, text,
// style); with a responder installed the box is answered by it at once, without a window,
// so a test can script "No" to an overwrite question and read what the user was told.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

namespace sim {

struct UiMessageBoxRecord {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};

using UiMessageBoxResponder = std::function<int(const UiMessageBoxRecord& box)>;
// nullptr restores real modal boxes.
void UiSetMessageBoxResponder(UiMessageBoxResponder responder);
// The answer a user pressing Enter gives: the default button of the style.
int UiDefaultMessageBoxAnswer(UINT type);
std::vector<UiMessageBoxRecord> UiMessageBoxes();
void UiClearMessageBoxes();

// Runs a real modal message box (the dialog manager's); answers the button's id.
int UiRunMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The push button of a real box: raised, framed while the dialog's default, centred text,
// a focus rectangle. A test's dialog that needs no control library registers it too.
LRESULT CALLBACK UiMessageBoxButtonProc(HWND h, UINT m, WPARAM w, LPARAM l);

}  // namespace sim
