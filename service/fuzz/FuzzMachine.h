// The machine the request targets run on: a private temporary root seeded by the built
// simhost, the library opened on it with the seeded adapter open (as the engine has it in a
// running service), and everything a request may change put back before the next input.
//
// Put back per input: the machine database (an input runs in one transaction rolled back
// after it; a copy taken once after seeding stands behind that), the
// library object with its open adapters, the WLAN API backend and the library-wide
// cursors and flags. The root is removed at exit; it never is the user's machine.
#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "service/CommandDispatcher.h"

namespace fuzzing {

class CFuzzMachine {
 public:
  // Seeds a fresh root under $TMPDIR (or /tmp) with this build's simhost and points the
  // process at it; false with the reason on stderr.
  bool Start();
  ~CFuzzMachine();
  // The state of a freshly started service before the input's requests.
  void Reset();

  // Adapter handles a request of this input may name by number: 1 is the adapter open
  // before the input, 2 and on those code 8 answered during it (Dispatch notes them).
  const std::vector<DWORD>& Handles() const { return m_handles; }
  // Answers one request frame as the server would, after turning a handle number in block
  // 0 of a handle row into its handle. Returns the reply's length (0: no reply).
  size_t Dispatch(CCommandDispatcher& dispatcher, const BYTE* frame, size_t length, const BYTE** reply);

  const std::string& Root() const { return m_root; }

 private:
  bool TakeTemplate();
  void RestoreDatabase();
  void OpenLibrary();

  std::string m_root;
  sqlite3* m_template = nullptr;
  sqlite3* m_db = nullptr;  // the connection whose transaction the input runs in
  std::vector<DWORD> m_handles;
  std::vector<BYTE> m_frame;
};

// True for the codes whose block 0 starts with an adapter handle.
bool TakesHandle(DWORD code);

}  // namespace fuzzing
