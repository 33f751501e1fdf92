// Adapter enumeration: the network adapter class key, one `_ADAPTERINFO` per subkey, with
// the driver class key path, the connection id and the chip kind that picks the vendor
// class; and the driver-table lookup by matching device id.
//
// One cursor per process (g_nAdapterEnumIndex) serves both enumeration operations and the
// device-event checks; it moves on at every call, before anything is read, so a walk with
// first/next calls is complete only when no other walk runs between its calls. The
// packet-driver builds read the first texts from their library instead (the transport's
// ReadAdapterEntry) and post-process them the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/FailureLog.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/WlanLibMain.h"

DWORD g_nAdapterEnumIndex = 0;

namespace {

// Vendor code text -> chip kind; compared exactly, in this order.
struct VendorCode {
  const char* code;
  DWORD chipKind;
};
const VendorCode kVendorCodes[] = {
    {"AS00", CHIP_ATHEROS}, {"IL00", CHIP_INTERSIL}, {"IL01", CHIP_INTERSIL},
    {"RL00", CHIP_RALINK},  {"BR00", CHIP_BROADCOM},
};

// Caller's driver-table kind -> chip kind.
struct TableKind {
  DWORD tableKind;
  DWORD chipKind;
};
const TableKind kTableKinds[] = {
    {DRIVER_TABLE_ATHEROS, CHIP_ATHEROS},
    {DRIVER_TABLE_BROADCOM, CHIP_BROADCOM},
    {DRIVER_TABLE_INTERSIL, CHIP_INTERSIL},
    {DRIVER_TABLE_RALINK, CHIP_RALINK},
};

// Reads a REG_SZ value of at most size - 1 bytes into a field of size bytes; false (and
// an empty field) when missing, longer or of another type.
bool ReadStringValue(const CScopedRegKey& key, const char* name, char* field, DWORD size) {
  DWORD type = 0;
  if (key.QueryText(name, field, size - 1, &type) && type == REG_SZ) return true;
  field[0] = 0;
  return false;
}

bool AllDigits(const char* text) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

void SetListText(char* out, const char* subkeyName, const char* description) {
  // A long description is cut at the field, never past it.
  CString text;
  text.Format("[%d] %s", atoi(subkeyName), description);
  SafeCopy(out, 260, text);
}

// Steps shared by both enumeration operations: cursor, the entry's texts, the class key
// path. Returns false when there is no entry at the cursor.
bool ReadEntryAtCursor(_ADAPTERINFO* info, DWORD first) {
  memset(info, 0, sizeof(*info));
  DWORD index = first ? 0 : g_nAdapterEnumIndex;
  g_nAdapterEnumIndex = index + 1;

  const CAdapterTransport& transport = AdapterTransport();
  char subkeyName[32] = {};
  if (transport.ReadAdapterEntry) {
    if (transport.ReadAdapterEntry(info, first) != 0) return false;
  } else if (EnumAdapterClassKey(info, index, subkeyName, sizeof(subkeyName)) != 0) {
    return false;
  }
  info->szClassKeyPath[sizeof(info->szClassKeyPath) - 1] = 0;
  SafeCopy(info->szListText, sizeof(info->szListText), info->szClassKeyPath);
  MakeClassKeyPath(info->szClassKeyPath, sizeof(info->szClassKeyPath),
                   transport.ClassKeyBase ? transport.ClassKeyBase() : nullptr);
  // A subkey whose name is not a number is its own entry, not entry 0000.
  if (subkeyName[0] && !AllDigits(subkeyName))
    snprintf(info->szClassKeyPath, sizeof(info->szClassKeyPath), "%s\\%s", kNetClassKey, subkeyName);
  return true;
}

void ApplyAtherosFallback(_ADAPTERINFO* info) {
  if (info->dwChipKind != CHIP_NONE) return;
  CString upper(info->szListText);
  upper.MakeUpper();
  if (upper.Find("ATHEROS") >= 0) info->dwChipKind = CHIP_ATHEROS;
}

// The class key every adapter record comes from: a machine without it has no adapters the
// library can list, so a failed open is recorded.
LSTATUS OpenNetClassKey(HKEY* classKey) {
  LSTATUS rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetClassKey, 0, KEY_READ, classKey);
  if (rc != ERROR_SUCCESS)
    RecordFailure("RegOpenKeyExA", (DWORD)rc, (std::string("HKEY_LOCAL_MACHINE\\") + kNetClassKey).c_str());
  return rc;
}

}  // namespace

const char kNetClassKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

