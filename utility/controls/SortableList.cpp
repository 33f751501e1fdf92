// Rows are compared through their own text copies (the item data), so a sort never reads
// back what the list shows. Channel texts ("11  (G)") order by band letter first (A, T, G,
// S, B), then by channel number.
#include "utility/controls/SortableList.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/text.h"
#include "platform/mfc/cdialog.h"

#define WD_ON_DRAWITEM_REFLECT()                                             \
  {                                                                          \
    WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, nullptr,                         \
        AFX_THUNK(self->DrawItem((LPDRAWITEMSTRUCT)lParam); *pResult = TRUE) \
  }                                                                          \
  ,

namespace {
CString g_headerFace = "Arial";

int BandRank(LPCTSTR text) {
  const char* open = strchr(text, '(');
  unsigned char c = open ? (unsigned char)open[1] : 0;
  switch (c) {
    case 'A': return 0;
    case 'T': return 1;
    case 'G': return 2;
    case 'S': return 3;
    case 'B': return 4;
    default: return c;
  }
}
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

// ---- CSortArrowHeader -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSortArrowHeader, CHeaderCtrl)
  WD_ON_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

void CSortArrowHeader::SetFaceName(LPCTSTR face) { g_headerFace = face && *face ? face : "Arial"; }
CString CSortArrowHeader::GetFaceName() { return g_headerFace; }

void CSortArrowHeader::SetSortArrow(int column, BOOL ascending) {
  m_nSortColumn = column;
  m_bAscending = ascending;
  if (!m_hWnd) return;
  HDITEMA item{};
  item.mask = HDI_FORMAT;
  if (GetItem(column, &item)) {
    item.fmt |= HDF_OWNERDRAW;
    SetItem(column, &item);
  }
  RedrawWindow();
}

// The arrow's room and the margins as DrawItem takes them from the item's height.
int CSortArrowHeader::TitleRoom(LPCTSTR title) {
  CRect client;
  GetClientRect(&client);
  int m = client.Height() / 4;
  CClientDC dc(this);
  CFont font;
  font.CreatePointFont(96, g_headerFace, &dc);
  HGDIOBJ old = dc.SelectObject((HGDIOBJ)font.m_hObject);
  int text = dc.GetTextExtent(title).cx;
  dc.SelectObject(old);
  // A pressed item draws its title a pixel to the right.
  return text + 5 * m + 1;
}

void CSortArrowHeader::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r = dis->rcItem;
  int saved = dc->SaveDC();
  dc->IntersectClipRect(&r);
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));

  char text[260] = "";
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  GetItem((int)dis->itemID, &item);
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  int justify = item.fmt & HDF_JUSTIFYMASK;
  format |= justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : DT_LEFT;

  CRect textRect = r;
  if (dis->itemState & ODS_SELECTED) textRect.OffsetRect(1, 2);
  int m = r.Height() / 4;
  bool sorted = (int)dis->itemID == m_nSortColumn;
  if (sorted) textRect.right -= 3 * m;
  textRect.DeflateRect(m, 0);
  if (textRect.Width() > 0) {
    CFont font;
    font.CreatePointFont(96, g_headerFace, dc);
    HGDIOBJ old = dc->SelectObject((HGDIOBJ)font.m_hObject);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc->DrawText(text, -1, &textRect, format);
    dc->SelectObject(old);
  }

  if (sorted) {
    CPen lit(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)), shade(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    int right = r.right, top = r.top + m, bottom = r.bottom - m;
    HGDIOBJ old = dc->SelectObject((HGDIOBJ)lit.m_hObject);
    if (m_bAscending) {
      dc->MoveTo(right - 2 * m, top);
      dc->LineTo(right - m, bottom - 1);
      dc->LineTo(right - 3 * m - 2, bottom - 1);
      dc->SelectObject((HGDIOBJ)shade.m_hObject);
      dc->LineTo(right - 2 * m, top - 1);
    } else {
      dc->MoveTo(right - m - 1, top);
      dc->LineTo(right - 2 * m - 1, bottom);
      dc->SelectObject((HGDIOBJ)shade.m_hObject);
      dc->MoveTo(right - 2 * m - 2, bottom);
      dc->LineTo(right - 3 * m - 1, top);
      dc->LineTo(right - m - 1, top);
    }
    dc->SelectObject(old);
  }
  dc->RestoreDC(saved);
}

// ---- CSortableList ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSortableList, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSortableList::CSortableList() = default;

CSortableList::~CSortableList() {
  if (m_header.m_hWnd) m_header.UnsubclassWindow();
}

void CSortableList::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  HWND header = (HWND)SendMessage(LVM_GETHEADER);
  if (header && !m_header.m_hWnd) m_header.SubclassWindow(header);
}

BOOL CSortableList::SetColumns(UINT stringId) {
  char text[1024] = "";
  ::LoadStringA(AfxGetResourceHandle(), stringId, text, sizeof(text));
  return SetColumns(text);
}

BOOL CSortableList::SetColumns(LPCTSTR spec) {
  while (DeleteColumn(0)) {}
  m_widths.RemoveAll();
  CString all = spec ? spec : "";
  int column = 0, at = 0;
  while (at < all.GetLength()) {
    int end = all.Find(';', at);
    if (end < 0) end = all.GetLength();
    CString entry = all.Mid(at, end - at);
    at = end + 1;
    int comma = entry.Find(',');
    if (comma < 0) continue;
    CString title = entry.Left(comma);
    int width = atoi(entry.Mid(comma + 1));
    m_widths.Add(width);
    if (InsertColumn(column, title, LVCFMT_LEFT, width) < 0) return FALSE;
    ++column;
  }
  return TRUE;
}

