// simhost's registry verbs: reg query|set|delete|import|export, in the layout of the
// Windows `reg query` tool, and the seeder that makes the folder UtilityPath names.
//
// Registry text is Windows-1252; the terminal is UTF-8. Names and string data are converted
// on the way in and out, so "Reachon(tm)" and any accented name read as typed.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/text.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/simhost/simhost.h"

namespace {

const long long kMaxImportBytes = 64ll << 20;

const char kProductKey[] = "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";

struct KeyArg {
  HKEY root = nullptr;
  std::string sub;    // ANSI
  std::string shown;  // long root name + the rest as typed (UTF-8)
};

// False after the message; *rc is the exit status to return (1 an unknown root, 2 bad text).
bool ParseKey(const std::string& text, KeyArg* key, int* rc) {
  *rc = SIMHOST_FAILED;
  if (!sim::RegParseRootPath(text, &key->root, &key->sub)) {
    SimhostFail("bad key \"%s\": it must start with HKLM, HKCU, HKEY_DYN_DATA or another root", text.c_str());
    return false;
  }
  key->shown = sim::RegRootName(key->root);
  if (!key->sub.empty()) key->shown += "\\" + key->sub;
  if (!SimhostToAnsi(key->sub, &key->sub)) {
    *rc = SIMHOST_USAGE;
    SimhostUsageError("key \"%s\" holds a character Windows-1252 cannot hold", text.c_str());
    return false;
  }
  return true;
}

// A value name as typed ("(Default)" is the unnamed value); false after a usage message.
bool ParseValueName(const std::string& text, std::string* ansi) {
  if (text == "(Default)") {
    ansi->clear();
    return true;
  }
  if (SimhostToAnsi(text, ansi)) return true;
  SimhostUsageError("value name \"%s\" holds a character Windows-1252 cannot hold", text.c_str());
  return false;
}

std::string Hex(const std::string& data) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Text up to the first zero, as shown.
std::string Text(const std::string& data) { return AnsiToUtf8(std::string(data.c_str())); }

std::string ShowData(DWORD type, const std::string& data) {
  char buf[32];
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return Text(data);
    case REG_MULTI_SZ: {
      // The list ends with an empty string: drop the last item's terminator and that one,
      // so an empty item inside the list still shows, with the items after it.
      std::string items = data;
      for (int i = 0; i < 2 && !items.empty() && items.back() == '\0'; ++i) items.pop_back();
      std::string out;
      size_t at = 0;
      while (!items.empty() && at <= items.size()) {
        size_t end = items.find('\0', at);
        if (end == std::string::npos) end = items.size();
        if (at) out += "\\0";
        out += AnsiToUtf8(items.substr(at, end - at));
        at = end + 1;
      }
      return out;
    }
    case REG_DWORD:
      if (data.size() != 4) break;
      DWORD d;
      memcpy(&d, data.data(), 4);
      snprintf(buf, sizeof buf, "0x%x", d);
      return buf;
    case REG_QWORD:
      if (data.size() != 8) break;
      QWORD q;
      memcpy(&q, data.data(), 8);
      snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)q);
      return buf;
  }
  return Hex(data);
}

std::string TypeText(DWORD type) {
  const char* name = sim::RegTypeName(type);
  if (*name) return name;
  char buf[32];
  snprintf(buf, sizeof buf, "REG_0x%x", type);
  return buf;
}

void PrintValue(const sim::RegValueItem& v) {
  std::string name = v.name.empty() ? "(Default)" : AnsiToUtf8(v.name);
  printf("    %s    %s    %s\n", name.c_str(), TypeText(v.type).c_str(), ShowData(v.type, v.data).c_str());
}

// The registry refuses a key more than 512 levels below its root with the plain
// ERROR_INVALID_PARAMETER; the user is told the reason.
bool DeeperThanTheRegistryGoes(const KeyArg& key) {
  size_t levels = key.sub.empty() ? 0 : 1 + std::count(key.sub.begin(), key.sub.end(), '\\');
  return levels > 512;
}

int Fail(LONG rc, const KeyArg& key, const char* what) {
  if (rc == ERROR_FILE_NOT_FOUND) return SimhostFail("%s: no such key or value", key.shown.c_str());
  if (rc == ERROR_INVALID_PARAMETER && DeeperThanTheRegistryGoes(key))
    return SimhostFail("%s: key deeper than 512 levels", key.shown.c_str());
  if (rc == ERROR_INVALID_NAME) return SimhostFail("%s: bad key or value name", key.shown.c_str());
  if (rc == ERROR_ACCESS_DENIED) return SimhostFail("%s: access denied", key.shown.c_str());
  return SimhostFail("%s: %s failed (error %ld)", key.shown.c_str(), what, (long)rc);
}

