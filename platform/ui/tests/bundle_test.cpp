// Resource bundles as the utility reaches them: LoadLibraryA of a bare name finds the
// data-only bundle in the program's folder and nowhere else, GetFileVersionInfoA reads the
// bundle's own version block, and lookups go through the bundle first. Also the user's
// language and the style names templates may use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/machine/machine.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/registry/registry.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/ui.h"

namespace {

class BundleTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  // Writes a file into a folder of the machine given by its Windows path.
  void Write(const std::string& windowsPath, const std::string& text) {
    std::string host;
    ASSERT_TRUE(sim::MapWindowsPath(windowsPath, &host));
    std::filesystem::create_directories(host.substr(0, host.rfind('/')));
    std::ofstream(host, std::ios::binary) << text;
  }
  std::string ProgramFolder() {
    std::string p = sim::ProgramWindowsPath();
    return p.substr(0, p.rfind('\\') + 1);
  }
  std::vector<DWORD> Translations(const char* file) {
    DWORD size = GetFileVersionInfoSizeA(file, nullptr);
    if (!size) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(file, 0, size, block.data())) return {};
    void* p = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &len)) return {};
    auto* t = static_cast<DWORD*>(p);
    return std::vector<DWORD>(t, t + len / sizeof(DWORD));
  }
};

const char kGerman[] = R"(
STRINGTABLE
  239 "Mit dem Internet verbunden"
END
VERSION
  TRANSLATION 0x0407 1200
END
)";

TEST_F(BundleTest, BareNameLoadsTheBundleBesideTheProgramAndItsVersionBlock) {
  Write(ProgramFolder() + "UIResource.dll", kGerman);
  HMODULE m = LoadLibraryA("UIResource.dll");
  ASSERT_NE(m, nullptr) << GetLastError();
  EXPECT_EQ(LoadLibraryA("uiresource.DLL"), m);  // names match without case; a second reference
  sim::UiSetResourceModule((HINSTANCE)m);
  char buf[64];
  EXPECT_GT(LoadStringA(nullptr, 239, buf, sizeof(buf)), 0);
  EXPECT_STREQ(buf, "Mit dem Internet verbunden");
  sim::UiSetResourceModule(nullptr);
  EXPECT_EQ(Translations("UIResource.dll"), (std::vector<DWORD>{0x04B00407}));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));  // the last reference is gone
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(BundleTest, OnlyABareNameInTheProgramsFolderLoadsAndOnlyAsData) {
  Write("C:\\WINDOWS\\system32\\UIResource.dll", kGerman);  // on a search path, not beside the program
  Write(ProgramFolder() + "sub\\UIResource.dll", kGerman);
  struct Case {
    const char* name;
    DWORD error;
  } cases[] = {
      {"UIResource.dll", ERROR_MOD_NOT_FOUND},  // not beside the program
      {"sub\\UIResource.dll", ERROR_MOD_NOT_FOUND}, {"C:\\WINDOWS\\system32\\UIResource.dll", ERROR_MOD_NOT_FOUND},
      {"..\\UIResource.dll", ERROR_MOD_NOT_FOUND},  {"", ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  Write(ProgramFolder() + "Broken.dll", "MZ\x90\x00 not a resource text");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("Broken.dll"), nullptr);  // read as data, never run
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
  EXPECT_NE(LoadLibraryA("kernel32.dll"), nullptr);  // registered modules keep working
}

TEST_F(BundleTest, ABundleWithoutVersionBlockHasNoVersionInformation) {
  Write(ProgramFolder() + "UIResource.dll", "STRINGTABLE\n 1 \"x\"\nEND\n");
  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeA("UIResource.dll", nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(BundleTest, UserLanguageComesFromTheLocaleSettingUnlessPinned) {
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);  // no setting
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\International", &key), ERROR_SUCCESS);
  struct Case {
    const char* locale;
    LANGID lang;
  } cases[] = {{"00000411", 0x0411}, {"00000407", 0x0407}, {"junk", 0x0409}, {"", 0x0409}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    RegSetValueExA(key, "Locale", 0, REG_SZ, (const BYTE*)c.locale, (DWORD)strlen(c.locale) + 1);
    EXPECT_EQ(GetUserDefaultLangID(), c.lang);
  }
  RegCloseKey(key);
  sim::OsSetUserDefaultLangID(0x0411);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  sim::OsSetUserDefaultLangID(0);
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_ENGLISH);
}

TEST(ResourceStyleTest, TemplatesNameTheCommonControlsStyles) {
  const char text[] = R"(
DIALOG 1 0 0 100 100
  CONTROL 1 "SysListView32" "" 0 0 10 10 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER WS_EX_CLIENTEDGE
  CONTROL 2 "msctls_trackbar32" "" 0 0 10 10 TBS_AUTOTICKS | TBS_BOTH | TBS_NOTICKS
  CONTROL 3 "msctls_progress32" "" 0 0 10 10 PBS_SMOOTH WS_EX_STATICEDGE
  CONTROL 4 "SysTabControl32" "" 0 0 10 10 TCS_FIXEDWIDTH | TCS_FOCUSNEVER
  CONTROL 5 "SysHeader32" "" 0 0 10 10 HDS_BUTTONS | HDS_HORZ
  CONTROL 6 "combobox" "" 0 0 10 10 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
  CONTROL 7 "static" "" 0 0 10 10 SS_CENTERIMAGE | SS_SUNKEN | SS_NOTIFY
  CONTROL 8 "edit" "" 0 0 10 10 ES_NUMBER | ES_PASSWORD WS_EX_CLIENTEDGE | WS_EX_RIGHT
END
)";
  sim::UiResourceSet set;
  std::string err;
  ASSERT_TRUE(sim::UiParseResources(text, ".", &set, &err)) << err;
  const auto& items = set.dialogs[1].items;
  ASSERT_EQ(items.size(), 8u);
  const DWORD base = WS_CHILD | WS_VISIBLE;
  struct Want {
    DWORD style, ex;
  } want[] = {
      {LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER, WS_EX_CLIENTEDGE},
      {TBS_AUTOTICKS | TBS_BOTH | TBS_NOTICKS, 0},
      {PBS_SMOOTH, WS_EX_STATICEDGE},
      {TCS_FIXEDWIDTH | TCS_FOCUSNEVER, 0},
      {HDS_BUTTONS, 0},
      {CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0},
      {SS_CENTERIMAGE | SS_SUNKEN | SS_NOTIFY, 0},
      {ES_NUMBER | ES_PASSWORD, WS_EX_CLIENTEDGE | WS_EX_RIGHT},
  };
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].style, want[i].style | base) << i;
    EXPECT_EQ(items[i].exStyle, want[i].ex) << i;
  }
  EXPECT_FALSE(
      sim::UiParseResources("DIALOG 1 0 0 1 1\n CONTROL 1 \"x\" \"\" 0 0 1 1 LVS_NOSUCH\nEND\n", ".", &set, &err));
  EXPECT_NE(err.find("LVS_NOSUCH"), std::string::npos);
}

}  // namespace
