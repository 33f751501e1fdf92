// Placement keeps the box inside the owner: pushed up when it would run past the bottom
// (in a compact layout when even that does not fit), and flipped to end at the control's
// centre when it would run past the right edge.
#include "utility/controls/HintWnd.h"

#include <algorithm>
#include <cstring>

namespace {
LOGFONTA DefaultUiFont() {
  LOGFONTA lf{};
  lf.lfHeight = -96;
  lf.lfWeight = 400;
  strcpy(lf.lfFaceName, "Arial");
  return lf;
}
LOGFONTA g_uiFont = DefaultUiFont();
}  // namespace

void CHintWnd::SetUiFont(const LOGFONTA& lf) { g_uiFont = lf; }
const LOGFONTA& CHintWnd::GetUiFont() { return g_uiFont; }

CHintWnd::CHintWnd() = default;

CHintWnd::~CHintWnd() {
  for (CHintItem* item : m_items) delete item;
}

int CHintWnd::AddHint(UINT ctrlId, const CStringArray& lines, COLORREF back, COLORREF text) {
  CHintItem* item = new (std::nothrow) CHintItem;
  if (!item) return 0;
  item->m_nCtrlId = ctrlId;
  item->m_nLineCount = (int)lines.GetSize();
  item->m_lines.Copy(lines);
  item->m_crBack = back;
  item->m_crText = text;
  m_items.Add(item);
  return 1;
}

int CHintWnd::RemoveHint(UINT ctrlId) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    if (m_items[i]->m_nCtrlId != ctrlId) continue;
    if (m_nShownId == ctrlId) HideHint(ctrlId);
    delete m_items[i];
    m_items.RemoveAt(i);
    if (m_nShownId == ctrlId) m_nShownId = 0;
    return 1;
  }
  return 0;
}

CHintItem* CHintWnd::FindHint(UINT ctrlId) {
  for (CHintItem* item : m_items)
    if (item->m_nCtrlId == ctrlId) {
      m_nShownId = ctrlId;
      return item;
    }
  m_nShownId = 0;
  return nullptr;
}

void CHintWnd::HideHint(UINT) {
  if (!m_nWidth || !m_nHeight) return;
  m_nWidth = m_nHeight = 0;
  if (m_rcHint.IsRectEmpty() || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  CRect r = m_rcHint;
  r.InflateRect(2, 2);
  m_pOwner->InvalidateRect(&r, TRUE);
  m_pOwner->UpdateWindow();
}

void CHintWnd::TrackMouse(CPoint point) {
  if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  CWnd* under = m_pOwner->ChildWindowFromPoint(point);
  if (!under) under = m_pOwner;
  UINT id = (UINT)under->GetDlgCtrlID();
  if (id == m_nShownId) return;
  HideHint(m_nShownId);
  ShowHint(id, point);
}

void CHintWnd::MeasureHint(const CHintItem& item, int widest) {
  m_nLines = item.m_nLineCount;
  m_nLongest = 0;
  for (const CString& line : item.m_lines) m_nLongest = std::max(m_nLongest, line.GetLength());
  m_nHeight = m_nLines * (m_nLineHeight - 1) + 12;
  m_nWidth = widest + 12;
}

void CHintWnd::PlaceHint(UINT ctrlId, CRect& out, CPoint preferred) {
  CRect owner, ctrl;
  m_pOwner->GetWindowRect(&owner);
  m_pOwner->ScreenToClient(&owner);
  if (CWnd* c = m_pOwner->GetDlgItem((int)ctrlId)) {
    c->GetWindowRect(&ctrl);
    m_pOwner->ScreenToClient(&ctrl);
  } else {
    ctrl = owner;
  }
  m_nLineHeight = 14;
  int top = preferred.y ? preferred.y : (ctrl.top + ctrl.bottom) / 2;
  if (owner.bottom < top + m_nHeight) {
    if (owner.Height() < m_nHeight) {
      m_nLineHeight = 12;
      m_nHeight = m_nLines * 11 + 12;
      m_nWidth = m_nLongest * 7 + 10;
    }
    top = owner.bottom - 1 - m_nHeight;
  }
  int left = preferred.x ? preferred.x : (ctrl.left + ctrl.right) / 2;
  if (owner.right < left + m_nWidth) {
    int centre = (ctrl.left + ctrl.right) / 2;
    left = centre - m_nWidth > owner.left ? centre - m_nWidth : owner.left + 1;
  }
  out.SetRect(left, top, left + m_nWidth, top + m_nHeight);
  m_rcHint = out;
}

void CHintWnd::ShowHint(UINT ctrlId, CPoint preferred) {
  CHintItem* item = FindHint(ctrlId);
  if (!item || item->m_nLineCount <= 0 || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  CClientDC dc(m_pOwner);
  dc.SetBkMode(TRANSPARENT);
  CBrush brush(item->m_crBack);
  COLORREF oldText = dc.SetTextColor(item->m_crText);
  CFont font;
  font.CreatePointFontIndirect(&g_uiFont, &dc);
  HGDIOBJ oldFont = dc.SelectObject((HGDIOBJ)font.m_hObject);
  int widest = 0;
  for (const CString& line : item->m_lines) widest = std::max(widest, (int)dc.GetTextExtent(line).cx);
  if (widest > 0) {
    MeasureHint(*item, widest);
    CRect box;
    PlaceHint(ctrlId, box, preferred);
    dc.FillRect(&box, &brush);
    dc.DrawEdge(&box, EDGE_ETCHED, BF_RECT);
    dc.SetTextAlign(TA_LEFT);
    int y = box.top + 5;
    for (const CString& line : item->m_lines) {
      dc.TextOut(box.left + 8, y, line);
      y += m_nLineHeight - 1;
    }
  }
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldText);
}
