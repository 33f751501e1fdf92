// A shared fixture for the controls' tests: a private machine, the harness, and
// resources parsed from a test's own text and registered as the program's.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdialog.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/test/harness.h"

inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

class ControlsTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  sim::CUiHarness ui;
  HINSTANCE inst = (HINSTANCE)0x610000;

  void Register(const char* text) {
    sim::UiResourceSet set;
    std::string err;
    ASSERT_TRUE(sim::UiParseResources(text, std::string(WD_SOURCE_DIR) + "/utility/res", &set, &err)) << err;
    sim::UiRegisterResources(inst, set);
  }
  void SetUp() override { sim::UiRegisterControls(); }
  // A folder of this test's own pictures, and resources read from it.
  std::string ImageDir() const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir =
        std::string(WD_BINARY_DIR) + "/controls-test-images/" + info->test_suite_name() + "." + info->name();
    std::filesystem::create_directories(dir);
    return dir;
  }
  // A w x h picture whose pixels come from paint(x, y), written as name.png in ImageDir().
  void WriteImage(const std::string& name, int w, int h, const std::function<COLORREF(int, int)>& paint) {
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        COLORREF c = paint(x, y);
        px[(size_t)y * w + x] = (uint32_t)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    ASSERT_TRUE(sim::PngWrite(ImageDir() + "/" + name + ".png", w, h, px));
  }
  // A control window made the way a dialog makes its items (no class-library object yet), for
  // a test to subclass as a dialog's DDX would.
  HWND RawControl(LPCSTR cls, LPCSTR text, DWORD style, const CRect& r, CWnd* parent, UINT id) {
    return ::CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(), r.Height(),
                             parent->m_hWnd, (HMENU)(UINT_PTR)id, nullptr, nullptr);
  }
  void RegisterFrom(const std::string& dir, const std::string& text) {
    sim::UiResourceSet set;
    std::string err;
    ASSERT_TRUE(sim::UiParseResources(text, dir, &set, &err)) << err;
    sim::UiRegisterResources(inst, set);
  }
  void TearDown() override { sim::GdiResetSysColors(); }
};
