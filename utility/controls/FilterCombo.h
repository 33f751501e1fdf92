// CFilterCombo: a drop-down combo whose edit field can be a CCharFilterEdit and whose item
// search is exact, so typing a name never jumps to an item that merely begins with it. Its
// parts are the combo's own child windows, attached (subclassed), never created: found with
// GetComboBoxInfo where USER32 has it, else the list is made to show once and caught by its
// first colour request. CFilterComboList answers the searches once attached.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"
#include "utility/controls/CharFilterEdit.h"

// Whether the lists' exact searches compare case (process-wide; 0 and never changed).
extern BOOL g_bFilterComboCaseSensitive;

class CFilterComboList : public CListBox {
 public:
  CFilterComboList() : m_bCaseSensitive(g_bFilterComboCaseSensitive) {}
  ~CFilterComboList() override = default;

  BOOL IsCaseSensitive() const { return m_bCaseSensitive; }

 protected:
  // A prefix search never matches; an exact one looks after start, then wraps to start.
  LRESULT OnFindString(WPARAM, LPARAM) { return LB_ERR; }
  LRESULT OnFindStringExact(WPARAM start, LPARAM text);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bCaseSensitive;
};

class CFilterCombo : public CComboBox {
 public:
  CFilterCombo() = default;
  ~CFilterCombo() override;

  void EnableEditFilter() { m_bEditFilter = TRUE; }
  void SetRefusedChars(LPCTSTR chars) { m_edit.SetRefusedChars(chars); }
  void EnableSearch(BOOL enable);
  void SetFontIndirect(const LOGFONTA* lf);
  // The search behind CB_FINDSTRING (not exact), CB_FINDSTRINGEXACT and CB_SELECTSTRING.
  int FindString(int start, LPCTSTR text, BOOL exact);
  using CComboBox::FindString;  // the message road: CB_FINDSTRING

  // How an exact search for the text compares items now, after attaching the parts as
  // FindString does for a text that is not empty.
  enum EExactMatch {
    EXACT_NO_CASE,               // any item equal without case
    EXACT_CASE,                  // any item equal with case
    EXACT_FIRST_NO_CASE_IS_CASE  // the first item equal without case, when it is equal with case
  };
  EExactMatch PrepareExactSearch(LPCTSTR text);

  BOOL IsListAttached() const { return m_list.m_hWnd != nullptr; }
  BOOL IsEditAttached() const { return m_edit.m_hWnd != nullptr; }
  CCharFilterEdit& GetFilterEdit() { return m_edit; }

 protected:
  LRESULT OnFindStringMsg(WPARAM start, LPARAM text);
  LRESULT OnFindStringExactMsg(WPARAM start, LPARAM text);
  LRESULT OnSelectStringMsg(WPARAM start, LPARAM text);
  BOOL OnEditChange();
  BOOL OnDropDown();
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Attaches the edit (with the filter on) and the list through GetComboBoxInfo; with
  // force, makes a list that is still unattached show once so its colour request attaches it.
  void AttachParts(BOOL force);
  void DetachParts();

  CFont m_font;
  CCharFilterEdit m_edit;
  CFilterComboList m_list;
  BOOL m_bSearch = FALSE;
  BOOL m_bEditFilter = FALSE;
  BOOL m_bForcing = FALSE;
  BOOL m_bBusy = FALSE;
};

// A combo's items as its exact search finds them, read once: for a caller that looks up many
// texts in a row, where one search each would read every item again. Contains answers as
// FindString(-1, text, TRUE) != CB_ERR while the combo's items change only by what the
// caller also passes to Add.
class CFilterComboNames {
 public:
  explicit CFilterComboNames(CFilterCombo& combo);
  BOOL Contains(LPCTSTR text) const;
  void Add(LPCTSTR text);

 private:
  static std::string Folded(LPCTSTR text);

  CFilterCombo& m_combo;
  std::unordered_set<std::string> m_exact;
  std::unordered_map<std::string, std::string> m_firstByFolded;  // in item order: the first stays
};
