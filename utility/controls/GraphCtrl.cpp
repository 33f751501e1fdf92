// Heights use the zoom top of the moment, so a value above the top maps above the drawing
// (a negative y): that is what makes the graph zoom out. The bar meter's bar height may be
// 0 or less for a tiny placeholder; it then draws no rows and divides by nothing.
#include "utility/controls/GraphCtrl.h"

#include <algorithm>
#include <cstdio>

// Zoom tops in percent, indexed by m_nZoom from 0 (widest) to 3.
const int CGraphCtrl::kZoomTops[4] = {100, 75, 50, 25};

BEGIN_MESSAGE_MAP(CGraphCtrl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CGraphCtrl::CGraphCtrl(COLORREF back, COLORREF grid) : m_crBack(back), m_crGrid(grid) {}

// Each series gets its own pen and a last value of 0, so its first segment starts from the bottom
// row.
int CGraphCtrl::AddSeries(COLORREF color) {
  m_pens.push_back(std::make_unique<CPen>(PS_SOLID, 1, color));
  m_lastValues.push_back(0);
  return (int)m_pens.size() - 1;
}

// Maps a value onto rows 0..height-1 for the current top. With height 100 and top 50, value 25
// gives 99 * 50 * 0.01 = 49, value 0 gives 99, and value 75 gives 99 * -50 * 0.01 = -49, above the
// drawing.
int CGraphCtrl::ValueToY(int value) const {
  long double top = kZoomTops[m_nZoom];
  return (int)((long double)(m_nHeight - 1) * (100.0L - value * 100.0L / top) * 0.01L);
}

// Orders the ends left to right, then steps y by the slope truncated to whole pixels, adding a
// bend b that doubles before the middle x and halves from it. From (0,10) to (4,30): s = 5 and b =
// 1, giving points (0,10), (1,17), (2,21), (3,25), (4,30).
std::vector<POINT> CGraphCtrl::SegmentPoints(int x0, int y0, int x1, int y1) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  std::vector<POINT> pts{{x0, y0}};
  int s = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0;
  int b = 0;
  // A slope of exactly 1 or -1 keeps b at 0 and draws no bend. Every other slope, flat and
  // negative ones included, starts b at a positive value.
  if (s != -1 && s != 1) {
    b = s / 4;
    if (b <= 0) b = 1;
  }
  int mid = (x0 + x1) / 2;
  for (int x = x0 + 1; x <= x1 - 1; ++x) {
    if (x < mid)
      b *= 2;
    else
      b /= 2;
    y0 += s;
    pts.push_back(POINT{x, y0 + b});
  }
  pts.push_back(POINT{x1, y1});
  return pts;
}

void CGraphCtrl::DrawSegment(CDC* dc, int x0, int y0, int x1, int y1) {
  std::vector<POINT> pts = SegmentPoints(x0, y0, x1, y1);
  dc->MoveTo(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) dc->LineTo(pts[i]);
}

// The fill covers the scale column too, so m_nScaleZoom records that no scale is drawn.
void CGraphCtrl::ClearSurface() {
  m_surface.Fill(m_crBack);
  m_nScaleZoom = -1;
}

// Horizontal lines run up from the bottom row in 13-pixel steps and stop before row 0.
// m_nLastGridX becomes the rightmost vertical line drawn; when firstX is at or past the width, no
// vertical line is drawn and it keeps its value.
void CGraphCtrl::DrawGrid(int fromX, int firstX) {
  CDC* dc = m_surface.DC();
  HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_gridPen.m_hObject);
  for (int y = m_nHeight - 1; y > 0; y -= kGrid) {
    dc->MoveTo(fromX, y);
    dc->LineTo(m_nWidth, y);
  }
  for (int x = firstX; x < m_nWidth; x += kGrid) {
    dc->MoveTo(x, 0);
    dc->LineTo(x, m_nHeight);
    m_nLastGridX = x;
  }
  dc->SelectObject(old);
}

