// The controls' messages and notifications, driven through the real queue: check states,
// edit limits, password and clipboard, combo searches, list view sorting and clicks,
// trackbar and progress ranges, tab selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/machine/machine.h"
#include "platform/os/osversion.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/test/harness.h"

namespace {

// The parent: records WM_COMMAND codes, WM_NOTIFY codes and scroll codes as text.
std::vector<std::string>* g_events = nullptr;
LRESULT g_notifyAnswer = 0;
UINT g_vetoCode = 0;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_events) {
    if (msg == WM_COMMAND) g_events->push_back("cmd:" + std::to_string(LOWORD(wp)) + ":" + std::to_string(HIWORD(wp)));
    if (msg == WM_NOTIFY) {
      auto* n = (NMHDR*)lp;
      g_events->push_back("ntf:" + std::to_string(n->idFrom) + ":" + std::to_string((int)n->code));
      if (n->code == NM_CUSTOMDRAW) return ((NMCUSTOMDRAW*)lp)->dwDrawStage == CDDS_PREPAINT ? g_notifyAnswer : 0;
      if (g_vetoCode && n->code == g_vetoCode) return TRUE;
      if (n->code == LVN_COLUMNCLICK) g_events->push_back("col:" + std::to_string(((NMLISTVIEW*)lp)->iSubItem));
    }
    if (msg == WM_HSCROLL) g_events->push_back("hs:" + std::to_string(LOWORD(wp)));
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class ControlsTest : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  std::vector<std::string> events;
  HWND parent = nullptr;

  void SetUp() override {
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "CtlTestParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "CtlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    ui.PumpUntilIdle();
    g_events = &events;
  }
  void TearDown() override {
    g_events = nullptr;
    g_notifyAnswer = 0;
    g_vetoCode = 0;
    DestroyWindow(parent);
  }
  HWND Make(const char* cls, DWORD style, int id, RECT r = RECT{10, 10, 210, 40}, const char* text = "") {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, (HMENU)(UINT_PTR)id, nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    return h;
  }
  std::string Take() {
    std::string s;
    for (auto& e : events) s += (s.empty() ? "" : " ") + e;
    events.clear();
    return s;
  }
};

std::string Cmd(int id, int code) { return "cmd:" + std::to_string(id) + ":" + std::to_string(code); }
std::string Ntf(int id, UINT code) { return "ntf:" + std::to_string(id) + ":" + std::to_string((int)code); }

TEST_F(ControlsTest, ButtonClicksChangeCheckStatesByStyle) {
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;  // BM_GETCHECK after each BM_CLICK
  } cases[] = {
      {BS_PUSHBUTTON, {0, 0}},
      {BS_CHECKBOX, {0, 0}},  // a plain check box leaves the state to its parent
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
  };
  int id = 100;
  for (auto& c : cases) {
    HWND b = Make(WC_BUTTONA, c.style | WS_GROUP, ++id);
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
      SendMessageA(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), (LRESULT)c.afterClicks[i]) << "style " << c.style << " click " << i;
      EXPECT_EQ(Take(), Cmd(id, BN_CLICKED));
    }
    DestroyWindow(b);
  }
  // Indeterminate is only for three-state boxes; a disabled button ignores BM_CLICK.
  HWND two = Make(WC_BUTTONA, BS_AUTOCHECKBOX, 120);
  SendMessageA(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(two, BM_GETCHECK, 0, 0), BST_CHECKED);
  EnableWindow(two, FALSE);
  SendMessageA(two, BM_CLICK, 0, 0);
  EXPECT_EQ(Take(), "");
}

TEST_F(ControlsTest, AutoRadioButtonsAreExclusiveWithinTheirGroupOnly) {
  HWND a = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 1);
  HWND b = Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 2);
  HWND c = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 3);  // the next group
  SendMessageA(c, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(a, BM_CLICK, 0, 0);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A real mouse click through the queue does the same.
  ui.Click(a);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ControlsTest, OwnerDrawButtonAsksItsParentToDraw) {
  UINT drawn = 0;
  static UINT* s_drawn;
  s_drawn = &drawn;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_DRAWITEM) *s_drawn = ((DRAWITEMSTRUCT*)l)->CtlType;
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "OdParent";
  RegisterClassA(&wc);
  HWND p = CreateWindowExA(0, "OdParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  CreateWindowExA(0, WC_BUTTONA, "x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 50, 20, p, (HMENU)5, nullptr,
                  nullptr);
  ui.PumpUntilIdle();
  EXPECT_EQ(drawn, (UINT)ODT_BUTTON);
  DestroyWindow(p);
}

