#include "platform/registry/reg_changes.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"

namespace sim {
namespace regdb {

// The log holds one row per change of a part, numbered in order (the rowid: one past the
// highest, so the numbers run without gaps); the part is the key's id * 4 + the part, and 3 (no
// key has id 0) stands for any key's descriptor, while a NULL parent (a root's) gives 1, which
// nothing reads. Appending touches the log's last page only; every 1024th append drops the
// rows 8192 numbers older and more, so the log keeps at least the last 7168 changes: a reader
// that looked longer ago than that finds a gap before its first new number and drops
// everything it kept.
// clang-format off
#define WD_REG_MARK(expr) " INSERT INTO reg_change(mark) VALUES(" expr ");"
const char kChangesDdl[] =
    "CREATE TABLE IF NOT EXISTS reg_change(seq INTEGER PRIMARY KEY, mark INTEGER NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS reg_change_prune AFTER INSERT ON reg_change WHEN NEW.seq % 1024 = 0 BEGIN"
    " DELETE FROM reg_change WHERE seq <= NEW.seq - 8192;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_value_insert AFTER INSERT ON reg_value BEGIN"
      WD_REG_MARK("NEW.key * 4")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_value_update AFTER UPDATE ON reg_value BEGIN"
      WD_REG_MARK("NEW.key * 4")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_value_move AFTER UPDATE OF key ON reg_value"
    " WHEN OLD.key IS NOT NEW.key BEGIN"
      WD_REG_MARK("OLD.key * 4")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_value_delete AFTER DELETE ON reg_value BEGIN"
      WD_REG_MARK("OLD.key * 4")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_key_insert AFTER INSERT ON reg_key BEGIN"
      WD_REG_MARK("coalesce(NEW.parent, 0) * 4 + 1")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_key_update AFTER UPDATE OF parent, name, fold, class ON reg_key BEGIN"
      WD_REG_MARK("OLD.id * 4 + 2")
      WD_REG_MARK("coalesce(OLD.parent, 0) * 4 + 1")
      WD_REG_MARK("coalesce(NEW.parent, 0) * 4 + 1")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_key_delete AFTER DELETE ON reg_key BEGIN"
      WD_REG_MARK("OLD.id * 4")
      WD_REG_MARK("OLD.id * 4 + 1")
      WD_REG_MARK("OLD.id * 4 + 2")
      WD_REG_MARK("coalesce(OLD.parent, 0) * 4 + 1")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_key_security AFTER UPDATE OF sd ON reg_key BEGIN"
      WD_REG_MARK("3")
    " END;"
    "CREATE TRIGGER IF NOT EXISTS reg_change_key_security_gone AFTER DELETE ON reg_key WHEN OLD.sd IS NOT NULL BEGIN"
      WD_REG_MARK("3")
    " END;";
#undef WD_REG_MARK
// clang-format on

namespace {

constexpr int kTriggers = 10;  // the reg_change_ triggers above
constexpr int64_t kDescriptorMark = 3;
// A look that finds more changed parts than this (an import) drops everything instead.
constexpr size_t kMaxChangesPerLook = 2048;
// Parts remembered as changed; past this everything is dropped and the memory with it.
constexpr size_t kMaxRemembered = 1 << 16;

int64_t Mark(KeyId key, KeyPart part) { return key * 4 + (int64_t)part; }

struct Changes {
  uint64_t machineStamp = 0;  // the machine stamp of the last look
  uint64_t undoStamp = 0;
  uint64_t outsideStamp = 0;  // MachineOutsideStamp() when the log was last read
  // The parts this process's own writes marked since then (from its rows of the log as it
  // inserted them): while nothing else changed the machine, they are all the log holds anew.
  std::vector<int64_t> own;
  bool ownOverflow = false;
  int64_t seq = -1;  // the highest number seen; -1: to be read afresh
  uint64_t moment = 1;
  uint64_t droppedAt = 1;                       // everything read before this moment is gone
  std::unordered_map<int64_t, uint64_t> marks;  // part -> the moment a look found it changed
  bool triggersKnown = false;
  bool triggersWhole = false;
  int reprepares = 0;

