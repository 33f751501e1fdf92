// The driver file's path, version and date, read through the registry and the machine's
// Windows folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/machine/machine.h"
#include "platform/os/paths.h"
#include "platform/os/verinfo.h"
#include "platform/registry/registry.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/TextHelpers.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// The adapter's instance key; RegisterImage hangs the Ndi key under it and the Windows 9x case
// writes DeviceVxDs on it.
const char kDriverKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
// Where GetDriverPath must place the image: the machine's Windows folder, a backslash and the
// registered ImagePath.
const char kFile[] = "C:\\WINDOWS\\system32\\DRIVERS\\bcmwl5.sys";

class CFileAdapter : public CAdapter {
 public:
  CFileAdapter() { strcpy(m_szDriverKeyPath, kDriverKey); }
  // OS kind decides the folder: only OS_KIND_WIN9X adds "system\" after the Windows folder.
  void SetOsKind(DWORD kind) { m_dwOsKind = kind; }
};

class DriverFileTest : public ::testing::Test {
 protected:
  // Each test gets a fresh simulated machine, dropped when the test ends, so registry and files
  // never carry over.
  sim::CScopedTestMachine machine;

  void Import(const std::string& body) {
    std::string error;
    ASSERT_TRUE(sim::RegImportText("REGEDIT4\n\n" + body, &error)) << error;
  }
  void RegisterImage(const char* imagePath) {
    // The image name is reached through Ndi's Service value and that service's ImagePath;
    // backslashes are doubled once for C++ and once more because REGEDIT4 strings escape them.
    Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "\\Ndi]\n\"Service\"=\"BCM43XX\"\n\n" +
           "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BCM43XX]\n\"ImagePath\"=\"" + imagePath + "\"\n");
  }
  // Creates the file with the given modification time; returns its host path.
  std::string MakeFile(const char* windowsPath, time_t modified) {
    std::string host;
    EXPECT_TRUE(sim::MapWindowsPath(windowsPath, &host));
    // Creates each missing folder along the host path, starting one past the machine root so the
    // root itself is not recreated.
    for (size_t at = machine.Root().size() + 1; (at = host.find('/', at)) != std::string::npos; ++at)
      mkdir(host.substr(0, at).c_str(), 0700);
    std::ofstream(host) << "driver";
    // Access and modification times are both set to the given second, the value the adapter later
    // reports.
    struct timespec times[2] = {{modified, 0}, {modified, 0}};
    utimensat(AT_FDCWD, host.c_str(), times, 0);
    return host;
  }
};

TEST_F(DriverFileTest, VersionDateAndTimeOfTheFile) {
  RegisterImage("system32\\\\DRIVERS\\\\bcmwl5.sys");
  const time_t modified = 1170000000;
  std::string host = MakeFile(kFile, modified);
  sim::VersionInfo info;
  info.file[0] = 4;
  info.file[1] = 170;
  info.file[2] = 25;
  info.file[3] = 12;
  ASSERT_TRUE(sim::WriteVersionInfo(kFile, info));

  CFileAdapter adapter;
  char path[MAX_PATH];
  EXPECT_EQ(adapter.GetDriverPath(path), (DWORD)WLAN_OK);
  // GetDriverPath has now filled the image name; because the kept texts, not the name, decide
  // whether the file was read, the version below is still read from the file.
  EXPECT_STREQ(path, kFile);
  // The path filled the image name; the version is still read from the file.
  char text[64];
  EXPECT_EQ(adapter.GetDriverVersion(text, sizeof(text)), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, "4.170.25.12");
  EXPECT_EQ(adapter.GetDriverDate(text, sizeof(text)), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, (LPCTSTR)FormatTimeText(modified));
  char small[4];
  EXPECT_EQ(adapter.GetDriverVersion(small, sizeof(small)), (DWORD)WLAN_OK);
  // strncpy fills all four bytes with no terminator, so the text is compared as exactly four
  // bytes.
  EXPECT_EQ(std::string(small, 4), "4.17");  // cut, not terminated, never past the buffer
  ULONGLONG time = 0;
  // GetDriverFileTime reads the image name and the file again on every call and returns the
  // modification time in seconds.
  EXPECT_EQ(adapter.GetDriverFileTime(&time), (DWORD)WLAN_OK);
  EXPECT_EQ(time, (ULONGLONG)modified);

  // The texts are kept: a later call does not read the file again.
  unlink(host.c_str());
  EXPECT_EQ(adapter.GetDriverVersion(text, sizeof(text)), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, "4.170.25.12");
}

TEST_F(DriverFileTest, FileWithoutVersionBlockStillHasItsDate) {
  RegisterImage("system32\\\\DRIVERS\\\\bcmwl5.sys");
  const time_t modified = 1200000000;
  MakeFile(kFile, modified);
  CFileAdapter adapter;
  ULONGLONG time = 0;
  // The date and time are taken before the version block is looked for, so a failed read still
  // delivers the time and keeps the date text.
  EXPECT_EQ(adapter.ReadDriverFileInfo("system32\\DRIVERS\\bcmwl5.sys", &time), (DWORD)WLAN_FAILED);
  EXPECT_EQ(time, (ULONGLONG)modified);
  char text[64];
  EXPECT_EQ(adapter.GetDriverDate(text, sizeof(text)), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, (LPCTSTR)FormatTimeText(modified));
  // The kept date counts as a completed read, so the version is not read again and comes back
  // empty.
  EXPECT_EQ(adapter.GetDriverVersion(text, sizeof(text)), (DWORD)WLAN_OK);
  EXPECT_STREQ(text, "");
  // GetDriverFileTime copies the time out even when its read fails.
  EXPECT_EQ(adapter.GetDriverFileTime(&time), (DWORD)WLAN_FAILED);
  EXPECT_EQ(time, (ULONGLONG)modified);
}

TEST_F(DriverFileTest, MissingImageNameAndWindows9xFolder) {
  CFileAdapter adapter;
  char text[MAX_PATH];
  ULONGLONG time = 77;
  EXPECT_EQ(adapter.GetDriverPath(text), (DWORD)WLAN_FAILED);  // no "\NDI" under the driver key
  EXPECT_EQ(adapter.GetDriverVersion(text, sizeof(text)), (DWORD)WLAN_FAILED);
  EXPECT_EQ(adapter.GetDriverDate(text, sizeof(text)), (DWORD)WLAN_FAILED);
  // GetDriverFileTime returns before copying, so time keeps 77.
  EXPECT_EQ(adapter.GetDriverFileTime(&time), (DWORD)WLAN_FAILED);
  EXPECT_EQ(time, 77u);

  // DeviceVxDs on the driver key alone is enough for a fresh adapter to find its image.
  Import(std::string("[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"DeviceVxDs\"=\"bcmwl5.vxd\"\n");
  CFileAdapter old;
  old.SetOsKind(1);
  EXPECT_EQ(old.GetDriverPath(text), (DWORD)WLAN_OK);
  // The "system\" folder in the expected path shows that kind 1 takes the Windows 9x branch.
  EXPECT_STREQ(text, "C:\\WINDOWS\\system\\bcmwl5.vxd");
}

}  // namespace
