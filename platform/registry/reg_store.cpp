// The registry's tables in the machine database and the statements over them.
//
// Names and data are BLOBs: ANSI names are Windows-1252 bytes, not UTF-8, and data is
// whatever the caller stored. A zero-length name (the default value) must stay a zero-length
// BLOB, never NULL, or uniqueness on (key, fold) would not hold for it.
#include "platform/registry/reg_store.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/machine/change_stamp.h"
#include "platform/registry/reg_changes.h"

namespace sim {
namespace regdb {
namespace {

// Root rows carry fixed ids: the predefined handle's low bits + 1.
const bool g_schema = MachineRegisterSchema(
    "CREATE TABLE IF NOT EXISTS reg_key("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER REFERENCES reg_key(id) ON DELETE CASCADE,"
    "  name BLOB NOT NULL, fold BLOB NOT NULL,"
    "  class BLOB NOT NULL DEFAULT x'', options INTEGER NOT NULL DEFAULT 0,"
    "  sd BLOB,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_value("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL REFERENCES reg_key(id) ON DELETE CASCADE,"
    "  name BLOB NOT NULL, fold BLOB NOT NULL,"
    "  type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  UNIQUE(key, fold));"
    // A key's values in creation order (enumeration, the whole-key read) without a sort.
    "CREATE INDEX IF NOT EXISTS reg_value_order ON reg_value(key, id);"
    "INSERT OR IGNORE INTO reg_key(id, parent, name, fold) VALUES"
    "  (1, NULL, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
    "  (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
    "  (3, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
    "  (4, NULL, 'HKEY_USERS', 'HKEY_USERS'),"
    "  (6, NULL, 'HKEY_CURRENT_CONFIG', 'HKEY_CURRENT_CONFIG'),"
    "  (7, NULL, 'HKEY_DYN_DATA', 'HKEY_DYN_DATA');");
// After the tables its triggers watch.
const bool g_changesSchema = MachineRegisterSchema(kChangesDdl);

void BindBytes(sqlite3_stmt* stmt, int index, const void* data, size_t size) {
  static const char empty = 0;
  sqlite3_bind_blob(stmt, index, size ? data : &empty, (int)size, SQLITE_TRANSIENT);
}
void BindBytes(sqlite3_stmt* stmt, int index, const std::string& s) { BindBytes(stmt, index, s.data(), s.size()); }

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* p = sqlite3_column_blob(stmt, column);
  int n = sqlite3_column_bytes(stmt, column);
  return p && n > 0 ? std::string(static_cast<const char*>(p), (size_t)n) : std::string();
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Key lookups as last answered, each kept while no change reached the key part it was read
// from (reg_changes.h): a program that opens the same keys every second (a status poll) then
// walks no tables and runs no access-check query, whatever else changes meanwhile. Read and
// filled under MachineLock(), each with the moment it was read at.
struct AppliedRow {
  bool found = false;
  std::string bytes;
  DWORD depth = 0;
  uint64_t at = 0;
};
struct PointRow {
  LONG rc = ERROR_SUCCESS;
  DWORD type = 0;
  std::string data;
  uint64_t at = 0;
};
struct ChildLookup {
  LONG rc = ERROR_SUCCESS;
  KeyId id = 0;
  uint64_t at = 0;
};
template <class Ref>
struct HeldRef {
  Ref ref;
  uint64_t at = 0;
};
struct LookupCache {
  uint64_t now = 0;  // the moment of the latest look for changes
  std::map<std::pair<KeyId, std::string>, ChildLookup> children;
  std::map<KeyId, AppliedRow> applied;
  std::map<std::pair<KeyId, std::string>, PointRow> values;  // small values read by name
  std::map<KeyId, HeldRef<ValueSetRef>> lists;               // keys of small values, whole
  std::map<KeyId, HeldRef<ChildListRef>> subkeys;            // keys' subkeys, whole
  size_t listBytes = 0;                                      // what the value sets in `lists` hold
  size_t Size() const { return children.size() + applied.size() + values.size() + lists.size() + subkeys.size(); }
  void Clear() {
    children.clear();
    applied.clear();
    values.clear();
    lists.clear();
    subkeys.clear();
    listBytes = 0;
  }
  // The key's whole values if still held, else nullptr (and what was kept goes).
  const HeldRef<ValueSetRef>* HeldList(KeyId key) {
    auto known = lists.find(key);
    if (known == lists.end()) return nullptr;
    if (HeldSince(key, KeyPart::kValues, known->second.at)) return &known->second;
    listBytes -= known->second.ref->HeldBytes();
    lists.erase(known);
    return nullptr;
  }
  const HeldRef<ChildListRef>* HeldSubkeys(KeyId key) {
    auto known = subkeys.find(key);
    if (known == subkeys.end()) return nullptr;
    if (HeldSince(key, KeyPart::kSubkeys, known->second.at)) return &known->second;
    subkeys.erase(known);
    return nullptr;
  }
};
constexpr size_t kMaxCachedValueBytes = 4096;
constexpr size_t kMaxCachedLookups = 4096;
// What the kept value sets may hold in all. A program that reads a thousand profiles once
// each (the utility's start) would otherwise keep every one of them until the next change.
constexpr size_t kMaxCachedListBytes = 512 * 1024;

// The cache after a look for changes; emptied when it outgrows its bound.
LookupCache& CurrentLookups() {
  static LookupCache* cache = new LookupCache;  // lives until exit, as the machine state does
  cache->now = LookForChanges();
  if (cache->Size() > kMaxCachedLookups) cache->Clear();
  return *cache;
}

}  // namespace

KeyId RootId(HKEY root) {
  ULONG_PTR v = (ULONG_PTR)root;
  // The predefined values are sign-extended 0x8000000N.
  if ((v & ~(ULONG_PTR)0xF) != ((ULONG_PTR)(LONG)0x80000000 & ~(ULONG_PTR)0xF)) return 0;
  unsigned n = (unsigned)(v & 0xF);
  if (n == 4 || n > 6) return 0;  // performance data is not kept
  return (KeyId)n + 1;
}

namespace {
// AnsiUpper as a table: folding runs for every name looked up.
struct FoldTable {
  unsigned char upper[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) upper[c] = AnsiUpper((unsigned char)c);
  }
};
const unsigned char* Upper() {
  static const FoldTable table;  // made on first use: other files' statics may fold early
  return table.upper;
}

// FNV-1a over the folded bytes; a name not yet folded is folded as it is hashed.
uint32_t FoldedHash(const unsigned char* bytes, size_t length, const unsigned char* upper) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) h = (h ^ (upper ? upper[bytes[i]] : bytes[i])) * 16777619u;
  return h;
}
}  // namespace

