// The connected sound (see ConnectSound.h).
#include "utility/app/ConnectSound.h"

#include <cstring>
#include <string>

#include "platform/mfc/cmenu.h"
#include "platform/os/paths.h"
#include "platform/ui/shell/shellapi.h"

const char kConnectSoundFile[] = "ConnectToInternet.WAV";

namespace {

// A sound larger than this is not the short tone the utility ships: it is not read.
constexpr ULONGLONG kMaxSoundBytes = 4 * 1024 * 1024;

// Joins the running executable's folder, up to and including its last backslash, with fileName. A
// failed or truncated module path (n equal to the buffer size), or one with no backslash, leaves
// only fileName.
std::string ProgramFolderPath(const char* fileName) {
  char module[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  std::string path = n > 0 && n < sizeof module ? std::string(module, n) : std::string();
  size_t slash = path.rfind('\\');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + fileName;
}

}  // namespace

CConnectSound::~CConnectSound() { Stop(); }

void CConnectSound::Stop() {
  // A null sound stops the asynchronous playback, which would otherwise go on reading m_buffer.
  if (m_bPlayed) PlaySoundA(nullptr, nullptr, 0);
  m_bPlayed = FALSE;
}

BOOL CConnectSound::Load(const char* fileName) {
  CFile file;
  if (!file.Open(ProgramFolderPath(fileName).c_str(), CFile::modeRead | CFile::typeBinary)) return FALSE;
  ULONGLONG length = file.GetLength();
  // Empty files and files over 4 MiB are refused, which also keeps the size_t and UINT casts below
  // exact.
  if (length == 0 || length > kMaxSoundBytes) return FALSE;
  std::vector<BYTE> bytes((size_t)length);
  if (file.Read(bytes.data(), (UINT)length) != length) return FALSE;
  // The buffer is replaced only after a full read, so a failed load leaves it unchanged.
  m_buffer.swap(bytes);
  return TRUE;
}

BOOL CConnectSound::Play(const char* fileName) {
  // The file is read only while the buffer is empty; after that the same bytes are played again.
  if (m_buffer.empty() && !Load(fileName)) return FALSE;
  m_bPlayed = PlaySoundA(reinterpret_cast<LPCSTR>(m_buffer.data()), nullptr, SND_MEMORY | SND_ASYNC);
  return m_bPlayed;
}
