// What the status strip's pictures show, read from pixels as a person sees them: how many
// signal segments are lit (or show the not-connected dash), which mode picture and which
// padlock. The points to read are measured on the strip's controls and given from the main
// window's top-left corner, so a test can read them from the headless window or from a grab
// of the real program's window on an X display.
#pragma once
#include <functional>

#include "utility/app/StatusStripDlg.h"

namespace wdtest {

// The pictures' own colours (utility/res/draw_main_pictures.py).
constexpr COLORREF kStripLime = RGB(213, 255, 44);
constexpr COLORREF kStripGrey = RGB(150, 150, 150);
constexpr COLORREF kStripRed = RGB(217, 46, 61);

struct STRIP_POINTS {
  POINT segment[kStripSegments];  // the middle of each segment
  POINT mast;                     // on the mast of the infrastructure and not-connected pictures
  POINT computer;                 // on the ad hoc picture's left computer
  POINT lock;                     // on the padlock's body
};

struct STRIP_LOOK {
  int lit = 0;       // segments showing the lit picture
  int dashes = 0;    // segments showing the not-connected picture
  int mode = -1;     // STRIP_IMAGE_INFRA, _ADHOC, _IDLE; -1 none of them
  int padlock = -1;  // STRIP_IMAGE_SECURED, _OPEN, _IDLE; -1 none of them
};

inline POINT FromMainWindow(HWND control, POINT client, HWND main) {
  MapWindowPoints(control, nullptr, &client, 1);
  RECT r;
  GetWindowRect(main, &r);
  return {client.x - r.left, client.y - r.top};
}

// The points of the strip's pictures: segments 16 x 14, the mode picture 28 x 20 and the
// padlock 14 x 14, each at its control's top-left corner.
inline STRIP_POINTS MeasureStrip(CStatusStripDlg* strip, HWND main) {
  STRIP_POINTS p{};
  double scale = strip->m_signal.GetScale();
  int width = (int)(16 * scale);
  for (int i = 0; i < kStripSegments; ++i)
    p.segment[i] = FromMainWindow(strip->m_signal.m_hWnd, {i * width + (int)(8 * scale), (int)(7 * scale)}, main);
  p.mast = FromMainWindow(strip->m_modeIcon.m_hWnd, {14, 12}, main);
  p.computer = FromMainWindow(strip->m_modeIcon.m_hWnd, {6, 12}, main);
  p.lock = FromMainWindow(strip->m_securityIcon.m_hWnd, {7, 10}, main);
  return p;
}

// pixel(point) answers the colour at a point from the main window's top-left corner.
inline STRIP_LOOK ReadStrip(const STRIP_POINTS& p, const std::function<COLORREF(POINT)>& pixel) {
  STRIP_LOOK look;
  for (const POINT& s : p.segment) {
    COLORREF c = pixel(s);
    look.lit += c == kStripLime;
    look.dashes += c == kStripRed;
  }
  COLORREF mast = pixel(p.mast);
  look.mode = mast == kStripLime                ? STRIP_IMAGE_INFRA
              : mast == kStripGrey              ? STRIP_IMAGE_IDLE
              : pixel(p.computer) == kStripLime ? STRIP_IMAGE_ADHOC
                                                : -1;
  COLORREF lock = pixel(p.lock);
  look.padlock = lock == kStripLime   ? STRIP_IMAGE_SECURED
                 : lock == kStripRed  ? STRIP_IMAGE_OPEN
                 : lock == kStripGrey ? STRIP_IMAGE_IDLE
                                      : -1;
  return look;
}

}  // namespace wdtest
