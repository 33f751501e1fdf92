// The string loader the main window and its pages share.
#pragma once
#include "platform/mfc/cstring.h"

// A string of the resource module (the bundle first, then the program's own), or fallback.
CString LoadUtilityString(UINT id, const char* fallback = "");
