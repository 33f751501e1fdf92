// CPageHelpPane: the read-only rich-edit pane each tab page shows in the main window's help
// area, filled once from its RTF file beside the program. The pane covers the page's host
// static and is its child; the page owns this object, which owns the control and keeps the
// file open until it is destroyed. A file that does not open leaves the pane empty.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cmenu.h"

// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
// ES_AUTOVSCROLL | ES_READONLY.
constexpr DWORD kHelpPaneStyle = 0x50B00844;

class CPageHelpPane {
 public:
  CPageHelpPane() = default;
  CPageHelpPane(const CPageHelpPane&) = delete;
  CPageHelpPane& operator=(const CPageHelpPane&) = delete;
  ~CPageHelpPane();

  // Creates the pane (id paneId) over the client area of page's control hostId and streams
  // the file in as RTF. openFlags: CFile's mode (the About page allows sharing). TRUE when
  // the pane exists, whether or not the file opened.
  BOOL Load(CWnd* page, int hostId, int paneId, const char* path, UINT openFlags = CFile::modeRead);
  CRichEditCtrl* Pane() { return m_pPane; }
  BOOL FileOpened() const { return m_pFile != nullptr; }

 private:
  static DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got);
  CRichEditCtrl* m_pPane = nullptr;
  CFile* m_pFile = nullptr;
};
