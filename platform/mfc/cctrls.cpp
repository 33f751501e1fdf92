// The out-of-line parts of the control wrappers, and CFile.
#include <cerrno>

#include "platform/base/lasterror.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cmenu.h"
#include "platform/os/paths.h"

// Owner draw: the parent's CWnd::OnDrawItem / OnMeasureItem reflect the message to the
// control's object, which answers it with its own override.
namespace {
BOOL OwnerDrawNotify(CWnd* self, void (*draw)(CWnd*, LPDRAWITEMSTRUCT), void (*measure)(CWnd*, LPMEASUREITEMSTRUCT),
                     UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM && draw && lParam) {
    draw(self, (LPDRAWITEMSTRUCT)lParam);
    return TRUE;
  }
  if (message == WM_MEASUREITEM && measure && lParam) {
    measure(self, (LPMEASUREITEMSTRUCT)lParam);
    return TRUE;
  }
  return FALSE;
}
template <typename T>
void Draw(CWnd* w, LPDRAWITEMSTRUCT d) {
  static_cast<T*>(w)->DrawItem(d);
}
template <typename T>
void Measure(CWnd* w, LPMEASUREITEMSTRUCT m) {
  static_cast<T*>(w)->MeasureItem(m);
}
}  // namespace

#define WD_OWNER_DRAW_NOTIFY(cls, measure)                                                \
  BOOL cls::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { \
    if (OwnerDrawNotify(this, &Draw<cls>, measure, message, lParam)) {                    \
      if (pResult) *pResult = TRUE;                                                       \
      return TRUE;                                                                        \
    }                                                                                     \
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);                         \
  }
WD_OWNER_DRAW_NOTIFY(CStatic, nullptr)
WD_OWNER_DRAW_NOTIFY(CButton, nullptr)
WD_OWNER_DRAW_NOTIFY(CHeaderCtrl, nullptr)
WD_OWNER_DRAW_NOTIFY(CListBox, &Measure<CListBox>)
WD_OWNER_DRAW_NOTIFY(CComboBox, &Measure<CComboBox>)
#undef WD_OWNER_DRAW_NOTIFY

void CListBox::GetText(int index, CString& out) const {
  int n = GetTextLen(index);
  if (n < 0) {
    out = "";
    return;
  }
  char* buf = out.GetBuffer(n + 1);
  GetText(index, buf);
  out.ReleaseBuffer();
}

void CComboBox::GetLBText(int index, CString& out) const {
  int n = GetLBTextLen(index);
  if (n < 0) {
    out = "";
    return;
  }
  char* buf = out.GetBuffer(n + 1);
  GetLBText(index, buf);
  out.ReleaseBuffer();
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // Grow until the text fits (the control cuts at the buffer).
  for (int size = 64;; size *= 4) {
    CString s;
    char* buf = s.GetBuffer(size);
    int n = GetItemText(item, subItem, buf, size);
    s.ReleaseBuffer();
    if (n < size - 1 || size > (1 << 20)) return s;
  }
}

BOOL CFile::Open(LPCTSTR fileName, UINT flags) {
  Close();
  std::string host;
  DWORD err = 0;
  if (!fileName || !sim::MapWindowsPath(fileName, &host, &err)) {
    SetLastError(err ? err : ERROR_INVALID_NAME);
    return FALSE;
  }
  UINT access = flags & 3;
  const char* mode = "rb";
  if (flags & modeCreate)
    mode = (flags & modeNoTruncate) ? (access == modeRead ? "rb" : "ab+") : (access == modeRead ? "rb" : "wb+");
  else if (access != modeRead)
    mode = "rb+";
  m_file = fopen(host.c_str(), mode);
  if (!m_file && (flags & modeCreate) && (flags & modeNoTruncate)) m_file = fopen(host.c_str(), "wb+");
  if (!m_file) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if ((flags & modeCreate) && (flags & modeNoTruncate)) fseek(m_file, 0, SEEK_SET);
  m_path = fileName;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!m_file || !buffer) return 0;
  return (UINT)fread(buffer, 1, count, m_file);
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_file && buffer) fwrite(buffer, 1, count, m_file);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!m_file) return 0;
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  fseeko(m_file, (off_t)offset, kWhence[from <= (UINT)end ? from : 0u]);
  return GetPosition();
}

ULONGLONG CFile::GetPosition() const { return m_file ? (ULONGLONG)ftello(m_file) : 0; }

ULONGLONG CFile::GetLength() const {
  if (!m_file) return 0;
  off_t at = ftello(m_file);
  fseeko(m_file, 0, SEEK_END);
  off_t len = ftello(m_file);
  fseeko(m_file, at, SEEK_SET);
  return (ULONGLONG)len;
}

void CFile::Flush() {
  if (m_file) fflush(m_file);
}

void CFile::Close() {
  if (m_file) fclose(m_file);
  m_file = nullptr;
}