TEST_F(ControlsTest, EditLimitPasswordAndClipboard) {
  HWND e = Make(WC_EDITA, ES_AUTOHSCROLL | WS_BORDER, 7);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  sim::ClipboardSetText("abcdefgh");
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(ui.Text(e), "abcde");  // the limit trims a paste
  std::string seq = Take();
  EXPECT_NE(seq.find(Cmd(7, EN_MAXTEXT)), std::string::npos) << seq;
  EXPECT_NE(seq.find(Cmd(7, EN_CHANGE)), std::string::npos) << seq;

  // Selection replaced by a paste; a paste of a line break stops at it in a single-line edit.
  SendMessageA(e, EM_SETSEL, 1, 3);
  sim::ClipboardSetText("X\r\nY");
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(ui.Text(e), "aXde");
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 2u);

  // Copy gives the selection; a password edit shows stars and never copies or cuts.
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  std::string clip;
  ASSERT_TRUE(sim::ClipboardGetText(&clip));
  EXPECT_EQ(clip, "aXde");
  HWND pw = Make(WC_EDITA, ES_PASSWORD, 8, RECT{10, 50, 210, 80});
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
  SetWindowTextA(pw, "secret");
  SendMessageA(pw, EM_SETSEL, 0, -1);
  SendMessageA(pw, WM_COPY, 0, 0);
  SendMessageA(pw, WM_CUT, 0, 0);
  ASSERT_TRUE(sim::ClipboardGetText(&clip));
  EXPECT_EQ(clip, "aXde");
  EXPECT_EQ(ui.Text(pw), "secret");
  SendMessageA(pw, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(ControlsTest, EditTypingHonoursStyles) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* result;
  } cases[] = {
      {0, "Ab1", "Ab1"},        {ES_NUMBER, "a1b2", "12"}, {ES_UPPERCASE, "Ab1", "AB1"}, {ES_LOWERCASE, "Ab1", "ab1"},
      {ES_READONLY, "Ab1", ""},
  };
  int id = 30;
  for (auto& c : cases) {
    HWND e = Make(WC_EDITA, c.style, ++id);
    SetFocus(e);
    ui.Type(c.typed);
    EXPECT_EQ(ui.Text(e), c.result) << "style " << c.style;
    DestroyWindow(e);
  }
  // Backspace and EN_SETFOCUS.
  HWND e = Make(WC_EDITA, 0, 40);
  Take();
  SetFocus(e);
  EXPECT_EQ(Take(), Cmd(40, EN_SETFOCUS));
  ui.Type("abc");
  ui.Key(VK_BACK);
  EXPECT_EQ(ui.Text(e), "ab");
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(ControlsTest, ComboSearchesItemDataAndInfo) {
  HWND cb = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 9, RECT{10, 10, 210, 34});
  for (const char* s : {"Alpha", "alphabet", "Beta", "ALPHA"}) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)s);
  struct Case {
    UINT msg;
    int start;
    const char* text;
    int expect;
  } cases[] = {
      {CB_FINDSTRINGEXACT, -1, "alpha", 0},      // no case
      {CB_FINDSTRINGEXACT, 0, "alpha", 3},       // starts after the start index
      {CB_FINDSTRINGEXACT, 3, "alpha", 0},       // and wraps round
      {CB_FINDSTRINGEXACT, -1, "alph", CB_ERR},  // exact means whole
      {CB_FINDSTRING, 0, "alph", 1},             // prefix
      {CB_FINDSTRING, -1, "beta", 2},
      {CB_FINDSTRING, -1, "gamma", CB_ERR},
  };
  for (auto& c : cases)
    EXPECT_EQ(SendMessageA(cb, c.msg, (WPARAM)c.start, (LPARAM)c.text), c.expect) << c.text << " from " << c.start;
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 2, 0x1234), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 2, 0), 0x1234);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 1, 0), 8);

  // CB_SETCURSEL is quiet; a user's choice by key says CBN_SELCHANGE.
  Take();
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(ui.Text(cb), "Beta");
  EXPECT_EQ(Take(), "");
  SetFocus(cb);
  Take();
  ui.Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_NE(Take().find(Cmd(9, CBN_SELCHANGE)), std::string::npos);

  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  EXPECT_EQ(info.hwndCombo, cb);
  EXPECT_EQ(info.hwndItem, cb);  // a drop-down list has no edit
  EXPECT_NE(info.hwndList, nullptr);
  info.cbSize = 0;
  EXPECT_FALSE(GetComboBoxInfo(cb, &info));
}

