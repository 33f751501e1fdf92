// The About page's field texts, apart from its window. Every field text starts with a blank.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"

// The UI language whose month names the driver date uses.
#define UI_LANGUAGE_GERMAN 0x04B00407

// " Europe", " FCC", ...: the name of a region text compared without case, " Unknown" for
// any other. The text ends at its terminator or after `size` bytes (the four-letter names
// fill a four-byte field).
CString RegionText(const char* region, size_t size);

// The driver file's time (a FILETIME value) in local time: " March 05, 2007", or with the
// German UI language " Marz 05, 2007".
CString DriverDateText(ULONGLONG fileTime, DWORD uiLanguage);

// " 00-0A-1B-2C-3D-4E".
CString MacAddressText(const BYTE mac[6]);
