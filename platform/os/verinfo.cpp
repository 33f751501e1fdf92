// Version blocks from "<file>.ver" sidecars (see verinfo.h).
//
// The block: [u32 total size][u32 'WDVI'][VS_FIXEDFILEINFO][u32 n][n DWORD translations]
// [u32 m][m times: u16 key length, key, u16 value length, value, NUL]. Every read in
// VerQueryValueA is checked against the recorded total size, so a truncated or forged
// buffer yields "not found", never a read past it.
#include "platform/os/verinfo.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/faults.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/os/paths.h"

namespace {

// Written at offset 4 by BuildBlock; VerQueryValueA refuses any block without it.
constexpr DWORD kMagic = 0x49564457;  // "WDVI"
// Null means files without a sidecar have no version block; atomic so it can be set while other
// threads load blocks.
std::atomic<sim::FileVersionReaderFn> g_reader{nullptr};

bool ParseVersion(const std::string& text, WORD out[4]) {
  unsigned v[4] = {0, 0, 0, 0};
  int n = sscanf(text.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
  if (n < 1) return false;
  for (int i = 0; i < 4; ++i) {
    if (v[i] > 0xFFFF) return false;
    out[i] = static_cast<WORD>(v[i]);
  }
  return true;
}

std::string FormatVersion(const WORD v[4]) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%u.%u.%u.%u", v[0], v[1], v[2], v[3]);
  return buf;
}

void Put32(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Put16(std::vector<BYTE>& b, size_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}

std::vector<BYTE> BuildBlock(const sim::VersionInfo& info) {
  std::vector<BYTE> b;
  Put32(b, 0);  // total size, patched below
  Put32(b, kMagic);
  VS_FIXEDFILEINFO f = {};
  f.dwSignature = VS_FFI_SIGNATURE;
  f.dwStrucVersion = VS_FFI_STRUCVERSION;
  f.dwFileVersionMS = (DWORD(info.file[0]) << 16) | info.file[1];
  f.dwFileVersionLS = (DWORD(info.file[2]) << 16) | info.file[3];
  f.dwProductVersionMS = (DWORD(info.product[0]) << 16) | info.product[1];
  f.dwProductVersionLS = (DWORD(info.product[2]) << 16) | info.product[3];
  f.dwFileFlagsMask = 0x3F;
  f.dwFileOS = VOS_NT_WINDOWS32;
  f.dwFileType = info.fileType;
  f.dwFileSubtype = info.fileSubtype;
  const BYTE* fp = reinterpret_cast<const BYTE*>(&f);
  b.insert(b.end(), fp, fp + sizeof(f));
  Put32(b, static_cast<DWORD>(info.translations.size()));
  for (DWORD t : info.translations) Put32(b, t);
  Put32(b, static_cast<DWORD>(info.strings.size()));
  for (const auto& kv : info.strings) {
    Put16(b, kv.first.size());
    b.insert(b.end(), kv.first.begin(), kv.first.end());
    Put16(b, kv.second.size());
    b.insert(b.end(), kv.second.begin(), kv.second.end());
    // The NUL lets VerQueryValueA hand the value out as a C string; the length it reports counts
    // it.
    b.push_back(0);
  }
  DWORD total = static_cast<DWORD>(b.size());
  memcpy(b.data(), &total, 4);
  return b;
}

// Reads and parses the sidecar of a Windows path; sets the last error on failure.
bool LoadBlock(LPCSTR file, std::vector<BYTE>* block) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  DWORD err = 0;
  if (FaultCheck("GetFileVersionInfoA", file, &err)) {
    SetLastError(err);
    return false;
  }
  std::string host;
  if (!sim::MapWindowsPath(file, &host, &err)) {
    SetLastError(err);
    return false;
  }
  struct stat st;
  // Checked before the sidecar so a missing file, or a directory, gives ERROR_FILE_NOT_FOUND,
  // distinct from a file with no version block.
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // A sidecar takes precedence; the reader is asked only when none can be opened, and a malformed
  // sidecar fails without falling back to it.
  std::ifstream in(host + ".ver");
  if (!in) {
    sim::VersionInfo own;
    sim::FileVersionReaderFn reader = g_reader;
    if (reader && reader(host, &own)) {
      *block = BuildBlock(own);
      return true;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sim::VersionInfo info;
  if (!sim::ParseVersionInfoText(text, &info)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  *block = BuildBlock(info);
  return true;
}

// A bounded reader over a caller's block.
struct Cursor {
  const BYTE* base;
  DWORD size;
  DWORD pos;
  // pos <= size is tested first so size - pos cannot wrap; U32 and U16 read unchecked, so each
  // read must follow a Need.
  bool Need(DWORD n) const { return pos <= size && size - pos >= n; }
  DWORD U32() {
    DWORD v;
    memcpy(&v, base + pos, 4);
    pos += 4;
    return v;
  }
  WORD U16() {
    WORD v;
    memcpy(&v, base + pos, 2);
    pos += 2;
    return v;
  }
};

}  // namespace

// Translations are written as 0x-prefixed hex, which the base-0 strtoul in ParseVersionInfoText
// reads back, so the numbers round-trip.
std::string sim::VersionInfoText(const VersionInfo& info) {
  std::ostringstream out;
  out << "FileVersion=" << FormatVersion(info.file) << "\n";
  out << "ProductVersion=" << FormatVersion(info.product) << "\n";
  out << "FileType=" << info.fileType << "\n";
  out << "FileSubtype=" << info.fileSubtype << "\n";
  for (DWORD t : info.translations) {
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%08X", t);
    out << "Translation=" << buf << "\n";
  }
  for (const auto& kv : info.strings) out << kv.first << "=" << kv.second << "\n";
  return out.str();
}

// Fills *info in place: fields the text omits keep their values, and translations and strings are
// appended. Blank lines and lines starting with ';' are skipped; any unknown key or line without
// '=' fails the whole text.
bool sim::ParseVersionInfoText(const std::string& text, VersionInfo* info) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "FileVersion") {
      if (!ParseVersion(value, info->file)) return false;
    } else if (key == "ProductVersion") {
      if (!ParseVersion(value, info->product)) return false;
    } else if (key == "FileType") {
      // Base 0 takes decimal, 0x hex or leading-0 octal; text that is no number gives 0.
      info->fileType = static_cast<DWORD>(strtoul(value.c_str(), nullptr, 0));
    } else if (key == "FileSubtype") {
      info->fileSubtype = static_cast<DWORD>(strtoul(value.c_str(), nullptr, 0));
    } else if (key == "Translation") {
      info->translations.push_back(static_cast<DWORD>(strtoul(value.c_str(), nullptr, 0)));
    } else if (key.find('\\') == 8 && key.size() > 9 && key.size() <= 0xFFFF && value.size() <= 0xFFFF) {
      info->strings.emplace_back(key, value);  // "040904B0\Name"
    } else {
      return false;
    }
  }
  return true;
}

