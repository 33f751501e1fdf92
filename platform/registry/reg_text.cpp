// The .reg text format, for simhost's import/export and the machine seeds.
//
// The registry keeps ANSI bytes, so export writes "REGEDIT4" (string data as ANSI bytes) and
// falls back to hex(N) wherever the quoted form would not give back the same bytes (no
// terminator, embedded zeros, line breaks). Import also reads "Version 5.00" text, whose
// hex(1)/hex(2)/hex(7) data is UTF-16LE. An import is one transaction: a bad line leaves the
// registry as it was.
#include <cstdio>
#include <cstring>

#include "platform/base/text.h"
#include "platform/registry/reg_store.h"
#include "platform/registry/registry.h"

namespace sim {
namespace {

using regdb::KeyId;

// Export always writes kHeader4. kHeader5 is only accepted on import, where it makes string-typed
// hex data decode as UTF-16LE.
const char kHeader4[] = "REGEDIT4";
const char kHeader5[] = "Windows Registry Editor Version 5.00";

// Strips spaces, tabs and carriage returns from both ends, so CRLF text parses like LF text and a
// line of only blanks becomes empty, which the parser skips.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Strips a byte-order mark and brings the text to ANSI bytes.
std::string ToAnsiText(const std::string& text) {
  // A UTF-16LE byte-order mark (FF FE) makes the rest read as 16-bit units and converted. With an
  // odd byte count, the division leaves out the last byte.
  if (text.size() >= 2 && (unsigned char)text[0] == 0xFF && (unsigned char)text[1] == 0xFE) {
    WString w((text.size() - 2) / 2, u'\0');
    memcpy(&w[0], text.data() + 2, w.size() * 2);
    return WideToAnsi(w);
  }
  // A UTF-8 mark is stripped and the rest converted. Text with neither mark is taken as ANSI bytes
  // unchanged.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8ToAnsi(text.substr(3));
  return text;
}

// Resolves "HKEY_...\a\b" to a row, creating missing keys when create is set.
LONG ResolveKey(const std::string& path, bool create, KeyId* out, std::string* why) {
  HKEY root = nullptr;
  std::string sub;
  if (!RegParseRootPath(path, &root, &sub) || !regdb::RootId(root)) {
    *why = "unknown root key in \"" + path + "\"";
    return ERROR_BADKEY;
  }
  std::vector<std::string> parts;
  if (!regdb::SplitPath(sub.c_str(), &parts)) {
    *why = "bad key name \"" + path + "\"";
    return ERROR_INVALID_NAME;
  }
  KeyId at = regdb::RootId(root);
  for (const std::string& part : parts) {
    KeyId next = 0;
    LONG rc = regdb::FindChild(at, part, &next);
    if (rc == ERROR_FILE_NOT_FOUND && create) rc = regdb::CreateChild(at, part, "", 0, nullptr, &next);
    if (rc != ERROR_SUCCESS) {
      *why = rc == ERROR_FILE_NOT_FOUND      ? "no such key \"" + path + "\""
             : rc == ERROR_INVALID_PARAMETER ? "key deeper than 512 levels"
                                             : "registry write failed";
      return rc;
    }
    at = next;
  }
  *out = at;
  return ERROR_SUCCESS;
}

// Reads a quoted string at s[*pos] == '"' with \\ and \" escapes.
bool ParseQuoted(const std::string& s, size_t* pos, std::string* out) {
  if (*pos >= s.size() || s[*pos] != '"') return false;
  out->clear();
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (++i >= s.size()) return false;
      c = s[i];
    }
    out->push_back(c);
  }
  return false;
}

// Gives 0 to 15 for a hex digit in either case and -1 for anything else, which every caller treats
// as a parse error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0a,0b, 0c" -> bytes.
bool ParseHexList(const std::string& s, std::string* out) {
  out->clear();
  size_t i = 0;
  for (;;) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) return true;
    if (i + 1 >= s.size()) return false;
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back((char)(hi * 16 + lo));
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

