// The registry's tables and the statements over them, below the Windows-named calls.
//
// Keys are rows with their parent's id (roots have none), their name as created and its
// case-folded form, which carries the uniqueness and the enumeration order. Deleting a key
// row deletes its subtree and values by cascade. Every function here runs inside the
// caller's transaction (or as one statement): registry.cpp and reg_text.cpp open it, so an
// import of a whole file is one transaction too.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace sim {
namespace regdb {

typedef int64_t KeyId;

// The row of a predefined root (HKEY_LOCAL_MACHINE ...); 0 for any other handle value.
KeyId RootId(HKEY root);

// Case folding of a name with the pinned collation.
std::string Fold(const std::string& name);

// Splits a subkey path on "\"; false when a component is empty, "." or "..", holds a
// control character or is longer than 255 characters. "" and nullptr give no components.
bool SplitPath(const char* path, std::vector<std::string>* parts);
// Value names: no control characters, at most 16383 characters.
bool ValidValueName(const std::string& name);

// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, or ERROR_REGISTRY_IO_FAILED on a database fault.
LONG KeyExists(KeyId key);
LONG FindChild(KeyId parent, const std::string& name, KeyId* child);
// The key's name as created.
LONG Name(KeyId key, std::string* name);
// Walks parts from key; ERROR_FILE_NOT_FOUND when one is missing. *chain, when given, gets
// the id of every key walked through, the found one last.
LONG Walk(KeyId key, const std::vector<std::string>& parts, KeyId* found, std::vector<KeyId>* chain = nullptr);
// Creates a child (the caller knows it is missing). security: nullptr = none given.
// ERROR_INVALID_PARAMETER when the child would lie deeper than kMaxKeyDepth.
LONG CreateChild(KeyId parent, const std::string& name, const std::string& keyClass, DWORD options,
                 const std::string* security, KeyId* child);

LONG GetValue(KeyId key, const std::string& name, DWORD* type, std::string* data);
// ERROR_KEY_DELETED when the key is gone.
LONG SetValue(KeyId key, const std::string& name, DWORD type, const void* data, size_t size);
LONG DeleteValue(KeyId key, const std::string& name);

// Windows' limit on how deep a tree goes: a key more than this many levels below its root
// is refused with ERROR_INVALID_PARAMETER (every walk over a tree stays bounded).
constexpr DWORD kMaxKeyDepth = 512;
// Levels below the root (a root is 0).
LONG Depth(KeyId key, DWORD* depth);

// A key's values and subkeys in enumeration order, each in one statement.
// A value row's name and data are views into the bytes of the set that holds it.
struct ValueRow {
  std::string_view name;
  DWORD type = 0;
  std::string_view data;
};
struct ChildRow {
  std::string name;
  std::string keyClass;
  KeyId id = 0;
};
// A key's values as one statement read them at one moment. Every handle that reads the key
// while no change reaches its values shares the one set, and nobody changes it once made, so
// a holder may keep it past a change as long as it asks whether its values held
// (reg_changes.h) before answering from it.
struct ValueSet {
  std::string bytes;                    // every name, folded name and data, end to end
  std::vector<ValueRow> rows;           // enumeration order
  std::vector<std::string_view> folds;  // rows[i]'s folded name, as the table keeps it
  std::vector<uint32_t> slots;          // row index + 1 by folded-name hash, open addressing; 0 empty
  // The row named `name` (length bytes, any case), or nullptr. Folds as it hashes and
  // compares, so a lookup allocates nothing: a profile read asks for sixty names.
  const ValueRow* Find(const char* name, size_t length) const;
  // Fills slots from folds (at most half of them used, so every probe ends).
  void Index();
  // What the set holds in memory.
  size_t HeldBytes() const;
};
typedef std::shared_ptr<const ValueSet> ValueSetRef;
// The key's values now: the set already read since they last changed, else one statement.
LONG Values(KeyId key, ValueSetRef* out);
// The set already read since the values last changed, without a query; nullptr when there is
// none.
ValueSetRef CachedValues(KeyId key);
// A key's subkeys in enumeration order as one statement read them at one moment, shared and
// never changed as a value set is: every handle that enumerates the key while its subkeys
// hold walks the one list, so a walk that opens a new handle for each index (the
// profile list) stays linear.
typedef std::shared_ptr<const std::vector<ChildRow>> ChildListRef;
// The key's subkeys now: the list already read since they last changed, else one statement.
LONG Children(KeyId key, ChildListRef* out);

LONG HasChildren(KeyId key, bool* any);
// Deletes the key with its whole subtree, deepest keys first, so no deletion cascades
// through more than one level whatever the tree's depth.
LONG DeleteTree(KeyId key);

struct KeyInfo {
  std::string keyClass;
  DWORD subKeys = 0, maxSubKeyLen = 0, maxClassLen = 0;
  DWORD values = 0, maxValueNameLen = 0, maxValueLen = 0;
  DWORD securityLen = 0;
};
LONG Info(KeyId key, KeyInfo* info);
// The recorded descriptor: *recorded false when none was given on creation.
LONG Security(KeyId key, bool* recorded, std::string* bytes);
// The descriptor that applies to a key: its own or its nearest ancestor's (*depth levels
// up); *found false when no key on the way to the root records one.
LONG AppliedSecurity(KeyId key, bool* found, std::string* bytes, DWORD* depth);
LONG SetSecurity(KeyId key, const std::string& bytes);

// Transaction plumbing for InTransaction: the machine lock is held from BeginWrite to
// EndWrite. Inside a transaction the caller already holds on this connection (a facility's
// CMachineTxn around registry calls) the work runs in a savepoint of it instead.
bool BeginWrite(bool* nested);
bool EndWrite(bool nested, bool commit);

// Runs fn inside one write transaction; its result, or the transaction's failure.
template <class Fn>
LONG InTransaction(Fn fn) {
  bool nested = false;
  if (!BeginWrite(&nested)) return ERROR_REGISTRY_IO_FAILED;
  LONG rc = fn();
  if (!EndWrite(nested, rc == ERROR_SUCCESS)) return rc == ERROR_SUCCESS ? ERROR_REGISTRY_IO_FAILED : rc;
  return rc;
}

}  // namespace regdb
}  // namespace sim