// Repaints the whole scale column. At zoom 2 (top 50) the texts read 50%, 25.0% and 0%.
void CGraphCtrl::DrawScale() {
  CDC* dc = m_surface.DC();
  dc->FillSolidRect(0, 0, kScaleWidth, m_nHeight, m_crBack);
  HGDIOBJ oldPen = dc->SelectObject((HGDIOBJ)m_scalePen.m_hObject);
  dc->MoveTo(kScaleWidth, 0);
  dc->LineTo(kScaleWidth, m_nHeight);
  dc->SelectObject(oldPen);
  HGDIOBJ oldFont = dc->SelectObject((HGDIOBJ)m_font.m_hObject);
  dc->SetTextColor(0x0000FFFF);
  dc->SetBkMode(TRANSPARENT);
  int top = kZoomTops[m_nZoom];
  char text[16];
  // The texts stay left of the scale line, so a scroll never drags them into the plot.
  const int right = kScaleWidth - 1;
  snprintf(text, sizeof(text), "%d%%", top);
  CRect r(0, 1, right, 20);
  dc->DrawText(text, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
  snprintf(text, sizeof(text), "%.1f%%", top / 2.0);
  r.SetRect(0, m_nHeight / 2 - 10, right, m_nHeight / 2 + 10);
  dc->DrawText(text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  r.SetRect(0, m_nHeight - 20, right, m_nHeight);
  dc->DrawText("0%", -1, &r, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
  dc->SelectObject(oldFont);
  // Plot compares this with m_nZoom to decide whether a scroll may leave the column untouched.
  m_nScaleZoom = m_nZoom;
}

void CGraphCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  CRect r;
  GetClientRect(&r);
  m_nWidth = r.Width();
  m_nHeight = r.Height();
  // The number of 4-pixel steps right of the scale column, which also bounds the history. Width
  // 239 gives (239 - 39) / 4 = 50; a width of 39 or less gives 0.
  m_nCapacity = std::max(0, (m_nWidth - kScaleWidth) / kStep);
  m_surface.Create(m_nWidth, m_nHeight);
  m_shown.Create(m_nWidth, m_nHeight);
  m_font.CreatePointFont(80, "Arial");
  m_gridPen.CreatePen(PS_SOLID, 1, m_crGrid);
  m_scalePen.CreatePen(PS_SOLID, 1, 0x0000FFE1);
  // The fill clears, the grid goes over it, and the scale is drawn last so its column covers the
  // grid.
  ClearSurface();
  DrawGrid(0, kGrid - 1);
  m_nZoom = 0;
  DrawScale();
  Redraw();
}

void CGraphCtrl::Reset() {
  // Waiting values are dropped, not drawn, and the history is cleared, so the zoom starts again
  // from the 100 % top.
  m_waiting.clear();
  m_nWaitingScrolls = 0;
  ClearSurface();
  DrawGrid(0, kGrid - 1);
  std::fill(m_lastValues.begin(), m_lastValues.end(), 0);
  m_nZoom = 0;
  m_history.clear();
  DrawScale();
  Redraw();
  if (m_hWnd) UpdateWindow();
}

void CGraphCtrl::Redraw() {
  if (Hidden()) {
    // The marker keeps the current scale flag so that the replay runs under it.
    m_waiting.push_back({true, 0, 0, FALSE, m_bScale});
    return;
  }
  DrawWaiting();
  CopyToShown();
}

void CGraphCtrl::CopyToShown() {
  m_surface.CopyTo(m_shown.DC(), 0, 0);
  if (m_hWnd) Invalidate(FALSE);
}

// A control with no window yet counts as visible, so it draws at once.
bool CGraphCtrl::Hidden() { return m_hWnd && !IsWindowVisible(); }

// Draws what waited, in order, as it would have been drawn at once.
void CGraphCtrl::DrawWaiting() {
  if (m_waiting.empty()) return;
  // The queue is swapped out and emptied before the replay. Each entry runs under the scale flag
  // it was queued with, and the current flag is restored at the end.
  std::deque<WAITING> waiting;
  waiting.swap(m_waiting);
  m_nWaitingScrolls = 0;
  BOOL scale = m_bScale;
  for (const WAITING& w : waiting) {
    m_bScale = w.scale;
    if (w.redraw)
      CopyToShown();
    else
      Plot(w.series, w.value, w.scroll);
  }
  m_bScale = scale;
}

void CGraphCtrl::Zoom(int level, int series) {
  m_nZoom = level;
  ClearSurface();
  // Keeps the vertical grid phase: the double modulo maps any m_nLastGridX, a negative one
  // included, into 0..12 (-3 gives 10).
  DrawGrid(0, ((m_nLastGridX % kGrid) + kGrid) % kGrid);
  CDC* dc = m_surface.DC();
  HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_pens[(size_t)series]->m_hObject);
  // The history, newest first, is drawn from the right edge leftwards in the given series' pen,
  // one 4-pixel segment per pair of values.
  int x = m_nWidth - 1;
  for (size_t i = 0; i + 1 < m_history.size(); ++i, x -= kStep)
    DrawSegment(dc, x - kStep, ValueToY(m_history[i + 1]), x, ValueToY(m_history[i]));
  dc->SelectObject(old);
  DrawScale();
}

void CGraphCtrl::AddValue(int series, int value, BOOL scroll) {
  // An unknown series, or a surface that is not valid, drops the value.
  if (series < 0 || series >= (int)m_pens.size() || !m_surface.IsValid()) return;
  if (!Hidden()) {
    // Anything still waiting is drawn first, so values keep their order.
    DrawWaiting();
    Plot(series, value, scroll);
    return;
  }
  m_waiting.push_back({false, series, value, scroll, m_bScale});
  if (scroll) ++m_nWaitingScrolls;
  // Once more values wait than the plot shows, the oldest go, a grid cell's worth of
  // scrolls at a time (4-pixel steps on a 13-pixel grid come back to the same phase every
  // 13), so the grid lines stand where they would have.
  if (m_nWaitingScrolls > m_nCapacity + 3 * kGrid) {
    // With capacity 50 the drop starts once 90 scrolls wait. Entries go from the front until 13
    // scrolling values are gone, and any redraws and non-scrolling values among them go too.
    int dropped = 0;
    while (dropped < kGrid && !m_waiting.empty()) {
      if (!m_waiting.front().redraw && m_waiting.front().scroll) ++dropped;
      m_waiting.pop_front();
    }
    m_nWaitingScrolls -= dropped;
  }
}

void CGraphCtrl::Plot(int series, int value, BOOL scroll) {
  value = std::max(0, std::min(100, value));
  CDC* dc = m_surface.DC();
  if (scroll) {
    // The scale column is all DrawScale's (its fill, line and texts cover it): while it shows
    // the current zoom, only the plot right of it moves and the scale is not drawn again.
    bool keepScale = m_bScale && m_nScaleZoom == m_nZoom && m_nWidth > kScaleWidth + 1 + kStep;
    // keepScale also needs a width above 44, so the shifted plot region is never empty.
    if (keepScale) {
      const int plot = kScaleWidth + 1;
      // The shift reads the shown copy, which is the surface as of the last CopyToShown, and
      // writes the surface.
      dc->BitBlt(plot, 0, m_nWidth - kStep - plot, m_nHeight, m_shown.DC(), plot + kStep, 0, SRCCOPY);
      dc->FillSolidRect(m_nWidth - kStep, 0, kStep, m_nHeight, m_crBack);
    } else if (m_nWidth > kStep) {
      // The copy covers all but the new strip: only the strip needs the background.
      dc->BitBlt(0, 0, m_nWidth - kStep, m_nHeight, m_shown.DC(), kStep, 0, SRCCOPY);
      dc->FillSolidRect(m_nWidth - kStep, 0, kStep, m_nHeight, m_crBack);
    } else {
      ClearSurface();
      dc->BitBlt(0, 0, m_nWidth - kStep, m_nHeight, m_shown.DC(), kStep, 0, SRCCOPY);
    }
    // The vertical lines move left with the content. The last line drawn always had its next
    // position at or past the width, so the next line can only fall in the new strip. Example:
    // with width 239 and a line at 234, three scrolls give 222, and the next line is drawn at 235.
    m_nLastGridX -= kStep;
    DrawGrid(m_nWidth - kStep, m_nWidth);  // horizontal lines of the new strip only
    HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_gridPen.m_hObject);
    for (int x = m_nLastGridX + kGrid; x < m_nWidth; x += kGrid) {
      dc->MoveTo(x, 0);
      dc->LineTo(x, m_nHeight);
      m_nLastGridX = x;
    }
    dc->SelectObject(old);
    // Without the scale flag, the shifted plot now covers the column, so the scale is marked as
    // not shown and a later scroll with the flag on redraws it.
    if (!keepScale) {
      if (m_bScale)
        DrawScale();
      else
        m_nScaleZoom = -1;  // the scroll moved the plot over the scale column
    }
  }
  // Each segment joins this series' last value to the new one across the newest 4 pixels, from x =
  // width - 5 to width - 1.
  int y0 = ValueToY(m_lastValues[(size_t)series]), y1 = ValueToY(value);
  HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_pens[(size_t)series]->m_hObject);
  DrawSegment(dc, m_nWidth - 5, y0, m_nWidth - 1, y1);
  dc->SelectObject(old);
  m_lastValues[(size_t)series] = value;
  // History and zoom are kept only while the scale flag is on.
  if (!m_bScale) return;

  // allBelow is judged on the history before the new value goes in. Zooming in needs it, plus the
  // new value at or under the next top in; from zoom 0, values all at most 75 move the top to 75.
  // A segment end above the drawing moves one level out. Each call changes at most one level.
  int inner = kZoomTops[std::min(m_nZoom + 1, 3)];
  bool allBelow = std::all_of(m_history.begin(), m_history.end(), [inner](int v) { return v <= inner; });
  m_history.push_front(value);
  // The history holds at most one value per step of the plot.
  if ((int)m_history.size() > m_nCapacity) m_history.pop_back();
  if ((y0 < 0 || y1 < 0) && m_nZoom > 0)
    Zoom(m_nZoom - 1, series);
  else if (m_nZoom < 3 && allBelow && value <= inner)
    Zoom(m_nZoom + 1, series);
}