// Types whose hex data holds text, and so is converted from UTF-16LE when the input is Version 5.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The data after '=': sets *remove for "-", else *type and *data.
bool ParseData(const std::string& text, bool unicode, bool* remove, DWORD* type, std::string* data, std::string* why) {
  *remove = false;
  if (text == "-") {
    *remove = true;
    return true;
  }
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    if (!ParseQuoted(text, &pos, data) || !Trim(text.substr(pos)).empty()) {
      *why = "bad string data";
      return false;
    }
    data->push_back('\0');
    *type = REG_SZ;
    return true;
  }
  // Takes one to eight hex digits, so the value cannot overflow 32 bits. For example "0000002A"
  // gives 42, stored as the DWORD's four bytes in memory order.
  if (text.compare(0, 6, "dword:") == 0) {
    std::string digits = text.substr(6);
    if (digits.empty() || digits.size() > 8) {
      *why = "bad dword data";
      return false;
    }
    DWORD v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) {
        *why = "bad dword data";
        return false;
      }
      v = v * 16 + (DWORD)d;
    }
    data->assign(reinterpret_cast<const char*>(&v), 4);
    *type = REG_DWORD;
    return true;
  }
  // Plain hex: is REG_BINARY. hex(N): gives type N read as hex, e.g. hex(7) is 7 and hex(1234) is
  // 0x1234. The ten-character limit on spec allows up to eight digits between the parentheses.
  if (text.compare(0, 3, "hex") == 0) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
      *why = "bad hex data";
      return false;
    }
    std::string spec = text.substr(3, colon - 3);
    *type = REG_BINARY;
    if (!spec.empty()) {
      if (spec.size() < 3 || spec.front() != '(' || spec.back() != ')' || spec.size() > 10) {
        *why = "bad hex type";
        return false;
      }
      DWORD t = 0;
      for (size_t i = 1; i + 1 < spec.size(); ++i) {
        int d = HexDigit(spec[i]);
        if (d < 0) {
          *why = "bad hex type";
          return false;
        }
        t = t * 16 + (DWORD)d;
      }
      *type = t;
    }
    if (!ParseHexList(text.substr(colon + 1), data)) {
      *why = "bad hex data";
      return false;
    }
    // Only Version 5 string-typed data is decoded: 25,00,41,00,25,00,00,00 becomes "%A%" plus a
    // zero, four bytes. REGEDIT4 hex(1), hex(2) and hex(7) bytes, and all hex: data, are stored as
    // written.
    if (unicode && IsStringType(*type)) {
      if (data->size() % 2) {
        *why = "odd-length UTF-16 data";
        return false;
      }
      WString w(data->size() / 2, u'\0');
      if (!w.empty()) memcpy(&w[0], data->data(), data->size());
      *data = WideToAnsi(w);
    }
    return true;
  }
  *why = "unknown data form";
  return false;
}

// Checks a key path of the text: a known root, valid components, within the depth limit.
bool CheckKeyPath(const std::string& path, std::string* why) {
  HKEY root = nullptr;
  std::string sub;
  if (!RegParseRootPath(path, &root, &sub) || !regdb::RootId(root)) {
    *why = "unknown root key in \"" + path + "\"";
    return false;
  }
  std::vector<std::string> parts;
  if (!regdb::SplitPath(sub.c_str(), &parts)) {
    *why = "bad key name \"" + path + "\"";
    return false;
  }
  if (parts.size() > regdb::kMaxKeyDepth) {
    *why = "key deeper than 512 levels";
    return false;
  }
  return true;
}

// Runs the parsed operations inside the caller's transaction.
LONG Apply(const std::vector<RegTextOp>& ops, std::string* error) {
  KeyId key = 0;
  for (const RegTextOp& op : ops) {
    auto fail = [&](const std::string& why, LONG rc) {
      char buf[32];
      snprintf(buf, sizeof buf, "line %zu: ", op.line);
      *error = buf + why;
      return rc;
    };
    std::string why;
    LONG rc = ERROR_SUCCESS;
    switch (op.kind) {
      case RegTextOp::kDeleteKey: {
        KeyId gone = 0;
        rc = ResolveKey(op.path, false, &gone, &why);
        if (rc == ERROR_SUCCESS) rc = regdb::DeleteTree(gone);
        // ResolveKey's reason is kept when it was the step that failed; an empty why means
        // DeleteTree failed.
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return fail(why.empty() ? "delete failed" : why, rc);
        break;
      }
      case RegTextOp::kKey:
        rc = ResolveKey(op.path, true, &key, &why);
        if (rc != ERROR_SUCCESS) return fail(why, rc);
        break;
      case RegTextOp::kDeleteValue:
        rc = regdb::DeleteValue(key, op.name);
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return fail("registry write failed", rc);
        break;
      case RegTextOp::kSetValue:
        rc = regdb::SetValue(key, op.name, op.type, op.data.data(), op.data.size());
        if (rc != ERROR_SUCCESS) return fail("registry write failed", rc);
        break;
    }
  }
  return ERROR_SUCCESS;
}