std::string Fold(const std::string& name) {
  std::string out(name);
  const unsigned char* upper = Upper();
  for (char& c : out) c = (char)upper[(unsigned char)c];
  return out;
}

bool SplitPath(const char* path, std::vector<std::string>* parts) {
  parts->clear();
  if (!path || !*path) return true;
  const char* p = path;
  for (;;) {
    const char* end = strchr(p, '\\');
    size_t n = end ? (size_t)(end - p) : strlen(p);
    if (n == 0 || n > 255) return false;
    if ((n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.')) return false;
    for (size_t i = 0; i < n; ++i)
      if (IsControl((unsigned char)p[i])) return false;
    parts->emplace_back(p, n);
    if (!end) return true;
    p = end + 1;
  }
}

bool ValidValueName(const std::string& name) {
  if (name.size() > 16383) return false;
  for (unsigned char c : name)
    if (IsControl(c)) return false;
  return true;
}

LONG KeyExists(KeyId key) {
  CMachineStmt s("SELECT 1 FROM reg_key WHERE id=?1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ERROR_REGISTRY_IO_FAILED;
}

// After a lookup found nothing: the key itself may be gone (ERROR_KEY_DELETED), else `missing`.
static LONG Missing(KeyId key, LONG missing) {
  LONG rc = KeyExists(key);
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : rc == ERROR_SUCCESS ? missing : rc;
}

LONG FindChild(KeyId parent, const std::string& name, KeyId* child) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  LookupCache& cache = CurrentLookups();
  std::pair<KeyId, std::string> lookup(parent, Fold(name));
  auto known = cache.children.find(lookup);
  if (known != cache.children.end() && HeldSince(parent, KeyPart::kSubkeys, known->second.at)) {
    if (known->second.rc == ERROR_SUCCESS) *child = known->second.id;
    return known->second.rc;
  }
  // The parent's subkeys as a walk of them read them, in folded order: a
  // program that lists a key's subkeys and then opens each (the stored profiles) finds them
  // there instead of one statement each.
  if (const HeldRef<ChildListRef>* listed = cache.HeldSubkeys(parent)) {
    const std::vector<ChildRow>& rows = *listed->ref;
    auto at = std::lower_bound(rows.begin(), rows.end(), lookup.second,
                               [](const ChildRow& row, const std::string& fold) { return Fold(row.name) < fold; });
    if (at == rows.end() || Fold(at->name) != lookup.second) return ERROR_FILE_NOT_FOUND;
    *child = at->id;
    return ERROR_SUCCESS;
  }
  CMachineStmt s("SELECT id FROM reg_key WHERE parent=?1 AND fold=?2");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, parent);
  BindBytes(*s, 2, lookup.second);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_ROW) {
    *child = sqlite3_column_int64(*s, 0);
    cache.children[lookup] = {ERROR_SUCCESS, *child, cache.now};
    return ERROR_SUCCESS;
  }
  if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  cache.children[lookup] = {ERROR_FILE_NOT_FOUND, 0, cache.now};
  return ERROR_FILE_NOT_FOUND;
}

