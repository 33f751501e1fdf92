// CHintWnd: a boxed, multi-line hint beside a control while the mouse rests on it. It has
// no window of its own: it draws on its owner dialog's DC and erases the box by letting the
// owner repaint that rectangle. The owner registers one CHintItem per control id and feeds
// every mouse move to TrackMouse.
#pragma once
#include "platform/mfc/carray.h"
#include "platform/mfc/cdc.h"

class CHintItem {
 public:
  UINT m_nCtrlId = 0;
  int m_nLineCount = 0;
  CStringArray m_lines;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0;
};

class CHintWnd : public CWnd {
 public:
  CHintWnd();
  ~CHintWnd() override;
  CHintWnd(const CHintWnd&) = delete;
  CHintWnd& operator=(const CHintWnd&) = delete;

  // The application's UI font, which the program sets at start; its height is read as tenths
  // of a point. Until then: 9.6 points of "Arial".
  static void SetUiFont(const LOGFONTA& lf);
  static const LOGFONTA& GetUiFont();

  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  // A new item with copies of the lines; 1, or 0 when it cannot be made. The first item
  // registered for an id wins.
  int AddHint(UINT ctrlId, const CStringArray& lines, COLORREF back, COLORREF text);
  // 1 when the id had an item (erased first when it is the one shown), else 0.
  int RemoveHint(UINT ctrlId);
  // The item, remembering its id as the shown one; nullptr (shown id 0) when there is none.
  CHintItem* FindHint(UINT ctrlId);
  void ShowHint(UINT ctrlId, CPoint preferred);
  void HideHint(UINT ctrlId);
  // Called by the owner on every WM_MOUSEMOVE, with the point in its client coordinates.
  void TrackMouse(CPoint point);

  UINT GetShownId() const { return m_nShownId; }
  // The box last drawn (empty when none is shown), in owner client coordinates.
  CRect GetShownRect() const { return m_nWidth && m_nHeight ? m_rcHint : CRect(); }

  // Where the box goes, given the control and a preferred point (0 coordinates: the
  // control's centre). May switch to the compact layout.
  virtual void PlaceHint(UINT ctrlId, CRect& out, CPoint preferred);
  // Box size from the lines and the widest line in pixels.
  virtual void MeasureHint(const CHintItem& item, int widest);

 private:
  CWnd* m_pOwner = nullptr;
  CArray<CHintItem*, CHintItem*> m_items;
  UINT m_nShownId = 0;
  CRect m_rcHint;
  int m_nWidth = 0, m_nHeight = 0;
  int m_nLineHeight = 14;
  int m_nLines = 0, m_nLongest = 0;
};
