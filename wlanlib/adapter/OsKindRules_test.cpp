// What the OS kind decides: the NT layouts, and which Apply restarts the adapter device.
#include <gtest/gtest.h>

#include "wlanlib/adapter/OsKindRules.h"

namespace {

TEST(OsKindRules, LayoutAndRestartByKind) {
  struct Case {
    DWORD kind;
    bool ntLayout;
    bool adminRestarts;
  } cases[] = {
      {OS_KIND_OTHER, false, false},
      {OS_KIND_WIN9X, false, false},
      {OS_KIND_NT5_0, true, true},
      {OS_KIND_NT4, false, false},
      {OS_KIND_NT_MINOR_1_2, true, true},
      {OS_KIND_NT6_0, true, false},
      {6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "OS kind " << c.kind);
    EXPECT_EQ(c.ntLayout, OsKindHasNtLayout(c.kind));
    EXPECT_EQ(c.adminRestarts, ApplyRestartsDevice(c.kind, TRUE));
    EXPECT_FALSE(ApplyRestartsDevice(c.kind, FALSE));
  }
}

}  // namespace
