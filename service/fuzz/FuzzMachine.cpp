#include "service/fuzz/FuzzMachine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base/clock.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/machine.h"
#include "service/testing/SeededMachine.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/api/FlatVista.h"

namespace fuzzing {

namespace {

// The most handles an input may name: more opens only add references to the one adapter.
constexpr size_t kMaxHandles = 8;

std::string* g_removeAtExit = nullptr;

void RemoveRoot() {
  if (!g_removeAtExit) return;
  sim::MachineClose();
  std::error_code ec;
  std::filesystem::remove_all(*g_removeAtExit, ec);
}

// The requests' sleeps and timed waits (restarts, service polling) cost no wall time.
CVirtualClock& Clock() {
  static CVirtualClock& clock = NewLastingVirtualClock();
  return clock;
}

}  // namespace

bool TakesHandle(DWORD code) {
  const FLAT_FUNCTION_INFO* info = FlatFunctionInfo((int)code);
  if (info) return info->takesHandle;
  return code == 156 || code == 157;  // the older service's handle check and scan walk
}

bool CFuzzMachine::Start() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wd-fuzz-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) {
    perror("fuzz machine: mkdtemp");
    return false;
  }
  g_removeAtExit = new std::string(buffer.data());
  atexit(RemoveRoot);
  m_root = *g_removeAtExit + "/m";
  // Set before anything opens a machine: the user's own root is never touched, and the
  // simhost children get the same root.
  setenv("SIMHOST_ROOT", m_root.c_str(), 1);
  sim::SetMachineRoot(m_root);
  SetMachineClock(&Clock());
  if (!servicetest::SeedMachine(m_root)) {
    fprintf(stderr, "fuzz machine: simhost could not seed %s\n", m_root.c_str());
    return false;
  }
  return TakeTemplate();
}

CFuzzMachine::~CFuzzMachine() {
  WLanClose();
  if (m_template) sqlite3_close(m_template);
}

// A copy of the seeded database in memory, put back before every input.
bool CFuzzMachine::TakeTemplate() {
  std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
  sqlite3* db = sim::MachineDb();
  if (!db || sqlite3_open(":memory:", &m_template) != SQLITE_OK) {
    fprintf(stderr, "fuzz machine: cannot open the machine: %s\n", sim::MachineLastError().c_str());
    return false;
  }
  sqlite3_backup* backup = sqlite3_backup_init(m_template, "main", db, "main");
  bool ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
  sqlite3_backup_finish(backup);
  if (!ok) fprintf(stderr, "fuzz machine: cannot copy the machine: %s\n", sqlite3_errmsg(m_template));
  return ok;
}

// Each input runs inside one transaction that is rolled back: the requests' own writes
// are savepoints of it. Should a request end that transaction (a closed connection), the
// copy is written back instead.
void CFuzzMachine::RestoreDatabase() {
  std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
  sqlite3* db = sim::MachineDb();
  if (!db) __builtin_trap();
  if (db == m_db && !sqlite3_get_autocommit(db)) {
    if (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) __builtin_trap();
  } else {
    // The copy is private and thrown away: nothing needs to reach the disk.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", m_template, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) __builtin_trap();
    sqlite3_backup_finish(backup);
  }
  // The copy is written past the hooks the change stamp counts: what was read before it
  // must not be kept.
  sim::MachineNoteWrite();
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) __builtin_trap();
  m_db = db;
}

void CFuzzMachine::OpenLibrary() {
  m_handles.clear();
  if (WLanOpen(nullptr, 0) != WLAN_OK || !g_pWlanLibMain) __builtin_trap();
  // Opened as the engine opens it at service start, but past the flat function, so the
  // status requests keep the library's path until a request opens an adapter itself.
  _ADAPTERINFO info;
  if (g_pWlanLibMain->EnumAdapter(&info, 1) == WLAN_OK) {
    HADAPTER handle = g_pWlanLibMain->OpenAdapter(info);
    if (handle) m_handles.push_back(handle);
  }
  if (m_handles.empty()) __builtin_trap();  // the seeded adapter must open
  g_nAdapterEnumIndex = 0;
}

void CFuzzMachine::Reset() {
  WLanClose();
  RestoreDatabase();
  g_bUseVistaWlan = 0;
  g_nAdapterEnumIndex = 0;
  g_nProfileNameIndex = 0;
  g_dwAdapterDriverVersion = 0;
  Clock().Advance(1000);
  OpenLibrary();
}

size_t CFuzzMachine::Dispatch(CCommandDispatcher& dispatcher, const BYTE* frame, size_t length, const BYTE** reply) {
  m_frame.assign(frame, frame + length);
  _COMMAND_HEADER header;
  memcpy(&header, frame, sizeof(header));
  bool request = header.dwKind == kCommandKindRequest;
  if (request && TakesHandle(header.dwCode) && header.dwBlockCount >= 1 && length >= kCommandHeaderSize + 8 &&
      ReadWireDword(frame + kCommandHeaderSize) >= 4) {
    BYTE* word = m_frame.data() + kCommandHeaderSize + 4;
    DWORD number = ReadWireDword(word);
    if (number >= 1 && number <= m_handles.size()) WriteWireDword(word, m_handles[number - 1]);
  }
  size_t n = dispatcher.Dispatch(m_frame.data(), m_frame.size(), reply);
  // An opened adapter's handle: block 0 {4, 0}, block 1 {4, handle}.
  const size_t handleAt = kCommandHeaderSize + 8 + 4;
  if (request && header.dwCode == 8 && n >= handleAt + 4 && ReadWireDword(*reply + kCommandHeaderSize + 4) == 0 &&
      ReadWireDword(*reply + handleAt - 4) == 4 && m_handles.size() < kMaxHandles)
    m_handles.push_back(ReadWireDword(*reply + handleAt));
  return n;
}

}  // namespace fuzzing