TEST_F(ControlsTest, DropDownComboEditsAndDropsItsList) {
  HWND cb = Make(WC_COMBOBOXA, CBS_DROPDOWN, 11, RECT{10, 10, 210, 150});  // the height dropped
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "net-one");
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "net-two");
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(cb, &info));
  ASSERT_NE(info.hwndItem, cb);
  Take();
  SetFocus(info.hwndItem);
  ui.Type("abc");
  EXPECT_EQ(ui.Text(cb), "abc");
  std::string seq = Take();
  EXPECT_NE(seq.find(Cmd(11, CBN_SETFOCUS)), std::string::npos) << seq;
  EXPECT_NE(seq.find(Cmd(11, CBN_EDITCHANGE)), std::string::npos) << seq;

  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_NE(Take().find(Cmd(11, CBN_DROPDOWN)), std::string::npos);
  // Clicking the second item picks it and closes the list.
  int ih = (int)SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
  ui.ClickAt(info.hwndList, POINT{5, ih + ih / 2});
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(ui.Text(cb), "net-two");
  seq = Take();
  EXPECT_NE(seq.find(Cmd(11, CBN_SELCHANGE)), std::string::npos) << seq;
  EXPECT_NE(seq.find(Cmd(11, CBN_CLOSEUP)), std::string::npos) << seq;
}

// A dropped list shows its chosen item with no blank row below the last item: the top row
// the selection left stays only as far as the last page stays full. Every row of the
// dropped list is drawn (holds other pixels than the window colour).
TEST_F(ControlsTest, DroppedListShowsTheChosenItemWithItsLastPageFull) {
  const struct { int items, chosen, top; } cases[] = {{12, 11, 4}, {12, 6, 4}, {12, 2, 2}, {12, 0, 0}, {3, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("items " + std::to_string(c.items) + ", chosen " + std::to_string(c.chosen));
    HWND cb = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | WS_VSCROLL, 13, RECT{10, 10, 210, 10});
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(cb, &info));
    int ih = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
    RECT closed;
    GetWindowRect(cb, &closed);
    // Room for eight rows below the closed box.
    MoveWindow(cb, 10, 10, 200, (closed.bottom - closed.top) + 8 * ih + 2, TRUE);
    for (int i = 0; i < c.items; ++i) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
    SendMessageA(cb, CB_SETCURSEL, (WPARAM)c.chosen, 0);
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    ui.PumpUntilIdle();
    EXPECT_EQ(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0), c.top);
    EXPECT_EQ(ui.ListRows(info.hwndList), std::min(c.items, 8));
    EXPECT_EQ(ui.BlankListRows(info.hwndList), std::vector<int>{});
    if (c.items == 12 && c.chosen == 11)
      ui.Snapshot(info.hwndList, std::string(WD_BINARY_DIR) + "/tests/combo-dropped-last-item.png");
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(cb);
  }
  // A list box scrolls no further than its last page full, whatever top row it is given.
  HWND lb = Make(WC_LISTBOXA, WS_VSCROLL, 14, RECT{10, 10, 210, 10});
  int ih = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  MoveWindow(lb, 10, 10, 200, 4 * ih, TRUE);
  RECT r;
  GetClientRect(lb, &r);
  int page = r.bottom / ih;
  for (int i = 0; i < 10; ++i) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM) "row");
  SendMessageA(lb, LB_SETTOPINDEX, 9, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 10 - page);
  SendMessageA(lb, LB_SETTOPINDEX, 2, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 2);
}

TEST_F(ControlsTest, ListBoxItemsSelectionAndSort) {
  HWND lb = Make(WC_LISTBOXA, LBS_NOTIFY | LBS_SORT, 12, RECT{10, 10, 210, 110});
  for (const char* s : {"c", "a", "b"}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
  char buf[8];
  SendMessageA(lb, LB_GETTEXT, 0, (LPARAM)buf);
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, -1, (LPARAM) "C"), 2);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), -1);
  Take();
  int ih = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
  ui.ClickAt(lb, POINT{5, ih + 1});
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Take(), Cmd(12, LBN_SELCHANGE));
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);  // follows its item

  // A sorted insert ignores case and puts an equal text after the ones already there.
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  for (const char* s : {"b", "D", "a", "B", "d", "c", "A"}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
  std::string order;
  for (int i = 0; i < (int)SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i) {
    SendMessageA(lb, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    order += buf;
  }
  EXPECT_EQ(order, "aAbBcDd");
}

int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM descending) {
  int c = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -c : c;
}

