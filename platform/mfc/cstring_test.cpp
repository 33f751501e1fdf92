#include <gtest/gtest.h>

#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"

TEST(CString, CompareNoCaseUsesThePinnedCollation) {
  CString s("Reachon(tm) JORV");
  EXPECT_EQ(s.CompareNoCase("REACHON(TM) jorv"), 0);
  EXPECT_EQ(s.Compare("REACHON(TM) jorv"), 1);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_EQ(CString("\xe9t\xe9").CompareNoCase("\xc9T\xc9"), 0);
}

TEST(CString, SlicingClampsInsteadOfFailing) {
  CString s("[3] Adapter");
  EXPECT_EQ(s.Find(' '), 3);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.Find('A', 99), -1);
  EXPECT_EQ(s.Mid(4), "Adapter");
  EXPECT_EQ(s.Mid(50), "");
  EXPECT_EQ(s.Mid(1, 1), "3");
  EXPECT_EQ(s.Left(100), s);
  EXPECT_EQ(s.Right(7), "Adapter");
  EXPECT_EQ(s.Right(-1), "");
  EXPECT_EQ(s.ReverseFind('p'), 7);
}

TEST(CString, FormatTrimCaseAndBuffers) {
  CString s;
  s.Format("[%d] %s", 3, "Desc");
  EXPECT_EQ(s, "[3] Desc");
  s.AppendFormat("-%02X", 10);
  EXPECT_EQ(s, "[3] Desc-0A");
  CString t("  x y \t");
  t.Trim();
  EXPECT_EQ(t, "x y");
  t.MakeUpper();
  EXPECT_EQ(t, "X Y");
  EXPECT_EQ(t.Replace(" ", "--"), 1);
  EXPECT_EQ(t, "X--Y");
  char* b = t.GetBuffer(16);
  strcpy(b, "abc");
  t.ReleaseBuffer();
  EXPECT_EQ(t.GetLength(), 3);
  EXPECT_EQ(t, "abc");
  CString big;
  big.Format("%s", std::string(5000, 'z').c_str());
  EXPECT_EQ(big.GetLength(), 5000);
}

TEST(CArray, AddInsertRemoveAndBounds) {
  CStringArray a;
  a.Add("one");
  a.Add(CString("three"));
  a.InsertAt(1, "two");
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[1], "two");
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), "two");
  EXPECT_EQ(a.GetAt(5), "");
  CPtrArray p;
  p.Add(nullptr);
  EXPECT_EQ(p.GetSize(), 1);
}

// A size set with a grow-by keeps room past it: that many adds move no element, and a
// shrink keeps the room.
TEST(CArray, SetSizeWithGrowByKeepsRoomForTheNextAdds) {
  CDWordArray a;
  a.Add(1);
  a.SetSize(1000, 2);
  ASSERT_EQ(a.GetSize(), 1000);
  EXPECT_EQ(a[0], 1u);
  EXPECT_EQ(a[999], 0u);
  a.SetSize(998);
  const DWORD* before = a.GetData();
  for (DWORD i = 0; i < 4; ++i) a.Add(i);
  EXPECT_EQ(before, a.GetData());
  EXPECT_EQ(a.GetSize(), 1002);
  EXPECT_EQ(a[1001], 3u);
}