int CSortableList::AddItem(int image, const CStringArray& texts) {
  auto* row = new CRowData;
  int columns = GetColumnCount();
  for (int c = 0; c < columns; ++c) row->texts.Add(c < texts.GetSize() ? texts[c] : CString());
  // Appended (an index past the end) with its data in the one insert: a refresh adds
  // every row of a survey.
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = INT_MAX;
  item.pszText = const_cast<LPSTR>(columns > 0 ? (LPCTSTR)row->texts[0] : "");
  item.iImage = image;
  item.lParam = (LPARAM)row;
  int index = InsertItem(&item);
  if (index < 0) {
    delete row;
    return -1;
  }
  for (int c = 1; c < columns; ++c) SetItemText(index, c, row->texts[c]);
  for (int c = 0; c < columns; ++c) {
    if (row->texts[c].IsEmpty()) continue;  // no width to make room for
    int wanted = GetStringWidth(row->texts[c]) * 4 / 3;
    if (GetColumnWidth(c) < wanted) SetColumnWidth(c, wanted);
  }
  return index;
}

CSortableList::CRowData* CSortableList::Row(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<CRowData*>(CListCtrl::GetItemData(row));
}

BOOL CSortableList::DeleteItem(int row) {
  CRowData* data = Row(row);
  if (!CListCtrl::DeleteItem(row)) return FALSE;
  delete data;
  return TRUE;
}

void CSortableList::FreeRows() {
  for (int i = 0, n = GetItemCount(); i < n; ++i) {
    delete Row(i);
    CListCtrl::SetItemData(i, 0);
  }
}

BOOL CSortableList::DeleteAllItems() {
  FreeRows();
  return CListCtrl::DeleteAllItems();
}

void CSortableList::OnDestroy() {
  FreeRows();
  if (m_header.m_hWnd) m_header.UnsubclassWindow();
  Default();
}

BOOL CSortableList::SetItemData(int row, DWORD value) {
  CRowData* data = Row(row);
  if (!data) return FALSE;
  data->user = value;
  return TRUE;
}

DWORD CSortableList::GetItemData(int row) const {
  CRowData* data = Row(row);
  return data ? data->user : 0;
}

CString CSortableList::GetRowText(int row, int column) const {
  CRowData* data = Row(row);
  return data && column >= 0 && column < data->texts.GetSize() ? data->texts[column] : CString();
}

void CSortableList::SetSortColumn(int column, BOOL ascending) {
  m_nSortColumn = column;
  m_bAscending = ascending;
  m_header.SetSortArrow(column, ascending);
}

void CSortableList::SortByColumn(int column, BOOL ascending) {
  SetSortColumn(column, ascending);
  SortItems(CompareRows, (DWORD_PTR)this);
}

void CSortableList::RestoreColumnWidths() {
  for (int c = 0; c < GetColumnCount(); ++c) SetColumnWidth(c, m_widths[c]);
}

void CSortableList::WidenForTitles() {
  if (!m_header.m_hWnd) return;
  for (int c = 0; c < GetColumnCount(); ++c) {
    char title[260] = "";
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = title;
    item.cchTextMax = sizeof(title);
    if (!m_header.GetItem(c, &item)) continue;
    int room = m_header.TitleRoom(title);
    if (m_widths[c] >= room) continue;
    m_widths[c] = room;
    SetColumnWidth(c, room);
  }
}

void CSortableList::OwnerDrawHeader() {
  if (!m_header.m_hWnd) return;
  for (int c = 0, n = m_header.GetItemCount(); c < n; ++c) {
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    if (!m_header.GetItem(c, &item)) continue;
    item.fmt |= HDF_OWNERDRAW;
    m_header.SetItem(c, &item);
  }
  m_header.RedrawWindow();
}

BOOL CSortableList::OnColumnClick(NMHDR* hdr, LRESULT* result) {
  int column = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
  BOOL ascending = column != m_nSortColumn || !m_bAscending;
  SortByColumn(column, ascending);
  *result = 0;
  return FALSE;
}

int CSortableList::CompareTexts(int column, LPCTSTR a, LPCTSTR b) {
  if (column == kChannelColumn) {
    int ra = BandRank(a), rb = BandRank(b);
    if (ra != rb) return Sign(ra - rb);
    int na = StrToIntA(a), nb = StrToIntA(b);
    return na < nb ? -1 : na > nb ? 1 : 0;
  }
  if (column == kNumericColumn) {
    int na = StrToIntA(a), nb = StrToIntA(b);
    return na < nb ? -1 : na > nb ? 1 : 0;
  }
  return lstrcmpA(a, b);
}

int CALLBACK CSortableList::CompareRows(LPARAM a, LPARAM b, LPARAM list) {
  auto* self = reinterpret_cast<CSortableList*>(list);
  auto* ra = reinterpret_cast<CRowData*>(a);
  auto* rb = reinterpret_cast<CRowData*>(b);
  if (!ra || !rb) return 0;
  int c = self->m_nSortColumn;
  LPCTSTR ta = c >= 0 && c < ra->texts.GetSize() ? (LPCTSTR)ra->texts[c] : "";
  LPCTSTR tb = c >= 0 && c < rb->texts.GetSize() ? (LPCTSTR)rb->texts[c] : "";
  int r = CompareTexts(c, ta, tb);
  return self->m_bAscending ? r : -r;
}
