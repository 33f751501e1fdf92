// The first-failure log: one line per call and object, whatever else fails meanwhile.
#include <gtest/gtest.h>

#include "wlanlib/base/FailureLineCapture.h"

namespace {

TEST(FailureLog, WritesEachCallAndObjectOnceWithItsError) {
  CFailureLineCapture capture;
  // Three passes write only two lines, because a call and object pair already logged is skipped on
  // every later call.
  for (int attempt = 0; attempt < 3; ++attempt) {  // a retry loop
    RecordFailure("bind", 10055, "127.0.0.1:26100");
    RecordFailure("RegSetValueExA", 5, "HKEY_LOCAL_MACHINE\\SOFTWARE\\K, value Country");
  }
  RecordFailure("bind", 10049, "127.0.0.1:26101");    // another object
  RecordFailure("listen", 10055, "127.0.0.1:26100");  // another call on the same object
  // Same call and object as the first line, so nothing is written although the error differs: the
  // pair alone is the key.
  RecordFailure("bind", 10048, "127.0.0.1:26100");    // the same pair with a later error
  // 0xC00000BB is above 0xFFFF, so it prints in hex as 0x%08X, not in decimal.
  RecordFailure("W32N_MakeNdisRequest", 0xC00000BB, "OID 0x0D010113");
  EXPECT_EQ(capture.Text(),
            "first failure: bind error 10055 on 127.0.0.1:26100\n"
            "first failure: RegSetValueExA error 5 on HKEY_LOCAL_MACHINE\\SOFTWARE\\K, value Country\n"
            "first failure: bind error 10049 on 127.0.0.1:26101\n"
            "first failure: listen error 10055 on 127.0.0.1:26100\n"
            "first failure: W32N_MakeNdisRequest error 0xC00000BB on OID 0x0D010113\n");
}

TEST(FailureLog, ANameStaysOnOneLine) {
  CFailureLineCapture capture;
  // The line feed and carriage return each become '?', so the forged text stays inside one line.
  RecordFailure("RegCreateKeyExA", 5, "Profiles\\Home\nfirst failure: forged\r");
  // A null call and object read as empty texts.
  RecordFailure(nullptr, 1, nullptr);
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0], "first failure: RegCreateKeyExA error 5 on Profiles\\Home?first failure: forged?");
  EXPECT_EQ(capture.Lines()[1], "first failure:  error 1 on ");
}

TEST(FailureLog, ANewCaptureSeesAgainWhatAnEarlierOneSaw) {
  {
    CFailureLineCapture first;
    RecordFailure("CreateFileA", 2, "\\\\.\\\\Ndisuio");
    EXPECT_EQ(first.Lines().size(), 1u);
  }
  CFailureLineCapture second;
  // Written again: each new capture's hook clears the pairs already written.
  RecordFailure("CreateFileA", 2, "\\\\.\\\\Ndisuio");
  EXPECT_EQ(second.Lines().size(), 1u);
}

TEST(FailureLog, WithoutAHookTheLineGoesToStandardError) {
  // Null sends lines back to standard error.
  SetFailureLineHook(nullptr, nullptr);  // also forgets what earlier tests wrote
  testing::internal::CaptureStderr();
  RecordFailure("W32N_OpenAdapterA", 2, "\\Device\\{0007}");
  // The repeat is skipped, so standard error holds one line.
  RecordFailure("W32N_OpenAdapterA", 2, "\\Device\\{0007}");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first failure: W32N_OpenAdapterA error 2 on \\Device\\{0007}\n");
}

}  // namespace
