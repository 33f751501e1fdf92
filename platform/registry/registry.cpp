// The Windows-named registry calls: handles, access rights, name checks and fault points
// over the tables of reg_store.
//
// An HKEY is an id from a process-local table (from 1, never reused), or one of the
// predefined roots 0x8000000N, which have every right and are never closed. A handle keeps
// the key's row id, so a key renamed by case elsewhere still resolves, and a key deleted by
// another process answers ERROR_KEY_DELETED instead of reaching a stranger's row.
#include "platform/registry/registry.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/base/faults.h"
#include "platform/base/handle_table.h"
#include "platform/base/text.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "platform/registry/reg_changes.h"
#include "platform/registry/reg_store.h"

using sim::regdb::KeyId;

namespace {

// A walk over a key's values or subkeys reads them once into the handle and answers each
// index from there, so walking n entries costs O(n), not n queries with OFFSET. Reading a
// second value by name through the same handle loads the values the same way (a profile is
// dozens of values of one key: one statement instead of one each), and a handle opened on a
// key whose values or subkeys this process already read since they last changed takes that
// set at once (a walk that opens a new handle for each index stays linear).
// The snapshot is used only while no change reached the key's values or subkeys
// (reg_changes.h: any process's write to them), so answers still follow the live key as on
// Windows. Read and filled under MachineLock(), with the moments they were read at.
struct EnumSnapshot {
  sim::regdb::ValueSetRef values;
  uint64_t valuesAt = 0;
  sim::regdb::ChildListRef children;
  uint64_t childrenAt = 0;
  uint64_t pointAt = 0;  // a single value was read by name at this moment
};

struct KeyHandle {
  KeyId id;
  REGSAM access;
  std::string path;  // full path as the caller spelt it, for faults and diagnostics
  mutable EnumSnapshot snapshot;
};
typedef std::shared_ptr<const KeyHandle> KeyRef;

CHandleTable<KeyRef>& Handles() {
  static auto* table = new CHandleTable<KeyRef>;  // handles may be closed during exit
  return *table;
}

const REGSAM kAllRights = KEY_ALL_ACCESS | DELETE | WRITE_DAC | WRITE_OWNER;

struct RootRow {
  HKEY key;
  const char* name;
  const char* shortName;
};
const RootRow kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},   {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
};