  void DropAll() {
    marks.clear();
    droppedAt = moment;
  }
};

Changes& KnownChanges() {
  static auto* changes = new Changes;  // lives until exit, as the machine state does
  return *changes;
}

void NoteOwnMark(int64_t mark) {
  Changes& c = KnownChanges();
  if (c.own.size() < kMaxChangesPerLook)
    c.own.push_back(mark);
  else
    c.ownOverflow = true;
}
const bool kFollowsOwnMarks = (MachineFollowOwnInserts("reg_change", 1, NoteOwnMark), true);

// The log was just read: what this process marked before is in it.
void ForgetOwn(Changes& c) {
  c.own.clear();
  c.ownOverflow = false;
  c.outsideStamp = MachineOutsideStamp();
}

// Takes this process's own marks as the look's finding, without reading the log back. The
// sequence stays where the last read left it: a row a failing statement took back was
// reported all the same, so the next read goes over these rows again.
bool TakeOwn(Changes& c) {
  bool whole = !c.ownOverflow;
  for (int64_t mark : c.own) c.marks[mark] = c.moment;
  c.own.clear();
  c.ownOverflow = false;
  return whole && c.marks.size() <= kMaxRemembered;
}

// Whether every trigger is there, looked up again whenever the schema changed (here or in
// another process: the statement was prepared again). A database changed by hand may lack
// them, and then no change may be trusted to show.
bool TriggersWhole(Changes& c, int reprepares) {
  if (c.triggersKnown && reprepares == c.reprepares) return c.triggersWhole;
  CMachineStmt st("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'reg_change_%'");
  c.triggersWhole = st.Ok() && sqlite3_step(*st) == SQLITE_ROW && sqlite3_column_int(*st, 0) == kTriggers;
  c.triggersKnown = st.Ok();
  c.reprepares = reprepares;
  return c.triggersWhole;
}

// Reads the parts changed after c.seq into c.marks at the new moment; false when they cannot
// be trusted (unreadable, too many, a gap where the log dropped rows this process never saw,
// triggers missing): drop everything then. One range of the log's rowids, empty when nothing
// of the registry changed. With `stampAfter`, the machine stamp as of this read goes there
// (the read is the stamp's look), or 0 when the log was not read.
bool ReadChanges(Changes& c, uint64_t* stampAfter = nullptr) {
  if (stampAfter) *stampAfter = 0;
  CMachineStmt st("SELECT seq, mark FROM reg_change WHERE seq > ?1 ORDER BY seq");
  if (!st.Ok()) return false;
  sqlite3_bind_int64(*st, 1, c.seq);
  size_t found = 0;
  int64_t highest = c.seq;
  bool gap = false;
  int rc;
  while ((rc = sqlite3_step(*st)) == SQLITE_ROW) {
    int64_t seq = sqlite3_column_int64(*st, 0);
    if (highest == c.seq) gap = seq != c.seq + 1;
    highest = seq;
    if (++found <= kMaxChangesPerLook) c.marks[sqlite3_column_int64(*st, 1)] = c.moment;
  }
  // Before any other statement: the stamp is as of the log's read.
  if (stampAfter && rc == SQLITE_DONE) *stampAfter = MachineChangeStampAfterRead();
  ForgetOwn(c);
  bool whole = TriggersWhole(c, sqlite3_stmt_status(*st, SQLITE_STMTSTATUS_REPREPARE, 0));
  if (rc != SQLITE_DONE || !whole) {
    c.seq = -1;
    return false;
  }
  c.seq = highest;
  return !gap && found <= kMaxChangesPerLook && c.marks.size() <= kMaxRemembered;
}

// Starts afresh: only the highest number, once the triggers are known to be there.
void ReadHighest(Changes& c) {
  CMachineStmt st("SELECT coalesce(max(seq), 0) FROM reg_change");
  bool read = st.Ok() && sqlite3_step(*st) == SQLITE_ROW;
  ForgetOwn(c);
  int64_t highest = read ? sqlite3_column_int64(*st, 0) : -1;
  c.seq = read && TriggersWhole(c, sqlite3_stmt_status(*st, SQLITE_STMTSTATUS_REPREPARE, 0)) ? highest : -1;
}

}  // namespace

uint64_t LookForChanges() {
  Changes& c = KnownChanges();
  std::lock_guard<std::recursive_mutex> lock(MachineLock());
  uint64_t undoStamp = MachineUndoStamp();
  if (c.seq >= 0 && undoStamp == c.undoStamp && MachineStampLookDue()) {
    // The log read is the look the machine stamp is then taken from: one statement for both.
    ++c.moment;
    uint64_t stamp = 0;
    if (!ReadChanges(c, &stamp)) c.DropAll();
    c.machineStamp = stamp ? stamp : MachineChangeStamp();
    return c.moment;
  }
  uint64_t machineStamp = MachineChangeStamp();
  if (machineStamp == c.machineStamp && c.seq >= 0) return c.moment;
  c.machineStamp = machineStamp;
  ++c.moment;
  if (undoStamp != c.undoStamp) {
    // What was read may be gone: start from the sequence as it stands now.
    c.undoStamp = undoStamp;
    c.seq = -1;
    c.triggersKnown = false;  // perhaps another database
  }
  if (c.seq < 0) {
    // Until the sequence can be read, every look drops everything.
    c.DropAll();
    ReadHighest(c);
    return c.moment;
  }
  if (c.outsideStamp == MachineOutsideStamp()) {
    if (!TakeOwn(c)) c.DropAll();
    return c.moment;
  }
  if (!ReadChanges(c)) c.DropAll();
  return c.moment;
}

bool HeldSince(KeyId key, KeyPart part, uint64_t moment) {
  Changes& c = KnownChanges();
  if (moment < c.droppedAt) return false;
  auto it = c.marks.find(Mark(key, part));
  return it == c.marks.end() || it->second <= moment;
}

bool DescriptorsHeldSince(uint64_t moment) {
  Changes& c = KnownChanges();
  if (moment < c.droppedAt) return false;
  auto it = c.marks.find(kDescriptorMark);
  return it == c.marks.end() || it->second <= moment;
}

}  // namespace regdb
}  // namespace sim
