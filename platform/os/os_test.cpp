// OS facts as programs see them: version records, the OS kind, WOW64 and its redirection.
#include <gtest/gtest.h>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/osversion.h"

namespace {

class OsTest : public ::testing::Test {
 protected:
  // Set rewrites the current OS facts field by field: the platform id is 1 for Windows 9x and 2
  // for NT (the VER_PLATFORM_WIN32_WINDOWS and VER_PLATFORM_WIN32_NT values), and OsDefaultBuild
  // fills the build and service-pack text that go with the chosen version.
  void Set(DWORD major, DWORD minor, bool win9x, bool wow64 = false) {
    sim::OsFacts f = sim::OsGetFacts();
    f.major = major;
    f.minor = minor;
    f.platformId = win9x ? 1 : 2;
    sim::OsDefaultBuild(major, minor, win9x, &f.build, &f.servicePack);
    f.wow64 = wow64;
    ASSERT_TRUE(sim::OsSetFacts(f));
  }
  sim::CScopedTestMachine machine;
};

// The tests rely on these starting facts (NT 5.1, build 2600, a service pack that the extended
// record reports as 3).
TEST_F(OsTest, DefaultIsXpOnNt) {
  OSVERSIONINFOA v = {};
  v.dwOSVersionInfoSize = sizeof(v);
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwBuildNumber, 2600u);
  EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  // Kind 4 is OS_KIND_NT_MINOR_1_2.
  EXPECT_EQ(sim::OsKind(sim::OsGetFacts()), 4u);
  EXPECT_TRUE(sim::OsIsAdmin());
}

TEST_F(OsTest, VersionRecordSizeIsChecked) {
  OSVERSIONINFOEXA ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  EXPECT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.wServicePackMajor, 3);
  OSVERSIONINFOA v = {};
  // 100 matches neither accepted record size (148 or 156), so the call fails before it reads any
  // facts.
  v.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&v));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// The kind follows platform, major and minor together: 6.1 gives 4 like XP because its minor is 1,
// and NT versions outside the listed ones, such as 6.3 and 7.0, give 0.
TEST_F(OsTest, KindFollowsTheVersion) {
  struct Case {
    DWORD major, minor;
    bool win9x;
    DWORD kind;
  } cases[] = {
      {4, 10, true, 1}, {4, 0, false, 3}, {5, 0, false, 2}, {5, 1, false, 4}, {5, 2, false, 4},
      {6, 0, false, 5}, {6, 1, false, 4}, {6, 3, false, 0}, {7, 0, false, 0},
  };
  for (const Case& c : cases) {
    Set(c.major, c.minor, c.win9x);
    EXPECT_EQ(sim::OsKind(sim::OsGetFacts()), c.kind) << c.major << "." << c.minor;
  }
  Set(4, 10, true);
  OSVERSIONINFOA v = {};
  v.dwOSVersionInfoSize = sizeof(v);
  // With the facts set to 4.10, the build number is 4 << 24 | 10 << 16 | 2222, which is
  // 0x040A08AE.
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwBuildNumber, 0x040A08AEu);  // 9x: version in the high word, 2222 low
}

TEST_F(OsTest, IsWow64ProcessIsFoundWhereWindowsHasIt) {
  HMODULE k32 = GetModuleHandleA("KERNEL32.DLL");
  ASSERT_NE(k32, nullptr);
  // Both spellings reduce to the canonical "kernel32", so they yield the same handle.
  EXPECT_EQ(GetModuleHandleA("kernel32"), k32);
  EXPECT_EQ(GetModuleHandleA("nosuch"), nullptr);
  EXPECT_EQ(GetProcAddress(k32, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  Set(5, 1, false, true);
  auto fn = reinterpret_cast<LPFN_ISWOW64PROCESS>(GetProcAddress(k32, "IsWow64Process"));
  ASSERT_NE(fn, nullptr);
  BOOL wow = FALSE;
  ASSERT_TRUE(fn(GetCurrentProcess(), &wow));
  EXPECT_TRUE(wow);
  Set(5, 0, false);
  // On NT 5.0 the kernel32 export lookup answers null for this name, so a program probing for it
  // sees the export as missing.
  EXPECT_EQ(GetProcAddress(k32, "IsWow64Process"), nullptr);
}

TEST_F(OsTest, RedirectionCanBeSwitchedOffOnlyUnderWow64) {
  PVOID old = nullptr;
  // The starting facts have wow64 false, so both the call and the redirection query report no
  // WOW64.
  EXPECT_FALSE(Wow64DisableWow64FsRedirection(&old));  // 32-bit Windows
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_FALSE(sim::OsFsRedirected());

  Set(5, 2, false, true);
  EXPECT_TRUE(sim::OsFsRedirected());
  ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
  EXPECT_FALSE(sim::OsFsRedirected());
  // Disable stored 0 (redirection was on) in old, so reverting with it turns redirection back on.
  ASSERT_TRUE(Wow64RevertWow64FsRedirection(old));
  EXPECT_TRUE(sim::OsFsRedirected());
}

}  // namespace
