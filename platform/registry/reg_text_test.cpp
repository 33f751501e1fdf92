// The .reg text format: import forms, atomic failure with a line number, and an export that
// imports back to the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace {

// Reads an HKLM value through SHGetValueA into a 256-byte buffer. Returns exactly the bytes
// reported, or "<missing>" for any failure code.
std::string Query(const char* path, const char* value, DWORD* type = nullptr) {
  char buf[256];
  DWORD size = sizeof buf;
  if (SHGetValueA(HKEY_LOCAL_MACHINE, path, value, type, buf, &size) != ERROR_SUCCESS) return "<missing>";
  return std::string(buf, size);
}

// One import covers CRLF lines, a comment, the HKLM short root, escaped quotes and backslashes, a
// hex line continued with "\", an empty hex value, a value set then removed, and a key created and
// then deleted by a later line.
TEST(RegText, ImportsEveryForm) {
  sim::CScopedTestMachine machine;
  const std::string text =
      "REGEDIT4\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Forms]\r\n"
      "@=\"default\"\r\n"
      "\"Path\"=\"C:\\\\Program Files\\\\\\\"q\\\"\"\r\n"
      "\"Count\"=dword:0000002A\r\n"
      "\"Blob\"=hex:0a,0B,\\\r\n"
      "  0c\r\n"
      "\"Multi\"=hex(7):61,00,62,00,00\r\n"
      "\"Empty\"=hex:\r\n"
      "\"Gone\"=\"x\"\r\n"
      "\"Gone\"=-\r\n"
      "[HKLM\\SOFTWARE\\Forms\\Sub]\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Forms\\Sub]\r\n";
  std::string error;
  ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
  DWORD type = 0;
  EXPECT_EQ(Query("SOFTWARE\\Forms", "", &type), std::string("default\0", 8));
  EXPECT_EQ(type, (DWORD)REG_SZ);
  // The file text C:\\Program Files\\\"q\" unescapes to C:\Program Files\"q", 20 characters, plus
  // the appended zero: 21 bytes.
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Path"), std::string("C:\\Program Files\\\"q\"\0", 21));
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Count", &type), std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Blob", &type), "\x0a\x0b\x0c");
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  // REGEDIT4 hex(7) bytes are stored as written, not decoded as UTF-16.
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Multi", &type), std::string("a\0b\0\0", 5));
  EXPECT_EQ(type, (DWORD)REG_MULTI_SZ);
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Empty"), "");
  EXPECT_EQ(Query("SOFTWARE\\Forms", "Gone"), "<missing>");
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Forms\\Sub", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// With a UTF-8 mark, a Version 5 header and LF lines, hex(2) data is decoded from UTF-16LE to four
// ANSI bytes. hex: data with the same leading bytes stays two bytes.
TEST(RegText, Version5StringDataIsUtf16) {
  sim::CScopedTestMachine machine;
  std::string error;
  ASSERT_TRUE(
      sim::RegImportText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n"
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\V5]\n"
                         "\"Exp\"=hex(2):25,00,41,00,25,00,00,00\n"
                         "\"Bin\"=hex:25,00\n",
                         &error))
      << error;
  EXPECT_EQ(Query("SOFTWARE\\V5", "Exp"), std::string("%A%\0", 4));
  EXPECT_EQ(Query("SOFTWARE\\V5", "Bin"), std::string("%\0", 2));
}

// text is the whole import, and where is the prefix the error message must start with.
struct BadCase {
  const char* text;
  const char* where;
};

// Each case runs on a fresh machine, and afterwards SOFTWARE\A must not exist. This includes the
// line-4 case, whose earlier lines parsed without error.
TEST(RegText, ABadLineNamesItselfAndChangesNothing) {
  const BadCase cases[] = {
      {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n", "line 1"},
      {"REGEDIT4\n\"v\"=\"outside a key\"\n", "line 2"},
      {"REGEDIT4\n[HKEY_NOWHERE\\X]\n", "line 2"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\..\\X]\n", "line 2"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\n", "line 2"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=dword:123456789\n", "line 3"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=hex:0g\n", "line 3"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"unterminated\n", "line 3"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=\"ok\"\n\"w\"=word:1\n", "line 4"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\nv=\"no quotes\"\n", "line 3"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    sim::CScopedTestMachine machine;
    std::string error;
    EXPECT_FALSE(sim::RegImportText(c.text, &error));
    // rfind(where, 0) == 0 holds only when the error starts with where.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  }
}

// The values are chosen to reach every export form. These are the quoted string, and hex(1) for a
// missing terminator, an embedded zero and a line break. Names with escapes and @ for the default
// are covered too, as are dword: and hex(4) for a two-byte DWORD. A 100-byte blob wraps across
// lines, and hex(1234) covers an unlisted type.
TEST(RegText, ExportImportsBackToTheSameBytes) {
  std::string exported;
  {
    sim::CScopedTestMachine machine;
    HKEY k = nullptr;
    // The key name, with its space and quotes, is written raw between brackets; the parser only
    // strips the brackets.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Exp\\Sub \"q\"", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    const std::string values[][2] = {
        {"plain", std::string("text\0", 5)},
        {"no terminator", "abc"},
        {"embedded zero", std::string("a\0b\0", 4)},
        {"line\"break\\", std::string("x\ny\0", 4)},
        {"", std::string("def\0", 4)},
    };
    for (auto& v : values)
      ASSERT_EQ(RegSetValueExA(k, v[0].c_str(), 0, REG_SZ, (const BYTE*)v[1].data(), (DWORD)v[1].size()),
                ERROR_SUCCESS);
    DWORD d = 0x31;
    ASSERT_EQ(RegSetValueExA(k, "dw", 0, REG_DWORD, (const BYTE*)&d, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "short dw", 0, REG_DWORD, (const BYTE*)&d, 2), ERROR_SUCCESS);
    std::string blob(100, '\x5a');
    ASSERT_EQ(RegSetValueExA(k, "blob", 0, REG_BINARY, (const BYTE*)blob.data(), 100), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "odd", 0, 0x1234, (const BYTE*)"z", 1), ERROR_SUCCESS);
    RegCloseKey(k);
    // The lowercase path checks that the export spells the stored names.
    ASSERT_EQ(sim::RegExportText("hklm\\software\\EXP", &exported), ERROR_SUCCESS);
    EXPECT_NE(exported.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Exp\\Sub \"q\"]\n\"plain\"=\"text\"\n"), std::string::npos)
        << exported;
    EXPECT_NE(exported.find("\"dw\"=dword:00000031\n"), std::string::npos);
    std::string missing;
    EXPECT_EQ(sim::RegExportText("HKLM\\SOFTWARE\\Nothing", &missing), ERROR_FILE_NOT_FOUND);
  }
  // The first machine is gone by now. Importing into a fresh one and exporting again must give the
  // same text byte for byte.
  sim::CScopedTestMachine fresh;
  std::string error;
  ASSERT_TRUE(sim::RegImportText(exported, &error)) << error << "\n" << exported;
  std::string again;
  ASSERT_EQ(sim::RegExportText("HKLM\\SOFTWARE\\Exp", &again), ERROR_SUCCESS);
  EXPECT_EQ(again, exported);
  EXPECT_EQ(Query("SOFTWARE\\Exp\\Sub \"q\"", "embedded zero"), std::string("a\0b\0", 4));
  EXPECT_EQ(Query("SOFTWARE\\Exp\\Sub \"q\"", "short dw"), std::string("\x31\0", 2));
}

}  // namespace
