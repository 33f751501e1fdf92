// The user's language: GetUserDefaultLangID and the LANGID helpers.
//
// The language is a setting of the machine's user, as on Windows: the "Locale" value
// (eight hex digits, "00000409") under HKCU\Control Panel\International, which
// `simhost reg set` changes; English (United States) when it is missing or unreadable.
// Tests pin it without touching the machine through sim::UiSetUserDefaultLangID.
#pragma once
#include "platform/base/wintypes.h"

typedef WORD LANGID;
#define MAKELANGID(primary, sub) ((LANGID)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(lang) ((WORD)(lang) & 0x3FF)
#define SUBLANGID(lang) ((WORD)(lang) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_GERMAN 0x07
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01

LANGID GetUserDefaultLangID();

namespace sim {
// A fixed answer for GetUserDefaultLangID in this process; 0 goes back to the setting.
void UiSetUserDefaultLangID(LANGID lang);
}  // namespace sim