class ListViewTest : public ControlsTest {
 protected:
  HWND lv = nullptr;
  void SetUp() override {
    ControlsTest::SetUp();
    lv = Make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 20, RECT{0, 0, 300, 120});
    const char* names[] = {"Gamma", "Alpha", "Beta"};
    LPARAM data[] = {30, 10, 20};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = const_cast<char*>(c ? "Signal" : "Name");
      col.cx = 100;
      SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)c, (LPARAM)&col);
    }
    for (int i = 0; i < 3; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<char*>(names[i]);
      it.lParam = data[i];
      EXPECT_EQ(SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it), i);
      std::string sub = std::to_string(data[i]) + "%";
      it.iSubItem = 1;
      it.pszText = const_cast<char*>(sub.c_str());
      SendMessageA(lv, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
    }
    ui.PumpUntilIdle();
    Take();
  }
  std::string Order() {
    std::string s;
    for (int i = 0; i < (int)SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0); ++i) {
      char buf[32];
      LVITEMA it{};
      it.iSubItem = 1;
      it.pszText = buf;
      it.cchTextMax = sizeof(buf);
      SendMessageA(lv, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
      s += std::string(s.empty() ? "" : ",") + buf;
    }
    return s;
  }
};

TEST_F(ListViewTest, SortsByItemDataKeepingSubItemsAndState) {
  LVITEMA st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&st);  // Gamma, data 30
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 0, (LPARAM)ByData));
  EXPECT_EQ(Order(), "10%,20%,30%");
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  EXPECT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 1, (LPARAM)ByData));
  EXPECT_EQ(Order(), "30%,20%,10%");
  LVFINDINFOA f{};
  f.flags = LVFI_PARAM;
  f.lParam = 20;
  EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&f), 1);
  // A buffer shorter than the text gets a terminated prefix.
  char small[4];
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.iItem = 0;
  it.pszText = small;
  it.cchTextMax = sizeof(small);
  SendMessageA(lv, LVM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_STREQ(small, "Gam");
}

TEST_F(ListViewTest, ClicksSelectAndNotifyAndColumnClickComesFromTheHeader) {
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 1, (LPARAM)&r));
  ui.ClickAt(lv, POINT{110, (r.top + r.bottom) / 2});
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
  std::string seq = Take();
  EXPECT_NE(seq.find(Ntf(20, LVN_ITEMCHANGED)), std::string::npos) << seq;
  EXPECT_NE(seq.find(Ntf(20, NM_CLICK)), std::string::npos) << seq;
  // Single selection: the next click moves it.
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 2, (LPARAM)&r));
  ui.ClickAt(lv, POINT{10, (r.top + r.bottom) / 2});
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);

  HWND header = (HWND)SendMessageA(lv, LVM_GETHEADER, 0, 0);
  ASSERT_NE(header, nullptr);
  Take();
  ui.ClickAt(header, POINT{150, 5});
  EXPECT_NE(Take().find("col:1"), std::string::npos);
}

TEST_F(ListViewTest, ScrollingAndEnsureVisible) {
  for (int i = 3; i < 40; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<char*>("row");
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  int page = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  ASSERT_GT(page, 0);
  ASSERT_LT(page, 40);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 30, FALSE));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 30 - page + 1);
  EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 2);
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 2, (LPARAM)&r);
  SendMessageA(lv, LVM_SCROLL, 0, 3 * (r.bottom - r.top));
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 5);
  SendMessageA(lv, LVM_SCROLL, 0, -100000);  // clamped at the top
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_FALSE(SendMessageA(lv, LVM_ENSUREVISIBLE, 99, FALSE));
  EXPECT_GT(SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, (LPARAM) "wide text"),
            SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, (LPARAM) "w"));
}

// A list measures on its font as a DC with that font selected would: its default font, one
// set by WM_SETFONT, and a handle that is no font (the DC keeps its own).
TEST_F(ListViewTest, StringWidthIsTheTextExtentInTheListsFont) {
  HFONT big = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HFONT gone = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  DeleteObject(gone);
  const char* text = "Network 42 (G)";
  for (HFONT font : {(HFONT) nullptr, big, gone}) {
    if (font) SendMessageA(lv, WM_SETFONT, (WPARAM)font, FALSE);
    HDC dc = GetDC(lv);
    HGDIOBJ old = font ? SelectObject(dc, font) : SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE want{};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &want);
    SelectObject(dc, old);
    ReleaseDC(lv, dc);
    EXPECT_EQ(SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, (LPARAM)text), want.cx) << font;
  }
  DeleteObject(big);
}

