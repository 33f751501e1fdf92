// The resource compiler on a program's resource texts: an id of a type is defined once,
// within one text and across the texts that fill one set, and the build's check names the
// texts that share one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/gdi_sim.h"

namespace {

struct RUN {
  int status = -1;
  std::string output;  // stdout and stderr
};

class ResourceCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::string(WD_BINARY_DIR) + "/rc-test/" + info->name();
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ASSERT_TRUE(sim::PngWrite(m_dir + "/dot.png", 2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_dir + "/" + name) << text;
    return m_dir + "/" + name;
  }
  static RUN Rc(const std::string& args) {
    RUN run;
    if (FILE* p = popen((std::string("'") + WD_RC_PATH + "' " + args + " 2>&1").c_str(), "r")) {
      char buf[256];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
      int raw = pclose(p);
      run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return run;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir + "/" + name); }

  std::string m_dir;
};

// Two texts of one program, as main.res and controls.res once were.
TEST_F(ResourceCompiler, TwoTextsThatShareAnIdOfATypeFailTheCheck) {
  struct {
    const char* name;
    const char* first;
    const char* second;
    const char* reported;  // "" when the texts are distinct
  } cases[] = {
      {"bitmap", "BITMAP 191 \"dot.png\"\nBITMAP 192 \"dot.png\"\n", "BITMAP 195 \"dot.png\"\nBITMAP 191 \"dot.png\"\n",
       "second.res: BITMAP 191 is also defined in "},
      {"string", "STRINGTABLE\n  104 \"Radio is Off.\"\nEND\n", "STRINGTABLE\n  105 \"x\"\n  104 \"y\"\nEND\n",
       "second.res: string 104 is also defined in "},
      {"dialog", "DIALOG 190 0 0 10 10\nEND\n", "DIALOG 190 0 0 20 20\nEND\n",
       "second.res: DIALOG 190 is also defined in "},
      {"accelerators", "ACCELERATORS 230\n  \"A\" 1 VIRTKEY ALT\nEND\n",
       "ACCELERATORS 230\n  \"B\" 2 VIRTKEY ALT\nEND\n", "second.res: ACCELERATORS 230 is also defined in "},
      {"icon", "ICON 139 \"dot.png\"\n", "ICON 139 \"dot.png\"\n", "second.res: ICON 139 is also defined in "},
      // One id in several types is no clash.
      {"types", "BITMAP 191 \"dot.png\"\nSTRINGTABLE\n  190 \"x\"\nEND\n",
       "ICON 191 \"dot.png\"\nSTRINGTABLE\n  191 \"y\"\nEND\nDIALOG 191 0 0 10 10\nEND\nBITMAP 190 \"dot.png\"\n", ""},
  };
  for (const auto& c : cases) {
    std::string first = Write("first.res", c.first), second = Write("second.res", c.second);
    std::string stamp = m_dir + "/ids.stamp";
    RUN run = Rc("--distinct '" + stamp + "' '" + first + "' '" + second + "'");
    // Each text compiles on its own.
    for (const std::string& text : {first, second})
      EXPECT_EQ(0, Rc("'" + text + "' '" + m_dir + "/out.cpp' Fill").status) << c.name;
    if (!*c.reported) {
      EXPECT_EQ(0, run.status) << c.name << ": " << run.output;
      EXPECT_TRUE(Exists("ids.stamp")) << c.name;
      continue;
    }
    EXPECT_EQ(1, run.status) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(std::string(c.reported) + first), std::string::npos) << c.name << ": " << run.output;
    EXPECT_FALSE(Exists("ids.stamp")) << c.name << ": a failed check leaves no stamp";
  }
}

// Within one text the later definition would silently replace the earlier one: an error
// naming its line, for the compile and the check alike.
TEST_F(ResourceCompiler, AnIdDefinedTwiceInOneTextIsAnErrorAtItsLine) {
  struct {
    const char* text;
    const char* reported;
  } cases[] = {
      {"BITMAP 191 \"dot.png\"\n# again\nBITMAP 191 \"dot.png\"\n", "line 3: BITMAP 191 is defined twice"},
      {"STRINGTABLE\n  104 \"a\"\n  104 \"b\"\nEND\n", "line 3: string 104 is defined twice"},
      {"STRINGTABLE\n  104 \"a\"\nEND\nSTRINGTABLE\n  104 \"b\"\nEND\n", "line 5: string 104 is defined twice"},
      {"DIALOG 5 0 0 1 1\nEND\nDIALOG 5 0 0 2 2\nEND\n", "line 3: DIALOG 5 is defined twice"},
      {"ACCELERATORS 230\nEND\nACCELERATORS 230\n  \"A\" 1 VIRTKEY ALT\nEND\n",
       "line 3: ACCELERATORS 230 is defined twice"},
      {"ICON 139 \"dot.png\"\nICON 139 \"dot.png\"\n", "line 2: ICON 139 is defined twice"},
  };
  for (const auto& c : cases) {
    std::string text = Write("one.res", c.text);
    for (const std::string& args :
         {"'" + text + "' '" + m_dir + "/out.cpp' Fill", "--distinct '" + m_dir + "/s' '" + text + "'"}) {
      RUN run = Rc(args);
      EXPECT_EQ(1, run.status) << args << ": " << run.output;
      EXPECT_NE(run.output.find(c.reported), std::string::npos) << run.output;
    }
  }
}

}  // namespace