// Generic rights as the registry maps them.
REGSAM MapAccess(REGSAM sam) {
  REGSAM out =
      sam & ~(REGSAM)(KEY_WOW64_RES | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (sam & GENERIC_READ) out |= KEY_READ;
  if (sam & GENERIC_WRITE) out |= KEY_WRITE;
  if (sam & GENERIC_EXECUTE) out |= KEY_EXECUTE;
  if (sam & (GENERIC_ALL | MAXIMUM_ALLOWED)) out |= kAllRights;
  return out;
}

KeyRef Resolve(HKEY key) {
  KeyId root = sim::regdb::RootId(key);
  if (root) return std::make_shared<KeyHandle>(KeyHandle{root, kAllRights, sim::RegRootName(key), {}});
  KeyRef ref;
  ULONG_PTR v = (ULONG_PTR)key;
  if (v == 0 || v > 0xFFFFFFFFu || !Handles().Lookup((uint32_t)v, &ref)) return nullptr;
  return ref;
}

HKEY AddHandle(KeyId id, REGSAM access, std::string path) {
  uint32_t h = Handles().Add(std::make_shared<KeyHandle>(KeyHandle{id, access, std::move(path), {}}));
  return (HKEY)(ULONG_PTR)h;
}

std::string Join(const std::string& base, const char* sub) {
  if (!sub || !*sub) return base;
  return base + "\\" + sub;
}

bool Faulted(const char* call, const std::string& subject, LONG* rc) {
  DWORD err = 0;
  if (!FaultCheck(call, subject, &err)) return false;
  *rc = (LONG)err;
  return true;
}

// A value call's fault point; its subject (the value's path) is built only when a test has
// armed a fault.
bool FaultedValue(const char* call, const KeyHandle& k, const char* value, LONG* rc) {
  return FaultRulesActive() && Faulted(call, k.path + "\\" + value, rc);
}

// Copies a name with its terminator into a buffer of *cch characters; *cch becomes the
// length without terminator. ERROR_MORE_DATA (buffer untouched) when it does not fit.
LONG CopyName(std::string_view name, LPSTR out, LPDWORD cch) {
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  memcpy(out, name.data(), name.size());
  out[name.size()] = 0;
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

// The data half of RegQueryValueExA and RegEnumValueA.
LONG CopyData(std::string_view data, LPBYTE out, LPDWORD cb) {
  if (!cb) return ERROR_SUCCESS;
  if (!out) {
    *cb = (DWORD)data.size();
    return ERROR_SUCCESS;
  }
  if (data.size() > *cb) {
    *cb = (DWORD)data.size();
    return ERROR_MORE_DATA;
  }
  if (!data.empty()) memcpy(out, data.data(), data.size());
  *cb = (DWORD)data.size();
  return ERROR_SUCCESS;
}

bool Held(KeyId id, sim::regdb::KeyPart part, uint64_t at) { return at && sim::regdb::HeldSince(id, part, at); }

// The handle's values as they are now: its snapshot while they hold, else the set this
// process read since they last changed, else one statement. Call under MachineLock().
LONG FreshValues(const KeyHandle& k, uint64_t now) {
  EnumSnapshot& snap = k.snapshot;
  if (snap.values && Held(k.id, sim::regdb::KeyPart::kValues, snap.valuesAt)) return ERROR_SUCCESS;
  snap.values.reset();
  LONG rc = sim::regdb::Values(k.id, &snap.values);
  if (rc == ERROR_SUCCESS) snap.valuesAt = now;
  return rc;
}

// The index-th value of the handle's key, from its snapshot; the set is shared and never
// changes, so the caller reads the row after the lock is gone.
LONG ValueAtIndex(const KeyHandle& k, DWORD index, sim::regdb::ValueSetRef* set) {
  std::lock_guard<std::recursive_mutex> db(sim::MachineLock());  // stamp and reload in one view
  LONG rc = FreshValues(k, sim::regdb::LookForChanges());
  if (rc != ERROR_SUCCESS) return rc;
  if (index >= k.snapshot.values->rows.size()) return ERROR_NO_MORE_ITEMS;
  *set = k.snapshot.values;
  return ERROR_SUCCESS;
}

// Open CRegReadViews on the thread holding the machine lock (read and changed under it).
int g_readViews = 0;

// RegQueryValueExA's read of the named value into the caller's buffers: a point read the
// first time, from the values of the key once the same handle reads a second value with
// nothing changed in between, or at once when this process already holds them. Inside a
// read view, which a reader of many values opens, the first read takes the whole key.
LONG QueryByName(const KeyHandle& k, const char* name, size_t length, LPDWORD type, LPBYTE data, LPDWORD cb) {
  EnumSnapshot& snap = k.snapshot;
  sim::CMachineStampScope view;  // holds the machine lock; one look at other processes' commits
  uint64_t now = sim::regdb::LookForChanges();
  if (!(snap.values && Held(k.id, sim::regdb::KeyPart::kValues, snap.valuesAt))) {
    snap.values = sim::regdb::CachedValues(k.id);
    if (snap.values) {
      snap.valuesAt = now;
    } else if (!Held(k.id, sim::regdb::KeyPart::kValues, snap.pointAt) && !g_readViews) {
      snap.pointAt = now;
      DWORD pointType = REG_NONE;
      std::string pointData;
      LONG rc = sim::regdb::GetValue(k.id, std::string(name, length), &pointType, &pointData);
      if (rc != ERROR_SUCCESS) return rc;
      if (type) *type = pointType;
      return CopyData(pointData, data, cb);
    } else {
      LONG rc = FreshValues(k, now);
      if (rc != ERROR_SUCCESS) return rc;
    }
  }
  const sim::regdb::ValueRow* row = snap.values->Find(name, length);
  if (!row) return ERROR_FILE_NOT_FOUND;  // the key was there when its values were read
  if (type) *type = row->type;
  return CopyData(row->data, data, cb);
}

LONG ChildAtIndex(const KeyHandle& k, DWORD index, sim::regdb::ChildRow* out) {
  EnumSnapshot& snap = k.snapshot;
  std::lock_guard<std::recursive_mutex> db(sim::MachineLock());
  uint64_t now = sim::regdb::LookForChanges();
  if (!snap.children || !Held(k.id, sim::regdb::KeyPart::kSubkeys, snap.childrenAt)) {
    snap.children.reset();
    LONG rc = sim::regdb::Children(k.id, &snap.children);
    if (rc != ERROR_SUCCESS) return rc;
    snap.childrenAt = now;
  }
  if (index >= snap.children->size()) return ERROR_NO_MORE_ITEMS;
  *out = (*snap.children)[index];
  return ERROR_SUCCESS;
}

sim::RegSecuritySerializer g_serializer = nullptr;
sim::RegAccessCheck g_accessCheck = nullptr;

// What opening a key resolves to (a path's key, the descriptor that applies to a key), kept
// while no change reached it: an open otherwise walks every component and climbs the tree for
// the descriptor, and programs open the same keys again and again (a profile per request). A
// path holds while no key on it was deleted or renamed, here or in another process; an
// applied descriptor while no descriptor changed.
struct ResolveCache {
  struct Path {
    KeyId id;
    uint64_t at;
    std::vector<KeyId> chain;  // every key walked through, the found one last
  };
  struct Applied {
    bool found;
    std::string sd;
    DWORD depth;
    uint64_t at;
  };
  uint64_t now = 0;
  std::unordered_map<std::string, Path> paths;  // base id, "\\", the folded path
  std::unordered_map<KeyId, Applied> security;

  // Call with the machine lock held, before any look.
  void Refresh() {
    now = sim::regdb::LookForChanges();
    if (paths.size() + security.size() < kMaxEntries) return;
    paths.clear();
    security.clear();
  }
  // The path's entry while every key on it holds; one that does not goes.
  const Path* HeldPath(const std::string& key) {
    auto it = paths.find(key);
    if (it == paths.end()) return nullptr;
    for (KeyId id : it->second.chain)
      if (!Held(id, sim::regdb::KeyPart::kSelf, it->second.at)) {
        paths.erase(it);
        return nullptr;
      }
    return &it->second;
  }
  static constexpr size_t kMaxEntries = 4096;
};

ResolveCache& Resolved() {
  static auto* cache = new ResolveCache;  // used until exit
  return *cache;
}

// Splits and walks a subkey path below base (ERROR_INVALID_NAME for a path SplitPath
// refuses), answered from the cache for a path it already resolved. The cache is keyed by the
// whole folded path: folding keeps every "\\" and neither makes nor removes a character the
// name check refuses, so a path found there was valid and splits as it did then.
LONG WalkPath(KeyId base, const char* subKey, KeyId* found) {
  if (!subKey || !*subKey) return sim::regdb::Walk(base, {}, found);  // the key itself may be gone
  std::lock_guard<std::recursive_mutex> db(sim::MachineLock());
  ResolveCache& cache = Resolved();
  cache.Refresh();
  std::string key = std::to_string(base) + "\\" + sim::regdb::Fold(subKey);
  if (const ResolveCache::Path* known = cache.HeldPath(key)) {
    *found = known->id;
    return ERROR_SUCCESS;
  }
  std::vector<std::string> parts;
  if (!sim::regdb::SplitPath(subKey, &parts)) return ERROR_INVALID_NAME;
  // A key whose parent's path was resolved (the next profile below the profile key) walks
  // its last component only.
  KeyId from = base;
  std::vector<KeyId> chain;
  if (parts.size() > 1) {
    if (const ResolveCache::Path* parent = cache.HeldPath(key.substr(0, key.rfind('\\')))) {
      from = parent->id;
      chain = parent->chain;
      parts.erase(parts.begin(), parts.end() - 1);
    }
  }
  sim::CRegReadView view;  // a statement per component, one read of the machine
  LONG rc = sim::regdb::Walk(from, parts, found, &chain);
  if (rc == ERROR_SUCCESS) cache.paths[std::move(key)] = ResolveCache::Path{*found, cache.now, std::move(chain)};
  return rc;
}

// The rights of `wanted` that the descriptor applying to the key grants.
LONG Granted(KeyId id, REGSAM wanted, REGSAM* granted) {
  *granted = wanted;
  if (!g_accessCheck) return ERROR_SUCCESS;
  std::lock_guard<std::recursive_mutex> db(sim::MachineLock());
  ResolveCache& cache = Resolved();
  cache.Refresh();
  auto it = cache.security.find(id);
  if (it == cache.security.end() || !sim::regdb::DescriptorsHeldSince(it->second.at)) {
    ResolveCache::Applied applied = {false, std::string(), 0, cache.now};
    LONG rc = sim::regdb::AppliedSecurity(id, &applied.found, &applied.sd, &applied.depth);
    if (rc != ERROR_SUCCESS) return rc;
    it = cache.security.insert_or_assign(id, std::move(applied)).first;
  }
  if (it->second.found) *granted = g_accessCheck(it->second.sd, it->second.depth, wanted) & wanted;
  return ERROR_SUCCESS;
}

// Opens or creates a path below a handle, inside the caller's transaction when creating.
LONG CreatePath(const KeyHandle& base, const std::vector<std::string>& parts, const std::string& keyClass,
                DWORD options, const std::string* security, KeyId* out, DWORD* disposition) {
  KeyId at = base.id;
  LONG rc = sim::regdb::Walk(at, {}, &at);
  if (rc != ERROR_SUCCESS) return rc;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    KeyId next = 0;
    rc = sim::regdb::FindChild(at, parts[i], &next);
    if (rc == ERROR_FILE_NOT_FOUND) break;
    if (rc != ERROR_SUCCESS) return rc;
    at = next;
  }
  *disposition = i == parts.size() ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  if (i < parts.size() && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  if (i < parts.size()) {
    REGSAM create = 0;
    rc = Granted(at, KEY_CREATE_SUB_KEY, &create);
    if (rc != ERROR_SUCCESS) return rc;
    if (!create) return ERROR_ACCESS_DENIED;
  }
  for (; i < parts.size(); ++i) {
    // Intermediate keys get the same class and options; only the named key records the descriptor.
    const std::string* sd = i + 1 == parts.size() ? security : nullptr;
    rc = sim::regdb::CreateChild(at, parts[i], keyClass, options, sd, &at);
    if (rc != ERROR_SUCCESS) return rc;
  }
  *out = at;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  sim::CMachineStampScope view;  // the walk and the access check: one look at the machine
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyRef base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = Join(base->path, lpSubKey);
  LONG rc;
  if (Faulted("RegOpenKeyExA", path, &rc)) return rc;
  KeyId id = 0;
  rc = WalkPath(base->id, lpSubKey, &id);
  if (rc != ERROR_SUCCESS) return rc;
  REGSAM granted = 0, wanted = MapAccess(samDesired);
  rc = Granted(id, wanted, &granted);
  if (rc != ERROR_SUCCESS) return rc;
  if (wanted && !granted) return ERROR_ACCESS_DENIED;
  *phkResult = AddHandle(id, granted, path);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExA(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyRef base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = Join(base->path, lpSubKey);
  LONG rc;
  if (Faulted("RegCreateKeyExA", path, &rc)) return rc;
  std::vector<std::string> parts;
  if (!lpSubKey || !sim::regdb::SplitPath(lpSubKey, &parts)) return lpSubKey ? ERROR_INVALID_NAME : ERROR_BADKEY;
  std::string security;
  const std::string* sd = nullptr;
  if (lpSecurityAttributes && lpSecurityAttributes->lpSecurityDescriptor) {
    if (g_serializer) security = g_serializer(lpSecurityAttributes->lpSecurityDescriptor);
    sd = &security;
  }
  std::string keyClass = lpClass ? lpClass : "";
  KeyId id = 0;
  DWORD disposition = 0;
  rc = sim::regdb::InTransaction(
      [&] { return CreatePath(*base, parts, keyClass, dwOptions & REG_OPTION_VOLATILE, sd, &id, &disposition); });
  if (rc != ERROR_SUCCESS) return rc;
  // A key just made is the caller's whatever its descriptor says, as on Windows.
  REGSAM granted = MapAccess(samDesired), wanted = granted;
  if (disposition == REG_OPENED_EXISTING_KEY) {
    rc = Granted(id, wanted, &granted);
    if (rc != ERROR_SUCCESS) return rc;
    if (wanted && !granted) return ERROR_ACCESS_DENIED;
  }
  *phkResult = AddHandle(id, granted, path);
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, phkResult,
                         nullptr);
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (sim::regdb::RootId(hKey)) return ERROR_SUCCESS;
  ULONG_PTR v = (ULONG_PTR)hKey;
  if (v == 0 || v > 0xFFFFFFFFu || !Handles().Remove((uint32_t)v)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

LSTATUS RegSetKeySecurity(HKEY hKey, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!descriptor) return ERROR_INVALID_PARAMETER;
  LONG rc;
  if (Faulted("RegSetKeySecurity", k->path, &rc)) return rc;
  if (!(info & DACL_SECURITY_INFORMATION)) return ERROR_SUCCESS;  // only the DACL is recorded
  if (!(k->access & WRITE_DAC)) return ERROR_ACCESS_DENIED;
  std::string bytes = g_serializer ? g_serializer(descriptor) : std::string();
  return sim::regdb::InTransaction([&] { return sim::regdb::SetSecurity(k->id, bytes); });
}

LSTATUS RegFlushKey(HKEY hKey) { return Resolve(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  const char* name = lpValueName ? lpValueName : "";
  LONG rc;
  if (FaultedValue("RegQueryValueExA", *k, name, &rc)) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return QueryByName(*k, name, strlen(name), lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  std::string name = lpValueName ? lpValueName : "";
  LONG rc;
  if (FaultedValue("RegSetValueExA", *k, name.c_str(), &rc)) return rc;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!sim::regdb::ValidValueName(name)) return ERROR_INVALID_NAME;
  if (!lpData && cbData) return ERROR_NOACCESS;
  return sim::regdb::InTransaction([&] { return sim::regdb::SetValue(k->id, name, dwType, lpData, cbData); });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  std::string name = lpValueName ? lpValueName : "";
  LONG rc;
  if (FaultedValue("RegDeleteValueA", *k, name.c_str(), &rc)) return rc;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return sim::regdb::InTransaction([&] { return sim::regdb::DeleteValue(k->id, name); });
}

namespace {

LONG DeleteKey(const char* call, HKEY hKey, LPCSTR lpSubKey, bool tree) {
  KeyRef base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::string path = Join(base->path, lpSubKey);
  LONG rc;
  if (Faulted(call, path, &rc)) return rc;
  std::vector<std::string> parts;
  if (!sim::regdb::SplitPath(lpSubKey, &parts)) return ERROR_INVALID_NAME;
  return sim::regdb::InTransaction([&]() -> LONG {
    KeyId id = 0;
    LONG r = sim::regdb::Walk(base->id, parts, &id);
    if (r != ERROR_SUCCESS) return r;
    if (id == base->id && sim::regdb::RootId(hKey)) return ERROR_ACCESS_DENIED;  // a root stays
    if (!tree) {
      bool any = false;
      r = sim::regdb::HasChildren(id, &any);
      if (r != ERROR_SUCCESS) return r;
      if (any) return ERROR_ACCESS_DENIED;
    }
    return sim::regdb::DeleteTree(id);
  });
}

}  // namespace

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return DeleteKey("RegDeleteKeyA", hKey, lpSubKey, false); }

LSTATUS RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD Reserved) {
  return DeleteKey("RegDeleteKeyExA", hKey, lpSubKey, false);
}

LSTATUS SHDeleteKeyA(HKEY hkey, LPCSTR pszSubKey) { return DeleteKey("SHDeleteKeyA", hkey, pszSubKey, true); }

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                      LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!lpName || !lpcchName || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  LONG rc;
  if (Faulted("RegEnumKeyExA", k->path, &rc)) return rc;
  if (!(k->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  sim::regdb::ChildRow child;
  rc = ChildAtIndex(*k, dwIndex, &child);
  if (rc != ERROR_SUCCESS) return rc;
  if (lpClass && child.keyClass.size() + 1 > *lpcchClass) return ERROR_MORE_DATA;
  rc = CopyName(child.name, lpName, lpcchName);
  if (rc != ERROR_SUCCESS) return rc;
  if (lpClass) CopyName(child.keyClass, lpClass, lpcchClass);
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!lpName) return ERROR_INVALID_PARAMETER;
  LONG rc;
  if (Faulted("RegEnumKeyA", k->path, &rc)) return rc;
  if (!(k->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  sim::regdb::ChildRow child;
  rc = ChildAtIndex(*k, dwIndex, &child);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyName(child.name, lpName, &cchName);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  LONG rc;
  if (Faulted("RegEnumValueA", k->path, &rc)) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  sim::regdb::ValueSetRef values;
  rc = ValueAtIndex(*k, dwIndex, &values);
  if (rc != ERROR_SUCCESS) return rc;
  const sim::regdb::ValueRow& value = values->rows[dwIndex];
  rc = CopyName(value.name, lpValueName, lpcchValueName);
  if (rc != ERROR_SUCCESS) return rc;
  if (lpType) *lpType = value.type;
  return CopyData(value.data, lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         LPFILETIME lpftLastWriteTime) {
  KeyRef k = Resolve(hKey);
  if (!k) return ERROR_INVALID_HANDLE;
  if (lpClass && !lpcchClass) return ERROR_INVALID_PARAMETER;
  LONG rc;
  if (Faulted("RegQueryInfoKeyA", k->path, &rc)) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  sim::regdb::KeyInfo info;
  rc = sim::regdb::Info(k->id, &info);
  if (rc != ERROR_SUCCESS) return rc;
  if (lpClass) {
    rc = CopyName(info.keyClass, lpClass, lpcchClass);
    if (rc != ERROR_SUCCESS) {
      *lpcchClass = (DWORD)info.keyClass.size();
      return rc;
    }
  } else if (lpcchClass) {
    *lpcchClass = (DWORD)info.keyClass.size();
  }
  if (lpcSubKeys) *lpcSubKeys = info.subKeys;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubKeyLen;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = info.maxClassLen;
  if (lpcValues) *lpcValues = info.values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueNameLen;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueLen;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = info.securityLen;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS SHSetValueA(HKEY hkey, LPCSTR pszSubKey, LPCSTR pszValue, DWORD dwType, LPCVOID pvData, DWORD cbData) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(hkey, pszSubKey ? pszSubKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                            nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExA(key, pszValue, 0, dwType, static_cast<const BYTE*>(pvData), cbData);
  RegCloseKey(key);
  return rc;
}

LSTATUS SHGetValueA(HKEY hkey, LPCSTR pszSubKey, LPCSTR pszValue, LPDWORD pdwType, LPVOID pvData, LPDWORD pcbData) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(hkey, pszSubKey, 0, KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegQueryValueExA(key, pszValue, nullptr, pdwType, static_cast<LPBYTE>(pvData), pcbData);
  RegCloseKey(key);
  return rc;
}

namespace sim {

bool RegParseRootPath(const std::string& path, HKEY* root, std::string* subKey) {
  size_t sep = path.find('\\');
  std::string head = path.substr(0, sep);
  for (const RootRow& r : kRoots) {
    if (AnsiEqualNoCase(head, r.name) || AnsiEqualNoCase(head, r.shortName)) {
      if (root) *root = r.key;
      if (subKey) *subKey = sep == std::string::npos ? std::string() : path.substr(sep + 1);
      return true;
    }
  }
  return false;
}

const char* RegRootName(HKEY root) {
  for (const RootRow& r : kRoots)
    if (r.key == root) return r.name;
  return "";
}

std::string RegHandlePath(HKEY key) {
  KeyRef k = Resolve(key);
  return k ? k->path : std::string();
}

void RegSetSecuritySerializer(RegSecuritySerializer serializer) { g_serializer = serializer; }
void RegSetAccessCheck(RegAccessCheck check) { g_accessCheck = check; }

// The registry's own calls see the open transaction on the connection and run as savepoints
// of it (regdb::BeginWrite).
CRegTransaction::CRegTransaction() : m_txn(new CMachineTxn) {}
CRegTransaction::~CRegTransaction() = default;
bool CRegTransaction::Ok() const { return m_txn->Ok(); }
bool CRegTransaction::Commit() { return m_txn->Commit(); }

CRegReadView::CRegReadView() : m_read(std::make_unique<sim::CMachineReadTxn>()) { ++g_readViews; }
CRegReadView::~CRegReadView() { --g_readViews; }

LSTATUS RegKeySecurity(HKEY root, const std::string& subKey, bool* recorded, std::string* bytes) {
  KeyId rootId = regdb::RootId(root);
  if (!rootId) return ERROR_INVALID_HANDLE;
  std::vector<std::string> parts;
  if (!regdb::SplitPath(subKey.c_str(), &parts)) return ERROR_INVALID_NAME;
  KeyId id = 0;
  LONG rc = regdb::Walk(rootId, parts, &id);
  if (rc != ERROR_SUCCESS) return rc;
  return regdb::Security(id, recorded, bytes);
}

LSTATUS RegListKey(HKEY root, const std::string& subKey, std::vector<RegValueItem>* values,
                   std::vector<std::string>* subKeys) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) return rc;
  KeyRef k = Resolve(key);
  if (values) {
    regdb::ValueSetRef set;
    rc = regdb::Values(k->id, &set);
    if (rc == ERROR_SUCCESS)
      for (const regdb::ValueRow& r : set->rows)
        values->push_back(RegValueItem{std::string(r.name), r.type, std::string(r.data)});
  }
  if (subKeys && rc == ERROR_SUCCESS) {
    regdb::ChildListRef rows;
    rc = regdb::Children(k->id, &rows);
    if (rc == ERROR_SUCCESS)
      for (const regdb::ChildRow& r : *rows) subKeys->push_back(r.name);
  }
  RegCloseKey(key);
  return rc;
}

namespace {
struct TypeRow {
  DWORD type;
  const char* name;
};
const TypeRow kTypes[] = {
    {REG_NONE, "REG_NONE"},
    {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
    {REG_BINARY, "REG_BINARY"},
    {REG_DWORD, "REG_DWORD"},
    {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN"},
    {REG_LINK, "REG_LINK"},
    {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_RESOURCE_LIST, "REG_RESOURCE_LIST"},
    {REG_QWORD, "REG_QWORD"},
};
}  // namespace

const char* RegTypeName(DWORD type) {
  for (const TypeRow& r : kTypes)
    if (r.type == type) return r.name;
  return "";
}

bool RegTypeFromName(const std::string& name, DWORD* type) {
  for (const TypeRow& r : kTypes)
    if (AnsiEqualNoCase(name, r.name)) {
      *type = r.type;
      return true;
    }
  return false;
}

}  // namespace sim
