// The pages' help panes (see PageHelpPane.h).
#include "utility/pages/PageHelpPane.h"

CPageHelpPane::~CPageHelpPane() {
  if (m_pPane) {
    if (m_pPane->m_hWnd && ::IsWindow(m_pPane->m_hWnd)) m_pPane->DestroyWindow();
    delete m_pPane;
  }
  delete m_pFile;
}

DWORD CALLBACK CPageHelpPane::StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
  auto* file = reinterpret_cast<CFile*>(cookie);
  *got = size > 0 ? (LONG)file->Read(buffer, (UINT)size) : 0;
  return 0;
}

BOOL CPageHelpPane::Load(CWnd* page, int hostId, int paneId, const char* path, UINT openFlags) {
  if (m_pPane) return TRUE;  // loaded once; a missing file is not looked for again
  CWnd* host = page ? page->GetDlgItem(hostId) : nullptr;
  if (!host) return FALSE;
  CRect r;
  host->GetClientRect(&r);
  m_pPane = new CRichEditCtrl;
  if (!m_pPane->Create(kHelpPaneStyle, r, host, (UINT)paneId)) return FALSE;
  auto* file = new CFile;
  if (!file->Open(path, openFlags)) {
    delete file;
    return TRUE;
  }
  m_pFile = file;
  EDITSTREAM es{};
  es.dwCookie = (DWORD_PTR)m_pFile;
  es.pfnCallback = &CPageHelpPane::StreamIn;
  m_pPane->StreamIn(SF_RTF, es);
  return TRUE;
}
