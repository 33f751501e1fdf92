// GetComboBoxInfo is looked up at run time because older Windows lacks it; without it the
// list window is unknown until it paints, so a search shows and hides the drop-down once
// (with redrawing off) and the combo catches the list by its WM_CTLCOLORLISTBOX.
#include "utility/controls/FilterCombo.h"

#include <cstring>

#include "platform/base/text.h"
#include "platform/os/osversion.h"

// Each CFilterComboList reads this once, when it is constructed, and keeps that value.
BOOL g_bFilterComboCaseSensitive = 0;

BEGIN_MESSAGE_MAP(CFilterComboList, CListBox)
  ON_MESSAGE(LB_FINDSTRING, OnFindString)
  ON_MESSAGE(LB_FINDSTRINGEXACT, OnFindStringExact)
END_MESSAGE_MAP()

LRESULT CFilterComboList::OnFindStringExact(WPARAM start, LPARAM text) {
  // Start -1 searches from item 0, and any start below -1 or at n or beyond is treated as -1. For
  // n = 5 and start 2 the items are tried in the order 3, 4, 0, 1, 2, so start itself comes last.
  LPCSTR wanted = reinterpret_cast<LPCSTR>(text);
  int n = GetCount();
  if (!wanted || n <= 0) return LB_ERR;
  int from = (int)start;
  if (from < -1 || from >= n) from = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    CString item;
    GetText(i, item);
    // The compare follows the flag taken at construction: strcmp when it is set, else lstrcmpiA.
    if ((m_bCaseSensitive ? strcmp(item, wanted) : lstrcmpiA(item, wanted)) == 0) return i;
  }
  return LB_ERR;
}

BEGIN_MESSAGE_MAP(CFilterCombo, CComboBox)
  ON_MESSAGE(CB_FINDSTRING, OnFindStringMsg)
  ON_MESSAGE(CB_FINDSTRINGEXACT, OnFindStringExactMsg)
  ON_MESSAGE(CB_SELECTSTRING, OnSelectStringMsg)
  ON_CONTROL_REFLECT_EX(CBN_EDITCHANGE, OnEditChange)
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFilterCombo::~CFilterCombo() { DetachParts(); }

// Called from both OnDestroy and the destructor. After the first call the objects hold no window,
// so the second call does nothing.
void CFilterCombo::DetachParts() {
  // The parts belong to the combo's window; never let our objects destroy them.
  if (m_list.m_hWnd) m_list.UnsubclassWindow();
  if (m_edit.m_hWnd) m_edit.UnsubclassWindow();
}

// Turning search off detaches nothing: parts already attached stay attached.
void CFilterCombo::EnableSearch(BOOL enable) {
  m_bSearch = enable;
  // Attached at once, so the filter already holds for the first key the user types.
  if (enable && m_hWnd) AttachParts(FALSE);
}

void CFilterCombo::SetFontIndirect(const LOGFONTA* lf) {
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(lf)) SetFont(&m_font, TRUE);
}

void CFilterCombo::AttachParts(BOOL force) {
  // Returns at once while search is off, once the list is attached, during a forced show (whose
  // colour request attaches the list) or before the window exists.
  if (!m_bSearch || m_list.m_hWnd || m_bForcing || !m_hWnd) return;
  typedef BOOL(WINAPI * GetComboBoxInfoFn)(HWND, PCOMBOBOXINFO);
  // USER32 is loaded and freed on each call. Where GetComboBoxInfo is not found, only the forced
  // show below can attach the list.
  HMODULE user32 = LoadLibraryA("USER32.DLL");
  GetComboBoxInfoFn getInfo = user32 ? (GetComboBoxInfoFn)GetProcAddress(user32, "GetComboBoxInfo") : nullptr;
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (getInfo && getInfo(m_hWnd, &info)) {
    // An hwndItem equal to the combo means there is no separate edit. A window that an MFC object
    // already holds permanently is not subclassed again.
    if (m_bEditFilter && !m_edit.m_hWnd && info.hwndItem && info.hwndItem != m_hWnd &&
        !CWnd::FromHandlePermanent(info.hwndItem))
      m_edit.SubclassWindow(info.hwndItem);
    if (info.hwndList && !CWnd::FromHandlePermanent(info.hwndList)) m_list.SubclassWindow(info.hwndList);
  }
  if (user32) FreeLibrary(user32);
  // Without force, or once the list is attached, the work ends here.
  if (!force || m_list.m_hWnd) return;
  m_bForcing = TRUE;
  // Redrawing stays off while the list shows and hides. Meanwhile m_bForcing keeps OnDropDown out
  // and makes the colour answer return the null brush.
  SendMessage(WM_SETREDRAW, FALSE);
  ShowDropDown(TRUE);
  ShowDropDown(FALSE);
  SendMessage(WM_SETREDRAW, TRUE);
  m_bForcing = FALSE;
  RedrawWindow();
}

