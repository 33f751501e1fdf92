// File version information: GetFileVersionInfoSizeA, GetFileVersionInfoA, VerQueryValueA.
//
// A file's version resource lives beside it on the machine, in "<file>.ver", a text of
// "Key=Value" lines (see sim::VersionInfoText); a file without one has no version block, as
// files without a resource have. The block the calls hand out is our own layout: callers
// only walk it through VerQueryValueA, which reads nothing outside the block's recorded size.
#pragma once
#include <string>
#include <vector>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT_DRV 0x00000003L
#define VFT2_DRV_NETWORK 0x00000006L

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
WD_RECORD_SIZE(VS_FIXEDFILEINFO, 52);

// Windows path of the file. 0 with ERROR_FILE_NOT_FOUND (no file) or
// ERROR_RESOURCE_TYPE_NOT_FOUND (no version block).
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
// "\" the VS_FIXEDFILEINFO; "\VarFileInfo\Translation" the DWORDs (language | code page << 16);
// "\StringFileInfo\040904B0\FileVersion" and the like the text, length in characters
// with the terminator.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

namespace sim {
struct VersionInfo {
  WORD file[4] = {0, 0, 0, 0};  // most significant first: 4.170.25.12
  WORD product[4] = {0, 0, 0, 0};
  DWORD fileType = VFT_APP;
  DWORD fileSubtype = 0;
  std::vector<DWORD> translations;                           // 0x04B00409 ...
  std::vector<std::pair<std::string, std::string>> strings;  // "040904B0\CompanyName" -> text
};
// The sidecar text for a version block, and its parser (false on a malformed text).
std::string VersionInfoText(const VersionInfo& info);
bool ParseVersionInfoText(const std::string& text, VersionInfo* info);
// Writes "<host file>.ver" beside the file a Windows path names.
bool WriteVersionInfo(const std::string& windowsPath, const VersionInfo& info);
// A reader for files that carry their version block inside them (the UI's data-only
// resource bundles), asked when a file has no sidecar: true with *info when the host file
// is such a file and has a version block.
using FileVersionReaderFn = bool (*)(const std::string& hostPath, VersionInfo* info);
void OsSetFileVersionReader(FileVersionReaderFn reader);
}  // namespace sim
