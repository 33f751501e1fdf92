// The shared string loader (see UtilityString.h).
#include "utility/common/UtilityString.h"

#include "platform/mfc/cdialog.h"
#include "platform/ui/resources.h"

CString LoadUtilityString(UINT id, const char* fallback) {
  char text[1024];
  // LoadStringA returns 0 for a missing id and cuts longer texts to 1023 characters.
  int n = LoadStringA(AfxGetInstanceHandle(), id, text, sizeof(text));
  // A null fallback gives an empty string.
  return n > 0 ? CString(text) : CString(fallback ? fallback : "");
}
