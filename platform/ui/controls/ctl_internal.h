// What the control procedures share: per-window state kept beside the window table,
// notifications to the parent, and the classic drawing pieces (3-D edges, system colours,
// the control's font).
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/controls/commctrl.h"
#include "platform/ui/dlgcodes.h"
#include "platform/ui/ui_internal.h"

namespace sim {

// One state record per control window of a class. Created at WM_NCCREATE, dropped at
// WM_NCDESTROY; Get answers nullptr for a window of another class.
template <typename T>
class CCtlStates {
 public:
  T* Create(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto& slot = m_map[hwnd];
    slot = std::make_unique<T>();
    return slot.get();
  }
  T* Get(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_map.find(hwnd);
    return it == m_map.end() ? nullptr : it->second.get();
  }
  void Drop(HWND hwnd) {
    std::unique_ptr<T> gone;
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_map.find(hwnd);
    if (it == m_map.end()) return;
    gone = std::move(it->second);
    m_map.erase(it);
  }

 private:
  std::mutex m_lock;
  std::map<HWND, std::unique_ptr<T>> m_map;
};

// The window notifications go to: the parent of a child, the owner of a popup.
HWND CtlNotifyTarget(HWND hwnd);
// WM_COMMAND with (id, code) to the notify target.
void CtlCommand(HWND hwnd, UINT code);
// WM_NOTIFY with the header filled in; returns the parent's answer.
LRESULT CtlNotify(HWND hwnd, UINT code, NMHDR* hdr);
inline LRESULT CtlNotify(HWND hwnd, UINT code) {
  NMHDR h{};
  return CtlNotify(hwnd, code, &h);
}

// Painting a control: Begin/EndPaint with the control's font selected, the client rect and
// the brush the parent answers WM_CTLCOLOR* with (or the system colour).
class CCtlPaint {
 public:
  CCtlPaint(HWND hwnd, HFONT font);
  ~CCtlPaint();
  HDC dc() const { return m_ps.hdc; }
  RECT client;

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps{};
  HGDIOBJ m_oldFont = nullptr;
};
// Asks the notify target for the control's colours (WM_CTLCOLOR*): the DC starts with the
// system text colour and an opaque background of the control's system colour; the parent
// may change the text colour, background colour and mode and the font on it.
HBRUSH CtlColorBrush(HWND hwnd, HDC dc, UINT ctlColorMsg, int sysColor);
// The DC state CtlColorBrush starts from (for controls that ask someone else).
void CtlColorDefaults(HDC dc, UINT ctlColorMsg, int sysColor);
void CtlFill(HDC dc, const RECT& r, int sysColor);
// Text in a system colour, transparent (parts that take no colours from the parent).
void CtlText(HDC dc, const std::string& text, RECT r, UINT format, int sysColor);
// Text as the parent's WM_CTLCOLOR* answer left the DC; grey when disabled.
void CtlTextAsAsked(HDC dc, const std::string& text, RECT r, UINT format, bool enabled);
// The font a control draws with: its WM_SETFONT font or the default GUI font.
HFONT CtlFont(HFONT font);
// Mouse position of a mouse message.
inline POINT CtlPoint(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }
// v held inside lo..hi; lo when the range is empty (hi below lo).
inline int CtlClamp(int v, int lo, int hi) { return lo <= hi ? std::max(lo, std::min(v, hi)) : lo; }
// Height of one text line in a control's font.
int CtlLineHeight(HWND hwnd, HFONT font);
// Width in pixels of a text in a control's font.
int CtlTextWidth(HWND hwnd, HFONT font, const char* text);
// Copies text into a caller's buffer of `size` characters (terminated); returns the length
// copied without the terminator.
int CtlCopyOut(const std::string& text, char* buffer, int size);

// A control's own scroll bar (SB_VERT or SB_HORZ) showing units 0..count-1 with `page` of
// them seen from `pos`; SetScrollInfo is called only when something changed. `flags` may add
// SIF_DISABLENOSCROLL (the bar stays, disabled, when everything fits).
void CtlSetBar(HWND hwnd, int bar, int count, int page, int pos, UINT flags);
inline void CtlSetVertBar(HWND hwnd, int count, int page, int top, UINT flags) {
  CtlSetBar(hwnd, SB_VERT, count, page, top, flags);
}
// The first line a WM_VSCROLL asks for (callers clamp it); SB_ENDSCROLL keeps `top`.
int CtlVScrollTarget(WPARAM wParam, int top, int page, int count);

// One system class of a control: the style all but the static control share.
void CtlRegisterClass(const char* name, WNDPROC proc, UINT style = CS_DBLCLKS | CS_PARENTDC);

// Registration of each control family (UiRegisterControls in ctl_common.cpp calls them).
void CtlRegisterButtonStatic();
void CtlRegisterEdit();
void CtlRegisterListCombo();
void CtlRegisterTab();
void CtlRegisterProgress();
void CtlRegisterTrackbar();
void CtlRegisterTooltip();
void CtlRegisterHeader();
void CtlRegisterListView();
void CtlRegisterScrollBar();

}  // namespace sim
