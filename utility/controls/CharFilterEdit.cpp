// Paste goes through the same sets as typing: the pasted text keeps only the characters a
// user could have typed, so a refused character never reaches the field by any road.
#include "utility/controls/CharFilterEdit.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CCharFilterEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_PASTE, OnPaste)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

namespace {
bool Holds(const CString& set, UINT c) { return c != 0 && c <= 0xFF && strchr((LPCTSTR)set, (int)c) != nullptr; }
// Printable in the multibyte sense: anything but the control characters.
bool Printable(UINT c) { return c >= 0x20 && c != 0x7F; }
}  // namespace

void CCharFilterEdit::SetAllowedChars(LPCTSTR chars) {
  m_hasAllowed = chars != nullptr;
  m_allowed = chars ? chars : "";
}

void CCharFilterEdit::SetRefusedChars(LPCTSTR chars) {
  m_hasRefused = chars != nullptr;
  m_refused = chars ? chars : "";
}

void CCharFilterEdit::SetFontIndirect(const LOGFONTA* lf) {
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(lf)) SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
}

BOOL CCharFilterEdit::IsCharAccepted(UINT c) const {
  if (m_hasRefused && Holds(m_refused, c)) return FALSE;
  return !m_hasAllowed || Holds(m_allowed, c) || !Printable(c);
}

void CCharFilterEdit::WipeMaskedKey() {
  if (m_bKeepMask || GetPasswordChar() != '*') return;
  SetWindowText("");
  SetPasswordChar(0);
  Invalidate();
}

void CCharFilterEdit::OnChar(UINT ch, UINT, UINT) {
  if (m_hasRefused && Holds(m_refused, ch)) {
    MessageBeep((UINT)-1);
    return;
  }
  if (m_hasAllowed && !Holds(m_allowed, ch)) {
    if (Printable(ch)) {
      MessageBeep((UINT)-1);
      return;
    }
    if (ch == VK_BACK) WipeMaskedKey();
  }
  Default();
}

void CCharFilterEdit::OnKeyDown(UINT ch, UINT, UINT) {
  if (ch == VK_DELETE) WipeMaskedKey();
  Default();
}

LRESULT CCharFilterEdit::OnPaste(WPARAM, LPARAM) {
  if (GetStyle() & ES_READONLY) return 0;
  CString pasted;
  if (OpenClipboard(m_hWnd)) {
    HANDLE data = GetClipboardData(CF_TEXT);
    if (LPCSTR text = data ? static_cast<LPCSTR>(GlobalLock(data)) : nullptr) {
      pasted = text;
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  CString kept;
  bool refused = false;
  for (int i = 0; i < pasted.GetLength(); ++i) {
    UINT c = (BYTE)pasted[i];
    // A pasted line break or tab would be typed as a key, not as text: it is not text here.
    if (IsCharAccepted(c) && Printable(c))
      kept += (char)c;
    else
      refused = true;
  }
  if (refused) MessageBeep((UINT)-1);
  if (!kept.IsEmpty()) ReplaceSel(kept, TRUE);
  return 0;
}

LRESULT CCharFilterEdit::OnSetText(WPARAM, LPARAM text) {
  LPCSTR t = reinterpret_cast<LPCSTR>(text);
  if ((!t || !*t) && !m_defaultText.IsEmpty()) return DefWindowProc(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)m_defaultText);
  return Default();
}
