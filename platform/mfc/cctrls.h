// The class library's control classes: thin CWnd wrappers that send the controls' messages,
// so dialog code reads as method calls (Create, AddString, SetCurSel...).
#pragma once
#include "platform/mfc/cwnd.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/controls/richedit.h"

// A wrapper's Create: the control's class with the caller's style, child of parent. CWnd's
// own Create stays callable beside it, as every wrapper below keeps it.
#define WD_CTRL_CREATE(cls)                                           \
  using CWnd::Create;                                                 \
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { \
    sim::UiRegisterControls();                                        \
    return CWnd::Create(cls, "", style, rect, parent, id);            \
  }

class CStatic : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    sim::UiRegisterControls();
    return CWnd::Create(WC_STATICA, text, style, rect, parent, id);
  }
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
  HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
  HBITMAP SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
  // Owner-drawn statics (SS_OWNERDRAW) override it; the parent's WM_DRAWITEM reaches it by reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    sim::UiRegisterControls();
    return CWnd::Create(WC_BUTTONA, text, style, rect, parent, id);
  }
  int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
  UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, (WPARAM)highlight); }
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  HBITMAP SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
  // Owner-drawn buttons (BS_OWNERDRAW) override it; the parent's WM_DRAWITEM reaches it by reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
 public:
  WD_CTRL_CREATE(WC_EDITA)
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    (void)noScroll;
    SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
  }
  void GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    start = (int)s;
    end = (int)e;
  }
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
  void LimitText(int chars = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)chars); }
  void SetLimitText(UINT chars) { SendMessage(EM_LIMITTEXT, chars); }
  UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
  void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(unsigned char)ch); }
  TCHAR GetPasswordChar() const { return (TCHAR)SendMessage(EM_GETPASSWORDCHAR); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
};

class CListBox : public CWnd {
 public:
  WD_CTRL_CREATE(WC_LISTBOXA)
  int AddString(LPCTSTR text) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text); }
  int InsertString(int index, LPCTSTR text) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
  int DeleteString(UINT index) { return (int)SendMessage(LB_DELETESTRING, index); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
  int SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)index); }
  int GetTextLen(int index) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)index); }
  int GetText(int index, LPTSTR buffer) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)index, (LPARAM)buffer); }
  void GetText(int index, CString& out) const;
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
  int FindString(int start, LPCTSTR text) const { return (int)SendMessage(LB_FINDSTRING, (WPARAM)start, (LPARAM)text); }
  int FindStringExact(int start, LPCTSTR text) const {
    return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)start, (LPARAM)text);
  }
  int SelectString(int start, LPCTSTR text) { return (int)SendMessage(LB_SELECTSTRING, (WPARAM)start, (LPARAM)text); }
  int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
  int SetTopIndex(int index) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)index); }
  // Owner-drawn lists override these; the parent's WM_DRAWITEM and WM_MEASUREITEM reach
  // them by reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
 public:
  WD_CTRL_CREATE(WC_COMBOBOXA)
  int AddString(LPCTSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
  int InsertString(int index, LPCTSTR text) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
  int DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
  int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
  int GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index); }
  int GetLBText(int index, LPTSTR buffer) const {
    return (int)SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buffer);
  }
  void GetLBText(int index, CString& out) const;
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
  int FindString(int start, LPCTSTR text) const { return (int)SendMessage(CB_FINDSTRING, (WPARAM)start, (LPARAM)text); }
  int FindStringExact(int start, LPCTSTR text) const {
    return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)start, (LPARAM)text);
  }
  int SelectString(int start, LPCTSTR text) { return (int)SendMessage(CB_SELECTSTRING, (WPARAM)start, (LPARAM)text); }
  BOOL LimitText(int chars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)chars); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
  DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
  BOOL SetEditSel(int start, int end) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)); }
  BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const { return ::GetComboBoxInfo(m_hWnd, info); }
  // Owner-drawn combos override these; the parent's WM_DRAWITEM and WM_MEASUREITEM reach
  // them by reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CProgressCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(PROGRESS_CLASSA)
  void SetRange(short low, short high) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high)); }
  void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, (WPARAM)low, (LPARAM)high); }
  void GetRange(int& low, int& high) const {
    PBRANGE r{};
    SendMessage(PBM_GETRANGE, TRUE, (LPARAM)&r);
    low = r.iLow;
    high = r.iHigh;
  }
  int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
  int SetPos(int pos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)pos); }
  int OffsetPos(int delta) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)delta); }
  int SetStep(int step) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)step); }
  int StepIt() { return (int)SendMessage(PBM_STEPIT); }
  COLORREF SetBarColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)c); }
  COLORREF SetBkColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)c); }
};

class CSliderCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(TRACKBAR_CLASSA)
  int GetPos() const { return (int)SendMessage(TBM_GETPOS); }
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, (LPARAM)pos); }
  void SetRange(int low, int high, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, FALSE, (LPARAM)low);
    SendMessage(TBM_SETRANGEMAX, redraw, (LPARAM)high);
  }
  void GetRange(int& low, int& high) const {
    low = (int)SendMessage(TBM_GETRANGEMIN);
    high = (int)SendMessage(TBM_GETRANGEMAX);
  }
  int GetRangeMin() const { return (int)SendMessage(TBM_GETRANGEMIN); }
  int GetRangeMax() const { return (int)SendMessage(TBM_GETRANGEMAX); }
  void SetRangeMin(int low, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, (LPARAM)low); }
  void SetRangeMax(int high, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, (LPARAM)high); }
  void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, (WPARAM)freq); }
  BOOL SetTic(int pos) { return (BOOL)SendMessage(TBM_SETTIC, 0, (LPARAM)pos); }
  void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, redraw); }
  UINT GetNumTics() const { return (UINT)SendMessage(TBM_GETNUMTICS); }
  int SetPageSize(int size) { return (int)SendMessage(TBM_SETPAGESIZE, 0, (LPARAM)size); }
  int GetPageSize() const { return (int)SendMessage(TBM_GETPAGESIZE); }
  int SetLineSize(int size) { return (int)SendMessage(TBM_SETLINESIZE, 0, (LPARAM)size); }
  int GetLineSize() const { return (int)SendMessage(TBM_GETLINESIZE); }
};

class CTabCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(WC_TABCONTROLA)
  LONG InsertItem(int index, LPCTSTR text) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPSTR>(text);
    return (LONG)SendMessage(TCM_INSERTITEMA, (WPARAM)index, (LPARAM)&it);
  }
  LONG InsertItem(int index, TCITEMA* item) { return (LONG)SendMessage(TCM_INSERTITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL GetItem(int index, TCITEMA* item) const { return (BOOL)SendMessage(TCM_GETITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL SetItem(int index, TCITEMA* item) { return (BOOL)SendMessage(TCM_SETITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)index); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
  int GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT); }
  int GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL); }
  int SetCurSel(int index) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)index); }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
  }
  void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, (LPARAM)rect); }
  HIMAGELIST SetImageList(HIMAGELIST list) { return (HIMAGELIST)SendMessage(TCM_SETIMAGELIST, 0, (LPARAM)list); }
  int SetMinTabWidth(int cx) { return (int)SendMessage(TCM_SETMINTABWIDTH, 0, (LPARAM)cx); }
};

class CHeaderCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(WC_HEADERA)
  int GetItemCount() const { return (int)SendMessage(HDM_GETITEMCOUNT); }
  int InsertItem(int index, HDITEMA* item) { return (int)SendMessage(HDM_INSERTITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(HDM_DELETEITEM, (WPARAM)index); }
  BOOL GetItem(int index, HDITEMA* item) const { return (BOOL)SendMessage(HDM_GETITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL SetItem(int index, HDITEMA* item) { return (BOOL)SendMessage(HDM_SETITEMA, (WPARAM)index, (LPARAM)item); }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return (BOOL)SendMessage(HDM_GETITEMRECT, (WPARAM)index, (LPARAM)rect);
  }
  // Owner-drawn items (HDF_OWNERDRAW) override it; the parent's WM_DRAWITEM reaches it by reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CImageList {
 public:
  HIMAGELIST m_hImageList = nullptr;
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  ~CImageList() { DeleteImageList(); }
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
  }
  BOOL DeleteImageList() {
    if (!m_hImageList) return FALSE;
    ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
  }
  int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
  int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL Draw(HDC dc, int index, POINT at, UINT style) {
    return ImageList_Draw(m_hImageList, index, dc, at.x, at.y, style);
  }
};

class CListCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(WC_LISTVIEWA)
  int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    c.pszText = const_cast<LPSTR>(heading);
    c.fmt = format;
    c.cx = width;
    c.iSubItem = subItem;
    return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)col, (LPARAM)&c);
  }
  BOOL DeleteColumn(int col) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)col); }
  int GetColumnWidth(int col) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)col); }
  BOOL SetColumnWidth(int col, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)col, MAKELPARAM(cx, 0)); }
  int InsertItem(int item, LPCTSTR text) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.pszText = const_cast<LPSTR>(text);
    return InsertItem(&it);
  }
  int InsertItem(int item, LPCTSTR text, int image) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = item;
    it.pszText = const_cast<LPSTR>(text);
    it.iImage = image;
    return InsertItem(&it);
  }
  int InsertItem(const LVITEMA* item) { return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)item); }
  BOOL DeleteItem(int item) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)item); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
  BOOL GetItem(LVITEMA* item) const { return (BOOL)SendMessage(LVM_GETITEMA, 0, (LPARAM)item); }
  BOOL SetItem(const LVITEMA* item) { return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)item); }
  BOOL SetItemText(int item, int subItem, LPCTSTR text) {
    LVITEMA it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<LPSTR>(text);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)item, (LPARAM)&it);
  }
  int GetItemText(int item, int subItem, LPTSTR buffer, int size) const {
    LVITEMA it{};
    it.iSubItem = subItem;
    it.pszText = buffer;
    it.cchTextMax = size;
    return (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&it);
  }
  CString GetItemText(int item, int subItem) const;
  DWORD_PTR GetItemData(int item) const {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    return GetItem(&it) ? (DWORD_PTR)it.lParam : 0;
  }
  BOOL SetItemData(int item, DWORD_PTR data) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = (LPARAM)data;
    return SetItem(&it);
  }
  UINT GetItemState(int item, UINT mask) const {
    return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)item, (LPARAM)mask);
  }
  BOOL SetItemState(int item, UINT state, UINT mask) {
    LVITEMA it{};
    it.state = state;
    it.stateMask = mask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&it);
  }
  int GetNextItem(int item, int flags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)item, (LPARAM)flags); }
  UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
  int GetSelectionMark() const { return (int)SendMessage(LVM_GETSELECTIONMARK); }
  int SetSelectionMark(int item) { return (int)SendMessage(LVM_SETSELECTIONMARK, 0, (LPARAM)item); }
  BOOL EnsureVisible(int item, BOOL partialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)item, partialOK); }
  BOOL Scroll(SIZE size) { return (BOOL)SendMessage(LVM_SCROLL, (WPARAM)size.cx, (LPARAM)size.cy); }
  int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return (BOOL)SendMessage(LVM_SORTITEMS, (WPARAM)data, (LPARAM)compare);
  }
  int GetStringWidth(LPCTSTR text) const { return (int)SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)text); }
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const {
    rect->left = (LONG)code;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)item, (LPARAM)rect);
  }
  int HitTest(LVHITTESTINFO* info) const { return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)info); }
  int FindItem(LVFINDINFOA* info, int start = -1) const {
    return (int)SendMessage(LVM_FINDITEMA, (WPARAM)start, (LPARAM)info);
  }
  HIMAGELIST SetImageList(CImageList* list, int which) {
    return (HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)which, (LPARAM)(list ? list->m_hImageList : nullptr));
  }
  DWORD SetExtendedStyle(DWORD style) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)style); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
  BOOL SetBkColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, (LPARAM)c); }
  BOOL SetTextColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, (LPARAM)c); }
  BOOL SetTextBkColor(COLORREF c) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, (LPARAM)c); }
  // A wrapper over the list's own header window (not attached: the list owns the window).
  CHeaderCtrl* GetHeaderCtrl() {
    m_header.m_hWnd = (HWND)SendMessage(LVM_GETHEADER);
    return m_header.m_hWnd ? &m_header : nullptr;
  }
  ~CListCtrl() override { m_header.m_hWnd = nullptr; }

 private:
  CHeaderCtrl m_header;
};

class CToolTipCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(CWnd* parent, DWORD style = 0) {
    sim::UiRegisterControls();
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                    nullptr);
  }
  void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, active); }
  BOOL AddTool(CWnd* wnd, LPCTSTR text, const RECT* rect = nullptr, UINT_PTR id = 0) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = wnd ? wnd->m_hWnd : nullptr;
    ti.uId = rect ? id : (UINT_PTR)ti.hwnd;
    ti.uFlags = rect ? 0 : TTF_IDISHWND;
    if (rect) ti.rect = *rect;
    ti.lpszText = const_cast<LPSTR>(text);
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
  void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = wnd ? wnd->m_hWnd : nullptr;
    ti.uId = id ? id : (UINT_PTR)ti.hwnd;
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  }
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg); }
  int SetMaxTipWidth(int width) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, (LPARAM)width); }
  int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
};

class CRichEditCtrl : public CWnd {
 public:
  WD_CTRL_CREATE(RICHEDIT_CLASSA)
  long StreamIn(int format, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMIN, (WPARAM)format, (LPARAM)&es); }
  COLORREF SetBackgroundColor(BOOL sysColor, COLORREF c) {
    return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, sysColor, (LPARAM)c);
  }
  DWORD SetEventMask(DWORD mask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)mask); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
  void LimitText(long chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, (LPARAM)chars); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
  void LineScroll(int lines) { SendMessage(EM_LINESCROLL, 0, (LPARAM)lines); }
};
