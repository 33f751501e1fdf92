/*
 * Tests of the platform's base layer: handle ids, per-thread last error, event signalling, the
 * virtual clock, Windows-1252 text and collation, and fault injection. Several tests change
 * process-wide state (the machine clock, the fault rules), and their scoped helpers put it back
 * when each test ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/base/handle_table.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/text.h"

// Ids come from a counter shared by every CHandleTable<int> in the process, so the exact values 1,
// 2 and 3 hold only if no other table of int handed out an id earlier. Removing a does not free
// its id: c gets 3, not 1.
TEST(HandleTable, IdsStartAtOneAndAreNeverReused) {
  CHandleTable<int> table;
  uint32_t a = table.Add(10);
  uint32_t b = table.Add(20);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_TRUE(table.Remove(a));
  uint32_t c = table.Add(30);
  EXPECT_EQ(c, 3u);
  int v = 0;
  EXPECT_FALSE(table.Lookup(a, &v));
  EXPECT_FALSE(table.Lookup(99, &v));
  EXPECT_TRUE(table.Lookup(c, &v));
  EXPECT_EQ(v, 30);
}

TEST(LastError, IsPerThread) {
  SetLastError(5);
  DWORD other = 1;
  // The lambda captures nothing, so it converts to a plain thread procedure; the result comes back
  // through the parameter. The new thread reads 0 although this thread set 5, and this thread's 5
  // is left as it was.
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        *static_cast<DWORD*>(p) = GetLastError();
        return 0;
      },
      &other, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  CloseHandle(t);
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST(Events, AutoResetReleasesOneWaitManualStaysSet) {
  // Created signalled: the first zero-timeout wait consumes the signal, so the second one times
  // out, while the manual event below stays set across both waits until ResetEvent.
  HANDLE autoEv = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), (DWORD)WAIT_TIMEOUT);
  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_TIMEOUT);
  // With waitAll FALSE the handles are checked in order and the first signalled one answers;
  // autoEv was already consumed, so the manual event at index 1 gives WAIT_OBJECT_0 + 1.
  HANDLE both[2] = {autoEv, manual};
  SetEvent(manual);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Closing the same handle twice fails the second time with ERROR_INVALID_HANDLE, since the table
  // no longer holds it.
  EXPECT_TRUE(CloseHandle(autoEv));
  EXPECT_FALSE(CloseHandle(autoEv));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  CloseHandle(manual);
}

// Sleep(30000) moves virtual time by exactly 30000 at once. The 60000 ms wait on an unsignalled
// event pauses briefly in real time and then advances the rest, so ticks move by at least 90000
// while real time stays under 5000 ms.
TEST(VirtualClock, SleepsAndTimedWaitsCostNoWallTime) {
  CScopedVirtualClock vc;
  DWORD t0 = GetTickCount();
  Sleep(30000);
  EXPECT_EQ(GetTickCount() - t0, 30000u);
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CRealClock real;
  uint64_t wall = real.NowMs();
  EXPECT_EQ(WaitForSingleObject(ev, 60000), (DWORD)WAIT_TIMEOUT);
  EXPECT_LT(real.NowMs() - wall, 5000u);
  EXPECT_GE(GetTickCount() - t0, 90000u);
  CloseHandle(ev);
}

// Another thread may have read the machine's clock just before a test's clock went away: the
// clock it holds still answers, and the next read finds the real clock again.
TEST(VirtualClock, AClockReadBeforeItsScopeEndedStillAnswersAfterIt) {
  // held points at a clock from NewLastingVirtualClock, which outlives the scope: it started at
  // 1000000 and was advanced by 5, so it still reads 1000005 while the machine is back on the real
  // clock.
  IMachineClock* held = nullptr;
  {
    CScopedVirtualClock vc;
    vc.Clock().Advance(5);
    held = &MachineClock();
  }
  EXPECT_EQ(held->NowMs(), 1000005u);
  EXPECT_FALSE(MachineClock().IsVirtual());
}

// The ANSI bytes map to the UTF-16 values checked here and back unchanged; a character with no
// Windows-1252 form comes back as '?'.
TEST(Text, Windows1252RoundTripsThroughUtf16) {
  const char ansi[] = "Caf\xe9 \x80 \x9f";
  WString w = AnsiToWide(ansi);
  EXPECT_EQ(w[3], u'\u00e9');
  EXPECT_EQ(w[5], u'\u20ac');
  EXPECT_EQ(w[7], u'\u0178');
  EXPECT_EQ(WideToAnsi(w), std::string(ansi));
  EXPECT_EQ(WideToAnsi(u"\u4e2d"), "?");
  EXPECT_EQ(AnsiToUtf8("\xe9"), "\xc3\xa9");
  EXPECT_EQ(Utf8ToAnsi("\xc3\xa9\xe2\x82\xac"), "\xe9\x80");
}

// Results are exactly -1, 0 or 1. The case-sensitive compare ranks "abc" above "ABC", and "apple"
// comes before "Banana" although its first byte is larger, so ordering is by collation, not by
// byte value.
TEST(Text, PinnedCollationAndStrToInt) {
  struct Case {
    const char* a;
    const char* b;
    int cmp;
    int cmpi;
  } cases[] = {
      {"abc", "ABC", 1, 0}, {"a", "b", -1, -1},          {"\xe9", "\xc9", 1, 0},   {"", "", 0, 0},
      {"ab", "a", 1, 1},    {"apple", "Banana", -1, -1}, {"Zebra", "apple", 1, 1}, {"HomeNet", "homenet2", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp) << c.a << " " << c.b;
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi) << c.a << " " << c.b;
  }
  // StrToIntA reads an optional sign and leading digits, stops at the first other character, and
  // gives 0 when no digit leads.
  EXPECT_EQ(StrToIntA("42abc"), 42);
  EXPECT_EQ(StrToIntA("-7"), -7);
  EXPECT_EQ(StrToIntA("x1"), 0);
  // SafeCopy fills the 4-byte buffer with "abc" and its terminator, returning false to report the
  // truncation.
  char buf[4];
  EXPECT_FALSE(SafeCopy(buf, sizeof(buf), "abcdef"));
  EXPECT_STREQ(buf, "abc");
}

// The rule matches RegSetValueExA whose subject contains "profile" in any case. "HKLM\Other" is
// not counted, the first Profile call is match 1, the PROFILE call is match 2 and fires, match 3
// does not, and another call name never matches.
TEST(Faults, FireOnTheNthMatchingCall) {
  CScopedFault f("RegSetValueExA", "profile", 2, ERROR_ACCESS_DENIED);
  DWORD err = 0;
  EXPECT_FALSE(FaultCheck("RegSetValueExA", "HKLM\\Other", &err));
  EXPECT_FALSE(FaultCheck("RegSetValueExA", "HKLM\\Profile\\A", &err));
  EXPECT_TRUE(FaultCheck("RegSetValueExA", "HKLM\\PROFILE\\A", &err));
  EXPECT_EQ(err, (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(FaultCheck("RegSetValueExA", "HKLM\\Profile\\A", &err));
  EXPECT_FALSE(FaultCheck("RegQueryValueExA", "HKLM\\Profile\\A", &err));
}
