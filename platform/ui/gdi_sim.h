// The drawing layer's controls for tests and tools: resolution, printer DCs, system colours,
// the fixed-metric test font, pixel access and PNG files.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/presenter.h"
#include "platform/ui/wingdi.h"

namespace sim {

// LOGPIXELSX/Y (96 unless set).
void GdiSetLogPixels(int dpi);
// A DC flagged as a printer (TECHNOLOGY answers DT_RASPRINTER) drawing onto a page bitmap.
HDC GdiCreatePrinterDC(int width, int height);
// Back to the default system colours (tests that changed them).
void GdiResetSysColors();

// The fixed-metric test font: face "UiTestFixed", or every face while the override is on.
// Each character cell is ceil(|height| / 2) wide and |height| high (ascent 4/5 of it); a
// printable character is a solid block of the cell's width - 1 over its ascent, a blank is
// empty. Layout tests then know every extent exactly.
#define UI_TEST_FONT_FACE "UiTestFixed"
void GdiUseTestFontForAll(bool on);
class CScopedTestFont {
 public:
  CScopedTestFont() { GdiUseTestFontForAll(true); }
  ~CScopedTestFont() { GdiUseTestFontForAll(false); }
};

// The file a face name resolves to through fontconfig ("" for the test font).
std::string GdiFontFile(const LOGFONTA& lf);

// A bitmap's pixels (0x00RRGGBB; 1-bpp bitmaps read 0x000000/0xFFFFFF).
bool GdiBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);
// A bitmap from pixels (32 bpp).
HBITMAP GdiBitmapFromPixels(int width, int height, const std::vector<uint32_t>& pixels);

// PNG files (8-bit RGB, or RGBA when reading).
bool PngWrite(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
bool PngRead(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels,
             std::vector<uint8_t>* alpha);

}  // namespace sim