LONG Name(KeyId key, std::string* name) {
  CMachineStmt s("SELECT name FROM reg_key WHERE id=?1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_ROW) {
    *name = ColumnBytes(*s, 0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : ERROR_REGISTRY_IO_FAILED;
}

LONG Walk(KeyId key, const std::vector<std::string>& parts, KeyId* found, std::vector<KeyId>* chain) {
  if (parts.empty()) {
    // The key itself: it may have been deleted under an open handle.
    LONG rc = KeyExists(key);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
    if (rc == ERROR_SUCCESS) *found = key;
    return rc;
  }
  KeyId at = key;
  for (size_t i = 0; i < parts.size(); ++i) {
    LONG rc = FindChild(at, parts[i], &at);
    if (rc == ERROR_FILE_NOT_FOUND && i == 0 && KeyExists(key) == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
    if (rc != ERROR_SUCCESS) return rc;
    if (chain) chain->push_back(at);
  }
  *found = at;
  return ERROR_SUCCESS;
}

LONG Depth(KeyId key, DWORD* depth) {
  // Walks up the parents; the depth cap keeps the walk short.
  CMachineStmt s(
      "WITH RECURSIVE up(id, d) AS (SELECT parent, 0 FROM reg_key WHERE id=?1"
      " UNION ALL SELECT k.parent, up.d + 1 FROM reg_key k JOIN up ON k.id = up.id WHERE up.id IS NOT NULL)"
      " SELECT max(d) FROM up");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  if (sqlite3_step(*s) != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  if (sqlite3_column_type(*s, 0) == SQLITE_NULL) return ERROR_KEY_DELETED;
  *depth = (DWORD)sqlite3_column_int64(*s, 0);
  return ERROR_SUCCESS;
}

void ValueSet::Index() {
  size_t size = 8;
  while (size < folds.size() * 2) size *= 2;
  slots.assign(size, 0);
  for (size_t row = 0; row < folds.size(); ++row) {
    size_t i = FoldedHash((const unsigned char*)folds[row].data(), folds[row].size(), nullptr) & (size - 1);
    while (slots[i]) i = (i + 1) & (size - 1);
    slots[i] = (uint32_t)row + 1;
  }
}

const ValueRow* ValueSet::Find(const char* name, size_t length) const {
  if (slots.empty()) return nullptr;
  const unsigned char* upper = Upper();
  const unsigned char* bytes = (const unsigned char*)name;
  size_t mask = slots.size() - 1;
  for (size_t i = FoldedHash(bytes, length, upper) & mask;; i = (i + 1) & mask) {
    uint32_t slot = slots[i];
    if (!slot) return nullptr;
    std::string_view fold = folds[slot - 1];
    if (fold.size() != length) continue;
    size_t k = 0;
    while (k < length && (unsigned char)fold[k] == upper[bytes[k]]) ++k;
    if (k == length) return &rows[slot - 1];
  }
}

ValueSetRef CachedValues(KeyId key) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  const HeldRef<ValueSetRef>* known = CurrentLookups().HeldList(key);
  return known ? known->ref : nullptr;
}

LONG Values(KeyId key, ValueSetRef* out) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  LookupCache& cache = CurrentLookups();
  if (const HeldRef<ValueSetRef>* known = cache.HeldList(key)) {
    *out = known->ref;
    return ERROR_SUCCESS;
  }
  auto set = std::make_shared<ValueSet>();
  {
    // Creation order straight from the (key, id) index: no sort, and the row lookups go up
    // the table in order, each a step from the one before. Each row's name, folded name (made
    // here as SetValue made it) and data go end to end into one buffer: one allocation as
    // the set grows, not three per row.
    CMachineStmt s("SELECT name, type, data FROM reg_value WHERE key=?1 ORDER BY id");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, key);
    struct Placed {
      size_t at, nameLength, dataLength;
      DWORD type;
    };
    std::vector<Placed> placed;
    const unsigned char* upper = Upper();
    int rc;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
      const char* name = static_cast<const char*>(sqlite3_column_blob(*s, 0));
      size_t nameLength = (size_t)sqlite3_column_bytes(*s, 0);
      const char* data = static_cast<const char*>(sqlite3_column_blob(*s, 2));
      size_t dataLength = (size_t)sqlite3_column_bytes(*s, 2);
      size_t at = set->bytes.size();
      set->bytes.resize(at + 2 * nameLength + dataLength);
      char* to = &set->bytes[0] + at;
      for (size_t i = 0; i < nameLength; ++i) {
        to[i] = name[i];
        to[nameLength + i] = (char)upper[(unsigned char)name[i]];
      }
      if (dataLength) memcpy(to + 2 * nameLength, data, dataLength);
      placed.push_back(Placed{at, nameLength, dataLength, (DWORD)sqlite3_column_int64(*s, 1)});
    }
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    // Views only once the buffer is whole: it moved while it grew.
    const char* base = set->bytes.data();
    set->rows.reserve(placed.size());
    set->folds.reserve(placed.size());
    for (const Placed& p : placed) {
      std::string_view name(base + p.at, p.nameLength);
      set->rows.push_back(ValueRow{name, p.type, std::string_view(base + p.at + 2 * p.nameLength, p.dataLength)});
      set->folds.push_back(std::string_view(base + p.at + p.nameLength, p.nameLength));
    }
  }
  set->Index();
  LONG rc = set->rows.empty() ? Missing(key, ERROR_SUCCESS) : ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  *out = set;
  size_t held = set->HeldBytes();
  if (held <= kMaxCachedValueBytes * 8 && cache.listBytes + held <= kMaxCachedListBytes) {
    cache.listBytes += held;
    cache.lists[key] = {std::move(set), cache.now};
  }
  return ERROR_SUCCESS;
}