// LVM_SETITEMSTATE on item -1 leaves every item as setting them one by one would.
TEST_F(ListViewTest, StateOfEveryItemAtOnceIsTheStateOfEachInTurn) {
  struct Case {
    DWORD style;
    UINT state, mask;
  } cases[] = {
      {LVS_SINGLESEL, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED},
      {LVS_SINGLESEL, LVIS_SELECTED, LVIS_SELECTED},
      {LVS_SINGLESEL, 0, LVIS_SELECTED},
      {0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED},
      {0, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED},
      {0, LVIS_FOCUSED, LVIS_FOCUSED},
  };
  auto make = [&](DWORD style) {
    HWND list = Make(WC_LISTVIEWA, LVS_REPORT | style, 30, RECT{0, 0, 300, 120});
    for (int i = 0; i < 4; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_STATE;
      it.iItem = i;
      it.pszText = const_cast<char*>("row");
      // The second item starts selected and focused, the last one selected.
      it.state = i == 1 ? LVIS_SELECTED | LVIS_FOCUSED : i == 3 ? LVIS_SELECTED : 0;
      it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
    }
    return list;
  };
  auto states = [](HWND list) {
    std::string s;
    for (int i = 0; i < (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i)
      s += std::to_string(SendMessageA(list, LVM_GETITEMSTATE, (WPARAM)i, LVIS_SELECTED | LVIS_FOCUSED)) + ",";
    return s + " mark " + std::to_string(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0));
  };
  for (const Case& c : cases) {
    LVITEMA st{};
    st.state = c.state;
    st.stateMask = c.mask;
    HWND each = make(c.style), all = make(c.style);
    for (int i = 0; i < 4; ++i) SendMessageA(each, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&st);
    SendMessageA(all, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st);
    EXPECT_EQ(states(all), states(each)) << "style " << c.style << " state " << c.state << " mask " << c.mask;
    DestroyWindow(each);
    DestroyWindow(all);
  }
  // What the single-selection survey list shows after it: its last row alone.
  HWND list = make(LVS_SINGLESEL);
  LVITEMA st{};
  st.state = st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st);
  EXPECT_EQ(states(list), "0,0,0,3, mark 3");
}

TEST_F(ListViewTest, CustomDrawAsksPerItemWhenTheParentWantsIt) {
  g_notifyAnswer = CDRF_NOTIFYITEMDRAW;
  InvalidateRect(lv, nullptr, TRUE);
  ui.PumpUntilIdle();
  std::string seq = Take();
  size_t n = 0;
  for (size_t at = seq.find(Ntf(20, NM_CUSTOMDRAW)); at != std::string::npos;
       at = seq.find(Ntf(20, NM_CUSTOMDRAW), at + 1))
    ++n;
  EXPECT_EQ(n, 1u + 3u) << seq;  // the pre-paint and one per item
}

TEST_F(ControlsTest, ProgressPositionStaysInItsRange) {
  HWND pb = Make(PROGRESS_CLASSA, 0, 13);
  struct Step {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT ret;  // -99: not checked
    int pos;
  } steps[] = {
      {PBM_SETRANGE32, 0, 50, -99, 0},
      {PBM_SETPOS, 70, 0, 0, 50},  // returns the previous position, clamps the new one
      {PBM_SETPOS, (WPARAM)-5, 0, 50, 0},
      {PBM_DELTAPOS, 30, 0, 0, 30},
      {PBM_DELTAPOS, 100, 0, 30, 50},
      {PBM_SETSTEP, 20, 0, 10, 50},
      {PBM_STEPIT, 0, 0, 50, 20},                                     // past the end wraps round
      {PBM_SETRANGE, 0, MAKELPARAM(25, 40), MAKELRESULT(0, 50), 25},  // the position follows the range
  };
  for (auto& s : steps) {
    LRESULT r = SendMessageA(pb, s.msg, s.wp, s.lp);
    if (s.ret != -99) {
      EXPECT_EQ(r, s.ret) << "msg " << s.msg;
    }
    EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), s.pos) << "msg " << s.msg;
  }
  PBRANGE range{};
  EXPECT_EQ(SendMessageA(pb, PBM_GETRANGE, TRUE, (LPARAM)&range), 25);
  EXPECT_EQ(range.iHigh, 40);
}

