// Dialog-item helpers and message boxes' bookkeeping.
//
// The item helpers are SendMessage by control id, as on Windows; GetDlgItemInt parses like
// the system does (optional sign, digits, stops at the first other character, surrounding
// blanks allowed). Every message box is recorded for tests before it is shown or answered.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/lasterror.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/ui_internal.h"

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND h = GetDlgItem(dialog, id);
  return h ? SetWindowTextA(h, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND h = GetDlgItem(dialog, id);
  return h ? (UINT)GetWindowTextA(h, buffer, size) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    snprintf(text, sizeof(text), "%d", (int)value);
  else
    snprintf(text, sizeof(text), "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

// Both outputs start out failed: on every early return below, translated stays FALSE and the
// result is 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  // A sign is taken only when isSigned, so unsigned "-5" fails at the digit check that follows.
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (!isdigit((unsigned char)*p)) return 0;
  unsigned long long v = 0;
  // The 64-bit accumulator is tested after each digit, so it can never wrap before a value past 32
  // bits is rejected.
  while (isdigit((unsigned char)*p)) {
    v = v * 10 + (unsigned)(*p++ - '0');
    if (v > 0xFFFFFFFFULL) return 0;  // out of range: not translated
  }
  while (*p == ' ') ++p;
  // Any other character left after the trailing blanks rejects the whole text, so "12a" gives 0
  // and is not translated.
  if (*p) return 0;
  // The negative limit is one larger, so "-2147483648" is translated while "2147483648" is not.
  if (isSigned && v > (negative ? 2147483648ULL : 2147483647ULL)) return 0;
  if (translated) *translated = TRUE;
  // Negatives go through two's complement, so "-5" gives v = 5 and returns 4294967291.
  return negative ? (UINT)(-(long long)v) : (UINT)v;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = GetDlgItem(dialog, id);
  return h ? SendMessageA(h, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND h = GetDlgItem(dialog, id);
  if (!h) return FALSE;
  SendMessageA(h, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND h = GetDlgItem(dialog, id);
  return h ? (UINT)SendMessageA(h, BM_GETCHECK, 0, 0) : 0;
}

// Items with ids between first and last are unchecked except check; ids that have no item are
// skipped, so the result is TRUE regardless.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    HWND h = GetDlgItem(dialog, id);
    if (h) SendMessageA(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

namespace sim {
namespace {
std::mutex g_boxLock;
std::vector<UiMessageBoxRecord> g_boxes;
UiMessageBoxResponder g_responder;
}  // namespace

void UiSetMessageBoxResponder(UiMessageBoxResponder responder) {
  std::lock_guard<std::mutex> lock(g_boxLock);
  g_responder = std::move(responder);
}

int UiDefaultMessageBoxAnswer(UINT type) {
  // Rows are box kinds and columns are default-button positions, with 0 for an empty slot.
  static const int kButtons[][3] = {
      {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
  };
  UINT kind = type & MB_TYPEMASK;
  // An unknown kind falls back to row 0, and a default pointing at an empty slot falls back to the
  // first button; for example, kind 4 with def 1 answers IDNO.
  if (kind > 5) kind = 0;
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def > 2 || !kButtons[kind][def]) def = 0;
  return kButtons[kind][def];
}

// A copy is returned so callers can read the records without holding the lock.
std::vector<UiMessageBoxRecord> UiMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_boxLock);
  return g_boxes;
}

void UiClearMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_boxLock);
  g_boxes.clear();
}

}  // namespace sim

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace sim;
  UiMessageBoxRecord box;
  box.owner = owner;
  box.text = text ? text : "";
  box.caption = caption ? caption : "Error";  // Windows' caption when none is given
  box.type = type;
  // The responder is copied under the lock and called after it is released, since std::mutex is
  // not recursive and a responder calling UiMessageBoxes would deadlock.
  UiMessageBoxResponder responder;
  {
    std::lock_guard<std::mutex> lock(g_boxLock);
    responder = g_responder;
  }
  if (responder)
    box.answer = responder(box);
  else
    box.answer = UiRunMessageBox(owner, box.text.c_str(), box.caption.c_str(), type);
  // The record is stored only after an answer exists, so each entry carries its answer.
  std::lock_guard<std::mutex> lock(g_boxLock);
  g_boxes.push_back(box);
  return box.answer;
}
