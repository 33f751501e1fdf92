// Runs the built simhost program against a private machine, as a script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