// With the list attached, its handlers answer: a prefix search always fails, and an exact one uses
// the list's own compare.
int CFilterCombo::FindString(int start, LPCTSTR text, BOOL exact) {
  if (text && *text) AttachParts(TRUE);
  if (m_bSearch && m_list.m_hWnd)
    return (int)m_list.SendMessage(exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, (WPARAM)start, (LPARAM)text);
  // Otherwise the combo's own search runs, and with search on, the item it finds must equal the
  // text with case. With items "abc" then "ABC", an exact search for "ABC" meets "abc" first and
  // returns CB_ERR, and a prefix search for "ab" fails because "abc" is longer.
  int found = (int)DefWindowProc(exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING, (WPARAM)start, (LPARAM)text);
  if (!m_bSearch || found == CB_ERR) return found;
  CString item;
  GetLBText(found, item);
  return strcmp(item, text ? text : "") == 0 ? found : CB_ERR;
}

// Attaches exactly as FindString would, so a CFilterComboNames answer matches a real search.
CFilterCombo::EExactMatch CFilterCombo::PrepareExactSearch(LPCTSTR text) {
  if (text && *text) AttachParts(TRUE);
  if (m_bSearch && m_list.m_hWnd) return m_list.IsCaseSensitive() ? EXACT_CASE : EXACT_NO_CASE;
  // The combo's own search ignores case; with search on, its find must then match exactly.
  return m_bSearch ? EXACT_FIRST_NO_CASE_IS_CASE : EXACT_NO_CASE;
}

LRESULT CFilterCombo::OnFindStringMsg(WPARAM start, LPARAM text) {
  return FindString((int)start, reinterpret_cast<LPCTSTR>(text), FALSE);
}

LRESULT CFilterCombo::OnFindStringExactMsg(WPARAM start, LPARAM text) {
  return FindString((int)start, reinterpret_cast<LPCTSTR>(text), TRUE);
}

// A failed search leaves the selection as it was and returns CB_ERR.
LRESULT CFilterCombo::OnSelectStringMsg(WPARAM start, LPARAM text) {
  int found = FindString((int)start, reinterpret_cast<LPCTSTR>(text), FALSE);
  if (found != CB_ERR) SetCurSel(found);
  return found;
}

BOOL CFilterCombo::OnEditChange() {
  AttachParts(FALSE);
  return FALSE;  // the parent hears of the change too
}

// Returns at once while the list is attached, on the re-entry caused by its own SetCurSel and
// SetWindowText, and during a forced show, whose ShowDropDown raises this notification too.
BOOL CFilterCombo::OnDropDown() {
  if (m_list.m_hWnd || m_bBusy || m_bForcing) return FALSE;
  m_bBusy = TRUE;
  // Windows would select the first item beginning with the text; only an exact match may be.
  CString text;
  GetWindowText(text);
  // SetCurSel replaces the edit text, or clears it with -1, so the typed text and a caret at its
  // end are put back afterwards.
  SetCurSel(text.IsEmpty() ? -1 : FindString(-1, text, TRUE));
  SetWindowText(text);
  SetEditSel(text.GetLength(), text.GetLength());
  m_bBusy = FALSE;
  return FALSE;
}

HBRUSH CFilterCombo::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The list's colour request reaches the combo as it paints, and the first one attaches the list
  // when nothing else has.
  if (ctlColor == CTLCOLOR_LISTBOX && m_bSearch && !m_list.m_hWnd && wnd && !CWnd::FromHandlePermanent(wnd->m_hWnd))
    m_list.SubclassWindow(wnd->m_hWnd);
  // The null brush leaves the briefly forced list unpainted.
  if (m_bForcing) return (HBRUSH)GetStockObject(NULL_BRUSH);
  return CWnd::OnCtlColor(dc, wnd, ctlColor);
}

// Detaches before the default destruction, while the parts are still the combo's windows.
void CFilterCombo::OnDestroy() {
  DetachParts();
  Default();
}

// Items are read in index order, so m_firstByFolded keeps the first of each case-folded name, as
// the combo's own search meets them.
CFilterComboNames::CFilterComboNames(CFilterCombo& combo) : m_combo(combo) {
  int n = combo.GetCount();
  for (int i = 0; i < n; ++i) {
    CString item;
    combo.GetLBText(i, item);
    Add(item);
  }
}

std::string CFilterComboNames::Folded(LPCTSTR text) {
  std::string folded = text ? text : "";
  // AnsiLower is applied to each byte on its own.
  for (char& c : folded) c = (char)AnsiLower((unsigned char)c);
  return folded;
}

BOOL CFilterComboNames::Contains(LPCTSTR text) const {
  const char* wanted = text ? text : "";
  // Asked on each call, because the answer changes once the list is attached. With items "Bob"
  // then "BOB", looking up "BOB": EXACT_CASE finds it, EXACT_FIRST_NO_CASE_IS_CASE finds "Bob"
  // under "bob" and answers FALSE, and EXACT_NO_CASE answers TRUE.
  switch (m_combo.PrepareExactSearch(text)) {
    case CFilterCombo::EXACT_CASE: return m_exact.count(wanted) != 0;
    case CFilterCombo::EXACT_FIRST_NO_CASE_IS_CASE: {
      auto it = m_firstByFolded.find(Folded(wanted));
      return it != m_firstByFolded.end() && it->second == wanted;
    }
    case CFilterCombo::EXACT_NO_CASE:
    default: return m_firstByFolded.count(Folded(wanted)) != 0;
  }
}

void CFilterComboNames::Add(LPCTSTR text) {
  const char* item = text ? text : "";
  m_exact.insert(item);
  // emplace leaves an existing key alone, so a later item with the same folding never replaces the
  // first.
  m_firstByFolded.emplace(Folded(item), item);
}