size_t ValueSet::HeldBytes() const {
  return bytes.capacity() + rows.capacity() * sizeof(ValueRow) + folds.capacity() * sizeof(std::string_view) +
         slots.capacity() * sizeof(uint32_t);
}

LONG Children(KeyId key, ChildListRef* out) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  LookupCache& cache = CurrentLookups();
  if (const HeldRef<ChildListRef>* known = cache.HeldSubkeys(key)) {
    *out = known->ref;
    return ERROR_SUCCESS;
  }
  auto list = std::make_shared<std::vector<ChildRow>>();
  {
    CMachineStmt s("SELECT name, class, id FROM reg_key WHERE parent=?1 ORDER BY fold");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, key);
    int rc;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW)
      list->push_back(ChildRow{ColumnBytes(*s, 0), ColumnBytes(*s, 1), sqlite3_column_int64(*s, 2)});
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  }
  LONG rc = list->empty() ? Missing(key, ERROR_SUCCESS) : ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  *out = list;
  cache.subkeys[key] = {std::move(list), cache.now};
  return ERROR_SUCCESS;
}

LONG CreateChild(KeyId parent, const std::string& name, const std::string& keyClass, DWORD options,
                 const std::string* security, KeyId* child) {
  DWORD depth = 0;
  LONG depthRc = Depth(parent, &depth);
  if (depthRc != ERROR_SUCCESS) return depthRc;
  if (depth + 1 > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  CMachineStmt s("INSERT INTO reg_key(parent, name, fold, class, options, sd) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, parent);
  BindBytes(*s, 2, name);
  BindBytes(*s, 3, Fold(name));
  BindBytes(*s, 4, keyClass);
  sqlite3_bind_int64(*s, 5, options);
  if (security) BindBytes(*s, 6, *security);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_DONE) {
    *child = sqlite3_last_insert_rowid(sqlite3_db_handle(*s));
    return ERROR_SUCCESS;
  }
  return (rc & 0xFF) == SQLITE_CONSTRAINT ? ERROR_KEY_DELETED : ERROR_REGISTRY_IO_FAILED;
}

LONG GetValue(KeyId key, const std::string& name, DWORD* type, std::string* data) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  LookupCache& cache = CurrentLookups();
  std::pair<KeyId, std::string> lookup(key, Fold(name));
  auto known = cache.values.find(lookup);
  if (known != cache.values.end() && HeldSince(key, KeyPart::kValues, known->second.at)) {
    if (known->second.rc == ERROR_SUCCESS) {
      if (type) *type = known->second.type;
      if (data) *data = known->second.data;
    }
    return known->second.rc;
  }
  {
    CMachineStmt s("SELECT type, data FROM reg_value WHERE key=?1 AND fold=?2");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, key);
    BindBytes(*s, 2, lookup.second);
    int rc = sqlite3_step(*s);
    if (rc == SQLITE_ROW) {
      PointRow row{ERROR_SUCCESS, (DWORD)sqlite3_column_int64(*s, 0), ColumnBytes(*s, 1), cache.now};
      if (type) *type = row.type;
      if (data) *data = row.data;
      if (row.data.size() <= kMaxCachedValueBytes) cache.values[lookup] = std::move(row);
      return ERROR_SUCCESS;
    }
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  }
  LONG rc = Missing(key, ERROR_FILE_NOT_FOUND);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_KEY_DELETED) cache.values[lookup] = PointRow{rc, 0, {}, cache.now};
  return rc;
}

