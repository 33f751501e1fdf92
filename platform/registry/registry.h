// The machine's registry: the Windows registry calls the system makes, over the machine
// database, so every process on the machine sees one registry.
//
// The programs share nothing but this registry (profiles, the current-profile name, driver
// parameters), so each call is one transaction and a process killed mid-call loses at most
// that call. Semantics follow Windows where callers can tell the difference:
//   - key and value names match without case (the pinned Windows-1252 folding) and keep the
//     case they were created with; subkeys enumerate in case-insensitive alphabetical
//     order, values in the order they were first written;
//   - "\" separates key components and nothing else; an empty component, "." or "..", a
//     control character or a component over 255 characters is refused (ERROR_INVALID_NAME);
//     names are data, never file paths;
//   - value data is stored byte-exact with the length given, whatever the type;
//   - a handle can do only what it was opened for (ERROR_ACCESS_DENIED otherwise), and a
//     handle to a key deleted since answers ERROR_KEY_DELETED;
//   - RegDeleteKeyA refuses a key that has subkeys (ERROR_ACCESS_DENIED, as on NT).
// Every call asks faults.h first, with the call's name and the full key path (plus "\" and
// the value name for value calls), e.g. FaultCheck("RegOpenKeyExA",
// "HKEY_LOCAL_MACHINE\System\...", &err).
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Predefined roots (sign-extended as Windows defines them).
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000006))

// Access rights (the standard and generic ones are in wintypes.h).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_32KEY 0x0200
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_RES 0x0300
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE ((KEY_READ) & (~SYNCHRONIZE))
#define KEY_ALL_ACCESS                                                                                                 \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | \
    KEY_CREATE_LINK) &                                                                                                 \
   (~SYNCHRONIZE))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// RegCreateKeyExA options and dispositions.
#define REG_OPTION_RESERVED 0x00000000L
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_OPTION_CREATE_LINK 0x00000002L
#define REG_OPTION_BACKUP_RESTORE 0x00000004L
#define REG_OPTION_OPEN_LINK 0x00000008L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
LSTATUS RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD Reserved);

LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                      LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime);
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         LPFILETIME lpftLastWriteTime);

// SHLWAPI: creates the key when missing (SHSetValueA), then sets or reads one value.
LSTATUS SHSetValueA(HKEY hkey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD dwType, LPCVOID pvData, DWORD cbData);
LSTATUS SHGetValueA(HKEY hkey, LPCSTR pszSubKey, LPCSTR pszValue, LPDWORD pdwType, LPVOID pvData, LPDWORD pcbData);
// Deletes a key with all its subkeys.
LSTATUS SHDeleteKeyA(HKEY hkey, LPCSTR pszSubKey);

