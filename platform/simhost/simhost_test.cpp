// Runs the built simhost program against a private machine, as a script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs simhost with --root and the words; captures both streams.
ToolRun Simhost(const std::string& root, const std::vector<std::string>& words) {
  std::string cmd = Quote(std::string(WD_BINARY_DIR) + "/bin/simhost") + " --root " + Quote(root);
  for (const std::string& w : words) cmd += " " + Quote(w);
  std::string out = root + ".out", err = root + ".err";
  cmd += " >" + Quote(out) + " 2>" + Quote(err);
  int rc = system(cmd.c_str());
  ToolRun r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
  return r;
}

const char kProduct[] = "HKLM\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";

class SimhostTool : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  std::string root = machine.Root() + "/m";
};

TEST_F(SimhostTool, InitSeedsTheProductKeyAndItsFolder) {
  ToolRun r = Simhost(root, {"init"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Simhost(root, {"reg", "query", kProduct, "UtilityPath"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter "
                               "KR740D\n    UtilityPath    REG_SZ    C:\\Program Files\\KORVANE\\Wavedesk\n"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/c/Program Files/KORVANE/Wavedesk"));

  r = Simhost(root, {"init"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already exists"), std::string::npos);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Simhost(root, {"init", "--force"}).status, 0);
}

TEST_F(SimhostTool, RegistryVerbsRoundTripInTheQueryLayout) {
  ASSERT_EQ(Simhost(root, {"init"}).status, 0);
  const char* key = "HKCU\\Software\\Example";
  const std::vector<std::vector<std::string>> sets = {
      {"Name", "REG_SZ", "some text"},  {"Count", "REG_DWORD", "0x2a"},         {"Dec", "REG_DWORD", "4294967295"},
      {"Blob", "REG_BINARY", "0a0B0c"}, {"Path", "REG_EXPAND_SZ", "%ROOT%\\x"}, {"List", "REG_MULTI_SZ", "a b\\0c"},
      {"None", "REG_MULTI_SZ", ""},
  };
  for (const auto& s : sets) {
    ToolRun r = Simhost(root, {"reg", "set", key, s[0], s[1], s[2]});
    ASSERT_EQ(r.status, 0) << s[0] << ": " << r.err;
    EXPECT_EQ(r.out, "");
  }
  ASSERT_EQ(Simhost(root, {"reg", "set", "HKCU\\Software\\Example\\Sub", "", "REG_SZ", "d"}).status, 0);
  ToolRun r = Simhost(root, {"reg", "query", "hkcu\\software\\example"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "HKEY_CURRENT_USER\\software\\example\n"
            "    Name    REG_SZ    some text\n"
            "    Count    REG_DWORD    0x2a\n"
            "    Dec    REG_DWORD    0xffffffff\n"
            "    Blob    REG_BINARY    0A0B0C\n"
            "    Path    REG_EXPAND_SZ    %ROOT%\\x\n"
            "    List    REG_MULTI_SZ    a b\\0c\n"
            "    None    REG_MULTI_SZ    \n"
            "\n"
            "HKEY_CURRENT_USER\\software\\example\\Sub\n");
  r = Simhost(root, {"reg", "query", "HKCU\\Software\\Example\\Sub", "(Default)"});
  EXPECT_EQ(r.out, "HKEY_CURRENT_USER\\Software\\Example\\Sub\n    (Default)    REG_SZ    d\n");

  // Export, delete, import back.
  r = Simhost(root, {"reg", "export", key});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string file = machine.Root() + "/example.reg";
  std::ofstream(file) << r.out;
  EXPECT_EQ(Simhost(root, {"reg", "delete", key, "count"}).status, 0);
  EXPECT_EQ(Simhost(root, {"reg", "query", key, "Count"}).status, 1);
  EXPECT_EQ(Simhost(root, {"reg", "delete", key}).status, 0);
  EXPECT_EQ(Simhost(root, {"reg", "query", key}).status, 1);
  ASSERT_EQ(Simhost(root, {"reg", "import", file}).status, 0);
  r = Simhost(root, {"reg", "query", key, "Count"});
  EXPECT_EQ(r.out, "HKEY_CURRENT_USER\\Software\\Example\n    Count    REG_DWORD    0x2a\n");
}

struct ErrorCase {
  std::vector<std::string> words;
  int status;
  const char* says;  // in the one stderr line
};

TEST_F(SimhostTool, FailuresExitNonZeroWithOneLineAndNoSuccessOutput) {
  const char* key = "HKLM\\SOFTWARE\\E";
  // Before init, every verb but init refuses.
  ToolRun before = Simhost(root, {"reg", "query", "HKLM"});
  EXPECT_EQ(before.status, 1);
  EXPECT_NE(before.err.find("simhost init"), std::string::npos);
  ASSERT_EQ(Simhost(root, {"init"}).status, 0);
  const ErrorCase cases[] = {
      {{}, 2, "usage: simhost"},
      {{"frobnicate"}, 2, "unknown verb"},
      {{"init", "--forse"}, 2, "usage: simhost init"},
      {{"reg"}, 2, "usage: simhost reg"},
      {{"reg", "query"}, 2, "usage: simhost reg"},
      {{"reg", "rename", key}, 2, "usage: simhost reg"},
      {{"reg", "query", "HKXX\\SOFTWARE"}, 1, "bad key"},
      {{"reg", "query", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"reg", "query", "HKLM\\SOFTWARE\\..\\x"}, 1, "bad key or value name"},
      {{"reg", "query", "HKLM\\SOFTWARE", "Missing"}, 1, "no value"},
      {{"reg", "set", key, "v", "REG_WORD", "1"}, 1, "unknown type"},
      {{"reg", "set", key, "v", "REG_DWORD", "12x"}, 1, "REG_DWORD"},
      {{"reg", "set", key, "v", "REG_DWORD", "-1"}, 1, "REG_DWORD"},
      {{"reg", "set", key, "v", "REG_DWORD", "0x100000000"}, 1, "32 bits"},
      {{"reg", "set", key, "v", "REG_BINARY", "abc"}, 1, "REG_BINARY"},
      {{"reg", "set", "HKLM\\SOFTWARE\\a\\\\b", "v", "REG_SZ", "x"}, 1, "bad key or value name"},
      {{"reg", "delete", "HKLM"}, 1, "root"},
      {{"reg", "delete", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"reg", "import", "/nonexistent/file.reg"}, 1, "cannot read"},
      {{"reg", "export", "HKLM\\SOFTWARE\\Missing"}, 1, "no such key"},
      {{"--root"}, 2, "usage: simhost"},
  };
  for (const ErrorCase& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown);
    ToolRun r = Simhost(root, c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // None of the refused sets wrote anything.
  EXPECT_EQ(Simhost(root, {"reg", "query", key}).status, 1);

  std::string bad = machine.Root() + "/bad.reg";
  std::ofstream(bad) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\E]\n\"v\"=dword:xyz\n";
  ToolRun r = Simhost(root, {"reg", "import", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_EQ(Simhost(root, {"reg", "query", key}).status, 1);
}

}  // namespace
