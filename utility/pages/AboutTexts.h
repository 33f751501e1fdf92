// The About page's field texts, apart from its window. Every field text starts with a blank.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"

// " Europe", " FCC", ...: the name of a region text compared without case, " Unknown" for
// any other. The text ends at its terminator or after `size` bytes (the four-letter names
// fill a four-byte field).
CString RegionText(const char* region, size_t size);

// The driver file's modification time (seconds since 1970, as the library reads it) in local
// time: " March 05, 2007", or with the German month names (the German UI language)
// " Marz 05, 2007".
CString DriverDateText(ULONGLONG fileTime, BOOL bGermanMonths);

// " 00-0A-1B-2C-3D-4E".
CString MacAddressText(const BYTE mac[6]);
