/*
 * Tests the delay-load table against the C maths library, which any program here can open, and
 * checks that a missing library or function ends the process with a message naming it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/delay_load.h"

namespace {

// The C library's maths, which every program here can open.
#define MATH_FUNCTIONS(F) F(cos) F(ldexp)
struct CMathFunctions {
  MATH_FUNCTIONS(DELAY_LOAD_MEMBER)
};

}  // namespace

TEST(DelayLoad, TableCallsTheLibrarysFunctions) {
  static const char* const kNames[] = {MATH_FUNCTIONS(DELAY_LOAD_NAME)};
  // A name that nothing maps answers false, so the later true is not a fixed answer.
  EXPECT_FALSE(sim::SharedLibraryMapped("libno-such-library.so"));
  const CMathFunctions& math = sim::DelayLoadTable<CMathFunctions>("libm.so.6", kNames);
  EXPECT_EQ(1.0, math.cos(0.0));
  EXPECT_EQ(12.0, math.ldexp(3.0, 2));
  // A second call for the same Table type returns the same static table; the library is opened
  // only once.
  EXPECT_EQ(&math, &sim::DelayLoadTable<CMathFunctions>("libm.so.6", kNames)) << "opened once";
  EXPECT_TRUE(sim::SharedLibraryMapped("libm.so"));
}

TEST(DelayLoadDeathTest, AMissingLibraryOrFunctionEndsTheProgramNamingIt) {
  const char* names[] = {"cos", "no_such_function_here"};
  void* slots[2];
  EXPECT_DEATH(sim::DelayLoadSymbols("libno-such-library.so.9", names, slots, 1),
               "cannot load libno-such-library.so.9");
  // With count 2 the missing second name is looked up; with count 1 above, the library itself
  // fails to open first.
  EXPECT_DEATH(sim::DelayLoadSymbols("libm.so.6", names, slots, 2), "cannot find no_such_function_here in libm.so.6");
}