namespace sim {

// "HKLM\..." or "HKEY_LOCAL_MACHINE\..." (any case) -> root and the rest ("" for the root
// itself). False for an unknown root name.
bool RegParseRootPath(const std::string& path, HKEY* root, std::string* subKey);
// "HKEY_LOCAL_MACHINE" for a predefined root, "" otherwise.
const char* RegRootName(HKEY root);
// The full path a handle was opened under ("HKEY_LOCAL_MACHINE\System\..."); "" when unknown.
std::string RegHandlePath(HKEY key);

// .reg text parsed into the operations an import makes, without touching the registry (a
// pure function, so it can be fuzzed): false with *error "line N: reason" on the first bad
// line. Key paths are checked (known root, valid names, at most 512 levels).
struct RegTextOp {
  enum Kind { kKey, kDeleteKey, kSetValue, kDeleteValue } kind;
  size_t line;       // where it stands in the text
  std::string path;  // kKey, kDeleteKey: "HKEY_...\..."
  std::string name;  // the value operations' value name
  DWORD type;
  std::string data;
};
bool RegParseText(const std::string& text, std::vector<RegTextOp>* ops, std::string* error);

// Imports .reg text ("REGEDIT4" or "Windows Registry Editor Version 5.00" header; [KEY],
// [-KEY], "name"="text", @=..., dword:, hex:, hex(N):, "name"=-), all in one transaction:
// on a fault nothing is changed and *error holds "line N: reason".
bool RegImportText(const std::string& text, std::string* error);
// Exports a key and its subtree as REGEDIT4 text (ANSI data, byte-exact through hex(N)
// where a quoted form would not round-trip). ERROR_FILE_NOT_FOUND when the key is missing.
LSTATUS RegExportText(const std::string& path, std::string* out);

// One value as `reg query` shows it.
struct RegValueItem {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};
// The values of a key in enumeration order, and its subkeys' names in enumeration order.
LSTATUS RegListKey(HKEY root, const std::string& subKey, std::vector<RegValueItem>* values,
                   std::vector<std::string>* subKeys);

// The security descriptor given to RegCreateKeyExA is recorded with the key as bytes made by
// the serializer the security facility installs (nullptr: an empty record). RegKeySecurity
// reads it back: *recorded false when the key was created without one.
typedef std::string (*RegSecuritySerializer)(const void* descriptor);
void RegSetSecuritySerializer(RegSecuritySerializer serializer);
LSTATUS RegKeySecurity(HKEY root, const std::string& subKey, bool* recorded, std::string* bytes);
// Recorded descriptors are honoured: opening or creating a key asks the check the security
// facility installs which of the wanted rights the caller's token holds, given the
// descriptor that applies (the key's own, or the nearest ancestor's, whose inheritable
// entries then count; `depth` is how many levels above the key it is, 0 for its own). A
// handle carries only the rights granted; none granted is ERROR_ACCESS_DENIED. Keys under
// no recorded descriptor, or with no check installed, grant everything asked.
typedef REGSAM (*RegAccessCheck)(const std::string& descriptor, DWORD depth, REGSAM wanted);
void RegSetAccessCheck(RegAccessCheck check);
}  // namespace sim

// Replaces the recorded descriptor of an open key (DACL_SECURITY_INFORMATION); the handle
// needs WRITE_DAC.
#define OWNER_SECURITY_INFORMATION 0x00000001L
#define GROUP_SECURITY_INFORMATION 0x00000002L
#define DACL_SECURITY_INFORMATION 0x00000004L
typedef DWORD SECURITY_INFORMATION;
LSTATUS RegSetKeySecurity(HKEY hKey, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor);
namespace sim {

// Several registry calls as one write: every registry call this thread makes while the
// object lives joins one transaction of the machine (other threads of the process wait), so
// a process killed in the middle leaves all of them or none. Destroyed without Commit(),
// they are rolled back. For writes that only make sense whole, such as a stored profile's
// sixty values.
class CMachineTxn;
class CMachineReadTxn;
class CRegTransaction {
 public:
  CRegTransaction();
  ~CRegTransaction();
  bool Ok() const;
  bool Commit();

  CRegTransaction(const CRegTransaction&) = delete;
  CRegTransaction& operator=(const CRegTransaction&) = delete;

 private:
  std::unique_ptr<CMachineTxn> m_txn;
};

// Several registry reads as one look at the machine: every registry call this thread makes
// while the object lives reads within one read transaction (other threads of the process
// wait), so a reader of a key's sixty values locks the database's shared index once instead
// of once per statement, and sees no other process's write half-way. The first value read
// through a handle reads all the key's values at once, not that value alone. For reads only: a
// write inside would have to upgrade the snapshot the view began with.
class CRegReadView {
 public:
  CRegReadView();
  ~CRegReadView();
  CRegReadView(const CRegReadView&) = delete;
  CRegReadView& operator=(const CRegReadView&) = delete;

 private:
  std::unique_ptr<CMachineReadTxn> m_read;
};

// "REG_SZ" ... for a type, "" for one without a name; and back (false when unknown).
const char* RegTypeName(DWORD type);
bool RegTypeFromName(const std::string& name, DWORD* type);

}  // namespace sim
