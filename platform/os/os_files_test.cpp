// Paths, version blocks, UUIDs and the administrator question.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>

#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/machine/machine.h"
#include "platform/os/os_facts.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/os/rpc.h"
#include "platform/os/security.h"
#include "platform/os/verinfo.h"

namespace {

// Each test gets a fresh scoped machine. The helpers change facts and map paths relative to that
// machine's root.
class OsFilesTest : public ::testing::Test {
 protected:
  // Reads the current facts first, so only admin and wow64 change. An ASSERT failure here returns
  // from this helper only.
  void SetFacts(bool admin, bool wow64) {
    sim::OsFacts f = sim::OsGetFacts();
    f.admin = admin;
    f.wow64 = wow64;
    ASSERT_TRUE(sim::OsSetFacts(f));
  }
  std::string Map(const std::string& p) {
    std::string host;
    // Strips the root so expectations are root-relative. A refused mapping becomes "refused",
    // which no mapped path can equal because each one starts with '/'.
    return sim::MapWindowsPath(p, &host) ? host.substr(machine.Root().size()) : "refused";
  }
  sim::CScopedTestMachine machine;
};

TEST_F(OsFilesTest, PathsMapUnderTheRootOrAreRefused) {
  // Creating WINDOWS in upper case lets the lower-case request below show that an existing
  // folder's spelling is kept.
  mkdir((machine.Root() + "/c").c_str(), 0700);
  mkdir((machine.Root() + "/c/WINDOWS").c_str(), 0700);
  struct Case {
    const char* windows;
    const char* host;  // relative to the root; "refused"
  } cases[] = {
      {"C:\\WINDOWS\\system32\\drivers\\BCMWL5.SYS", "/c/WINDOWS/system32/drivers/BCMWL5.SYS"},
      {"c:/windows/notepad.exe", "/c/WINDOWS/notepad.exe"},  // an existing folder's case wins
      {"C:\\temp\\.\\a\\\\b.txt", "/c/temp/a/b.txt"},
      {"\\WINDOWS", "/c/WINDOWS"},
      {"D:\\data", "/d/data"},
      {"C:\\WINDOWS\\..\\..\\etc\\passwd", "refused"},
      {"..\\x", "refused"},
      {"C:..\\x", "refused"},
      {"\\\\server\\share\\x", "refused"},
      {"\\\\.\\NdisUIO", "refused"},
      {"\\\\?\\C:\\x", "refused"},
      {"C:\\temp\\NUL", "refused"},
      {"C:\\temp\\con.txt", "refused"},
      {"C:\\COM1", "refused"},
      {"C:\\a|b", "refused"},
      {"C:\\a\tb", "refused"},
      {"", "refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(Map(c.windows), c.host) << c.windows;

  // A link inside the root could lead out of it.
  ASSERT_EQ(symlink("/etc", (machine.Root() + "/c/out").c_str()), 0);
  EXPECT_EQ(Map("C:\\out\\passwd"), "refused");
}

TEST_F(OsFilesTest, Wow64RedirectsSystem32UntilSwitchedOff) {
  SetFacts(true, true);
  // With WOW64 on, system32 is redirected to SysWOW64, but drivers\etc stays in system32.
  EXPECT_EQ(Map("C:\\WINDOWS\\system32\\drivers\\x.sys"), "/c/WINDOWS/SysWOW64/drivers/x.sys");
  EXPECT_EQ(Map("C:\\WINDOWS\\system32\\drivers\\etc\\hosts"), "/c/WINDOWS/system32/drivers/etc/hosts");
  PVOID old = nullptr;
  // old receives the value to hand back to Wow64RevertWow64FsRedirection, which turns redirection
  // back on.
  ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
  EXPECT_EQ(Map("C:\\WINDOWS\\system32\\drivers\\x.sys"), "/c/WINDOWS/system32/drivers/x.sys");
  Wow64RevertWow64FsRedirection(old);
}

TEST_F(OsFilesTest, SystemFoldersAndTheProgramFile) {
  char buf[MAX_PATH];
  // On success the count leaves out the terminator: 19.
  EXPECT_EQ(GetSystemDirectoryA(buf, sizeof(buf)), strlen("C:\\WINDOWS\\system32"));
  EXPECT_STREQ(buf, "C:\\WINDOWS\\system32");
  // A 5-byte buffer is too small, so the result is the size needed including the terminator, 11.
  // When the path fits, the result is 10.
  EXPECT_EQ(GetWindowsDirectoryA(buf, 5), sizeof("C:\\WINDOWS"));  // too small: the size needed
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof(buf)), 10u);

  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buf), "C:\\Program Files\\KORVANE\\Wavedesk\\os_test.exe");
  // kernel32 resolves to the system folder.
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("kernel32"), buf, sizeof(buf)), 0u);
  EXPECT_STREQ(buf, "C:\\WINDOWS\\system32\\kernel32.dll");
  char small[8];
  // On truncation the call returns the full buffer size 8, sets ERROR_INSUFFICIENT_BUFFER and
  // still terminates at small[7].
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small[7], '\0');
}

