// CString's resource lookups: LoadString through the current resource module, then the
// program's own strings (the same chain the dialogs use).
#include "platform/mfc/cdialog.h"
#include "platform/ui/resources.h"

BOOL CString::LoadString(UINT id) {
  // String table entries are short; grow for the odd long one.
  for (int size = 256; size <= (1 << 16); size *= 4) {
    std::string buf((size_t)size, '\0');
    int n = LoadStringA(AfxGetResourceHandle(), id, &buf[0], size);
    if (n <= 0) return FALSE;
    if (n < size - 1) {
      m_s.assign(buf.data(), (size_t)n);
      return TRUE;
    }
  }
  return FALSE;
}
