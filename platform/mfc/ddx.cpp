// DDX/DDV (see ddx.h).
#include "platform/mfc/ddx.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <strings.h>

#include "platform/mfc/cdialog.h"
#include "platform/ui/dialogs.h"

namespace {

CString WindowText(HWND h) {
  CString s;
  int n = ::GetWindowTextLengthA(h);
  if (n <= 0) return s;
  char* buf = s.GetBuffer(n + 1);
  ::GetWindowTextA(h, buf, n + 1);
  s.ReleaseBuffer();
  return s;
}

// A decimal number with optional blanks around it, in [lo, hi]; no sign when unsigned.
bool ParseNumber(const CString& text, bool isSigned, long long lo, long long hi, long long* out) {
  const char* p = text;
  while (isspace((unsigned char)*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    if (*p == '-' && !isSigned) return false;
    negative = *p == '-';
    ++p;
  }
  if (!isdigit((unsigned char)*p)) return false;
  long long v = 0;
  for (; isdigit((unsigned char)*p); ++p) {
    v = v * 10 + (*p - '0');
    if (v > hi + 1) return false;  // stop before overflow; the range check below decides
  }
  while (isspace((unsigned char)*p)) ++p;
  if (*p) return false;
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

void FailWith(CDataExchange* pDX, const char* text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  pDX->Fail();
}

void NumberText(CDataExchange* pDX, int id, bool isSigned, long long lo, long long hi, long long* value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (!pDX->m_bSaveAndValidate) {
    char buf[32];
    snprintf(buf, sizeof(buf), "%lld", *value);
    ::SetWindowTextA(h, buf);
    return;
  }
  long long v = 0;
  if (!ParseNumber(WindowText(h), isSigned, lo, hi, &v)) {
    FailWith(pDX, isSigned ? "Please enter an integer." : "Please enter a positive integer.");
    return;
  }
  *value = v;
}

void FailRange(CDataExchange* pDX, bool isSigned, long long value, long long lo, long long hi) {
  if (pDX->m_failed || !pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char text[128];
  snprintf(text, sizeof(text),
           isSigned ? "Please enter an integer between %lld and %lld."
                    : "Please enter a positive integer between %lld and %lld.",
           lo, hi);
  FailWith(pDX, text);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareEditCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate)
    value = WindowText(h);
  else
    ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  long long v = value;
  NumberText(pDX, id, true, INT_MIN, INT_MAX, &v);
  value = (int)v;
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value) {
  long long v = value;
  NumberText(pDX, id, false, 0, UINT_MAX, &v);
  value = (UINT)v;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
  else
    ::SendMessageA(h, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  bool dropList = (::GetWindowLongA(h, GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
  if (pDX->m_bSaveAndValidate) {
    if (!dropList) {
      value = WindowText(h);
      return;
    }
    int sel = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
    int n = sel < 0 ? -1 : (int)::SendMessageA(h, CB_GETLBTEXTLEN, (WPARAM)sel, 0);
    value.Empty();
    if (n > 0) {
      char* buf = value.GetBuffer(n + 1);
      ::SendMessageA(h, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)buf);
      value.ReleaseBuffer();
    }
    return;
  }
  // The first item that starts with the text is selected; a drop-down without one shows
  // the text in its edit.
  if (::SendMessageA(h, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR && !dropList)
    ::SetWindowTextA(h, value);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND first = pDX->PrepareCtrl(id);
  if (!first) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  HWND h = pDX->PrepareCtrl(id);
  if (!h) return;
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessageA(h, BM_GETCHECK, 0, 0);
  else
    ::SendMessageA(h, BM_SETCHECK, (WPARAM)value, 0);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX->m_failed || control.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(id);
  if (h) control.SubclassWindow(h);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars) {
  if (pDX->m_failed || !pDX->m_idLastControl) return;
  if (!pDX->m_bSaveAndValidate) {
    char cls[16] = {};
    ::GetClassNameA(pDX->m_idLastControl, cls, (int)sizeof(cls));
    bool combo = strcasecmp(cls, "ComboBox") == 0;
    ::SendMessageA(pDX->m_idLastControl, combo ? CB_LIMITTEXT : EM_LIMITTEXT, (WPARAM)maxChars, 0);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  char text[96];
  snprintf(text, sizeof(text), "Enter no more than %d characters.", maxChars);
  FailWith(pDX, text);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
  FailRange(pDX, true, value, minValue, maxValue);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue) {
  FailRange(pDX, false, value, minValue, maxValue);
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minValue, DWORD maxValue) {
  FailRange(pDX, false, value, minValue, maxValue);
}