TEST_F(OsFilesTest, VersionBlocksComeFromTheSidecar) {
  std::string dir = machine.Root() + "/c/WINDOWS/system32/drivers";
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::ofstream(dir + "/BCMWL5.SYS") << "driver";
  std::ofstream(dir + "/PLAIN.SYS") << "driver without a version block";
  sim::VersionInfo info;
  WORD v[4] = {4, 170, 25, 12};
  memcpy(info.file, v, sizeof(v));
  memcpy(info.product, v, sizeof(v));
  info.translations = {0x04B00409, 0x04B00411};
  info.strings = {{"040904B0\\CompanyName", "Broadcom Corporation"}};
  // The version data goes into a sidecar beside the driver. PLAIN.SYS gets none.
  ASSERT_TRUE(sim::WriteVersionInfo("C:\\WINDOWS\\system32\\drivers\\BCMWL5.SYS", info));

  // This path differs in case from the one written, so the lookup has to ignore case.
  const char* file = "C:\\WINDOWS\\system32\\DRIVERS\\bcmwl5.sys";
  // Starts at 1 to show that the call sets handle to 0.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(file, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, block.data()));
  VS_FIXEDFILEINFO* ffi = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&ffi), &len));
  EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(ffi->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
  // Each pair of version words packs the high word first: {4,170} gives 0x000400AA, and {25,12}
  // gives 0x0019000C.
  EXPECT_EQ(ffi->dwFileVersionMS, 0x000400AAu);
  EXPECT_EQ(ffi->dwFileVersionLS, 0x0019000Cu);
  DWORD* trans = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&trans), &len));
  // Two translations of 4 bytes each make 8.
  ASSERT_EQ(len, 8u);
  EXPECT_EQ(trans[1], 0x04B00411u);
  char* text = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\CompanyName", reinterpret_cast<LPVOID*>(&text), &len));
  EXPECT_STREQ(text, "Broadcom Corporation");
  EXPECT_FALSE(
      VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\Nothing", reinterpret_cast<LPVOID*>(&text), &len));

  // A buffer too small for the block holds what fit, and queries past it find nothing.
  std::vector<BYTE> part(70);
  ASSERT_TRUE(GetFileVersionInfoA(file, 0, static_cast<DWORD>(part.size()), part.data()));
  EXPECT_TRUE(VerQueryValueA(part.data(), "\\", reinterpret_cast<LPVOID*>(&ffi), &len));
  EXPECT_FALSE(
      VerQueryValueA(part.data(), "\\StringFileInfo\\040904B0\\CompanyName", reinterpret_cast<LPVOID*>(&text), &len));

  // A file with no sidecar reports ERROR_RESOURCE_TYPE_NOT_FOUND. A missing file reports
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetFileVersionInfoSizeA("C:\\WINDOWS\\system32\\drivers\\PLAIN.SYS", nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(GetFileVersionInfoSizeA("C:\\WINDOWS\\system32\\drivers\\NONE.SYS", nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(OsFilesTest, UuidsAreRandomVersion4AndRoundTrip) {
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    UUID u;
    ASSERT_EQ(UuidCreate(&u), RPC_S_OK);
    RPC_CSTR text = nullptr;
    ASSERT_EQ(UuidToStringA(&u, &text), RPC_S_OK);
    std::string s(reinterpret_cast<char*>(text));
    EXPECT_EQ(s.size(), 36u);
    // Position 14 is the first digit of the third group, the version digit, which is 4 for random
    // UUIDs.
    EXPECT_EQ(s[14], '4');
    UUID back;
    ASSERT_EQ(UuidFromStringA(text, &back), RPC_S_OK);
    EXPECT_EQ(back, u);
    RpcStringFreeA(&text);
    // Freeing the string also nulls the caller's pointer.
    EXPECT_EQ(text, nullptr);
    seen.insert(s);
  }
  // All 16 texts are distinct.
  EXPECT_EQ(seen.size(), 16u);
  GUID g;
  ASSERT_TRUE(sim::GuidFromText("{4d36e972-e325-11ce-bfc1-08002be10318}", &g));
  // Parsing accepts lower case, and formatting gives upper case with braces.
  EXPECT_EQ(sim::GuidToText(g), "{4D36E972-E325-11CE-BFC1-08002BE10318}");
  // A value one digit short is rejected, as is the next one, which has no braces and a wrong
  // separator.
  EXPECT_FALSE(sim::GuidFromText("{4D36E972-E325-11CE-BFC1-08002BE1031}", &g));
  EXPECT_FALSE(sim::GuidFromText("4D36E972xE325-11CE-BFC1-08002BE10318", &g));
}

// The token-groups check the adapter manager makes.
bool TokenHasAdministrators() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token)) return false;
  // A fixed 1024-byte buffer. If the group list does not fit, GetTokenInformation fails and found
  // stays false.
  BYTE buf[1024];
  DWORD needed = 0;
  bool found = false;
  if (GetTokenInformation(token, TokenGroups, buf, sizeof(buf), &needed)) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins);
    auto* groups = reinterpret_cast<TOKEN_GROUPS*>(buf);
    for (DWORD i = 0; i < groups->GroupCount; ++i)
      if (EqualSid(groups->Groups[i].Sid, admins)) found = true;
    FreeSid(admins);
  }
  CloseHandle(token);
  return found;
}

TEST_F(OsFilesTest, AdministratorsGroupFollowsTheMachineSetting) {
  // The facts the test starts with count the user as an administrator.
  EXPECT_TRUE(TokenHasAdministrators());
  SetFacts(false, false);
  EXPECT_FALSE(TokenHasAdministrators());

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token));
  DWORD needed = 0;
  BYTE tiny[8];
  // An 8-byte buffer fails with ERROR_INSUFFICIENT_BUFFER and reports a larger size in needed.
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, tiny, sizeof(tiny), &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(needed, sizeof(tiny));
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  BOOL member = FALSE;
  // A null token checks the calling process. Everyone stays a member with administrator turned
  // off.
  ASSERT_TRUE(CheckTokenMembership(nullptr, everyone, &member));
  EXPECT_TRUE(member);
  FreeSid(everyone);
  CloseHandle(token);
}

}  // namespace
