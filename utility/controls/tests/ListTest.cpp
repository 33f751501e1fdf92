// The sortable list's columns, rows and sorting (through header clicks on the real queue),
// the sort arrow in its header, and the labelled progress bar's messages and paint.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "utility/controls/LabeledProgress.h"
#include "utility/controls/SortableList.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

// Builds the row texts that AddItem takes.
CStringArray Texts(std::initializer_list<const char*> texts) {
  CStringArray a;
  for (const char* t : texts) a.Add(t);
  return a;
}

// Each test gets a report-style list view made like a dialog item and subclassed into
// CSortableList.
class ListTest : public ControlsTest {
 protected:
  CWnd parent;
  CSortableList list;
  CFont onePixelFont;  // with the test font: every character 1 pixel wide
  void SetUp() override {
    ControlsTest::SetUp();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(parent.CreateEx(0, cls, "lists", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
    ASSERT_TRUE(list.SubclassWindow(RawControl(WC_LISTVIEWA, "", LVS_REPORT, CRect(10, 10, 490, 200), &parent, 100)));
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
    ControlsTest::TearDown();
  }
  // Reads one column's texts from top to bottom, so an order after a sort can be compared whole.
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back((LPCTSTR)list.GetItemText(i, c));
    return out;
  }
  // Clicks the middle of the column's header item through the input queue, as a user would.
  void ClickHeader(int column) {
    CRect r;
    list.GetSortHeader().GetItemRect(column, &r);
    ui.ClickAt(list.GetSortHeader(), r.CenterPoint());
    ui.Advance(1000);  // the next click is a click of its own, not a double click
  }
};

TEST_F(ListTest, ColumnsFromTheTextAndWideningAtFourThirds) {
  sim::CScopedTestFont font;
  LOGFONTA lf{};
  // With the test font, this height makes every character one pixel wide, so a text's width equals
  // its length.
  lf.lfHeight = -2;
  onePixelFont.CreateFontIndirect(&lf);
  list.SetFont(&onePixelFont);
  // Each column is given as name and width, and columns are separated by semicolons.
  ASSERT_TRUE(list.SetColumns("SSID,150;Ch,30"));
  ASSERT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.GetColumnWidth(0), 150);
  EXPECT_EQ(list.GetColumnWidth(1), 30);
  list.AddItem(0, Texts({std::string(113, 'n').c_str(), "6"}));  // 113 * 4 / 3 = 150: not wider
  EXPECT_EQ(list.GetColumnWidth(0), 150);
  list.AddItem(0, Texts({std::string(114, 'n').c_str()}));  // 152: widened; the missing text is empty
  // A column widens when its text width times 4/3 exceeds it: 114 * 4 / 3 = 152, while 113 gives
  // 150 and leaves it alone.
  EXPECT_EQ(list.GetColumnWidth(0), 152);
  EXPECT_EQ(list.GetRowText(1, 1), "");
  list.AddItem(0, Texts({"a", "b", "extra", "more"}));  // extra texts are ignored
  EXPECT_EQ(list.GetRowText(2, 1), "b");
  // Back to the widths given in SetColumns.
  list.RestoreColumnWidths();
  EXPECT_EQ(list.GetColumnWidth(0), 150);
  ASSERT_TRUE(list.SetColumns("Name,80"));  // replaces the columns
  EXPECT_EQ(list.GetColumnCount(), 1);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 1);
}

