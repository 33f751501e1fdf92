// CSortableList: a report-view list whose rows keep their own copies of their column texts
// and sort themselves when a column header is clicked (numbers, channel texts or plain
// texts by column). CSortArrowHeader is its owner-drawn header with a bevelled sort arrow.
#pragma once
#include "platform/mfc/carray.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"

class CSortArrowHeader : public CHeaderCtrl {
 public:
  // The header texts' face (string 303 of the program), which it sets at start; "Arial"
  // until then.
  static void SetFaceName(LPCTSTR face);
  static CString GetFaceName();

  // Stores the sorted column, makes its item owner-drawn and repaints at once.
  void SetSortArrow(int column, BOOL ascending);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The width an item needs to show the title whole in the header's font, beside the sort
  // arrow and within the margins it is drawn with.
  int TitleRoom(LPCTSTR title);

  int m_nSortColumn = -1;
  BOOL m_bAscending = TRUE;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSortableList : public CListCtrl {
 public:
  CSortableList();
  ~CSortableList() override;

  // "Title,width;Title,width;..." (or a string resource id holding such a text); the list's
  // columns are replaced by these, left-aligned. FALSE when a column cannot be inserted.
  BOOL SetColumns(LPCTSTR spec);
  BOOL SetColumns(UINT stringId);
  // Appends a row: texts[i] for column i (missing texts leave columns empty; extra texts are
  // ignored), widening a column narrower than 4/3 of its text. The new row's index.
  int AddItem(int image, const CStringArray& texts);
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  // The row's own u32 value (FALSE when the row does not exist).
  BOOL SetItemData(int row, DWORD value);
  DWORD GetItemData(int row) const;
  // The row's copy of a column text ("" for none).
  CString GetRowText(int row, int column) const;

  void SetSortColumn(int column, BOOL ascending);
  void SortByColumn(int column, BOOL ascending);
  void RestoreColumnWidths();
  // Widens each column (and the width RestoreColumnWidths goes back to) that is too narrow for
  // its title with the sort arrow beside it.
  void WidenForTitles();
  void OwnerDrawHeader();

  int GetSortColumn() const { return m_nSortColumn; }
  BOOL IsAscending() const { return m_bAscending; }
  int GetColumnCount() const { return (int)m_widths.GetSize(); }
  CSortArrowHeader& GetSortHeader() { return m_header; }

  // The order of two column texts (< 0, 0, > 0) for the given column, ascending.
  static int CompareTexts(int column, LPCTSTR a, LPCTSTR b);
  static const int kChannelColumn = 2, kNumericColumn = 4;

 protected:
  void PreSubclassWindow() override;
  BOOL OnColumnClick(NMHDR* hdr, LRESULT* result);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct CRowData {
    CStringArray texts;
    DWORD user = 0;
  };
  CRowData* Row(int row) const;
  void FreeRows();
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM list);

  CSortArrowHeader m_header;
  int m_nSortColumn = -1;
  BOOL m_bAscending = TRUE;
  CArray<int, int> m_widths;
};