int Query(const SimhostArgs& a) {
  if (a.size() != 2 && a.size() != 3) return SIMHOST_USAGE;
  KeyArg key;
  int bad = 0;
  if (!ParseKey(a[1], &key, &bad)) return bad;
  std::vector<sim::RegValueItem> values;
  std::vector<std::string> subKeys;
  LONG rc = sim::RegListKey(key.root, key.sub, &values, a.size() == 2 ? &subKeys : nullptr);
  if (rc != ERROR_SUCCESS) return Fail(rc, key, "query");
  if (a.size() == 3) {
    std::string want;
    if (!ParseValueName(a[2], &want)) return SIMHOST_USAGE;
    for (const sim::RegValueItem& v : values)
      if (AnsiEqualNoCase(v.name, want)) {
        printf("%s\n", key.shown.c_str());
        PrintValue(v);
        return SIMHOST_OK;
      }
    return SimhostFail("%s: no value \"%s\"", key.shown.c_str(), a[2].c_str());
  }
  printf("%s\n", key.shown.c_str());
  for (const sim::RegValueItem& v : values) PrintValue(v);
  if (!subKeys.empty()) printf("\n");
  for (const std::string& s : subKeys) printf("%s\\%s\n", key.shown.c_str(), AnsiToUtf8(s).c_str());
  return SIMHOST_OK;
}

// DATA as the bytes stored for TYPE; false with *why set when it does not parse.
bool EncodeData(DWORD type, const std::string& text, std::string* out, std::string* why) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (!SimhostToAnsi(text, out)) {
        *why = "the data holds a character Windows-1252 cannot hold";
        return false;
      }
      if (out->find('\0') != std::string::npos) break;
      out->push_back('\0');
      return true;
    case REG_MULTI_SZ: {
      // Items separated by the two characters "\0"; an empty DATA is the empty list.
      out->clear();
      std::string ansi;
      if (!SimhostToAnsi(text, &ansi)) {
        *why = "the data holds a character Windows-1252 cannot hold";
        return false;
      }
      size_t at = 0;
      while (!ansi.empty() && at <= ansi.size()) {
        size_t end = ansi.find("\\0", at);
        if (end == std::string::npos) end = ansi.size();
        *out += ansi.substr(at, end - at);
        out->push_back('\0');
        at = end + 2;
      }
      if (out->empty()) out->push_back('\0');
      out->push_back('\0');
      return true;
    }
    case REG_DWORD: {
      const char* s = text.c_str();
      bool hex = text.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
      if (text.empty() || (!hex && strspn(s, "0123456789") != text.size()) ||
          (hex && strspn(s + 2, "0123456789abcdefABCDEF") != text.size() - 2)) {
        *why = "REG_DWORD data must be decimal or 0x hex";
        return false;
      }
      errno = 0;
      unsigned long long v = strtoull(s, nullptr, hex ? 16 : 10);
      if (errno || v > 0xFFFFFFFFull) {
        *why = "REG_DWORD data does not fit in 32 bits";
        return false;
      }
      DWORD d = (DWORD)v;
      out->assign(reinterpret_cast<const char*>(&d), 4);
      return true;
    }
    case REG_BINARY: {
      if (text.size() % 2 || strspn(text.c_str(), "0123456789abcdefABCDEF") != text.size()) {
        *why = "REG_BINARY data must be an even number of hex digits";
        return false;
      }
      out->clear();
      for (size_t i = 0; i < text.size(); i += 2) out->push_back((char)strtoul(text.substr(i, 2).c_str(), nullptr, 16));
      return true;
    }
  }
  *why = "bad data for the type";
  return false;
}

int Set(const SimhostArgs& a) {
  if (a.size() != 5) return SIMHOST_USAGE;
  KeyArg key;
  int bad = 0;
  if (!ParseKey(a[1], &key, &bad)) return bad;
  DWORD type = REG_NONE;
  static const DWORD settable[] = {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY};
  bool known = sim::RegTypeFromName(a[3], &type);
  bool ok = false;
  for (DWORD t : settable) ok = ok || (known && t == type);
  if (!ok)
    return SimhostFail("unknown type \"%s\" (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD or REG_BINARY)",
                       a[3].c_str());
  std::string data, why;
  std::string ansi;
  if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) && !SimhostToAnsi(a[4], &ansi))
    return SimhostUsageError("the data holds a character Windows-1252 cannot hold");
  if (!EncodeData(type, a[4], &data, &why)) return SimhostFail("%s", why.c_str());
  std::string name;
  if (!ParseValueName(a[2], &name)) return SIMHOST_USAGE;
  LONG rc = SHSetValueA(key.root, key.sub.c_str(), name.c_str(), type, data.data(), (DWORD)data.size());
  if (rc != ERROR_SUCCESS) return Fail(rc, key, "set");
  return SIMHOST_OK;
}