LSTATUS EnumAdapterClassKey(_ADAPTERINFO* info, DWORD index, char* subkeyName, DWORD subkeyNameSize) {
  HKEY classKey = nullptr;
  LSTATUS rc = OpenNetClassKey(&classKey);
  if (rc != ERROR_SUCCESS) return rc;
  char name[32] = {};
  DWORD nameLength = sizeof(name);
  rc = RegEnumKeyExA(classKey, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(classKey);
  if (rc != ERROR_SUCCESS) return rc;
  name[sizeof(name) - 1] = 0;
  if (subkeyName && subkeyNameSize) SafeCopy(subkeyName, subkeyNameSize, name);
  return ReadAdapterClassEntry(info, name);
}

LSTATUS ReadAdapterClassEntry(_ADAPTERINFO* info, const char* subkeyName) {
  HKEY classKey = nullptr;
  LSTATUS rc = OpenNetClassKey(&classKey);
  if (rc != ERROR_SUCCESS) return rc;
  CScopedRegKey entry;
  if (entry.Open(classKey, subkeyName, KEY_READ) != ERROR_SUCCESS) {
    RegCloseKey(classKey);
    SafeCopy(info->szConnectionId, sizeof(info->szConnectionId), "Unknown");
    SafeCopy(info->szListText, sizeof(info->szListText), "Unknown");
    SetListText(info->szClassKeyPath, subkeyName, "Unknown");
    return ERROR_SUCCESS;
  }
  if (!ReadStringValue(entry, "NetCfgInstanceID", info->szConnectionId, sizeof(info->szConnectionId)))
    SafeCopy(info->szConnectionId, sizeof(info->szConnectionId), "Unknown");
  if (!ReadStringValue(entry, "DriverDesc", info->szListText, sizeof(info->szListText)) &&
      !ReadStringValue(entry, "Description", info->szListText, sizeof(info->szListText)))
    SafeCopy(info->szListText, sizeof(info->szListText), "Unknown");
  SetListText(info->szClassKeyPath, subkeyName, info->szListText);
  entry.Close();
  RegCloseKey(classKey);
  return ERROR_SUCCESS;
}

void MakeClassKeyPath(char* text, size_t size, const char* base) {
  char* close = strchr(text, ']');
  if (close) *close = 0;
  const char* open = strchr(text, '[');
  int number = open ? atoi(open + 1) : 0;
  snprintf(text, size, "%s\\%04d", base ? base : kNetClassKey, number);
}

DWORD DetectAdapterVendor(DWORD* chipKind, const char* classKeyPath, char* vendorCode, size_t vendorCodeSize) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, classKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_VALUE_NOT_FOUND;
  char value[259];
  bool found = key.QueryText("NetBrisk", value, sizeof(value));
  // Only a missing "NetBrisk" falls back: one that exists but matches nothing stays.
  DWORD size = 0;
  if (!found && key.Query("NetBrisk", nullptr, &size) == ERROR_FILE_NOT_FOUND)
    found = key.QueryText("ComponentId", value, sizeof(value));
  if (found) {
    for (const VendorCode& row : kVendorCodes) {
      if (strcmp(value, row.code) == 0) {
        *chipKind = row.chipKind;
        SafeCopy(vendorCode, vendorCodeSize, value);
        break;
      }
    }
  }
  return WLAN_OK;
}

int FindDriverTableEntry(const _DRIVER_TABLE_ENTRY* table, const char* classKeyPath, DWORD count) {
  if (!table) return -1;
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, classKeyPath, KEY_READ) != ERROR_SUCCESS) return -1;
  char value[260];
  if (!key.QueryText("MatchingDeviceID", value, sizeof(value))) return -1;
  key.Close();
  for (DWORD i = 0; i < count; ++i) {
    char id[sizeof(table[i].szMatchingDeviceId) + 1] = {};
    memcpy(id, table[i].szMatchingDeviceId, sizeof(table[i].szMatchingDeviceId));
    if (AnsiCompareNoCase(value, id) == 0) return (int)i;
  }
  return -1;
}

DWORD ReadMatchingDeviceId(const char* classKeyPath, char* out, size_t outSize) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, classKeyPath, KEY_READ) != ERROR_SUCCESS) return WLAN_KEY_NOT_OPENED;
  char value[260];
  if (!key.QueryText("MatchingDeviceId", value, sizeof(value))) return WLAN_NO_VALUE;
  key.Close();
  SafeCopy(out, outSize, value);
  return WLAN_OK;
}

DWORD CWlanLibMain::EnumAdapter(_ADAPTERINFO* info, DWORD first) {
  if (!info) return WLAN_NO_ADAPTER;
  if (!ReadEntryAtCursor(info, first)) {
    (void)GetLastError();
    return WLAN_NO_ADAPTER;
  }
  DetectAdapterVendor(&info->dwChipKind, info->szClassKeyPath, info->szVendorCode, sizeof(info->szVendorCode));
  ApplyAtherosFallback(info);
  return WLAN_OK;
}

DWORD CWlanLibMain::EnumAdapterByDriverTable(_ADAPTERINFO* info, DWORD first, const _DRIVER_TABLE_ENTRY* table,
                                             DWORD count) {
  if (!info) return WLAN_NO_ADAPTER;
  if (!ReadEntryAtCursor(info, first)) return WLAN_NO_ADAPTER;
  int row = FindDriverTableEntry(table, info->szClassKeyPath, count);
  if (row >= 0) {
    info->driverEntry = table[row];
    for (const TableKind& kind : kTableKinds)
      if (kind.tableKind == table[row].dwTableKind) info->dwChipKind = kind.chipKind;
  }
  ApplyAtherosFallback(info);
  return WLAN_OK;
}
