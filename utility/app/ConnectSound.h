// The sound of the change to reachable: "ConnectToInternet.WAV", played from memory.
//
// The file is read from the program's own folder, not the current directory: the current
// directory is wherever the utility was started from (a shortcut, the tray at logon, a
// shell), so a relative open there would find nothing, or a file somebody else put there.
// It is read once per run; a missing file plays nothing. Playback is stopped before the
// buffer is freed, since an asynchronous play still reads it.
#pragma once
#include <vector>

#include "platform/base/wintypes.h"

class CConnectSound {
 public:
  CConnectSound() = default;
  ~CConnectSound();
  CConnectSound(const CConnectSound&) = delete;
  CConnectSound& operator=(const CConnectSound&) = delete;

  // Plays the file (a name in the program's folder) asynchronously; FALSE when there is
  // nothing to play.
  BOOL Play(const char* fileName);
  // Stops a playback in progress.
  void Stop();
  BOOL IsLoaded() const { return !m_buffer.empty(); }

 private:
  BOOL Load(const char* fileName);

  std::vector<BYTE> m_buffer;
  BOOL m_bPlayed = FALSE;
};

// The sound's file name.
extern const char kConnectSoundFile[];
