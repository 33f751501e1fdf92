// The pages' logo (see PageLogo.h).
#include "utility/pages/PageLogo.h"

#include "utility/app/MainDlg.h"

void PaintPageLogo(CWnd* page, CDC* dc, int labelId) {
  if (!g_pMainDlg || !page || !dc) return;
  CDC* logo = g_pMainDlg->GetLogoDC();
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
