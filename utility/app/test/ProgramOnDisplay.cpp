// Screen grabs for the display tests (see ProgramOnDisplay.h). Xlib stays in this file: its
// macros (None, Bool, Status) would clash with the platform's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wdtest {
namespace {
// A grab that fails answers empty; Xlib's own handler would end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::vector<uint32_t> GrabScreen(const std::string& display, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return {};
  XSetErrorHandler(IgnoreXError);
  int screenW = DisplayWidth(dpy, DefaultScreen(dpy)), screenH = DisplayHeight(dpy, DefaultScreen(dpy));
  if (x < 0 || y < 0 || x + width > screenW || y + height > screenH) {
    XCloseDisplay(dpy);
    return {};
  }
  std::vector<uint32_t> pixels;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  if (img) {
    pixels.resize((size_t)width * (size_t)height);
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        pixels[(size_t)j * (size_t)width + (size_t)i] = (uint32_t)XGetPixel(img, i, j) & 0xFFFFFF;
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return pixels;
}

}  // namespace wdtest
