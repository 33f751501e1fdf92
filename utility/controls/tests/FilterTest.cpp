// The filtered edit and the exact-search combo, driven by keys and pastes through the queue.
#include <gtest/gtest.h>

#include "platform/os/osversion.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/controls/FilterCombo.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

class FilterTest : public ControlsTest {
 protected:
  CWnd parent;
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "filters", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    parent.DestroyWindow();
    ControlsTest::TearDown();
  }
  void MakeEdit(CCharFilterEdit& edit) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 100));
    edit.SetFocus();
  }
  size_t BeepCount() const { return ui.Beeps().size(); }
};

const char kHex[] = "0123456789abcdefABCDEF";

TEST_F(FilterTest, AllowedAndRefusedSetsFilterTypedKeysWithABeep) {
  const struct {
    const char* allowed;
    const char* refused;
    const char* typed;
    const char* shown;
    size_t beeps;
  } cases[] = {
      {kHex, nullptr, "1g2F", "12F", 1},
      {nullptr, "\\", "a\\b", "ab", 1},
      {nullptr, nullptr, "any\\thing", "any\\thing", 0},
      {kHex, "a", "ab", "b", 1},  // refused wins over allowed
  };
  for (const auto& c : cases) {
    CCharFilterEdit edit;
    MakeEdit(edit);
    edit.SetAllowedChars(c.allowed);
    edit.SetRefusedChars(c.refused);
    size_t before = BeepCount();
    ui.Type(c.typed);
    EXPECT_EQ(ui.Text(edit), c.shown) << c.typed;
    EXPECT_EQ(BeepCount() - before, c.beeps) << c.typed;
    edit.DestroyWindow();
  }
}

TEST_F(FilterTest, EditingAMaskedKeyWipesItUnlessTheMaskIsKept) {
  const struct {
    const char* allowed;
    UINT key;
    BYTE keepMask;
    const char* left;
    bool stillMasked;
  } cases[] = {
      {kHex, VK_BACK, 0, "", false},         // Backspace wipes where an allowed set exists
      {nullptr, VK_BACK, 0, "abcde", true},  // without one it edits normally
      {nullptr, VK_DELETE, 0, "", false},    // Delete always wipes
      {kHex, VK_BACK, 1, "abcde", true},     // keep-mask: ordinary editing
      {kHex, VK_DELETE, 1, "abcdef", true},  // caret at the end: nothing after it
  };
  for (const auto& c : cases) {
    CCharFilterEdit edit;
    MakeEdit(edit);
    edit.SetAllowedChars(c.allowed);
    edit.SetKeepMask(c.keepMask);
    edit.SetWindowText("abcdef");
    edit.SetPasswordChar('*');
    edit.SetSel(6, 6);
    ui.Key(c.key);
    EXPECT_EQ(ui.Text(edit), c.left) << c.key << " keep " << (int)c.keepMask;
    EXPECT_EQ(edit.GetPasswordChar() == '*', c.stillMasked);
    if (!c.stillMasked) {
      ui.Type("ab");  // what follows is shown in the clear
      EXPECT_EQ(ui.Text(edit), "ab");
    }
    edit.DestroyWindow();
  }
}

TEST_F(FilterTest, PasteIsFilteredLikeTypingOnEveryRoad) {
  for (int road = 0; road < 3; ++road) {
    CCharFilterEdit edit;
    MakeEdit(edit);
    edit.SetRefusedChars("\\");
    sim::ClipboardSetText("Home\\Net");
    size_t before = BeepCount();
    if (road == 0) ui.Key('V', false, true);
    if (road == 1) ui.Key(VK_INSERT, true);
    if (road == 2) edit.Paste();
    EXPECT_EQ(ui.Text(edit), "HomeNet") << road;
    EXPECT_EQ(BeepCount() - before, 1u) << road;
    edit.DestroyWindow();
  }
  CCharFilterEdit hex;
  MakeEdit(hex);
  hex.SetAllowedChars(kHex);
  sim::ClipboardSetText("12ab");
  size_t before = BeepCount();
  hex.Paste();
  EXPECT_EQ(ui.Text(hex), "12ab");
  EXPECT_EQ(BeepCount(), before);
}