TEST_F(ListTest, HeaderClicksSortChannelsNumbersAndTexts) {
  ASSERT_TRUE(list.SetColumns("SSID,100;Type,60;Ch,60;Security,60;Signal,60"));
  const char* rows[][5] = {
      {"cherry", "AP", "11  (G)", "WPA", "9"}, {"Banana", "AP", "36  (A)", "WEP", "10"},
      {"apple", "AP", "1  (G)", "None", "55"}, {"date", "AP", "149  (T)", "WPA", "100"},
      {"Elder", "AP", "6  (S)", "WPA", "2"},   {"fig", "AP", "2  (B)", "WEP", "-3"},
  };
  for (auto& r : rows) list.AddItem(0, Texts({r[0], r[1], r[2], r[3], r[4]}));
  // Rows keep the order they were added in, so row 2 is "apple".
  list.SetItemData(2, 77);

  ClickHeader(2);
  // Channels sort by their letter in the order A, T, G, S, B, and by number within a letter, so "1
  // (G)" comes before "11  (G)".
  EXPECT_EQ(Column(2), (std::vector<std::string>{"36  (A)", "149  (T)", "1  (G)", "11  (G)", "6  (S)", "2  (B)"}));
  EXPECT_TRUE(list.IsAscending());
  ClickHeader(2);  // the sorted column again: reversed
  EXPECT_EQ(Column(2), (std::vector<std::string>{"2  (B)", "6  (S)", "11  (G)", "1  (G)", "149  (T)", "36  (A)"}));
  EXPECT_FALSE(list.IsAscending());
  ClickHeader(4);  // another column: ascending, by number ("9" before "10")
  EXPECT_EQ(Column(4), (std::vector<std::string>{"-3", "2", "9", "10", "55", "100"}));
  EXPECT_TRUE(list.IsAscending());
  // Equal texts without case would then be ordered by case, as "ABC" before "abc" shows below.
  ClickHeader(0);  // texts: without case first
  EXPECT_EQ(Column(0), (std::vector<std::string>{"apple", "Banana", "cherry", "date", "Elder", "fig"}));
  // The user value travels with its row.
  EXPECT_EQ(list.GetItemData(0), 77u);
  // With six rows, row 6 does not exist: setting fails and reading gives 0.
  EXPECT_FALSE(list.SetItemData(6, 1));
  EXPECT_EQ(list.GetItemData(6), 0u);
  EXPECT_TRUE(list.DeleteItem(0));
  // Sorted by name, row 0 held "apple", so "Banana" moves up.
  EXPECT_EQ(list.GetRowText(0, 0), "Banana");
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(SortOrderTest, ChannelAndNumericColumnsCompareTheirWay) {
  const struct {
    int column;
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {2, "1  (G)", "11  (G)", -1}, {2, "165  (A)", "1  (G)", -1},
      {2, "52  (T)", "1  (G)", -1}, {2, "1  (S)", "1  (B)", -1},
      {2, "7", "1  (A)", 1},  // no letter ranks as A: by number
      {4, "9", "10", -1},           {4, "abc", "0", 0},
      {1, "apple", "Banana", -1},   {1, "ABC", "abc", -1},
      {1, "same", "same", 0},
  };
  for (const auto& c : cases) {
    // Only the sign of the result is checked; the column picks the rule: 2 by channel, 4 by
    // number, 1 as text.
    int got = CSortableList::CompareTexts(c.column, c.a, c.b);
    EXPECT_EQ(got < 0 ? -1 : got > 0 ? 1 : 0, c.order) << c.column << " " << c.a << " / " << c.b;
  }
}

TEST_F(ListTest, TheSortedColumnShowsABevelledArrow) {
  ASSERT_TRUE(list.SetColumns("SSID,120;Ch,60"));
  list.AddItem(0, Texts({"HomeNet", "6  (G)"}));
  // Without an owner-drawn header no arrow is painted.
  list.OwnerDrawHeader();
  for (BOOL ascending : {TRUE, FALSE}) {
    list.SortByColumn(0, ascending);
    ui.PumpUntilIdle();
    CRect r;
    list.GetSortHeader().GetItemRect(0, &r);
    // m is a quarter of the header height; the arrow is sought in a box from 3m + 2 to m pixels
    // left of the item's right edge, and both its lit and shaded sides must show at least m
    // pixels.
    int m = r.Height() / 4, lit = 0, shade = 0;
    for (int y = r.top + m - 1; y <= r.bottom - m; ++y)
      for (int x = r.right - 3 * m - 2; x < r.right - m + 1; ++x) {
        COLORREF c = ui.Pixel(list.GetSortHeader(), x, y);
        lit += c == GetSysColor(COLOR_BTNHIGHLIGHT);
        shade += c == GetSysColor(COLOR_BTNSHADOW);
      }
    EXPECT_GE(lit, m) << ascending;
    EXPECT_GE(shade, m) << ascending;
    // The other column has no arrow.
    list.GetSortHeader().GetItemRect(1, &r);
    int stray = 0;
    for (int y = r.top + m; y < r.bottom - m; ++y)
      for (int x = r.right - 3 * m - 2; x < r.right - m; ++x)
        stray += ui.Pixel(list.GetSortHeader(), x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(stray, 0);
  }
}

// Each test gets a 200 x 20 progress window made like a dialog item and subclassed into
// CLabeledProgress.
class ProgressTest : public ControlsTest {
 protected:
  CWnd parent;
  CLabeledProgress bar;
  void SetUp() override {
    ControlsTest::SetUp();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(parent.CreateEx(0, cls, "progress", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    ASSERT_TRUE(bar.SubclassWindow(RawControl(PROGRESS_CLASSA, "", 0, CRect(10, 10, 210, 30), &parent, 100)));
  }
  void TearDown() override {
    bar.DestroyWindow();
    parent.DestroyWindow();
    ControlsTest::TearDown();
  }
};

TEST_F(ProgressTest, MessagesAnswerLikeAProgressBar) {
  EXPECT_EQ(bar.SendMessage(PBM_SETRANGE32, 0, 10), 10);
  PBRANGE range{};
  EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE, (LPARAM)&range), 0);
  EXPECT_EQ(range.iHigh, 10);
  // FALSE answers the high limit (10), TRUE the low one (0) while also filling the PBRANGE.
  EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE, 0), 10);
  EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(5, 300)), 300);
  EXPECT_EQ(bar.SetPos(40), 0);
  // Each call answers the old position: 40 becomes 42, and a step of 10 then moves 42 to 52.
  EXPECT_EQ(bar.OffsetPos(2), 40);
  EXPECT_EQ(bar.SetStep(10), 1);
  EXPECT_EQ(bar.StepIt(), 42);
  EXPECT_EQ(bar.GetPos(), 52);
  // Before any colour is set the marker comes back; later calls return the colour they replace.
  EXPECT_EQ(bar.SetBarColor(RGB(1, 2, 3)), (COLORREF)CLR_DEFAULT_MARKER);
  EXPECT_EQ(bar.SetBarColor(RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(bar.SetBkColor(RGB(7, 8, 9)), (COLORREF)CLR_DEFAULT_MARKER);
  EXPECT_EQ(bar.SetTextColor(RGB(9, 9, 9)), (COLORREF)CLR_DEFAULT_MARKER);

  bar.SetWindowText("Signal");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(bar.SendMessage(WM_GETTEXT, sizeof(buffer), (LPARAM)buffer), 3);  // count - 1, terminated
  EXPECT_STREQ(buffer, "Sig");
  // A zero count copies nothing.
  EXPECT_EQ(bar.SendMessage(WM_GETTEXT, 0, (LPARAM)buffer), 0);
  char whole[16];
  EXPECT_EQ(bar.SendMessage(WM_GETTEXT, sizeof(whole), (LPARAM)whole), 6);
  EXPECT_STREQ(whole, "Signal");
}

TEST_F(ProgressTest, TextIsDrawnInBothClipRegionsAndAnEmptyRangePaintsNothing) {
  sim::CScopedTestFont font;
  const COLORREF red = RGB(200, 0, 0), white = RGB(255, 255, 255);
  // A range of 0 to 0 leaves the whole window to the parent's background.
  bar.SetRange32(0, 0);
  bar.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(bar, 100, 10), GetSysColor(COLOR_BTNFACE));  // the parent's background shows

  bar.SetRange32(0, 100);
  bar.SetBarColor(red);
  bar.SetBkColor(white);
  bar.SetPos(50);
  bar.SetWindowText("MMMMMMMMMMMM");  // replaces the percentage; crosses the bar's end
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(bar, 5, 10), red);
  EXPECT_EQ(ui.Pixel(bar, 195, 10), white);
  EXPECT_EQ(ui.Pixel(bar, 97, 10), white);  // text over the bar: the background's colour
  EXPECT_EQ(ui.Pixel(bar, 103, 10), red);   // text over the rest: the bar's colour

  bar.SetRange32(0, 1000);
  // 10 / 1000 of the 200-pixel bar is 2 pixels; 11 gives 2.2, still 2.
  bar.SetPos(10);  // 2 pixels
  ui.PumpUntilIdle();
  bar.SetPos(11);  // still 2 pixels: no repaint
  // A position that leaves the filled width unchanged invalidates nothing, while 500 moves it to
  // 100 pixels.
  EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
  bar.SetPos(500);
  EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE));
}

}  // namespace
