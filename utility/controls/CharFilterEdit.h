// CCharFilterEdit: an edit that takes only characters of an allowed set and refuses those of
// a refused set, with a beep, whether they are typed or pasted; and that wipes a masked key
// as soon as the user starts to edit it (Delete, or Backspace where an allowed set exists),
// so a stored key is never edited half-hidden. The keep-mask flag switches the wipe off.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"

class CCharFilterEdit : public CEdit {
 public:
  CCharFilterEdit() = default;
  ~CCharFilterEdit() override = default;

  // nullptr: every character allowed / nothing refused. The control keeps its own copy.
  void SetAllowedChars(LPCTSTR chars);
  void SetRefusedChars(LPCTSTR chars);
  void SetKeepMask(BYTE keep) { m_bKeepMask = keep; }
  // The text shown when the window text is set to nothing ("" keeps it empty).
  void SetDefaultText(LPCTSTR text) { m_defaultText = text ? text : ""; }
  void SetFontIndirect(const LOGFONTA* lf);

  // Whether c passes the sets (what typing c would do, without the beep).
  BOOL IsCharAccepted(UINT c) const;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  LRESULT OnPaste(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM text);
  DECLARE_MESSAGE_MAP()

 private:
  // Clears a masked text and shows what follows in the clear (unless the mask is kept).
  void WipeMaskedKey();

  bool m_hasAllowed = false, m_hasRefused = false;
  CString m_allowed, m_refused;
  BYTE m_bKeepMask = 0;
  CFont m_font;
  CString m_defaultText;
};
