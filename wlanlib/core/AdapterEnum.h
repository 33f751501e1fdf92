// The steps of adapter enumeration, for the library object, the device-event checks and
// the packet-driver builds (which post-process their library's records the same way).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "wlanlib/adapter/AdapterRecords.h"

// HKLM "System\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}".
extern const char kNetClassKey[];

// Reads the class key's subkey at index (its name into subkeyName when given). 0 or the
// registry error.
LSTATUS EnumAdapterClassKey(_ADAPTERINFO* info, DWORD index, char* subkeyName = nullptr, DWORD subkeyNameSize = 0);
// Fills the connection id (offset 520), the description (offset 0) and the list text
// "[%d] %s" (offset 260) from one subkey; "Unknown" texts when the subkey does not open.
// 0, or the error of opening the class key.
LSTATUS ReadAdapterClassEntry(_ADAPTERINFO* info, const char* subkeyName);
// Rewrites a list text "[N] ..." in place into the class key path of entry N: base (the
// network adapter class key when null) + "\%04d".
void MakeClassKeyPath(char* text, size_t size, const char* base = nullptr);
// Chip kind and vendor code text from the driver's "NetBrisk" (else, only when that is
// missing, "ComponentId"); the kind is left as it was when nothing matches. 0, or 16 when
// the driver key does not open.
DWORD DetectAdapterVendor(DWORD* chipKind, const char* classKeyPath, char* vendorCode, size_t vendorCodeSize);
// Index of the first table row whose matching device id equals the driver's
// "MatchingDeviceID" without case, or -1.
int FindDriverTableEntry(const _DRIVER_TABLE_ENTRY* table, const char* classKeyPath, DWORD count);
// The driver's "MatchingDeviceId" (any type, terminated). 0, 14 key not opened, 15 missing.
DWORD ReadMatchingDeviceId(const char* classKeyPath, char* out, size_t outSize);