bool sim::WriteVersionInfo(const std::string& windowsPath, const VersionInfo& info) {
  std::string host;
  if (!MapWindowsPath(windowsPath, &host)) return false;
  // Truncates any existing sidecar; unlike LoadBlock it does not require the file itself to exist.
  std::ofstream out(host + ".ver", std::ios::trunc);
  out << VersionInfoText(info);
  return static_cast<bool>(out);
}

// The whole block is built only to measure it; *handle is always 0.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> block;
  if (!LoadBlock(file, &block)) return 0;
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data) {
  std::vector<BYTE> block;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!LoadBlock(file, &block)) return FALSE;
  // Windows copies what fits; the recorded size then tells VerQueryValueA where it ends.
  DWORD n = size < block.size() ? size : static_cast<DWORD>(block.size());
  // Recording n as the total makes VerQueryValueA stop at the copied bytes: a 120-byte block
  // copied into 100 bytes claims 100, so entries beyond that are reported not found instead of
  // being read.
  if (n >= 4) {
    DWORD total = n;
    memcpy(block.data(), &total, 4);
  }
  memcpy(data, block.data(), n);
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Cursor c{static_cast<const BYTE*>(block), 0, 0};
  DWORD total, magic;
  memcpy(&total, c.base, 4);
  c.size = total;
  // The magic is read only after total shows the header and fixed info fit (8 + 52 = 60 bytes);
  // the comma expression moves to offset 4 first.
  if (total < 8 + sizeof(VS_FIXEDFILEINFO) || (c.pos = 4, magic = c.U32(), magic != kMagic)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  std::string path = subBlock;
  // The earlier total >= 60 check already covers the fixed info at offset 8.
  if (path == "\\" || path.empty()) {
    *buffer = const_cast<BYTE*>(c.base + 8);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  c.pos = 8 + sizeof(VS_FIXEDFILEINFO);
  if (!c.Need(4)) return FALSE;
  DWORD nTrans = c.U32();
  // Compared by division so a huge count cannot overflow nTrans * 4 and slip past the bound.
  if (nTrans > (c.size - c.pos) / 4) return FALSE;
  DWORD transPos = c.pos;
  c.pos += nTrans * 4;
  // Matches case-insensitively, as the string keys below also do, so "040904b0" finds "040904B0".
  if (AnsiEqualNoCase(path, "\\VarFileInfo\\Translation")) {
    if (nTrans == 0) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    *buffer = const_cast<BYTE*>(c.base + transPos);
    if (length) *length = nTrans * 4;
    return TRUE;
  }
  const std::string prefix = "\\StringFileInfo\\";
  if (path.size() <= prefix.size() || !AnsiEqualNoCase(path.substr(0, prefix.size()), prefix)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  std::string key = path.substr(prefix.size());
  if (!c.Need(4)) return FALSE;
  DWORD nStrings = c.U32();
  // A linear scan; with duplicate keys the first stored one wins.
  for (DWORD i = 0; i < nStrings; ++i) {
    if (!c.Need(2)) return FALSE;
    WORD klen = c.U16();
    if (!c.Need(klen)) return FALSE;
    std::string k(reinterpret_cast<const char*>(c.base + c.pos), klen);
    c.pos += klen;
    if (!c.Need(2)) return FALSE;
    WORD vlen = c.U16();
    // Covers the value and its NUL, which the reported length includes; the pointer handed out is
    // into the caller's block.
    if (!c.Need(DWORD(vlen) + 1)) return FALSE;
    if (AnsiEqualNoCase(k, key)) {
      *buffer = const_cast<BYTE*>(c.base + c.pos);
      if (length) *length = vlen + 1u;
      return TRUE;
    }
    c.pos += vlen + 1u;
  }
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return FALSE;
}

// Replaces any earlier reader; null turns the fallback off. It applies from the next load on.
void sim::OsSetFileVersionReader(FileVersionReaderFn reader) { g_reader = reader; }
