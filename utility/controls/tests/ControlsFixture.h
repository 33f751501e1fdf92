// A shared fixture for the controls' tests: a private machine, the harness, and
// resources parsed from a test's own text and registered as the program's.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdialog.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/test/harness.h"

inline void PrintTo(const CRect &r, std::ostream *os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

class ControlsTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  sim::CUiHarness ui;
  HINSTANCE inst = (HINSTANCE)0x610000;

  void Register(const char *text) {
    sim::UiResourceSet set;
    std::string err;
    ASSERT_TRUE(sim::UiParseResources(text, std::string(WD_SOURCE_DIR) + "/utility/res", &set, &err)) << err;
    sim::UiRegisterResources(inst, set);
  }
  void SetUp() override { sim::UiRegisterControls(); }
  void TearDown() override { sim::GdiResetSysColors(); }
};