LONG SetValue(KeyId key, const std::string& name, DWORD type, const void* data, size_t size) {
  if (size > 0x7FFFFFFF) return ERROR_NOT_ENOUGH_MEMORY;  // more than SQLite binds
  // An overwrite keeps the value's place in the enumeration, as on Windows.
  CMachineStmt s(
      "INSERT INTO reg_value(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  BindBytes(*s, 2, name);
  BindBytes(*s, 3, Fold(name));
  sqlite3_bind_int64(*s, 4, type);
  BindBytes(*s, 5, data, size);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_DONE) return ERROR_SUCCESS;
  return (rc & 0xFF) == SQLITE_CONSTRAINT ? ERROR_KEY_DELETED : ERROR_REGISTRY_IO_FAILED;
}

LONG DeleteValue(KeyId key, const std::string& name) {
  {
    CMachineStmt s("DELETE FROM reg_value WHERE key=?1 AND fold=?2");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, key);
    BindBytes(*s, 2, Fold(name));
    if (sqlite3_step(*s) != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    if (sqlite3_changes(sqlite3_db_handle(*s)) > 0) return ERROR_SUCCESS;
  }
  return Missing(key, ERROR_FILE_NOT_FOUND);
}

LONG HasChildren(KeyId key, bool* any) {
  CMachineStmt s("SELECT 1 FROM reg_key WHERE parent=?1 LIMIT 1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  int rc = sqlite3_step(*s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  *any = rc == SQLITE_ROW;
  return ERROR_SUCCESS;
}

LONG DeleteTree(KeyId key) {
  std::vector<KeyId> deepestFirst;
  {
    // SQLite runs a recursive query as a queue, not on the stack.
    CMachineStmt s(
        "WITH RECURSIVE sub(id, d) AS (SELECT id, 0 FROM reg_key WHERE id=?1 AND parent IS NOT NULL"
        " UNION ALL SELECT k.id, sub.d + 1 FROM reg_key k JOIN sub ON k.parent = sub.id)"
        " SELECT id FROM sub ORDER BY d DESC");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, key);
    int rc;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW) deepestFirst.push_back(sqlite3_column_int64(*s, 0));
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  }
  if (deepestFirst.empty()) return ERROR_KEY_DELETED;
  CMachineStmt del("DELETE FROM reg_key WHERE id=?1");
  if (!del.Ok()) return ERROR_REGISTRY_IO_FAILED;
  for (KeyId id : deepestFirst) {
    sqlite3_bind_int64(*del, 1, id);
    int rc = sqlite3_step(*del);
    sqlite3_reset(*del);
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  }
  return ERROR_SUCCESS;
}