TEST_F(ControlsTest, TrackbarRangesTicsPagesAndScrollNotifications) {
  HWND tb = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 14, RECT{10, 10, 210, 40});
  SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(1, 5));
  struct Case {
    UINT msg;
    LPARAM value;
    int pos;
  } cases[] = {{TBM_SETPOS, 3, 3},      {TBM_SETPOS, 9, 5}, {TBM_SETPOS, -2, 1},    {TBM_SETRANGEMIN, 2, 2},
               {TBM_SETRANGEMAX, 4, 2}, {TBM_SETPOS, 4, 4}, {TBM_SETRANGEMAX, 3, 3}};
  for (auto& c : cases) {
    SendMessageA(tb, c.msg, TRUE, c.value);
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), c.pos) << c.msg << " " << c.value;
  }
  SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageA(tb, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(SendMessageA(tb, TBM_GETNUMTICS, 0, 0), 11);
  SendMessageA(tb, TBM_SETPAGESIZE, 0, 25);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPAGESIZE, 0, 0), 25);
  SendMessageA(tb, TBM_SETPOS, TRUE, 50);
  SetFocus(tb);
  Take();
  ui.Key(VK_NEXT);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 75);
  EXPECT_EQ(Take(), "hs:" + std::to_string(TB_PAGEDOWN) + " hs:" + std::to_string(TB_ENDTRACK));
  ui.Key(VK_END);
  ui.Key(VK_RIGHT);
  EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 100);
}

// Tic marks as drawn: the columns (rows when vertical) of dark pixels outside the thumb's
// extent, on either side of it, where a trackbar 26 pixels across (a slider 16 dialog units
// high) has room for them. A tic per frequency step, the first and last always.
TEST_F(ControlsTest, TrackbarDrawsTicMarksPerFrequencyAndAtBothEnds) {
  const struct {
    DWORD style;
    int min, max, freq;
    std::vector<int> settics;
    int before, after;  // tic marks drawn on each side of the thumb
  } cases[] = {
      {TBS_AUTOTICKS, 256, 2346, 110, {}, 0, 20},  // the Advanced dialog's thresholds
      {TBS_AUTOTICKS, 0, 100, 30, {}, 0, 5},       // 0 30 60 90 and the last, 100
      {TBS_AUTOTICKS | TBS_TOP, 0, 100, 25, {}, 5, 0},
      {TBS_AUTOTICKS | TBS_BOTH, 0, 100, 50, {}, 3, 3},
      {TBS_AUTOTICKS | TBS_VERT, 0, 10, 5, {}, 0, 3},
      {0, 0, 100, 10, {}, 0, 2},  // without TBS_AUTOTICKS the ends only
      {0, 0, 100, 1, {40, 70}, 0, 4},
      {TBS_AUTOTICKS | TBS_NOTICKS, 0, 100, 10, {}, 0, 0},
  };
  int id = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " range " << c.min << ".." << c.max);
    bool vertical = (c.style & TBS_VERT) != 0;
    RECT place = vertical ? RECT{10, 10, 36, 210} : RECT{10, 10, 300, 36};
    HWND tb = Make(TRACKBAR_CLASSA, c.style, id++, place);
    SendMessageA(tb, TBM_SETRANGEMIN, FALSE, c.min);
    SendMessageA(tb, TBM_SETRANGEMAX, FALSE, c.max);
    SendMessageA(tb, TBM_SETTICFREQ, c.freq, 0);
    for (int v : c.settics) SendMessageA(tb, TBM_SETTIC, 0, v);
    SendMessageA(tb, TBM_SETPOS, TRUE, c.min);
    ui.PumpUntilIdle();
    RECT thumb{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    int lo = vertical ? thumb.left : thumb.top, hi = vertical ? thumb.right : thumb.bottom;
    int length = vertical ? 200 : 290;
    auto dark = [&](int along, int across) {
      COLORREF p = vertical ? ui.Pixel(tb, across, along) : ui.Pixel(tb, along, across);
      return GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80;
    };
    // Marks along one side: runs of dark lines, each line dark across its three pixels.
    auto count = [&](int from, int to) {
      int marks = 0;
      bool inMark = false;
      for (int along = 0; along < length; ++along) {
        bool any = false;
        for (int across = std::max(0, from); across < std::min(26, to); ++across) any = any || dark(along, across);
        if (any && !inMark) ++marks;
        inMark = any;
      }
      return marks;
    };
    EXPECT_EQ(count(0, lo), c.before) << "thumb across " << lo << ".." << hi;
    EXPECT_EQ(count(hi, 26), c.after) << "thumb across " << lo << ".." << hi;
    EXPECT_GE(hi - lo, 14) << "the thumb keeps its size";
    DestroyWindow(tb);
  }
  // The ends sit under the thumb's centre at the first and the last value.
  HWND tb = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, id, RECT{10, 10, 300, 36});
  SendMessageA(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  SendMessageA(tb, TBM_SETTICFREQ, 50, 0);
  ui.PumpUntilIdle();
  for (int pos : {0, 100}) {
    SendMessageA(tb, TBM_SETPOS, TRUE, pos);
    RECT thumb{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    COLORREF p = ui.Pixel(tb, (thumb.left + thumb.right) / 2, thumb.bottom + 2);
    EXPECT_EQ(p, GetSysColor(COLOR_BTNTEXT)) << pos;
  }
}

TEST_F(ControlsTest, TabSelectionByClickCanBeRefused) {
  HWND tab = Make(WC_TABCONTROLA, 0, 15, RECT{0, 0, 300, 200});
  for (const char* s : {"General", "Advanced", "About"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<char*>(s);
    SendMessageA(tab, TCM_INSERTITEMA, 99, (LPARAM)&it);
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  RECT r;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 2, (LPARAM)&r));
  Take();
  ui.ClickAt(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  std::string seq = Take();
  EXPECT_NE(seq.find(Ntf(15, TCN_SELCHANGING) + " " + Ntf(15, TCN_SELCHANGE)), std::string::npos) << seq;
  // TCM_SETCURSEL is quiet and answers the previous selection.
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 1, 0), 2);
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 7, 0), -1);
  EXPECT_EQ(Take(), "");
  g_vetoCode = TCN_SELCHANGING;
  ui.ClickAt(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  RECT page{0, 0, 300, 200};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&page);
  EXPECT_GT(page.top, 0);
  EXPECT_LT(page.right, 300);
}

