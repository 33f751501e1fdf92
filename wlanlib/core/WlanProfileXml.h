// The WLANProfile XML document the services build from a profile record, so that the WLAN
// API can connect with the record as a temporary profile (nothing is stored in Windows).
//
// The document has the services' fixed shape: the declaration and the start tag each end a
// line, everything after them follows with no white space. Every text taken from the record
// is read within its field and escaped, so a client record holding "&" or "<" can neither
// break the document nor add elements to it.
#pragma once
#include <cstddef>

#include "platform/base/text.h"
#include "platform/base/wintypes.h"
#include "wlanlib/adapter/TagProperty.h"

// Characters in the WLAN API backend's profile buffer, terminator included.
#define WLAN_PROFILE_XML_CHARS 2048

// Appends `text` (ANSI, read up to its terminator or `maxLen` bytes) to `out`, replacing the
// five XML special characters by their entities and widening every other character.
void EscapeXmlText(WString* out, const char* text, size_t maxLen);
// Widens exactly `count` characters of `text` into `out` (replacing its contents).
void WidenText(WString* out, size_t count, const char* text);

// The whole document for a record.
WString BuildWlanProfileXml(const _TAG_PROPERTY& record);
// Clears `buffer` (WLAN_PROFILE_XML_CHARS characters) and writes the document into it,
// zero-terminated; a document that would not fit, or a record whose SSID or key holds a
// control character XML cannot carry (0x01-0x1F but tab, line feed, return), leaves the
// buffer empty and answers false.
bool BuildWlanProfileXml(const _TAG_PROPERTY& record, WCHAR* buffer);