void CGraphCtrl::OnPaint() {
  // Anything waiting is drawn before the copy, so the paint shows it.
  DrawWaiting();
  CPaintDC dc(this);
  m_shown.CopyTo(&dc, 0, 0);
}

// ---- CBarMeter --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBarMeter, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CBarMeter::CBarMeter(COLORREF bar, COLORREF dots, COLORREF back, COLORREF spare, int topMargin, int sideMargin,
                     int textStrip, BOOL showText)
    : m_crBar(bar),
      m_crDots(dots),
      m_crBack(back),
      m_crSpare(spare),
      m_nTop(topMargin),
      m_nSide(sideMargin),
      m_nStrip(textStrip),
      m_bShowText(showText) {}

// Geometry follows the client rect. Height 100, text strip 20 and top margin 10 give bottom 80 and
// bar height 70.
void CBarMeter::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  CRect r;
  GetClientRect(&r);
  int w = r.Width(), h = r.Height();
  m_nLeft = m_nSide;
  m_nRight = w - m_nSide;
  m_nBarWidth = w - 2 * m_nSide;
  m_nBottom = h - m_nStrip;
  m_nBarHeight = h - m_nStrip - m_nTop;
  m_nCentre = w / 2;
  m_background.Create(w, h);
  m_shown.Create(w, h);
  m_background.Fill(m_crBack);
  m_backPen.CreatePen(PS_SOLID, 1, m_crBack);
  m_barPen.CreatePen(PS_SOLID, 1, m_crBar);
  LOGFONTA lf{};
  lf.lfHeight = 16;
  lf.lfWeight = FW_LIGHT;
  snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
  m_font.CreateFontIndirect(&lf);

  CDC* bg = m_background.DC();
  m_nRows = 0;
  // One row of dots every 3 pixels up from the bottom, each row a diagonal pixel pair every 2
  // pixels across. A bar height of 70 gives rows at k = 0, 3, ..., 69, which is 24 rows.
  for (int k = 0; k < m_nBarHeight; k += 3, ++m_nRows)
    for (int i = 0; i < m_nBarWidth; i += 2) {
      bg->SetPixel(m_nLeft + i, m_nBottom - k, m_crDots);
      bg->SetPixel(m_nLeft + i + 1, m_nBottom - k - 1, m_crDots);
    }
  // With no rows there is no division.
  m_nPerRow = m_nRows > 0 ? 100 / m_nRows : 0;
  HGDIOBJ old = bg->SelectObject((HGDIOBJ)m_backPen.m_hObject);
  bg->MoveTo(m_nCentre, m_nTop);
  bg->LineTo(m_nCentre, m_nBottom + 1);
  bg->SelectObject(old);
  m_nTextX = m_nCentre - m_nSide + 4;
  // Centres the 16-pixel text in the strip: a strip of 20 puts it 2 pixels below the bottom.
  m_nTextY = m_nBottom + (m_nStrip - 16) / 2;
  m_background.CopyTo(m_shown.DC(), 0, 0);
  // With the value 0, the first text reads 0%.
  m_nValue = 0;
  DrawCentreLineAndText();
}

