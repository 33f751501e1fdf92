// Hover hints: the box's size and place (normal, pushed up, compact, flipped left), drawn on
// the owner and erased by it, following the mouse through the owner's controls.
#include <gtest/gtest.h>

#include "utility/controls/HintWnd.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

const COLORREF kBack = RGB(255, 255, 200), kText = RGB(0, 0, 0);

CStringArray Lines(std::initializer_list<const char*> lines) {
  CStringArray a;
  for (const char* l : lines) a.Add(l);
  return a;
}

class HintTest : public ControlsTest {
 protected:
  sim::CScopedTestFont font;  // 9.6 points at 96 dpi: 13 px high, every character 7 px wide
  CWnd owner;
  CHintWnd hints;
  void MakeOwner(int w, int h) {
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(owner.CreateEx(0, cls, "owner", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr));
    hints.SetOwner(&owner);
  }
  void Control(UINT id, const CRect& r) { RawControl(WC_STATICA, "", 0, r, &owner, id); }
  void TearDown() override {
    owner.DestroyWindow();
    ControlsTest::TearDown();
  }
};

TEST_F(HintTest, BoxSizeAndPlacement) {
  MakeOwner(300, 200);
  Control(10, CRect(20, 20, 100, 40));    // room below and to the right
  Control(11, CRect(20, 170, 100, 190));  // near the bottom
  Control(12, CRect(250, 20, 290, 40));   // near the right edge
  for (UINT id : {10u, 11u, 12u}) hints.AddHint(id, Lines({"abc", "de"}), kBack, kText);
  const struct {
    UINT id;
    CPoint at;
    CRect box;
  } cases[] = {
      {10, CPoint(30, 25), CRect(30, 25, 63, 63)},     // 3 x 7 + 12 wide, 2 x 13 + 12 high
      {10, CPoint(0, 0), CRect(60, 30, 93, 68)},       // no point: the control's centre
      {11, CPoint(30, 175), CRect(30, 161, 63, 199)},  // pushed up, 1 px above the bottom
      {12, CPoint(280, 25), CRect(237, 25, 270, 63)},  // ends at the control's centre
  };
  for (const auto& c : cases) {
    hints.ShowHint(c.id, c.at);
    EXPECT_EQ(hints.GetShownRect(), c.box) << c.id << " at " << c.at.x << "," << c.at.y;
    hints.HideHint(c.id);
    EXPECT_TRUE(hints.GetShownRect().IsRectEmpty());
  }
}

TEST_F(HintTest, ShortOwnerUsesTheCompactLayoutAndANarrowOneStartsAtItsLeftEdge) {
  MakeOwner(60, 30);
  Control(10, CRect(10, 0, 50, 30));
  hints.AddHint(10, Lines({"abcd", "e", "f"}), kBack, kText);
  hints.ShowHint(10, CPoint(30, 10));
  // 3 x 11 + 12 high, 4 x 7 + 10 wide, ending 1 px above the bottom; 30 + 38 > 60, and the
  // control's centre (30) minus 38 is left of the owner: 1 px right of its left edge.
  EXPECT_EQ(hints.GetShownRect(), CRect(1, -16, 39, 29));
}

TEST_F(HintTest, TheMouseShowsMovesAndHidesTheBoxOnTheOwner) {
  MakeOwner(300, 200);
  Control(10, CRect(20, 20, 100, 40));
  Control(11, CRect(20, 60, 100, 80));  // no hint of its own
  Control(13, CRect(20, 100, 100, 120));
  hints.AddHint(10, Lines({"Key", "64 bits: 10 digits"}), kBack, kText);
  hints.AddHint(13, Lines({}), kBack, kText);  // no lines: never drawn
  ui.PumpUntilIdle();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);

  hints.TrackMouse(CPoint(30, 25));
  EXPECT_EQ(hints.GetShownId(), 10u);
  CRect box = hints.GetShownRect();
  EXPECT_EQ(ui.Pixel(owner, box.right - 4, box.bottom - 4), kBack);
  hints.TrackMouse(CPoint(35, 28));  // within the same control: the box stays put
  EXPECT_EQ(hints.GetShownRect(), box);

  hints.TrackMouse(CPoint(200, 150));  // the owner's background: the box goes
  EXPECT_TRUE(hints.GetShownRect().IsRectEmpty());
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(owner, box.right - 4, box.bottom - 4), face);

  hints.TrackMouse(CPoint(30, 65));  // a control without a hint
  EXPECT_TRUE(hints.GetShownRect().IsRectEmpty());
  hints.TrackMouse(CPoint(30, 105));
  EXPECT_TRUE(hints.GetShownRect().IsRectEmpty());

  hints.TrackMouse(CPoint(30, 25));
  EXPECT_FALSE(hints.GetShownRect().IsRectEmpty());
  EXPECT_EQ(hints.RemoveHint(10), 1);  // the shown one is erased first
  EXPECT_TRUE(hints.GetShownRect().IsRectEmpty());
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(owner, box.right - 4, box.bottom - 4), face);
  EXPECT_EQ(hints.RemoveHint(10), 0);
  EXPECT_EQ(hints.FindHint(10), nullptr);
  EXPECT_EQ(hints.GetShownId(), 0u);
}

}  // namespace