TEST_F(ControlsTest, ControlsDrawAsClassicControls) {
  sim::CScopedTestFont font;
  MoveWindow(parent, 0, 0, 420, 260, TRUE);
  Make(WC_BUTTONA, BS_DEFPUSHBUTTON, 1, RECT{10, 10, 90, 34}, "OK");
  HWND chk = Make(WC_BUTTONA, BS_AUTOCHECKBOX, 2, RECT{100, 10, 200, 34}, "Check");
  SendMessageA(chk, BM_SETCHECK, BST_CHECKED, 0);
  Make(WC_BUTTONA, BS_GROUPBOX, 3, RECT{210, 5, 400, 80}, "Group");
  HWND e = Make(WC_EDITA, 0, 4, RECT{10, 44, 200, 66}, "text");
  SetWindowLongA(e, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  HWND cb = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST, 5, RECT{10, 76, 200, 100});
  SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM) "choice");
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  HWND pb = Make(PROGRESS_CLASSA, 0, 6, RECT{10, 110, 200, 130});
  SendMessageA(pb, PBM_SETPOS, 60, 0);
  HWND tb = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 7, RECT{210, 90, 400, 130});
  SendMessageA(tb, TBM_SETTICFREQ, 10, 0);
  SendMessageA(tb, TBM_SETPOS, TRUE, 30);
  HWND lv = Make(WC_LISTVIEWA, LVS_REPORT, 8, RECT{10, 140, 400, 240});
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<char*>("Name");
  col.cx = 120;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_STATE;
  it.pszText = const_cast<char*>("row");
  it.state = it.stateMask = LVIS_SELECTED;
  SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  SetFocus(lv);
  ui.PumpUntilIdle();
  // Raised push button: light top-left edge, dark bottom-right; face inside.
  HWND ok = GetDlgItem(parent, 1);
  EXPECT_EQ(ui.Pixel(ok, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // default button's black frame
  EXPECT_EQ(ui.Pixel(ok, 2, 2), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(ui.Pixel(ok, 78, 22), GetSysColor(COLOR_3DDKSHADOW));
  // Progress bar filled with the highlight colour on its left, face on its right.
  EXPECT_EQ(ui.Pixel(pb, 4, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ui.Pixel(pb, 185, 10), GetSysColor(COLOR_BTNFACE));
  // The selected, focused list row is highlighted.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r);
  EXPECT_EQ(ui.Pixel(lv, 100, (r.top + r.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
  ui.Snapshot(parent, std::string(WD_BINARY_DIR) + "/controls.png");
  // The same controls as a person reads them: in the metric-compatible face of the dialogs.
  sim::GdiUseTestFontForAll(false);
  HFONT face = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    SendMessageA(c, WM_SETFONT, (WPARAM)face, FALSE);
  InvalidateRect(parent, nullptr, TRUE);
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.Pixel(pb, 4, 10), GetSysColor(COLOR_HIGHLIGHT));
  ui.Snapshot(parent, std::string(WD_BINARY_DIR) + "/controls_readable.png");
  DestroyWindow(parent);
  parent = nullptr;
  DeleteObject(face);
}

TEST_F(ControlsTest, MinimumTabWidthWidensShortLabels) {
  HWND tab = Make(WC_TABCONTROLA, 0, 16, RECT{0, 0, 300, 200});
  for (const char* s : {"A", "Networks"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<char*>(s);
    SendMessageA(tab, TCM_INSERTITEMA, 99, (LPARAM)&it);
  }
  RECT natural[2], wide[2];
  for (int i = 0; i < 2; ++i) SendMessageA(tab, TCM_GETITEMRECT, i, (LPARAM)&natural[i]);
  int networks = natural[1].right - natural[1].left;
  ASSERT_LT(natural[0].right - natural[0].left, networks);
  EXPECT_EQ(SendMessageA(tab, TCM_SETMINTABWIDTH, 0, networks), 0);  // answers the previous minimum
  for (int i = 0; i < 2; ++i) SendMessageA(tab, TCM_GETITEMRECT, i, (LPARAM)&wide[i]);
  EXPECT_EQ(wide[0].right - wide[0].left, networks);
  EXPECT_EQ(wide[1].right - wide[1].left, networks);                  // a label already wider keeps its width
  EXPECT_EQ(SendMessageA(tab, TCM_SETMINTABWIDTH, 0, -1), networks);  // -1: back to the default
  SendMessageA(tab, TCM_GETITEMRECT, 0, (LPARAM)&wide[0]);
  EXPECT_EQ(wide[0].right, natural[0].right);
}

TEST_F(ControlsTest, BlendedImageListDrawingMixesOpaquePixelsTowardTheHighlight) {
  HIMAGELIST il = ImageList_Create(4, 1, ILC_COLOR24 | ILC_MASK, 1, 1);
  std::vector<uint32_t> px = {0x000000, 0xFFFFFF, 0x808080, 0x000000};
  HBITMAP image = sim::GdiBitmapFromPixels(4, 1, px);
  HBITMAP mask = sim::GdiBitmapFromPixels(4, 1, {0, 0, 0, 0xFFFFFF});  // the last pixel is transparent
  ASSERT_EQ(ImageList_Add(il, image, mask), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(4, 1, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  auto mix = [&](COLORREF c, int q) {
    auto m = [&](int a, int b) { return (a * (4 - q) + b * q + 2) / 4; };
    return RGB(m(GetRValue(c), GetRValue(hl)), m(GetGValue(c), GetGValue(hl)), m(GetBValue(c), GetBValue(hl)));
  };
  struct Case {
    UINT style;
    int quarters;
  } cases[] = {{ILD_NORMAL, 0}, {ILD_BLEND25, 1}, {ILD_FOCUS, 1}, {ILD_BLEND50, 2}, {ILD_SELECTED, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, RGB(0, 200, 0));
    ASSERT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, c.style));
    EXPECT_EQ(GetPixel(dc, 0, 0), mix(RGB(0, 0, 0), c.quarters));
    EXPECT_EQ(GetPixel(dc, 1, 0), mix(RGB(255, 255, 255), c.quarters));
    EXPECT_EQ(GetPixel(dc, 2, 0), mix(RGB(128, 128, 128), c.quarters));
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 200, 0));  // the background stays as it was
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  DeleteObject(image);
  DeleteObject(mask);
  ImageList_Destroy(il);
}

TEST_F(ControlsTest, GetComboBoxInfoIsFoundInUser32AtRunTime) {
  HMODULE user32 = LoadLibraryA("USER32.DLL");
  ASSERT_NE(user32, nullptr);
  typedef BOOL(WINAPI * GetInfoFn)(HWND, PCOMBOBOXINFO);
  auto fn = reinterpret_cast<GetInfoFn>(GetProcAddress(user32, "GetComboBoxInfo"));
  ASSERT_NE(fn, nullptr);
  HWND cb = Make(WC_COMBOBOXA, CBS_DROPDOWN, 17, RECT{10, 10, 200, 150});
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  EXPECT_TRUE(fn(cb, &info));
  EXPECT_EQ(info.hwndCombo, cb);
  EXPECT_NE(info.hwndItem, nullptr);
  EXPECT_EQ(GetProcAddress(user32, "NoSuchCall"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
}

}  // namespace
