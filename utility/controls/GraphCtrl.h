// CGraphCtrl: a scrolling line chart of values 0..100 on a grid, with a scale column and,
// while the scale flag is on, an automatic zoom (tops 100, 75, 50, 25 %). CBarMeter: a
// vertical percentage bar of line pairs every 3 pixels over a dotted background, with an
// optional "%d%%" under it. Both attach to a dialog's placeholder static and draw into
// memory bitmaps; WM_PAINT only copies the shown copy to the screen.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "platform/mfc/cdc.h"
#include "utility/controls/MemImage.h"

class CGraphCtrl : public CWnd {
 public:
  CGraphCtrl(COLORREF back, COLORREF grid);
  ~CGraphCtrl() override = default;

  // Series are numbered from 0 in the order added; each starts at 0.
  int AddSeries(COLORREF color);
  // Clamps value to 0..100; with scroll the plot moves 4 pixels left first.
  void AddValue(int series, int value, BOOL scroll);
  void Reset();
  // Copies the drawing surface to the shown copy and invalidates the window.
  void Redraw();
  // While the graph cannot be seen, values and redraws wait and are drawn when it paints
  // (or is asked about): a page in the background does no drawing. Of a long wait only the
  // newest values, enough to fill the plot, are kept.

  // On: the scale is redrawn after every scroll and the zoom follows the values.
  BOOL m_bScale = FALSE;

  int GetZoomLevel() {
    DrawWaiting();
    return m_nZoom;
  }
  int GetZoomTop() { return kZoomTops[GetZoomLevel()]; }
  int GetHistoryCount() {
    DrawWaiting();
    return (int)m_history.size();
  }
  int GetWaitingCount() const { return (int)m_waiting.size(); }
  int GetCapacity() const { return m_nCapacity; }
  // The points the segment from (x0, y0) to (x1, y1) is drawn through, bends included.
  static std::vector<POINT> SegmentPoints(int x0, int y0, int x1, int y1);

  static const int kGrid = 13, kStep = 4, kScaleWidth = 39;
  static const int kZoomTops[4];

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int ValueToY(int value) const;
  void DrawSegment(CDC* dc, int x0, int y0, int x1, int y1);
  void ClearSurface();
  // Horizontal lines across [fromX, W); vertical lines every 13 px from firstX while < W.
  void DrawGrid(int fromX, int firstX);
  void DrawScale();
  void Zoom(int level, int series);
  void Plot(int series, int value, BOOL scroll);
  void CopyToShown();
  bool Hidden();
  void DrawWaiting();

  // A value or a redraw that waits for the graph to be seen, with the scale flag of its time.
  struct WAITING {
    bool redraw;
    int series, value;
    BOOL scroll, scale;
  };

  COLORREF m_crBack, m_crGrid;
  int m_nWidth = 0, m_nHeight = 0, m_nCapacity = 0;
  CMemImage m_surface, m_shown;
  CFont m_font;
  CPen m_gridPen, m_scalePen;
  std::vector<std::unique_ptr<CPen>> m_pens;
  std::vector<int> m_lastValues;
  int m_nLastGridX = 0;
  int m_nZoom = 0;
  int m_nScaleZoom = -1;      // the zoom the surface's scale column shows; -1 when it shows none
  std::deque<int> m_history;  // newest first
  std::deque<WAITING> m_waiting;
  int m_nWaitingScrolls = 0;  // scrolling values among them
};

class CBarMeter : public CWnd {
 public:
  CBarMeter(COLORREF bar, COLORREF dots, COLORREF back, COLORREF spare, int topMargin, int sideMargin, int textStrip,
            BOOL showText);
  ~CBarMeter() override = default;

  // 0 when nothing changed, else the result of invalidating the window.
  int SetValue(int percent);
  int GetValue() const { return m_nValue; }
  // Geometry computed at attach.
  int GetBarLeft() const { return m_nLeft; }
  int GetBarBottom() const { return m_nBottom; }
  int GetBarHeight() const { return m_nBarHeight; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void DrawCentreLineAndText();

  COLORREF m_crBar, m_crDots, m_crBack;
  [[maybe_unused]] COLORREF m_crSpare;  // given at construction, drawn by no part of the graph
  int m_nTop, m_nSide, m_nStrip;
  BOOL m_bShowText;
  int m_nValue = 0;
  CString m_text;
  int m_nLeft = 0, m_nRight = 0, m_nBarWidth = 0, m_nBottom = 0, m_nBarHeight = 0, m_nCentre = 0;
  int m_nRows = 0, m_nPerRow = 0;
  int m_nTextX = 0, m_nTextY = 0;
  CMemImage m_background, m_shown;
  CPen m_backPen, m_barPen;
  CFont m_font;
};