LONG Info(KeyId key, KeyInfo* info) {
  CMachineStmt s(
      "SELECT class, coalesce(length(sd), 0),"
      " (SELECT count(*) FROM reg_key WHERE parent=?1),"
      " (SELECT coalesce(max(length(name)), 0) FROM reg_key WHERE parent=?1),"
      " (SELECT coalesce(max(length(class)), 0) FROM reg_key WHERE parent=?1),"
      " (SELECT count(*) FROM reg_value WHERE key=?1),"
      " (SELECT coalesce(max(length(name)), 0) FROM reg_value WHERE key=?1),"
      " (SELECT coalesce(max(length(data)), 0) FROM reg_value WHERE key=?1)"
      " FROM reg_key WHERE id=?1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  info->keyClass = ColumnBytes(*s, 0);
  info->securityLen = (DWORD)sqlite3_column_int64(*s, 1);
  info->subKeys = (DWORD)sqlite3_column_int64(*s, 2);
  info->maxSubKeyLen = (DWORD)sqlite3_column_int64(*s, 3);
  info->maxClassLen = (DWORD)sqlite3_column_int64(*s, 4);
  info->values = (DWORD)sqlite3_column_int64(*s, 5);
  info->maxValueNameLen = (DWORD)sqlite3_column_int64(*s, 6);
  info->maxValueLen = (DWORD)sqlite3_column_int64(*s, 7);
  return ERROR_SUCCESS;
}

LONG Security(KeyId key, bool* recorded, std::string* bytes) {
  CMachineStmt s("SELECT sd IS NOT NULL, sd FROM reg_key WHERE id=?1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  int rc = sqlite3_step(*s);
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  if (recorded) *recorded = sqlite3_column_int(*s, 0) != 0;
  if (bytes) *bytes = ColumnBytes(*s, 1);
  return ERROR_SUCCESS;
}

LONG AppliedSecurity(KeyId key, bool* found, std::string* bytes, DWORD* depth) {
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  LookupCache& cache = CurrentLookups();
  // Climbs one row at a time until a key records a descriptor, a root is passed or a key
  // whose answer is known is met; every key on the way is then known too. A thousand
  // profile subkeys below one profile key cost one row each, not a climb each.
  std::vector<KeyId> climbed;
  AppliedRow answer;
  bool answered = false;
  for (KeyId at = key; !answered;) {
    auto known = cache.applied.find(at);
    if (known != cache.applied.end() && DescriptorsHeldSince(known->second.at)) {
      answer = known->second;
      answered = true;
      break;
    }
    if (climbed.size() > kMaxKeyDepth) return ERROR_REGISTRY_IO_FAILED;  // a loop in the table
    climbed.push_back(at);
    CMachineStmt s("SELECT parent, sd IS NOT NULL, sd FROM reg_key WHERE id=?1");
    if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
    sqlite3_bind_int64(*s, 1, at);
    int rc = sqlite3_step(*s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    if (rc == SQLITE_ROW && sqlite3_column_int(*s, 1)) {
      answer = AppliedRow{true, ColumnBytes(*s, 2), 0, cache.now};
      cache.applied[at] = answer;
      climbed.pop_back();
      answered = true;
    } else if (rc == SQLITE_DONE || sqlite3_column_type(*s, 0) == SQLITE_NULL) {
      answered = true;  // a missing key or a root without one: nothing applies
    } else {
      at = sqlite3_column_int64(*s, 0);
    }
  }
  // climbed holds the keys below the answer, the asked key first.
  answer.at = cache.now;
  for (size_t i = climbed.size(); i-- > 0;) {
    if (answer.found) ++answer.depth;
    cache.applied[climbed[i]] = answer;
  }
  *found = answer.found;
  if (answer.found) {
    *bytes = answer.bytes;
    *depth = answer.depth;
  }
  return ERROR_SUCCESS;
}

LONG SetSecurity(KeyId key, const std::string& bytes) {
  CMachineStmt s("UPDATE reg_key SET sd=?2 WHERE id=?1");
  if (!s.Ok()) return ERROR_REGISTRY_IO_FAILED;
  sqlite3_bind_int64(*s, 1, key);
  sqlite3_bind_blob(*s, 2, bytes.data(), (int)bytes.size(), SQLITE_TRANSIENT);
  if (sqlite3_step(*s) != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  return sqlite3_changes(MachineDb()) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

namespace {
bool Step(const char* sql) {
  CMachineStmt s(sql);
  return s.Ok() && sqlite3_step(*s) == SQLITE_DONE;
}
}  // namespace

bool BeginWrite(bool* nested) {
  MachineLock().lock();  // released by EndWrite
  sqlite3* db = MachineDb();
  // With the lock held, an open transaction on the connection is this thread's own.
  *nested = db && !sqlite3_get_autocommit(db);
  if (Step(*nested ? "SAVEPOINT reg_call" : "BEGIN IMMEDIATE")) return true;
  MachineLock().unlock();
  return false;
}

bool EndWrite(bool nested, bool commit) {
  bool ok = commit && Step(nested ? "RELEASE reg_call" : "COMMIT");
  if (!ok) {
    if (nested) {
      MachineNoteWrite();  // a savepoint's rollback moves no other part of the stamp
      Step("ROLLBACK TO reg_call");
      Step("RELEASE reg_call");
    } else {
      Step("ROLLBACK");
    }
  }
  MachineLock().unlock();
  return ok;
}

}  // namespace regdb
}  // namespace sim
