// A page built from a template as the utility builds its pages: data exchange both ways,
// validation failures as the user meets them, owner-drawn buttons and headers reaching the
// class's DrawItem, strings from the resource module, and worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/base/kobject.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdialog.h"
#include "platform/ui/test/harness.h"
#include "tests/support/wait.h"

namespace {

const char kTemplates[] = R"(
DIALOG 300 0 0 200 150
  STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
  CAPTION "Page"
  FONT 8 "Arial"
  CONTROL 1001 "edit" "" 5 5 60 12 ES_AUTOHSCROLL | WS_TABSTOP WS_EX_CLIENTEDGE
  CONTROL 1002 "edit" "" 5 20 60 12 ES_AUTOHSCROLL | WS_TABSTOP WS_EX_CLIENTEDGE
  CONTROL 1003 "edit" "" 5 35 60 12 ES_AUTOHSCROLL | WS_TABSTOP WS_EX_CLIENTEDGE
  CONTROL 1004 "combobox" "" 140 5 55 60 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  CONTROL 1005 "combobox" "" 140 20 55 60 CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP
  CONTROL 1006 "button" "Infrastructure" 5 55 60 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  CONTROL 1007 "button" "Ad hoc" 5 67 60 10 BS_AUTORADIOBUTTON
  CONTROL 1008 "button" "Auto" 5 79 60 10 BS_AUTORADIOBUTTON
  CONTROL 1009 "button" "Encrypt" 80 55 60 10 BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP
  CONTROL 1010 "button" "Go" 80 70 40 14 BS_OWNERDRAW | WS_TABSTOP
  CONTROL 1011 "SysListView32" "" 5 95 150 40 LVS_REPORT | WS_BORDER
END
STRINGTABLE
  239 "Connected to Internet"
END
)";

// Draws its face in one colour, so a test sees the override's ink.
class CFlatButton : public CButton {
 public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    HBRUSH b = CreateSolidBrush(RGB(0, 128, 255));
    FillRect(dis->hDC, &dis->rcItem, b);
    DeleteObject(b);
  }
};

class CArrowHeader : public CHeaderCtrl {
 public:
  std::vector<UINT> items;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    items.push_back(dis->itemID);
    HBRUSH b = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dis->hDC, &dis->rcItem, b);
    DeleteObject(b);
  }
};

class CPage : public CDialog {
 public:
  CPage() : CDialog(300) {}
  CString ssid = "HomeNet";
  int channel = 6;
  UINT beacon = 100;
  int rate = 1;
  CString region = "Europe";
  int mode = 1;
  int encrypt = BST_CHECKED;
  CFlatButton go;
  CListCtrl list;
  CArrowHeader header;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1010, go);
    DDX_Control(pDX, 1011, list);
    DDX_Text(pDX, 1001, ssid);
    DDV_MaxChars(pDX, ssid, 32);
    DDX_Text(pDX, 1002, channel);
    DDV_MinMaxInt(pDX, channel, 1, 14);
    DDX_Text(pDX, 1003, beacon);
    DDX_CBIndex(pDX, 1004, rate);
    DDX_CBString(pDX, 1005, region);
    DDX_Radio(pDX, 1006, mode);
    DDX_Check(pDX, 1009, encrypt);
  }
  BOOL OnInitDialog() override {
    for (const char* r : {"1 Mbps", "11 Mbps", "54 Mbps"}) SendDlgItemMessage(1004, CB_ADDSTRING, 0, (LPARAM)r);
    for (const char* r : {"Americas", "Europe", "Japan"}) SendDlgItemMessage(1005, CB_ADDSTRING, 0, (LPARAM)r);
    return CDialog::OnInitDialog();  // UpdateData(FALSE)
  }
};

class DialogDataTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  CPage page;
  void SetUp() override {
    sim::UiResourceSet set;
    std::string err;
    ASSERT_TRUE(sim::UiParseResources(kTemplates, ".", &set, &err)) << err;
    sim::UiRegisterResources((HINSTANCE)0x610000, set);
    ASSERT_TRUE(page.Create(300));
    ui.PumpUntilIdle();
  }
  void TearDown() override { page.DestroyWindow(); }
  HWND Item(int id) { return ::GetDlgItem(page.m_hWnd, id); }
};

