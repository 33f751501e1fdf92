// The control wrappers as dialog code uses them, CMenu with a headless choice, and CFile
// round trips on the test machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cmenu.h"
#include "platform/os/paths.h"
#include "platform/ui/test/harness.h"

namespace {

// Orders list rows by their item data, largest first; with data 1 and 2 the row holding 2 comes to
// index 0.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }

// Each test runs inside its own scoped test machine and UI harness, with a visible 400 by 300
// parent window that SetUp creates and TearDown destroys.
class MfcCtrlsTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  CWnd parent;
  void SetUp() override {
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
};

TEST_F(MfcCtrlsTest, ComboListAndSliderWrappers) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 24), &parent, 10));
  combo.AddString("HomeNet");
  combo.AddString("Office");
  // The lookup ignores case, so "office" finds "Office" at index 1; -1 starts the search from the
  // first item.
  EXPECT_EQ(combo.FindStringExact(-1, "office"), 1);
  combo.SetItemData(1, 77);
  EXPECT_EQ(combo.GetItemData(1), 77u);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_STREQ((LPCTSTR)text, "HomeNet");
  // An index past the two items leaves the text empty rather than keeping "HomeNet" from the call
  // before.
  combo.GetLBText(5, text);
  EXPECT_STREQ((LPCTSTR)text, "");

  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 30, 300, 200), &parent, 11));
  list.InsertColumn(0, "Network", LVCFMT_LEFT, 120);
  std::string longName(300, 'n');
  list.InsertItem(0, longName.c_str());
  list.InsertItem(1, "b");
  list.SetItemData(0, 1);
  list.SetItemData(1, 2);
  EXPECT_EQ(std::string((LPCTSTR)list.GetItemText(0, 0)), longName);  // longer than any first buffer
  // Item data 1 and 2 reverse the two rows, so "b" moves to row 0.
  EXPECT_TRUE(list.SortItems(ByDataDescending, 0));
  EXPECT_STREQ((LPCTSTR)list.GetItemText(0, 0), "b");
  // Selecting row 1 and searching from -1 finds it as the first selected row.
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  ASSERT_NE(list.GetHeaderCtrl(), nullptr);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 1);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 210, 200, 240), &parent, 12));
  // SetPos past the range is clamped: 7 reads back as 3 on a 0..3 slider, and 11 reads back as 10
  // on a 0..10 progress bar.
  slider.SetRange(0, 3, TRUE);
  slider.SetPos(7);
  EXPECT_EQ(slider.GetPos(), 3);
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 250, 200, 270), &parent, 13));
  progress.SetRange32(0, 10);
  progress.SetPos(11);
  EXPECT_EQ(progress.GetPos(), 10);
}

TEST_F(MfcCtrlsTest, ToolTipKeepsItsToolsAndWidth) {
  CButton button;
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 24), &parent, 1));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&button));
  tip.Activate(FALSE);
  // SetMaxTipWidth returns the previous width, -1 before any was set, so the second call reads
  // back 400.
  EXPECT_EQ(tip.SetMaxTipWidth(400), -1);
  EXPECT_EQ(tip.SetMaxTipWidth(300), 400);
  // A deactivated tip still registers tools and counts them, and relaying a mouse move to it must
  // not fail.
  EXPECT_TRUE(tip.AddTool(&button, "Connect"));
  EXPECT_EQ(tip.GetToolCount(), 1);
  MSG m{button.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  tip.RelayEvent(&m);
  tip.DestroyWindow();
}

TEST_F(MfcCtrlsTest, MenuTrackedWithAChooser) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 1027, "E&xit");
  // The chooser answers for the user by picking the first item; it is cleared afterwards so it
  // does not answer later menus.
  sim::UiSetMenuChooser([](HMENU, const std::vector<sim::UiMenuItem>& items, POINT) { return items[0].id; });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &parent), 1027);
  sim::UiSetMenuChooser(nullptr);
  // The handle is kept before DestroyMenu so the test can check that it no longer names a menu.
  HMENU h = menu.GetSafeHmenu();
  menu.DestroyMenu();
  EXPECT_FALSE(IsMenu(h));
}

TEST_F(MfcCtrlsTest, FileRoundTripAndRefusedPaths) {
  std::string host;
  // The Windows path is mapped to its host location, whose directory must exist before the file
  // can be created.
  ASSERT_TRUE(sim::MapWindowsPath("C:\\help.rtf", &host));
  std::string dir = host.substr(0, host.rfind('/'));
  std::filesystem::create_directories(dir);
  {
    // The inner scope closes the writer before the file is reopened for reading.
    CFile f;
    ASSERT_TRUE(f.Open("C:\\help.rtf", CFile::modeCreate | CFile::modeWrite)) << GetLastError();
    f.Write("{\\rtf1 hi}", 10);
  }
  CFile f;
  ASSERT_TRUE(f.Open("C:\\HELP.RTF", CFile::modeRead | CFile::shareDenyNone));  // names match without case
  EXPECT_EQ(f.GetLength(), 10u);
  // The zeroed buffer keeps the text terminated for EXPECT_STREQ; the second Read, at end of file,
  // returns 0.
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof(buf)), 10u);
  EXPECT_STREQ(buf, "{\\rtf1 hi}");
  EXPECT_EQ(f.Read(buf, sizeof(buf)), 0u);
  CFile missing;
  EXPECT_FALSE(missing.Open("C:\\nothere.rtf", CFile::modeRead));
  EXPECT_FALSE(missing.Open("C:\\..\\..\\etc\\passwd", CFile::modeRead));  // cannot leave the machine
}

}  // namespace