// Redraws the background-coloured centre line on the shown copy, so it also cuts through the lit
// rows.
void CBarMeter::DrawCentreLineAndText() {
  CDC* dc = m_shown.DC();
  HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_backPen.m_hObject);
  dc->MoveTo(m_nCentre, m_nTop);
  dc->LineTo(m_nCentre, m_nBottom + 1);
  dc->SelectObject(old);
  if (!m_bShowText) return;
  m_text.Format("%d%%", m_nValue);
  HGDIOBJ oldFont = dc->SelectObject((HGDIOBJ)m_font.m_hObject);
  dc->SetBkColor(m_crBack);
  dc->SetTextColor(m_crBar);
  dc->SetBkMode(OPAQUE);
  dc->TextOut(m_nTextX, m_nTextY, m_text);
  dc->SelectObject(oldFont);
}

int CBarMeter::SetValue(int percent) {
  percent = std::max(0, std::min(100, percent));
  // An unchanged value draws and invalidates nothing.
  if (percent == m_nValue) return 0;
  m_nValue = percent;
  // Each change starts from the background copy, so a lower value leaves no rows of a higher one
  // behind.
  m_background.CopyTo(m_shown.DC(), 0, 0);
  CDC* dc = m_shown.DC();
  HGDIOBJ old = dc->SelectObject((HGDIOBJ)m_barPen.m_hObject);
  // 50 % of a 70-pixel bar gives lit = 35, so pairs are drawn at k = 0, 3, ..., 33, which is 12
  // pairs.
  int lit = percent * m_nBarHeight / 100;
  for (int k = 0; k < lit; k += 3) {
    dc->MoveTo(m_nLeft, m_nBottom - k);
    dc->LineTo(m_nRight, m_nBottom - k);
    dc->MoveTo(m_nLeft, m_nBottom - k - 1);
    dc->LineTo(m_nRight, m_nBottom - k - 1);
  }
  dc->SelectObject(old);
  DrawCentreLineAndText();
  // Returns InvalidateRect's result, nonzero on success.
  return m_hWnd ? ::InvalidateRect(m_hWnd, nullptr, TRUE) : 0;
}

void CBarMeter::OnPaint() {
  CPaintDC dc(this);
  m_shown.CopyTo(&dc, 0, 0);
}