TEST_F(FilterTest, DefaultTextStandsInForAnEmptyText) {
  CCharFilterEdit edit;
  MakeEdit(edit);
  edit.SetDefaultText("(none)");
  edit.SetWindowText("");
  EXPECT_EQ(ui.Text(edit), "(none)");
  edit.SetWindowText("key");
  EXPECT_EQ(ui.Text(edit), "key");
}

// USER32's exports as the combo finds them at run time: with GetComboBoxInfo, or without.
FARPROC WithComboInfo(const char* name) {
  return strcmp(name, "GetComboBoxInfo") == 0 ? reinterpret_cast<FARPROC>(&GetComboBoxInfo) : nullptr;
}
FARPROC WithoutComboInfo(const char*) { return nullptr; }

class FilterComboTest : public FilterTest {
 protected:
  CFilterCombo combo;
  void MakeCombo(sim::ModuleExportFn user32) {
    sim::OsRegisterModule("user32", user32);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(5, 40, 200, 140), &parent, 101));
    combo.AddString("Home");
    combo.AddString("Home2");
  }
  void TearDown() override {
    combo.DestroyWindow();
    sim::OsRegisterModule("user32", WithComboInfo);
    FilterTest::TearDown();
  }
};

TEST_F(FilterComboTest, ThroughGetComboBoxInfoOnlyExactSearchesFindAndCaseIsIgnored) {
  MakeCombo(WithComboInfo);
  combo.EnableEditFilter();
  combo.SetRefusedChars("\\");
  combo.EnableSearch(TRUE);
  EXPECT_TRUE(combo.IsListAttached());
  EXPECT_TRUE(combo.IsEditAttached());
  EXPECT_EQ(combo.FindString(-1, "Home"), CB_ERR);  // a prefix search never matches
  EXPECT_EQ(combo.FindString(-1, "Hom"), CB_ERR);
  EXPECT_EQ(combo.FindStringExact(-1, "home"), 0);
  EXPECT_EQ(combo.FindStringExact(0, "HOME2"), 1);
  EXPECT_EQ(combo.FindStringExact(0, "home"), 0);  // wraps past the start
  EXPECT_EQ(combo.SelectString(-1, "Home"), CB_ERR);

  // The profile-name field refuses a backslash from the first key on.
  combo.SetFocus();
  size_t before = BeepCount();
  ui.Type("Of\\fice");
  EXPECT_EQ(ui.Text(combo), "Office");
  EXPECT_EQ(BeepCount() - before, 1u);
}

TEST_F(FilterComboTest, WithoutGetComboBoxInfoTheForcedDropDownAttachesTheList) {
  MakeCombo(WithoutComboInfo);
  combo.EnableSearch(TRUE);
  EXPECT_FALSE(combo.IsListAttached());  // nothing to find it with until a search
  EXPECT_EQ(combo.FindStringExact(-1, "home"), 0);
  EXPECT_TRUE(combo.IsListAttached());
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.FindString(-1, "Home"), CB_ERR);
}

TEST_F(FilterComboTest, UnattachedListFallsBackToTheComboSearchWithCase) {
  MakeCombo(WithoutComboInfo);
  // Someone else holds the list window, so the combo cannot attach it.
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  CListBox other;
  ASSERT_TRUE(other.SubclassWindow(info.hwndList));
  combo.EnableSearch(TRUE);
  EXPECT_EQ(combo.FindStringExact(-1, "home"), CB_ERR);
  EXPECT_EQ(combo.FindStringExact(-1, "Home"), 0);
  EXPECT_EQ(combo.FindString(-1, "Home"), 0);      // Home is found first, and is equal
  EXPECT_EQ(combo.FindString(-1, "Hom"), CB_ERR);  // found Home, but not equal
  EXPECT_FALSE(combo.IsListAttached());
  other.UnsubclassWindow();
}

TEST_F(FilterComboTest, DropDownBeforeTheListIsAttachedSelectsOnlyAnExactMatch) {
  MakeCombo(WithoutComboInfo);
  combo.SetWindowText("Home");
  combo.ShowDropDown(TRUE);  // search disabled: the list stays unattached
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(ui.Text(combo), "Home");
  combo.ShowDropDown(FALSE);
  combo.SetWindowText("Hom");
  combo.ShowDropDown(TRUE);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);  // not Home, though it begins so
  EXPECT_EQ(ui.Text(combo), "Hom");
  EXPECT_EQ(combo.GetEditSel(), (DWORD)MAKELONG(3, 3));
  combo.ShowDropDown(FALSE);
}

}  // namespace
