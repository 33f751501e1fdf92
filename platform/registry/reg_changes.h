// What of the registry may have changed, key by key, so that what this process read about one
// key is kept while other keys change.
//
// Triggers in the database give every key part a statement changes (a key's values, its list
// of subkeys, its own row) the next number of one sequence, whichever process writes, as one
// row per part in reg_change. A look reads the rows past the last number seen, once per move
// of the machine's change stamp, so a value another process committed is seen by the very
// next read, and this process's own writes (inside its transaction too) at once: while
// nothing but those changed the machine, a look takes their parts as they were logged instead
// of reading the log back. Whatever may have been undone without a commit (a rollback, a new
// connection) drops everything.
#pragma once
#include <cstdint>

#include "platform/registry/reg_store.h"

namespace sim {
namespace regdb {

enum class KeyPart {
  kValues = 0,   // its values: one written, added or deleted; the key deleted
  kSubkeys = 1,  // its subkeys' names and classes: one added, deleted or renamed
  kSelf = 2,     // its own row: deleted or renamed (a path through it resolves elsewhere)
};

// The change table and its triggers, registered after the tables they watch.
extern const char kChangesDdl[];

// Reads what changed since the last look when the machine may have changed, and returns the
// moment of this look: what is read from the database after it holds at least as of then.
// Call under MachineLock().
uint64_t LookForChanges();
// Whether what was read about the key's part at `moment` (a moment LookForChanges returned)
// is still what the database holds, as of the last look.
bool HeldSince(KeyId key, KeyPart part, uint64_t moment);
// Whether no key's security descriptor changed since `moment` (what applies to a key is its
// own or an ancestor's, so any change drops every answer).
bool DescriptorsHeldSince(uint64_t moment);

}  // namespace regdb
}  // namespace sim