int Delete(const SimhostArgs& a) {
  if (a.size() != 2 && a.size() != 3) return SIMHOST_USAGE;
  KeyArg key;
  int bad = 0;
  if (!ParseKey(a[1], &key, &bad)) return bad;
  LONG rc;
  if (a.size() == 3) {
    std::string name;
    if (!ParseValueName(a[2], &name)) return SIMHOST_USAGE;
    HKEY h = nullptr;
    rc = RegOpenKeyExA(key.root, key.sub.c_str(), 0, KEY_SET_VALUE, &h);
    if (rc == ERROR_SUCCESS) {
      rc = RegDeleteValueA(h, name.c_str());
      RegCloseKey(h);
    }
  } else {
    if (key.sub.empty()) return SimhostFail("%s: a root key cannot be deleted", key.shown.c_str());
    rc = SHDeleteKeyA(key.root, key.sub.c_str());
  }
  if (rc != ERROR_SUCCESS) return Fail(rc, key, "delete");
  return SIMHOST_OK;
}

int Import(const SimhostArgs& a) {
  if (a.size() != 2) return SIMHOST_USAGE;
  // Only a regular file of a sane size: a device or a pipe could feed the importer forever.
  struct stat st;
  if (stat(a[1].c_str(), &st) != 0) return SimhostFail("%s: cannot read the file: %s", a[1].c_str(), strerror(errno));
  if (!S_ISREG(st.st_mode)) return SimhostFail("%s: not a regular file", a[1].c_str());
  if (st.st_size > kMaxImportBytes)
    return SimhostFail("%s: larger than %lld MB, refused", a[1].c_str(), (long long)(kMaxImportBytes >> 20));
  std::ifstream in(a[1], std::ios::binary);
  if (!in) return SimhostFail("%s: cannot read the file", a[1].c_str());
  std::string content;
  content.resize((size_t)st.st_size);
  in.read(&content[0], st.st_size);
  if (in.gcount() != st.st_size) return SimhostFail("%s: cannot read the file", a[1].c_str());
  std::string error;
  if (!sim::RegImportText(content, &error)) return SimhostFail("%s: %s", a[1].c_str(), error.c_str());
  return SIMHOST_OK;
}

int Export(const SimhostArgs& a) {
  if (a.size() != 2) return SIMHOST_USAGE;
  KeyArg key;
  int bad = 0;
  if (!ParseKey(a[1], &key, &bad)) return bad;
  std::string out;
  std::string path = sim::RegRootName(key.root);
  if (!key.sub.empty()) path += "\\" + key.sub;
  LONG rc = sim::RegExportText(path, &out);
  if (rc != ERROR_SUCCESS) return Fail(rc, key, "export");
  fwrite(out.data(), 1, out.size(), stdout);
  return SIMHOST_OK;
}

struct SubVerb {
  const char* name;
  int (*fn)(const SimhostArgs&);
};
const SubVerb kSubVerbs[] = {
    {"query", Query}, {"set", Set}, {"delete", Delete}, {"import", Import}, {"export", Export},
};

int RegVerb(const SimhostArgs& args) {
  if (args.empty()) return SIMHOST_USAGE;
  for (const SubVerb& v : kSubVerbs)
    if (args[0] == v.name) return v.fn(args);
  return SIMHOST_USAGE;
}

// Makes the folder the product key's "UtilityPath" names (C: is <root>/c).
bool SeedUtilityFolder(std::string* error) {
  char value[MAX_PATH] = {0};
  DWORD size = sizeof value - 1;
  if (SHGetValueA(HKEY_LOCAL_MACHINE, kProductKey, "UtilityPath", nullptr, value, &size) != ERROR_SUCCESS) {
    *error = "the seed has no UtilityPath";
    return false;
  }
  std::string path = value;
  if (path.size() < 3 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':' || path[2] != '\\') {
    *error = "UtilityPath is not a C:\\ path";
    return false;
  }
  std::string host = sim::MachineRoot() + "/c";
  for (char c : path.substr(2)) host.push_back(c == '\\' ? '/' : c);
  std::error_code ec;
  std::filesystem::create_directories(AnsiToUtf8(host), ec);
  if (ec) {
    *error = "cannot create " + host + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

SIMHOST_VERB("reg", RegVerb,
             "reg query KEY [VALUE] | reg set KEY VALUE TYPE DATA | reg delete KEY [VALUE] | reg import FILE | "
             "reg export KEY");
SIMHOST_SEEDER(10, SeedUtilityFolder);
