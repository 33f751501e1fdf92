// Loads the pages' string-table texts through the class library's resource handle, so a
// resource bundle in front of the program's own strings wins.
#include "platform/mfc/cdialog.h"
#include "platform/ui/resources.h"
#include "utility/pages/SettingsStrings.h"

CString PageString(UINT id) {
  char buffer[512];
  if (LoadStringA(AfxGetResourceHandle(), id, buffer, (int)sizeof(buffer)) <= 0) return CString();
  return CString(buffer);
}
