// Thread-local last-error value, as on Windows.
#pragma once
#include "platform/base/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