std::string QuoteName(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// True when "..." gives back exactly these bytes.
bool QuotedRoundTrips(const std::string& data) {
  if (data.empty() || data.back() != '\0') return false;
  for (size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == '\0' || data[i] == '\r' || data[i] == '\n') return false;
  return true;
}

// lead is the width already on the line. Each byte adds two digits and a comma, and once the
// column passes 76 the line ends in "\" and continues after two spaces. For "blob"=hex: lead is
// 11, so the 22nd comma reaches column 77 and breaks the line; later lines hold 25 bytes. The last
// byte gets no comma, so no line ends in a dangling continuation.
void AppendHex(std::string* out, size_t lead, const std::string& data) {
  size_t column = lead;
  for (size_t i = 0; i < data.size(); ++i) {
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", (unsigned char)data[i]);
    *out += buf;
    column += 2;
    if (i + 1 < data.size()) {
      *out += ',';
      ++column;
      if (column > 76) {
        *out += "\\\n  ";
        column = 2;
      }
    }
  }
}

// Uses the quoted form for a REG_SZ that round-trips and dword: only for a four-byte REG_DWORD.
// Everything else is hex, with the type number in the prefix unless the type is REG_BINARY. So a
// two-byte REG_DWORD exports as hex(4):31,00 and imports back as two bytes. The empty name is the
// default value, written as @.
void ExportValue(const RegValueItem& v, std::string* out) {
  std::string head = v.name.empty() ? "@=" : QuoteName(v.name) + "=";
  *out += head;
  if (v.type == REG_SZ && QuotedRoundTrips(v.data)) {
    *out += QuoteName(v.data.substr(0, v.data.size() - 1));
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD d;
    memcpy(&d, v.data.data(), 4);
    char buf[16];
    // %08x pads to eight digits, the most ParseData accepts.
    snprintf(buf, sizeof buf, "dword:%08x", d);
    *out += buf;
  } else {
    char buf[24];
    if (v.type == REG_BINARY)
      snprintf(buf, sizeof buf, "hex:");
    else
      snprintf(buf, sizeof buf, "hex(%x):", v.type);
    *out += buf;
    AppendHex(out, head.size() + strlen(buf), v.data);
  }
  *out += "\n";
}

// The subtree in pre-order (a key, its values, then each subkey's tree), walked with an
// explicit stack: an imported tree of any depth must not run the exporter out of stack.
LONG ExportTree(KeyId top, const std::string& topPath, std::string* out) {
  std::vector<std::pair<KeyId, std::string>> stack{{top, topPath}};
  regdb::ValueSetRef values;
  regdb::ChildListRef children;
  while (!stack.empty()) {
    std::pair<KeyId, std::string> at = std::move(stack.back());
    stack.pop_back();
    *out += "\n[" + at.second + "]\n";
    LONG rc = regdb::Values(at.first, &values);
    if (rc != ERROR_SUCCESS) return rc;
    for (const regdb::ValueRow& v : values->rows)
      ExportValue(RegValueItem{std::string(v.name), v.type, std::string(v.data)}, out);
    rc = regdb::Children(at.first, &children);
    if (rc != ERROR_SUCCESS) return rc;
    for (auto it = children->rbegin(); it != children->rend(); ++it)
      stack.emplace_back(it->id, at.second + "\\" + it->name);
  }
  return ERROR_SUCCESS;
}

}  // namespace