TEST_F(DialogDataTest, ValuesGoIntoTheControlsAndComeBackAsTheUserLeftThem) {
  EXPECT_EQ(ui.Text(Item(1001)), "HomeNet");
  EXPECT_EQ(ui.Text(Item(1002)), "6");
  EXPECT_EQ(ui.Text(Item(1003)), "100");
  EXPECT_EQ(SendMessageA(Item(1004), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ui.Text(Item(1005)), "Europe");
  EXPECT_FALSE(ui.Checked(Item(1006)));
  EXPECT_TRUE(ui.Checked(Item(1007)));
  EXPECT_TRUE(ui.Checked(Item(1009)));
  EXPECT_EQ(SendMessageA(Item(1001), EM_GETLIMITTEXT, 0, 0), 32);  // DDV_MaxChars limits while loading

  SetWindowTextA(Item(1001), "Office");
  SetWindowTextA(Item(1002), " 11 ");
  SetWindowTextA(Item(1003), "4294967295");
  SendMessageA(Item(1004), CB_SETCURSEL, 2, 0);
  SetWindowTextA(Item(1005), "Moon");  // typed, in no list entry
  ui.Click(Item(1008));
  ui.Click(Item(1009));
  EXPECT_TRUE(page.UpdateData(TRUE));
  EXPECT_STREQ((LPCTSTR)page.ssid, "Office");
  EXPECT_EQ(page.channel, 11);
  EXPECT_EQ(page.beacon, 4294967295u);
  EXPECT_EQ(page.rate, 2);
  EXPECT_STREQ((LPCTSTR)page.region, "Moon");
  EXPECT_EQ(page.mode, 2);
  EXPECT_EQ(page.encrypt, BST_UNCHECKED);
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(DialogDataTest, AFieldThatFailsStopsTheExchangeWithAMessageAndTheFocusOnIt) {
  struct Case {
    int field;
    const char* text;
    const char* message;
  } cases[] = {
      {1001, "0123456789012345678901234567890123", "Enter no more than 32 characters."},
      {1002, "six", "Please enter an integer."},
      {1002, "15", "Please enter an integer between 1 and 14."},
      {1002, "99999999999", "Please enter an integer."},
      {1003, "-1", "Please enter a positive integer."},
      {1003, "4294967296", "Please enter a positive integer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sim::UiClearMessageBoxes();
    // A field read before its validation failed keeps what was read, as in the class
    // library: start each case from valid members.
    page.ssid = "HomeNet";
    page.channel = 6;
    page.beacon = 100;
    page.UpdateData(FALSE);
    // DDV_MaxChars limits typing, not text set by the program.
    SendMessageA(Item(1001), EM_LIMITTEXT, 0, 0);
    SetWindowTextA(Item(c.field), c.text);
    SendMessageA(Item(1004), CB_SETCURSEL, 0, 0);  // a later field: must keep its member
    int rateBefore = page.rate;
    EXPECT_FALSE(page.UpdateData(TRUE));
    auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(GetFocus(), Item(c.field));
    DWORD start = 1, end = 0;
    SendMessageA(Item(c.field), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, (DWORD)strlen(c.text));  // the whole text selected for retyping
    EXPECT_EQ(page.rate, rateBefore);
  }
}

TEST_F(DialogDataTest, OwnerDrawnButtonAndHeaderDrawThroughTheirOverrides) {
  page.list.InsertColumn(0, "SSID", LVCFMT_LEFT, 60);
  page.list.InsertColumn(1, "Signal", LVCFMT_LEFT, 60);
  ASSERT_TRUE(page.header.SubclassWindow(page.list.GetHeaderCtrl()->m_hWnd));
  for (int i = 0; i < 2; ++i) {
    HDITEMA hi{};
    hi.mask = HDI_FORMAT;
    hi.fmt = HDF_OWNERDRAW;
    page.header.SetItem(i, &hi);
  }
  page.Invalidate();
  ui.PumpUntilIdle();
  EXPECT_GT(page.go.draws, 0);
  EXPECT_EQ(ui.Pixel(Item(1010), 3, 3), RGB(0, 128, 255));
  ASSERT_GE(page.header.items.size(), 2u);
  EXPECT_EQ(page.header.items[0], 0u);
  EXPECT_EQ(page.header.items[1], 1u);
  EXPECT_EQ(ui.Pixel(page.header.m_hWnd, 70, 3), RGB(200, 0, 0));
  page.header.UnsubclassWindow();
}

TEST(MfcStringTest, LoadStringTakesTheResourceModuleFirstThenTheProgramsOwn) {
  sim::CScopedTestMachine machine;
  sim::UiResourceSet own, bundle;
  ASSERT_TRUE(sim::UiParseResources("STRINGTABLE\n 239 \"Connected\"\n 303 \"Arial\"\nEND\n", ".", &own, nullptr));
  ASSERT_TRUE(sim::UiParseResources("STRINGTABLE\n 239 \"Verbunden\"\nEND\n", ".", &bundle, nullptr));
  sim::UiRegisterResources((HINSTANCE)0x620000, own);
  CString s = "unchanged";
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_STREQ((LPCTSTR)s, "unchanged");
  EXPECT_TRUE(s.LoadString(239));
  EXPECT_STREQ((LPCTSTR)s, "Connected");
  HINSTANCE other = (HINSTANCE)0x630000;
  sim::UiRegisterResources(other, bundle);
  sim::UiRegisterResources((HINSTANCE)0x620000, own);  // own again; the other stays loaded
  AfxSetResourceHandle(other);
  EXPECT_TRUE(s.LoadString(239));
  EXPECT_STREQ((LPCTSTR)s, "Verbunden");
  EXPECT_TRUE(s.LoadString(303));  // not in the module: the program's own
  EXPECT_STREQ((LPCTSTR)s, "Arial");
  AfxSetResourceHandle(nullptr);
}

std::atomic<int> g_ran{0};
UINT CountRun(LPVOID p) {
  g_ran += *static_cast<int*>(p);
  return 7;
}

TEST(MfcThreadTest, WorkerRunsItsProcedureAndAnswersItsExitCode) {
  int add = 3;
  CWinThread* kept = AfxBeginThread(CountRun, &add, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(kept, nullptr);
  kept->m_bAutoDelete = FALSE;
  EXPECT_EQ(g_ran, 0);  // suspended
  kept->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(kept->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(kept->m_hThread, &code));
  EXPECT_EQ(code, 7u);
  delete kept;
  // The usual form: started at once, frees itself.
  ASSERT_NE(AfxBeginThread(CountRun, &add), nullptr);
  EXPECT_TRUE(wdtest::WaitUntil([] { return g_ran == 6; }, 60000, 5)) << g_ran;
}

}  // namespace
