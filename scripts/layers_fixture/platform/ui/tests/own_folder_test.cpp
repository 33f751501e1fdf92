// A test folder counts as its folder: its own folder is fine, MFC above it is not.
#include "platform/base/wintypes.h"
#include "platform/ui/window.h"
#include "platform/mfc/afxwin.h"
