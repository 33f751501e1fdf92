// The pages' logo (see PageLogo.h).
#include "utility/pages/PageLogo.h"

void PaintPageLogo(CPageHost* host, CWnd* page, CDC* dc, int labelId) {
  if (!host || !page || !dc) return;
  CDC* logo = host->GetLogoDC();
  if (!logo || !logo->GetSafeHdc()) return;
  CWnd* label = page->GetDlgItem(labelId);
  if (!label) {
    dc->BitBlt(5, 8, kLogoWidth, kLogoHeight, logo, 0, 0, SRCCOPY);
    return;
  }
  CRect r;
  label->GetWindowRect(&r);
  page->ScreenToClient(&r);
  int width = r.left - 6;
  if (width <= 0 || r.Height() <= 0) return;
  dc->StretchBlt(5, 8, width, r.Height(), logo, 0, 0, kLogoWidth, kLogoHeight, SRCCOPY);
}
