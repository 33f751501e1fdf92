// CAdapter's driver file: where it is, its version and its date.
//
// The image name comes from the registry once, on first need; the version and date texts
// are read from the file once and kept. Under WOW64 the file sits in the 64-bit system
// folder, so redirection is switched off around the file access and switched back on
// every path out.
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/base/sync.h"
#include "platform/base/text.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/TextHelpers.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// Switches WOW64 file-system redirection off for the scope, where the process runs under
// WOW64; Ok() is false when that was needed and failed.
class CRedirectionOff {
 public:
  CRedirectionOff() {
    InitIsWow64Process();
    BOOL wow64 = FALSE;
    if (!g_pfnIsWow64Process || !g_pfnIsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return;
    m_needed = true;
    m_off = Wow64DisableWow64FsRedirection(&m_old) != FALSE;
  }
  ~CRedirectionOff() {
    if (m_off) Wow64RevertWow64FsRedirection(m_old);
  }
  bool Ok() const { return !m_needed || m_off; }

 private:
  bool m_needed = false;
  bool m_off = false;
  PVOID m_old = nullptr;
};

// Windows folder, "\", on Windows 9x "system\", then the name.
CString DriverFileWindowsPath(DWORD osKind, const char* name) {
  char windows[MAX_PATH] = {0};
  GetWindowsDirectoryA(windows, sizeof(windows));
  CString path = CString(windows) + "\\";
  if (osKind == OS_KIND_WIN9X) path += "system\\";
  return path + name;
}

// The file's last-modification time in seconds since 1970; false when there is no file.
bool FileModifiedTime(const CString& windowsPath, LONGLONG* seconds) {
  std::string host;
  if (!sim::MapWindowsPath((LPCTSTR)windowsPath, &host)) return false;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *seconds = (LONGLONG)st.st_mtime;
  return true;
}

// "%d.%d.%d.%d" of the fixed file version; false when the file has no version block.
bool FileVersionText(const CString& windowsPath, CString* text) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(windowsPath, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(windowsPath, handle, size, block.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", (LPVOID*)&fixed, &length) || !fixed || length < sizeof(*fixed)) return false;
  text->Format("%d.%d.%d.%d", (int)HIWORD(fixed->dwFileVersionMS), (int)LOWORD(fixed->dwFileVersionMS),
               (int)HIWORD(fixed->dwFileVersionLS), (int)LOWORD(fixed->dwFileVersionLS));
  return true;
}

// Copies a stored text into the caller's buffer of length bytes; not terminated when the
// text fills it, as callers of these texts have always expected.
void CopyStoredText(const CString& stored, char* text, DWORD length) {
  if (!text || length == 0) return;
  strncpy(text, stored, length);
}

}  // namespace

DWORD CAdapter::ReadDriverFileInfo(const char* fileName, ULONGLONG* fileTime) {
  CRedirectionOff redirection;
  if (!redirection.Ok()) return WLAN_FAILED;
  CString path = DriverFileWindowsPath(m_dwOsKind, fileName ? fileName : "");
  LONGLONG modified = 0;
  if (FileModifiedTime(path, &modified)) {
    m_strDriverDate = FormatTimeText(modified);
    if (fileTime) *fileTime = (ULONGLONG)modified;
  }
  CString version;
  if (!FileVersionText(path, &version)) return WLAN_FAILED;
  m_strDriverVersion = version;
  return WLAN_OK;
}

DWORD CAdapter::GetDriverPath(char* path) {
  if (!m_szDriverImageName[0] && ReadDriverImageName(m_szDriverImageName) != WLAN_OK) {
    m_szDriverImageName[0] = 0;
    return WLAN_FAILED;
  }
  SafeCopy(path, MAX_PATH, DriverFileWindowsPath(m_dwOsKind, m_szDriverImageName));
  return WLAN_OK;
}

namespace {

// The file info is read once per object. GetDriverPath may have filled the image name
// before, so the image name alone does not tell whether the file was read: the texts do.
bool DriverInfoRead(const CString& version, const CString& date) { return !version.IsEmpty() || !date.IsEmpty(); }

}  // namespace

DWORD CAdapter::GetDriverVersion(char* text, DWORD length) {
  if (!m_szDriverImageName[0] && ReadDriverImageName(m_szDriverImageName) != WLAN_OK) {
    m_szDriverImageName[0] = 0;
    return WLAN_FAILED;
  }
  if (!DriverInfoRead(m_strDriverVersion, m_strDriverDate)) ReadDriverFileInfo(m_szDriverImageName, nullptr);
  CopyStoredText(m_strDriverVersion, text, length);
  return WLAN_OK;
}

DWORD CAdapter::GetDriverDate(char* text, DWORD length) {
  if (!m_szDriverImageName[0] && ReadDriverImageName(m_szDriverImageName) != WLAN_OK) {
    m_szDriverImageName[0] = 0;
    return WLAN_FAILED;
  }
  if (!DriverInfoRead(m_strDriverVersion, m_strDriverDate)) ReadDriverFileInfo(m_szDriverImageName, nullptr);
  CopyStoredText(m_strDriverDate, text, length);
  return WLAN_OK;
}

DWORD CAdapter::GetDriverFileTime(ULONGLONG* fileTime) {
  if (ReadDriverImageName(m_szDriverImageName) != WLAN_OK) {
    m_szDriverImageName[0] = 0;
    return WLAN_FAILED;
  }
  DWORD rc = ReadDriverFileInfo(m_szDriverImageName, &m_ullDriverFileTime);
  // The caller's record may hold the field at a 4-byte boundary (the details record is packed to 4).
  memcpy(fileTime, &m_ullDriverFileTime, sizeof(m_ullDriverFileTime));
  return rc == WLAN_OK ? WLAN_OK : WLAN_FAILED;
}