bool RegParseText(const std::string& text, std::vector<RegTextOp>* ops, std::string* error) {
  ops->clear();
  std::string ansi = ToAnsiText(text);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= ansi.size()) {
    size_t end = ansi.find('\n', start);
    if (end == std::string::npos) end = ansi.size();
    lines.push_back(ansi.substr(start, end - start));
    start = end + 1;
  }
  bool unicode = false, header = false, haveKey = false;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line = Trim(lines[n]);
    size_t lineNo = n + 1;
    auto fail = [&](const std::string& why) {
      char buf[32];
      snprintf(buf, sizeof buf, "line %zu: ", lineNo);
      if (error) *error = buf + why;
      ops->clear();
      return false;
    };
    // Blank lines and lines starting with ; are skipped everywhere, including before the header.
    if (line.empty() || line[0] == ';') continue;
    if (!header) {
      if (line == kHeader5)
        unicode = true;
      else if (line != kHeader4)
        return fail("not a registry file (no REGEDIT4 header)");
      header = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']') return fail("unterminated key line");
      std::string path = line.substr(1, line.size() - 2);
      // A leading "-" inside the brackets deletes the key. haveKey then turns false, so no values
      // may follow until the next key line.
      bool remove = !path.empty() && path[0] == '-';
      if (remove) path = path.substr(1);
      std::string why;
      if (!CheckKeyPath(path, &why)) return fail(why);
      ops->push_back(RegTextOp{remove ? RegTextOp::kDeleteKey : RegTextOp::kKey, lineNo, path, "", REG_NONE, ""});
      haveKey = !remove;
      continue;
    }
    // A value line: "name"=data or @=data; hex data may continue over lines ending in "\".
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (!ParseQuoted(line, &pos, &name)) {
      return fail("bad value name");
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return fail("expected '='");
    std::string text = Trim(line.substr(pos + 1));
    // While the data is hex and ends in "\", the next trimmed line is joined on. The error line
    // number stays that of the value's first line; non-hex data ending in a backslash is left as
    // it is.
    while (text.compare(0, 3, "hex") == 0 && !text.empty() && text.back() == '\\' && n + 1 < lines.size()) {
      text.pop_back();
      text += Trim(lines[++n]);
    }
    // This is checked only after any continuation lines are consumed.
    if (!haveKey) return fail("value outside a key");
    if (!regdb::ValidValueName(name)) return fail("bad value name");
    bool remove = false;
    RegTextOp op{RegTextOp::kSetValue, lineNo, "", name, REG_NONE, ""};
    std::string why;
    if (!ParseData(text, unicode, &remove, &op.type, &op.data, &why)) return fail(why);
    if (remove) op.kind = RegTextOp::kDeleteValue;
    ops->push_back(std::move(op));
  }
  // Reached when the text holds only blank and comment lines.
  if (!header) {
    if (error) *error = "line 1: not a registry file (no REGEDIT4 header)";
    return false;
  }
  return true;
}

// Parses first and writes second, so a text that fails to parse returns before any transaction
// starts. Apply's message comes back through why; an empty why, for a failure outside Apply, gives
// the generic message.
bool RegImportText(const std::string& text, std::string* error) {
  std::vector<RegTextOp> ops;
  if (!RegParseText(text, &ops, error)) return false;
  std::string why;
  LONG rc = regdb::InTransaction([&] { return Apply(ops, &why); });
  if (rc == ERROR_SUCCESS) return true;
  if (error) *error = why.empty() ? "registry write failed" : why;
  return false;
}

// Resolves the path and reads the whole tree inside one transaction. An unknown root gives
// ERROR_BADKEY and a missing key gives the code FindChild returned. The output is REGEDIT4, then
// each key block preceded by a blank line.
LSTATUS RegExportText(const std::string& path, std::string* out) {
  out->clear();
  std::string body;
  LONG rc = regdb::InTransaction([&]() -> LONG {
    HKEY root = nullptr;
    std::string sub;
    if (!RegParseRootPath(path, &root, &sub) || !regdb::RootId(root)) return ERROR_BADKEY;
    std::vector<std::string> parts;
    if (!regdb::SplitPath(sub.c_str(), &parts)) return ERROR_INVALID_NAME;
    // The path as stored, not as typed.
    KeyId at = regdb::RootId(root);
    std::string canonical = RegRootName(root);
    for (const std::string& part : parts) {
      // FindChild writes the child's row back into at, so the walk advances in place.
      LONG r = regdb::FindChild(at, part, &at);
      if (r != ERROR_SUCCESS) return r;
      std::string name;
      // Uses the stored spelling: "hklm\software\EXP" exports as HKEY_LOCAL_MACHINE\SOFTWARE\Exp.
      r = regdb::Name(at, &name);
      if (r != ERROR_SUCCESS) return r;
      canonical += "\\" + name;
    }
    return ExportTree(at, canonical, &body);
  });
  if (rc != ERROR_SUCCESS) return rc;
  *out = std::string(kHeader4) + "\n" + body;
  return ERROR_SUCCESS;
}

}  // namespace sim
