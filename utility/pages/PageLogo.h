// The logo every tab page paints at (5, 8): the main window's 224 x 31 picture, stretched to
// end 6 pixels before the page's "Selected Adapter:" label and to the label's height, or
// copied unscaled when the page has no such label.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"
#include "utility/pages/PageHost.h"

constexpr int kLogoWidth = 224;
constexpr int kLogoHeight = 31;

// labelId: the page's "Selected Adapter:" label (1119, or 1122 on Statistics).
void PaintPageLogo(CPageHost* host, CWnd* page, CDC* dc, int labelId);
